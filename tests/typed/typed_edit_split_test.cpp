// Splitting, parts, partial deletion, seam moves and B-spline forms of every kind of the corpus:
// every result lies on its source (dense samples, nearest-point distances within the distance
// tolerance) and pieces cover the source once (their lengths add up to its length).
#include <gtest/gtest.h>
#include <qvgeom2d.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "tests/support/corpus.h"
#include "tests/support/tolerance_scope.h"
#include "tests/typed/edit_checks.h"

namespace {

using qv::test::at_ratio;
using qv::test::ends_of;
using qv::test::farthest;
using qv::test::gap;
using qv::test::length_of;
using qv::test::point_at;
using qv::test::TypedCurve;

constexpr double kD = 1e-6;

class Edit : public testing::Test {
 protected:
  qv::test::ToleranceScope tol{kD, 1e-12};
  std::vector<qv::test::Sample> corpus = qv::test::corpus();
};

TEST_F(Edit, SplitAtAnInteriorParameterGivesTwoPiecesOnTheSourceThatMeetThere) {
  for (qv::test::Sample& sample : corpus) {
    SCOPED_TRACE(sample.name);
    const GTypedCurve2d& c = *sample.curve.get();
    for (double ratio : {0.37, 0.5, 0.81}) {
      SCOPED_TRACE(testing::Message() << "ratio " << ratio);
      const double t = at_ratio(c, ratio);
      TypedCurve first, second;
      int s = -1;
      QVTypedCurveSplit2d(&c, t, first.get(), second.get(), &s);
      ASSERT_EQ(s, QV_OK);
      ASSERT_NE(first->pCurve, nullptr);
      ASSERT_NE(second->pCurve, nullptr);
      EXPECT_LE(farthest(*first.get(), c), kD);
      EXPECT_LE(farthest(*second.get(), c), kD);
      EXPECT_NEAR(length_of(*first.get()) + length_of(*second.get()), length_of(c), 10 * kD);
      const GPosition2d at = point_at(c, t);
      EXPECT_LE(gap(ends_of(*first.get()).second, at), kD);
      EXPECT_LE(gap(ends_of(*second.get()).first, at), kD);
      EXPECT_LE(gap(ends_of(*first.get()).first, ends_of(c).first), kD);
      EXPECT_LE(gap(ends_of(*second.get()).second, ends_of(c).second), kD);
    }
  }
}

TEST_F(Edit, SplitAtAnEndGivesTheWholeCurveOnOneSideAndNothingOnTheOther) {
  for (qv::test::Sample& sample : corpus) {
    SCOPED_TRACE(sample.name);
    const GTypedCurve2d& c = *sample.curve.get();
    double s0 = 0, e0 = 0;
    int s = -1;
    QVTypedCurveGetParameterRange2d(&c, &s0, &e0, &s);
    for (const bool at_start : {true, false}) {
      TypedCurve first, second;
      QVTypedCurveSplit2d(&c, at_start ? s0 : e0, first.get(), second.get(), &s);
      ASSERT_EQ(s, QV_OK);
      EXPECT_EQ((at_start ? first : second)->pCurve, nullptr);
      const TypedCurve& whole = at_start ? second : first;
      ASSERT_NE(whole->pCurve, nullptr);
      EXPECT_TRUE(qv::test::same_curve(*whole.get(), c, 1e-12));
    }
  }
}

TEST_F(Edit, SplitOffTheRangeIsRefused) {
  for (qv::test::Sample& sample : corpus) {
    const GTypedCurve2d& c = *sample.curve.get();
    if (c.type == QV_TAG_ELLIPSE || c.type == QV_TAG_ARC) continue;  // angles wrap round
    SCOPED_TRACE(sample.name);
    double s0 = 0, e0 = 0;
    int s = -1;
    QVTypedCurveGetParameterRange2d(&c, &s0, &e0, &s);
    for (double t : {e0 + 0.01 * (e0 - s0) + 1e-3, s0 - 1.0, double(NAN)}) {
      TypedCurve first, second;
      QVTypedCurveSplit2d(&c, t, first.get(), second.get(), &s);
      EXPECT_EQ(s, QV_E_INVALID_ARG) << t;
      EXPECT_EQ(first->pCurve, nullptr);
      EXPECT_EQ(second->pCurve, nullptr);
    }
  }
}

// The part between two parameters, in either order, and the part through a middle parameter
// inside them are the same piece of the source.
TEST_F(Edit, PartBetweenTwoParametersLiesOnTheSourceAndHasTheLengthBetweenThem) {
  for (qv::test::Sample& sample : corpus) {
    SCOPED_TRACE(sample.name);
    const GTypedCurve2d& c = *sample.curve.get();
    const double a = at_ratio(c, 0.2), m = at_ratio(c, 0.45), b = at_ratio(c, 0.7);
    // The length between them: the difference of the first pieces of two splits.
    double inner = 0;
    {
      TypedCurve f1, s1, f2, s2;
      int s = -1;
      QVTypedCurveSplit2d(&c, a, f1.get(), s1.get(), &s);
      ASSERT_EQ(s, QV_OK);
      QVTypedCurveSplit2d(&c, b, f2.get(), s2.get(), &s);
      ASSERT_EQ(s, QV_OK);
      inner = length_of(*f2.get()) - length_of(*f1.get());
    }
    for (const bool swapped : {false, true}) {
      TypedCurve between;
      int s = -1;
      QVTypedCurveSplitAct2d(&c, swapped ? b : a, swapped ? a : b, between.get(), &s);
      ASSERT_EQ(s, QV_OK);
      EXPECT_LE(farthest(*between.get(), c), kD);
      // An ellipse runs from the first angle to the second in its sense, so the two orders
      // give its two sides; every other kind gives the piece between them in its own sense.
      const bool other_side = swapped && c.type == QV_TAG_ELLIPSE;
      EXPECT_NEAR(length_of(*between.get()), other_side ? length_of(c) - inner : inner, 10 * kD);
      EXPECT_LE(gap(ends_of(*between.get()).first, point_at(c, other_side ? b : a)), kD);
      EXPECT_LE(gap(ends_of(*between.get()).second, point_at(c, other_side ? a : b)), kD);
    }
    TypedCurve part = qv::test::make_typed(QV_TAG_LINE);  // a payload to write into
    int s = -1;
    QVTypedCurvePartOfCurve2d(&c, b, m, a, part.get(), &s);
    ASSERT_EQ(s, QV_OK);
    EXPECT_LE(farthest(*part.get(), c), kD);
    EXPECT_NEAR(length_of(*part.get()), inner, 10 * kD);
  }
}

// On a closed curve a middle parameter outside the two ends chooses the part over the seam.
TEST_F(Edit, PartOverTheSeamOfAClosedCurveIsTheOtherSide) {
  for (qv::test::Sample& sample : corpus) {
    if (!sample.closed) continue;
    SCOPED_TRACE(sample.name);
    const GTypedCurve2d& c = *sample.curve.get();
    const double a = at_ratio(c, 0.2), b = at_ratio(c, 0.7), outside = at_ratio(c, 0.9);
    TypedCurve inside, over;
    int s = -1;
    QVTypedCurveSplitAct2d(&c, a, b, inside.get(), &s);
    ASSERT_EQ(s, QV_OK);
    QVTypedCurvePartOfCurve2d(&c, a, outside, b, over.get(), &s);
    ASSERT_EQ(s, QV_OK);
    EXPECT_LE(farthest(*over.get(), c), kD);
    EXPECT_NEAR(length_of(*over.get()) + length_of(*inside.get()), length_of(c), 10 * kD);
    // It runs from the higher end over the seam to the lower one, and passes `outside`.
    EXPECT_LE(gap(ends_of(*over.get()).first, point_at(c, b)), kD);
    EXPECT_LE(gap(ends_of(*over.get()).second, point_at(c, a)), kD);
    EXPECT_LE(qv::test::distance_to(*over.get(), point_at(c, outside)), kD);
  }
}

TEST_F(Edit, PartialDeleteLeavesPiecesThatCoverTheRestOfTheSourceOnce) {
  for (qv::test::Sample& sample : corpus) {
    SCOPED_TRACE(sample.name);
    const GTypedCurve2d& c = *sample.curve.get();
    const double a = at_ratio(c, 0.3), m = at_ratio(c, 0.5), b = at_ratio(c, 0.6);
    // Payloads of every sort to write into: bare, none, and one with arrays like the source's
    // (released before the piece goes in).
    TypedCurve r1 = qv::test::make_typed(QV_TAG_LINE), r2, gone;
    int made = -1;
    QVTypedCurve2dAllocWithCurve(&c, gone.get(), &made);
    ASSERT_EQ(made, QV_OK);
    int count = -1, s = -1;
    QVTypedCurvePartialDelete2d(&c, b, m, a, &count, r1.get(), r2.get(), gone.get(), &s);
    ASSERT_EQ(s, QV_OK);
    EXPECT_EQ(count, sample.closed ? 1 : 2);
    double total = length_of(*gone.get());
    EXPECT_LE(farthest(*gone.get(), c), kD);
    for (int i = 0; i < count; ++i) {
      const TypedCurve& piece = i == 0 ? r1 : r2;
      EXPECT_LE(farthest(*piece.get(), c), kD);
      total += length_of(*piece.get());
    }
    EXPECT_NEAR(total, length_of(c), 10 * kD);
    // The deleted part holds the middle parameter; what stays does not.
    const GPosition2d middle = point_at(c, m);
    EXPECT_LE(qv::test::distance_to(*gone.get(), middle), kD);
    EXPECT_GT(qv::test::distance_to(*r1.get(), middle), 100 * kD);
  }
}

TEST_F(Edit, PartialDeleteAtAnEndOfAnOpenCurveLeavesOnePiece) {
  for (qv::test::Sample& sample : corpus) {
    if (sample.closed) continue;
    SCOPED_TRACE(sample.name);
    const GTypedCurve2d& c = *sample.curve.get();
    double s0 = 0, e0 = 0;
    int s = -1;
    QVTypedCurveGetParameterRange2d(&c, &s0, &e0, &s);
    const double b = at_ratio(c, 0.4);
    TypedCurve r1, r2, gone;
    int count = -1;
    QVTypedCurvePartialDelete2d(&c, s0, at_ratio(c, 0.2), b, &count, r1.get(), r2.get(), gone.get(),
                                &s);
    ASSERT_EQ(s, QV_OK);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(r2->pCurve, nullptr);
    EXPECT_NEAR(length_of(*gone.get()) + length_of(*r1.get()), length_of(c), 10 * kD);
    EXPECT_LE(gap(ends_of(*r1.get()).second, ends_of(c).second), kD);
  }
}

TEST_F(Edit, ShuffleStartsTheSameClosedCurveAtTheParameter) {
  for (qv::test::Sample& sample : corpus) {
    const GTypedCurve2d& c = *sample.curve.get();
    const bool moves = sample.closed && c.type != QV_TAG_RECTANGLE;
    SCOPED_TRACE(sample.name);
    // A true ellipse moves its seam only to the far vertex.
    const bool true_ellipse =
        c.type == QV_TAG_ELLIPSE &&
        std::fabs(static_cast<GEllipse2d*>(c.pCurve)->minorMajorRatio - 1) > 1e-9;
    const double t = true_ellipse ? std::numbers::pi : at_ratio(c, 0.37);
    TypedCurve turned;
    int s = -1;
    QVTypedCurveShuffle2d(&c, t, turned.get(), &s);
    if (!moves) {
      EXPECT_EQ(s, QV_E_INVALID_ARG);
      EXPECT_EQ(turned->pCurve, nullptr);
      continue;
    }
    ASSERT_EQ(s, QV_OK);
    EXPECT_EQ(turned->type, c.type);
    EXPECT_TRUE(qv::test::is_closed(*turned.get()));
    EXPECT_LE(farthest(*turned.get(), c), kD);
    EXPECT_LE(farthest(c, *turned.get()), kD);
    EXPECT_NEAR(length_of(*turned.get()), length_of(c), 10 * kD);
    const auto [start, end] = ends_of(*turned.get());
    EXPECT_LE(gap(start, point_at(c, t)), kD);
    EXPECT_LE(gap(end, point_at(c, t)), kD);
    if (true_ellipse) {  // any other parameter of a true ellipse is refused
      TypedCurve refused;
      QVTypedCurveShuffle2d(&c, 1.0, refused.get(), &s);
      EXPECT_EQ(s, QV_E_INVALID_ARG);
    }
    // At the seam itself: an unchanged copy.
    double s0 = 0, e0 = 0;
    QVTypedCurveGetParameterRange2d(&c, &s0, &e0, &s);
    TypedCurve same;
    QVTypedCurveShuffle2d(&c, s0, same.get(), &s);
    ASSERT_EQ(s, QV_OK);
    EXPECT_TRUE(qv::test::same_curve(*same.get(), c, 1e-12));
  }
}

// A periodic cubic on a uniform, unclamped knot vector (its last three poles the first three
// again) moves its seam like a clamped one: the spline library cuts clamped curves only, so the
// curve is clamped first, over the same range.
TEST_F(Edit, ShuffleMovesTheSeamOfAPeriodicUnclampedBspline) {
  TypedCurve c = qv::test::bspline(
      4, {{0, 0}, {2, -1}, {4, 0}, {4, 3}, {2, 4}, {0, 3}, {0, 0}, {2, -1}, {4, 0}},
      {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
  for (const double t : {4.0, 5.5, 8.25}) {
    SCOPED_TRACE(testing::Message() << "t " << t);
    TypedCurve turned;
    int s = -1;
    QVTypedCurveShuffle2d(c.get(), t, turned.get(), &s);
    ASSERT_EQ(s, QV_OK);
    EXPECT_LE(farthest(*turned.get(), *c.get()), kD);
    EXPECT_LE(farthest(*c.get(), *turned.get()), kD);
    const auto [start, end] = ends_of(*turned.get());
    EXPECT_LE(gap(start, point_at(*c.get(), t)), kD);
    EXPECT_LE(gap(end, point_at(*c.get(), t)), kD);
  }
}

TEST_F(Edit, BsplineFormOfEveryKindIsTheSameCurve) {
  for (qv::test::Sample& sample : corpus) {
    SCOPED_TRACE(sample.name);
    const GTypedCurve2d& c = *sample.curve.get();
    GBspCurve2d b{};
    int s = -1;
    QVTypedCurveToBspCurve2d(&c, &b, &s);
    ASSERT_EQ(s, QV_OK);
    const GTypedCurve2d typed{&b, QV_TAG_BSPLINE};
    EXPECT_LE(farthest(typed, c), kD);
    EXPECT_LE(farthest(c, typed), kD);
    EXPECT_NEAR(length_of(typed), length_of(c), 10 * kD);
    QVGBspCurveFreeMem2d(&b, &s);
  }
}

TEST(EditCases, BsplineFormOfATwoByOneRectangle) {
  qv::test::ToleranceScope tol(kD, 1e-12);
  TypedCurve r = qv::test::rectangle({0, 0}, {2, 0}, 0.5);
  GBspCurve2d b{};
  int s = -1;
  QVTypedCurveToBspCurve2d(r.get(), &b, &s);
  ASSERT_EQ(s, QV_OK);
  ASSERT_EQ(b.numPoles, 5u);
  ASSERT_EQ(b.numKnots, 7u);
  EXPECT_EQ(b.order, 2);
  EXPECT_EQ(b.form, QV_FORM_CLOSED);
  const double knots[7] = {0, 0, 2.0 / 6, 3.0 / 6, 5.0 / 6, 1, 1};
  for (int i = 0; i < 7; ++i) EXPECT_NEAR(b.pKnots[i], knots[i], 1e-15) << i;
  const GPosition2d corners[5] = {{0, 0}, {2, 0}, {2, 1}, {0, 1}, {0, 0}};
  for (int i = 0; i < 5; ++i) EXPECT_LE(gap(b.pPoles[i], corners[i]), 1e-15) << i;
  QVGBspCurveFreeMem2d(&b, &s);
}

// The Part's example: a closed line string of range [0, 4], from 3 to 1 through 3.5.
TEST(EditCases, PartOfAClosedLineStringOverItsSeam) {
  qv::test::ToleranceScope tol(kD, 1e-12);
  TypedCurve square = qv::test::line_string({{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}});
  TypedCurve part = qv::test::make_typed(QV_TAG_LINE_STRING);
  int s = -1;
  QVTypedCurvePartOfCurve2d(square.get(), 3, 3.5, 1, part.get(), &s);
  ASSERT_EQ(s, QV_OK);
  ASSERT_EQ(part->type, QV_TAG_LINE_STRING);
  const GLineString2d& ls = part.as<GLineString2d>();
  const std::vector<GPosition2d> want = {{0, 1}, {0, 0}, {1, 0}};
  ASSERT_EQ(ls.numPoints, 3);
  for (int i = 0; i < 3; ++i) EXPECT_LE(gap(ls.pPoints[i], want[i]), kD) << i;
}

TEST(EditCases, SplittingALineAtItsStartLeavesTheFirstPieceEmpty) {
  qv::test::ToleranceScope tol(kD, 1e-12);
  TypedCurve l = qv::test::line({1, 1}, {4, 5});
  TypedCurve first, second;
  int s = -1;
  QVTypedCurveSplit2d(l.get(), 0.0, first.get(), second.get(), &s);
  ASSERT_EQ(s, QV_OK);
  EXPECT_EQ(first->pCurve, nullptr);
  ASSERT_EQ(second->type, QV_TAG_LINE);
  EXPECT_EQ(second.as<GLine2d>().start, 0.0);
  EXPECT_EQ(second.as<GLine2d>().end, 5.0);
}

// An arc ending on the seam (at 2 pi) cut at parameter 0, the same point: the whole arc.
TEST(EditCases, SplittingAnArcAtTheSeamAngleOfItsEnd) {
  qv::test::ToleranceScope tol(kD, 1e-12);
  TypedCurve a = qv::test::arc({0, 0}, {1, 0}, 1.0, 1.0, 2 * std::numbers::pi);
  TypedCurve first, second;
  int s = -1;
  QVTypedCurveSplit2d(a.get(), 0.0, first.get(), second.get(), &s);
  ASSERT_EQ(s, QV_OK);
  EXPECT_EQ(second->pCurve, nullptr);
  ASSERT_NE(first->pCurve, nullptr);
  EXPECT_TRUE(qv::test::same_curve(*first.get(), *a.get(), 1e-12));
}

// A chain cut exactly at a joint: the members on either side, none of them cut.
TEST(EditCases, SplittingAChainAtAJointRegroupsItsMembers) {
  qv::test::ToleranceScope tol(kD, 1e-12);
  std::vector<qv::test::Sample> corpus = qv::test::corpus();
  const GTypedCurve2d* chain = nullptr;
  for (auto& sample : corpus)
    if (sample.name == "chain of four kinds") chain = sample.curve.get();
  ASSERT_NE(chain, nullptr);
  for (double joint : {1.0, 2.0, 3.0}) {
    TypedCurve first, second;
    int s = -1;
    QVTypedCurveSplit2d(chain, joint, first.get(), second.get(), &s);
    ASSERT_EQ(s, QV_OK);
    EXPECT_EQ(first.as<GComplexString2d>().numCurves, unsigned(joint));
    EXPECT_EQ(second.as<GComplexString2d>().numCurves, 4u - unsigned(joint));
    EXPECT_EQ(first.as<GComplexString2d>().form, QV_FORM_OPEN);
  }
  // Chain parameters beyond the members are refused before any member is read.
  for (double p : {4.5, -0.5, 1e9}) {
    TypedCurve first, second;
    int s = -1;
    QVTypedCurveSplit2d(chain, p, first.get(), second.get(), &s);
    EXPECT_EQ(s, QV_E_INVALID_ARG) << p;
    TypedCurve turned;
    QVTypedCurveShuffle2d(chain, p, turned.get(), &s);
    EXPECT_EQ(s, QV_E_INVALID_ARG) << p;
  }
}

// A closed chain's seam moved to a joint rotates its members; inside a member cuts it.
TEST(EditCases, ShufflingAClosedChain) {
  qv::test::ToleranceScope tol(kD, 1e-12);
  std::vector<qv::test::Sample> corpus = qv::test::corpus();
  const GTypedCurve2d* loop = nullptr;
  for (auto& sample : corpus)
    if (sample.name == "closed chain") loop = sample.curve.get();
  ASSERT_NE(loop, nullptr);
  TypedCurve at_joint, inside;
  int s = -1;
  QVTypedCurveShuffle2d(loop, 1.0, at_joint.get(), &s);
  ASSERT_EQ(s, QV_OK);
  const GComplexString2d& j = at_joint.as<GComplexString2d>();
  ASSERT_EQ(j.numCurves, 3u);
  EXPECT_EQ(j.pCurves[0].type, QV_TAG_ARC);
  EXPECT_EQ(j.pCurves[2].type, QV_TAG_LINE);
  QVTypedCurveShuffle2d(loop, 0.5, inside.get(), &s);
  ASSERT_EQ(s, QV_OK);
  const GComplexString2d& i = inside.as<GComplexString2d>();
  ASSERT_EQ(i.numCurves, 4u);
  EXPECT_EQ(i.pCurves[0].type, QV_TAG_LINE);
  EXPECT_EQ(i.pCurves[3].type, QV_TAG_LINE);
  EXPECT_LE(gap(ends_of(*inside.get()).first, GPosition2d{1.5, 0}), kD);
  EXPECT_GE(i.form, QV_FORM_CLOSED);
}

TEST(EditCases, ShufflingAClosedLineStringInsertsAPointInsideASegment) {
  qv::test::ToleranceScope tol(kD, 1e-12);
  TypedCurve square = qv::test::line_string({{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}});
  TypedCurve inside, vertex;
  int s = -1;
  QVTypedCurveShuffle2d(square.get(), 1.5, inside.get(), &s);
  ASSERT_EQ(s, QV_OK);
  const std::vector<GPosition2d> want = {{1, 0.5}, {1, 1}, {0, 1}, {0, 0}, {1, 0}, {1, 0.5}};
  const GLineString2d& ls = inside.as<GLineString2d>();
  ASSERT_EQ(ls.numPoints, 6);
  for (int i = 0; i < 6; ++i) EXPECT_LE(gap(ls.pPoints[i], want[i]), kD) << i;
  QVTypedCurveShuffle2d(square.get(), 2.0 + 0.1 * kD, vertex.get(), &s);
  ASSERT_EQ(s, QV_OK);
  EXPECT_EQ(vertex.as<GLineString2d>().numPoints, 5);
  EXPECT_LE(gap(vertex.as<GLineString2d>().pPoints[0], {1, 1}), kD);
  for (double t : {-0.5, 4.5}) {
    TypedCurve refused;
    QVTypedCurveShuffle2d(square.get(), t, refused.get(), &s);
    EXPECT_EQ(s, QV_E_INVALID_ARG) << t;
  }
}

// Kinds without a rule give their status with nothing made (never an empty result with 0).
TEST(EditCases, UnhandledTagsGiveAStatus) {
  qv::test::ToleranceScope tol(kD, 1e-12);
  qv::test::Block<unsigned char> zeroed(static_cast<unsigned char*>(QVCalloc(1, 256)));
  for (int tag : {0, int(QV_TAG_POINT), int(QV_TAG_FIT_CURVE), int(QV_TAG_MODEL_SERIES),
                  int(QV_TAG_PAR_SERIES), 200}) {
    SCOPED_TRACE(tag);
    GTypedCurve2d stray{zeroed.get(), static_cast<unsigned char>(tag)};
    TypedCurve a, b;
    int s = -1;
    QVTypedCurveSplit2d(&stray, 0.5, a.get(), b.get(), &s);
    EXPECT_EQ(s, QV_E_INVALID_ARG);
    EXPECT_EQ(a->pCurve, nullptr);
    EXPECT_EQ(b->pCurve, nullptr);
    QVTypedCurveSplitAct2d(&stray, 0.1, 0.5, a.get(), &s);
    EXPECT_EQ(s, QV_E_BAD_TYPE);
    QVTypedCurveShuffle2d(&stray, 0.5, a.get(), &s);
    EXPECT_EQ(s, QV_E_INVALID_ARG);
    GBspCurve2d spline{};
    QVTypedCurveToBspCurve2d(&stray, &spline, &s);
    EXPECT_EQ(s, QV_E_INVALID_ARG);
    EXPECT_EQ(spline.pPoles, nullptr);
    GPosition2d p{1, 1};
    QVTypedCurveExtendToPoint2d(&stray, 3, 1, &p, a.get(), &s);
    EXPECT_EQ(s, QV_E_INVALID_ARG);
    EXPECT_EQ(a->pCurve, nullptr);
    QVTypedCurveModifyEndPoint2d(&stray, p, 1, &stray, &s);
    EXPECT_EQ(s, QV_E_INVALID_ARG);
  }
  // An ellipse has no end point to move.
  TypedCurve e = qv::test::ellipse({0, 0}, {2, 0}, 0.5);
  const GEllipse2d before = e.as<GEllipse2d>();
  int s = -1;
  QVTypedCurveModifyEndPoint2d(e.get(), {5, 5}, 1, e.get(), &s);
  EXPECT_EQ(s, QV_E_INVALID_ARG);
  EXPECT_EQ(e.as<GEllipse2d>().center.x, before.center.x);
}

}  // namespace

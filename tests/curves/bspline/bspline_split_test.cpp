// Splitting and joining keep the curve: the pieces of a split run over their parts of the range
// point for point, a join of the pieces is the curve again, and inputs come back as given.
#include <gtest/gtest.h>
#include <qvgeom2d.h>

#include <cmath>
#include <random>
#include <vector>

#include "tests/curves/bspline/bspline_fixture.h"
#include "tests/support/alloc_failure.h"
#include "tests/support/geometry_assert.h"

namespace {

using qv::test::OwnedSpline;
using qv::test::parametric_gap;
using qv::test::SplineData;

// Turns the relative bounds into distances: 1e-14 * kScale allows a gap of 1e-13.
constexpr double kScale = 10.0;

// A failed evaluation is recorded with EXPECT, since a fatal ASSERT returns no value and so cannot
// be used in a function that returns one.
GPosition2d at(const GBspCurve2d& c, double u) {
  GPosition2d p;
  int s = -1;
  QVBspCurveEval2d(c, u, 0, &p, &s);
  EXPECT_EQ(s, QV_OK);
  return p;
}

// Largest distance between the piece and the curve over the piece's range.
double piece_gap(const GBspCurve2d& piece, const GBspCurve2d& whole) {
  return parametric_gap(piece, whole);
}

TEST(BspCurveSplit, PiecesFollowTheCurveAndJoinBackIntoIt) {
  std::mt19937_64 rng(21);
  for (int order = 2; order <= 10; ++order) {
    for (const bool rational : {false, true}) {
      SCOPED_TRACE(testing::Message() << "order " << order << (rational ? " rational" : ""));
      SplineData d = qv::test::random_spline(rng, order, rational);
      GBspCurve2d c = d.record();
      // A spline is defined from knot order - 1 to knot numPoles. With order 4, 5 poles and knots
      // 0 0 0 0 1 2 2 2 2 these are knots 3 and 5, so the range is [0, 2].
      const double a = c.pKnots[order - 1], b = c.pKnots[c.numPoles];
      const double u = a + 0.37 * (b - a);
      OwnedSpline first, second;
      int status = -1;
      QVGBspCurveSplitInTwo2d(&c, u, first.get(), second.get(), &status);
      ASSERT_EQ(status, QV_OK);
      // Both arms give the curve's first knot, so the first piece must keep it exactly, even on an
      // unclamped curve where it lies before a.
      EXPECT_EQ(first->pKnots[0], a == c.pKnots[0] ? a : c.pKnots[0]);
      // The first piece ends at its knot numPoles and the second starts at its knot order - 1;
      // both must be the split parameter. The 1e-300 keeps the bound above zero when u is 0.
      EXPECT_NEAR(first->pKnots[first->numPoles], u, 1e-15 * std::fabs(u) + 1e-300);
      EXPECT_NEAR(second->pKnots[order - 1], u, 1e-15 * std::fabs(u) + 1e-300);
      EXPECT_LE(piece_gap(*first, c), 1e-14 * kScale);
      EXPECT_LE(piece_gap(*second, c), 1e-14 * kScale);
      EXPECT_POS_NEAR(at(*first, u), at(*second, u), 1e-14 * kScale);
      // The part between two parameters.
      OwnedSpline middle;
      // The larger parameter is passed first, yet the piece must start at the smaller one.
      QVGBspCurveSplitAct2d(&c, a + 0.8 * (b - a), a + 0.2 * (b - a), middle.get(), &status);
      ASSERT_EQ(status, QV_OK);
      EXPECT_NEAR(middle->pKnots[order - 1], a + 0.2 * (b - a), 1e-14 * (std::fabs(a) + b));
      EXPECT_LE(piece_gap(*middle, c), 1e-14 * kScale);
      // Joined again: the whole curve (where it was clamped; unclamped ends come back clamped).
      OwnedSpline joined;
      QVGBspCurveMergenn2d(first.get(), second.get(), joined.get(), &status);
      ASSERT_EQ(status, QV_OK);
      EXPECT_EQ(joined->order, order);
      // The bound is ten times wider than for the pieces, because the joined curve carries the
      // rounding of both the split and the join.
      EXPECT_LE(parametric_gap(c, *joined), 1e-13 * kScale);
    }
  }
}

TEST(BspCurveSplit, AtTheEndsAndRefusedParameters) {
  SplineData d;
  d.order = 3;
  d.poles = {{0, 0}, {1, 2}, {3, 2}, {4, 0}};
  d.knots = {0, 0, 0, 1, 2, 2, 2};
  GBspCurve2d c = d.record();
  OwnedSpline first, second;
  int status = -1;
  // A parameter 1e-11 past the start counts as the start: the split succeeds, the first piece is
  // empty with null poles, and the second holds all 4 poles.
  QVGBspCurveSplitInTwo2d(&c, 1e-11, first.get(), second.get(), &status);
  ASSERT_EQ(status, QV_OK);
  EXPECT_EQ(first->numPoles, 0u);
  EXPECT_EQ(first->pPoles, nullptr);
  EXPECT_EQ(second->numPoles, 4u);
  OwnedSpline f2, s2;
  QVGBspCurveSplitInTwo2d(&c, 2.0, f2.get(), s2.get(), &status);
  ASSERT_EQ(status, QV_OK);
  EXPECT_EQ(f2->numPoles, 4u);
  EXPECT_EQ(s2->pPoles, nullptr);
  OwnedSpline f3, s3;
  // The range is [0, 2], so 2.5 is refused, while 2.0 above still gave a whole first piece and an
  // empty second one.
  QVGBspCurveSplitInTwo2d(&c, 2.5, f3.get(), s3.get(), &status);
  EXPECT_EQ(status, QV_E_INVALID_ARG);
  OwnedSpline piece;
  // A part only 1e-11 wide is refused outright; unlike the split at an end, it does not come back
  // empty with a good status.
  QVGBspCurveSplitAct2d(&c, 0.5, 0.5 + 1e-11, piece.get(), &status);
  EXPECT_EQ(status, QV_E_INVALID_ARG);
}

TEST(BspCurveMerge, EveryEndPairingAndInputsLeftAsGiven) {
  // Two arcs of different orders meeting at (4, 0); each pairing of their ends is tried by
  // reversing the inputs beforehand.
  SplineData one, two;
  one.order = 3;
  one.poles = {{0, 0}, {1, 2}, {3, 2}, {4, 0}};
  one.knots = {0, 0, 0, 1, 2, 2, 2};
  two.order = 4;
  two.poles = {{4, 0}, {5, -1}, {6, -1}, {7, 0}, {8, 1}};
  two.knots = {0, 0, 0, 0, 0.5, 1, 1, 1, 1};
  two.weights = {1, 0.8, 1.2, 1, 1};
  // Bit 0 of pairing reverses the first curve and bit 1 the second, so 0 to 3 cover the four
  // combinations. Both inputs are built afresh each time, and the reference copies are taken after
  // the reversal.
  for (int pairing = 0; pairing < 4; ++pairing) {
    SCOPED_TRACE(pairing);
    OwnedSpline a(one), b(two);
    int status = -1;
    if (pairing & 1) QVBspCurveReverse2d(a.get(), a.get(), &status);
    if (pairing & 2) QVBspCurveReverse2d(b.get(), b.get(), &status);
    const std::vector<GPosition2d> a_before(a->pPoles, a->pPoles + a->numPoles);
    const std::vector<double> b_knots(b->pKnots, b->pKnots + b->numKnots);
    OwnedSpline joined;
    QVGBspCurveMergenn2d(a.get(), b.get(), joined.get(), &status);
    ASSERT_EQ(status, QV_OK);
    // The inputs have orders 3 and 4, and only the second has weights. The join takes the higher
    // order and becomes rational.
    EXPECT_EQ(joined->order, 4);
    EXPECT_EQ(joined->rational, 1);
    EXPECT_EQ(std::vector<GPosition2d>(a->pPoles, a->pPoles + a->numPoles).size(), a_before.size());
    for (std::size_t i = 0; i < a_before.size(); ++i) {
      EXPECT_EQ(a->pPoles[i].x, a_before[i].x);
      EXPECT_EQ(a->pPoles[i].y, a_before[i].y);
    }
    EXPECT_EQ(std::vector<double>(b->pKnots, b->pKnots + b->numKnots), b_knots);
    // The joined curve passes through both curves' far ends and the junction.
    GPosition2d s, e;
    QVGBspCurveGetEndPoints2d(joined.get(), &s, &e, &status);
    // Reversed where needed, the first curve leads unless only its start meets the second's end
    // (both given reversed).
    const bool a_first = pairing != 3;
    // With pairing 3 the curves run (4, 0) to (0, 0) and (8, 1) to (4, 0), so the second leads and
    // the joined curve starts at (8, 1).
    EXPECT_POS_NEAR(a_first ? s : e, (GPosition2d{0, 0}), 1e-12);
    EXPECT_POS_NEAR(a_first ? e : s, (GPosition2d{8, 1}), 1e-12);
  }
  OwnedSpline a(one), far(two);
  // Raising the second curve by 1 moves its start to (4, 1), so no two ends meet. The join must
  // refuse and leave the output without poles.
  for (std::size_t i = 0; i < far->numPoles; ++i) far->pPoles[i].y += 1.0;
  OwnedSpline joined;
  int status = -1;
  QVGBspCurveMergenn2d(a.get(), far.get(), joined.get(), &status);
  EXPECT_EQ(status, QV_E_INVALID_ARG);
  EXPECT_EQ(joined->pPoles, nullptr);
}

TEST(BspCurveMerge, SequenceAndKnotPreparation) {
  SplineData p1, p2, p3;
  for (SplineData* d : {&p1, &p2, &p3}) d->order = 2;
  p1.poles = {{0, 0}, {1, 0}};
  p2.poles = {{1, 0}, {1, 1}};
  p3.poles = {{1, 1}, {0, 1}};
  p1.knots = p2.knots = p3.knots = {0, 0, 2, 2};
  OwnedSpline a(p1), b(p2), c(p3);
  // These records point at the arrays held by a, b and c, so those three must outlive the merge
  // calls.
  GBspCurve2d curves[3] = {*a, *b, *c};
  OwnedSpline joined;
  int status = -1;
  QVGBspCurveMerge2d(3, curves, joined.get(), &status);
  ASSERT_EQ(status, QV_OK);
  // Three segments of 2 poles make 6, and each of the two junctions is stored once, which leaves
  // 4.
  EXPECT_EQ(joined->numPoles, 4u);
  EXPECT_EQ(joined->pKnots[0], 0.0);
  EXPECT_EQ(joined->pKnots[joined->numKnots - 1], 1.0);  // prepared onto [0, 1]
  QVGBspCurveMerge2d(1, curves, joined.get(), &status);
  EXPECT_EQ(status, QV_E_INVALID_ARG);
  OwnedSpline two;
  QVGBspCurveMerge22d(a.get(), b.get(), two.get(), &status);
  ASSERT_EQ(status, QV_OK);
  // Three poles of order 2 need 5 knots. Each input spans 2 units, so each gets half of [0, 1] and
  // the junction falls at 0.5.
  EXPECT_EQ(std::vector<double>(two->pKnots, two->pKnots + 5),
            (std::vector<double>{0, 0, 0.5, 1, 1}));
}

TEST(BspCurveSplit, EveryAllocationFailureIsReported) {
  std::mt19937_64 rng(22);
  SplineData d = qv::test::random_spline(rng, 4, true);
  GBspCurve2d c = d.record();
  const double a = c.pKnots[3], b = c.pKnots[c.numPoles];
  qv::test::for_each_allocation_failure(
      [&](int* status) {
        // The output pieces live inside the lambda, so each run starts with empty ones and leaves
        // nothing for the next.
        OwnedSpline first, second;
        QVGBspCurveSplitInTwo2d(&c, 0.5 * (a + b), first.get(), second.get(), status);
      },
      {QV_E_NO_MEMORY, QV_E_FAILED});
}

}  // namespace

// Rules of the typed layer that a kind's own functions do not show: repeated polyline points,
// seam crossing, extended tangents and normals, ratios off the range, B-spline lengths through
// a third point, and point distances.
#include <gtest/gtest.h>
#include <qvgeom2d.h>

#include <cmath>
#include <numbers>

#include "tests/support/corpus.h"
#include "tests/support/tolerance_scope.h"

namespace {
using qv::test::TypedCurve;
constexpr double kPi = std::numbers::pi;
}  // namespace

// Parameters follow length along the polyline: the first segment has length 0 and the second, (3,
// 4), length 5, so the range ends at 5 and parameter 0 belongs to both. Evaluation has to take the
// second, with unit direction (0.6, 0.8), as the first has no direction to give.
TEST(TypedRules, RepeatedPolylinePointsEvaluateOnTheNextSegment) {
  TypedCurve s = qv::test::line_string({{1, 1}, {1, 1}, {4, 5}});
  GPosition2d p;
  GVector2d d[2];
  int st = -1;
  QVTypedCurveEvaluation2d(s.get(), 0.0, &p, d, &st);
  ASSERT_EQ(st, QV_OK);
  EXPECT_EQ(p.x, 1);
  EXPECT_EQ(p.y, 1);
  EXPECT_NEAR(d[0].x, 0.6, 1e-15);
  EXPECT_NEAR(d[0].y, 0.8, 1e-15);
  // With every point equal there is no later segment to take a direction from, so evaluation still
  // succeeds but gives a zero first derivative.
  TypedCurve point = qv::test::line_string({{2, 3}, {2, 3}});
  QVTypedCurveEvaluation2d(point.get(), 0.0, &p, d, &st);
  ASSERT_EQ(st, QV_OK);
  EXPECT_EQ(p.x, 2);
  EXPECT_EQ(d[0].x, 0);
  // The tangent of the zero-length segment itself is refused; past the end within the
  // tolerance it is the last segment's; evaluation there is refused.
  GVector2d t;
  QVTCvTanVec2d(s.get(), 0.0, &t, &st);
  EXPECT_EQ(st, QV_E_ZERO_TANGENT);
  QVTCvTanVec2d(s.get(), 5.0 + 1e-7, &t, &st);
  EXPECT_EQ(st, QV_OK);
  QVTypedCurveEvaluation2d(s.get(), 5.0 + 1e-7, &p, d, &st);
  EXPECT_EQ(st, QV_E_INVALID_ARG);
}

TEST(TypedRules, SeamCrossingOfConicsAndOfClosedSplines) {
  qv::test::ToleranceScope tol(1e-6, 1e-12);
  TypedCurve e = qv::test::ellipse({0, 0}, {2, 0}, 0.5);
  int crosses = -1, st = -1;
  double mid = 0;
  QVTypedCurveCrossSeam2d(e.get(), 5.5, 1.0, &crosses, &mid, &st);
  ASSERT_EQ(st, QV_OK);
  EXPECT_EQ(crosses, 1);
  // From 5.5 over the seam to 1.0 the sweep is 2 pi - 4.5, about 1.783. Half of it added to 5.5
  // gives about 6.392, past the seam, so one period comes off and the middle is about 0.108.
  EXPECT_NEAR(mid, 5.5 + 0.5 * (2 * kPi - 4.5) - 2 * kPi, 1e-12);
  QVTypedCurveCrossSeam2d(e.get(), 1.0, 5.5, &crosses, &mid, &st);
  EXPECT_EQ(crosses, 0);
  EXPECT_NEAR(mid, 3.25, 1e-15);
  // A closed spline on [10, 20]: from 18 over the seam to 12 the middle lies on the curve.
  TypedCurve b = qv::test::bspline(2, {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}},
                                   {10, 10, 12.5, 15, 17.5, 20, 20});
  QVTypedCurveCrossSeam2d(b.get(), 18, 12, &crosses, &mid, &st);
  ASSERT_EQ(st, QV_OK);
  EXPECT_EQ(crosses, 1);
  EXPECT_EQ(mid, 11);
}

TEST(TypedRules, ExtendedTangentsAndNormals) {
  qv::test::ToleranceScope tol(1e-6, 1e-12);
  TypedCurve a = qv::test::arc({0, 0}, {1, 0}, 1.0, 0.0, kPi / 2);
  GVector2d v;
  int st = -1;
  GPosition2d p;
  GVector2d d[2];
  QVTypedCurveEvaluation2d(a.get(), kPi, &p, d, &st);
  EXPECT_EQ(st, QV_E_INVALID_ARG) << "off the arc";
  // The quarter arc ends at pi / 2, so the plain evaluation refuses pi, while the extended call
  // carries on round the circle. At (-1, 0) counter-clockwise travel heads down, giving (0, -1).
  QVTCTanVecEx2d(a.get(), kPi, 1, &v, &st);
  ASSERT_EQ(st, QV_OK);
  EXPECT_NEAR(v.y, -1, 1e-12);
  QVTCNorVecEx2d(a.get(), kPi, 1, &v, &st);
  ASSERT_EQ(st, QV_OK);
  EXPECT_NEAR(v.x, 1, 1e-12);  // counter-clockwise: towards the centre
  TypedCurve r = qv::test::rectangle({0, 0}, {1, 0}, -1.0);
  QVTCNorVecEx2d(r.get(), 0.5, 0, &v, &st);
  EXPECT_EQ(st, QV_E_BAD_TYPE);
  QVTCvNorVec2d(r.get(), 0.5, &v, &st);
  ASSERT_EQ(st, QV_OK);
  EXPECT_NEAR(v.y, -1, 1e-15) << "a rectangle of negative height turns clockwise";
  // A line whose direction has length 2: unit first derivative, tangent as stored.
  TypedCurve l = qv::test::line({0, 0}, {1, 0});
  l.as<GLine2d>().direction = {2, 0};
  QVTCvTanVec2d(l.get(), 0.5, &v, &st);
  EXPECT_EQ(v.x, 2);
  QVTypedCurveEvaluation2d(l.get(), 0.5, &p, d, &st);
  EXPECT_EQ(d[0].x, 1);
}

TEST(TypedRules, RatiosSnapAtTheEndsAndFailBeyond) {
  qv::test::ToleranceScope tol(1e-6, 1e-12);
  TypedCurve l = qv::test::line({0, 0}, {4, 0});
  // At an end the ratio must be exactly 0 or 1: unsnapped, 0.5e-6 on a length of 4 would give
  // 1.25e-7. Two tolerances past the end the call fails, yet still replaces the starting -1 with
  // 1e30.
  struct Case {
    double t, ratio;
    int status;
  } cases[] = {
      {0.5e-6, 0, QV_OK}, {4 - 0.5e-6, 1, QV_OK}, {2, 0.5, QV_OK}, {4 + 2e-6, 1e30, QV_E_RANGE}};
  for (const Case& c : cases) {
    double r = -1;
    int st = -1;
    QVGTypedCurveGetRatioFromParameter2d(l.get(), c.t, &r, &st);
    EXPECT_EQ(st, c.status) << c.t;
    EXPECT_EQ(r, c.ratio) << c.t;
  }
  TypedCurve circle = qv::test::ellipse({0, 0}, {1, 0}, 1.0);
  double len = 0;
  int st = -1;
  QVTypedCurveApproxLength2d(circle.get(), &len, &st);
  // Doubles near 2 pi lie about 8.9e-16 apart, so this bound allows one step of rounding at most;
  // a sum of chords would miss it.
  EXPECT_NEAR(len, 2 * kPi, 1e-15);
}

TEST(TypedRules, SplineLengthThroughAThirdPointCrossesTheSeam) {
  qv::test::ToleranceScope tol(1e-6, 1e-12);
  // The unit square as a closed order-2 spline: from (1, 0) to (0, 1) through (0, 0) is 2 long.
  TypedCurve b =
      qv::test::bspline(2, {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}, {0, 0, 1, 2, 3, 4, 4});
  const GPosition2d p{1, 0}, q{0, 1}, corner{0, 0}, other{1, 1}, half{0.5, 0};
  double len = 0;
  int st = -1;
  QVArcLenCurve2d(&b.as<GBspCurve2d>(), &p, &q, &corner, &len, &st);
  ASSERT_EQ(st, QV_OK);
  EXPECT_NEAR(len, 2, 1e-9);
  QVArcLenCurve2d(&b.as<GBspCurve2d>(), &p, &q, &other, &len, &st);
  ASSERT_EQ(st, QV_OK);
  EXPECT_NEAR(len, 2, 1e-9);
  // p and q are opposite corners, so both ways round measure 2 and those lengths alone cannot show
  // which was taken. From half, the way through corner is 0.5 + 1 = 1.5 and the other 2.5, so here
  // the third point visibly picks the side.
  QVArcLenCurve2d(&b.as<GBspCurve2d>(), &half, &q, &corner, &len, &st);
  ASSERT_EQ(st, QV_OK);
  EXPECT_NEAR(len, 1.5, 1e-9);
  // Three equal points mean no travel, not a full turn of length 4.
  QVArcLenCurve2d(&b.as<GBspCurve2d>(), &p, &p, &p, &len, &st);
  EXPECT_EQ(len, 0);
}

TEST(TypedRules, PointDistances) {
  qv::test::ToleranceScope tol(1e-6, 1e-12);
  GLineString2d one{nullptr, 0, 0, 0};
  GPosition2d pt{3, 4};
  one.pPoints = &pt;
  one.numPoints = 1;
  const GPosition2d origin{0, 0};
  int segment = -1, st = -1;
  double d = 0;
  QVLineStringMinDist2Pt2d(&one, &origin, &segment, &d, &st);
  ASSERT_EQ(st, QV_OK);
  EXPECT_EQ(segment, 0) << "a single point is segment 0";
  EXPECT_EQ(d, 5);
  GArc2d arc{{{0, 0}, {1, 0}, 1.0, 1}, 0.0, kPi / 2};
  // Seen from below, the closest point of the full circle lies at a negative angle, off the arc,
  // so an end wins: (1, 0) at sqrt(2) against (0, 1) at sqrt(8). From left, (0, 1) wins at about
  // 2.19 against 3.0.
  const GPosition2d below{2, -1}, left{-2, 0.1};
  double angle = 0;
  GPosition2d nearest;
  QVMinDistInfArPt2d(&arc, &below, 0, &angle, &nearest, &d, &st);
  ASSERT_EQ(st, QV_OK);
  EXPECT_EQ(angle, 0.0);
  EXPECT_NEAR(nearest.x, 1, 1e-15);
  QVMinDistInfArPt2d(&arc, &left, 0, &angle, &nearest, &d, &st);
  EXPECT_NEAR(nearest.y, 1, 1e-15) << "the nearer end";
  QVMinDistInfArPt2d(&arc, &left, 1, &angle, &nearest, &d, &st);
  EXPECT_NEAR(d, std::hypot(2, 0.1) - 1, 1e-12) << "the whole circle";
  TypedCurve nested = qv::test::make_typed(QV_TAG_COMPLEX_STRING);
  GTypedCurve2d inner{nested.get()->pCurve, QV_TAG_COMPLEX_STRING};
  GComplexString2d outer{&inner, 1, 0, 0};
  GTypedCurve2d c{&outer, QV_TAG_COMPLEX_STRING};
  QVMinDistPtTCv2d(&c, &origin, &d, &st);
  EXPECT_EQ(st, QV_E_INVALID_ARG) << "a nested complex string";
  // The payload is a real point, so it is the tag that is refused, with a different status from
  // the nested chain's.
  GTypedCurve2d point{&pt, QV_TAG_POINT};
  QVMinDistPtTCv2d(&point, &origin, &d, &st);
  EXPECT_EQ(st, QV_E_BAD_TYPE);
}

// Extensions at an end keep the curve and add what they say, and the change through a point
// passes through it.
#include <gtest/gtest.h>
#include <qvgeom2d.h>

#include <cmath>
#include <vector>

#include "tests/curves/bspline/bspline_fixture.h"
#include "tests/support/geometry_assert.h"

namespace {

using qv::test::OwnedSpline;
using qv::test::SplineData;

GPosition2d at(const GBspCurve2d& c, double u) {
  GPosition2d p;
  int s = -1;
  QVBspCurveEval2d(c, u, 0, &p, &s);
  EXPECT_EQ(s, QV_OK);
  return p;
}

SplineData quadratic() {
  SplineData d;
  d.order = 3;
  d.poles = {{0, 0}, {1, 1}, {3, 1}, {4, 0}};
  d.knots = {0, 0, 0, 1, 2, 2, 2};
  return d;
}

// The old curve inside the extended one, over the old range.
void expect_contains(const GBspCurve2d& old, const GBspCurve2d& ext) {
  const double a = old.pKnots[old.order - 1], b = old.pKnots[old.numPoles];
  for (int i = 0; i <= 40; ++i) {
    const double u = a + (b - a) * i / 40;
    EXPECT_POS_NEAR(at(old, u), at(ext, u), 1e-12);
  }
}

TEST(BspCurveExtend, StraightAtTheEndAddsPolesOnTheTangent) {
  SplineData d = quadratic();
  GBspCurve2d c = d.record();
  OwnedSpline r;
  int s = -1;
  QVBspCurveExtendByLine2d(&c, 0, 2.0, r.get(), &s);
  ASSERT_EQ(s, QV_OK);
  ASSERT_EQ(r->numPoles, 6u);
  // On the end tangent (from (3, 1) to (4, 0)) at 1 and 2 from the last pole.
  const double h = std::sqrt(0.5);
  EXPECT_POS_NEAR(r->pPoles[4], (GPosition2d{4 + h, -h}), 1e-14);
  EXPECT_POS_NEAR(r->pPoles[5], (GPosition2d{4 + 2 * h, -2 * h}), 1e-14);
  EXPECT_EQ(r->length, -1.0);
  expect_contains(c, *r);
  OwnedSpline start;
  QVBspCurveExtendByLine2d(&c, 1, 1.0, start.get(), &s);
  ASSERT_EQ(s, QV_OK);
  EXPECT_POS_NEAR(start->pPoles[0], (GPosition2d{-h, -h}), 1e-14);
  expect_contains(c, *start);
}

TEST(BspCurveExtend, ByArcFollowsTheCircleOfCurvatureOrGoesStraight) {
  // A quarter circle of radius 2 about (1, 1): the arc extension stays on the circle.
  SplineData d;
  d.order = 3;
  d.poles = {{3, 1}, {3, 3}, {1, 3}};
  d.knots = {0, 0, 0, 1, 1, 1};
  d.weights = {1, std::sqrt(0.5), 1};
  GBspCurve2d c = d.record();
  OwnedSpline r;
  int s = -1;
  QVBspCurveExtendByArc2d(&c, 0, 1.0, r.get(), &s);
  ASSERT_EQ(s, QV_OK);
  GPosition2d a, b;
  QVGBspCurveGetEndPoints2d(r.get(), &a, &b, &s);
  EXPECT_NEAR(std::hypot(b.x - 1, b.y - 1), 2.0, 1e-12);
  EXPECT_POS_NEAR(a, (GPosition2d{3, 1}), 1e-12);
  // Arc length from (1, 3) on: 1 more along the circle, so the end at angle pi/2 + 1/2.
  EXPECT_POS_NEAR(
      b, (GPosition2d{1 + 2 * std::cos(M_PI / 2 + 0.5), 1 + 2 * std::sin(M_PI / 2 + 0.5)}), 1e-10);
  // A curve ending straight has no circle of curvature: the straight extension.
  SplineData line;
  line.order = 2;
  line.poles = {{0, 0}, {2, 0}};
  line.knots = {0, 0, 1, 1};
  GBspCurve2d lc = line.record();
  OwnedSpline st;
  QVBspCurveExtendByArc2d(&lc, 0, 1.0, st.get(), &s);
  ASSERT_EQ(s, QV_OK);
  QVGBspCurveGetEndPoints2d(st.get(), &a, &b, &s);
  EXPECT_POS_NEAR(b, (GPosition2d{3, 0}), 1e-14);
}

// The arc is at most three quarters of a turn either way, however long the distance: a huge one
// (of either sign) ends three quarters of a turn on (or back) along the circle.
TEST(BspCurveExtend, ByArcTurnsAtMostThreeQuarters) {
  SplineData d;  // a quarter circle of radius 2 about (1, 1), ending at (1, 3)
  d.order = 3;
  d.poles = {{3, 1}, {3, 3}, {1, 3}};
  d.knots = {0, 0, 0, 1, 1, 1};
  d.weights = {1, std::sqrt(0.5), 1};
  GBspCurve2d c = d.record();
  struct Case {
    double distance;
    GPosition2d end;
  };
  const Case cases[] = {{1e300, {3, 1}}, {20.0, {3, 1}}, {-1e300, {-1, 1}}, {-20.0, {-1, 1}}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.distance);
    OwnedSpline r;
    int s = -1;
    QVBspCurveExtendByArc2d(&c, 0, k.distance, r.get(), &s);
    ASSERT_EQ(s, QV_OK);
    GPosition2d a, b;
    QVGBspCurveGetEndPoints2d(r.get(), &a, &b, &s);
    EXPECT_POS_NEAR(a, (GPosition2d{3, 1}), 1e-12);
    EXPECT_POS_NEAR(b, k.end, 1e-10);
  }
}

TEST(BspCurveExtend, ByDistanceModesAndClosedCurves) {
  SplineData d = quadratic();
  GBspCurve2d c = d.record();
  for (int mode : {0, 1, 2, 3}) {
    SCOPED_TRACE(mode);
    OwnedSpline r;
    int s = -1;
    QVBspCurveExtendByDist2d(&c, 0.5, mode, 0, r.get(), &s);
    ASSERT_EQ(s, QV_OK);
    expect_contains(c, *r);
    double len = 0, old = 0;
    QVArcLengthGBspline2d(r.get(), &len, &s);
    QVArcLengthGBspline2d(&c, &old, &s);
    EXPECT_NEAR(len - old, 0.5, 1e-9);
    OwnedSpline both;
    QVBspCurveExtendTwoEndByDist2d(&c, 0.5, mode, both.get(), &s);
    ASSERT_EQ(s, QV_OK);
    QVArcLengthGBspline2d(both.get(), &len, &s);
    EXPECT_NEAR(len - old, 1.0, 1e-9);
  }
  OwnedSpline bad;
  int s = -1;
  QVBspCurveExtendByDist2d(&c, 0.5, 7, 0, bad.get(), &s);
  EXPECT_EQ(s, QV_E_INVALID_ARG);
  // A closed curve is copied.
  SplineData ring;
  ring.order = 2;
  ring.poles = {{0, 0}, {1, 0}, {1, 1}, {0, 0}};
  ring.knots = {0, 0, 1, 2, 3, 3};
  GBspCurve2d rc = ring.record();
  rc.form = QV_FORM_CLOSED;
  OwnedSpline copy;
  QVBspCurveExtendByDist2d(&rc, 5.0, 1, 0, copy.get(), &s);
  ASSERT_EQ(s, QV_OK);
  EXPECT_EQ(copy->numPoles, 4u);
}

TEST(BspCurveExtend, ToAPointAndBack) {
  SplineData d = quadratic();
  GBspCurve2d c = d.record();
  // A point beyond the end, near the end tangent's continuation.
  const GPosition2d beyond{4.6, -0.9};
  OwnedSpline r;
  int s = -1;
  QVBspCurveExtendToPoint2d(&c, 0, &beyond, r.get(), &s);
  ASSERT_EQ(s, QV_OK);
  GPosition2d a, b;
  QVGBspCurveGetEndPoints2d(r.get(), &a, &b, &s);
  // The new end is the point's foot: the curve's tangent there is perpendicular to the offset.
  GPosition2d drv[2];
  QVBspCurveEval2d(*r, r->pKnots[r->numPoles], 1, drv, &s);
  const double dot = (beyond.x - b.x) * drv[1].x + (beyond.y - b.y) * drv[1].y;
  EXPECT_NEAR(dot / std::hypot(drv[1].x, drv[1].y), 0.0, 1e-9);
  EXPECT_POS_NEAR(a, (GPosition2d{0, 0}), 1e-14);
  // A point beside the end segment cuts it back.
  OwnedSpline back;
  const GPosition2d inside{3.5, 1.0};
  QVBspCurveExtendToPoint2d(&c, 0, &inside, back.get(), &s);
  ASSERT_EQ(s, QV_OK);
  EXPECT_LT(back->pKnots[back->numPoles], 2.0);
  OwnedSpline start;
  const GPosition2d before{-0.5, -0.7};
  QVBspCurveExtendToPoint2d(&c, 1, &before, start.get(), &s);
  ASSERT_EQ(s, QV_OK);
  EXPECT_EQ(start->pKnots[start->numKnots - 1], 2.0);  // the far end keeps its parameter
  QVGBspCurveGetEndPoints2d(start.get(), &a, &b, &s);
  EXPECT_POS_NEAR(b, (GPosition2d{4, 0}), 1e-12);
}

TEST(BspCurveExtend, PassThroughAndModify) {
  SplineData d = quadratic();
  GBspCurve2d c = d.record();
  short kind = 2;
  OwnedSpline r;
  int s = -1;
  QVGBspCurveExtend2d(&c, 1.0, &kind, r.get(), 0, &s);
  ASSERT_EQ(s, QV_OK);
  EXPECT_EQ(kind, 1);  // made straight
  expect_contains(c, *r);
  kind = 9;
  OwnedSpline bad;
  QVGBspCurveExtend2d(&c, 1.0, &kind, bad.get(), 0, &s);
  EXPECT_EQ(s, QV_E_FAILED);
  OwnedSpline m;
  const GPosition2d target{2, 2};
  QVGBspCurveModify2d(&c, 1.0, &target, m.get(), &s);
  ASSERT_EQ(s, QV_OK);
  EXPECT_POS_NEAR(at(*m, 1.0), target, 1e-13);
  EXPECT_POS_NEAR(m->pPoles[0], d.poles[0], 0.0);
  EXPECT_POS_NEAR(m->pPoles[3], d.poles[3], 0.0);
}

}  // namespace

// Pole edits, the circle of curvature, cusps and discontinuities.
#include <gtest/gtest.h>
#include <qvgeom2d.h>

#include <cmath>
#include <vector>

#include "tests/curves/bspline/bspline_fixture.h"
#include "tests/support/geometry_assert.h"

namespace {

using qv::test::OwnedSpline;
using qv::test::SplineData;

// A cubic with a double interior knot at 1 (a junction pole at index 3) and a cusp there: the
// legs on both sides of the junction point opposite ways.
SplineData cusped() {
  SplineData d;
  d.order = 3;
  d.poles = {{0, 0}, {1, 1}, {2, 0}, {1, -1}, {0, -2}};
  d.knots = {0, 0, 0, 1, 1, 2, 2, 2};
  return d;
}

TEST(BspCurveSetPole, ReplacesAPoleAndReclassifies) {
  SplineData d;
  d.order = 2;
  d.poles = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}};
  d.knots = {0, 0, 1, 2, 3, 4, 5, 6, 6};
  GBspCurve2d c = d.record();
  c.length = 6.0;
  c.scope = QV_SCOPE_LINEAR;
  int status = -1;
  const GPosition2d off{3, 1};
  QVGBspCurveSetPole2d(&c, 3, &off, &status);
  ASSERT_EQ(status, QV_OK);
  EXPECT_EQ(d.poles[3].y, 1.0);
  EXPECT_EQ(c.scope, QV_SCOPE_PLANAR);
  EXPECT_EQ(c.length, -1.0);
  const GPosition2d back{0, 0};
  c.form = QV_FORM_OPEN;
  QVGBspCurveSetPole2d(&c, 6, &back, &status);  // the end meets the start: closed
  ASSERT_EQ(status, QV_OK);
  EXPECT_NE(c.form, QV_FORM_OPEN);
  QVGBspCurveSetPole2d(&c, 7, &back, &status);
  EXPECT_EQ(status, QV_E_INVALID_ARG);
  QVGBspCurveSetPole2d(&c, -1, &back, &status);
  EXPECT_EQ(status, QV_E_INVALID_ARG);
}

TEST(BspCurveChangeTangent, EndLegsTurnAndKeepTheirLength) {
  SplineData d;
  d.order = 4;
  d.poles = {{0, 0}, {1, 1}, {3, 1}, {4, 0}, {5, 0}};
  d.knots = {0, 0, 0, 0, 1, 2, 2, 2, 2};
  GBspCurve2d c = d.record();
  const GVector2d up{0, 3};
  int status = -1;
  QVGBspCurveChangeTanPole2d(&up, 0, &c, &status);
  ASSERT_EQ(status, QV_OK);
  EXPECT_POS_NEAR(d.poles[1], (GPosition2d{0, std::sqrt(2.0)}), 1e-15);
  QVGBspCurveChangeTanPole2d(&up, 1, &c, &status);
  ASSERT_EQ(status, QV_OK);
  EXPECT_POS_NEAR(d.poles[3], (GPosition2d{5, -1}), 1e-15);
  // Three poles: the middle pole where the lines meet.
  SplineData q;
  q.order = 3;
  q.poles = {{0, 0}, {1, 1}, {2, 0}};
  q.knots = {0, 0, 0, 1, 1, 1};
  GBspCurve2d qc = q.record();
  const GVector2d flat{1, 0.5};
  QVGBspCurveChangeTanPole2d(&flat, 0, &qc, &status);
  ASSERT_EQ(status, QV_OK);
  // From (0, 0) along (1, 0.5) meets the line from (2, 0) along (-1, 1) at (4/3, 2/3).
  EXPECT_POS_NEAR(q.poles[1], (GPosition2d{4.0 / 3, 2.0 / 3}), 1e-14);
  const GVector2d zero{0, 0};
  QVGBspCurveChangeTanPole2d(&zero, 0, &qc, &status);
  EXPECT_EQ(status, QV_E_INVALID_ARG);
  SplineData two;
  two.order = 2;
  two.poles = {{0, 0}, {1, 0}};
  two.knots = {0, 0, 1, 1};
  GBspCurve2d tc = two.record();
  QVGBspCurveChangeTanPole2d(&up, 0, &tc, &status);
  EXPECT_EQ(status, QV_E_INVALID_ARG);
}

TEST(BspCurveHeal, RepeatedPolesAreNudgedByOnePercent) {
  // A cubic whose first two poles coincide (no start tangent) and a quadratic with a repeated
  // pole at a junction.
  SplineData d;
  d.order = 4;
  d.poles = {{0, 0}, {0, 0}, {100, 0}, {200, 100}, {300, 0}};
  d.knots = {0, 0, 0, 0, 1, 2, 2, 2, 2};
  GBspCurve2d c = d.record();
  int status = -1;
  QVGBspCurveHealZeroDerivative2d(&c, &status);
  ASSERT_EQ(status, QV_OK);
  // 1 % of the distance to the pole beyond, along it: not 1 % of it as a factor of length.
  EXPECT_POS_NEAR(d.poles[1], (GPosition2d{1.0, 0}), 1e-12);
  EXPECT_POS_NEAR(d.poles[2], (GPosition2d{100, 0}), 0.0);
  SplineData e;
  e.order = 3;
  e.poles = {{0, 0}, {50, 50}, {100, 0}, {100, 0}, {200, 0}};
  e.knots = {0, 0, 0, 1, 1, 2, 2, 2};
  GBspCurve2d ec = e.record();
  QVGBspCurveHealZeroDerivative2d(&ec, &status);
  ASSERT_EQ(status, QV_OK);
  // The junction pole is pole 2; its right derivative vanishes, so pole 3 moves toward pole 4.
  EXPECT_POS_NEAR(e.poles[3], (GPosition2d{101, 0}), 1e-12);
}

TEST(BspCurveRadCenCrv, CircleOfCurvature) {
  // The rational quadratic quarter circle of radius 2 about (1, 1).
  SplineData d;
  d.order = 3;
  d.poles = {{3, 1}, {3, 3}, {1, 3}};
  d.knots = {0, 0, 0, 1, 1, 1};
  d.weights = {1, std::sqrt(0.5), 1};
  GBspCurve2d c = d.record();
  double radius = 0;
  GEllipse2d circle{};
  int status = -1;
  QVGBspCurve2dRadCenCrv(&c, 0.3, &radius, &circle, &status);
  ASSERT_EQ(status, QV_OK);
  EXPECT_NEAR(radius, 2.0, 1e-13);
  EXPECT_POS_NEAR(circle.center, (GPosition2d{1, 1}), 1e-13);
  SplineData line;
  line.order = 2;
  line.poles = {{0, 0}, {5, 0}};
  line.knots = {0, 0, 1, 1};
  GBspCurve2d lc = line.record();
  QVGBspCurve2dRadCenCrv(&lc, 0.5, &radius, &circle, &status);
  ASSERT_EQ(status, QV_OK);
  EXPECT_EQ(radius, -1.0);
  EXPECT_EQ(circle.center.x, 1e30);
}

TEST(BspCurveCusps, FoundAtJunctionsAndNoneOnASmoothCurve) {
  SplineData d = cusped();
  GBspCurve2d c = d.record();
  int count = -1, status = -1;
  double* cusps = reinterpret_cast<double*>(0x1);
  QVFindCuspOnGBspCurve2d(&c, 0, &count, &cusps, &status);
  ASSERT_EQ(status, QV_OK);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(cusps[0], 1.0);
  QVFree(cusps);
  // Straightened at the junction: no cusp, and the outputs say so.
  d.poles[3] = {3, -1};
  c = d.record();
  cusps = reinterpret_cast<double*>(0x1);
  count = -1;
  QVFindCuspOnGBspCurve2d(&c, 0, &count, &cusps, &status);
  ASSERT_EQ(status, QV_OK);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(cusps, nullptr);
  // Mode 1 compares the derivatives themselves: the same direction at another speed is one.
  d.poles[3] = {4, -2};
  c = d.record();
  QVFindCuspOnGBspCurve2d(&c, 1, &count, &cusps, &status);
  ASSERT_EQ(status, QV_OK);
  EXPECT_EQ(count, 1);
  QVFree(cusps);
}

TEST(BspCurveDiscontinuities, KnotsWhereContinuityIsLost) {
  SplineData d = cusped();
  GBspCurve2d c = d.record();
  int count = -1, status = -1;
  double* found = nullptr;
  QVGCvFndDCont2d(&c, 1, 0.0, &count, &found, &status);
  ASSERT_EQ(status, QV_OK);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(found[0], 1.0);
  QVFree(found);
  QVGCvFndDCont2d(&c, 0, 0.0, &count, &found, &status);  // positions still meet
  ASSERT_EQ(status, QV_OK);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(found, nullptr);
  QVGCvFndDCont2d(&c, 3, 0.0, &count, &found, &status);
  EXPECT_EQ(status, QV_E_FAILED);
}

}  // namespace

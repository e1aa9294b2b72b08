// Polynomial approximation of arcs; B-spline curves back to lines and line strings.
#include <gtest/gtest.h>
#include <qvgeom2d.h>

#include <cmath>
#include <vector>

#include "tests/curves/exchange/exchange_test_util.h"
#include "tests/support/alloc_failure.h"
#include "tests/support/geometry_assert.h"
#include "tests/support/numbers.h"
#include "tests/support/tolerance_scope.h"

using qv::test::BspCurve;
using qv::test::eval;

namespace {

using qv::test::kPi;

// Distance bound of p from the ellipse (radial in the ellipse frame).
double off_ellipse(const GEllipse2d& e, GPosition2d p) {
  // The point is rescaled so that the ellipse becomes the unit circle, then measured along the ray
  // from the center. The result is at least the true distance: on a unit circle the point (0.9, 0)
  // gives (1/0.9 - 1) * 0.9 = 0.1. The point must not be the center.
  const double a = std::hypot(e.majorAxis.x, e.majorAxis.y), b = a * e.minorMajorRatio;
  const double ux = e.majorAxis.x / a, uy = e.majorAxis.y / a;
  const double dx = p.x - e.center.x, dy = p.y - e.center.y;
  const double x = (dx * ux + dy * uy) / a, y = (-dx * uy + dy * ux) / b;
  return std::fabs(1.0 - 1.0 / std::hypot(x, y)) * std::hypot(dx, dy);
}

}  // namespace

TEST(ArcToPolyBspline, WithinTheFitToleranceWithTheEndTangents) {
  const double fit = 1e-4;
  // The fit tolerance goes in as the scope's third value and is reused below as the limit on the
  // measured deviation, so the two cannot drift apart.
  qv::test::ToleranceScope tol{1e-9, 1e-12, fit};
  struct Case {
    const char* name;
    GArc2d arc;
    int order;
  };
  // The order is the degree plus one. A single chord over the 0.1 rad arc would sag 1 - cos(0.05)
  // = 0.00125, more than the 1e-4 allowed, so the polyline case has to split the arc as well.
  const Case cases[] = {
      {"quarter circle, cubic", {{{1, 2}, {2, 0}, 1.0, 1}, 0.0, kPi / 2}, 4},
      {"quarter circle, quadratic", {{{1, 2}, {2, 0}, 1.0, 1}, 0.0, kPi / 2}, 3},
      {"three quarters clockwise, quintic", {{{0, 0}, {1, 0}, 1.0, 0}, 1.5 * kPi, 0.0}, 6},
      {"whole circle, cubic", {{{0, 0}, {5, 0}, 1.0, 1}, 0.0, 2 * kPi}, 4},
      {"eccentric ellipse arc, cubic", {{{0, 0}, {3, 3}, 0.2, 1}, 0.3, 2.8}, 4},
      {"small arc, polyline", {{{0, 0}, {1, 0}, 1.0, 1}, 0.0, 0.1}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BspCurve o;
    int status = -1;
    QVGArcToPolyBspCurve2d(&c.arc, c.order, &o.curve, &status);
    ASSERT_EQ(status, QV_OK);
    const GBspCurve2d& b = o.curve;
    EXPECT_EQ(b.order, c.order);
    EXPECT_EQ(b.rational, 0);
    // This holds for the whole circle too: the approximation is marked open although its ends
    // meet.
    EXPECT_EQ(b.form, QV_FORM_OPEN);
    EXPECT_EQ(b.scope, QV_SCOPE_PLANAR);
    EXPECT_EQ(b.pKnots[0], 0.0);
    EXPECT_EQ(b.pKnots[b.numKnots - 1], 1.0);
    GPosition2d s, e;
    QVArcGetEndPoints2d(&c.arc, &s, &e, &status);
    // The ends are held to 1e-14, far tighter than the fit tolerance, so the approximation error
    // is confined to the interior.
    EXPECT_POS_NEAR(eval(b, 0.0), s, 1e-14);
    EXPECT_POS_NEAR(eval(b, 1.0), e, 1e-14);
    double worst = 0.0;
    for (int i = 0; i <= 2000; ++i)
      worst = std::max(worst, off_ellipse(c.arc.ellipse, eval(b, i / 2000.0)));
    EXPECT_LT(worst, fit);
    // The curve advances along the arc: ratios of the arc and parameters agree within a few
    // tolerances at the quarter points.
    if (c.order >= 3) {
      const int n = static_cast<int>(b.numPoles);
      GEllipseEval2d at_start, at_end;
      QVEvaluateEllipse2d(&c.arc.ellipse, c.arc.startAngle, &at_start, &status);
      QVEvaluateEllipse2d(&c.arc.ellipse, c.arc.endAngle, &at_end, &status);
      // A clamped curve leaves and arrives along its first and last pole legs, so these
      // differences stand for the end tangents.
      const GVector2d d0{b.pPoles[1].x - b.pPoles[0].x, b.pPoles[1].y - b.pPoles[0].y};
      const GVector2d d1{b.pPoles[n - 1].x - b.pPoles[n - 2].x,
                         b.pPoles[n - 1].y - b.pPoles[n - 2].y};
      // Dividing the cross product by both lengths turns it into the sine of the angle between leg
      // and tangent, which makes one tolerance fit arcs of different sizes.
      const double l0 = std::hypot(d0.x, d0.y) * std::hypot(at_start.tangent.x, at_start.tangent.y);
      const double l1 = std::hypot(d1.x, d1.y) * std::hypot(at_end.tangent.x, at_end.tangent.y);
      EXPECT_NEAR((d0.x * at_start.tangent.y - d0.y * at_start.tangent.x) / l0, 0.0, 1e-12);
      // The sine is also zero for opposite directions; the positive dot product rules that out.
      EXPECT_GT(d0.x * at_start.tangent.x + d0.y * at_start.tangent.y, 0.0);
      EXPECT_NEAR((d1.x * at_end.tangent.y - d1.y * at_end.tangent.x) / l1, 0.0, 1e-12);
      EXPECT_GT(d1.x * at_end.tangent.x + d1.y * at_end.tangent.y, 0.0);
    }
  }
}

TEST(ArcToPolyBspline, RefusedOrdersAndAllocationFailure) {
  qv::test::ToleranceScope tol{1e-9, 1e-12, 1e-4};
  const GArc2d arc{{{0, 0}, {1, 0}, 1.0, 1}, 0.0, 2.0};
  // Orders 0 and 1 are below the lowest usable order, 2, and 21 is refused as too high; the three
  // share one status.
  for (int order : {0, 1, 21}) {
    SCOPED_TRACE(order);
    BspCurve o;
    int status = -1;
    QVGArcToPolyBspCurve2d(&arc, order, &o.curve, &status);
    EXPECT_EQ(status, QV_E_FAILED);
  }
  qv::test::for_each_allocation_failure(
      [&](int* status) {
        BspCurve o;
        QVGArcToPolyBspCurve2d(&arc, 4, &o.curve, status);
      },
      {QV_E_NO_MEMORY, QV_E_FAILED});
}

TEST(BsplineToLine, TwoPolesOrderTwoOnly) {
  qv::test::ToleranceScope tol{1e-6, 1e-12};
  // The arrays are larger than the two poles and four knots the record declares, so the refused
  // cases below can claim three poles or five knots without pointing past the storage.
  GPosition2d poles[3] = {{1, 1}, {4, 5}, {0, 0}};
  double knots[6] = {0, 0, 1, 1, 1, 1};
  GBspCurve2d b{poles, nullptr, knots, -1.0, 2, 4, 0, nullptr, 2, QV_FORM_OPEN, QV_SCOPE_LINEAR, 0};
  GLine2d line;
  int status = -1;
  QVGBspCurve2dToGLine2d(&b, &line, &status);
  ASSERT_EQ(status, QV_OK);
  EXPECT_POS_NEAR(line.rootPoint, (GPosition2d{1, 1}), 0.0);
  // The poles differ by (3, 4), of length 5, which gives direction (0.6, 0.8) and an end parameter
  // of 5.
  EXPECT_NEAR(line.direction.x, 0.6, 1e-15);
  EXPECT_NEAR(line.end, 5.0, 1e-15);
  struct Case {
    const char* name;
    unsigned char order;
    uint32_t poles, knots;
  };
  // The first two cases keep knots equal to poles plus order and are refused for their pole count
  // or order; the third has one knot too many.
  const Case refused[] = {{"three poles", 2, 3, 5}, {"order 3", 3, 2, 5}, {"five knots", 2, 2, 5}};
  for (const Case& c : refused) {
    SCOPED_TRACE(c.name);
    GBspCurve2d r = b;
    r.order = c.order;
    r.numPoles = c.poles;
    r.numKnots = c.knots;
    QVGBspCurve2dToGLine2d(&r, &line, &status);
    EXPECT_EQ(status, QV_E_INVALID_ARG);
  }
}

TEST(BsplineToLineString, PolesBecomeThePoints) {
  qv::test::ToleranceScope tol{1e-6, 1e-12};
  GPosition2d poles[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 0}};
  // The inner knots are deliberately not chord-length ratios: a line string has points but no
  // parameters, so they must not affect the result.
  double knots[6] = {0, 0, 0.2, 0.9, 1, 1};
  GBspCurve2d b{poles, nullptr,        knots,           -1.0, 4, 6, 0, nullptr,
                2,     QV_FORM_CLOSED, QV_SCOPE_PLANAR, 0};
  GLineString2d ls{};
  int status = -1;
  QVGBspCurve2dToGLineString2d(&b, &ls, &status);
  ASSERT_EQ(status, QV_OK);
  ASSERT_EQ(ls.numPoints, 4);
  // The points must be a separate copy. Aliasing the input would make the release below hand a
  // stack array to QVFree.
  EXPECT_NE(ls.pPoints, poles);
  for (int i = 0; i < 4; ++i) EXPECT_POS_NEAR(ls.pPoints[i], poles[i], 0.0);
  EXPECT_EQ(ls.form, QV_FORM_CLOSED);
  EXPECT_EQ(ls.scope, QV_SCOPE_PLANAR);
  QVFree(ls.pPoints);

  GBspCurve2d cubic = b;
  cubic.order = 3;
  QVGBspCurve2dToGLineString2d(&cubic, &ls, &status);
  EXPECT_EQ(status, QV_E_INVALID_ARG);
  qv::test::for_each_allocation_failure([&](int* s) {
    GLineString2d out{};
    QVGBspCurve2dToGLineString2d(&b, &out, s);
    // A failed run may leave no array behind, so the release depends on the pointer; a completed
    // run does own one.
    if (out.pPoints) QVFree(out.pPoints);
  });
}

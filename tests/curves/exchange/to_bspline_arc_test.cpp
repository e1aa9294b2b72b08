// Arcs and ellipses as rational quadratic B-splines: segment counts at the sweep boundaries,
// both senses, the curve on the analytic ellipse, parameter range, length.
#include <gtest/gtest.h>
#include <qvgeom2d.h>

#include <cmath>
#include <vector>

#include "tests/curves/exchange/exchange_test_util.h"
#include "tests/support/alloc_failure.h"
#include "tests/support/geometry_assert.h"
#include "tests/support/hook_recorder.h"
#include "tests/support/message_capture.h"
#include "tests/support/numbers.h"
#include "tests/support/tolerance_scope.h"

using qv::test::BspCurve;
using qv::test::eval;

namespace {

using qv::test::kPi;

// The cast is needed because brace initialisation rejects narrowing a non-constant int to unsigned
// char. The angles pass through unchanged, so start may exceed end for clockwise arcs and for arcs
// across the seam.
GArc2d arc_of(GPosition2d c, GVector2d major, double ratio, int orientation, double start,
              double end) {
  return GArc2d{{c, major, ratio, static_cast<unsigned char>(orientation)}, start, end};
}

// The minor axis is the major axis turned by +90 degrees and scaled by the ratio: major (0, 4)
// with ratio 0.5 gives (-2, 0). Orientation is not consulted, so t runs counter-clockwise even for
// a clockwise ellipse, and callers apply the sense themselves.
GPosition2d ellipse_point(const GEllipse2d& e, double t) {
  const double mx = -e.majorAxis.y * e.minorMajorRatio, my = e.majorAxis.x * e.minorMajorRatio;
  return {e.center.x + std::cos(t) * e.majorAxis.x + std::sin(t) * mx,
          e.center.y + std::cos(t) * e.majorAxis.y + std::sin(t) * my};
}

// Eccentric angle of p on the ellipse and the distance bound of p from it (radial in the
// ellipse's own frame).
void on_ellipse(const GEllipse2d& e, GPosition2d p, double* angle, double* off) {
  const double a = std::hypot(e.majorAxis.x, e.majorAxis.y);
  const double b = a * e.minorMajorRatio;
  const double ux = e.majorAxis.x / a, uy = e.majorAxis.y / a;
  const double dx = p.x - e.center.x, dy = p.y - e.center.y;
  // Dividing by the two half axes maps the ellipse onto the unit circle, where atan2 gives the
  // eccentric angle. Both half axes must be non-zero.
  const double x = (dx * ux + dy * uy) / a, y = (-dx * uy + dy * ux) / b;
  // The offset is measured along the ray from the center, so it is at least the true distance. On
  // a circle of radius 2 the point (2.2, 0) gives rho = 1.1 and (1 - 1/1.1) * 2.2 = 0.2. A point
  // at the center would divide by zero.
  const double rho = std::hypot(x, y);
  *angle = std::atan2(y, x);
  *off = std::fabs(1.0 - 1.0 / rho) * std::hypot(dx, dy);
}

}  // namespace

TEST(ArcToBspline, SegmentsAtTheSweepBoundariesAndTheCurveOnTheEllipse) {
  qv::test::ToleranceScope tol{1e-9, 1e-12};
  // One segment covers at most 2pi/3, boundary included: a sweep equal to these constants keeps
  // the lower count, and 1e-9 more adds a segment.
  const double third = 2.0943951023931953, two_thirds = 4.1887902047863905;
  struct Case {
    const char* name;
    GArc2d arc;
    int segments;
  };
  const GVector2d tilted{2.0 * std::cos(0.7), 2.0 * std::sin(0.7)};
  // Sweeps across the seam wrap by 2pi. Counter-clockwise from 5.5 to 1.0 is 1.78, one segment;
  // from 5.0 to 2.0 it is 3.28, two. Clockwise from 0.2 to 0.3 goes the long way round, 6.18,
  // three.
  const Case cases[] = {
      {"quarter circle ccw", arc_of({0, 0}, {1, 0}, 1.0, 1, 0.0, kPi / 2), 1},
      {"small sweep", arc_of({5, 5}, {3, 0}, 1.0, 1, 1.0, 1.01), 1},
      {"exactly 2pi/3 ccw", arc_of({0, 0}, {1, 0}, 1.0, 1, 0.0, third), 1},
      {"exactly 2pi/3 cw", arc_of({0, 0}, {1, 0}, 1.0, 0, third, 0.0), 1},
      {"just above 2pi/3", arc_of({0, 0}, {1, 0}, 1.0, 1, 0.0, third + 1e-9), 2},
      {"half circle cw", arc_of({-3, 2}, {2, 0}, 1.0, 0, kPi, 0.0), 2},
      {"exactly 4pi/3", arc_of({0, 0}, {1, 0}, 1.0, 1, 0.0, two_thirds), 2},
      {"just above 4pi/3 cw", arc_of({0, 0}, {1, 0}, 1.0, 0, two_thirds + 1e-9, 0.0), 3},
      {"full circle far from the origin", arc_of({1e3, -2e3}, {7, 0}, 1.0, 1, 0.0, 2 * kPi), 3},
      {"tilted ellipse across the seam ccw", arc_of({1, -1}, tilted, 0.35, 1, 5.5, 1.0), 1},
      {"tilted ellipse across the seam, two segments", arc_of({1, -1}, tilted, 0.35, 1, 5.0, 2.0),
       2},
      {"tilted ellipse cw", arc_of({1, -1}, tilted, 0.35, 0, 1.0, 4.0), 2},
      {"ellipse almost whole cw", arc_of({0, 0}, tilted, 0.6, 0, 0.2, 0.3), 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BspCurve owner;
    GBspCurve2d& b = owner.curve;
    int status = -1;
    QVGArc2dToGBspCurve2d(&c.arc, &b, &status);
    ASSERT_EQ(status, QV_OK);
    const int n = c.segments;
    // Neighbouring segments share their joint pole, so n segments need 2n + 1 poles, and order 3
    // adds three more knots. Three segments give 7 poles and 10 knots.
    ASSERT_EQ(b.numPoles, static_cast<uint32_t>(2 * n + 1));
    EXPECT_EQ(b.order, 3);
    EXPECT_EQ(b.rational, 1);
    ASSERT_EQ(b.numKnots, static_cast<uint32_t>(2 * n + 4));
    // Triple end knots clamp the curve and double interior knots make it pass through the joints.
    // Two segments give 0, 0, 0, 0.5, 0.5, 1, 1, 1. The comparison is exact, so the interior
    // values must come out the same as k / n.
    std::vector<double> knots{0, 0, 0};
    for (int k = 1; k < n; ++k) knots.insert(knots.end(), {double(k) / n, double(k) / n});
    knots.insert(knots.end(), {1, 1, 1});
    for (std::size_t i = 0; i < knots.size(); ++i) EXPECT_EQ(b.pKnots[i], knots[i]) << i;
    // Even indices are the segment ends, which lie on the ellipse and carry weight 1; odd indices
    // are the shoulders.
    for (int k = 0; k <= n; ++k) EXPECT_EQ(b.pWeights[2 * k], 1.0);
    // For the half circle the sweep is pi over two segments, so the expected shoulder weight is
    // cos(pi/4), about 0.7071.
    double total = 0;
    QVArcGetSweepAngle2d(&c.arc, &total, &status);
    for (int k = 0; k < n; ++k)  // the shoulder weight of a segment of half angle h is cos h
      EXPECT_NEAR(b.pWeights[2 * k + 1], std::cos(total / (2 * n)), 2e-16) << k;
    EXPECT_EQ(b.scope, QV_SCOPE_PLANAR);
    EXPECT_EQ(b.length, -1.0);
    // The three-segment cases mix a whole circle with arcs that stay open, so the form is checked
    // for the shorter ones alone.
    if (n < 3) {
      EXPECT_EQ(b.form, QV_FORM_OPEN);
    }

    const GEllipse2d& e = c.arc.ellipse;
    const double a = std::hypot(e.majorAxis.x, e.majorAxis.y);
    double sweep = 0;
    QVArcGetSweepAngle2d(&c.arc, &sweep, &status);
    EXPECT_POS_NEAR(eval(b, 0.0), ellipse_point(e, c.arc.startAngle), 1e-12 * a);
    EXPECT_POS_NEAR(eval(b, 1.0), ellipse_point(e, c.arc.endAngle), 1e-12 * a);
    // 10^4 parameters: every point on the ellipse, the eccentric angle advancing in the arc's
    // sense from the start by the sweep in total.
    const double sense = e.orientation ? 1.0 : -1.0;
    // Seeding the previous angle and the worst offset at u = 0 lets the loop start at 1 and still
    // covers the start point.
    double travelled = 0.0, previous = 0.0, worst = 0.0;
    on_ellipse(e, eval(b, 0.0), &previous, &worst);
    for (int i = 1; i <= 10000; ++i) {
      double angle = 0, off = 0;
      on_ellipse(e, eval(b, i / 10000.0), &angle, &off);
      worst = std::max(worst, off);
      // Multiplying by the sense makes progress positive for both orientations, so one test
      // catches a curve that stalls or runs backwards.
      double step = sense * (angle - previous);
      // atan2 jumps by 2pi at the negative major axis, so a raw step there is close to -2pi or
      // +2pi. Real steps are tiny, the whole turn being split over 10000 parameters, which leaves
      // no doubt about which way to correct.
      if (step < -kPi) step += 2 * kPi;
      if (step > kPi) step -= 2 * kPi;
      EXPECT_GT(step, 0.0) << "at u = " << i / 10000.0;
      travelled += step;
      previous = angle;
    }
    EXPECT_LT(worst, 1e-12 * a);
    // The summed steps catch a curve that follows the ellipse but covers the wrong part of it,
    // such as the complementary arc.
    EXPECT_NEAR(travelled, sweep, 1e-9);
  }
}

TEST(ArcToBspline, QuarterCircleRecordAndClosedFormLength) {
  qv::test::ToleranceScope tol{1e-9, 1e-12};
  const GArc2d quarter = arc_of({0, 0}, {1, 0}, 1.0, 1, 0.0, kPi / 2);
  BspCurve owner;
  int status = -1;
  QVGArc2dToGBspCurve2d(&quarter, &owner.curve, &status);
  ASSERT_EQ(status, QV_OK);
  const GBspCurve2d& b = owner.curve;
  // The end tangents are the lines x = 1 and y = 1, so the shoulder pole is their crossing (1, 1),
  // with weight cos(pi/4) = sqrt(0.5).
  EXPECT_POS_NEAR(b.pPoles[0], (GPosition2d{1, 0}), 1e-15);
  EXPECT_POS_NEAR(b.pPoles[1], (GPosition2d{1, 1}), 1e-15);
  EXPECT_POS_NEAR(b.pPoles[2], (GPosition2d{0, 1}), 1e-15);
  EXPECT_NEAR(b.pWeights[1], std::sqrt(0.5), 1e-15);

  // Circle arcs of several sweeps and both senses: length R * sweep to 1e-10 relative.
  struct Case {
    GArc2d arc;
    double length;
  };
  // Expected lengths are radius times sweep. Clockwise from 2.0 to 0.5 is 1.5 rad;
  // counter-clockwise from 4.0 to 3.0 wraps to 2pi - 1. In the last case, clockwise from 0 to 2pi
  // counts as a whole turn, not as an empty arc.
  const Case cases[] = {
      {arc_of({0, 0}, {1, 0}, 1.0, 1, 0.0, kPi / 2), kPi / 2},
      {arc_of({3, 4}, {2.5, 0}, 1.0, 0, 2.0, 0.5), 2.5 * 1.5},
      {arc_of({-1, 0}, {0.1, 0}, 1.0, 1, 4.0, 3.0), 0.1 * (2 * kPi - 1.0)},
      {arc_of({0, 0}, {10, 0}, 1.0, 0, 0.0, 2 * kPi), 10 * 2 * kPi},
  };
  for (const Case& c : cases) {
    BspCurve o;
    QVGArc2dToGBspCurve2d(&c.arc, &o.curve, &status);
    ASSERT_EQ(status, QV_OK);
    double length = 0;
    QVArcLengthGBspline2d(&o.curve, &length, &status);
    ASSERT_EQ(status, QV_OK);
    EXPECT_NEAR(length, c.length, 1e-10 * c.length);
  }
}

TEST(EllipseToBspline, WholeEllipseIsThreeClosedSegments) {
  qv::test::ToleranceScope tol{1e-9, 1e-12};
  const GEllipse2d e{{2, 3}, {0, 4}, 0.5, 0};
  BspCurve owner;
  int status = -1;
  {
    // The recorder lives in its own block, so it covers this one conversion and is gone before the
    // curve is examined.
    qv::test::HookRecorder hooks;
    QVGEllipse2dToGBspCurve2d(&e, &owner.curve, &status);
    ASSERT_EQ(status, QV_OK);
    const std::vector<std::string> traces = hooks.traces();
    ASSERT_FALSE(traces.empty());
    // The ellipse conversion's trace has to come last with the arc conversion's also present,
    // which shows that a whole ellipse is converted by way of the arc.
    EXPECT_EQ(traces.back(), "QVEl2dCv2d");
    EXPECT_NE(std::find(traces.begin(), traces.end(), "QVAr2dCv2d"), traces.end());
  }
  const GBspCurve2d& b = owner.curve;
  // A fatal check, because the lines below read poles up to index 6 and ten knots.
  ASSERT_EQ(b.numPoles, 7u);
  const double knots[] = {0, 0, 0, 1.0 / 3, 1.0 / 3, 2.0 / 3, 2.0 / 3, 1, 1, 1};
  for (int i = 0; i < 10; ++i) EXPECT_EQ(b.pKnots[i], knots[i]);
  // Form values from QV_FORM_CLOSED upward are accepted, so the test does not insist on one
  // particular closed form.
  EXPECT_GE(b.form, QV_FORM_CLOSED);
  EXPECT_POS_NEAR(b.pPoles[0], b.pPoles[6], 1e-12);
  EXPECT_POS_NEAR(b.pPoles[0], (GPosition2d{2, 7}), 1e-12);                    // the major axis end
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(b.pWeights[2 * k + 1], 0.5, 1e-14);  // cos(pi/3)
  // Orientation 0: the curve leaves the major axis end clockwise, toward +x here.
  const GPosition2d p = eval(b, 0.01);
  // The minor axis for major (0, 4) points to -x, so counter-clockwise motion from (2, 7) would
  // lower x; a larger x proves the clockwise sense.
  EXPECT_GT(p.x, 2.0);
}

// Slivers whose end tangents a line crossing would count as parallel (|sin| under 1e-6 for unit
// directions) convert exactly: on the ellipse, with the shoulder weight cos(sweep / 2).
TEST(ArcToBspline, SliversBelowTheCrossingThresholdConvertExactly) {
  qv::test::ToleranceScope tol{1e-9, 1e-12};
  struct Case {
    const char* name;
    GArc2d arc;
    double sweep;
  };
  // In the flat ellipse case the flattening makes the tangents nearly parallel: at angle 1.2 a
  // step of 1e-4 turns the tangent by about 0.001 * 1e-4 / sin(1.2)^2, or 1.2e-7. The last case
  // runs from 2e-4 before the seam to 1e-4 after it, 3e-4 in total.
  const Case cases[] = {
      {"circle, 1e-8 rad", arc_of({0, 0}, {1, 0}, 1.0, 1, 0.5, 0.5 + 1e-8), 1e-8},
      {"large circle, 1e-9 rad cw", arc_of({3, 4}, {0, 1e3}, 1.0, 0, 2.0, 2.0 - 1e-9), 1e-9},
      {"flat ellipse, 1e-4 rad", arc_of({0, 0}, {2, 0}, 0.001, 1, 1.2, 1.2 + 1e-4), 1e-4},
      {"flat ellipse across the seam", arc_of({1, 1}, {0, 2}, 0.001, 1, 2 * kPi - 2e-4, 1e-4),
       3e-4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BspCurve owner;
    int status = -1;
    QVGArc2dToGBspCurve2d(&c.arc, &owner.curve, &status);
    ASSERT_EQ(status, QV_OK);
    const GBspCurve2d& b = owner.curve;
    ASSERT_EQ(b.numPoles, 3u);
    // For a sweep of 1e-8 the cosine of the half angle differs from 1 by about 1e-17 and rounds to
    // 1, so such a segment has practically equal weights.
    EXPECT_NEAR(b.pWeights[1], std::cos(c.sweep / 2), 2e-16);
    const GEllipse2d& e = c.arc.ellipse;
    const double a = std::hypot(e.majorAxis.x, e.majorAxis.y);
    EXPECT_POS_NEAR(eval(b, 0.0), ellipse_point(e, c.arc.startAngle), 1e-12 * a);
    EXPECT_POS_NEAR(eval(b, 1.0), ellipse_point(e, c.arc.endAngle), 1e-12 * a);
    // The middle of the segment is the ellipse point at the middle angle (the weight and the
    // shoulder pole are the affine image of a circle's).
    const double sense = e.orientation ? 1.0 : -1.0;
    EXPECT_POS_NEAR(eval(b, 0.5), ellipse_point(e, c.arc.startAngle + sense * c.sweep / 2),
                    1e-12 * a);
    // The end points were compared above, so the loop samples the interior; the angle is computed
    // but not needed here.
    for (int i = 1; i < 10; ++i) {
      double angle = 0, off = 0;
      on_ellipse(e, eval(b, i / 10.0), &angle, &off);
      EXPECT_LT(off, 1e-12 * a) << i;
    }
  }
  // Without distinct end points there is nothing to cross and no closed form: status 4, the
  // arrays stay for the caller to free.
  const GArc2d point_arc = arc_of({1, 1}, {0, 0}, 1.0, 1, 0.5, 1.0);
  // The major axis has zero length, so start and end angle both give the center (1, 1).
  BspCurve owner;
  int status = -1;
  QVGArc2dToGBspCurve2d(&point_arc, &owner.curve, &status);
  EXPECT_EQ(status, QV_E_NO_SOLUTION);
  EXPECT_NE(owner.curve.pPoles, nullptr);
}

TEST(ArcToBspline, PostValidationAndAllocationFailure) {
  qv::test::ToleranceScope tol{1e-9, 1e-12};
  const GArc2d half = arc_of({0, 0}, {1, 0}, 1.0, 1, 0.0, kPi);
  {
    // With the validation scope active, the finished curve must pass without a single message
    // being captured, besides returning QV_OK.
    qv::test::ValidationScope v{true, true};
    qv::test::MessageCapture messages;
    BspCurve owner;
    int status = -1;
    QVGArc2dToGBspCurve2d(&half, &owner.curve, &status);
    EXPECT_EQ(status, QV_OK);
    EXPECT_TRUE(messages.messages().empty());
  }
  qv::test::for_each_allocation_failure([&](int* status) {
    // The owner is created inside the lambda, so each run starts from an empty curve and nothing
    // is carried over from the failed run before it.
    BspCurve owner;
    QVGArc2dToGBspCurve2d(&half, &owner.curve, status);
  });
}

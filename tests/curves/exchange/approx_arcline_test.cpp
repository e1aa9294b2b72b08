// Approximation of B-spline curves by chains of circular arcs and lines.
#include <gtest/gtest.h>
#include <qvgeom2d.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "tests/curves/exchange/exchange_test_util.h"
#include "tests/support/alloc_failure.h"
#include "tests/support/geometry_assert.h"
#include "tests/support/tolerance_scope.h"

using qv::test::eval;
using qv::test::Spline;

namespace {

// Each test builds a spline, has QVApproxGBspCurveByArcLine2d fill a Chain, and checks the status
// before it looks at the pieces. expect_chain_follows then walks the pieces in order, using
// ends_of to compare each start with the previous end and distance_to to measure how far samples
// of the curve lie from the chain. A Chain owns what the call returned: release frees the curve
// records before the array that holds their pointers, then clears both fields so that a later call
// or the destructor frees nothing twice.
struct Chain {
  int count = 0;
  GTypedCurve2d* curves = nullptr;
  ~Chain() { release(); }
  void release() {
    for (int i = 0; i < count; ++i) QVFree(curves[i].pCurve);
    if (curves) QVFree(curves);
    count = 0;
    curves = nullptr;
  }
};

// Everything not tagged as a line is cast to an arc, so a chain may hold only these two kinds of
// curve.
void ends_of(const GTypedCurve2d& tc, GPosition2d* s, GPosition2d* e) {
  int status = -1;
  if (tc.type == QV_TAG_LINE) {
    QVLineGetEndPoints2d(static_cast<const GLine2d*>(tc.pCurve), s, e, &status);
  } else {
    QVArcGetEndPoints2d(static_cast<const GArc2d*>(tc.pCurve), s, e, &status);
  }
  EXPECT_EQ(status, QV_OK);
}

double distance_to(const GTypedCurve2d& tc, GPosition2d q) {
  if (tc.type == QV_TAG_LINE) {
    const GLine2d& l = *static_cast<const GLine2d*>(tc.pCurve);
    // The dot product is a length along the line only if the direction is a unit vector. Clamping
    // it makes an end the nearest point for positions beyond the segment: with root (0, 0),
    // direction (1, 0) and range 0 to 2, the point (3, 1) gives t = 2 and a distance of sqrt(2).
    const double t =
        std::clamp((q.x - l.rootPoint.x) * l.direction.x + (q.y - l.rootPoint.y) * l.direction.y,
                   l.start, l.end);
    return std::hypot(q.x - l.rootPoint.x - t * l.direction.x,
                      q.y - l.rootPoint.y - t * l.direction.y);
  }
  const GArc2d& a = *static_cast<const GArc2d*>(tc.pCurve);
  double t = 0;
  int status = -1, on = 0;
  QVEllipseGetParameterFromPosition2d(&a.ellipse, &q, &t, &status);
  QVArcIsParameterInRange2d(a.startAngle, a.endAngle, a.ellipse.orientation, t, 1e-12, &on,
                            &status);
  GPosition2d s, e;
  ends_of(tc, &s, &e);
  // The x component equals the radius only while the major axis points along +x.
  const double r = a.ellipse.majorAxis.x;
  // Within the sweep the nearest point lies on the ray from the centre, so the distance is the
  // difference of radii: 1 for a point 3 away from the centre of a radius 2 arc. Outside the sweep
  // the nearer end point decides.
  if (on) return std::fabs(std::hypot(q.x - a.ellipse.center.x, q.y - a.ellipse.center.y) - r);
  return std::min(std::hypot(q.x - s.x, q.y - s.y), std::hypot(q.x - e.x, q.y - e.y));
}

// The chain runs from the curve's start to its end without gaps, and every sample of the curve
// lies within tol of it.
void expect_chain_follows(const Chain& chain, const GBspCurve2d& c, double tol) {
  // An empty chain must stop here, because prev_end would otherwise be read below without ever
  // being set. The assertion leaves only this helper, not the calling test.
  ASSERT_GT(chain.count, 0);
  // The curve is defined between these two knots, not over the whole knot vector. With order 3 and
  // 4 poles they are knots 2 and 4, which for 0, 0, 0, 0.4, 1, 1, 1 gives 0 to 1.
  const double lo = c.pKnots[c.order - 1], hi = c.pKnots[c.numPoles];
  GPosition2d s, e, prev_end;
  for (int i = 0; i < chain.count; ++i) {
    ends_of(chain.curves[i], &s, &e);
    if (i == 0) {
      EXPECT_POS_NEAR(s, eval(c, lo), 1e-9);
    } else {
      EXPECT_POS_NEAR(s, prev_end, 1e-9) << "gap before piece " << i;
    }
    prev_end = e;
  }
  EXPECT_POS_NEAR(prev_end, eval(c, hi), 1e-9);
  double worst = 0.0;
  for (int k = 0; k <= 1000; ++k) {
    const GPosition2d q = eval(c, lo + (hi - lo) * k / 1000.0);
    double d = INFINITY;
    // The nearest of all pieces counts, so no matching between curve parameters and pieces is
    // needed.
    for (int i = 0; i < chain.count; ++i) d = std::min(d, distance_to(chain.curves[i], q));
    worst = std::max(worst, d);
  }
  EXPECT_LT(worst, 1.05 * tol);
}

}  // namespace

TEST(ArcLineApproximation, StraightSegmentIsOneLine) {
  qv::test::ToleranceScope tol{1e-9, 1e-12};
  // The poles lie on y = x at uneven spacing, so the speed varies along the curve while its shape
  // stays straight.
  Spline s(4, {{0, 0}, {1, 1}, {2.5, 2.5}, {3, 3}}, {0, 0, 0, 0, 1, 1, 1, 1});
  Chain chain;
  int status = -1;
  QVApproxGBspCurveByArcLine2d(&s.curve, 1e-3, &chain.count, &chain.curves, &status);
  ASSERT_EQ(status, QV_OK);
  ASSERT_EQ(chain.count, 1);
  EXPECT_EQ(chain.curves[0].type, QV_TAG_LINE);
  expect_chain_follows(chain, s.curve, 1e-3);
}

TEST(ArcLineApproximation, ExactCircularArcGivesOneArcPerSegment) {
  qv::test::ToleranceScope tol{1e-9, 1e-12};
  for (double sweep : {1.0, 3.0, 5.0}) {
    SCOPED_TRACE(sweep);
    // Orientation 0 runs clockwise, so the end angle is below the start. A sweep of 5.0 ends at
    // -1.0 and crosses angle zero.
    const GArc2d arc{{{2, -1}, {1.5, 0}, 1.0, 0}, 4.0, 4.0 - sweep};
    GBspCurve2d b{};
    int status = -1;
    QVGArc2dToGBspCurve2d(&arc, &b, &status);
    ASSERT_EQ(status, QV_OK);
    // Quadratic Bezier segments share their end poles, so n segments have 2n + 1 poles: 5 poles
    // mean 2 segments.
    const int segments = static_cast<int>(b.numPoles - 1) / 2;
    Chain chain;
    QVApproxGBspCurveByArcLine2d(&b, 1e-6, &chain.count, &chain.curves, &status);
    ASSERT_EQ(status, QV_OK);
    ASSERT_EQ(chain.count, segments);
    for (int i = 0; i < chain.count; ++i) {
      ASSERT_EQ(chain.curves[i].type, QV_TAG_ARC);
      const GArc2d& a = *static_cast<const GArc2d*>(chain.curves[i].pCurve);
      EXPECT_POS_NEAR(a.ellipse.center, arc.ellipse.center, 1e-9);
      EXPECT_NEAR(a.ellipse.majorAxis.x, 1.5, 1e-9);
      EXPECT_EQ(a.ellipse.orientation, 0);
    }
    expect_chain_follows(chain, b, 1e-6);
    QVGBspCurveFreeMem2d(&b, &status);
  }
}

TEST(ArcLineApproximation, FreeFormCurvesStayWithinTheTolerance) {
  qv::test::ToleranceScope tol{1e-9, 1e-12};
  // This is cos 45 degrees, the middle weight with which the quadratic through (4, 0), (4, 1), (0,
  // 1) is an exact quarter of an ellipse with semi-axes 4 and 1.
  const double h = std::sqrt(0.5);
  struct Case {
    const char* name;
    Spline spline;
    double tol;
  };
  Case cases[] = {
      {"C-shaped cubic", Spline(4, {{0, 0}, {0, 2}, {3, 2}, {4, 0}}, {0, 0, 0, 0, 1, 1, 1, 1}),
       1e-3},
      {"S-shaped cubic", Spline(4, {{0, 0}, {1, 2}, {2, -2}, {3, 0}}, {0, 0, 0, 0, 1, 1, 1, 1}),
       1e-3},
      {"start tangent along the chord",
       Spline(4, {{0, 0}, {1, 0}, {2, 1}, {3, 0}}, {0, 0, 0, 0, 1, 1, 1, 1}), 1e-3},
      {"two-span quadratic", Spline(3, {{0, 0}, {1, 1}, {2, 0}, {3, 2}}, {0, 0, 0, 0.4, 1, 1, 1}),
       1e-4},
      {"elliptic quarter", Spline(3, {{4, 0}, {4, 1}, {0, 1}}, {0, 0, 0, 1, 1, 1}, {1, h, 1}),
       1e-4},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    Chain chain;
    int status = -1;
    QVApproxGBspCurveByArcLine2d(&c.spline.curve, c.tol, &chain.count, &chain.curves, &status);
    ASSERT_EQ(status, QV_OK);
    expect_chain_follows(chain, c.spline.curve, c.tol);
    EXPECT_LT(chain.count, 100);
  }
}

TEST(ArcLineApproximation, RoomAndMemory) {
  qv::test::ToleranceScope tol{1e-12, 1e-14};
  Spline wiggle(4, {{0, 0}, {1, 5}, {2, -5}, {3, 0}}, {0, 0, 0, 0, 1, 1, 1, 1});
  Chain chain;
  int status = -1;
  QVApproxGBspCurveByArcLine2d(&wiggle.curve, 1e-13, &chain.count, &chain.curves, &status);
  EXPECT_EQ(status, QV_E_OVERFLOW);
  EXPECT_EQ(chain.count, 0);
  EXPECT_EQ(chain.curves, nullptr);
  // The same chain can be passed again because the failed call left it empty; otherwise its
  // pointers would be overwritten and leak.
  QVApproxGBspCurveByArcLine2d(&wiggle.curve, 0.0, &chain.count, &chain.curves, &status);
  EXPECT_EQ(status, QV_E_INVALID_ARG);
  // NaN compares false with everything, so a plain test for tol <= 0 would not catch it.
  QVApproxGBspCurveByArcLine2d(&wiggle.curve, NAN, &chain.count, &chain.curves, &status);
  EXPECT_EQ(status, QV_E_INVALID_ARG);
  {
    // A tolerance far below what the coordinates resolve fails on every interval down to single
    // ulps of the parameter, where zero-length lines fit and merge without adding pieces: the
    // bounded number of fits ends it instead of a walk over every ulp of the range.
    qv::test::ToleranceScope fine{1e-9, 1e-12};
    Spline arch(4, {{0, 0}, {1, 2}, {3, 2}, {4, 0}}, {0, 0, 0, 0, 1, 1, 1, 1});
    QVApproxGBspCurveByArcLine2d(&arch.curve, 1e-300, &chain.count, &chain.curves, &status);
    EXPECT_EQ(status, QV_E_OVERFLOW);
    EXPECT_EQ(chain.count, 0);
  }

  Spline c_shape(4, {{0, 0}, {0, 2}, {3, 2}, {4, 0}}, {0, 0, 0, 0, 0.5, 1, 1, 1, 1});
  // The nine knots with order 4 call for five poles, so the fifth is added here. The insertion may
  // move the vector's storage, which is why the curve's pole pointer and count are set again
  // afterwards.
  c_shape.poles.insert(c_shape.poles.begin() + 2, {1, 3});
  c_shape.curve.pPoles = c_shape.poles.data();
  c_shape.curve.numPoles = 5;
  // 6 from this function's own allocations, 1 passed on from the record allocation of the
  // Bezier split.
  qv::test::for_each_allocation_failure(
      [&](int* s) {
        // A fresh chain per attempt frees the result of a successful run and starts the next one
        // empty.
        Chain out;
        QVApproxGBspCurveByArcLine2d(&c_shape.curve, 1e-3, &out.count, &out.curves, s);
        if (*s != QV_OK) {
          EXPECT_EQ(out.count, 0);
          EXPECT_EQ(out.curves, nullptr);
        }
      },
      {QV_E_NO_MEMORY, QV_E_FAILED});
}

// Coincident poles: a repeated end pole leaves the curve with a zero first derivative (its
// direction is the limit of the tangent, along the second derivative), and a repeated polyline
// vertex makes a Bezier segment that is a single point. Both are ordinary curves and must
// approximate like any other.
TEST(ArcLineApproximation, RepeatedPolesAndPointSegments) {
  qv::test::ToleranceScope tol{1e-9, 1e-12};
  struct Case {
    const char* name;
    Spline spline;
    // True where each span is straight or a single point, so an arc in the result would be an
    // error.
    bool only_lines;
  };
  Case cases[] = {
      {"cubic, start pole doubled",
       Spline(4, {{0, 0}, {0, 0}, {1, 1}, {2, 0}}, {0, 0, 0, 0, 1, 1, 1, 1}), false},
      {"cubic, end pole doubled",
       Spline(4, {{0, 0}, {1, 1}, {2, 0}, {2, 0}}, {0, 0, 0, 0, 1, 1, 1, 1}), false},
      {"two-span cubic, both end poles doubled",
       Spline(4, {{0, 0}, {0, 0}, {1, 2}, {3, 2}, {4, 0}, {4, 0}},
              {0, 0, 0, 0, 0.4, 0.6, 1, 1, 1, 1}),
       false},
      {"polyline with a repeated vertex",
       Spline(2, {{0, 0}, {1, 0}, {1, 0}, {2, 1}}, {0, 0, 1, 2, 3, 3}), true},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    Chain chain;
    int status = -1;
    QVApproxGBspCurveByArcLine2d(&c.spline.curve, 1e-3, &chain.count, &chain.curves, &status);
    ASSERT_EQ(status, QV_OK);
    expect_chain_follows(chain, c.spline.curve, 1e-3);
    EXPECT_LT(chain.count, 100);
    if (c.only_lines) {
      for (int i = 0; i < chain.count; ++i) EXPECT_EQ(chain.curves[i].type, QV_TAG_LINE) << i;
    }
  }
  // A curve that is one point: one line of length zero at it.
  Spline dot(4, {{1, 1}, {1, 1}, {1, 1}, {1, 1}}, {0, 0, 0, 0, 1, 1, 1, 1});
  Chain chain;
  int status = -1;
  // With all four poles at (1, 1) each derivative is zero, so the curve offers no tangent
  // direction at all, yet the call must succeed.
  QVApproxGBspCurveByArcLine2d(&dot.curve, 1e-3, &chain.count, &chain.curves, &status);
  ASSERT_EQ(status, QV_OK);
  ASSERT_EQ(chain.count, 1);
  ASSERT_EQ(chain.curves[0].type, QV_TAG_LINE);
  GPosition2d s, e;
  ends_of(chain.curves[0], &s, &e);
  EXPECT_POS_NEAR(s, (GPosition2d{1, 1}), 1e-15);
  EXPECT_POS_NEAR(e, (GPosition2d{1, 1}), 1e-15);
}

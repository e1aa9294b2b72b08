// Parameterization of B-spline curves: range, ratios, positions, the knot tolerance, lengths
// and the point at an arc distance.
#include <gtest/gtest.h>
#include <qvgeom2d.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "tests/curves/bspline/bspline_fixture.h"
#include "tests/support/alloc_failure.h"
#include "tests/support/geometry_assert.h"
#include "tests/support/hook_recorder.h"
#include "tests/support/tolerance_scope.h"

namespace {

using qv::test::SplineData;

// A straight cubic: x = 3 (u - 1) over [1, 2], poles evenly spaced on the x axis.
SplineData straight_cubic() {
  SplineData d;
  d.order = 4;
  d.poles = {{0, 0}, {1, 0}, {2, 0}, {3, 0}};
  // The range starts at 1 and not at 0, so a parameter mistaken for a ratio shows up: ratio 0.25
  // is parameter 1.25.
  d.knots = {1, 1, 1, 1, 2, 2, 2, 2};
  return d;
}

// The quarter of the circle of radius 2 about the origin from (2, 0) to (0, 2).
SplineData quarter_circle() {
  SplineData d;
  d.order = 3;
  d.poles = {{2, 0}, {2, 2}, {0, 2}};
  d.knots = {0, 0, 0, 1, 1, 1};
  // The middle weight is the cosine of half the 90 degree arc, which makes the quadratic an exact
  // circle.
  d.weights = {1, std::sqrt(0.5), 1};
  return d;
}

// Sets the tolerances for each test that uses the fixture: 1e-6 for distances and 1e-12 relative.
// The expected values below are worked out from these two numbers.
class BspParam : public testing::Test {
 protected:
  qv::test::ToleranceScope tol{1e-6, 1e-12};
  // Has to equal the second value given to tol, because the ratio cases place their inputs at
  // fractions of it.
  const double rtol = 1e-12;
};

}  // namespace

TEST_F(BspParam, RangeAndParameterFromRatio) {
  SplineData d = straight_cubic();
  const GBspCurve2d c = d.record();
  double a = 0, b = 0, u = 0;
  int status = -1;
  QVGBspCurveGetParameterRange2d(&c, &a, &b, &status);
  EXPECT_EQ(a, 1.0);
  EXPECT_EQ(b, 2.0);
  QVGBspCurveGetParameterFromRatio2d(&c, 0.25, &u, &status);
  EXPECT_EQ(u, 1.25);
  // The mapping is plain linear extrapolation: 1 + 3 * (2 - 1) = 4, beyond the end of the range.
  QVGBspCurveGetParameterFromRatio2d(&c, 3.0, &u, &status);  // no range check
  EXPECT_EQ(status, QV_OK);
  EXPECT_EQ(u, 4.0);
  // A shallow copy, so removing its knots leaves c usable.
  GBspCurve2d none = c;
  none.pKnots = nullptr;
  QVGBspCurveGetParameterRange2d(&none, &a, &b, &status);
  EXPECT_EQ(status, QV_E_INVALID_ARG);
}

TEST_F(BspParam, PositionFromRatio) {
  SplineData d = straight_cubic();
  d.poles[3] = {3, 1};  // the last pole off the axis, to tell it from the end point's neighbours
  const GBspCurve2d c = d.record();
  struct Case {
    const char* name;
    double ratio;
    int status;
    GPosition2d point;
  };
  const GPosition2d mid = qv::test::reference_point(d, 1.5);
  const Case cases[] = {
      {"start", 0.0, QV_OK, {0, 0}},
      {"within the relative tolerance of 0", 0.5 * rtol, QV_OK, {0, 0}},
      {"middle", 0.5, QV_OK, mid},
      {"end", 1.0, QV_OK, {3, 1}},
      {"beyond 1 by half the relative tolerance", 1.0 + 0.5 * rtol, QV_OK, {3, 1}},
      {"negative", -1e-12, QV_E_INVALID_ARG, {0, 0}},
      {"beyond 1 by twice the relative tolerance", 1.0 + 2 * rtol, QV_E_INVALID_ARG, {0, 0}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    GPosition2d p{-7, -7};
    int status = -1;
    QVGBspCurveGetPositionFromRatio2d(&c, k.ratio, &p, &status);
    EXPECT_EQ(status, k.status);
    if (k.status == QV_OK) {
      EXPECT_POS_NEAR(p, k.point, 1e-14);
    }
  }
  GBspCurve2d empty = c;
  empty.numPoles = 0;
  GPosition2d p;
  int status = -1;
  QVGBspCurveGetPositionFromRatio2d(&empty, 0.5, &p, &status);
  EXPECT_EQ(status, QV_E_INVALID_ARG);
  // A refused call overwrites the point with 1e30 in both coordinates, so the caller's earlier
  // value is lost.
  EXPECT_EQ(p.x, 1e30);
  EXPECT_EQ(p.y, 1e30);
  GBspCurve2d one = c;
  // The order is still 4, so one pole is too few to evaluate a curve. The pole itself is the
  // answer.
  one.numPoles = 1;
  QVGBspCurveGetPositionFromRatio2d(&one, 0.5, &p, &status);
  EXPECT_EQ(status, QV_OK);
  EXPECT_POS_NEAR(p, d.poles[0], 0.0);
}

TEST_F(BspParam, RatioFromParameterSnapsWithinTheKnotTolerance) {
  SplineData d = straight_cubic();
  const GBspCurve2d c = d.record();
  double ktol = 0;
  int status = -1;
  // The cases are placed relative to the tolerance the library reports. Here it is 1 * 1e-6 / 3,
  // about 3.3e-7: the range times the distance tolerance over the polygon length.
  QVBspCurveGetKnotTolerance2d(&c, &ktol, &status);
  ASSERT_EQ(status, QV_OK);
  ASSERT_GT(ktol, 0.0);
  struct Case {
    const char* name;
    double u;
    int status;
    double ratio;
  };
  // Parameters within the tolerance of an end give exactly 0 or 1, also from inside. Without the
  // snap, half a tolerance before the end would give about 1 - 1.7e-7, far outside the 1e-15
  // allowed below. Beyond the tolerance the ratio is set to 1e30.
  const Case cases[] = {
      {"inside", 1.25, QV_OK, 0.25},
      {"start", 1.0, QV_OK, 0.0},
      {"before the start by half the tolerance", 1.0 - 0.5 * ktol, QV_OK, 0.0},
      {"past the end by half the tolerance", 2.0 + 0.5 * ktol, QV_OK, 1.0},
      {"within the tolerance inside the end", 2.0 - 0.5 * ktol, QV_OK, 1.0},
      {"past the end by twice the tolerance", 2.0 + 2 * ktol, QV_E_RANGE, 1e30},
      {"before the start by twice the tolerance", 1.0 - 2 * ktol, QV_E_RANGE, 1e30},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    double ratio = -1;
    QVGBspCurveGetRatioFromParameter2d(&c, k.u, &ratio, &status);
    EXPECT_EQ(status, k.status);
    EXPECT_NEAR(ratio, k.ratio, 1e-15);
  }
}

TEST_F(BspParam, KnotTolerance) {
  // range * distance tolerance / L, L the cached length, else the polygon (at least 0.001),
  // then a tenth of any shorter interval above 2^-52.
  struct Case {
    const char* name;
    std::vector<GPosition2d> poles;
    std::vector<double> knots;
    double length;
    double expected;
  };
  const std::vector<GPosition2d> three = {{0, 0}, {3, 0}, {3, 4}};  // polygon 7
  // In the first row the range 2 and the cached length 4 give 2 * 1e-6 / 4 = 5e-7. In the short
  // interval row the length rule gives 1e-6 / 9.24, about 1.1e-7, but a tenth of the interval 1e-8
  // is 1e-9 and wins.
  const Case cases[] = {
      {"cached length", three, {0, 0, 0, 2, 2, 2}, 4.0, 2 * 1e-6 / 4.0},
      {"polygon when not computed", three, {0, 0, 0, 2, 2, 2}, -1.0, 2 * 1e-6 / 7.0},
      {"short polygon raised to 0.001",
       {{0, 0}, {1e-5, 0}, {1e-5, 1e-5}},
       {0, 0, 0, 1, 1, 1},
       -1,
       1e-6 / 0.001},
      {"one pole", {{0, 0}}, {0, 1}, -1.0, 1e-6 / 0.001},
      {"a short interval", {{0, 0}, {3, 0}, {3, 4}, {5, 5}}, {0, 0, 0, 1e-8, 1, 1, 1}, -1.0, 1e-9},
      {"an interval below 2^-52 is ignored",
       {{0, 0}, {3, 0}, {3, 4}, {5, 5}},
       {0, 0, 0, 1e-17, 1, 1, 1},
       -1.0,
       1e-6 / (7.0 + std::sqrt(5.0))},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    SplineData d;
    // A single pole with the knots {0, 1} fits only order 1.
    d.order = k.poles.size() == 1 ? 1 : 3;
    d.poles = k.poles;
    d.knots = k.knots;
    GBspCurve2d c = d.record();
    c.length = k.length;
    double t = 0;
    int status = -1;
    QVBspCurveGetKnotTolerance2d(&c, &t, &status);
    EXPECT_EQ(status, QV_OK);
    // The bound is relative, since the expected values run from 1e-9 to 1e-3 and a fixed one would
    // be meaningless for the smallest.
    EXPECT_NEAR(t, k.expected, 1e-15 * k.expected);
  }
  SplineData d = straight_cubic();
  const GBspCurve2d c = d.record();
  double t = 0;
  int status = -1;
  QVGBspCurveGetKnotTolerance2d(&c, &t, &status);
  // This call returns the distance tolerance itself, not scaled by range and length. The other one
  // would give about 3.3e-7 for the same curve.
  EXPECT_EQ(t, 1e-6);
}

TEST_F(BspParam, ApproxLength) {
  SplineData d;
  d.order = 2;
  d.poles = {{0, 0}, {3, 4}, {3, 5}};
  d.knots = {0, 0, 1, 2, 2};
  GBspCurve2d c = d.record();
  double length = 0;
  int status = -1;
  QVGBspCurveGetApproxLength2d(&c, &length, &status);
  // The polygon's sides are 5, from (0, 0) to (3, 4), and 1. A positive cached length takes the
  // place of this sum.
  EXPECT_EQ(length, 6.0);
  c.length = 2.5;
  QVGBspCurveGetApproxLength2d(&c, &length, &status);
  EXPECT_EQ(length, 2.5);
  c.length = 0.0;  // not positive: the polygon
  c.numPoles = 1;
  QVGBspCurveGetApproxLength2d(&c, &length, &status);
  // One pole has no polygon side, so the sum is 0 and the call does not fail.
  EXPECT_EQ(length, 0.0);
}

TEST_F(BspParam, ExactArcLength) {
  struct Case {
    const char* name;
    SplineData d;
    double length;
  };
  SplineData three_quarters;  // a rational circle of radius 1 from 0 to 3/2 pi, three spans
  // The cosine of 45 degrees, the middle weight for each of the three 90 degree arcs.
  const double w = std::sqrt(0.5);
  three_quarters.order = 3;
  three_quarters.poles = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}};
  three_quarters.knots = {0, 0, 0, 1, 1, 2, 2, 3, 3, 3};
  three_quarters.weights = {1, w, 1, w, 1, w, 1};
  // A quarter of a circle of radius 2 is 2 * pi / 2 = pi long. The third curve has double knots
  // inside its range, so its length has to be added up over several spans.
  const Case cases[] = {
      {"straight cubic", straight_cubic(), 3.0},
      {"quarter circle of radius 2", quarter_circle(), std::numbers::pi},
      {"three quarters of the unit circle", three_quarters, 1.5 * std::numbers::pi},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // The record points into the vectors of this copy, so the copy has to stay alive as long as c
    // is used.
    SplineData d = k.d;
    const GBspCurve2d c = d.record();
    qv::test::HookRecorder hooks;
    double length = -1;
    int status = -1;
    QVArcLengthGBspline2d(&c, &length, &status);
    EXPECT_EQ(status, QV_OK);
    EXPECT_NEAR(length, k.length, 1e-12 * k.length);
    EXPECT_EQ(hooks.traces().back(), "QVALenGBsp2d");
  }
  SplineData bad = straight_cubic();
  GBspCurve2d c = bad.record();
  c.numPoles = 3;  // fewer poles than the order: the spline library refuses
  double length = -1;
  int status = -1;
  QVArcLengthGBspline2d(&c, &length, &status);
  EXPECT_EQ(status, QV_E_FAILED);
  // A failure leaves the caller's length as it was.
  EXPECT_EQ(length, -1);
}

TEST_F(BspParam, ParameterAndRatioFromPositionAtTheEnds) {
  SplineData d = straight_cubic();
  const GBspCurve2d c = d.record();
  struct Case {
    const char* name;
    GPosition2d at;
    int status;
    double u;
    double ratio;
  };
  // The first four points lie within the distance tolerance 1e-6 of an end and give that end
  // exactly. For the others x = 3 (u - 1): the nearest point to (0.75, -4) is at x = 0.75, so u =
  // 1.25. Past the end the result stays at 2.
  const Case cases[] = {
      {"start", {0, 0}, QV_OK, 1.0, 0.0},
      {"near the start", {0, 0.9e-6}, QV_OK, 1.0, 0.0},
      {"end", {3, 0}, QV_OK, 2.0, 1.0},
      {"near the end", {3 - 0.5e-6, 0.5e-6}, QV_OK, 2.0, 1.0},
      // Away from the ends: the parameter of the nearest point.
      {"middle", {1.5, 0}, QV_OK, 1.5, 0.5},
      {"off the curve", {0.75, -4}, QV_OK, 1.25, 0.25},
      {"beyond the end", {7, 1}, QV_OK, 2.0, 1.0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    double u = -1, ratio = -1;
    int status = -1;
    QVGBspCurveGetParameterFromPosition2d(&c, &k.at, &u, &status);
    EXPECT_EQ(status, k.status);
    QVGBspCurveGetRatioFromPosition2d(&c, &k.at, 0.0, &ratio, &status);
    EXPECT_EQ(status, k.status);
    if (k.status == QV_OK) {
      EXPECT_NEAR(u, k.u, 1e-14);
      EXPECT_NEAR(ratio, k.ratio, 1e-14);
    }
  }
}

// Away from the ends the parameter is that of the nearest curve point: on the quarter circle of
// radius 2 the nearest point to any point off the centre lies on the same ray.
TEST_F(BspParam, ParameterFromPositionProjectsOntoARationalCurve) {
  SplineData d = quarter_circle();
  const GBspCurve2d c = d.record();
  for (const double deg : {10.0, 30.0, 45.0, 71.0}) {
    // Inside the circle, on it and outside it.
    for (const double radius : {0.5, 2.0, 3.5}) {
      SCOPED_TRACE(testing::Message() << deg << " degrees at radius " << radius);
      const double a = deg * std::numbers::pi / 180;
      const GPosition2d at{radius * std::cos(a), radius * std::sin(a)};
      double u = -1, ratio = -1;
      int status = -1;
      QVGBspCurveGetParameterFromPosition2d(&c, &at, &u, &status);
      ASSERT_EQ(status, QV_OK);
      GPosition2d foot;
      QVBspCurveEval2d(c, u, 0, &foot, &status);
      // The foot is compared and not u, because the parameter of a rational arc is not
      // proportional to its angle.
      EXPECT_POS_NEAR(foot, (GPosition2d{2 * std::cos(a), 2 * std::sin(a)}), 1e-9);
      QVGBspCurveGetRatioFromPosition2d(&c, &at, 0.0, &ratio, &status);
      EXPECT_EQ(status, QV_OK);
      EXPECT_NEAR(ratio, u, 1e-12);  // the range is [0, 1]
    }
  }
  // A record the projection refuses (knot count not numPoles + order): its status is passed on.
  GBspCurve2d odd = c;
  // Three poles of order 3 need 6 knots, so the count no longer fits.
  odd.numKnots = 7;
  const GPosition2d mid{1.5, 1.5};
  qv::test::HookRecorder hooks;
  double u = -1;
  int status = -1;
  QVGBspCurveGetParameterFromPosition2d(&odd, &mid, &u, &status);
  EXPECT_EQ(status, QV_E_INVALID_ARG);
  EXPECT_EQ(u, -1);
  // The last error recorded carries the name of the projection, not of the function the test
  // called.
  EXPECT_EQ(hooks.errors().back(), (qv::test::Error{QV_E_INVALID_ARG, "QVGCvPrPs2d"}));
}

TEST_F(BspParam, PointAtDistance) {
  struct Case {
    const char* name;
    SplineData d;
    double from, distance, toward;
    int status;
    GPosition2d point;
  };
  const double r45 = std::sqrt(2.0);
  // The third number only chooses the direction: from 2 toward 1, a distance of 1.5 ends at x = 3
  // - 1.5. On the circle an arc of pi / 2 at radius 2 is 45 degrees, hence (r45, r45). A distance
  // of 4 exceeds the length 3. The last two starts lie 2e-6 outside the range, twice the distance
  // tolerance.
  const Case cases[] = {
      {"forward on a straight cubic", straight_cubic(), 1.0, 1.0, 1.5, QV_OK, {1, 0}},
      {"backward from the end", straight_cubic(), 2.0, 1.5, 1.0, QV_OK, {1.5, 0}},
      {"zero distance", straight_cubic(), 1.5, 0.0, 2.0, QV_OK, {1.5, 0}},
      {"an eighth of the circle",
       quarter_circle(),
       0.0,
       std::numbers::pi / 2,
       1.0,
       QV_OK,
       {r45, r45}},
      {"beyond the end of the curve", straight_cubic(), 1.0, 4.0, 2.0, QV_E_FAILED, {0, 0}},
      {"start before the range", straight_cubic(), 1.0 - 2e-6, 1.0, 2.0, QV_E_INVALID_ARG, {0, 0}},
      {"start after the range", straight_cubic(), 2.0 + 2e-6, 1.0, 1.0, QV_E_INVALID_ARG, {0, 0}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    SplineData d = k.d;
    const GBspCurve2d c = d.record();
    GPosition2d p{-9, -9};
    double par = -9;
    int status = -1;
    QVPtAtDistanceAlongBspCurve2d(&c, k.from, k.distance, k.toward, &p, &par, &status);
    EXPECT_EQ(status, k.status);
    // After a failure only the status is checked; what the outputs hold is left open.
    if (k.status != QV_OK) continue;
    // The position along the curve may be off by 1e-7, whereas point and parameter must agree with
    // each other to 1e-15 below.
    EXPECT_POS_NEAR(p, k.point, 1e-7);
    GPosition2d at;
    QVBspCurveEval2d(c, par, 0, &at, &status);
    EXPECT_POS_NEAR(at, p, 1e-15);  // the point is the curve point at the parameter returned
  }
}

TEST_F(BspParam, TemporaryRecordsAreReleasedWhenMemoryRunsOut) {
  SplineData d = quarter_circle();
  const GBspCurve2d c = d.record();
  // The exchange record cannot be made: status 1, and nothing left alive on any path.
  qv::test::for_each_allocation_failure(
      [&](int* status) {
        double length = 0;
        QVArcLengthGBspline2d(&c, &length, status);
      },
      {QV_E_FAILED});
  qv::test::for_each_allocation_failure(
      [&](int* status) {
        GPosition2d p;
        double u = 0;
        // The distance 1 is well within the arc's length of pi, so the request itself gives no
        // reason to fail.
        QVPtAtDistanceAlongBspCurve2d(&c, 0.0, 1.0, 1.0, &p, &u, status);
      },
      {QV_E_FAILED});
}

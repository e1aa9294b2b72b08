// Nearest points of a line and of an ellipse to a point.
#include <gtest/gtest.h>
#include <qvgeom2d.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "tests/support/geometry_assert.h"
#include "tests/support/hook_recorder.h"
#include "tests/support/tolerance_scope.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kTwoPi = 6.283185307179586;

// Every test here runs with 1e-6 as the first tolerance in force. The line cases put points 0.5e-6
// from an end and the ellipse cases put one 0.5e-6 from the centre, so changing this value means
// moving those points too.
class PointDistance : public testing::Test {
 protected:
  qv::test::ToleranceScope tol{1e-6, 1e-12};
  const double d = 1e-6;
};

// The minor axis is the major axis turned a quarter counter-clockwise and scaled by the ratio:
// major (2, 0) with ratio 0.5 gives (0, 1). The orientation is not read, so clockwise shapes
// expect the same angles as counter-clockwise ones.
GPosition2d on_ellipse(const GEllipse2d& e, double t) {
  const double mx = -e.minorMajorRatio * e.majorAxis.y, my = e.minorMajorRatio * e.majorAxis.x;
  return {e.center.x + std::cos(t) * e.majorAxis.x + std::sin(t) * mx,
          e.center.y + std::cos(t) * e.majorAxis.y + std::sin(t) * my};
}

double dist(GPosition2d a, GPosition2d b) { return std::hypot(a.x - b.x, a.y - b.y); }

// The smallest distance from p to the ellipse by brute force: a dense sampling, then a
// golden-section search around the best sample.
double brute_min_distance(const GEllipse2d& e, GPosition2d p) {
  constexpr int n = 4000;
  int best = 0;
  double best_d = 1e300;
  for (int k = 0; k < n; ++k) {
    const double dk = dist(on_ellipse(e, k * kTwoPi / n), p);
    if (dk < best_d) best_d = dk, best = k;
  }
  const double g = (std::sqrt(5.0) - 1) / 2;
  // Two sample steps on each side hold the minimum next to the best sample. The bounds may fall
  // below 0 or pass 2 pi, which is harmless because sine and cosine are periodic.
  double lo = (best - 2.0) * kTwoPi / n, hi = (best + 2.0) * kTwoPi / n;
  // Near 2 pi neighbouring doubles lie farther apart than 1e-16, so the width test alone might not
  // end the loop; the cap does.
  for (int i = 0; i < 200 && hi - lo > 1e-16; ++i) {
    const double a = hi - g * (hi - lo), b = lo + g * (hi - lo);
    if (dist(on_ellipse(e, a), p) < dist(on_ellipse(e, b), p)) {
      hi = b;
    } else {
      lo = a;
    }
  }
  // Keeping the best sample means the refinement can lower the result but not raise it.
  return std::min(best_d, dist(on_ellipse(e, (lo + hi) / 2), p));
}

GEllipse2d make(GPosition2d c, double a, double angle, double ratio, unsigned char orientation) {
  return GEllipse2d{c, {a * std::cos(angle), a * std::sin(angle)}, ratio, orientation};
}

}  // namespace

TEST_F(PointDistance, LineNearestPointBoundedAndUnbounded) {
  // Root (1, 1), direction (0.6, 0.8), parameters -2 .. 3.
  const GLine2d line{{1, 1}, {0.6, 0.8}, -2.0, 3.0};
  // A positive `off` goes to the left of the direction, along (-0.8, 0.6); `off` is also the
  // signed distance from the unbounded line.
  auto along = [&](double t, double off) {
    return GPosition2d{1 + 0.6 * t - 0.8 * off, 1 + 0.8 * t + 0.6 * off};
  };
  struct Case {
    const char* name;
    GPosition2d p;
    int infinite;
    double par;
    // Distance to the expected foot, not to the unbounded line: t = -5 is clamped to -2, so 3
    // along and 4 across give 5, while the unbounded case gives 4.
    double distance;
  };
  const Case cases[] = {
      {"inside, left of the line", along(0.5, 2.0), 0, 0.5, 2.0},
      {"inside, right of the line", along(1.5, -0.25), 0, 1.5, 0.25},
      {"on the line", along(-1.0, 0.0), 0, -1.0, 0.0},
      {"before the start", along(-5.0, 4.0), 0, -2.0, 5.0},
      {"beyond the end", along(6.0, -4.0), 0, 3.0, 5.0},
      {"within the tolerance of the start", along(-2.0 + 0.5e-6, 1.0), 0, -2.0,
       std::hypot(0.5e-6, 1.0)},
      {"within the tolerance of the end", along(3.0 - 0.5e-6, 1.0), 0, 3.0,
       std::hypot(0.5e-6, 1.0)},
      {"before the start, unbounded", along(-5.0, 4.0), 1, -5.0, 4.0},
      {"beyond the end, unbounded", along(6.0, -4.0), 1, 6.0, 4.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    double par = 99, distance = -1;
    GPosition2d foot{99, 99};
    int status = -1;
    QVMinDistInfLnPt2d(&line, &c.p, c.infinite, &par, &foot, &distance, &status);
    ASSERT_EQ(status, QV_OK);
    EXPECT_NEAR(par, c.par, 1e-14);
    EXPECT_POS_NEAR(foot, along(c.par, 0.0), 1e-14);
    EXPECT_NEAR(distance, c.distance, 1e-14);
  }
  // The start wins on a line shorter than twice the tolerance.
  const GLine2d tiny{{0, 0}, {1, 0}, 0.0, 1e-6};
  // The foot at 0.5e-6 is within the tolerance of both ends, so the exact 0.0 expected below shows
  // which end is tried first.
  const GPosition2d p{0.5e-6, 1};
  double par = 99, distance = -1;
  GPosition2d foot;
  int status = -1;
  qv::test::HookRecorder hooks;
  QVMinDistInfLnPt2d(&tiny, &p, 0, &par, &foot, &distance, &status);
  EXPECT_EQ(par, 0.0);
  // Comparing the whole list also fails on a second trace, not just on a wrong name.
  EXPECT_EQ(hooks.traces(), std::vector<std::string>{"QVMDILnPt2d"});
}

TEST_F(PointDistance, EllipseProjectionIsTheGlobalNearestPoint) {
  struct Shape {
    const char* name;
    GEllipse2d e;
  };
  const Shape shapes[] = {
      {"2:1 along x", {{0, 0}, {2, 0}, 0.5, 1}},
      {"rotated, clockwise", make({1, -2}, 3, 0.7, 0.3, 0)},
      {"flat, ratio 0.01", make({-1, 1}, 5, -2.1, 0.01, 1)},
      {"flat, ratio 0.01, clockwise", make({0, 0}, 1, 0.0, 0.01, 0)},
      {"almost round, ratio 1 - 1e-9", make({0.5, 0.5}, 2, 1.2, 1 - 1e-9, 1)},
      {"almost round, ratio 1 + 1e-6", make({0, 0}, 1, 0.0, 1 + 1e-6, 0)},
      {"minor longer than major, ratio 1.6", make({0, 3}, 1.5, 2.5, 1.6, 0)},
      {"circle", {{2, 1}, {1.5, 0}, 1.0, 1}},
  };
  // The fixed seed repeats the points on each run. The generator is shared by the shapes, so
  // inserting or reordering one changes the random points of those after it.
  std::mt19937_64 rng(77);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  for (const Shape& s : shapes) {
    const GEllipse2d& e = s.e;
    const double a = std::hypot(e.majorAxis.x, e.majorAxis.y), b = a * e.minorMajorRatio;
    const GVector2d ux{e.majorAxis.x / a, e.majorAxis.y / a}, uy{-ux.y, ux.x};
    auto local = [&](double x, double y) {
      return GPosition2d{e.center.x + x * ux.x + y * uy.x, e.center.y + x * ux.y + y * uy.y};
    };
    // The minor axis can be the longer one: 1.5 with ratio 1.6 gives 2.4.
    const double scale = std::max(a, b);
    // Points on and near the axes (inside and outside the evolute), on the curve, far away,
    // and random ones around the ellipse.
    std::vector<GPosition2d> pts = {
        local(0.3 * a, 0),       local(-0.3 * a, 0),    local(0.999 * a, 0),
        local(1.5 * a, 0),       local(-a, 0),          local(0, 0.4 * b),
        local(0, -0.9 * b),      local(0, 3 * b),       local(0.3 * a, 1e-9),
        local(0.3 * a, -1e-12),  local(1e-10, 0.2 * b), local(2e-6, 1e-6),
        local(1e4 * a, 3e4 * b), on_ellipse(e, 1.0),    on_ellipse(e, 4.0),
        on_ellipse(e, 1e-7),
    };
    for (int k = 0; k < 60; ++k) pts.push_back(local(2 * scale * u(rng), 2 * scale * u(rng)));
    for (const GPosition2d& p : pts) {
      SCOPED_TRACE(testing::Message() << s.name << " at (" << p.x << ", " << p.y << ")");
      double angle = -1;
      GPosition2d proj{};
      int status = -1;
      QVProjectPointOntoEllipEllipse2d(&p, &e, &angle, &proj, &status);
      ASSERT_EQ(status, QV_OK);
      EXPECT_GE(angle, 0.0);
      EXPECT_LT(angle, kTwoPi);
      // Ties the two outputs together: the angle must lead back to the returned point.
      EXPECT_POS_NEAR(proj, on_ellipse(e, angle), 1e-14 * scale);
      // Distances are compared rather than points because the nearest point need not be unique.
      // For the 2:1 ellipse, (0.6, 0) is equally near to (0.8, 0.917) and (0.8, -0.917).
      const double got = dist(proj, p), best = brute_min_distance(e, p);
      // Rounding grows with the coordinates, so the slack follows the distance for far points.
      const double slack = 1e-12 * std::max(scale, dist(p, e.center));
      EXPECT_LE(got, best + slack);
      EXPECT_GE(got, best - slack);
    }
  }
}

TEST_F(PointDistance, EllipseProjectionAtTheCentreAndOfDegenerateEllipses) {
  struct Case {
    const char* name;
    GEllipse2d e;
    GPosition2d p;
    double angle;
  };
  const Case cases[] = {
      {"centre, major longer", {{1, 1}, {2, 0}, 0.5, 1}, {1, 1}, kPi / 2},
      {"near the centre, major longer", {{1, 1}, {2, 0}, 0.5, 1}, {1 + 0.5e-6, 1}, kPi / 2},
      {"centre, minor longer", {{1, 1}, {2, 0}, 1.5, 1}, {1, 1}, 0.0},
      {"circle centre", {{1, 1}, {2, 0}, 1.0, 0}, {1, 1}, 0.0},
      {"on the major axis end", {{0, 0}, {2, 0}, 0.5, 1}, {2, 0}, 0.0},
      {"just below the seam is the seam", {{0, 0}, {2, 0}, 0.5, 1}, {2, -1e-14}, 0.0},
      {"below the seam", {{0, 0}, {2, 0}, 0.5, 0}, {3, -1e-3}, -1.0},  // -1: just below 2 pi
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    double angle = -7;
    GPosition2d proj;
    int status = -1;
    QVProjectPointOntoEllipEllipse2d(&c.p, &c.e, &angle, &proj, &status);
    ASSERT_EQ(status, QV_OK);
    if (c.angle >= 0) {
      // Tight enough to prove snapping: 0.5e-6 from the centre the true foot is about 3.3e-7 short
      // of pi / 2, and just below the seam an unsnapped angle would come out near 2 pi instead of
      // 0.
      EXPECT_NEAR(angle, c.angle, 1e-15);
    } else {
      // The foot of (3, -1e-3) lies about 3.3e-4 below the seam, well inside this window.
      EXPECT_GT(angle, kTwoPi - 1e-2);
      EXPECT_LT(angle, kTwoPi);
    }
    EXPECT_POS_NEAR(proj, on_ellipse(c.e, angle), 1e-15);
  }
  // One has no major axis, the other a minor axis of zero length; each must be refused.
  const GEllipse2d degenerate[] = {{{0, 0}, {0, 0}, 0.5, 1}, {{0, 0}, {2, 0}, 0.0, 1}};
  for (const GEllipse2d& e : degenerate) {
    // A new recorder for each ellipse keeps the first one's error out of the second's list.
    qv::test::HookRecorder hooks;
    const GPosition2d p{1, 1};
    double angle = 0;
    GPosition2d proj;
    int status = -1;
    QVProjectPointOntoEllipEllipse2d(&p, &e, &angle, &proj, &status);
    EXPECT_EQ(status, QV_E_DEGENERATE);
    EXPECT_EQ(hooks.errors(), (std::vector<qv::test::Error>{{QV_E_DEGENERATE, "QVPjPtEEl2d"}}));
  }
}

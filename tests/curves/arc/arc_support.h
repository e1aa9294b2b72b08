// Shared helpers of the arc tests: random circles, points on them, and the checks that a point
// lies on an arc's circle within a tolerance relative to its radius.
#pragma once

#include <gtest/gtest.h>
#include <qvgeom2d.h>

#include <cmath>
#include <random>

#include "tests/support/numbers.h"

namespace qv::test::arc {

using qv::test::kPi;
using qv::test::kTwoPi;

struct Circle {
  GPosition2d c;
  double r;
  GPosition2d at(double a) const { return {c.x + r * std::cos(a), c.y + r * std::sin(a)}; }
};

// Centres in [-10, 10]^2, radii log-uniform in [0.1, 100].
inline Circle random_circle(std::mt19937_64& rng) {
  std::uniform_real_distribution<double> u(-10, 10), l(std::log(0.1), std::log(100.0));
  return {{u(rng), u(rng)}, std::exp(l(rng))};
}

inline double sweep_of(const GArc2d& a) {
  double s = 0;
  int status = -1;
  QVArcGetSweepAngle2d(&a, &s, &status);
  EXPECT_EQ(status, QV_OK);
  return s;
}

inline double radius_of(const GArc2d& a) {
  return std::hypot(a.ellipse.majorAxis.x, a.ellipse.majorAxis.y);
}

inline GPosition2d start_of(const GArc2d& a) {
  GPosition2d s, e;
  int status = -1;
  QVArcGetEndPoints2d(&a, &s, &e, &status);
  return s;
}

inline GPosition2d end_of(const GArc2d& a) {
  GPosition2d s, e;
  int status = -1;
  QVArcGetEndPoints2d(&a, &s, &e, &status);
  return e;
}

inline double dist(const GPosition2d& a, const GPosition2d& b) {
  return std::hypot(a.x - b.x, a.y - b.y);
}

// |p - centre| within rel * R of the arc's radius R.
inline testing::AssertionResult on_circle(const GArc2d& a, const GPosition2d& p, double rel) {
  const double r = radius_of(a), d = dist(a.ellipse.center, p);
  if (std::fabs(d - r) <= rel * r) return testing::AssertionSuccess();
  return testing::AssertionFailure()
         << "(" << p.x << ", " << p.y << ") lies " << d - r << " off the circle of radius " << r;
}

// The angle the arc's sense travels from a to b, in [0, 2 pi).
inline double travel(double a, double b, int orientation) {
  double t = orientation ? b - a : a - b;
  t = std::fmod(t, kTwoPi);
  if (t < 0) t += kTwoPi;
  return t;
}

inline bool in_range(const GArc2d& a, double t, double tol) {
  int in = -1, status = -1;
  QVArcIsParameterInRange2d(a.startAngle, a.endAngle, a.ellipse.orientation, t, tol, &in, &status);
  EXPECT_EQ(status, QV_OK);
  return in == 1;
}

inline GArc2d circle_arc(GPosition2d c, double r, unsigned char orientation, double s, double e) {
  return GArc2d{{c, {r, 0}, 1.0, orientation}, s, e};
}

}  // namespace qv::test::arc

// The extent of a curve along its line: its true extreme points, where the curve turns back as
// well as at its ends.
#include "platform/kelbra/core/extent.h"

#include <gtest/gtest.h>
#include <kelbra/base.h>

#include <cmath>
#include <vector>

namespace {

kelbra::CurveView view(int order, const std::vector<double>& poles,
                       const std::vector<double>& knots,
                       const std::vector<double>* weights = nullptr) {
  kelbra::CurveView v;
  v.order = order;
  v.dim = 2;
  v.num_poles = poles.size() / 2;
  v.poles = poles.data();
  v.weights = weights ? weights->data() : nullptr;
  v.homogeneous = weights != nullptr;
  v.knots = knots;
  return v;
}

}  // namespace

TEST(LinearExtent, EndsTurningPointsAndCoincidentPoles) {
  struct Case {
    const char* name;
    int order;
    std::vector<double> poles, knots;
    double lo, hi;  // x of the two extremes (every curve lies on y = 2x)
  };
  const Case cases[] = {
      {"straight segment", 2, {1, 2, 3, 6}, {0, 0, 1, 1}, 1, 3},
      // A quadratic from 0 out to the middle pole and back: the curve turns at x = 2 (half-way
      // to the pole at 4), so the extent is [0, 2], not the poles' [0, 4].
      {"folds back", 3, {0, 0, 4, 8, 0, 0}, {0, 0, 0, 1, 1, 1}, 0, 2},
      // A cubic whose outer poles overshoot both ends: x(u) = 3u(1-u)(6u-2)... sampled below.
      {"overshooting cubic", 4, {0, 0, -2, -4, 5, 10, 3, 6}, {0, 0, 0, 0, 1, 1, 1, 1}, NAN, NAN},
      {"coincident poles", 3, {5, 10, 5, 10, 5, 10}, {0, 0, 0, 1, 1, 1}, 5, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    double a[2], b[2];
    ASSERT_EQ(kelbra::linear_extent(view(c.order, c.poles, c.knots), a, b), KB_OK);
    double lo = c.lo, hi = c.hi;
    if (std::isnan(lo)) {  // the oracle: dense samples of the cubic's x
      lo = 1e300;
      hi = -1e300;
      for (int i = 0; i <= 100000; ++i) {
        const double u = i / 100000.0, v = 1 - u;
        const double x = 3 * u * v * v * -2 + 3 * u * u * v * 5 + u * u * u * 3;
        lo = std::fmin(lo, x);
        hi = std::fmax(hi, x);
      }
    }
    EXPECT_NEAR(std::fmin(a[0], b[0]), lo, 1e-9);
    EXPECT_NEAR(std::fmax(a[0], b[0]), hi, 1e-9);
    EXPECT_NEAR(a[1], 2 * a[0], 1e-12);
    EXPECT_NEAR(b[1], 2 * b[0], 1e-12);
  }
}

TEST(LinearExtent, RationalCurveOnItsLine) {
  // Homogeneous poles (w x, w y) of a rational quadratic on the x axis from 0 to 2 through a
  // heavy middle pole at 4: the curve turns short of the pole.
  const std::vector<double> w = {1, 3, 1};
  const std::vector<double> poles = {0, 0, 4 * 3, 0, 2, 0};
  const std::vector<double> knots = {0, 0, 0, 1, 1, 1};
  double a[2], b[2];
  ASSERT_EQ(kelbra::linear_extent(view(3, poles, knots, &w), a, b), KB_OK);
  double hi = -1;
  for (int i = 0; i <= 100000; ++i) {
    const double u = i / 100000.0, v = 1 - u;
    hi = std::fmax(hi, (2 * u * v * 12 + u * u * 2) / (v * v + 2 * u * v * 3 + u * u));
  }
  EXPECT_NEAR(std::fmin(a[0], b[0]), 0.0, 1e-12);
  EXPECT_NEAR(std::fmax(a[0], b[0]), hi, 1e-9);
}

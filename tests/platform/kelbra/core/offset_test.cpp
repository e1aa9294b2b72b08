// The cubic offset: within the tolerance of C(u) + d N(u) at dense samples (measured with an
// evaluation of the curve's own), circles offset to circles, corners rounded, cusps reported.
#include "platform/kelbra/core/offset.h"

#include <gtest/gtest.h>
#include <kelbra/base.h>

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <vector>

#include "platform/kelbra/core/closest.h"
#include "platform/kelbra/core/eval.h"

namespace {

const kelbra::Allocator kMalloc{[](void*, std::size_t n) noexcept { return std::malloc(n); },
                                [](void*, void* p) noexcept { std::free(p); }};
constexpr double kPi = std::numbers::pi;

struct Curve {
  int order = 4;
  int dim = 3;
  std::vector<double> poles, weights, knots;
  kelbra::CurveView view() const {
    kelbra::CurveView v;
    v.order = order;
    v.dim = dim;
    v.num_poles = poles.size() / static_cast<std::size_t>(dim);
    v.poles = poles.data();
    v.weights = weights.empty() ? nullptr : weights.data();
    v.homogeneous = !weights.empty();
    v.knots = {knots.data(), knots.size()};
    return v;
  }
};

// The exact circle of radius r about the origin, counter-clockwise: four rational quadratic
// quarters, poles stored weighted.
Curve circle(double r) {
  Curve c;
  c.order = 3;
  const double w = std::sqrt(0.5);
  const double pts[9][2] = {{r, 0},   {r, r},  {0, r},  {-r, r}, {-r, 0},
                            {-r, -r}, {0, -r}, {r, -r}, {r, 0}};
  for (int i = 0; i < 9; ++i) {
    const double wi = i % 2 ? w : 1.0;
    c.poles.insert(c.poles.end(), {wi * pts[i][0], wi * pts[i][1], 0.0});
    c.weights.push_back(wi);
  }
  c.knots = {0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 4};
  return c;
}

// A cubic wave whose radius of curvature drops to about 0.2 at its crests ("curve A").
Curve wave() {
  Curve c;
  const double pts[7][2] = {{0, 0}, {1, 1.5}, {2, -1.5}, {3, 1.5}, {4, -1.5}, {5, 1.5}, {6, 0}};
  for (const auto& p : pts) c.poles.insert(c.poles.end(), {p[0], p[1], 0.0});
  c.knots = {0, 0, 0, 0, 1, 2, 3, 4, 4, 4, 4};
  return c;
}

// An axis-aligned square of side s as a closed polyline (order 2) from (0, 0), counter-clockwise.
Curve square(double s) {
  Curve c;
  c.order = 2;
  const double pts[5][2] = {{0, 0}, {s, 0}, {s, s}, {0, s}, {0, 0}};
  for (const auto& p : pts) c.poles.insert(c.poles.end(), {p[0], p[1], 0.0});
  c.knots = {0, 0, 1, 2, 3, 4, 4};
  return c;
}

struct GPoint {
  double x, y;
};

struct Offset {
  int rc = KB_OK;
  kelbra::OffsetOutput out;
  Offset(const Curve& c, double d, double tol) {
    rc = kelbra::offset_curve(c.view(), d, tol, kMalloc, &out);
  }
  ~Offset() { kelbra::release_offset(kMalloc, &out); }
  kelbra::CurveView view() const {
    kelbra::CurveView v;
    v.order = 4;
    v.dim = 3;
    v.num_poles = out.num_poles;
    v.poles = out.poles;
    v.knots = {out.knots, out.num_poles + 4};
    return v;
  }
  double start() const { return out.knots[3]; }
  double end() const { return out.knots[out.num_poles]; }
  GPoint at(double u) const {
    double p[3];
    EXPECT_EQ(kelbra::evaluate(view(), u, 0, p), KB_OK);
    return {p[0], p[1]};
  }
};

// C(u) + d N(u) of the base.
GPoint exact(const Curve& c, double u, double d) {
  double out[9];
  EXPECT_EQ(kelbra::evaluate(c.view(), u, 1, out), KB_OK);
  const double s = std::hypot(out[3], out[4]);
  return {out[0] - d * out[4] / s, out[1] + d * out[3] / s};
}

TEST(CurveOffset, ExactCircleGoesToTheConcentricCircle) {
  const Curve c = circle(10);
  for (const double d : {1.0, -1.0, 9.5, -25.0}) {
    SCOPED_TRACE(d);
    const double tol = 1e-6;
    Offset o(c, d, tol);
    ASSERT_EQ(o.rc, KB_OK);
    EXPECT_EQ(o.out.cusps, 0u);
    for (int i = 0; i <= 2000; ++i) {
      const double u = o.start() + (o.end() - o.start()) * i / 2000.0;
      const auto p = o.at(u);
      EXPECT_NEAR(std::hypot(p.x, p.y), 10 - d, tol);  // counter-clockwise: left is inside
    }
  }
}

TEST(CurveOffset, ClosedPolygonRoundedAtEveryCornerAndTheSeam) {
  // A closed polygon through 16 points of a circle.
  Curve c;
  const int n = 16;
  for (int i = 0; i <= n; ++i) {
    const double t = 2 * kPi * i / n;
    c.poles.insert(c.poles.end(), {5 * std::cos(t), 5 * std::sin(t), 0.0});
  }
  c.order = 2;
  c.knots.push_back(0);
  for (int i = 0; i <= n; ++i) c.knots.push_back(i);
  c.knots.push_back(n);
  // The polygon's offset outward rounds each of its corners; every sample of the result then
  // lies at the distance from the polygon.
  const double d = -0.75, tol = 1e-6;
  Offset o(c, d, tol);
  ASSERT_EQ(o.rc, KB_OK);
  for (int i = 0; i <= 4000; ++i) {
    const double u = o.start() + (o.end() - o.start()) * i / 4000.0;
    const auto p = o.at(u);
    kelbra::ClosestPoint near;
    const double target[3] = {p.x, p.y, 0};
    ASSERT_EQ(kelbra::closest_point(c.view(), target, &near), KB_OK);
    EXPECT_NEAR(near.distance, 0.75, 10 * tol);
  }
  const auto first = o.at(o.start()), last = o.at(o.end());
  EXPECT_NEAR(std::hypot(first.x - last.x, first.y - last.y), 0, 10 * tol);
}

TEST(CurveOffset, WaveWithinTheToleranceAndCuspsBeyondItsSmallestRadius) {
  const Curve c = wave();
  struct Case {
    double d;
    bool cusps;
  };
  for (const Case k : {Case{0.1, false}, Case{-0.1, false}, Case{0.5, true}, Case{-0.5, true}}) {
    SCOPED_TRACE(k.d);
    const double tol = 1e-5;
    Offset o(c, k.d, tol);
    ASSERT_EQ(o.rc, k.cusps ? KB_E_DOMAIN : KB_OK);
    EXPECT_EQ(o.out.cusps > 0, k.cusps);
    EXPECT_EQ(o.start(), 0.0);
    EXPECT_EQ(o.end(), 4.0);
    double worst = 0;
    for (int i = 0; i <= 4000; ++i) {
      const double u = 4.0 * i / 4000.0;
      const auto p = o.at(u), e = exact(c, u, k.d);
      worst = std::fmax(worst, std::hypot(p.x - e.x, p.y - e.y));
    }
    EXPECT_LE(worst, 2 * tol);
    EXPECT_LE(o.out.deviation, tol);
  }
}

TEST(CurveOffset, SquareOutwardGetsRoundCornersAndItsExactPerimeter) {
  const Curve c = square(4);
  const double d = -1, tol = 1e-6;  // counter-clockwise: right is outside
  Offset o(c, d, tol);
  ASSERT_EQ(o.rc, KB_OK);
  double length = 0;
  auto prev = o.at(o.start());
  const int n = 200000;
  for (int i = 1; i <= n; ++i) {
    const auto p = o.at(o.start() + (o.end() - o.start()) * i / n);
    length += std::hypot(p.x - prev.x, p.y - prev.y);
    kelbra::ClosestPoint near;
    const double target[3] = {p.x, p.y, 0};
    if (i % 100 == 0) {
      ASSERT_EQ(kelbra::closest_point(c.view(), target, &near), KB_OK);
      EXPECT_NEAR(near.distance, 1, 10 * tol);
    }
    prev = p;
  }
  EXPECT_NEAR(length, 16 + 2 * kPi, 1e-4);
  // Inward the corners' sides overlap: the loops are left for the caller.
  Offset in(c, 1, tol);
  EXPECT_EQ(in.rc, KB_E_DOMAIN);
  EXPECT_EQ(in.out.concave, 4u);
}

TEST(CurveOffset, RefusesBadInput) {
  const Curve c = wave();
  kelbra::OffsetOutput out;
  EXPECT_EQ(kelbra::offset_curve(c.view(), 0.0, 1e-6, kMalloc, &out), KB_E_INVALID);
  EXPECT_EQ(kelbra::offset_curve(c.view(), NAN, 1e-6, kMalloc, &out), KB_E_INVALID);
  EXPECT_EQ(kelbra::offset_curve(c.view(), 1.0, 0.0, kMalloc, &out), KB_E_INVALID);
  Curve flat = c;
  for (double& p : flat.poles) p = 1.0;  // no tangent anywhere
  EXPECT_EQ(kelbra::offset_curve(flat.view(), 1.0, 1e-6, kMalloc, &out), KB_E_ZERO_TANGENT);
  EXPECT_EQ(out.poles, nullptr);
  const kelbra::Allocator failing{[](void*, std::size_t) noexcept -> void* { return nullptr; },
                                  [](void*, void* p) noexcept { std::free(p); }};
  EXPECT_EQ(kelbra::offset_curve(c.view(), 1.0, 1e-6, failing, &out), KB_E_NO_MEMORY);
}

}  // namespace

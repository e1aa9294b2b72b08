// The speed of a curve on one knot span and its adaptive integration: shared by the arc-length
// and arc-distance files. Internal to the kernel.
#pragma once

#include <array>
#include <cstddef>

#include "platform/kelbra/core/eval.h"

namespace kelbra::detail {

// Orders up to this one get the speed from a Taylor expansion of the span about its middle
// (a few multiply-adds a node); higher orders evaluate the basis at every node.
inline constexpr int kTaylorOrders = 10;

// Most speeds one call of SpanSpeed::speeds evaluates.
inline constexpr int kMaxNodes = 16;

// The speed on span s in the local variable u, t = mid + half * u (u in [-1, 1] covers the
// span): speed(u) = |dC/du| = half * |C'(t)|. Up to order kTaylorOrders the span is expanded
// once about its middle and every speed is a Horner sum, many nodes at a time.
class SpanSpeed {
 public:
  // KB_OK, or KB_E_WEIGHT_SUM when the weight sum is not positive at the span's middle.
  [[nodiscard]] int prepare(const CurveView& c, std::size_t s) noexcept;
  // |dC/du| at count (<= kMaxNodes) values u; KB_E_WEIGHT_SUM when a weight sum there is not
  // positive.
  [[nodiscard]] int speeds(const double* u, int count, double* v) const noexcept;
  [[nodiscard]] int speed(double u, double* v) const noexcept { return speeds(&u, 1, v); }
  [[nodiscard]] double to_u(double t) const noexcept { return (t - mid_) / half_; }
  [[nodiscard]] double to_t(double u) const noexcept { return mid_ + half_ * u; }
  [[nodiscard]] double half() const noexcept { return half_; }
  // Scale of the rounding error of one speed: eps times the size of the terms it sums. Where
  // the speed is nearly zero its relative error is large, and pieces are not bisected below
  // what this noise allows.
  [[nodiscard]] double noise() const noexcept { return noise_; }

 private:
  const CurveView* curve_ = nullptr;
  std::size_t span_ = 0;
  double mid_ = 0.0;
  double half_ = 1.0;
  double noise_ = 0.0;
  int degree_ = 0;
  int dim_ = 2;
  bool taylor_ = false;
  bool rational_ = false;
  // Taylor coefficients in u, coordinate by coordinate: coef_[g * kTaylorOrders + j] is the
  // u^j coefficient of coordinate g (the position's derivative when polynomial; position
  // then weight, homogeneous, when rational).
  std::array<double, kTaylorOrders * 4> coef_{};
};

// Integral of the speed over [ua, ub] (ua <= ub, local variable of `speed`), adaptive
// Gauss-Kronrod 7/15 with bisection. `tol_density` is the absolute tolerance per unit of the
// curve parameter t (tol / domain width).
[[nodiscard]] int integrate_speed(const SpanSpeed& speed, double ua, double ub, double tol_density,
                                  double* result) noexcept;

// Gauss-Kronrod 7/15 on one piece, no adaptation: the Kronrod value, and the Gauss value for
// the comparison. Also the first failure of the speed.
[[nodiscard]] int kronrod_piece(const SpanSpeed& speed, double ua, double ub, double* kronrod,
                                double* gauss) noexcept;

}  // namespace kelbra::detail

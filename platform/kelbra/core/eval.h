// Point and derivative evaluation of polynomial and rational B-spline curves.
#pragma once

#include <cstddef>
#include <span>

#include "platform/kelbra/core/basis.h"

namespace kelbra {

// A read-only view of a B-spline curve. The caller keeps the arrays alive.
struct CurveView {
  int order = 0;
  int dim = 2;  // coordinates per pole: 2 or 3
  std::size_t num_poles = 0;
  const double* poles = nullptr;    // num_poles * dim coordinates
  const double* weights = nullptr;  // null: polynomial
  bool homogeneous = false;         // true: poles stored weighted (w x, w y[, w z])
  std::span<const double> knots;    // order + num_poles knots
};

// Highest derivative evaluate() returns in one call.
inline constexpr int kMaxDeriv = kMaxOrder;

// KB_OK when the view is usable by evaluate(): order 1..kMaxOrder (KB_E_ORDER above), dim 2
// or 3, poles present, order + num_poles knots, num_poles >= order (KB_E_INVALID otherwise).
[[nodiscard]] int check_view(const CurveView& c) noexcept;

// Position and derivatives 1..nder at t (rational by the quotient rule): out holds
// (nder + 1) * dim values. Returns a kelbra result code: KB_OK; KB_E_ORDER for order > 50;
// KB_E_WEIGHT_SUM when the weight sum is not positive; KB_E_INVALID for bad input.
[[nodiscard]] int evaluate(const CurveView& c, double t, int nder, double* out) noexcept;

// As evaluate, on span s (from find_span) with the view already checked: the fast path for
// loops over many parameters.
[[nodiscard]] int evaluate_on_span(const CurveView& c, std::size_t s, double t, int nder,
                                   double* out) noexcept;

// Position only, span given, view checked; out holds dim values. The fastest single-point path.
[[nodiscard]] int evaluate_point_on_span(const CurveView& c, std::size_t s, double t,
                                         double* out) noexcept;

// True when the knots do not decrease (NaN knots fail).
[[nodiscard]] bool knots_non_decreasing(const CurveView& c) noexcept;

// Domain of the view: knots[order-1] and knots[num_poles].
[[nodiscard]] inline double domain_start(const CurveView& c) noexcept {
  return c.knots[static_cast<std::size_t>(c.order) - 1];
}
[[nodiscard]] inline double domain_end(const CurveView& c) noexcept { return c.knots[c.num_poles]; }

}  // namespace kelbra

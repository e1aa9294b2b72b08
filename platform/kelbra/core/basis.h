// B-spline basis: span search and the nonzero basis functions with their derivatives.
//
// Knot vectors hold order + num_poles knots, non-decreasing. The parameter domain is
// [knots[order-1], knots[num_poles]]. Nothing here allocates: work arrays are fixed buffers of
// kMaxOrder entries on the stack.
#pragma once

#include <cstddef>
#include <span>

namespace kelbra {

inline constexpr int kMaxOrder = 50;

// Span s with knots[s] <= t < knots[s+1], clamped to [order-1, num_poles-1]; t at (or past) the
// end of the domain belongs to the last non-empty span, so the end evaluates from the left.
[[nodiscard]] std::size_t find_span(std::span<const double> knots, int order, std::size_t num_poles,
                                    double t) noexcept;

// As find_span, but tries `hint` (a span found for a nearby parameter) and its successor first;
// for sorted parameters this turns the binary search into a comparison or two.
[[nodiscard]] std::size_t find_span_hint(std::span<const double> knots, int order,
                                         std::size_t num_poles, double t,
                                         std::size_t hint) noexcept;

// The `order` nonzero basis values on span s at t; out.size() >= order. out[j] belongs to
// pole s - order + 1 + j.
void basis_functions(std::span<const double> knots, int order, std::size_t s, double t,
                     std::span<double> out) noexcept;

// Values and derivatives 0..nder of the nonzero basis functions: out[k*order + j], so out
// holds (nder + 1) * order values. Derivatives above the degree are zero.
void basis_derivatives(std::span<const double> knots, int order, std::size_t s, double t, int nder,
                       double* out) noexcept;

}  // namespace kelbra

// Knot insertion (Boehm): the same curve on a refined knot vector.
#pragma once

#include <cstddef>
#include <span>

namespace kelbra {

// Multiplicity of t among the knots (knots exactly equal to t).
[[nodiscard]] int knot_multiplicity(std::span<const double> knots, double t) noexcept;

// A curve's arrays for insertion: `dim` coordinates a pole, weights (optional) inserted like one
// more coordinate, so a rational curve must be given in homogeneous form (w x, w y[, w z]).
struct InsertInput {
  int order = 0;
  int dim = 2;
  std::size_t num_poles = 0;
  std::span<const double> knots;    // order + num_poles
  const double* poles = nullptr;    // num_poles * dim
  const double* weights = nullptr;  // num_poles, or null
};

// Inserts t `times` times (times >= 0): writes num_poles + times poles (and weights when given)
// and order + num_poles + times knots into the caller's arrays, which must not overlap the
// input. t must lie strictly inside the domain and reach a multiplicity of at most order - 1;
// KB_E_INVALID otherwise, KB_E_ORDER for an order above 50.
[[nodiscard]] int insert_knot(const InsertInput& in, double t, int times, double* out_knots,
                              double* out_poles, double* out_weights) noexcept;

}  // namespace kelbra

// Knot removal within a tolerance (Tiller's removal, measured by the true deviation).
#pragma once

#include <cstddef>

#include "platform/kelbra/core/eval.h"

namespace kelbra {

// A curve's arrays that an operation rewrites: `capacity` poles (weights when rational) and
// capacity + order knots. num_poles is the count in use.
struct CurveArrays {
  int order = 0;
  int dim = 2;
  bool homogeneous = false;  // poles stored weighted, as in the view they came from
  std::size_t capacity = 0;
  std::size_t num_poles = 0;
  double* poles = nullptr;
  double* weights = nullptr;  // null: polynomial
  double* knots = nullptr;
};

// A read-only view of the arrays in use.
[[nodiscard]] CurveView view_of(const CurveArrays& c) noexcept;

// Copies the view into the arrays (capacity at least its pole count; weights present when it is
// rational); KB_E_CAPACITY otherwise.
[[nodiscard]] int copy_into(const CurveView& c, CurveArrays* out) noexcept;

// Removes interior knots of `original` one multiplicity at a time, as long as the curve so made
// stays within `tol` of the original at every parameter (the largest distance between the two
// at equal parameters, measured by parametric_deviation, never the removal's own error bound),
// and writes the result into `out` (capacity at least the original's pole count). Each knot is
// removed from both sides of its run by the removal recurrences, meeting in the middle. Passes
// over the knots repeat until one removes nothing. tol 0: 1e-12 of the size of the poles' box,
// the rounding of an exact removal. Returns KB_OK, KB_E_CAPACITY, KB_E_INVALID (a negative or
// non-finite tolerance, decreasing knots, mismatched arrays), or the codes of evaluation.
// keep_start_leg / keep_end_leg refuse a removal that would move the pole next to that end, so
// the curve's tangent there stays.
struct RemovalLimits {
  bool keep_start_leg = false;
  bool keep_end_leg = false;
};
[[nodiscard]] int remove_knots(const CurveView& original, double tol, CurveArrays* out,
                               const RemovalLimits& limits = {}) noexcept;

}  // namespace kelbra

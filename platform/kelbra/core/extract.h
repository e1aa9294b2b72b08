// The part of a B-spline curve between two parameters, and on a closed curve the part that
// runs through a third parameter (across the seam when the third lies outside the other two).
#pragma once

#include <cstddef>
#include <span>

namespace kelbra {

// A curve's arrays: `dim` coordinates a pole (weighted when `weights` is given), order +
// num_poles knots. Both ends of the domain must be clamped to a multiplicity of at least
// order - 1 (every record the geometry library makes is).
struct ExtractInput {
  int order = 0;
  int dim = 3;
  std::size_t num_poles = 0;
  std::span<const double> knots;
  const double* poles = nullptr;
  const double* weights = nullptr;  // null: polynomial
  bool closed = false;              // the curve's ends meet: a part may wrap over the seam
};

// Caller's arrays for a result or a work copy: room for `capacity` poles (dim coordinates
// each), capacity + order knots and, for a rational curve, capacity weights.
struct ExtractArrays {
  std::size_t capacity = 0;
  double* knots = nullptr;
  double* poles = nullptr;
  double* weights = nullptr;
};

// Poles a work copy needs: the curve refined at two parameters, num_poles + 2 (order - 1).
[[nodiscard]] constexpr std::size_t extract_work_poles(int order, std::size_t num_poles) noexcept {
  return num_poles + 2 * static_cast<std::size_t>(order > 0 ? order - 1 : 0);
}

// The part of the curve from t_first through t_through to t_second as a clamped curve of the
// same order, in the curve's own sense (increasing parameter) and with the curve's knots, into
// `out`; *num_poles receives its pole count. On an open curve, or when t_through lies between
// the two (within their span), the part is [min, max] of t_first and t_second. On a closed
// curve with t_through outside that span the part runs from the larger parameter to the end
// of the domain and on from its start to the smaller one: the two pieces meet at the seam in
// one shared pole (a knot of multiplicity order - 1), the second piece's knots shifted by the
// domain's length and, when rational, its weights scaled to the first piece's last weight
// (the same curve). Equal t_first and t_second on a closed curve with t_through elsewhere give
// the whole turn starting there. Parameters are clamped into the domain. `work` holds the
// refined copy (extract_work_poles poles). KB_E_INVALID for an unusable curve, unclamped ends,
// an empty part (equal parameters on an open curve, or t_through there too) or a NaN
// parameter; KB_E_CAPACITY when `out` or `work` has too little room; KB_E_ORDER above order
// 50.
[[nodiscard]] int extract_through(const ExtractInput& in, double t_first, double t_through,
                                  double t_second, const ExtractArrays& work,
                                  const ExtractArrays& out, std::size_t* num_poles) noexcept;

}  // namespace kelbra

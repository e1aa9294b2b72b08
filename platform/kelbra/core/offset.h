// The offset of a B-spline curve approximated by a cubic B-spline: the exact offset
// O(u) = C(u) + d N(u) (N the unit normal, the tangent turned counter-clockwise) sampled and
// fitted by least squares (knots placed where the error needs them) until the fitted curve lies
// within the tolerance of O at the midpoints between the samples, the sampling doubled where it
// does not.
//
// Where the radius of curvature on the offset side equals |d| (1 - d k(u) = 0, k the signed
// curvature) the offset has a cusp: the curve is split there and each piece fitted on its own,
// so the result has a C0 joint at each cusp, and the stretch between two cusps runs backwards.
// Where the curve itself has a corner (a C0 knot with tangents that differ) the offsets of the
// two sides are joined by a circular arc of radius |d| about the corner. The result's domain is
// the curve's, each arc inserted at a corner taking a further stretch of parameter. Loops that
// cusps and concave corners make are left in: the caller trims them.
#pragma once

#include <cstddef>

#include "platform/kelbra/core/eval.h"
#include "platform/kelbra/core/fit.h"

namespace kelbra {

struct OffsetOutput {
  double* poles = nullptr;  // 3 * num_poles (z 0), from the allocator; the caller releases
  double* knots = nullptr;  // num_poles + 4, from the allocator
  std::size_t num_poles = 0;
  std::size_t cusps = 0;    // cusps the offset has
  std::size_t concave = 0;  // corners where the two sides' offsets overlap
  double deviation = 0.0;   // largest distance from O at the check points
};

// The cubic offset of a curve (dim 2 or 3, z ignored; polynomial or rational) at signed
// distance `distance` (positive: to the left of the running direction) within `tol`. KB_OK;
// KB_E_DOMAIN (a result is made) when the tolerance could not be reached with 64 times the
// first samples of a piece (8 a knot span), or the offset has cusps or concave corners that leave
// loops; KB_E_INVALID for a view evaluate() refuses, decreasing knots, a distance or tolerance that
// is not finite or not positive (distance: zero), a tolerance below 1e-13 of the largest of
// |distance| and the poles' coordinates; KB_E_ZERO_TANGENT when the curve has no tangent somewhere;
// KB_E_NO_MEMORY. On failure `out` holds nothing.
[[nodiscard]] int offset_curve(const CurveView& c, double distance, double tol,
                               const Allocator& mem, OffsetOutput* out) noexcept;

// Releases the arrays of an offset.
void release_offset(const Allocator& mem, OffsetOutput* out) noexcept;

}  // namespace kelbra

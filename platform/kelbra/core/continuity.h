// One-sided evaluation at a knot and the search for the knots where a curve loses continuity.
#pragma once

#include <cstddef>

#include "platform/kelbra/core/eval.h"

namespace kelbra {

// As evaluate(), but at a parameter on a knot the piece to its left (side < 0) or to its right
// (side >= 0) is used: the left limit at the domain's start and the right one at its end are
// those of the end pieces.
[[nodiscard]] int evaluate_sided(const CurveView& c, double t, int nder, int side,
                                 double* out) noexcept;

// The distinct interior knots (within the domain) where the curve is not of the continuity
// asked for: 0 position, 1 also the unit tangent, 2 also the curvature vector. Positions
// differ when farther apart than tol; unit tangents when they differ by more than tol (one
// without a tangent differs from one with); curvature vectors when they differ by more than
// tol times the larger (at least 1). Only knots of multiplicity at least order - 1 - continuity
// can be discontinuous there, so only those are tested. Writes at most `capacity` parameters
// and returns in *count how many there are (more than capacity: KB_E_CAPACITY). KB_E_INVALID
// for a continuity outside 0..2 or a tolerance that is not finite and positive.
[[nodiscard]] int find_discontinuities(const CurveView& c, int continuity, double tol,
                                       double* params, std::size_t capacity,
                                       std::size_t* count) noexcept;

}  // namespace kelbra

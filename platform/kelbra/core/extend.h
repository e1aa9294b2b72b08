// Continuation of a curve beyond an end, and the change of a curve through a point.
#pragma once

#include <cstddef>

#include "platform/kelbra/core/remove.h"

namespace kelbra {

// The curve continued beyond its start (at_start) or end by a new Bezier segment of `distance`
// arc length: the end piece's own polynomial (its rational function) carried on, so the curve
// stays as smooth as its pieces inside the new segment, with a knot of multiplicity order - 1
// at the old end. The end must be clamped there. out needs capacity num_poles + order - 1; the
// new segment's parameter length is found by Newton's method on its arc length (Gauss-Legendre
// quadrature). *partial is set when the continuation had to stop short (a rational weight
// reaching zero, or a length that no longer grows): the longest valid continuation is written.
// KB_E_INVALID for an unclamped end, a distance that is not finite and positive; codes of
// evaluation.
[[nodiscard]] int extend_polynomial(const CurveView& c, bool at_start, double distance,
                                    CurveArrays* out, bool* partial) noexcept;

// The curve continued along its end tangent by a straight segment of `distance`: a new Bezier
// segment of collinear poles at equal steps, weights 1, over a parameter length of distance
// divided by the end speed. The end must be clamped; out as for extend_polynomial.
// KB_E_ZERO_TANGENT when the end tangent vanishes.
[[nodiscard]] int extend_straight(const CurveView& c, bool at_start, double distance,
                                  CurveArrays* out) noexcept;

// Poles moved so that the curve passes through `point` at u, by the smallest change of the poles
// (the displacement D = point - C(u) spread as R_i(u) D / sum R_j(u)^2 over the poles active at
// u, R the rational basis). keep_ends: the first and last poles stay (excluded from the spread).
// `poles` receives num_poles * dim Cartesian coordinates. KB_E_FAILED when no pole that may move
// is active at u; KB_E_INVALID for u outside the domain.
[[nodiscard]] int modify_through_point(const CurveView& c, double u, const double* point,
                                       bool keep_ends, double* poles) noexcept;

}  // namespace kelbra

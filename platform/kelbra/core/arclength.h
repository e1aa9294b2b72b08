// Arc length and arc distance of polynomial and rational B-spline curves.
//
// The length is the integral of the speed |C'(t)| over each non-empty knot span (the speed is
// smooth inside a span), by the Gauss 7-point and Kronrod 15-point pair. A piece of a span is
// accepted when the two rules agree within
//     max(min(tol * piece / domain, 1e-12 * piece length), 8 eps * piece length,
//         64 * rounding noise of the speed * piece width)
// (piece / domain: the piece's share of the parameter domain; the last term keeps pieces where
// the speed nearly vanishes from being bisected into rounding noise), and bisected otherwise,
// at most 48 times. The Kronrod value of an accepted piece is far more accurate than that
// agreement, so lengths come out exact to about 1e-14 relative whatever `tol` asks for.
#pragma once

#include "platform/kelbra/core/eval.h"

namespace kelbra {

// Relative agreement at which a piece is accepted, whatever the tolerance asked for.
inline constexpr double kArcLengthRelative = 1e-12;

// Length of the curve between t0 and t1 (t0 <= t1; swapped otherwise; both clamped to the
// domain), adaptive Gauss-Legendre per span on |C'|, to the absolute tolerance tol (> 0; the
// kernel integrates tighter, see above). KB_E_INVALID for a bad view, a decreasing knot vector
// or a non-finite length; KB_E_WEIGHT_SUM when a rational weight sum is not positive inside.
[[nodiscard]] int arc_length(const CurveView& c, double t0, double t1, double tol,
                             double* length) noexcept;

// Parameter at arc distance `distance` (>= 0) from t_start, moving toward t_toward (either
// side); Newton on the arc-length function with a bracketing fallback. KB_E_NO_POINT when the
// curve ends before the distance is reached (t is then the end reached); a distance that
// exceeds the remaining length by no more than the length tolerance (the smaller of tol and
// 1e-12 relative, at least 8 eps relative) reaches the end. t_start is clamped to
// the domain; distance 0 gives t_start; t_toward == t_start with a positive distance, a
// negative or non-finite distance: KB_E_INVALID.
[[nodiscard]] int arc_distance(const CurveView& c, double t_start, double distance, double t_toward,
                               double tol, double* t) noexcept;

}  // namespace kelbra

namespace kelbra {

// Parameter at `ratio` (0..1, clamped) of the whole arc length, from the start of the domain;
// a curve of zero length gives the start.
[[nodiscard]] int parameter_at_length_ratio(const CurveView& c, double ratio, double tol,
                                            double* t) noexcept;

}  // namespace kelbra

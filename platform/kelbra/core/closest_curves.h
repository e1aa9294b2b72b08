// The nearest and the farthest points of two curves in the xy plane (z ignored), and the
// common-normal solver that refines a pair of parameters.
//
// The nearest pair is the global minimum of |C1(s) - C2(t)| over both bounded domains:
// 1. Curves that meet are found first: when the boxes of a piece of each curve come within tol
//    of each other the intersection kernel decides, and every point where the curves cross or
//    touch (and the start of every shared stretch) is a solution at distance 0.
// 2. Otherwise a branch and bound over pairs of pieces: each curve's Bezier pieces sit under a
//    tree of boxes, and a pair of boxes (then of Bezier pieces, halved as needed) is dropped
//    when its lower bound cannot beat the best distance so far by tol / 4. The bound of two
//    pieces is the larger of their boxes' distance and the gap of their control polygons along
//    the line through their centroids and across it (exact to second order in the pieces'
//    size, so near-parallel curves need few halvings). Pairs go nearest bound first.
// 3. Each candidate pair (the pieces' end points, then Newton on the common-normal equations
//    (C1 - C2) . C1' = 0, (C1 - C2) . C2' = 0 with bounds: a parameter at an end of its domain
//    stays there while the distance would fall beyond it) offers its distance.
// The farthest pair is the same search with the bounds reversed (the largest distance between
// the boxes or the control polygons bounds a pair from above).
//
// Several pairs at the best distance: every solution found within tol / 8 of the best, one per
// place (pairs whose points both lie within tol of a kept pair's are one place), ordered by the
// parameter on the first curve, then on the second. Solution 0 is the first of them.
// The kernel keeps no state; work arrays and results come from the caller's Allocator.
#pragma once

#include <cstddef>

#include "platform/kelbra/core/eval.h"
#include "platform/kelbra/core/intersect.h"

namespace kelbra {

struct CurvePair {
  double s = 0.0, t = 0.0;    // parameters on the first and the second curve
  double p1[2] = {0.0, 0.0};  // the point on the first curve
  double p2[2] = {0.0, 0.0};  // the point on the second curve
  double distance = 0.0;
};

struct CurveExtremes {
  explicit CurveExtremes(const Allocator& mem) noexcept : pairs(mem) {}
  Buffer<CurvePair> pairs;  // solution 0 first; empty only on failure
};

// The nearest pairs of two curves (views of dim 2 or 3, polynomial or rational with positive
// weights), to within tol / 4 of the true minimum. Curves that meet give distance 0 exactly.
// KB_E_INVALID for a view evaluate() refuses, decreasing or non-finite knots, poles that are not
// finite or exceed 1e150 in magnitude, or a tol that is not finite and positive; KB_E_ORDER above
// order 50; KB_E_BAD_WEIGHT for a weight that is not positive; KB_E_NO_MEMORY (out is then
// empty).
[[nodiscard]] int nearest_curve_points(const CurveView& a, const CurveView& b, double tol,
                                       const Allocator& mem, CurveExtremes* out) noexcept;

// The farthest pairs, to within tol / 4 of the true maximum. Codes as above.
[[nodiscard]] int farthest_curve_points(const CurveView& a, const CurveView& b, double tol,
                                        const Allocator& mem, CurveExtremes* out) noexcept;

// Newton's method on the common-normal equations from (s0, t0): a pair where the line between
// the two points is normal to both curves (a nearest, a farthest or a saddle pair: callers tell
// them apart). Converged when both parameter steps fall below `step_tol` times the domains'
// lengths or the residuals below rounding. KB_OK; KB_E_NO_POINT when the Jacobian is singular
// (parallel tangents with no curvature to tell the pairs apart) or the iteration leaves a
// domain; KB_E_FEWER when it does not converge in 60 steps; KB_E_DEGENERATE when the two points
// coincide (curves that meet: no normal); KB_E_INVALID as nearest_curve_points.
[[nodiscard]] int common_normal(const CurveView& a, const CurveView& b, double s0, double t0,
                                double step_tol, const Allocator& mem, CurvePair* out) noexcept;

}  // namespace kelbra

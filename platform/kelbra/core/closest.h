// The point of a B-spline curve nearest to a given point: the global minimum of the distance
// over the bounded curve.
//
// The half squared distance |C(u) - P|^2 / 2 has the derivative f(u) = (C(u) - P) . C'(u); its
// minima are where f goes from negative to non-negative, or at the ends of the domain.
// On a span of order up to 16 whose weights are positive the signs of f are those of a
// polynomial g in Bernstein form, and a Bernstein polynomial has no more roots in its interval
// than its coefficients have sign changes: the span is halved (de Casteljau, on the curve and on
// g together) until each piece shows at most one sign change, and a change from - to + is solved
// by Newton on f with bisection as the safeguard. This finds every local minimum whatever the
// weights. Pieces (and whole spans) whose poles' box lies farther than the best point so far are
// dropped; the span whose box lies nearest goes first, to make that bound early.
// Spans of higher order, or with a weight that is not positive, are sampled instead at
// 4 * order + 4 equal steps, a step being halved while the tangent turns more than 45 degrees or
// the speed changes more than fourfold across it, and each sign change refined the same way.
// Offsets from the target are scaled by a power of two near the size of the coordinates, so tiny
// and huge curves compare their squared distances without underflow or overflow.
// The nearest candidate wins, the smaller parameter on a tie.
#pragma once

#include <span>

#include "platform/kelbra/core/eval.h"

namespace kelbra {

struct ClosestPoint {
  double parameter = 0.0;
  double distance = 0.0;
  double point[3] = {0.0, 0.0, 0.0};  // view.dim coordinates
};

// The nearest point of the curve to `target` (view.dim coordinates). A foot beyond an end of
// the domain gives that end. KB_E_INVALID for a bad view, a non-finite target, a decreasing
// knot vector or poles whose distance is not finite; KB_E_WEIGHT_SUM when the weight sum is not
// positive at a sample.
[[nodiscard]] int closest_point(const CurveView& c, std::span<const double> target,
                                ClosestPoint* out) noexcept;

}  // namespace kelbra

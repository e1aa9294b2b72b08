// The point of a B-spline curve nearest to a given point: the global minimum of the distance
// over the bounded curve.
//
// Every non-empty knot span whose poles' box could hold a nearer point than the best found so
// far is sampled at 4 * order + 4 equal steps; the half squared distance g(u) = |C(u) - P|^2 / 2
// has the derivative f(u) = (C(u) - P) . C'(u), and every step where f goes from negative to
// non-negative holds a local minimum, solved by Newton on f with bisection as the safeguard.
// A step over which the tangent turns by more than 45 degrees can hide a minimum and a maximum
// between its samples (rational curves with widely varying weights squeeze whole turns into a
// small part of a span), so it is halved until it turns less before its signs are read; so is
// a step over which the speed changes more than fourfold, the mark of such squeezing.
// Offsets from the target are scaled by a power of two near the size of the coordinates, so
// tiny and huge curves compare their squared distances without underflow or overflow.
// The samples, the solutions and both ends of the domain are the candidates; the nearest wins,
// the smaller parameter on a tie. The box test relies on the convex-hull property, so spans are
// never skipped on a curve with a weight that is not positive.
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

// Whether a curve lies inside a fence polygon, crosses it or lies outside it (the xy plane, z
// ignored). The fence is a polyline (order 2) closed implicitly from its last pole back to its
// first.
#pragma once

#include "platform/kelbra/core/allocator.h"
#include "platform/kelbra/core/eval.h"

namespace kelbra {

inline constexpr int kFenceOutside = 0;
inline constexpr int kFenceInside = 1;
inline constexpr int kFenceCrossing = 2;

// kFenceCrossing when the curve meets the closed fence anywhere within tol (a crossing, a
// tangential contact, a shared stretch or an end on the fence: intersect_curves); otherwise
// the curve's start point decides by the crossing number of the fence polygon: kFenceInside
// or kFenceOutside. Poles within tol of the one before them, and a last pole within tol of the
// first, are passed over. KB_E_INVALID for a fence that is not of order 2, has fewer than 3
// distinct poles or a weight that is not positive, and for views intersect_curves refuses;
// KB_E_NO_MEMORY when the allocator runs out.
[[nodiscard]] int fence_locate(const CurveView& fence, const CurveView& curve, double tol,
                               const Allocator& mem, int* located) noexcept;

}  // namespace kelbra

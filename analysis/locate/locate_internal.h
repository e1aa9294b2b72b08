// Steps the fence tests share.
#pragma once

#include <qvgeom2d/locate.h>

#include "frame/frame.h"

namespace qv::locate {

// Makes points[0..count) the closed fence polygon in place: points within d of the one kept
// before them are passed over, a last point within d of the first dropped, and the first point
// repeated at the end (the array needs room for count + 1). Returns the number of points with
// the repeated one, or 0 when fewer than 3 distinct points remain.
[[nodiscard]] int close_fence(GPosition2d* points, int count) noexcept;

// The curve against a fence polygon closed by close_fence (QVGTypedCurveInFence2d's rule).
void curve_in_fence(Frame& frame, const GTypedCurve2d& curve, const GLineString2d& fence,
                    int* located) noexcept;

}  // namespace qv::locate

// The extent of a curve that lies on a straight line: the two points of the curve farthest
// apart along that line. The curve's extremes along the line are those of its scalar
// coordinate s(u) = (C(u) - P) . d, and since every point of the curve lies on the line, the
// curve's point nearest to a point Q of the line beyond all its poles is exactly the extreme of
// s on Q's side: the global nearest-point search (closest.h) finds both, interior turning
// points of a curve that folds back along its line included.
#pragma once

#include "platform/kelbra/core/eval.h"

namespace kelbra {

// The two extremes along the line through the curve's poles (view.dim coordinates each): the
// line runs from the first pole towards the pole farthest from it, and the extreme lower along
// it comes first. A curve whose poles coincide gives that point twice. Codes of
// closest_point.
[[nodiscard]] int linear_extent(const CurveView& c, double* first, double* second) noexcept;

}  // namespace kelbra

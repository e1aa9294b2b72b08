// Shared pieces of the fit-curve family.
#pragma once

#include <qvgeom2d/fitcurve.h>

#include <cstdint>

namespace qv::fit {

// Whether the points can be read: at most INT32_MAX of them (a negative count stored in the
// unsigned field reads as more), and their array when there are any.
[[nodiscard]] inline bool points_readable(const GFitCurve2d& f) noexcept {
  return f.numPoints <= INT32_MAX && (f.numPoints == 0 || f.pPoints != nullptr);
}

// The parameter tolerance of a fit curve: d / P with P the length of the polygon through its
// points when there are at least two and P >= 0.001, else d / 0.001 (d the distance tolerance;
// also for points that cannot be read).
[[nodiscard]] double parameter_tolerance(const GFitCurve2d& f) noexcept;

}  // namespace qv::fit

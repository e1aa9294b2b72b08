// Shared pieces of the fit-curve family.
#pragma once

#include <qvgeom2d/fitcurve.h>

namespace qv::fit {

// The parameter tolerance of a fit curve: d / P with P the length of the polygon through its
// points when there are at least two and P >= 0.001, else d / 0.001 (d the distance tolerance).
[[nodiscard]] double parameter_tolerance(const GFitCurve2d& f) noexcept;

}  // namespace qv::fit

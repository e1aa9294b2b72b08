// The global tolerances, read from the vector library at each use, and the working domain.
#pragma once

#include <orvex.h>

#include "frame/numbers.h"

namespace qv {

[[nodiscard]] inline double distance_tolerance() noexcept {
  return static_cast<double>(OvGetDistTol());
}
[[nodiscard]] inline double relative_tolerance() noexcept {
  return static_cast<double>(OvGetRelTol());
}
[[nodiscard]] inline double fit_tolerance() noexcept { return static_cast<double>(OvGetFitTol()); }
// W = 100 * distance tolerance / relative tolerance: a coordinate beyond it is "outside
// working_domain".
[[nodiscard]] inline double working_domain() noexcept {
  return 100.0 * distance_tolerance() / relative_tolerance();
}

}  // namespace qv

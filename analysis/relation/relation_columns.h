// What the kinds' relation columns share: closeness of two numbers and of two points within a
// tolerance, as the field-by-field equality compares them.
#pragma once

#include <orvex.h>
#include <qvgeom2d/base.h>

#include <cmath>

namespace qv::relation {

// |a - b| <= tolerance.
[[nodiscard]] inline bool close(double a, double b, double tolerance) noexcept {
  return std::fabs(a - b) <= tolerance;
}
// The two points no farther apart than the tolerance.
[[nodiscard]] inline bool close(const GPosition2d& a, const GPosition2d& b,
                                double tolerance) noexcept {
  return std::hypot(a.x - b.x, a.y - b.y) <= tolerance;
}
// The two vectors' difference no longer than the tolerance.
[[nodiscard]] inline bool close(const GVector2d& a, const GVector2d& b, double tolerance) noexcept {
  return std::hypot(a.x - b.x, a.y - b.y) <= tolerance;
}

}  // namespace qv::relation

// The vector library's plain arithmetic on this side of the call: the same doubles as
// OvLength, OvDistance, OvDot and OvUnitize (which compute in double and hand the result out
// widened to long double), without the call across the library boundary. A vector OvUnitize
// treats specially (zero, not finite, or too long or too short to square) still goes to it.
#pragma once

#include <orvex.h>

#include <cmath>

namespace qv::vec {

[[nodiscard]] inline double length(double x, double y) noexcept { return std::sqrt(x * x + y * y); }

[[nodiscard]] inline double length(const GVector2d& v) noexcept { return length(v.x, v.y); }

[[nodiscard]] inline double distance(const GPosition2d& a, const GPosition2d& b) noexcept {
  return length(b.x - a.x, b.y - a.y);
}

[[nodiscard]] inline double dot(const GVector2d& a, const GVector2d& b) noexcept {
  return a.x * b.x + a.y * b.y;
}

[[nodiscard]] inline GUnitVector2d unit(const GVector2d& v) noexcept {
  const double len = length(v.x, v.y);
  if (len > 0.0 && std::isfinite(len)) return {v.x / len, v.y / len};
  GUnitVector2d u;
  OvUnitize(&v, &u);
  return u;
}

}  // namespace qv::vec

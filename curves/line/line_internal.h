// Shared math of bounded lines: position(t) = rootPoint + t * u, u the direction normalised at
// the time of use (so the parameter is arc length whenever the stored direction is unit).
#pragma once

#include <qvgeom2d/line.h>

namespace qv::line {

[[nodiscard]] inline GUnitVector2d unit(const GLine2d& line) noexcept {
  GUnitVector2d u;
  const GVector2d d{line.direction.x, line.direction.y};
  OvUnitize(&d, &u);
  return u;
}

[[nodiscard]] inline GPosition2d at(const GLine2d& line, const GUnitVector2d& u,
                                    double t) noexcept {
  return {line.rootPoint.x + t * u.x, line.rootPoint.y + t * u.y};
}

// dot(p - rootPoint, u): the parameter of the orthogonal projection of p.
[[nodiscard]] inline double project(const GLine2d& line, const GUnitVector2d& u,
                                    const GPosition2d& p) noexcept {
  const GVector2d w{p.x - line.rootPoint.x, p.y - line.rootPoint.y};
  const GVector2d uv{u.x, u.y};
  return static_cast<double>(OvDot(&w, &uv));
}

}  // namespace qv::line

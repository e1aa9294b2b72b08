// Shared math of bounded lines: position(t) = rootPoint + t * u, u the direction normalised at
// the time of use (so the parameter is arc length whenever the stored direction is unit).
#pragma once

#include <qvgeom2d/line.h>

#include "frame/vec.h"

namespace qv::line {

[[nodiscard]] inline GUnitVector2d unit(const GLine2d& line) noexcept {
  return qv::vec::unit(GVector2d{line.direction.x, line.direction.y});
}

[[nodiscard]] inline GPosition2d at(const GLine2d& line, const GUnitVector2d& u,
                                    double t) noexcept {
  return {line.rootPoint.x + t * u.x, line.rootPoint.y + t * u.y};
}

// dot(p - rootPoint, u): the parameter of the orthogonal projection of p.
[[nodiscard]] inline double project(const GLine2d& line, const GUnitVector2d& u,
                                    const GPosition2d& p) noexcept {
  const GVector2d w{p.x - line.rootPoint.x, p.y - line.rootPoint.y};
  return qv::vec::dot(w, GVector2d{u.x, u.y});
}

}  // namespace qv::line

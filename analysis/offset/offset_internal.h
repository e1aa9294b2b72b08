// Geometry the offsets share.
#pragma once

#include <qvgeom2d/offset.h>

#include <cmath>

namespace qv::offset {

// Distance from p to the segment a-b (a point when a and b coincide).
[[nodiscard]] inline double segment_distance(const GPosition2d& p, const GPosition2d& a,
                                             const GPosition2d& b) noexcept {
  const double ex = b.x - a.x, ey = b.y - a.y, vx = p.x - a.x, vy = p.y - a.y;
  const double ll = ex * ex + ey * ey;
  double t = ll > 0.0 ? (vx * ex + vy * ey) / ll : 0.0;
  t = t < 0.0 ? 0.0 : (t > 1.0 ? 1.0 : t);
  return std::hypot(vx - t * ex, vy - t * ey);
}

}  // namespace qv::offset

// Small point formulas the rows of the kind table share.
#pragma once

#include <orvex.h>

#include <cstddef>

namespace qv::typed {

[[nodiscard]] inline GPosition2d midpoint(const GPosition2d& a, const GPosition2d& b) noexcept {
  return {0.5 * (a.x + b.x), 0.5 * (a.y + b.y)};
}

// The average of n points (the origin for none).
[[nodiscard]] inline GPosition2d centroid(const GPosition2d* points, std::size_t n) noexcept {
  double x = 0.0, y = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    x += points[i].x;
    y += points[i].y;
  }
  return n ? GPosition2d{x / static_cast<double>(n), y / static_cast<double>(n)} : GPosition2d{};
}

}  // namespace qv::typed

// Shared math of rectangles: width W = |widthVector|, height vector h = ratio * perp(widthVector)
// (perp turns by +90 degrees), corners c0 = anchor, c1 = c0 + w, c2 = c1 + h, c3 = c2 - w, and
// the perimeter parameter running c0 -> c1 -> c2 -> c3 -> c0 over sides W, H, W, H.
#pragma once

#include <qvgeom2d/rectangle.h>

#include <array>
#include <cmath>

namespace qv::rect {

[[nodiscard]] inline double width(const GRectangle2d& r) noexcept {
  return std::sqrt(r.widthVector.x * r.widthVector.x + r.widthVector.y * r.widthVector.y);
}

[[nodiscard]] inline double height(const GRectangle2d& r) noexcept {
  return width(r) * std::fabs(r.heightWidthRatio);
}

[[nodiscard]] inline GVector2d height_vector(const GRectangle2d& r) noexcept {
  return {-r.heightWidthRatio * r.widthVector.y, r.heightWidthRatio * r.widthVector.x};
}

[[nodiscard]] inline double perimeter(const GRectangle2d& r) noexcept {
  return 2.0 * width(r) * (std::fabs(r.heightWidthRatio) + 1.0);
}

[[nodiscard]] inline std::array<GPosition2d, 4> corners(const GRectangle2d& r) noexcept {
  const GVector2d& w = r.widthVector;
  const GVector2d h = height_vector(r);
  const GPosition2d c0 = r.anchorPoint;
  const GPosition2d c1{c0.x + w.x, c0.y + w.y};
  const GPosition2d c2{c1.x + h.x, c1.y + h.y};
  const GPosition2d c3{c2.x - w.x, c2.y - w.y};
  return {c0, c1, c2, c3};
}

// Side i runs from corner i to corner i + 1 (corner 4 = c0).
struct Side {
  GPosition2d start;
  GUnitVector2d unit;  // (0, 0) for a side of no length
  double length;
};

[[nodiscard]] inline std::array<Side, 4> sides(const GRectangle2d& r) noexcept {
  const auto c = corners(r);
  const double w = width(r), h = height(r);
  const GVector2d hv = height_vector(r);
  const GUnitVector2d uw =
      w > 0.0 ? GUnitVector2d{r.widthVector.x / w, r.widthVector.y / w} : GUnitVector2d{0.0, 0.0};
  const GUnitVector2d uh = h > 0.0 ? GUnitVector2d{hv.x / h, hv.y / h} : GUnitVector2d{0.0, 0.0};
  return {Side{c[0], uw, w}, Side{c[1], uh, h}, Side{c[2], {-uw.x, -uw.y}, w},
          Side{c[3], {-uh.x, -uh.y}, h}};
}

}  // namespace qv::rect

// Shared math of ellipses: P(t) = center + cos t * M + sin t * m with the minor axis
// m = ratio * (-M.y, M.x), and the angle reductions the ellipse and arc functions share.
#pragma once

#include <qvgeom2d/ellipse.h>

#include <cmath>

#include "frame/tol.h"
#include "frame/vec.h"

namespace qv::ellipse {

[[nodiscard]] inline GVector2d minor_axis(const GEllipse2d& e) noexcept {
  return {-e.minorMajorRatio * e.majorAxis.y, e.minorMajorRatio * e.majorAxis.x};
}

[[nodiscard]] inline double major_radius(const GEllipse2d& e) noexcept {
  return qv::vec::length(e.majorAxis);
}

[[nodiscard]] inline double minor_radius(const GEllipse2d& e) noexcept {
  return major_radius(e) * e.minorMajorRatio;
}

[[nodiscard]] inline GPosition2d at(const GEllipse2d& e, double t) noexcept {
  const double c = std::cos(t), s = std::sin(t);
  const GVector2d m = minor_axis(e);
  return {e.center.x + c * e.majorAxis.x + s * m.x, e.center.y + c * e.majorAxis.y + s * m.y};
}

// Finite radii: the lengths and searches along the curve need them.
[[nodiscard]] inline bool measurable(const GEllipse2d& e) noexcept {
  const double R = major_radius(e);
  return std::isfinite(R) && std::isfinite(R * e.minorMajorRatio);
}

// |ratio - 1| <= relative tolerance.
[[nodiscard]] inline bool is_circle(const GEllipse2d& e) noexcept {
  return std::fabs(e.minorMajorRatio - 1.0) <= relative_tolerance();
}

// An angle outside [0, 2 pi] brought into [0, 2 pi] by whole turns (a value a rounding error
// below a whole turn may give 2 pi itself); one inside is unchanged.
[[nodiscard]] inline double reduce_angle(double t) noexcept {
  if (t >= 0.0 && t <= kTwoPi) return t;
  const double turns = t / kTwoPi;
  double r = kTwoPi * (turns - std::trunc(turns));
  if (r < 0.0) r += kTwoPi;
  return r;
}

[[nodiscard]] inline double dot(const GVector2d& a, const GVector2d& b) noexcept {
  return qv::vec::dot(a, b);
}

[[nodiscard]] inline GVector2d from_to(const GPosition2d& a, const GPosition2d& b) noexcept {
  return {b.x - a.x, b.y - a.y};
}

}  // namespace qv::ellipse

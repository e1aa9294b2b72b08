// Shared math of arcs: the piece of the ellipse P(t) from startAngle to endAngle, running up
// (orientation 1) or down (orientation 0) and through the seam at 0 / 2 pi when it has to.
#pragma once

#include <qvgeom2d/arc.h>

#include <algorithm>
#include <cmath>

#include "curves/ellipse/ellipse_internal.h"
#include "frame/tol.h"

namespace qv::arc {

using qv::ellipse::at;
using qv::ellipse::major_radius;
using qv::ellipse::minor_radius;

[[nodiscard]] inline GPosition2d start_point(const GArc2d& a) noexcept {
  return at(a.ellipse, a.startAngle);
}
[[nodiscard]] inline GPosition2d end_point(const GArc2d& a) noexcept {
  return at(a.ellipse, a.endAngle);
}

// The arc's sweep in (0, 2 pi]: equal angles, and angles a whole turn apart to within the
// distance tolerance over the larger radius, are a full turn.
[[nodiscard]] inline double sweep(const GArc2d& a) noexcept {
  const double s = a.startAngle, e = a.endAngle;
  const double eps =
      distance_tolerance() / std::max(major_radius(a.ellipse), minor_radius(a.ellipse));
  if (std::fabs(std::fabs(e - s) - kTwoPi) < eps) return kTwoPi;
  if (a.ellipse.orientation != 0) return e > s ? e - s : kTwoPi - (s - e);
  return e < s ? s - e : kTwoPi - (e - s);
}

// Whether t lies on the arc from s to e in the sense of `orientation`, widened by tol. An angle
// exactly at the seam is read as 0 or 2 pi, whichever the sense needs; t is not reduced.
[[nodiscard]] inline bool in_range(double s, double e, unsigned char orientation, double t,
                                   double tol) noexcept {
  const bool seam = s == 0.0 || s == kTwoPi || e == 0.0 || e == kTwoPi;
  const bool up = orientation != 0;
  if (up) {
    if (s == kTwoPi) s = 0.0;
    if (e == 0.0) e = kTwoPi;
  } else {
    if (s == 0.0) s = kTwoPi;
    if (e == kTwoPi) e = 0.0;
  }
  if (seam && (std::fabs(t) < tol || std::fabs(t - kTwoPi) < tol)) return true;
  const bool wrap = !seam && (up ? s > e : s < e);
  if (up) return wrap ? (t >= s - tol || t <= e + tol) : (s - tol <= t && t <= e + tol);
  return wrap ? (t <= s + tol || t >= e - tol) : (e - tol <= t && t <= s + tol);
}

// A circle of radius r about c, counter-clockwise, with its axis along +x.
[[nodiscard]] inline GEllipse2d circle(const GPosition2d& c, double r,
                                       unsigned char orientation) noexcept {
  return GEllipse2d{c, {r, 0.0}, 1.0, static_cast<unsigned char>(orientation != 0 ? 1 : 0)};
}

[[nodiscard]] inline double distance(const GPosition2d& a, const GPosition2d& b) noexcept {
  return qv::vec::distance(a, b);
}

}  // namespace qv::arc

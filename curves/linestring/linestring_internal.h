// Shared math of line strings: the parameter is the arc length from the first point, summed
// segment by segment in index order (so every function sees the same accumulated lengths).
#pragma once

#include <qvgeom2d/linestring.h>

#include <cmath>
#include <optional>
#include <span>

#include "frame/frame.h"

namespace qv::linestring {

using Points = std::span<const GPosition2d>;

// The points of a record, when they can be read: a count of 0 or more, and an array whenever it
// is positive. A negative count, or a positive one without an array, gives status 5 and no
// value. Every function that reads a record's points takes them from here.
[[nodiscard]] inline std::optional<Points> points(const GLineString2d& ls, Frame& frame) noexcept {
  if (!frame.require(ls.numPoints >= 0 && (ls.numPoints == 0 || ls.pPoints))) return std::nullopt;
  if (ls.numPoints == 0) return Points{};
  return Points{ls.pPoints, static_cast<std::size_t>(ls.numPoints)};
}

// |b - a|, the formula of the vector library's distance.
[[nodiscard]] inline double distance(const GPosition2d& a, const GPosition2d& b) noexcept {
  const double dx = b.x - a.x, dy = b.y - a.y;
  return std::sqrt(dx * dx + dy * dy);
}

// Sum of the segment lengths; 0 for fewer than 2 points.
[[nodiscard]] inline double length(std::span<const GPosition2d> p) noexcept {
  double sum = 0.0;
  for (std::size_t i = 1; i < p.size(); ++i) sum += distance(p[i - 1], p[i]);
  return sum;
}

// a + f (b - a)
[[nodiscard]] inline GPosition2d lerp(const GPosition2d& a, const GPosition2d& b,
                                      double f) noexcept {
  return {a.x + f * (b.x - a.x), a.y + f * (b.y - a.y)};
}

// The position of parameter t (p not empty): the first point for t < d (negative t included);
// in the first segment whose accumulated end reaches t, the point at (t - start) / length of
// it; the last point beyond the length (and for NaN).
[[nodiscard]] GPosition2d position_at(std::span<const GPosition2d> p, double t, double d) noexcept;

// The parameter of `position` on a string of at least 2 points: the nearest segment by the
// rules of the parameter function (squared distances, early stop) or of the ratio function,
// the projection's parameter on its unbounded line and the counted lengths before it.
struct Nearest {
  std::size_t segment = 0;  // index of the segment's first point
  double before = 0.0;      // counted length of the segments before it
  double counted = 0.0;     // counted length of all segments (ratio rule only)
};
[[nodiscard]] Nearest nearest_for_parameter(std::span<const GPosition2d> p,
                                            const GPosition2d& position, double d) noexcept;
[[nodiscard]] Nearest nearest_for_ratio(std::span<const GPosition2d> p, const GPosition2d& position,
                                        double d) noexcept;

// The segment from p[i] to p[i + 1] as an unbounded carrier line for the distance functions:
// root p[i], unit direction (zero for a segment shorter than 2^-52), start 0, end its length.
[[nodiscard]] GLine2d segment_line(std::span<const GPosition2d> p, std::size_t i) noexcept;

}  // namespace qv::linestring

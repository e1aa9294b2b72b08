// What the distance functions share: the spline library's nearest points of two exchange
// records (solution 0, the four arrays released on every path), the distance line of two
// points, and the exchange form of lines, arcs, ellipses and B-spline curves.
#pragma once

#include <kelbra/record.h>
#include <qvgeom2d/arc.h>
#include <qvgeom2d/bspline.h>
#include <qvgeom2d/ellipse.h>
#include <qvgeom2d/line.h>

#include "frame/exchange_guard.h"
#include "frame/frame.h"

namespace qv::distance {

// Solution 0 of the spline library's nearest (or farthest) points and its distance; `count`
// the number of solutions it reported, `second` the first point of solution 1 on each curve
// (when count > 1).
struct Closest {
  int count = 0;
  double par1 = 0.0, par2 = 0.0;
  GPosition2d point1{0.0, 0.0}, point2{0.0, 0.0};
  GPosition2d second1{0.0, 0.0}, second2{0.0, 0.0};
  double distance = 0.0;
};

// The nearest pair of two exchange records. False with the frame's status set: 1 for a library
// failure, `none` when it found no solution.
[[nodiscard]] bool nearest(Frame& frame, const TAVbsp_curve* a, const TAVbsp_curve* b, int none,
                           Closest* out) noexcept;
// The farthest pair, codes as nearest.
[[nodiscard]] bool farthest(Frame& frame, const TAVbsp_curve* a, const TAVbsp_curve* b, int none,
                            Closest* out) noexcept;

// The line from `from` to `to`: rootPoint `from`, start 0, end their distance and the unit
// direction when that distance is not below `threshold`, else direction (1, 0) and end 0.
[[nodiscard]] GLine2d distance_line(const GPosition2d& from, const GPosition2d& to,
                                    double threshold) noexcept;
// The line from `from` to `to` with end their distance, whatever it is: the unit direction when
// the distance exceeds 2^-52 (is at least 2^-52 with `at_least`), else (1, 0).
[[nodiscard]] GLine2d short_line(const GPosition2d& from, const GPosition2d& to,
                                 bool at_least = false) noexcept;

// The exchange record of each kind the distance-line family converts (lines, arcs with
// allocation, ellipses, B-spline curves).
void to_exchange(const GLine2d* line, ExchangeGuard& out, Frame& frame) noexcept;
void to_exchange(const GArc2d* arc, ExchangeGuard& out, Frame& frame) noexcept;
void to_exchange(const GEllipse2d* ellipse, ExchangeGuard& out, Frame& frame) noexcept;
void to_exchange(const GBspCurve2d* curve, ExchangeGuard& out, Frame& frame) noexcept;

// The distance line rooted at a point, toward its nearest point of a curve at `distance`:
// direction (1, 0) and end 0 when the distance is below the distance tolerance.
[[nodiscard]] GLine2d line_from_point(const GPosition2d& point, const GPosition2d& nearest,
                                      double distance) noexcept;

// True when the ellipse angle lies on the arc within `delta`, the angle or a turn either side
// of it (an arc's angles need not lie in [0, 2 pi]).
[[nodiscard]] bool angle_on_arc(Frame& frame, const GArc2d& arc, double angle,
                                double delta) noexcept;

// The spline library's own distance tolerance (settings number 1).
[[nodiscard]] double spline_tolerance() noexcept;

}  // namespace qv::distance

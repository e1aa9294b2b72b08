// Steps the inside tests and orientations share.
#pragma once

#include <qvgeom2d/bspline.h>

#include <cstddef>

#include "frame/frame.h"

namespace qv::region {

// The winding count of the polyline p[0..n) (not closed) about q, and whether q lies within
// h of one of its segments (then the count is 0 and the walk stopped there). One pass, no
// allocation; crossings are counted half-open in y (a vertex at q's height belongs to the
// segment above it), so every non-horizontal segment counts and none twice.
struct Winding {
  int count = 0;
  bool on_boundary = false;
};
[[nodiscard]] Winding winding(const GPosition2d* p, std::size_t n, GPosition2d q,
                              double h) noexcept;

// Sign of the closed polygon's area through p[0..n) (with the closing segment when `close`),
// about the first point and with compensated sums: 1 counter-clockwise (positive), else 0.
[[nodiscard]] int shoelace_sense(const GPosition2d* p, std::size_t n, bool close) noexcept;

// The tangent that tells the side of a closed B-spline's nearest point at parameter u: the
// chord across a cusp within the knot tolerance of u (across the seam at the ends), else the
// first derivative.
void bspline_tangent(Frame& frame, const GBspCurve2d& curve, double u, GVector2d* tangent) noexcept;

// dot(n, p - foot) for the unit normal n toward the inside of a boundary with that tangent
// (turned counter-clockwise when the boundary runs counter-clockwise): positive inside. 0 for
// a tangent of zero length.
[[nodiscard]] double inner_side(GVector2d tangent, bool counter_clockwise, GPosition2d p,
                                GPosition2d foot) noexcept;

}  // namespace qv::region

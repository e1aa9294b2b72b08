// Shared pieces of the conversions between elementary curves and B-spline form.
#pragma once

#include <qvgeom2d/bspline.h>
#include <qvgeom2d/ellipse.h>

#include "frame/frame.h"

namespace qv::convert {

// One rational quadratic segment: end poles with weight 1, middle pole with weight w.
struct Segment {
  GPosition2d p0, p1, p2;
  double w;
};

// Fresh arrays for the curve (QVGBspCurve2dAllocMem): numPoles poles, numPoles + order knots,
// weights when rational. A failure releases what was obtained and gives status 6.
[[nodiscard]] bool alloc_arrays(Frame& frame, GBspCurve2d& curve, int num_poles, int order,
                                bool rational) noexcept;

// The segment of the ellipse (centred at the origin) from angle a0 through a_mid to a1, each in
// the ellipse's running sense, half_sweep apart: the end points, the shoulder pole where the end
// tangents cross and its weight, exact to rounding. Status 4 when there is no segment: a half
// sweep that is not positive or not below a quarter turn, or end points that coincide.
[[nodiscard]] bool arc_segment(Frame& frame, const GEllipse2d& about_origin, double a0,
                               double a_mid, double a1, double half_sweep, Segment* seg) noexcept;

}  // namespace qv::convert

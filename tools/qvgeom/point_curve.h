// The curve of a point file, as `qvgeom intersect` and `qvgeom distance` read it: a polyline (an
// order-2 B-spline whose parameter is the arc length from its first point) or the control points
// of a B-spline of a given order over the default knot vector; and its points for a picture.
#pragma once

#include <qvgeom2d.h>

#include <string>
#include <vector>

namespace qvgeom {

// A B-spline record whose arrays come from the library.
struct PointCurve {
  GBspCurve2d record{};
  PointCurve() = default;
  PointCurve(const PointCurve&) = delete;
  PointCurve& operator=(const PointCurve&) = delete;
  ~PointCurve();
};

// The curve of a file's points: a polyline (knots: the arc length at each point, repeated
// points dropped) or a B-spline of `order` on them. kExitOk, or the exit code after saying why.
int build_curve(const std::vector<GPosition2d>& read, const std::string& source, bool bspline,
                long order, PointCurve* out);

// n + 1 points of the curve at equal parameter steps from `from` to `to`.
std::vector<GPosition2d> sampled(const GBspCurve2d& c, double from, double to, int n);

// The curve as drawn: a polyline through its points, a B-spline sampled finely.
std::vector<GPosition2d> drawn(const GBspCurve2d& c, bool bspline);

// A B-spline order from the command line: a whole number from 2 to 50.
bool parse_order(const char* text, long* value);

}  // namespace qvgeom

// Exact offsets of lines, circles, circular arcs and rectangles: new field values, no
// approximation.
#include <qvgeom2d/arc.h>
#include <qvgeom2d/ellipse.h>
#include <qvgeom2d/line.h>
#include <qvgeom2d/offset.h>
#include <qvgeom2d/rectangle.h>

#include <cmath>

#include "analysis/offset/offset_internal.h"
#include "curves/rectangle/rectangle_internal.h"
#include "frame/frame.h"
#include "frame/numbers.h"
#include "frame/tol.h"
#include "typed/edit.h"
#include "typed/typed_internal.h"

namespace {

// The distance as the offsets read it: its magnitude, or -1 when it is not finite.
double magnitude(double distance) noexcept {
  // The negative marker lets the callers refuse infinity and NaN with a single test for d >= 0. A
  // distance of -3 is read as 3, because the side point decides the direction.
  return std::isfinite(distance) ? std::fabs(distance) : -1.0;
}

// Where the side point lies against a circle of centre c and radius r: -1 inside, 1 outside, 0
// within the distance tolerance of the circle.
int circle_side(const GPosition2d& c, double r, const GPosition2d& p) noexcept {
  const double gap = std::hypot(p.x - c.x, p.y - c.y) - r;
  // On the circle itself there is no side to choose, and the callers refuse the 0.
  if (std::fabs(gap) < qv::distance_tolerance()) return 0;
  return gap < 0.0 ? -1 : 1;
}

// The circle's major axis rescaled to `radius` (refused below the distance tolerance).
bool rescale(qv::Frame& frame, GVector2d* axis, double r, double radius) noexcept {
  // Written as a negated comparison so that a NaN radius is refused too.
  if (!(radius >= qv::distance_tolerance())) {
    frame.fail(QV_E_INVALID_ARG);
    return false;
  }
  // Scaling keeps the axis direction: an axis (3,4) with r 5 and a new radius of 10 becomes (6,8).
  // The minor axis follows by itself, as it is stored as a ratio.
  axis->x *= radius / r;
  axis->y *= radius / r;
  return true;
}

}  // namespace

QV_EXPORT void QVLineGetOffset2d(const GLine2d* line, const GPosition2d* side, double distance,
                                 GLine2d* result, int* status) noexcept {
  qv::Frame frame("QVLnGtOff2d", status);
  if (!frame.nonnull(line, side, result)) return;
  const double d = magnitude(distance);
  if (!frame.require(d >= 0.0)) return;
  const double len = std::hypot(line->direction.x, line->direction.y);
  // The length is a divisor below, so a line with almost no direction is stopped here.
  if (!(len >= qv::kTiny)) return frame.fail(QV_E_DEGENERATE);
  int on = 0;
  QVLineIsPointOn2d(line, side, &on, frame.status());
  if (!frame.ok()) return;
  // A side point on the line gives no direction to move in.
  if (on) return frame.fail(QV_E_FAILED);
  // The unit normal to the left of the line. For direction (2,0) it is (0,1); with the root at the
  // origin, a side point (5,-3) and distance 1, the projection is -3, so s is -1 and the root
  // moves to (0,-1).
  const double nx = -line->direction.y / len, ny = line->direction.x / len;
  const double s =
      (side->x - line->rootPoint.x) * nx + (side->y - line->rootPoint.y) * ny > 0.0 ? d : -d;
  *result = *line;
  result->rootPoint.x += s * nx;
  result->rootPoint.y += s * ny;
  frame.post_validate(QVLineValid2d, result);
}

QV_EXPORT void QVEllipseOffset2d(const GEllipse2d* ellipse, double distance,
                                 const GPosition2d* side, GEllipse2d* result,
                                 int* status) noexcept {
  qv::Frame frame("QVElOff2d", status);
  if (!frame.nonnull(ellipse, side, result)) return;
  const double d = magnitude(distance);
  if (!frame.require(d >= 0.0)) return;
  int circle = 0;
  QVEllipseIsCircle2d(ellipse, &circle, frame.status());
  if (!frame.ok()) return;
  const double r = std::hypot(ellipse->majorAxis.x, ellipse->majorAxis.y);
  if (!frame.require(circle != 0 && r >= qv::distance_tolerance())) return;
  const int where = circle_side(ellipse->center, r, *side);
  if (!frame.require(where != 0)) return;
  // The work is done on a copy, so a refused radius leaves the caller's result untouched.
  GEllipse2d out = *ellipse;
  // With r 5 and distance 2 the new radius is 3 for a side point inside and 7 outside. A distance
  // of 6 inside gives -1, which rescale refuses.
  if (!rescale(frame, &out.majorAxis, r, where < 0 ? r - d : r + d)) return;
  *result = out;
  frame.post_validate(QVEllipseValid2d, result);
}

QV_EXPORT void QVArcGetOffsetArc2d(const GArc2d* arc, double distance, const GPosition2d* side,
                                   GArc2d* result, int* status) noexcept {
  qv::Frame frame("QVArOfAr2d", status);
  if (!frame.nonnull(arc, side, result)) return;
  const double d = magnitude(distance);
  if (!frame.require(d >= 0.0)) return;
  const double r = std::hypot(arc->ellipse.majorAxis.x, arc->ellipse.majorAxis.y);
  // A vanishing radius is reported as degenerate, while one merely below the distance tolerance is
  // an invalid argument further down.
  if (!(r >= qv::kTiny)) return frame.fail(QV_E_DEGENERATE);
  int circle = 0;
  QVArcIsCircular2d(arc, &circle, frame.status());
  if (!frame.ok()) return;
  if (!frame.require(circle != 0 && r >= qv::distance_tolerance())) return;
  const int where = circle_side(arc->ellipse.center, r, *side);
  if (!frame.require(where != 0)) return;
  // Only the major axis is altered; everything else in the arc is carried over as it was.
  GArc2d out = *arc;
  if (!rescale(frame, &out.ellipse.majorAxis, r, where > 0 ? r + d : r - d)) return;
  *result = out;
  frame.post_validate(QVArcValid2d, result);
}

QV_EXPORT void QVRectangleOffset2d(const GRectangle2d* rectangle, const GPosition2d* side,
                                   const double* distance, const int* mode, GTypedCurve2d* result,
                                   int* status) noexcept {
  qv::Frame frame("QVRcOff2d", status);
  if (!frame.nonnull(rectangle, side, distance, mode, result)) return;
  const double d = magnitude(*distance);
  if (!frame.require(d >= 0.0 && *mode == 0)) return;
  const GRectangle2d& r = *rectangle;
  const double w = qv::rect::width(r);
  // The width divides the axis vector below and must not vanish.
  if (!(w >= qv::kTiny)) return frame.fail(QV_E_DEGENERATE);
  const double h = qv::rect::height(r);
  if (!frame.require(std::isfinite(h) && std::isfinite(r.anchorPoint.x) &&
                     std::isfinite(r.anchorPoint.y)))
    return;
  // Inside, outside or on the boundary, in the rectangle's own axes.
  const double ux = r.widthVector.x / w, uy = r.widthVector.y / w;
  // A negative ratio puts the height on the other side of the width vector. For width (4,0) and
  // ratio -0.5 the height axis is (0,-1). The sign is put back into the result's ratio at the end.
  const double sense = r.heightWidthRatio < 0.0 ? -1.0 : 1.0;
  const double vx = -uy * sense, vy = ux * sense;
  const double px = side->x - r.anchorPoint.x, py = side->y - r.anchorPoint.y;
  // The side point's coordinates along the width and the height, measured from the anchor, so the
  // rectangle covers 0 to w and 0 to h whatever its rotation.
  const double a = px * ux + py * uy, b = px * vx + py * vy;
  const double tol = qv::distance_tolerance();
  const bool within = a > -tol && a < w + tol && b > -tol && b < h + tol;
  const bool on_boundary =
      (a > -tol && a < w + tol && (std::fabs(b) < tol || std::fabs(b - h) < tol)) ||
      (b > -tol && b < h + tol && (std::fabs(a) < tol || std::fabs(a - w) < tol));
  // A side point on an edge selects neither direction. The finite tests catch a side point whose
  // coordinates are not usable numbers.
  if (!frame.require(!on_boundary && std::isfinite(a) && std::isfinite(b))) return;
  // An inward offset can take at most half of the shorter side: a 10 by 4 rectangle allows up to
  // 2.
  if (within && std::fmin(w, h) / 2.0 < d) return frame.fail(QV_E_INVALID_ARG);
  // Positive s shrinks the rectangle and negative s grows it. For 10 by 4 and distance 1, a side
  // point inside gives 8 by 2 and one outside gives 12 by 6.
  const double s = within ? d : -d;
  const double w2 = w - 2.0 * s, h2 = h - 2.0 * s;
  if (!(w2 >= qv::kTiny)) return frame.fail(QV_E_DEGENERATE);
  qv::typed::OwnedCurve made;
  GRectangle2d* out = qv::typed::attach<GRectangle2d>(made.get(), QV_TAG_RECTANGLE, frame.status());
  if (!out) return;
  // The anchor corner moves by s along both axes, inward for positive s, which keeps the centre of
  // the rectangle in place.
  out->anchorPoint = {r.anchorPoint.x + s * (ux + vx), r.anchorPoint.y + s * (uy + vy)};
  out->widthVector = {ux * w2, uy * w2};
  // The ratio has to be computed anew, because taking the same amount off both sides changes the
  // proportions: 4 / 10 becomes 2 / 8 in the example of an inward offset by 1.
  out->heightWidthRatio = sense * (h2 / w2);
  frame.post_validate(QVRectangleValid2d, out);
  qv::typed::place(frame, made.get(), result);
}

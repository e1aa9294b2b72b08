// Perimeter parameterization of rectangles: range, position from parameter, parameter from
// position and stepping a distance along the perimeter.
#include <qvgeom2d/rectangle.h>

#include <cmath>

#include "curves/rectangle/rectangle_internal.h"
#include "frame/frame.h"
#include "frame/tol.h"

namespace rc = qv::rect;

// The parameter is plain distance along the outline, so a rectangle of width 4 and ratio 0.5 has
// the range 0 to 12.
QV_EXPORT void QVRectangleGetParameterRange2d(const GRectangle2d* rectangle, double* start,
                                              double* end, int* status) noexcept {
  qv::Frame frame("QVRcGPrR2d", status);
  if (!frame.nonnull(rectangle, start, end)) return;
  *start = 0.0;
  *end = rc::perimeter(*rectangle);
}

QV_EXPORT void QVRectangleGetPositionFromParameter2d(const GRectangle2d* rectangle, double t,
                                                     GPosition2d* position, int* status) noexcept {
  qv::Frame frame("QVRcGPsPr2d", status);
  if (!frame.nonnull(rectangle, position)) return;
  const double d = qv::distance_tolerance(), p = rc::perimeter(*rectangle);
  // A t up to one distance tolerance outside the range is accepted. Slightly below zero, the first
  // side takes it and the point lies just before the anchor on the extended width line.
  if (!frame.require(!(t < -d) && !(t > p + d))) return;
  // The first side long enough for what is left of t holds the point; a t a little beyond the
  // perimeter runs past every side and ends at c0.
  double rest = t;
  for (const rc::Side& side : rc::sides(*rectangle)) {
    // On a 4 by 2 rectangle at the origin, t = 5 uses up the first side, leaves 1 for the second
    // and gives (4, 1). A t exactly at a corner is taken by the side that ends there.
    if (side.length >= rest) {
      *position = GPosition2d{side.start.x + rest * side.unit.x, side.start.y + rest * side.unit.y};
      return;
    }
    rest -= side.length;
  }
  *position = rectangle->anchorPoint;
}

// Projects the position onto each side and keeps the nearest result, so the position need not lie
// on the outline.
QV_EXPORT void QVRectangleGetParameterFromPosition2d(const GRectangle2d* rectangle,
                                                     const GPosition2d* position, double* t,
                                                     int* status) noexcept {
  qv::Frame frame("QVRcGPrPs2d", status);
  if (!frame.nonnull(rectangle, position, t)) return;
  double before = 0.0, best = INFINITY, best_t = 0.0;
  for (const rc::Side& side : rc::sides(*rectangle)) {
    const GVector2d v{position->x - side.start.x, position->y - side.start.y};
    const GVector2d u{side.unit.x, side.unit.y};
    // Clamping keeps the foot of the projection between the side's two corners. A side of no
    // length has unit (0, 0), so s is 0 and its start corner is the candidate.
    const double s = std::fmin(std::fmax(static_cast<double>(OvDot(&v, &u)), 0.0), side.length);
    const GPosition2d q{side.start.x + s * u.x, side.start.y + s * u.y};
    const double e = static_cast<double>(OvDistance(position, &q));
    // For this reason the anchor itself gets parameter 0 and not the perimeter.
    if (e < best) {  // a later side wins only when strictly nearer
      best = e;
      best_t = before + s;
    }
    before += side.length;
  }
  *t = best_t;
}

QV_EXPORT void QVFindPointAlongRectangle2d(const GRectangle2d* rectangle, GPosition2d from,
                                           int direction, double distance, GPosition2d* point,
                                           double* parameter, int* status) noexcept {
  qv::Frame frame("QVFdPtAlRc2d", status);
  if (!frame.nonnull(rectangle, point, parameter)) return;
  const double p = rc::perimeter(*rectangle);
  if (!frame.require((direction == 1 || direction == -1) && distance <= p)) return;
  double t = 0.0;
  QVRectangleGetParameterFromPosition2d(rectangle, &from, &t, frame.status());
  if (!frame.ok()) return;
  t += direction * distance;
  *parameter = t;
  // The caller's parameter was stored before this shift and may lie outside the range. With
  // perimeter 12, stepping 3 backwards from 1 reports -2, while the point is taken at 10.
  if (t < 0.0) {
    t += p;
  } else if (t > p) {
    t -= p;
  }
  QVRectangleGetPositionFromParameter2d(rectangle, t, point, frame.status());
}

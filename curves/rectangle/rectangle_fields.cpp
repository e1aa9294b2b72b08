// Fields of rectangles: corners, origin, width and height vectors, sizes, rotation, and the
// setters that keep the height when the width changes.
#include <qvgeom2d/rectangle.h>

#include <cmath>

#include "curves/rectangle/rectangle_internal.h"
#include "frame/frame.h"
#include "frame/numbers.h"
#include "frame/tol.h"

namespace rc = qv::rect;

// The corners go round from the anchor: along the width vector, then along the height vector, then
// back. With anchor (0, 0), width vector (4, 0) and ratio 0.5 they are (0, 0), (4, 0), (4, 2), (0,
// 2); with ratio -0.5 the last two lie at y = -2.
QV_EXPORT void QVRectGetCorners2d(const GRectangle2d* rectangle, GPosition2d corners[4],
                                  int* status) noexcept {
  qv::Frame frame("QVRcGtCrs2d", status);
  if (!frame.nonnull(rectangle, corners)) return;
  const auto c = rc::corners(*rectangle);
  for (int i = 0; i < 4; ++i) corners[i] = c[static_cast<std::size_t>(i)];
}

QV_EXPORT void QVRectGetOrigin2d(const GRectangle2d* rectangle, GPosition2d* origin,
                                 int* status) noexcept {
  qv::Frame frame("QVRcGtOr2d", status);
  if (!frame.nonnull(rectangle, origin)) return;
  *origin = rectangle->anchorPoint;
}

// Only the anchor is written, and the other corners are derived from it, so the whole rectangle
// shifts without changing size or rotation.
QV_EXPORT void QVRectSetOrigin2d(GRectangle2d* rectangle, const GPosition2d* origin,
                                 int* status) noexcept {
  qv::Frame frame("QVRcStOr2d", status);
  if (!frame.nonnull(rectangle, origin)) return;
  rectangle->anchorPoint = *origin;
}

QV_EXPORT void QVRectGetWidthVector2d(const GRectangle2d* rectangle, GVector2d* widthVector,
                                      int* status) noexcept {
  qv::Frame frame("QVRcGtWV2d", status);
  if (!frame.nonnull(rectangle, widthVector)) return;
  *widthVector = rectangle->widthVector;
}

QV_EXPORT void QVRectGetHeightVector2d(const GRectangle2d* rectangle, GVector2d* heightVector,
                                       int* status) noexcept {
  qv::Frame frame("QVRcGtHV2d", status);
  if (!frame.nonnull(rectangle, heightVector)) return;
  *heightVector = rc::height_vector(*rectangle);
}

QV_EXPORT void QVRectGetWidth2d(const GRectangle2d* rectangle, double* width,
                                int* status) noexcept {
  qv::Frame frame("QVRcGtW2d", status);
  if (!frame.nonnull(rectangle, width)) return;
  *width = rc::width(*rectangle);
}

// The height is returned without its sign. Width vector (3, 4) with ratio -0.5 gives 2.5 here,
// while QVRectGetHeightVector2d gives (2, -1.5), which still shows the side on which the rectangle
// lies.
QV_EXPORT void QVRectGetHeight2d(const GRectangle2d* rectangle, double* height,
                                 int* status) noexcept {
  qv::Frame frame("QVRcGtH2d", status);
  if (!frame.nonnull(rectangle, height)) return;
  *height = rc::height(*rectangle);
}

// The angle is in radians, within [-pi, pi], and needs no division by the width: (0, 2) gives pi /
// 2.
QV_EXPORT void QVRectGetRotAngle2d(const GRectangle2d* rectangle, double* angle,
                                   int* status) noexcept {
  qv::Frame frame("QVRcGtRA2d", status);
  if (!frame.nonnull(rectangle, angle)) return;
  *angle = std::atan2(rectangle->widthVector.y, rectangle->widthVector.x);
}

QV_EXPORT void QVRectGetOrientation2d(const GRectangle2d* rectangle, GUnitVector2d* orientation,
                                      int* status) noexcept {
  qv::Frame frame("QVRcGtOrt2d", status);
  if (!frame.nonnull(rectangle, orientation)) return;
  const double w = rc::width(*rectangle);
  // Written as a negated >= so that a NaN width fails here too, before the division.
  if (!(w >= qv::kTiny)) {
    frame.silence();  // this failure is returned without hooks
    return frame.fail(QV_E_DEGENERATE);
  }
  *orientation = GUnitVector2d{rectangle->widthVector.x / w, rectangle->widthVector.y / w};
}

// The tolerance is the same for every rectangle, so the record is never read and may be null.
QV_EXPORT void QVRectangleGetKnotTolerance2d(const GRectangle2d* /*rectangle*/, double* tolerance,
                                             int* status) noexcept {
  qv::Frame frame("QVRcKtTl2d", status);
  if (!frame.nonnull(tolerance)) return;
  *tolerance = qv::distance_tolerance();
}

// The height is stored as a ratio to the current width, and its sign is kept: on a width of 4,
// height 2 gives 0.5 and -2 gives -0.5, which puts the rectangle on the other side of its width
// vector.
QV_EXPORT void QVRectSetHeight2d(GRectangle2d* rectangle, double height, int* status) noexcept {
  qv::Frame frame("QVRcStH2d", status);
  if (!frame.nonnull(rectangle)) return;
  const double w = rc::width(*rectangle);
  if (!(w >= qv::kTiny)) return frame.fail(QV_E_DEGENERATE);  // no width to divide by
  rectangle->heightWidthRatio = height / w;
}

QV_EXPORT void QVRectSetWidth2d(GRectangle2d* rectangle, double width, int* status) noexcept {
  qv::Frame frame("QVRcStW2d", status);
  if (!frame.nonnull(rectangle)) return;
  // The new width becomes a divisor for the ratio below, so one within the distance tolerance of
  // zero is refused before anything is changed.
  if (!frame.require(!(std::fabs(width) < qv::distance_tolerance()))) return;
  const double w = rc::width(*rectangle);
  if (!(w >= qv::kTiny)) return frame.fail(QV_E_DEGENERATE);
  const double f = width / w;  // negative: the width vector turns round
  rectangle->widthVector = GVector2d{f * rectangle->widthVector.x, f * rectangle->widthVector.y};
  // The vector grows by f and the ratio shrinks by f, so the height vector stays as it was, even
  // for a negative width. From (4, 0) with ratio 0.5, width -8 gives (-8, 0) and ratio -0.25; the
  // height vector is (0, 2) before and after.
  rectangle->heightWidthRatio = w * rectangle->heightWidthRatio / width;
}

QV_EXPORT void QVRectSetWidthVector2d(GRectangle2d* rectangle, const GVector2d* widthVector,
                                      int* status) noexcept {
  qv::Frame frame("QVRcStWV2d", status);
  if (!frame.nonnull(rectangle, widthVector)) return;
  const double d = qv::distance_tolerance();
  const double w_new = static_cast<double>(OvLength(widthVector));
  if (!frame.require(!(w_new < d))) return;
  // The old width has to be read before the vector is overwritten, since the height exists only as
  // a multiple of it.
  const double w_old = rc::width(*rectangle);
  rectangle->widthVector = *widthVector;
  // The height keeps its size but turns with the width vector: from (4, 0) with ratio 0.5 to (0,
  // 8) the ratio becomes 0.25 and the height vector (-2, 0). An old width within the tolerance
  // holds no usable height, so the ratio is then left alone.
  if (w_old > d) rectangle->heightWidthRatio = w_old * rectangle->heightWidthRatio / w_new;
}

// Turns the rectangle about its anchor. Only the direction counts, not its length: (0, 5) on a
// width of 4 gives the width vector (0, 4). The ratio is untouched, so the height follows.
QV_EXPORT void QVRectSetOrientation2d(GRectangle2d* rectangle, const GVector2d* direction,
                                      int* status) noexcept {
  qv::Frame frame("QVRcStOrt2d", status);
  if (!frame.nonnull(rectangle, direction)) return;
  GUnitVector2d u;
  // A zero direction has no unit vector; it would collapse the width vector to nothing.
  if (!(static_cast<double>(OvLength(direction)) >= qv::kTiny) || OvUnitize(direction, &u) == 0)
    return frame.fail(QV_E_DEGENERATE);
  const double w = rc::width(*rectangle);
  rectangle->widthVector = GVector2d{w * u.x, w * u.y};
}

// The angle is absolute, not added to the current rotation, and the anchor is the fixed point.
QV_EXPORT void QVRectSetRotAngle2d(GRectangle2d* rectangle, double angle, int* status) noexcept {
  qv::Frame frame("QVRcStRA2d", status);
  if (!frame.nonnull(rectangle)) return;
  const double w = rc::width(*rectangle);
  rectangle->widthVector = GVector2d{w * std::cos(angle), w * std::sin(angle)};
}

// Construction, copy, reversal and transformation of rectangles.
#include <qvgeom2d/rectangle.h>

#include <cmath>

#include "curves/rectangle/rectangle_internal.h"
#include "frame/frame.h"
#include "frame/numbers.h"
#include "frame/tol.h"
#include "frame/transform.h"

namespace qv::rect {
namespace {

double distance(const GPosition2d& a, const GPosition2d& b) {
  return static_cast<double>(OvDistance(&a, &b));
}

}  // namespace
}  // namespace qv::rect

QV_EXPORT void QVRectByPtPt2d(GRectangle2d* rectangle, const GPosition2d* corner1,
                              const GPosition2d* corner2, int* status) noexcept {
  qv::Frame frame("QVRcPtPt2d", status);
  if (!frame.nonnull(rectangle, corner1, corner2)) return;
  const double d = qv::distance_tolerance();
  const double dx = corner2->x - corner1->x, dy = corner2->y - corner1->y;
  if (!frame.require(!(std::fabs(dx) < d) && !(std::fabs(dy) < d))) return;
  *rectangle =
      GRectangle2d{.anchorPoint = *corner1, .widthVector = {dx, 0.0}, .heightWidthRatio = dy / dx};
  frame.post_validate(QVRectangleValid2d, rectangle);
}

QV_EXPORT void QVBox2dToRectangle2d(const GBox2d* box, GRectangle2d* rectangle,
                                    int* status) noexcept {
  qv::Frame frame("QVBx2dRc2d", status);
  if (!frame.nonnull(box, rectangle)) return;
  QVRectByPtPt2d(rectangle, &box->low, &box->high, frame.status());  // validates its result
}

QV_EXPORT void QVRectBy3Pts2d(const GPosition2d* corner0, const GPosition2d* corner1,
                              const GPosition2d* point2, GRectangle2d* rectangle,
                              int* status) noexcept {
  qv::Frame frame("QVRc3Pts2d", status);
  if (!frame.nonnull(corner0, corner1, point2, rectangle)) return;
  rectangle->anchorPoint = *corner0;
  const double w = qv::rect::distance(*corner0, *corner1);
  if (!frame.require(!(w < qv::distance_tolerance()))) return;
  // point2 is a corner next to c1 or to c0: its distance from the nearer one is the height.
  const double height =
      std::fmin(qv::rect::distance(*corner1, *point2), qv::rect::distance(*corner0, *point2));
  const GVector2d wv{corner1->x - corner0->x, corner1->y - corner0->y};
  const GVector2d to_point{point2->x - corner0->x, point2->y - corner0->y};
  if (!frame.require(OvVectorsParallel(&to_point, &wv) == 0)) return;
  rectangle->widthVector = wv;
  rectangle->heightWidthRatio =
      static_cast<double>(OvCross(&wv, &to_point)) > 0.0 ? height / w : -height / w;
  frame.post_validate(QVRectangleValid2d, rectangle);
}

QV_EXPORT void QVRectByPtPtAngle2d(GRectangle2d* rectangle, const GPosition2d* corner1,
                                   const GPosition2d* corner2, double angle, int* status) noexcept {
  qv::Frame frame("QVRcPtPtA2d", status);
  if (!frame.nonnull(rectangle, corner1, corner2)) return;
  const double d = qv::distance_tolerance();
  const GVector2d u{std::cos(angle), std::sin(angle)}, n{-u.y, u.x};
  const GVector2d diagonal{corner2->x - corner1->x, corner2->y - corner1->y};
  const double s = static_cast<double>(OvDot(&diagonal, &u));
  if (!frame.require(!(std::fabs(s) < d))) return;
  const double t = static_cast<double>(OvDot(&diagonal, &n));
  if (!frame.require(!(std::fabs(t) < d))) return;
  // h = ratio * perp(s u) = ratio * s * n must be t n, so that c2 = c1 + s u + t n is the corner
  // opposite c1: ratio = t / s. (With t / |s| a width vector against u, s < 0, would put the
  // rectangle on the far side of its first edge, away from corner 2.)
  *rectangle = GRectangle2d{
      .anchorPoint = *corner1, .widthVector = {s * u.x, s * u.y}, .heightWidthRatio = t / s};
  frame.post_validate(QVRectangleValid2d, rectangle);
}

QV_EXPORT void QVRectByPtWidthHeightAngle2d(GRectangle2d* rectangle, const GPosition2d* anchor,
                                            double width, double height, double angle,
                                            int* status) noexcept {
  qv::Frame frame("QVRcWHA2d", status);
  if (!frame.nonnull(rectangle, anchor)) return;
  const double d = qv::distance_tolerance(), w = std::fabs(width);
  if (!frame.require(!(w < d) && !(std::fabs(height) < d))) return;
  *rectangle = GRectangle2d{.anchorPoint = *anchor,
                            .widthVector = {w * std::cos(angle), w * std::sin(angle)},
                            .heightWidthRatio = height / w};
  frame.post_validate(QVRectangleValid2d, rectangle);
}

QV_EXPORT void QVRectangleCopy2d(const GRectangle2d* source, GRectangle2d* destination,
                                 int* status) noexcept {
  qv::Frame frame("QVRcCopy2d", status);
  if (!frame.nonnull(source, destination)) return;
  *destination = *source;
  frame.post_validate(QVRectangleValid2d, destination);
}

QV_EXPORT void QVRectangleReverse2d(const GRectangle2d* source, GRectangle2d* destination,
                                    int* status) noexcept {
  qv::Frame frame("QVRcRev2d", status);
  if (!frame.nonnull(source, destination)) return;
  const GRectangle2d s = *source;  // source and destination may be the same record
  // A zero ratio has no height vector to run along first: -1 / ratio would be infinite.
  if (!(std::fabs(s.heightWidthRatio) >= qv::kTiny)) return frame.fail(QV_E_DEGENERATE);
  *destination = GRectangle2d{.anchorPoint = s.anchorPoint,
                              .widthVector = qv::rect::height_vector(s),
                              .heightWidthRatio = -1.0 / s.heightWidthRatio};
  frame.post_validate(QVRectangleValid2d, destination);
}

QV_EXPORT void QVRectangleTransform2d(const GRectangle2d* source, const GTransf2d* transf,
                                      GRectangle2d* destination, int* status) noexcept {
  qv::Frame frame(status);
  if (!frame.nonnull(source, transf, destination)) return;
  const GRectangle2d r = *source;
  // A mirroring map turns counter-clockwise corner order into clockwise.
  *destination =
      GRectangle2d{.anchorPoint = qv::transform_point(*transf, r.anchorPoint),
                   .widthVector = qv::transform_vector(*transf, r.widthVector),
                   .heightWidthRatio = transf->flags[1] ? -r.heightWidthRatio : r.heightWidthRatio};
  frame.post_validate(QVRectangleValid2d, destination);
}

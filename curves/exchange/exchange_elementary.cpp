// Lines and rectangles into the exchange record: order-2 records filled by the spline library.
#include <kelbra/conic.h>
#include <qvgeom2d/exchange.h>

#include <cmath>

#include "frame/frame.h"

namespace {

// Turns a line or a rectangle into an order-2 exchange record. The corner points are computed
// here, lifted to z = 0 and passed to the spline library, which fills a record that must already
// exist, so allocation comes before the fill. Each library code goes through the frame, and a
// failure ends the conversion at that step.
void point3(const GPosition2d& p, double* out) noexcept {
  out[0] = p.x;
  out[1] = p.y;
  out[2] = 0.0;
}

}  // namespace

QV_EXPORT void QVGLine2dToTAVbsp_curveOpt(const GLine2d* line, int allocFlag, TAVbsp_curve** record,
                                          int* status) noexcept {
  qv::Frame frame("QVGLn2dIcvOp", status);
  if (!frame.nonnull(line, record) || !frame.require(allocFlag != 0 || *record)) return;
  int rc = KB_OK;
  if (allocFlag != 0) {
    TAVbsp_curve* fresh = nullptr;  // *record stays untouched until a record exists
    KbCurveAlloc(2, 2, 0, 0, &fresh, &rc);
    if (!frame.spline(rc)) return;
    *record = fresh;
  }
  double s[3], e[3];
  // start and end count in multiples of direction, which need not be a unit vector: root (1, 0),
  // direction (2, 0) and start 0.5 give (2, 0).
  point3({line->rootPoint.x + line->start * line->direction.x,
          line->rootPoint.y + line->start * line->direction.y},
         s);
  point3({line->rootPoint.x + line->end * line->direction.x,
          line->rootPoint.y + line->end * line->direction.y},
         e);
  KbCurveFillSegment(&rc, s, e, *record);
  if (!frame.spline(rc)) return;
}

// A failed allocation leaves *record as it was, whereas the rectangle conversion clears it first.
QV_EXPORT void QVGLine2dToTAVbsp_curve(const GLine2d* line, TAVbsp_curve** record,
                                       int* status) noexcept {
  qv::Frame frame("QVGLn2dIcv", status);
  if (!frame.nonnull(line, record)) return;
  QVGLine2dToTAVbsp_curveOpt(line, 1, record, frame.status());
}

QV_EXPORT void QVGRectangle2dToTAVbsp_curve(const GRectangle2d* rectangle, TAVbsp_curve** record,
                                            int* status) noexcept {
  qv::Frame frame("QVGRc2dIcv", status);
  if (!frame.nonnull(rectangle, record)) return;
  *record = nullptr;
  int rc = KB_OK;
  // Four corners need five poles, because the first is repeated to close the outline.
  KbCurveAlloc(2, 5, 0, 0, record, &rc);
  if (!frame.spline(rc)) return;
  const GVector2d w = rectangle->widthVector;
  const double width = std::sqrt(w.x * w.x + w.y * w.y);
  // The height is relative to the width: w = (3, 4) and ratio 2 give width 5, h = 10 and u =
  // (-0.8, 0.6), so p2 is p1 + (-8, 6). A negative ratio puts the rectangle on the other side of
  // w.
  const double h = width * rectangle->heightWidthRatio;
  // w turned a quarter turn counter-clockwise, unit length; a zero width leaves every corner
  // on the anchor (h = 0 too), so no direction is needed.
  const GVector2d u = width > 0.0 ? GVector2d{-w.y / width, w.x / width} : GVector2d{0.0, 0.0};
  const GPosition2d p0 = rectangle->anchorPoint;
  const GPosition2d p1{p0.x + w.x, p0.y + w.y};
  const GPosition2d p2{p1.x + h * u.x, p1.y + h * u.y};
  const GPosition2d p3{p2.x - w.x, p2.y - w.y};
  double pts[15];
  point3(p0, pts);
  point3(p1, pts + 3);
  point3(p2, pts + 6);
  point3(p3, pts + 9);
  point3(p0, pts + 12);
  KbCurveFillPolyline(&rc, 5, pts, *record);
  if (!frame.spline(rc)) return;
}

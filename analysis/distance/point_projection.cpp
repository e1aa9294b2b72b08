// Perpendicular projection of a point onto an ellipse, an arc, a B-spline curve and any typed
// curve, and the distance lines rooted at a point.
#include <qvgeom2d/arc.h>
#include <qvgeom2d/distance.h>
#include <qvgeom2d/ellipse.h>
#include <qvgeom2d/linestring.h>
#include <qvgeom2d/typed.h>

#include <algorithm>
#include <cmath>

#include "analysis/distance/distance_internal.h"
#include "frame/tol.h"
#include "typed/kinds.h"

namespace {

constexpr double kShort = 2.220446049250313e-16;  // 2^-52

// Projection onto the arc's ellipse; unless `extended`, status 11 when its angle is off the arc.
void project_on_arc(qv::Frame& frame, const GPosition2d* point, const GArc2d* arc, int extended,
                    GPosition2d* projection) noexcept {
  QVProjectPointOnEllipse2d(point, &arc->ellipse, projection, frame.status());
  if (!frame.ok() || extended) return;
  const double a = std::hypot(arc->ellipse.majorAxis.x, arc->ellipse.majorAxis.y);
  if (!(a >= kShort)) return frame.fail(QV_E_DEGENERATE);
  double angle = 0.0;
  QVEllipseGetParameterFromPosition2d(&arc->ellipse, projection, &angle, frame.status());
  if (!frame.ok()) return;
  if (!qv::distance::angle_on_arc(frame, *arc, angle, qv::distance_tolerance() / a)) {
    if (frame.ok()) frame.fail(QV_E_NOT_ON_CURVE);
  }
}

// The tags the typed projection takes; line, ellipse, arc and B-spline curve have their own
// rules, the others go from the position to the parameter and back.
constexpr qv::typed::TagSet kTypedProjection = {
    QV_TAG_LINE,    QV_TAG_LINE_STRING, QV_TAG_RECTANGLE, QV_TAG_COMPLEX_STRING,
    QV_TAG_ELLIPSE, QV_TAG_ARC,         QV_TAG_BSPLINE};

}  // namespace

namespace qv::distance {

bool angle_on_arc(Frame& frame, const GArc2d& arc, double angle, double delta) noexcept {
  // An arc whose angles run in its own sense may start below 0 or end beyond 2 pi: the angle
  // and its turns either side are tried. One whose end angle lies behind its start crosses the
  // seam and holds angles of one turn only, which the range test reads as they stand (a turn
  // added there would land on the far side of the seam and read as on the arc).
  const bool ordered = arc.ellipse.orientation != 0 ? arc.startAngle <= arc.endAngle
                                                    : arc.startAngle >= arc.endAngle;
  const int tries = ordered ? 3 : 1;
  const double turns[3] = {angle, angle + kTwoPi, angle - kTwoPi};
  for (int i = 0; i < tries; ++i) {
    int in = 0;
    QVArcIsParameterInRange2d(arc.startAngle, arc.endAngle, arc.ellipse.orientation, turns[i],
                              delta, &in, frame.status());
    if (!frame.ok()) return false;
    if (in) return true;
  }
  return false;
}

}  // namespace qv::distance

QV_EXPORT void QVProjectPointOnEllipse2d(const GPosition2d* point, const GEllipse2d* ellipse,
                                         GPosition2d* projection, int* status) noexcept {
  qv::Frame frame("QVPjPtEl2d", status);
  if (!frame.nonnull(point, ellipse, projection)) return;
  if (std::fabs(ellipse->minorMajorRatio - 1.0) >= kShort) {
    double angle = 0.0;
    QVProjectPointOntoEllipEllipse2d(point, ellipse, &angle, projection, frame.status());
    return;
  }
  const GPosition2d& c = ellipse->center;
  const double r = std::hypot(ellipse->majorAxis.x, ellipse->majorAxis.y);
  const double dx = point->x - c.x, dy = point->y - c.y, d = std::hypot(dx, dy);
  *projection = d < qv::distance_tolerance()
                    ? GPosition2d{c.x + ellipse->majorAxis.x, c.y + ellipse->majorAxis.y}
                    : GPosition2d{c.x + dx * r / d, c.y + dy * r / d};
}

QV_EXPORT void QVProjectPointOnArc2d(const GPosition2d* point, const GArc2d* arc,
                                     GPosition2d* projection, int* status) noexcept {
  qv::Frame frame("QVPjPtAr2d", status);
  if (!frame.nonnull(point, arc, projection)) return;
  project_on_arc(frame, point, arc, 0, projection);
}

QV_EXPORT void QVProjectPointOnExtArc2d(const GPosition2d* point, const GArc2d* arc, int extended,
                                        GPosition2d* projection, int* status) noexcept {
  qv::Frame frame("QVPjPtEAr2d", status);
  if (!frame.nonnull(point, arc, projection)) return;
  project_on_arc(frame, point, arc, extended, projection);
}

QV_EXPORT void QVProjectPointOnCurve2d(const GPosition2d* point, const GBspCurve2d* curve,
                                       GPosition2d* projection, int* status) noexcept {
  qv::Frame frame("QVPjPtCv2d", status);
  if (!frame.nonnull(point, curve, projection)) return;
  const double tol = qv::distance_tolerance();
  double d = 0.0, u = 0.0;
  GPosition2d nearest;
  QVMinDistPtBspCv2d(curve, 1, point, tol, &d, &nearest, &u, frame.status());
  if (!frame.ok()) return;
  const double first = curve->pKnots[0], last = curve->pKnots[curve->numKnots - 1];
  const bool at_end = std::fabs(u - first) <= tol || std::fabs(u - last) <= tol;
  if (at_end && d > tol) {
    // A foot at an end of the curve must still be perpendicular.
    GPosition2d e[2];
    QVBspCurveEval2d(*curve, u, 1, e, frame.status());
    if (!frame.ok()) return;
    const double tx = e[1].x, ty = e[1].y, wx = point->x - nearest.x, wy = point->y - nearest.y;
    const double cosine = (tx * wx + ty * wy) / (std::hypot(tx, ty) * std::hypot(wx, wy));
    if (!(std::fabs(cosine) <= tol)) return frame.fail(QV_E_NOT_ON_CURVE);
  }
  *projection = nearest;
}

QV_EXPORT void QVProjectPointOnTypeCurve2d(GPosition2d point, const GTypedCurve2d* curve,
                                           GPosition2d* projection, double* par,
                                           int* status) noexcept {
  qv::Frame frame("QVPjPtTcv2d", status);
  if (!frame.nonnull(curve, projection, par, curve ? curve->pCurve : nullptr)) return;
  const qv::typed::KindOps* k = qv::typed::accept(curve->type, kTypedProjection);
  if (!k) return frame.fail(QV_E_BAD_TYPE);
  const void* rec = curve->pCurve;
  switch (curve->type) {  // the kinds with a projection rule of their own
    case QV_TAG_LINE: {
      const GLine2d* line = static_cast<const GLine2d*>(rec);
      int on = 0;
      QVProjectPointOnLine2d(&point, line, 0, &on, projection, frame.status());
      if (!frame.ok()) return;
      if (!on) return frame.fail(QV_E_NOT_ON_CURVE);
      QVLineGetParameterFromPosition2d(line, projection, par, frame.status());
      return;
    }
    case QV_TAG_ELLIPSE:
      QVProjectPointOntoEllipEllipse2d(&point, static_cast<const GEllipse2d*>(rec), par, projection,
                                       frame.status());
      return;
    case QV_TAG_ARC:
      QVProjectPointOnArc2d(&point, static_cast<const GArc2d*>(rec), projection, frame.status());
      if (frame.ok())
        QVArcGetParameterFromPosition2d(static_cast<const GArc2d*>(rec), projection, par,
                                        frame.status());
      return;
    case QV_TAG_BSPLINE:
      QVProjectPointOnCurve2d(&point, static_cast<const GBspCurve2d*>(rec), projection,
                              frame.status());
      if (frame.ok())
        QVGBspCurveGetParameterFromPosition2d(static_cast<const GBspCurve2d*>(rec), projection, par,
                                              frame.status());
      return;
    default:
      break;
  }
  // Line strings, rectangles, complex strings: the parameter of the position, kept in the
  // curve's range (beyond an open end the foot on the end segment's line would leave it), then
  // its position.
  if (!frame.require(k->parameter_from_position && k->position_from_parameter)) return;
  double t = 0.0;
  k->parameter_from_position(rec, &point, &t, frame.status());
  if (!frame.ok()) return;
  if (k->range) {
    double lo = 0.0, hi = 0.0;
    k->range(rec, &lo, &hi, frame.status());
    if (!frame.ok()) return;
    if (lo <= hi) t = std::clamp(t, lo, hi);
  }
  k->position_from_parameter(rec, t, projection, frame.status());
  if (frame.ok()) *par = t;
}

QV_EXPORT void QVMinDistLnArPt2d(const GArc2d* arc, const GPosition2d* point, GLine2d* result,
                                 int* status) noexcept {
  qv::Frame frame("QVMLArPt2d", status);
  if (!frame.nonnull(arc, point, result)) return;
  double angle = 0.0, d = 0.0;
  GPosition2d nearest;
  QVMinDistInfArPt2d(arc, point, 0, &angle, &nearest, &d, frame.status());
  if (frame.ok()) *result = qv::distance::line_from_point(*point, nearest, d);
}

QV_EXPORT void QVMinDistLnElPt2d(const GEllipse2d* ellipse, const GPosition2d* point,
                                 GLine2d* result, int* status) noexcept {
  qv::Frame frame("QVMLElPt2d", status);
  if (!frame.nonnull(ellipse, point, result)) return;
  int circle = 0;
  QVEllipseIsCircle2d(ellipse, &circle, frame.status());
  if (!frame.ok()) return;
  double angle = 0.0;
  GPosition2d nearest;
  if (circle) {  // the circle's point at the point's angle
    QVEllipseGetParameterFromPosition2d(ellipse, point, &angle, frame.status());
    if (frame.ok()) QVEllipseGetPositionFromParameter2d(ellipse, angle, &nearest, frame.status());
  } else {
    QVProjectPointOntoEllipEllipse2d(point, ellipse, &angle, &nearest, frame.status());
  }
  if (!frame.ok()) return;
  *result = qv::distance::line_from_point(*point, nearest,
                                          static_cast<double>(OvDistance(point, &nearest)));
}

QV_EXPORT void QVMinDistLnPtTCv2d(const GTypedCurve2d* curve, const GPosition2d* point,
                                  GLine2d* result, int* status) noexcept {
  qv::Frame frame("QVMLPtTC2d", status);
  if (!frame.nonnull(curve, point, result)) return;
  double d = 0.0, par = 0.0;
  GPosition2d nearest;
  QVMinDistPtTCvWithProjPoint2d(curve, point, &d, &nearest, &par, frame.status());
  if (frame.ok()) *result = qv::distance::line_from_point(*point, nearest, d);
}

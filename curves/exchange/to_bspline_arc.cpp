// Elliptical arcs and ellipses as exact rational quadratic B-splines of 1 to 3 segments.
//
// The curve runs from the arc's start to its end in the arc's own sense over the parameter range
// [0, 1]; segment k covers [k/n, (k+1)/n]. Segments are built about the origin and moved by the
// centre at the end, so the poles keep their digits far from the origin.
#include <qvgeom2d/convert.h>
#include <qvgeom2d/tolerance.h>

#include <cmath>

#include "curves/exchange/convert_internal.h"
#include "frame/frame.h"
#include "frame/tol.h"

namespace qv::convert {

// The segment is the affine image, about the centre, of a unit circle's arc of half angle h
// about its middle direction. That arc's shoulder pole lies on the middle direction at 1 / cos h
// and has weight cos h, and affine maps keep both, so the shoulder pole is M / cos h with M the
// ellipse point at the middle angle. This is where the tangents at the ends cross and the
// weight that puts the shoulder point on M, taken in closed form: crossing the two tangents and
// solving for the weight through the chord lose about eps / h^2 of accuracy, enough to move the
// centre a conic analysis reads back from a 0.01 rad arc by more than the distance tolerance.
bool arc_segment(Frame& frame, const GEllipse2d& about_origin, double a0, double a_mid, double a1,
                 double half_sweep, Segment* seg) noexcept {
  GEllipseEval2d e0, e1, em;
  QVEvaluateEllipse2d(&about_origin, a0, &e0, frame.status());
  if (!frame.ok()) return false;
  QVEvaluateEllipse2d(&about_origin, a1, &e1, frame.status());
  if (!frame.ok()) return false;
  QVEvaluateEllipse2d(&about_origin, a_mid, &em, frame.status());
  if (!frame.ok()) return false;
  const GPosition2d p0 = e0.position, p2 = e1.position, m = em.position;
  const double ch = std::cos(half_sweep);
  // No segment to form: a sweep that is not positive or reaches a half turn, or end points that
  // coincide (an ellipse of radius 0).
  if (!(half_sweep > 0.0) || !(ch > 0.0) || (p0.x == p2.x && p0.y == p2.y)) {
    frame.fail(QV_E_NO_SOLUTION);
    return false;
  }
  *seg = Segment{p0, {m.x / ch, m.y / ch}, p2, ch};
  return true;
}

}  // namespace qv::convert

QV_EXPORT void QVGArc2dToGBspCurve2d(const GArc2d* arc, GBspCurve2d* curve, int* status) noexcept {
  qv::Frame frame("QVAr2dCv2d", status);
  if (!frame.nonnull(arc, curve)) return;
  double sweep = 0.0;
  QVArcGetSweepAngle2d(arc, &sweep, frame.status());
  if (!frame.ok()) return;
  const int n = sweep > 4.1887902047863905 ? 3 : (sweep > 2.0943951023931953 ? 2 : 1);
  if (!qv::convert::alloc_arrays(frame, *curve, 2 * n + 1, 3, true)) return;

  GEllipse2d about_origin = arc->ellipse;
  about_origin.center = {0.0, 0.0};
  const unsigned char sense = arc->ellipse.orientation;
  double a0 = arc->startAngle;
  for (int k = 0; k < n; ++k) {
    double a_mid = 0.0, a1 = 0.0;
    QVCalcAngleFromSweep2d(sense, a0, sweep / (2 * n), &a_mid, frame.status());
    if (!frame.ok()) return;
    QVCalcAngleFromSweep2d(sense, a0, sweep / n, &a1, frame.status());
    if (!frame.ok()) return;
    qv::convert::Segment seg;
    if (!qv::convert::arc_segment(frame, about_origin, a0, a_mid, a1, sweep / (2 * n), &seg))
      return;
    if (k == 0) {
      curve->pPoles[0] = seg.p0;
      curve->pWeights[0] = 1.0;
    }
    curve->pPoles[2 * k + 1] = seg.p1;
    curve->pWeights[2 * k + 1] = seg.w;
    curve->pPoles[2 * k + 2] = seg.p2;
    curve->pWeights[2 * k + 2] = 1.0;
    a0 = a1;
  }
  const GPosition2d c = arc->ellipse.center;
  for (int i = 0; i < 2 * n + 1; ++i) {
    curve->pPoles[i].x += c.x;
    curve->pPoles[i].y += c.y;
  }
  int at = 0;
  for (int i = 0; i < 3; ++i) curve->pKnots[at++] = 0.0;
  for (int k = 1; k < n; ++k) {
    curve->pKnots[at++] = static_cast<double>(k) / n;
    curve->pKnots[at++] = static_cast<double>(k) / n;
  }
  for (int i = 0; i < 3; ++i) curve->pKnots[at++] = 1.0;
  curve->length = -1.0;
  curve->scope = QV_SCOPE_PLANAR;
  curve->properties = 0;
  curve->form = QV_FORM_OPEN;
  if (n == 3) {
    unsigned char form = 0;
    QVSetForm2d(curve, 0, &form, frame.status());
    if (!frame.ok()) return;
    curve->form = form;
  }
  frame.post_validate(QVBspCurveValid2d, curve);
}

QV_EXPORT void QVGEllipse2dToGBspCurve2d(const GEllipse2d* ellipse, GBspCurve2d* curve,
                                         int* status) noexcept {
  qv::Frame frame("QVEl2dCv2d", status);
  if (!frame.nonnull(ellipse, curve)) return;
  const GArc2d whole{.ellipse = *ellipse, .startAngle = 0.0, .endAngle = qv::kTwoPi};
  QVGArc2dToGBspCurve2d(&whole, curve, frame.status());
}

// Polynomial B-spline approximation of an arc: the arc sampled at 20 Chebyshev nodes, the series
// economised by the spline library to the requested order within 0.05 of the fit tolerance,
// then the end poles put on the arc's end points and the poles next to them on the end
// tangents, so that the ends keep the arc's tangent directions.
#include <kelbra/conic.h>
#include <kelbra/geom.h>
#include <kelbra/memory.h>
#include <qvgeom2d/convert.h>

#include <array>
#include <cmath>

#include "curves/exchange/convert_internal.h"
#include "frame/frame.h"
#include "frame/tol.h"

namespace {

constexpr int kSamples = 20;

// Releases the arrays the spline library hands back.
struct SplineArrays {
  double* poles = nullptr;
  double* knots = nullptr;
  ~SplineArrays() {
    if (poles) KbFree(poles);
    if (knots) KbFree(knots);
  }
};

// The unbounded tangent line of the arc at the ellipse parameter t, in the arc's sense.
bool tangent_line(qv::Frame& frame, const GArc2d& arc, double t, GLine2d* line) {
  GEllipseEval2d e;
  QVEvaluateEllipse2d(&arc.ellipse, t, &e, frame.status());
  if (!frame.ok()) return false;
  const double l = std::hypot(e.tangent.x, e.tangent.y);
  if (!(l > 0.0)) return frame.fail(QV_E_DEGENERATE), false;
  *line = GLine2d{.rootPoint = e.position,
                  .direction = {e.tangent.x / l, e.tangent.y / l},
                  .start = -1e300,
                  .end = 1e300};
  return true;
}

bool project(qv::Frame& frame, const GLine2d& line, GPosition2d* pole) {
  double t = 0.0;
  int code = 0;
  GPosition2d foot;
  QVLineIsPositionOnLine2d(&line, pole, &t, &foot, &code, frame.status());
  if (!frame.ok()) return false;
  *pole = foot;
  return true;
}

}  // namespace

QV_EXPORT void QVGArcToPolyBspCurve2d(const GArc2d* arc, int order, GBspCurve2d* curve,
                                      int* status) noexcept {
  qv::Frame frame("QVArToPCv2d", status);
  if (!frame.nonnull(arc, curve)) return;
  const double tol = 0.05 * qv::fit_tolerance();
  int rc = KB_OK;
  std::array<double, kSamples> t{}, x{}, y{}, cx{}, cy{};
  KbChebyshevNodes(&rc, kSamples, t.data());
  if (!frame.spline(rc)) return;
  for (int i = 0; i < kSamples; ++i) {
    GPosition2d p;
    QVArcGetPositionFromRatio2d(arc, 0.5 * (t[i] + 1.0), &p, frame.status());
    if (!frame.ok()) return;
    x[i] = p.x;
    y[i] = p.y;
  }
  KbChebyshevCoefficients(&rc, kSamples, x.data(), cx.data());
  if (!frame.spline(rc)) return;
  KbChebyshevCoefficients(&rc, kSamples, y.data(), cy.data());
  if (!frame.spline(rc)) return;
  SplineArrays made;
  int n = 0;
  KbChebyshevToCurve2d(&rc, kSamples, cx.data(), cy.data(), order, tol, &n, &made.poles,
                       &made.knots);
  if (!frame.spline(rc)) return;

  if (!qv::convert::alloc_arrays(frame, *curve, n, order, false)) return;
  for (int i = 0; i < n; ++i) curve->pPoles[i] = {made.poles[i], made.poles[n + i]};
  for (int i = 0; i < n + order; ++i) curve->pKnots[i] = made.knots[i];
  curve->form = QV_FORM_OPEN;
  curve->scope = QV_SCOPE_PLANAR;
  curve->length = -1.0;
  curve->properties = 0;

  QVArcGetEndPoints2d(arc, &curve->pPoles[0], &curve->pPoles[n - 1], frame.status());
  if (!frame.ok()) return;
  if (order < 3) return;  // a polyline's vertices lie on the arc already
  GLine2d start_tangent, end_tangent;
  if (!tangent_line(frame, *arc, arc->startAngle, &start_tangent) ||
      !tangent_line(frame, *arc, arc->endAngle, &end_tangent))
    return;
  if (n == 3) {
    // One quadratic span: its middle pole is where both end tangents meet.
    const double p0[3] = {start_tangent.rootPoint.x, start_tangent.rootPoint.y, 0.0};
    const double d0[3] = {start_tangent.direction.x, start_tangent.direction.y, 0.0};
    const double p1[3] = {end_tangent.rootPoint.x, end_tangent.rootPoint.y, 0.0};
    const double d1[3] = {end_tangent.direction.x, end_tangent.direction.y, 0.0};
    double m[3];
    KbIntersectLines(&rc, p0, d0, p1, d1, m);
    if (rc == KB_OK) curve->pPoles[1] = {m[0], m[1]};
    return;
  }
  if (!project(frame, start_tangent, &curve->pPoles[1])) return;
  project(frame, end_tangent, &curve->pPoles[n - 2]);
}

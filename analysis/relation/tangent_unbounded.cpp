// Tangency of two curves, continued without bound when asked: at a given point by the two
// projections, otherwise at the meeting points found under the caller's tolerance, and at
// touching points that the intersection split into two close crossings.
#include <qvgeom2d/distance.h>
#include <qvgeom2d/relation.h>
#include <qvgeom2d/tolerance.h>

#include <algorithm>
#include <cmath>

#include "analysis/relation/relation_columns.h"
#include "analysis/relation/relation_internal.h"
#include "frame/frame.h"
#include "frame/tol.h"
#include "typed/edit.h"

namespace {

// The point's distance from the curve, its foot and the unit tangent there.
struct Foot {
  double distance = 0.0, parameter = 0.0;
  GPosition2d point{0.0, 0.0};
  GVector2d tangent{0.0, 0.0};
};

Foot foot_on(qv::Frame& frame, const GTypedCurve2d* c, const GPosition2d& p) noexcept {
  Foot f;
  QVMinDistPtTCvWithProjPoint2d(c, &p, &f.distance, &f.point, &f.parameter, frame.status());
  if (frame.ok()) QVTCvTanVec2d(c, f.parameter, &f.tangent, frame.status());
  return f;
}

double cross(const GVector2d& a, const GVector2d& b) noexcept { return a.x * b.y - a.y * b.x; }

// The global fit and distance tolerances set for one intersection and put back after it,
// whatever happened; a failure to put them back is reported when nothing failed before.
void intersect_under(qv::Frame& frame, const GTypedCurve2d* a, const GTypedCurve2d* b,
                     double tolerance, qv::relation::Meeting* m) noexcept {
  const double fit = qv::fit_tolerance(), distance = qv::distance_tolerance();
  QVSetFitTolerance(12.0 * tolerance, frame.status());
  if (!frame.ok()) return;
  QVSetDistanceTolerance(tolerance, frame.status());
  if (!frame.ok()) {
    int ignored = QV_OK;
    QVSetFitTolerance(fit, &ignored);
    return;
  }
  int found = QV_OK;
  qv::relation::intersect(frame, a, b, m);
  found = frame.code();
  frame.clear();
  QVSetDistanceTolerance(distance, frame.status());
  int restored = frame.code();
  frame.clear();
  QVSetFitTolerance(fit, frame.status());
  if (restored == QV_OK) restored = frame.code();
  frame.clear();
  frame.fail(found != QV_OK ? found : restored);
}

// Newton's search along curve b from `s` for the point whose tangent is parallel to the chord
// of normal n: g = D1 . n to zero. False when it gives up.
bool parallel_to_chord(qv::Frame& frame, const GTypedCurve2d* b, double s, const GVector2d& n,
                       GPosition2d* p) noexcept {
  for (int i = 0; i < 10; ++i) {
    GVector2d d[2];
    QVTypedCurveEvaluation2d(b, s, p, d, frame.status());
    if (!frame.ok()) return false;
    const double g = d[0].x * n.x + d[0].y * n.y;
    if (std::fabs(g) < 1e-12) return true;
    const double h = d[1].x * n.x + d[1].y * n.y;
    if (std::fabs(h) < 1e-12) return false;
    s -= g / h;
  }
  return false;
}

}  // namespace

QV_EXPORT void QVIsTwoInfTypedCurvesTangent2d(const GTypedCurve2d* curve1,
                                              const GTypedCurve2d* curve2, int extend,
                                              double tolerance, GPosition2d* point, int* tangent,
                                              int* status) noexcept {
  qv::Frame frame("QVIsTCsTan2d", status);
  if (!frame.nonnull(curve1, curve2, point, tangent)) return;
  *tangent = 0;
  if (!frame.require(curve1->pCurve && curve2->pCurve && tolerance > 0.0)) return;
  double tol = tolerance;
  if ((curve1->type == QV_TAG_BSPLINE || curve2->type == QV_TAG_BSPLINE) && tol > 1.0) {
    double l1 = 0.0, l2 = 0.0;
    QVTypedCurveApproxLength2d(curve1, &l1, frame.status());
    if (!frame.ok()) return;
    QVTypedCurveApproxLength2d(curve2, &l2, frame.status());
    if (!frame.ok()) return;
    tol = std::min(tol, 0.001 * std::min(l1, l2));
  }
  qv::typed::OwnedCurve own1, own2;
  const GTypedCurve2d* a = curve1;
  const GTypedCurve2d* b = curve2;
  if (extend) {
    QVTypedCurveExtendByInfOrDist2d(curve1, extend, -1.0, own1.get(), frame.status());
    if (!frame.ok()) return;
    QVTypedCurveExtendByInfOrDist2d(curve2, extend, -1.0, own2.get(), frame.status());
    if (!frame.ok()) return;
    a = own1.get();
    b = own2.get();
  }

  if (!qv::relation::point_missing(*point)) {
    const Foot fa = foot_on(frame, a, *point);
    if (!frame.ok() || fa.distance > tol) return;
    const Foot fb = foot_on(frame, b, *point);
    if (!frame.ok() || fb.distance > tol) return;
    const double dx = fa.point.x - fb.point.x, dy = fa.point.y - fb.point.y;
    *tangent = std::fabs(cross(fa.tangent, fb.tangent)) < tol && dx * dx + dy * dy < tol * tol;
    return;
  }

  qv::relation::Meeting m;
  intersect_under(frame, a, b, tol, &m);
  if (!frame.ok()) return;
  if (m.numOverlaps > 0) {
    *tangent = 1;
    *point = m.points[0];
    return;
  }
  if (m.numPoints == 0) return;

  // The meeting point where the tangents come closest to parallel.
  *tangent = 2;
  int best = 0;
  double smallest = 1e30;
  for (int i = 0; i < m.numPoints; ++i) {
    GVector2d ta{0.0, 0.0}, tb{0.0, 0.0};
    QVTCvTanVec2d(a, m.pars1[i], &ta, frame.status());
    if (!frame.ok()) return;
    QVTCvTanVec2d(b, m.pars2[i], &tb, frame.status());
    if (!frame.ok()) return;
    const double c = std::fabs(cross(ta, tb));
    if (c < smallest) {
      smallest = c;
      best = i;
    }
  }
  QVGTypedCurveGetPositionFromParameter2d(b, m.pars2[best], point, frame.status());
  if (!frame.ok()) return;
  if (smallest < tol) {
    *tangent = 1;
    return;
  }

  // Two close crossings may be one touching point split in two: the point of curve b between
  // them whose tangent is parallel to their chord, when it lies on curve a.
  for (int i = 0; i + 1 < m.numPoints; ++i) {
    GPosition2d p0{0.0, 0.0}, p1{0.0, 0.0};
    QVGTypedCurveGetPositionFromParameter2d(b, m.pars2[i], &p0, frame.status());
    if (!frame.ok()) return;
    QVGTypedCurveGetPositionFromParameter2d(b, m.pars2[i + 1], &p1, frame.status());
    if (!frame.ok()) return;
    const double dx = p1.x - p0.x, dy = p1.y - p0.y, d2 = dx * dx + dy * dy;
    if (d2 < 1.11e-14 || d2 > 225.0 * tol * tol) continue;
    const double len = std::sqrt(d2);
    const GVector2d n{-dy / len, dx / len};
    const GPosition2d mid{0.5 * (p0.x + p1.x), 0.5 * (p0.y + p1.y)};
    double s = 0.0;
    QVGTypedCurveGetParameterFromPosition2d(b, &mid, &s, frame.status());
    if (!frame.ok()) return;
    GPosition2d p{0.0, 0.0};
    const bool converged = parallel_to_chord(frame, b, s, n, &p);
    if (!frame.ok()) return;
    if (!converged) continue;
    double distance = 0.0;
    QVMinDistPtTCv2d(a, &p, &distance, frame.status());
    if (!frame.ok()) return;
    if (distance < tol) {
      *tangent = 1;
      *point = p;
    }
  }
}

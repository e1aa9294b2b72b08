// Scope of point sets and exchange-record poles, and the knot-vector check.
#include <kelbra/classify.h>
#include <kelbra/eval.h>
#include <kelbra/vector3.h>
#include <qvgeom2d/tolerance.h>

#include <algorithm>
#include <cmath>

#include "frame/frame.h"
#include "frame/scratch.h"
#include "frame/tol.h"

namespace qv::classify {

// Squared distance of p from c.
inline double squared(const GPosition2d& p, const GPosition2d& c) {
  const double dx = p.x - c.x, dy = p.y - c.y;
  return dx * dx + dy * dy;
}

// Two neighbouring knots count as one when closer than the tolerance (or exactly equal, so that
// a tolerance of 0 still sees repeated knots).
inline bool same_knot(double a, double b, double tol) {
  const double gap = b - a;
  return gap == 0.0 || gap < tol;
}

}  // namespace qv::classify

QV_EXPORT void QVSetScope2d(int count, const GPosition2d* points, int /*rational*/,
                            const double* /*weights*/, unsigned char* scope, int* status) noexcept {
  qv::Frame frame("QVStScope2d", status);
  if (!frame.nonnull(scope) || !frame.require(count >= 0 && (count == 0 || points))) return;
  *scope = QV_SCOPE_POINT;
  if (count == 0) return;  // nothing spans anything: no centroid to take
  const double d = qv::distance_tolerance(), q = d * d / 4.0;

  GPosition2d c{0.0, 0.0};
  for (int i = 0; i < count; ++i) {
    c.x += points[i].x;
    c.y += points[i].y;
  }
  c.x /= count;
  c.y /= count;
  // A NaN coordinate lies within no distance of anything: it spreads the set.
  bool spread = false;
  for (int i = 0; i < count && !spread; ++i) spread = !(qv::classify::squared(points[i], c) <= q);
  if (!spread) return;
  *scope = QV_SCOPE_PLANAR;
  if (count == 2) {
    *scope = QV_SCOPE_LINEAR;
    return;
  }

  // Quick rejection: two sample points far off the line through the centroid and the first
  // point make the set planar without the full classification.
  if (count > 4 && qv::classify::squared(points[0], c) > q) {
    GVector2d n{points[0].y - c.y, c.x - points[0].x};
    const double len = std::hypot(n.x, n.y);
    n.x /= len;
    n.y /= len;
    for (const int i : {count / 4, static_cast<int>(3LL * count / 4)}) {
      const double off = (points[i].x - c.x) * n.x + (points[i].y - c.y) * n.y;
      if (std::fabs(off) > 10.0 * d) return;
    }
  }

  qv::Scratch<double> work(3LL * count);
  if (!work.ok()) return frame.fail(QV_E_OVERFLOW);
  for (int i = 0; i < count; ++i) {
    work[3 * i] = points[i].x;
    work[3 * i + 1] = points[i].y;
    work[3 * i + 2] = 0.0;
  }
  int cls = 0, rc = 0;
  KbClassifyPoints(count, work.data(), nullptr, 2, &cls, &rc);
  if (!frame.spline(rc)) return;
  if (cls == KB_CLASS_COLLINEAR) *scope = QV_SCOPE_LINEAR;
}

QV_EXPORT void QVSetScope(int numPoles, const double* poles, int rational, const double* weights,
                          unsigned char* scope, int* status) noexcept {
  qv::Frame frame("QVStScope", status);
  if (!frame.nonnull(scope)) return;
  if (!frame.require(numPoles >= 0 && (numPoles == 0 || poles) && (!rational || weights))) return;
  *scope = QV_SCOPE_UNCLASSIFIED;
  int cls = 0, rc = 0;
  KbClassifyPoints(numPoles, poles, rational ? weights : nullptr, 3, &cls, &rc);
  if (!frame.spline(rc)) return;
  switch (cls) {
    case KB_CLASS_COINCIDENT:
      *scope = QV_SCOPE_POINT;
      break;
    case KB_CLASS_COLLINEAR:
      *scope = QV_SCOPE_LINEAR;
      break;
    case KB_CLASS_PLANAR:
      *scope = QV_SCOPE_PLANAR;
      break;
    case KB_CLASS_NONPLANAR:
      *scope = QV_SCOPE_NONPLANAR;
      break;
    default:
      break;
  }
}

QV_EXPORT void QVCheckKnots(int numKnots, unsigned char order, const double* knots,
                            double tolerance, int* valid, int* status) noexcept {
  qv::Frame frame("QVChkKts", status);
  if (!frame.nonnull(valid) || !frame.require(numKnots >= 0 && (numKnots == 0 || knots))) return;
  *valid = 1;
  if (numKnots == 0) return;
  using qv::classify::same_knot;
  // A NaN knot is no more non-decreasing than a knot that drops.
  for (int i = 0; i + 1 < numKnots; ++i)
    if (!(knots[i] <= knots[i + 1])) {
      *valid = 0;
      return;
    }

  const int k = order;
  int lead = 1;
  while (lead < numKnots && same_knot(knots[lead - 1], knots[lead], tolerance)) ++lead;
  int trail = 1;
  while (trail < numKnots &&
         same_knot(knots[numKnots - 1 - trail], knots[numKnots - trail], tolerance))
    ++trail;
  if (lead > k || trail > k) {
    *valid = 0;
    return;
  }

  // Interior runs, counted within indices order .. numKnots - order.
  const int last = numKnots - k;
  int run = 0;
  for (int i = k; i <= last; ++i) {
    run = i > k && same_knot(knots[i - 1], knots[i], tolerance) ? run + 1 : 1;
    if (run > k - 1) {
      *valid = 0;
      return;
    }
  }
}

namespace qv::classify {

// The tangent test shared by both form classifications: unit tangents parallel within
// max(m / h * 1e-14, relative tolerance) and pointing the same way. `cross` is the length (or
// z-component) of the cross product of the unit tangents, m the largest pole distance from the
// origin, h the shorter of the two derivatives.
inline bool tangents_agree(double cross, double dot, double m, double h) {
  const double tau = std::max(m / h * 1e-14, relative_tolerance());
  return std::fabs(cross) <= tau && dot > 0.0;
}

}  // namespace qv::classify

QV_EXPORT void QVSetForm2d(const GBspCurve2d* curve, int periodic, unsigned char* form,
                           int* status) noexcept {
  qv::Frame frame("QVStForm2d", status);
  if (!frame.nonnull(curve, form)) return;
  *form = QV_FORM_UNCLASSIFIED;
  if (periodic != 0) {
    *form = QV_FORM_PERIODIC;
    return;
  }
  *form = QV_FORM_OPEN;
  if (curve->scope == QV_SCOPE_POINT) return;
  // The range end knots[numPoles] must lie inside the knot array.
  if (!frame.require(curve->pKnots && curve->pPoles && curve->order >= 1 &&
                     curve->numPoles >= curve->order && curve->numKnots > curve->numPoles))
    return;
  const double d = qv::distance_tolerance();

  // The ends of the curve's range, knots[order - 1] and knots[numPoles]: position, first and
  // second derivative at each.
  GPosition2d s[3], e[3];
  QVBspCurveEval2d(*curve, curve->pKnots[curve->order - 1], 2, s, frame.status());
  if (!frame.ok()) return;
  QVBspCurveEval2d(*curve, curve->pKnots[curve->numPoles], 2, e, frame.status());
  if (!frame.ok()) return;
  if (!(std::hypot(e[0].x - s[0].x, e[0].y - s[0].y) < d)) return;  // NaN ends stay open

  *form = QV_FORM_CLOSED;
  const GVector2d d1s{s[1].x, s[1].y}, d1e{e[1].x, e[1].y};
  const double l1 = std::hypot(d1s.x, d1s.y), l2 = std::hypot(d1e.x, d1e.y);
  if (l1 < d || l2 < d) return;
  double m = 0.0;
  for (uint32_t i = 0; i < curve->numPoles; ++i)
    m = std::max(m, std::hypot(curve->pPoles[i].x, curve->pPoles[i].y));
  const GVector2d t1{d1s.x / l1, d1s.y / l1}, t2{d1e.x / l2, d1e.y / l2};
  if (!qv::classify::tangents_agree(t1.x * t2.y - t1.y * t2.x, t1.x * t2.x + t1.y * t2.y, m,
                                    std::min(l1, l2)))
    return;
  *form = QV_FORM_CLOSED_TANGENT;

  if (curve->order <= 2) return;
  // Signed radii of curvature |D1|^3 / (D1 x D2) at the two ends.
  const double cs = d1s.x * s[2].y - d1s.y * s[2].x;
  const double ce = d1e.x * e[2].y - d1e.y * e[2].x;
  if (std::fabs(cs) > 1e-12 && std::fabs(ce) > 1e-12 &&
      std::fabs(l1 * l1 * l1 / cs - l2 * l2 * l2 / ce) < d)
    *form = QV_FORM_CLOSED_CURVATURE;
}

QV_EXPORT void QVSetFormCurve(const TAVbsp_curve* record, unsigned char scope, unsigned char* form,
                              int* status) noexcept {
  qv::Frame frame("QVStFrmCv", status);
  if (!frame.nonnull(record, form)) return;
  *form = QV_FORM_UNCLASSIFIED;
  if (record->closed == 0 || scope == QV_SCOPE_POINT) {
    *form = QV_FORM_OPEN;
    return;
  }
  if (record->periodic != 0) {
    *form = QV_FORM_PERIODIC;
    return;
  }
  *form = QV_FORM_CLOSED;
  // Whatever is read below must be there: the poles (and weights when rational) for the
  // classification, the knots up to index num_poles for the ends.
  const long long poles = record->num_poles;
  if (!frame.require(poles >= 0 && (poles == 0 || record->poles) &&
                     (!record->rational || record->weights) &&
                     (poles == 0 || (record->knots && record->num_knots > poles))))
    return;
  const double* weights = record->rational ? record->weights : nullptr;
  int rc = 0;
  if (scope == QV_SCOPE_UNCLASSIFIED) {
    int cls = 0;
    KbClassifyPoints(record->num_poles, record->poles, weights, 3, &cls, &rc);
    if (!frame.spline(rc)) return;
    if (cls == KB_CLASS_COINCIDENT) {
      *form = QV_FORM_OPEN;
      return;
    }
  }
  // The range ends are indexed before the evaluation sees the record: an order it would refuse
  // fails here the same way.
  if (record->order < 1 || record->num_poles < record->order) return frame.fail(QV_E_FAILED);
  const double d = qv::distance_tolerance();
  const double params[2] = {record->knots[record->order - 1], record->knots[record->num_poles]};
  double s[6], e[6];  // position then first derivative
  KbCurveEvalDeriv(record, params[0], 1, s, &rc);
  if (!frame.spline(rc)) return;
  KbCurveEvalDeriv(record, params[1], 1, e, &rc);
  if (!frame.spline(rc)) return;

  double t1[3] = {s[3], s[4], s[5]}, t2[3] = {e[3], e[4], e[5]};
  const double l1 = static_cast<double>(KbLength3d(&rc, t1));
  const double l2 = static_cast<double>(KbLength3d(&rc, t2));
  if (l1 < d || l2 < d) return;
  double m = 0.0;  // over the Cartesian poles
  for (int i = 0; i < record->num_poles; ++i) {
    const double w = weights && weights[i] > 0.0 ? weights[i] : 1.0;
    const double* p = record->poles + 3 * i;
    m = std::max(m, std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]) / w);
  }
  for (int k = 0; k < 3; ++k) {
    t1[k] /= l1;
    t2[k] /= l2;
  }
  double n[3];
  KbCross3d(&rc, t1, t2, n);
  if (!qv::classify::tangents_agree(static_cast<double>(KbLength3d(&rc, n)),
                                    static_cast<double>(KbDot3d(&rc, t1, t2)), m, std::min(l1, l2)))
    return;
  *form = QV_FORM_CLOSED_TANGENT;

  if (record->order <= 2) return;
  KbCurvatureInfo info[2];
  KbCurveCurvature(record, 2, params, 1.0, info, &rc);
  if (!frame.spline(rc)) return;
  if (info[0].radius == -1.0 || info[0].second == -1.0 || info[1].radius == -1.0 ||
      info[1].second == -1.0 || !(std::fabs(info[0].radius - info[1].radius) < d))
    return;
  // The directions from each end to its centre of curvature must agree: parallel (cross product
  // below d^2 / 2) and the same way round, so that a seam where the curve bends to the other
  // side is not taken for curvature continuity.
  double u1[3], u2[3];
  for (int k = 0; k < 3; ++k) {
    u1[k] = info[0].centre[k] - s[k];
    u2[k] = info[1].centre[k] - e[k];
  }
  KbNormalize3d(&rc, u1);
  if (!frame.spline(rc)) return;
  KbNormalize3d(&rc, u2);
  if (!frame.spline(rc)) return;
  double c[3];
  KbCross3d(&rc, u1, u2, c);
  if (static_cast<double>(KbLength3d(&rc, c)) < d * d / 2.0 &&
      static_cast<double>(KbDot3d(&rc, u1, u2)) > 0.0)
    *form = QV_FORM_CLOSED_CURVATURE;
}

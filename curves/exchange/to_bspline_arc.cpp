// Elliptical arcs and ellipses as exact rational quadratic B-splines of 1 to 3 segments.
//
// The curve runs from the arc's start to its end in the arc's own sense over the parameter range
// [0, 1]; segment k covers [k/n, (k+1)/n]. Segments are built about the origin and moved by the
// centre at the end, so the poles keep their digits far from the origin.
#include <qvgeom2d/convert.h>
#include <qvgeom2d/intersect.h>
#include <qvgeom2d/tolerance.h>

#include <cmath>

#include "curves/exchange/convert_internal.h"
#include "frame/frame.h"
#include "frame/tol.h"

namespace qv::convert {

namespace {

struct Pt {
  double x, y;
};
Pt operator-(Pt a, Pt b) { return {a.x - b.x, a.y - b.y}; }
double dot(Pt a, Pt b) { return a.x * b.x + a.y * b.y; }
double len(Pt a) { return std::sqrt(dot(a, a)); }
Pt pt(const GPosition2d& p) { return {p.x, p.y}; }

// The unbounded line through p along v (normalised here; a zero v gives a zero direction, which
// the intersection reports as parallel).
GLine2d carrier(Pt p, Pt v) {
  const double l = len(v);
  const GUnitVector2d u = l > 0.0 ? GUnitVector2d{v.x / l, v.y / l} : GUnitVector2d{0.0, 0.0};
  return GLine2d{.rootPoint = {p.x, p.y}, .direction = u, .start = 0.0, .end = 0.0};
}

enum class Crossing { one, none, error };

// The crossing of two unbounded lines; `none` when they are parallel to the intersection's
// angular threshold or overlap.
Crossing cross_lines(Frame& frame, const GLine2d& a, const GLine2d& b, Pt* x) {
  int n = 0, overlap = 0;
  GPosition2d pts[2];
  double p1[2], p2[2];
  QVIntersectInfLnLn2d(&a, &b, 1, &n, pts, p1, p2, &overlap, frame.status());
  if (!frame.ok()) return Crossing::error;
  if (n != 1 || overlap != 0) return Crossing::none;
  *x = pt(pts[0]);
  return Crossing::one;
}

}  // namespace

bool arc_segment(Frame& frame, const GEllipse2d& about_origin, double a0, double a_mid, double a1,
                 double half_sweep, Segment* seg) noexcept {
  GEllipseEval2d e0, e1, em;
  QVEvaluateEllipse2d(&about_origin, a0, &e0, frame.status());
  if (!frame.ok()) return false;
  QVEvaluateEllipse2d(&about_origin, a1, &e1, frame.status());
  if (!frame.ok()) return false;
  QVEvaluateEllipse2d(&about_origin, a_mid, &em, frame.status());
  if (!frame.ok()) return false;
  const Pt p0 = pt(e0.position), p2 = pt(e1.position), m = pt(em.position);
  Pt p1{}, w_pt{};
  Crossing c = cross_lines(frame, carrier(p0, {e0.tangent.x, e0.tangent.y}),
                           carrier(p2, {e1.tangent.x, e1.tangent.y}), &p1);
  if (c == Crossing::one) c = cross_lines(frame, carrier(p0, p2 - p0), carrier(p1, m - p1), &w_pt);
  if (c == Crossing::error) return false;
  if (c == Crossing::none) {
    // A segment so short that its end tangents count as parallel to the line crossing's
    // threshold still has an exact quadratic form. The segment is the affine image of a unit
    // circle's arc of half angle h about its middle, whose shoulder pole lies on the middle
    // direction at 1/cos h with weight cos h; affine maps keep both, so about the centre the
    // shoulder pole is M / cos h.
    const double ch = std::cos(half_sweep);
    if (!(half_sweep > 0.0) || !(ch > 0.0) || (p0.x == p2.x && p0.y == p2.y)) {
      frame.fail(QV_E_NO_SOLUTION);
      return false;
    }
    *seg = Segment{{p0.x, p0.y}, {m.x / ch, m.y / ch}, {p2.x, p2.y}, ch};
    return true;
  }
  const double eps = 0.01 * relative_tolerance();
  double w = 1.0;
  if (len(w_pt - p2) >= eps) {
    const double r = len(p0 - w_pt) / len(w_pt - p2);
    const double t = std::sqrt(r) / (1.0 + std::sqrt(r));
    const Pt d = p1 - m;
    const double den = 2.0 * t * (1.0 - t) * dot(d, d);
    if (std::fabs(den) > eps)
      w = ((1 - t) * (1 - t) * dot(m - p0, d) + t * t * dot(m - p2, d)) / den;
  } else {
    p1 = m;  // the shoulder line meets the chord at its end: a flat segment
  }
  *seg = Segment{{p0.x, p0.y}, {p1.x, p1.y}, {p2.x, p2.y}, w};
  return true;
}

}  // namespace qv::convert

QV_EXPORT void QVGArc2dToGBspCurve2d(const GArc2d* arc, GBspCurve2d* curve, int* status) noexcept {
  qv::Frame frame("QVAr2dCv2d", status);
  if (!frame.require(arc && curve)) return;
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
  if (!frame.require(ellipse && curve)) return;
  const GArc2d whole{.ellipse = *ellipse, .startAngle = 0.0, .endAngle = qv::kTwoPi};
  QVGArc2dToGBspCurve2d(&whole, curve, frame.status());
}

// Nearest and farthest pairs with parallel tangents of two conics or B-spline curves.
#include <kelbra/distance.h>
#include <kelbra/eval.h>
#include <qvgeom2d/arc.h>
#include <qvgeom2d/distance.h>
#include <qvgeom2d/exchange.h>
#include <qvgeom2d/typed.h>

#include <cmath>
#include <utility>

#include "analysis/distance/distance_internal.h"
#include "frame/tol.h"

namespace {

// One pair of the answer.
struct Found {
  int found = 0;
  double par1 = 0.0, par2 = 0.0;
  GPosition2d p1{0.0, 0.0}, p2{0.0, 0.0};
  int on[2] = {1, 1};
  double distance = 0.0;
};

// A conic as an arc (an ellipse is the arc of its whole turn in its own sense).
GArc2d arc_of(const GTypedCurve2d& c) noexcept {
  if (c.type == QV_TAG_ARC) return *static_cast<const GArc2d*>(c.pCurve);
  const GEllipse2d& e = *static_cast<const GEllipse2d*>(c.pCurve);
  const bool up = e.orientation != 0;
  return GArc2d{e, up ? 0.0 : qv::kTwoPi, up ? qv::kTwoPi : 0.0};
}

// Whether the point lies on the bounded curve: an arc within its range, any other kind always.
int on_curve(qv::Frame& frame, const GTypedCurve2d& c, const GPosition2d& p) noexcept {
  if (c.type != QV_TAG_ARC) return 1;
  double t = 0.0;
  GPosition2d foot;
  int code = 0;
  QVArcIsPositionOnArc2d(static_cast<const GArc2d*>(c.pCurve), &p, &t, &foot, &code,
                         frame.status());
  return std::abs(code) <= 1 ? 1 : 0;
}

// Parameters and flags of a pair from its points.
void complete(qv::Frame& frame, const GTypedCurve2d& a, const GTypedCurve2d& b, Found* f) noexcept {
  QVGTypedCurveGetParameterFromPosition2d(&a, &f->p1, &f->par1, frame.status());
  if (frame.ok()) QVGTypedCurveGetParameterFromPosition2d(&b, &f->p2, &f->par2, frame.status());
  if (!frame.ok()) return;
  f->on[0] = on_curve(frame, a, f->p1);
  f->on[1] = on_curve(frame, b, f->p2);
  f->distance = static_cast<double>(OvDistance(&f->p1, &f->p2));
}

// The common-normal solver from (s, t): true with the pair on success, false when it finds no
// pair (answers 4 and -12); another answer is status 1.
bool common_normal(qv::Frame& frame, const TAVbsp_curve* a, const TAVbsp_curve* b, double s,
                   double t, Found* f, double* ps, double* pt) noexcept {
  double p[3], q[3], d = 0.0;
  int rc = 0;
  KbCurveCurveCommonNormal(&rc, a, b, s, t, ps, pt, p, q, &d);
  if (rc == 4 || rc == -12) return false;
  if (!frame.spline(rc)) return false;
  f->p1 = GPosition2d{p[0], p[1]};
  f->p2 = GPosition2d{q[0], q[1]};
  f->distance = d;
  return true;
}

// True when the curvature at each point of a pair bends the curve so that the pair is a
// farthest one: w . C1'' >= 0 and w . C2'' < 0, w from the first point to the second.
bool bends_apart(qv::Frame& frame, const TAVbsp_curve* a, const TAVbsp_curve* b, double s, double t,
                 const Found& f) noexcept {
  double da[9], db[9];
  int rc = 0;
  KbCurveEvalDeriv(a, s, 2, da, &rc);
  if (!frame.spline(rc)) return false;
  KbCurveEvalDeriv(b, t, 2, db, &rc);
  if (!frame.spline(rc)) return false;
  const double wx = f.p2.x - f.p1.x, wy = f.p2.y - f.p1.y;
  return wx * da[6] + wy * da[7] >= 0.0 && wx * db[6] + wy * db[7] < 0.0;
}

// A B-spline curve first: the library's global nearest and farthest pairs start the
// common-normal solver.
void spline_pairs(qv::Frame& frame, const GTypedCurve2d& c1, const GTypedCurve2d& c2, Found* mn,
                  Found* mx) noexcept {
  qv::ExchangeGuard a(frame), b(frame);
  QVGTypedCurve2dToTAVbsp_curve(&c1, a.out(), frame.status());
  if (frame.ok()) QVGTypedCurve2dToTAVbsp_curve(&c2, b.out(), frame.status());
  if (!frame.ok()) return;
  const double tol = qv::distance_tolerance();
  qv::distance::Closest near, far;
  if (!qv::distance::nearest(frame, a.get(), b.get(), QV_E_FAILED, &near)) return;
  double s = 0.0, t = 0.0;
  if (near.distance > 0.0 &&
      common_normal(frame, a.get(), b.get(), near.par1, near.par2, mn, &s, &t)) {
    mn->found = mn->distance <= near.distance + tol ? 1 : 0;
    if (mn->found) complete(frame, c1, c2, mn);
  }
  if (!frame.ok()) return;
  if (!qv::distance::farthest(frame, a.get(), b.get(), QV_E_FAILED, &far)) return;
  bool solved = common_normal(frame, a.get(), b.get(), far.par1, far.par2, mx, &s, &t);
  if (!frame.ok()) return;
  if (!solved) {  // once more from the middles of both curves
    const double m1 = 0.5 * (a->knots[a->order - 1] + a->knots[a->num_poles]);
    const double m2 = 0.5 * (b->knots[b->order - 1] + b->knots[b->num_poles]);
    solved = common_normal(frame, a.get(), b.get(), m1, m2, mx, &s, &t);
    if (!frame.ok()) return;
    if (solved && mn->found && OvDistance(&mx->p1, &mn->p1) <= tol &&
        OvDistance(&mx->p2, &mn->p2) <= tol)
      solved = false;  // the nearest pair again
  }
  if (!solved) return;
  const bool apart = bends_apart(frame, a.get(), b.get(), s, t, *mx);
  if (!frame.ok() || !apart) return;
  mx->found = 1;
  complete(frame, c1, c2, mx);
}

// Two circles in closed form.
void circle_pairs(qv::Frame& frame, const GTypedCurve2d& c1, const GTypedCurve2d& c2,
                  const GArc2d& a, const GArc2d& b, Found* mn, Found* mx) noexcept {
  const GPosition2d& o1 = a.ellipse.center;
  const GPosition2d& o2 = b.ellipse.center;
  const double r1 = std::hypot(a.ellipse.majorAxis.x, a.ellipse.majorAxis.y);
  const double r2 = std::hypot(b.ellipse.majorAxis.x, b.ellipse.majorAxis.y);
  const double dx = o2.x - o1.x, dy = o2.y - o1.y, d = std::hypot(dx, dy);
  // The line of the centres; concentric circles take the +x axis.
  const double ux = d > 0.0 ? dx / d : 1.0, uy = d > 0.0 ? dy / d : 0.0;
  auto on = [](const GPosition2d& o, double r, double sx, double sy) {
    return GPosition2d{o.x + r * sx, o.y + r * sy};
  };
  // Farthest: each circle's point opposite the other centre.
  mx->p1 = on(o1, r1, -ux, -uy);
  mx->p2 = on(o2, r2, ux, uy);
  mx->found = 1;
  if (r1 + r2 <= d) {  // apart: the points facing each other
    mn->p1 = on(o1, r1, ux, uy);
    mn->p2 = on(o2, r2, -ux, -uy);
    mn->found = 1;
  } else if (d + std::fmin(r1, r2) < std::fmax(r1, r2)) {
    // One inside the other without meeting: both points on the side where the rims come
    // nearest (the +x axis for concentric circles).
    const double side = d > 0.0 && r2 > r1 ? -1.0 : 1.0;
    mn->p1 = on(o1, r1, side * ux, side * uy);
    mn->p2 = on(o2, r2, side * ux, side * uy);
    mn->found = 1;
  } else {  // they meet: no nearest pair, distance 0
    mn->p1 = on(o1, r1, ux, uy);
    mn->p2 = on(o2, r2, -ux, -uy);
  }
  complete(frame, c1, c2, mx);
  if (frame.ok()) complete(frame, c1, c2, mn);
  if (!mn->found) mn->distance = 0.0;
}

// Two conics, not both circles: the library's nearest and farthest points of the whole
// ellipses.
void conic_pairs(qv::Frame& frame, const GTypedCurve2d& c1, const GTypedCurve2d& c2,
                 const GArc2d& a, const GArc2d& b, Found* mn, Found* mx) noexcept {
  qv::ExchangeGuard ea(frame), eb(frame);
  qv::distance::to_exchange(&a.ellipse, ea, frame);
  if (frame.ok()) qv::distance::to_exchange(&b.ellipse, eb, frame);
  if (!frame.ok()) return;
  qv::distance::Closest near, far;
  if (!qv::distance::nearest(frame, ea.get(), eb.get(), QV_E_NO_SOLUTION, &near)) return;
  mn->p1 = near.point1;
  mn->p2 = near.point2;
  complete(frame, c1, c2, mn);
  if (!frame.ok()) return;
  mn->found = near.distance >= qv::distance_tolerance() ? 1 : 0;
  if (!mn->found) mn->distance = 0.0;
  if (!qv::distance::farthest(frame, ea.get(), eb.get(), QV_E_NO_SOLUTION, &far)) return;
  mx->p1 = far.point1;
  mx->p2 = far.point2;
  mx->found = 1;
  complete(frame, c1, c2, mx);
}

void swap_pair(Found* f) noexcept {
  std::swap(f->par1, f->par2);
  std::swap(f->p1, f->p2);
  std::swap(f->on[0], f->on[1]);
}

}  // namespace

QV_EXPORT void QVMinMaxDist2TypedCurvesWithParTangents(
    const GTypedCurve2d* curve1, const GTypedCurve2d* curve2, int* minFound, double* minPar1,
    double* minPar2, GPosition2d* minPoint1, GPosition2d* minPoint2, int minOnCurve[2],
    double* minDistance, int* maxFound, double* maxPar1, double* maxPar2, GPosition2d* maxPoint1,
    GPosition2d* maxPoint2, int maxOnCurve[2], double* maxDistance, int* status) noexcept {
  qv::Frame frame("QVMnMx2TCPT2d", status);
  if (!frame.nonnull(curve1, curve2, minFound, minPar1, minPar2, minPoint1, minPoint2, minOnCurve,
                     minDistance, maxFound, maxPar1, maxPar2, maxPoint1, maxPoint2, maxOnCurve,
                     maxDistance))
    return;
  auto kind_ok = [](const GTypedCurve2d* c) {
    return c->pCurve &&
           (c->type == QV_TAG_ELLIPSE || c->type == QV_TAG_ARC || c->type == QV_TAG_BSPLINE);
  };
  if (!frame.require(kind_ok(curve1) && kind_ok(curve2))) return;
  Found mn, mx;
  if (curve1->type == QV_TAG_BSPLINE) {
    spline_pairs(frame, *curve1, *curve2, &mn, &mx);
  } else if (curve2->type == QV_TAG_BSPLINE) {
    // A conic first: the B-spline curve's path, the pair the other way round.
    spline_pairs(frame, *curve2, *curve1, &mn, &mx);
    swap_pair(&mn);
    swap_pair(&mx);
  } else {
    const GArc2d a = arc_of(*curve1), b = arc_of(*curve2);
    int circle1 = 0, circle2 = 0;
    QVArcIsCircular2d(&a, &circle1, frame.status());
    QVArcIsCircular2d(&b, &circle2, frame.status());
    if (!frame.ok()) return;
    if (circle1 && circle2)
      circle_pairs(frame, *curve1, *curve2, a, b, &mn, &mx);
    else
      conic_pairs(frame, *curve1, *curve2, a, b, &mn, &mx);
  }
  if (!frame.ok()) return;
  *minFound = mn.found;
  *minPar1 = mn.par1;
  *minPar2 = mn.par2;
  *minPoint1 = mn.p1;
  *minPoint2 = mn.p2;
  minOnCurve[0] = mn.on[0];
  minOnCurve[1] = mn.on[1];
  *minDistance = mn.distance;
  *maxFound = mx.found;
  *maxPar1 = mx.par1;
  *maxPar2 = mx.par2;
  *maxPoint1 = mx.p1;
  *maxPoint2 = mx.p2;
  maxOnCurve[0] = mx.on[0];
  maxOnCurve[1] = mx.on[1];
  *maxDistance = mx.distance;
}

// Pole edits of B-spline curves (one pole, an end tangent, the repair of vanishing one-sided
// derivatives), the circle of curvature and the parameters where the first derivative jumps.
#include <kelbra/continuity.h>
#include <qvgeom2d/bspline.h>
#include <qvgeom2d/exchange.h>
#include <qvgeom2d/intersect.h>
#include <qvgeom2d/memory.h>
#include <qvgeom2d/tolerance.h>

#include <cmath>

#include "curves/bspline/bspline_internal.h"
#include "frame/exchange_guard.h"
#include "frame/frame.h"
#include "frame/scratch.h"
#include "frame/tol.h"

namespace qv::bspline {
namespace {

// The limits here are what the indexing below relies on: with order at least 2 the degree p =
// order - 1 is never zero, and with no fewer poles than the order the range K[p] .. K[n] exists.
bool readable(const GBspCurve2d& c) noexcept {
  return well_formed(c) && c.order >= 2 && c.numPoles >= c.order && c.pPoles && c.pKnots;
}

double length_of(GVector2d v) noexcept { return std::sqrt(v.x * v.x + v.y * v.y); }

GVector2d between(GPosition2d a, GPosition2d b) noexcept { return {b.x - a.x, b.y - a.y}; }

// First derivative of the record from one side (side < 0 left) at t.
bool sided_derivative(Frame& frame, const TAVbsp_curve& rec, double t, int side,
                      GVector2d* d) noexcept {
  // Room for two triples, the point and its derivative; the derivative's x and y are read from
  // places 3 and 4.
  double out[6];
  int rc = KB_OK;
  KbCurveEvalSided(&rc, &rec, t, 1, side, out);
  if (!frame.spline(rc)) return false;
  *d = {out[3], out[4]};
  return true;
}

// Moves pole `moved` to `from` + h unit(`toward` - `from`), h = max(1% of that distance, T),
// when the distance exceeds T.
void nudge(GBspCurve2d& c, std::size_t moved, std::size_t from, std::size_t toward,
           double T) noexcept {
  const GVector2d v = between(c.pPoles[from], c.pPoles[toward]);
  const double len = length_of(v);
  // Written as a negation so that a NaN length stops here too. Past this test len is positive,
  // which makes the divisions below valid, and h is smaller than len, so the moved pole lands
  // strictly between the other two.
  if (!(len > T)) return;
  // With T = 0.1, `from` (0, 0) and `toward` (3, 4), len is 5 and h is max(0.05, 0.1) = 0.1, which
  // puts the pole at (0.06, 0.08).
  const double h = std::fmax(0.01 * len, T);
  c.pPoles[moved] = {c.pPoles[from].x + h * v.x / len, c.pPoles[from].y + h * v.y / len};
}

// Whether the two one-sided first derivatives at a knot make a cusp: mode 1, unless they are
// equal (within the relative tolerance of the larger); other modes, unless they are parallel and
// point the same way.
bool is_cusp(int mode, GVector2d l, GVector2d r) noexcept {
  if (mode == 1) {
    const double gap = length_of({l.x - r.x, l.y - r.y});
    // The strict comparison keeps two zero derivatives from counting as a cusp, since 0 > 0 fails.
    return gap > relative_tolerance() * std::fmax(length_of(l), length_of(r));
  }
  // Derivatives (1, 0) and (2, 0) pass as smooth here but are a cusp in mode 1; (1, 0) and (-1, 0)
  // have the product -1 and are a cusp in both. A zero derivative gives the product 0 and so
  // counts as a cusp here.
  return !OvVectorsParallel(&l, &r) || !(l.x * r.x + l.y * r.y > 0.0);
}

}  // namespace
}  // namespace qv::bspline

QV_EXPORT void QVGBspCurveSetPole2d(GBspCurve2d* curve, short index, const GPosition2d* pole,
                                    int* status) noexcept {
  qv::Frame frame("QVGCvStPo2d", status);
  if (!frame.nonnull(curve, pole)) return;
  GBspCurve2d& c = *curve;
  if (!frame.require(qv::bspline::well_formed(c) && c.pPoles && index >= 0 &&
                     index < static_cast<short>(c.numPoles)))
    return;
  // The pole is stored before the scope and form are derived from it, so a failure in either of
  // those leaves the new pole in place.
  c.pPoles[index] = *pole;
  // The scope from the poles themselves (no copy of them is needed).
  QVSetScope2d(static_cast<int>(c.numPoles), c.pPoles, qv::bspline::is_rational(c) ? 1 : 0,
               c.pWeights, &c.scope, frame.status());
  if (!frame.ok()) return;
  // The stored length belonged to the old shape; -1.0, which no length can be, replaces it.
  c.length = -1.0;
  // Signed, so that n - 3 cannot wrap on a small curve. With 10 poles the indices 3 to 7 skip the
  // form update; with 4 poles no index does.
  const long long n = c.numPoles;
  // A pole away from both ends cannot change the seam.
  if (c.form == QV_FORM_PERIODIC || (index >= 3 && index <= n - 3)) return;
  if (c.pKnots) QVSetForm2d(&c, 0, &c.form, frame.status());
}

// Turns the leg at one end onto the tangent's direction while the end poles stay where they are.
// With four or more poles each end has a leg pole of its own; with three, the middle pole belongs
// to both legs and is found by intersection.
QV_EXPORT void QVGBspCurveChangeTanPole2d(const GVector2d* tangent, int atEnd, GBspCurve2d* curve,
                                          int* status) noexcept {
  qv::Frame frame("QVCvChTn2d", status);
  if (!frame.nonnull(tangent, curve)) return;
  GBspCurve2d& c = *curve;
  GUnitVector2d u;
  if (!frame.require(qv::bspline::well_formed(c) && c.pPoles && c.numPoles >= 3 &&
                     OvUnitize(tangent, &u) != 0))
    return;
  GPosition2d* P = c.pPoles;
  const std::size_t n = c.numPoles;
  if (n == 3) {
    // The middle pole where the end's old leg line meets the wanted tangent line through the
    // other end.
    auto line = [](GPosition2d root, GVector2d d) {
      const double len = std::sqrt(d.x * d.x + d.y * d.y);
      return GLine2d{root, {d.x / len, d.y / len}, 0.0, 1.0};
    };
    // Both legs point from an end pole towards the middle one. They are taken before P[1] is
    // overwritten, and len0 serves again as the leg length when the lines do not cross.
    const GVector2d leg0 = qv::bspline::between(P[0], P[1]),
                    leg2 = qv::bspline::between(P[2], P[1]);
    const double len0 = qv::bspline::length_of(leg0);
    // The lambda divides by the length of its direction, so neither leg may be zero.
    if (!frame.require(len0 > 0.0 && qv::bspline::length_of(leg2) > 0.0)) return;
    // The edited end gets the tangent line and the other end keeps its leg line. With poles (0,
    // 0), (1, 1), (4, 0) and start tangent (0, 1), the lines x = 0 and (4, 0) + s(-3, 1) meet at s
    // = 4/3, so P[1] becomes (0, 4/3).
    const GLine2d l1 = atEnd ? line(P[0], leg0) : line(P[0], {u.x, u.y});
    const GLine2d l2 = atEnd ? line(P[2], {-u.x, -u.y}) : line(P[2], leg2);
    int count = 0, overlap = 0;
    GPosition2d points[2];
    double pars1[2], pars2[2];
    QVIntersectInfLnLn2d(&l1, &l2, 1, &count, points, pars1, pars2, &overlap, frame.status());
    if (!frame.ok()) return;
    if (count == 0 || overlap != 0) {  // parallel lines
      P[1] = {P[0].x + len0 * u.x, P[0].y + len0 * u.y};
    } else if (count == 1) {
      P[1] = points[0];
    } else {
      return frame.fail(QV_E_INVALID_ARG);
    }
  } else if (atEnd) {
    // Keeping the leg length keeps the size of the end derivative on a clamped curve, so just its
    // direction changes. The tangent runs towards the last pole, hence the minus: last pole (10,
    // 0), length 2 and u = (0, 1) give (10, -2).
    const double len = qv::bspline::length_of(qv::bspline::between(P[n - 2], P[n - 1]));
    P[n - 2] = {P[n - 1].x - len * u.x, P[n - 1].y - len * u.y};
  } else {
    const double len = qv::bspline::length_of(qv::bspline::between(P[0], P[1]));
    P[1] = {P[0].x + len * u.x, P[0].y + len * u.y};
  }
  c.length = -1.0;
}

// Checks the start, then each interior junction, then the end, and moves the neighbour of an end
// or junction pole where the derivative on that side is shorter than the distance tolerance. The
// end and junction poles themselves stay put, so the curve still passes through them.
QV_EXPORT void QVGBspCurveHealZeroDerivative2d(GBspCurve2d* curve, int* status) noexcept {
  qv::Frame frame("QVHealZeroDrv2d", status);
  if (!frame.nonnull(curve)) return;
  GBspCurve2d& c = *curve;
  if (!frame.require(qv::bspline::readable(c))) return;
  // At order 2 the poles are the corners of the curve itself, so moving one would visibly move the
  // curve.
  if (c.order <= 2) return;
  const double d = qv::distance_tolerance(), T = 10.0 * d;
  double t = 0.0;
  QVBspCurveGetKnotTolerance2d(curve, &t, frame.status());
  if (!frame.ok()) return;
  qv::ExchangeGuard rec(frame);
  QVGBspCurve2dToTAVbsp_curve(curve, rec.out(), frame.status());
  if (!frame.ok()) return;
  const std::size_t k = c.order, p = k - 1, n = c.numPoles;
  const double* K = c.pKnots;
  GVector2d left, right;
  if (!qv::bspline::sided_derivative(frame, *rec.get(), K[p], 1, &right)) return;
  // At a clamped start the derivative is proportional to pole 1 minus pole 0. Moving pole 1 off
  // pole 0 towards pole 2 makes it nonzero; order 3 or more guarantees that pole 2 exists.
  if (qv::bspline::length_of(right) < d) qv::bspline::nudge(c, 1, 0, 2, T);
  // Each pass handles one run of knots i .. j - 1 closer together than t. With order 4, 7 poles
  // and knots 0 0 0 0 1 1 1 2 2 2 2, the run is i = 4, j = 7 and its junction is pole 7 - 1 - 3 =
  // 3.
  for (std::size_t i = k; i + 1 < n;) {
    std::size_t j = i + 1;
    while (j < n && K[j] - K[j - 1] < t) ++j;
    // The junction pole of a run whose last knot has index j - 1 is pole j - 1 - p.
    const std::size_t junction = j - 1 - p;
    // A run of at least p knots makes the curve pass through the junction pole, so each one-sided
    // derivative there depends on one neighbouring leg. The other two tests keep junction - 2 and
    // junction + 2 inside the pole array.
    if (j - i >= p && junction >= 2 && junction + 2 < n) {
      if (!qv::bspline::sided_derivative(frame, *rec.get(), K[i], -1, &left) ||
          !qv::bspline::sided_derivative(frame, *rec.get(), K[i], 1, &right))
        return;
      if (qv::bspline::length_of(left) < d) {
        qv::bspline::nudge(c, junction - 1, junction, junction - 2, T);
      } else if (qv::bspline::length_of(right) < d) {
        qv::bspline::nudge(c, junction + 1, junction, junction + 2, T);
      }
    }
    i = j;
  }
  if (!qv::bspline::sided_derivative(frame, *rec.get(), K[n], -1, &left)) return;
  if (qv::bspline::length_of(left) < d && n >= 3) qv::bspline::nudge(c, n - 2, n - 1, n - 3, T);
  c.length = -1.0;
}

QV_EXPORT void QVGBspCurve2dRadCenCrv(const GBspCurve2d* curve, double u, double* radius,
                                      GEllipse2d* circle, int* status) noexcept {
  qv::Frame frame("QVGCv2dRCCv", status);
  if (!frame.nonnull(curve, radius, circle)) return;
  // This value remains when the curvature vanishes or the evaluation fails. Of the circle, just
  // the centre is written; the radius goes out through its own parameter.
  circle->center = {qv::bspline::kNoValue, qv::bspline::kNoValue};
  GPosition2d P;
  GVector2d D1, D2;
  QVBspCurvePtDrvs2d(curve, u, &P, &D1, &D2, frame.status());
  if (!frame.ok()) return;
  const double d = qv::distance_tolerance();
  const double speed = qv::bspline::length_of(D1);
  const double cross = D1.x * D2.y - D1.y * D2.x;
  // These two tests come first because the formulas below divide by cross. A vanishing speed
  // yields radius 0 at the point itself, a vanishing cross product radius -1 with the centre left
  // at kNoValue.
  if (speed < d) {
    *radius = 0.0;
    circle->center = P;
  } else if (std::fabs(cross) < d * d) {
    *radius = -1.0;
  } else {
    *radius = speed * speed * speed / std::fabs(cross);
    // f carries the sign of cross, which puts the centre on the side the curve bends to. At P =
    // (0, 0) with D1 = (2, 0) and D2 = (0, 4), cross is 8, the radius 8 / 8 = 1, f = 0.5 and the
    // centre (0, 1).
    const double f = speed * speed / cross;
    circle->center = {P.x - f * D1.y, P.y + f * D1.x};
  }
}

QV_EXPORT void QVFindCuspOnGBspCurve2d(const GBspCurve2d* curve, int mode, int* numCusps,
                                       double** cusps, int* status) noexcept {
  qv::Frame frame("QVFndCvCusp2d", status);
  if (!frame.nonnull(curve, numCusps, cusps)) return;
  *numCusps = 0;  // a smooth curve reports no cusp rather than leaving the outputs unset
  *cusps = nullptr;
  const GBspCurve2d& c = *curve;
  if (!frame.require(qv::bspline::readable(c))) return;
  double t = 0.0;
  QVBspCurveGetKnotTolerance2d(curve, &t, frame.status());
  if (!frame.ok()) return;
  qv::ExchangeGuard rec(frame);
  QVGBspCurve2dToTAVbsp_curve(curve, rec.out(), frame.status());
  if (!frame.ok()) return;
  const std::size_t k = c.order, p = k - 1, n = c.numPoles;
  const double* K = c.pKnots;
  // One place for each full run of p interior knots and one for the seam: order 4 with 11 knots
  // gives (11 - 8) / 3 + 1 = 2.
  const long long capacity = (static_cast<long long>(c.numKnots) - 2LL * k) / p + 1;
  qv::Owned<double> found;
  int count = 0;
  // Allocates at the first cusp, so a smooth curve needs no array. On false the status is already
  // set and the caller just returns.
  auto add = [&](double at) {
    if (!found) {
      found = qv::Owned<double>::alloc(capacity);
      if (!frame.allocated(found.get())) return false;
    }
    if (count >= capacity) {
      frame.fail(QV_E_OVERFLOW);
      return false;
    }
    found[static_cast<std::size_t>(count++)] = at;
    return true;
  };
  GVector2d left, right;
  for (std::size_t i = k; i < n;) {
    std::size_t j = i + 1;
    while (j < n && K[j] - K[j - 1] < t) ++j;
    // Fewer than p equal knots leave the first derivative continuous, so just runs of exactly p
    // are examined.
    if (j - i == p) {
      if (!qv::bspline::sided_derivative(frame, *rec.get(), K[i], -1, &left) ||
          !qv::bspline::sided_derivative(frame, *rec.get(), K[i], 1, &right))
        return;
      if (qv::bspline::is_cusp(mode, left, right) && !add(K[i])) return;
    }
    i = j;
  }
  // When the end poles meet, the seam is tested like a junction: the derivative arriving at K[n]
  // against the one leaving K[p]. A cusp there is reported at the end parameter K[n].
  if (static_cast<double>(OvDistance(&c.pPoles[0], &c.pPoles[n - 1])) < qv::distance_tolerance()) {
    if (!qv::bspline::sided_derivative(frame, *rec.get(), K[n], -1, &left) ||
        !qv::bspline::sided_derivative(frame, *rec.get(), K[p], 1, &right))
      return;
    if (qv::bspline::is_cusp(mode, left, right) && !add(K[n])) return;
  }
  // The outputs are filled after the last check, so an earlier failure leaves them at zero and
  // null.
  if (count == 0) return;
  *numCusps = count;
  *cusps = found.release();
}

// Converts the curve and passes `continuity` and `tolerance` unchanged to the spline library,
// which writes the count and the array itself. The outputs are cleared before the conversion, so a
// curve that cannot be converted reports none.
QV_EXPORT void QVGCvFndDCont2d(const GBspCurve2d* curve, int continuity, double tolerance,
                               int* numFound, double** params, int* status) noexcept {
  qv::Frame frame("QVGCvFndDCont2d", status);
  if (!frame.nonnull(curve, numFound, params)) return;
  *numFound = 0;
  *params = nullptr;
  qv::ExchangeGuard rec(frame);
  QVGBspCurve2dToTAVbsp_curve(curve, rec.out(), frame.status());
  if (!frame.ok()) return;
  int rc = KB_OK;
  KbCurveFindDiscont(&rc, rec.get(), continuity, tolerance, numFound, params);
  (void)frame.spline(rc);
}

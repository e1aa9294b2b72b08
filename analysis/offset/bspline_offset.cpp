// Offsets through the spline library's cubic offset: B-spline curves (their ends trimmed
// against the circles about the end poles), and ellipses and arcs that are not circles.
#include <kelbra/offset.h>
#include <qvgeom2d/arc.h>
#include <qvgeom2d/bspline.h>
#include <qvgeom2d/convert.h>
#include <qvgeom2d/distance.h>
#include <qvgeom2d/ellipse.h>
#include <qvgeom2d/exchange.h>
#include <qvgeom2d/memory.h>
#include <qvgeom2d/offset.h>
#include <qvgeom2d/typed.h>

#include <algorithm>
#include <cmath>

#include "frame/exchange_guard.h"
#include "frame/frame.h"
#include "frame/tol.h"
#include "typed/edit.h"
#include "typed/typed_internal.h"

namespace {

// The spline library's offset of `record` into `out`: true when a result came back, with status
// 10 already set for its condition 5; status 1 for any other failure.
bool spline_offset(qv::Frame& frame, const TAVbsp_curve* record, double distance,
                   const GPosition2d& side, qv::ExchangeGuard* out) noexcept {
  // The library takes a point in space, so the side point is given a z of zero.
  const double at[3] = {side.x, side.y, 0.0};
  int rc = 0;
  KbCurveOffset(&rc, record, distance, at, qv::fit_tolerance(), out->out());
  if (rc == KB_E_NO_MEMORY) {
    frame.fail(QV_E_NO_MEMORY);
    return false;
  }
  // Either accepted code still needs a curve in the output; without one the call counts as failed.
  if ((rc != KB_OK && rc != KB_E_DOMAIN) || !out->get()) {
    frame.fail(QV_E_FAILED);
    return false;
  }
  // The frame is now in a failed state although true is returned. Callers must read the code and
  // clear the frame before their next ok test, then set the code again once the result is in
  // place.
  if (rc == KB_E_DOMAIN) frame.fail(QV_E_DOMAIN);
  return true;
}

// Releases the arrays of the intersection's results.
struct Crossings {
  int points = 0, overlaps = 0;
  GPosition2d* at = nullptr;
  double* pars1 = nullptr;
  double* pars2 = nullptr;
  // The caller owns this record, so the parameter array is released even when circle_crossings
  // gives up halfway after a failed evaluation.
  ~Crossings() {
    if (at) QVFree(at);
    if (pars1) QVFree(pars1);
    if (pars2) QVFree(pars2);
  }
};

// The parameters on `curve` where it crosses the circle of `radius` about `centre`, ascending:
// the sign changes of |C(u) - centre|^2 - radius^2 between samples of every knot span, each
// refined by bisection. A raw offset beyond the radius of curvature runs close along that
// circle (its swallowtail), where a search of near stretches by subdivision has no end; the
// samples cost the same there as anywhere. A touch without a crossing cuts nothing.
bool circle_crossings(qv::Frame& frame, const GBspCurve2d& curve, const GPosition2d& centre,
                      double radius, Crossings* c) noexcept {
  constexpr int kSamplesPerSpan = 64;
  const std::size_t k = curve.order, n = curve.numPoles;
  const double* u = curve.pKnots;
  // Equal to dx^2 + dy^2 - radius^2, but factored so that little precision is lost when dx is
  // close to the radius. For dx 3, dy 4 and radius 5 it gives -2 * 8 + 16 = 0. Negative means
  // inside the circle.
  auto excess = [&](double t, double* f) {
    GPosition2d p{};
    QVBspCurveEval2d(curve, t, 0, &p, frame.status());
    const double dx = p.x - centre.x, dy = p.y - centre.y;
    *f = (dx - radius) * (dx + radius) + dy * dy;
    return frame.ok();
  };
  // The curve's range runs from knot k - 1 to knot n, and spans emptied by repeated knots are
  // skipped. Each sample interval yields at most one crossing, so 64 entries per span suffice:
  // order 4 with 7 poles and no repeated inner knots has 4 spans and needs 256.
  std::size_t room = 0;
  for (std::size_t i = k - 1; i < n; ++i)
    if (u[i] < u[i + 1]) room += kSamplesPerSpan;
  // The extra entry keeps the request above zero bytes when no span has any length.
  c->pars1 = static_cast<double*>(QVAlloc(static_cast<int>((room + 1) * sizeof(double))));
  if (!frame.allocated(c->pars1)) return false;
  c->points = 0;
  for (std::size_t i = k - 1; i < n; ++i) {
    if (!(u[i] < u[i + 1])) continue;
    double t0 = u[i], f0 = 0.0;
    if (!excess(t0, &f0)) return false;
    for (int j = 1; j <= kSamplesPerSpan; ++j) {
      // The last sample takes the knot itself instead of a computed value, so rounding can neither
      // leave a gap before the next span nor step past the end of the range.
      const double t1 =
          j == kSamplesPerSpan ? u[i + 1] : u[i] + (u[i + 1] - u[i]) * j / kSamplesPerSpan;
      double f1 = 0.0;
      if (!excess(t1, &f1)) return false;
      // Zero counts as not negative, which keeps a sample lying exactly on the circle from being
      // counted twice: values -1, 0, 2 give one crossing, while 1, 0, 2 give none, being a touch.
      if ((f0 < 0.0) != (f1 < 0.0)) {
        double lo = t0, hi = t1, flo = f0;
        for (int step = 0; step < 200 && lo < hi; ++step) {
          const double mid = 0.5 * (lo + hi);
          // Once lo and hi are neighbouring doubles the midpoint rounds onto one of them and no
          // further progress is possible.
          if (mid <= lo || mid >= hi) break;
          double fm = 0.0;
          if (!excess(mid, &fm)) return false;
          // The half whose ends differ in sign is kept, so the crossing stays between lo and hi
          // throughout.
          if ((fm < 0.0) == (flo < 0.0)) {
            lo = mid;
            flo = fm;
          } else {
            hi = mid;
          }
        }
        c->pars1[c->points++] = 0.5 * (lo + hi);
      }
      // The end of this interval starts the next one, so each sample within a span is evaluated
      // once.
      t0 = t1;
      f0 = f1;
    }
  }
  return true;
}

// Distance from the point to the curve.
double distance_to(qv::Frame& frame, const GBspCurve2d& curve, const GPosition2d& p) noexcept {
  double d = 0.0, par = 0.0;
  GPosition2d nearest;
  // The search gets a hundredth of the distance tolerance, far finer than the margin of ten
  // tolerances its result is later compared with.
  QVMinDistPtBspCv2d(&curve, 1, &p, 0.01 * qv::distance_tolerance(), &d, &nearest, &par,
                     frame.status());
  return d;
}

}  // namespace

QV_EXPORT void QVGBspCurveOffset2d(const GBspCurve2d* curve, double distance,
                                   const GPosition2d* side, int mode, GBspCurve2d* result,
                                   int* status) noexcept {
  qv::Frame frame("QVGCvOff2d", status);
  if (!frame.nonnull(curve, side, result)) return;
  *result = GBspCurve2d{};
  const double d = std::fabs(distance);
  // Only mode 0 is accepted. The sign of the distance is dropped, since the side point alone
  // chooses the direction, and a zero distance is refused.
  if (!frame.require(mode == 0 && std::isfinite(d) && d > 0.0)) return;
  const double t = qv::distance_tolerance();
  qv::ExchangeGuard record(frame), raw(frame);
  QVGBspCurve2dToTAVbsp_curve(curve, record.out(), frame.status());
  if (!frame.ok()) return;
  if (!spline_offset(frame, record.get(), d, *side, &raw)) return;
  const int condition = frame.code();  // 0, or 10 for the library's condition 5
  // Cleared so that the ok tests below report only failures of the steps that follow. The saved
  // condition is set again at the end, after the result is complete.
  frame.clear();
  // A closed curve has no free ends to trim, so the library's curve is converted straight into the
  // result.
  if (curve->form == QV_FORM_CLOSED || curve->form == QV_FORM_CLOSED_TANGENT) {
    QVTAVbsp_curveToGBspCurveAllocOpt2d(raw.get(), 1, result, frame.status());
    if (frame.ok()) frame.fail(condition);
    return;
  }
  // An open curve: the offset between the circles of radius d about the end poles.
  GTypedCurve2d whole{nullptr, QV_TAG_BSPLINE};
  qv::typed::OwnedCurve owned;
  QVTAVbsp_curveToGTypedCurve2d(raw.get(), QV_TAG_BSPLINE, owned.get(), frame.status());
  if (!frame.ok()) return;
  // A shallow copy: the curve data still belongs to owned, which has to live as long as whole and
  // o are used.
  whole = *owned.get();
  const GBspCurve2d& o = *static_cast<const GBspCurve2d*>(whole.pCurve);
  const GPosition2d first = curve->pPoles[0], last = curve->pPoles[curve->numPoles - 1];
  Crossings at_start, at_end;
  if (!circle_crossings(frame, o, first, d, &at_start) ||
      !circle_crossings(frame, o, last, d, &at_end))
    return;
  double o0 = 0.0, o1 = 0.0;
  QVGBspCurveGetParameterRange2d(&o, &o0, &o1, frame.status());
  if (!frame.ok()) return;
  // The starting guess for the kept stretch is as wide as the crossings allow. A lone crossing of
  // the end circle is not used yet, and e stays at the end of the range; the rounds below may
  // still pull it in.
  double e = at_end.points >= 2 ? at_end.pars1[at_end.points - 1] : o1;
  double b = at_start.points > 0 ? at_start.pars1[0] : o0;
  // Each round moves b up to the last start crossing before e, then e down to the first end
  // crossing after b. With start crossings 0.1 and 0.3 and end crossings 0.7 and 0.9, b goes from
  // 0.1 to 0.3 and e from 0.9 to 0.7, and later rounds change nothing. As b only rises and e only
  // falls, the stretch can never widen.
  for (int round = 0; round < 4; ++round) {
    for (int i = at_start.points - 1; i >= 0; --i)
      if (at_start.pars1[i] < e) {
        b = std::max(b, at_start.pars1[i]);
        break;
      }
    for (int i = 0; i < at_end.points; ++i)
      if (at_end.pars1[i] > b) {
        e = std::min(e, at_end.pars1[i]);
        break;
      }
  }
  qv::typed::OwnedCurve part;
  const GBspCurve2d* taken = &o;
  const bool trimmed = std::fabs(b - o0) > t || std::fabs(e - o1) > t;
  if (trimmed) {
    // The two cuts have passed each other, so nothing of the offset lies between the end circles.
    if (!(b < e)) return frame.fail(QV_E_NO_SOLUTION);
    QVTypedCurvePartOfCurve2d(&whole, b, 0.5 * (b + e), e, part.get(), frame.status());
    if (!frame.ok()) return;
    taken = static_cast<const GBspCurve2d*>(part.get()->pCurve);
  }
  const double to_first = distance_to(frame, *taken, first);
  if (!frame.ok()) return;
  const double to_last = distance_to(frame, *taken, last);
  if (!frame.ok()) return;
  // A trimmed curve was cut on the circles, so its distance from both end poles must match d. An
  // untrimmed one only has to stay clear of them, with no upper limit. With d 5 and t 0.001, a
  // distance of 4.98 fails either way, while 6 passes only untrimmed.
  const bool ends_ok = trimmed
                           ? std::fabs(to_first - d) <= 10 * t && std::fabs(to_last - d) <= 10 * t
                           : to_first > std::fabs(d - 10 * t) && to_last > std::fabs(d - 10 * t);
  if (!ends_ok) return frame.fail(QV_E_NO_SOLUTION);
  // The result takes the arrays of the curve taken.
  GTypedCurve2d& holder = trimmed ? *part.get() : *owned.get();
  // The arrays change owner by a plain struct copy. The holder's record is then emptied, so that
  // its destructor does not free what the result now points to.
  auto* rec = static_cast<GBspCurve2d*>(holder.pCurve);
  *result = *rec;
  *rec = GBspCurve2d{};
  frame.fail(condition);
}

QV_EXPORT void QVEllipseCEOffset2d(const GEllipse2d* ellipse, double distance,
                                   const GPosition2d* side, GTypedCurve2d* result,
                                   int* status) noexcept {
  qv::Frame frame("QVElCEOff2d", status);
  if (!frame.nonnull(ellipse, side, result)) return;
  const double d = std::fabs(distance);
  if (!frame.require(std::isfinite(d))) return;
  qv::typed::OwnedCurve made;
  int circle = 0;
  QVEllipseIsCircle2d(ellipse, &circle, frame.status());
  if (!frame.ok()) return;
  // These cases stay exact ellipses and need no spline: a distance below the tolerance gives a
  // plain copy, and a circle gets a new radius.
  if (d < qv::distance_tolerance() || circle) {
    auto* out = qv::typed::attach<GEllipse2d>(made.get(), QV_TAG_ELLIPSE, frame.status());
    if (!out) return;
    if (d < qv::distance_tolerance())
      *out = *ellipse;
    else
      QVEllipseOffset2d(ellipse, d, side, out, frame.status());
    if (frame.ok()) qv::typed::place(frame, made.get(), result);
    return;
  }
  const double a = std::hypot(ellipse->majorAxis.x, ellipse->majorAxis.y);
  // The smaller half-axis, whichever it is: with a = 2, a ratio of 0.5 gives 1 and a ratio of 1.5
  // gives 2.
  const double r_min = std::fmin(a, a * std::fabs(ellipse->minorMajorRatio));
  if (!frame.require(r_min >= qv::distance_tolerance())) return;
  double u = 0.0;
  GPosition2d c;
  QVEllipseGetParameterFromPosition2d(ellipse, side, &u, frame.status());
  if (frame.ok()) QVEllipseGetPositionFromParameter2d(ellipse, u, &c, frame.status());
  if (!frame.ok()) return;
  const GPosition2d& o = ellipse->center;
  // The side point is inside when it is nearer the centre than the ellipse's own point at the same
  // parameter.
  const bool inside = std::hypot(side->x - o.x, side->y - o.y) < std::hypot(c.x - o.x, c.y - o.y);
  // An inward offset must stay below the smaller half-axis. Outward distances have no such limit.
  if (inside && d >= r_min) return frame.fail(QV_E_INVALID_ARG);
  qv::ExchangeGuard record(frame), raw(frame);
  QVGEllipse2dToTAVbsp_curve(ellipse, record.out(), frame.status());
  if (!frame.ok()) return;
  if (!spline_offset(frame, record.get(), d, *side, &raw)) return;
  const int condition = frame.code();
  frame.clear();
  QVTAVbsp_curveToGTypedCurve2d(raw.get(), QV_TAG_BSPLINE, made.get(), frame.status());
  if (!frame.ok()) return;
  // The result is placed while the frame is still clear; the library's condition is set again only
  // afterwards.
  qv::typed::place(frame, made.get(), result);
  if (frame.ok()) frame.fail(condition);
}

QV_EXPORT void QVArcCEOffset2d(const GArc2d* arc, double distance, const GPosition2d* side,
                               GTypedCurve2d* result, int* status) noexcept {
  qv::Frame frame("QVArCEOff2d", status);
  if (!frame.nonnull(arc, side, result)) return;
  const double d = std::fabs(distance);
  if (!frame.require(std::isfinite(d))) return;
  qv::typed::OwnedCurve made;
  int circle = 0;
  QVArcIsCircular2d(arc, &circle, frame.status());
  if (!frame.ok()) return;
  if (circle) {
    auto* out = qv::typed::attach<GArc2d>(made.get(), QV_TAG_ARC, frame.status());
    if (!out) return;
    QVArcGetOffsetArc2d(arc, d, side, out, frame.status());
    if (frame.ok()) qv::typed::place(frame, made.get(), result);
    return;
  }
  const GEllipse2d& e = arc->ellipse;
  const double a = std::hypot(e.majorAxis.x, e.majorAxis.y);
  const double r_min = std::fmin(a, a * std::fabs(e.minorMajorRatio));
  // A zero distance is refused for an elliptical arc, whereas the circular branch above passes it
  // on to QVArcGetOffsetArc2d.
  if (!frame.require(r_min >= qv::distance_tolerance() && d > 0.0)) return;
  // Inside and outside are judged against the whole ellipse, even where the arc itself does not
  // reach.
  double u = 0.0;
  GPosition2d c;
  QVEllipseGetParameterFromPosition2d(&e, side, &u, frame.status());
  if (frame.ok()) QVEllipseGetPositionFromParameter2d(&e, u, &c, frame.status());
  if (!frame.ok()) return;
  const GPosition2d& o = e.center;
  const bool inside = std::hypot(side->x - o.x, side->y - o.y) < std::hypot(c.x - o.x, c.y - o.y);
  // An inward distance equal to the smaller half-axis still passes here, unlike in
  // QVEllipseCEOffset2d.
  if (inside && d > r_min) return frame.fail(QV_E_INVALID_ARG);
  qv::ExchangeGuard record(frame), raw(frame);
  QVGArc2dToTAVbsp_curveOpt(arc, 1, record.out(), frame.status());
  if (!frame.ok()) return;
  if (!spline_offset(frame, record.get(), d, *side, &raw)) return;
  const int condition = frame.code();
  // As in the ellipse version, the condition is held back so that the conversion and placing are
  // judged on their own.
  frame.clear();
  QVTAVbsp_curveToGTypedCurve2d(raw.get(), QV_TAG_BSPLINE, made.get(), frame.status());
  if (!frame.ok()) return;
  qv::typed::place(frame, made.get(), result);
  if (frame.ok()) frame.fail(condition);
}

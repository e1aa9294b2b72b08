// Extensions of B-spline curves at an end (straight, along the circle of curvature, by the end
// polynomial, up to a point's projection), the spline library's extension and the change of a
// curve through a point. An unclamped end is clamped on a copy first, so the end pole is the end
// point everywhere below.
#include <kelbra/edit.h>
#include <qvgeom2d/bspline.h>
#include <qvgeom2d/convert.h>
#include <qvgeom2d/distance.h>
#include <qvgeom2d/ellipse.h>
#include <qvgeom2d/exchange.h>
#include <qvgeom2d/tolerance.h>

#include <array>
#include <cmath>
#include <cstring>

#include "curves/bspline/bspline_internal.h"
#include "frame/exchange_guard.h"
#include "frame/frame.h"
#include "frame/tol.h"

namespace qv::bspline {

// Compares exactly, without a tolerance. For order 4 and 6 poles, knots 0..3 must all be equal and
// knots 6..9 must all be equal. The caller makes sure that numPoles + order knots can be read.
bool clamped(const GBspCurve2d& c) noexcept {
  const std::size_t k = c.order, n = c.numPoles;
  for (std::size_t i = 0; i + 1 < k; ++i)
    if (c.pKnots[i] != c.pKnots[k - 1] || c.pKnots[n + 1 + i] != c.pKnots[n]) return false;
  return true;
}

// The returned pointer is either the caller's own curve or the record inside `own`, so `own` must
// outlive every use of it, and nothing may be written through it.
const GBspCurve2d* clamped_view(Frame& frame, const GBspCurve2d& c, TempCurve& own) noexcept {
  if (clamped(c)) return &c;
  // The shallow copy shares the arrays and drops only the pCurve pointer. The copy call then sees
  // a record without an associated curve, and the caller's record stays as it was.
  GBspCurve2d bare = c;
  bare.pCurve = nullptr;
  QVBspCurveCopyWithOption2d(&bare, own.get(), 1, frame.status());
  if (!frame.ok()) return nullptr;
  QVGBspCurve2dMultEndKnots(own.get(), frame.status());
  return frame.ok() ? own.get() : nullptr;
}

namespace {

constexpr double kMaxSweep = 4.71238898038469;  // three quarters of a turn

// well_formed and the null tests come first because range_start and range_end read the knots.
// Order 2 at least gives p = order - 1 >= 1, which the extensions divide by, and at least two
// poles to take an end direction from.
bool readable(const GBspCurve2d& c) noexcept {
  return well_formed(c) && c.order >= 2 && c.numPoles >= c.order && c.pPoles && c.pKnots &&
         range_start(c) < range_end(c);
}

// Copies the curve into a result given fresh arrays.
void copy_into(Frame& frame, const GBspCurve2d& c, GBspCurve2d* result) noexcept {
  GBspCurve2d bare = c;
  bare.pCurve = nullptr;
  *result = GBspCurve2d{};
  QVBspCurveCopyWithOption2d(&bare, result, 1, frame.status());
}

// The straight extension of a clamped curve (the formula of the straight extension).
void line_extension(Frame& frame, const GBspCurve2d& c, int atStart, double L,
                    GBspCurve2d* result) noexcept {
  const double d = distance_tolerance();
  const std::size_t n = c.numPoles, k = c.order, p = k - 1;
  const GPosition2d* P = c.pPoles;
  std::size_t i = 0;
  GVector2d u{0, 0};
  if (atStart) {
    // Walks inward from the end until two neighbouring poles are at least the tolerance apart, so
    // that coincident end poles do not give a zero direction. The negated >= also passes over a
    // NaN distance. If no leg is long enough, i reaches n and the call is refused.
    for (i = 1; i < n && !(OvDistance(&P[i - 1], &P[i]) >= d); ++i) {
    }
    if (!frame.require(i < n)) return;
    // Points out of the curve, from the inner pole to the outer one, as the branch for the far end
    // does.
    u = {P[i - 1].x - P[i].x, P[i - 1].y - P[i].y};
  } else {
    // i is unsigned, so the loop has to stop at 0 before P[i - 1] is read; 0 then means that no
    // usable leg was found.
    for (i = n - 1; i >= 1 && !(OvDistance(&P[i - 1], &P[i]) >= d); --i) {
    }
    if (!frame.require(i >= 1)) return;
    u = {P[i].x - P[i - 1].x, P[i].y - P[i - 1].y};
  }
  const double len = std::hypot(u.x, u.y);
  u = {u.x / len, u.y / len};
  double approx = 0.0;
  QVGBspCurveGetApproxLength2d(&c, &approx, frame.status());
  if (!frame.ok()) return;
  const bool rational = is_rational(c);
  *result = GBspCurve2d{};
  // The extension is one more segment of degree p that shares the old end pole, hence p new poles
  // and not p + 1.
  QVGBspCurve2dAllocMem(static_cast<int>(n + p), c.order, rational ? 1 : 0, result, frame.status());
  if (!frame.ok()) return;
  const double a = range_start(c), b = range_end(c);
  // The new end knot gives the added piece about the same length per unit of parameter as the
  // curve has on average. With range 0..1, approximate length 10 and L = 2, h is 1.2 at the end or
  // -0.2 at the start.
  const double h = atStart ? a - L * (b - a) / approx : b + L * (b - a) / approx;
  const std::size_t shift = atStart ? p : 0;
  std::memcpy(result->pPoles + shift, P, n * sizeof(GPosition2d));
  if (rational) std::memcpy(result->pWeights + shift, c.pWeights, n * sizeof(double));
  for (std::size_t j = 1; j <= p; ++j) {
    // Evenly spaced poles make the added piece straight. For a cubic and L = 3 they lie 1, 2 and 3
    // away from the old end pole.
    const double step = static_cast<double>(j) * L / static_cast<double>(p);
    if (atStart) {
      // Poles P0 + (j L / p) u for j = p .. 1 before the old ones.
      result->pPoles[p - j] = {P[0].x + step * u.x, P[0].y + step * u.y};
      if (rational) result->pWeights[p - j] = 1.0;
    } else {
      result->pPoles[n - 1 + j] = {P[n - 1].x + step * u.x, P[n - 1].y + step * u.y};
      if (rational) result->pWeights[n - 1 + j] = 1.0;
    }
  }
  if (atStart) {
    // The old start knot loses one of its order copies and keeps p, which still holds the curve to
    // the old end pole at the join. Order 4 with knots 0 0 0 0 1 1 1 1 becomes h h h h 0 0 0 1 1 1
    // 1, that is 11 knots for 7 poles.
    for (std::size_t j = 0; j < k; ++j) result->pKnots[j] = h;
    std::memcpy(result->pKnots + k, c.pKnots + 1, (n + p) * sizeof(double));
  } else {
    // The mirror case: the last copy of the old end knot is left out, and order copies of h follow
    // the n + p knots kept.
    std::memcpy(result->pKnots, c.pKnots, (n + p) * sizeof(double));
    for (std::size_t j = 0; j < k; ++j) result->pKnots[n + p + j] = h;
  }
  result->length = -1.0;
  result->scope = c.scope;
  result->properties = c.properties;
  // The result is clamped at both ends, so its first and last poles are its end points and their
  // distance decides the form.
  const GPosition2d& first = result->pPoles[0];
  const GPosition2d& last = result->pPoles[n + p - 1];
  result->form = OvDistance(&first, &last) < d ? QV_FORM_CLOSED : QV_FORM_OPEN;
}

// de Casteljau on homogeneous poles: the segment's part over [0, t] (t may lie beyond 1).
bool subdivide(const double* q, int k, double t, double* left) noexcept {
  // Room for 64 homogeneous poles (wx, wy, w), so k must not exceed 64; QVBspCurveExtendToPoint2d
  // checks this before it comes here.
  std::array<double, 3 * 64> w{};
  for (int i = 0; i < 3 * k; ++i) w[static_cast<std::size_t>(i)] = q[i];
  for (int g = 0; g < 3; ++g) left[g] = w[static_cast<std::size_t>(g)];
  for (int r = 1; r < k; ++r) {
    for (int i = 0; i + r < k; ++i)
      for (int g = 0; g < 3; ++g) {
        // Works in place: i ascends, so w[a + 3] still holds the value of the previous round when
        // it is read. Beyond t = 1 the same step extrapolates: from 0 and 1 at t = 1.5 it gives
        // -0.5 * 0 + 1.5 * 1 = 1.5.
        const std::size_t a = static_cast<std::size_t>(3 * i + g);
        w[a] = (1 - t) * w[a] + t * w[a + 3];
      }
    for (int g = 0; g < 3; ++g) left[3 * r + g] = w[static_cast<std::size_t>(g)];
  }
  // Carrying a segment on can bring a weight to zero or below. The callers divide by these
  // weights, so such a result, or a NaN, is reported as false.
  for (int i = 0; i < k; ++i)
    if (!(left[3 * i + 2] >= 1e-15)) return false;
  return true;
}

// The segment's homogeneous poles as a B-spline record over [0, 1] (for the projection).
void as_curve(const double* q, int k, GPosition2d* poles, double* weights, double* knots,
              GBspCurve2d* out) noexcept {
  for (int i = 0; i < k; ++i) {
    poles[i] = {q[3 * i] / q[3 * i + 2], q[3 * i + 1] / q[3 * i + 2]};
    weights[i] = q[3 * i + 2];
    knots[i] = 0.0;
    knots[k + i] = 1.0;
  }
  *out = GBspCurve2d{};
  // The record only borrows the caller's arrays. They must outlive it, and it must not be passed
  // to QVGBspCurveFreeMem2d.
  out->pPoles = poles;
  out->pWeights = weights;
  out->pKnots = knots;
  out->numPoles = static_cast<uint32_t>(k);
  out->numKnots = static_cast<uint32_t>(2 * k);
  out->rational = 1;
  out->order = static_cast<unsigned char>(k);
  out->length = -1.0;
}

// The end of a clamped curve `c` (held in `work`, n + p poles) moved to the projection of the
// point onto its end Bezier segment carried on: in place on `work`.
void to_point_at_end(Frame& frame, GBspCurve2d& work, const GPosition2d& point) noexcept {
  // Expects the last `order` poles to form a Bezier segment of their own, since only those poles
  // and the end knots are rewritten. The caller prepares this by knot insertion.
  const int k = work.order;
  const std::size_t n = work.numPoles, first = n - static_cast<std::size_t>(k);
  const bool rational = is_rational(work);
  // The end segment, its end weights made 1 (weight i / (w0^((p-i)/p) w1^(i/p))).
  std::array<double, 3 * 64> seg{}, ext{};
  const double w0 = rational ? work.pWeights[first] : 1.0;
  const double w1 = rational ? work.pWeights[n - 1] : 1.0;
  const int p = k - 1;
  for (int i = 0; i < k; ++i) {
    const double w = rational ? work.pWeights[first + static_cast<std::size_t>(i)] : 1.0;
    // The divisors form a geometric progression in i, which changes the speed along the segment
    // but not its shape. With p = 2, end weights 1 and 4 and middle weight 4, f is 1, 2, 4 and the
    // weights become 1, 2, 1.
    const double f =
        std::pow(w0, static_cast<double>(p - i) / p) * std::pow(w1, static_cast<double>(i) / p);
    const double ww = w / f;
    seg[3 * i] = ww * work.pPoles[first + static_cast<std::size_t>(i)].x;
    seg[3 * i + 1] = ww * work.pPoles[first + static_cast<std::size_t>(i)].y;
    seg[3 * i + 2] = ww;
  }
  std::array<GPosition2d, 64> poles{};
  std::array<double, 64> weights{};
  std::array<double, 128> knots{};
  GBspCurve2d probe;
  // t is how far the segment is carried on, 1 being its present end; found stays negative until a
  // foot is accepted. With at most 11 trials and steps of 0.5, t gets no further than 6.
  double t = 1.0, step = 0.5, found = -1.0;
  for (int trial = 0; trial <= 10 && found < 0.0; ++trial) {
    if (!subdivide(seg.data(), k, t, ext.data())) {
      // At t = 1 nothing has been extended yet, so the segment itself has an unusable weight and
      // stepping back cannot help.
      if (trial == 0) return frame.fail(QV_E_NO_SOLUTION);
      // For example, a failure at t = 2 after a good 1.5 goes back to 1.5, halves the step to 0.25
      // and tries 1.75 next.
      t -= step;  // back, and on by half as much
      step *= 0.5;
      t += step;
      continue;
    }
    as_curve(ext.data(), k, poles.data(), weights.data(), knots.data(), &probe);
    double dist = 0.0, par = 0.0;
    GPosition2d foot;
    QVMinDistPtBspCv2d(&probe, 1, &point, 1e-12, &dist, &foot, &par, frame.status());
    if (!frame.ok()) return;
    // Only a foot strictly inside the probe counts. The probe covers [0, t] with its own parameter
    // 0..1, so par = 0.8 at t = 1.5 means 1.2 on the segment. A foot found at t = 1 gives a value
    // below 1, and the curve is then shortened. A foot at the far end asks for a longer probe.
    if (par > 0.0 && par < 1.0) {
      found = par * t;
    } else if (!(par > 0.0)) {
      return frame.fail(QV_E_INVALID_ARG);  // the point lies behind the end segment
    } else {
      t += step;
    }
  }
  if (found < 0.0) return frame.fail(QV_E_NO_SOLUTION);
  // Starts again from the original segment, because ext holds the longer probe, and cuts it
  // exactly at the foot.
  if (!subdivide(seg.data(), k, found, ext.data())) return frame.fail(QV_E_NO_SOLUTION);
  for (int i = 0; i < k; ++i) {
    // Puts the factors taken out above back in. For i = 0 the factor is w0, so the pole shared
    // with the preceding span gets its old weight back.
    const double f =
        std::pow(w0, static_cast<double>(p - i) / p) * std::pow(w1, static_cast<double>(i) / p);
    const double w = ext[3 * i + 2];
    work.pPoles[first + static_cast<std::size_t>(i)] = {ext[3 * i] / w, ext[3 * i + 1] / w};
    if (rational) work.pWeights[first + static_cast<std::size_t>(i)] = w * f;
  }
  // The last span is scaled by found. If it ran from 2 to 3 and found is 1.5, all `order` end
  // knots become 3.5, which keeps the end clamped.
  const double a = work.pKnots[n - 1], b = work.pKnots[n];
  for (int i = 0; i < k; ++i) work.pKnots[n + static_cast<std::size_t>(i)] = a + found * (b - a);
  work.length = -1.0;
}

}  // namespace
}  // namespace qv::bspline

QV_EXPORT void QVBspCurveExtendByLine2d(const GBspCurve2d* curve, int atStart, double distance,
                                        GBspCurve2d* result, int* status) noexcept {
  qv::Frame frame("QVCvExLn2d", status);
  if (!frame.nonnull(curve, result)) return;
  if (!frame.require(qv::bspline::readable(*curve) && std::isfinite(distance))) return;
  qv::bspline::TempCurve own;
  const GBspCurve2d* c = qv::bspline::clamped_view(frame, *curve, own);
  if (!c) return;
  qv::bspline::line_extension(frame, *c, atStart, distance, result);
  if (frame.ok()) return;
  int ignored = QV_OK;
  QVGBspCurveFreeMem2d(result, &ignored);
}

// Takes the radius and centre of curvature at the end, builds an arc of that circle starting or
// finishing at the end pole, converts it to a B-spline and merges the two. Clamping comes first
// because the end point and tangent are read straight from the end poles.
QV_EXPORT void QVBspCurveExtendByArc2d(const GBspCurve2d* curve, int atStart, double distance,
                                       GBspCurve2d* result, int* status) noexcept {
  qv::Frame frame("QVCvExAr2d", status);
  if (!frame.nonnull(curve, result)) return;
  if (!frame.require(qv::bspline::readable(*curve) && std::isfinite(distance))) return;
  qv::bspline::TempCurve own;
  const GBspCurve2d* c = qv::bspline::clamped_view(frame, *curve, own);
  if (!c) return;
  const std::size_t n = c->numPoles;
  const GPosition2d* P = c->pPoles;
  double rho = 0.0;
  GEllipse2d circle{};
  QVGBspCurve2dRadCenCrv(c, atStart ? c->pKnots[0] : c->pKnots[n], &rho, &circle, frame.status());
  // An end without finite curvature is continued along its tangent instead. A call on the way
  // that fails (memory running out among its causes) is the call's failure: it is no reason to
  // go straight.
  if (!frame.ok()) return;
  if (!(rho > 0.0) || !std::isfinite(rho)) {
    // c is already clamped, so the straight extension uses it directly and makes no second copy.
    QVBspCurveExtendByLine2d(c, atStart, distance, result, frame.status());
    return;
  }
  const GPosition2d C = circle.center;
  const GPosition2d& end = atStart ? P[0] : P[n - 1];
  // Both legs point in the direction of growing parameter, so the turning sense below means the
  // same at either end.
  const GVector2d leg = atStart ? GVector2d{P[1].x - P[0].x, P[1].y - P[0].y}
                                : GVector2d{P[n - 1].x - P[n - 2].x, P[n - 1].y - P[n - 2].y};
  // A positive cross product of radius and tangent means the curve runs counterclockwise about the
  // centre. With centre (0, 0), end (1, 0) and leg (0, 1) it is 1, so h = 1.
  const double cross = (end.x - C.x) * leg.y - (end.y - C.y) * leg.x;
  const unsigned char h = cross > 0.0 ? 1 : 0;
  // At most three quarters of a turn either way (a negative distance runs back along the circle).
  const double sweep =
      std::fmax(std::fmin(distance / rho, qv::bspline::kMaxSweep), -qv::bspline::kMaxSweep);
  GArc2d arc{{C, {rho, 0.0}, 1.0, h}, 0.0, 0.0};
  double theta = 0.0;
  QVEllipseGetParameterFromPosition2d(&arc.ellipse, &end, &theta, frame.status());
  if (!frame.ok()) return;
  // Brings an angle into 0..2 pi by whole turns; both limits are left as they are.
  auto wrap = [](double a) {
    while (a < 0.0) a += qv::kTwoPi;
    while (a > qv::kTwoPi) a -= qv::kTwoPi;
    return a;
  };
  // The arc has to run the same way as the curve: at the start it finishes at theta, at the end it
  // begins there. With theta = 0.5, sweep = 1 and h = 1, it goes from -0.5 (wrapped to about 5.78)
  // to 0.5 at the start, or from 0.5 to 1.5 at the end.
  if (atStart) {
    arc.startAngle = wrap(h ? theta - sweep : theta + sweep);
    arc.endAngle = theta;
  } else {
    arc.startAngle = theta;
    arc.endAngle = wrap(h ? theta + sweep : theta - sweep);
  }
  qv::bspline::TempCurve piece;
  QVGArc2dToGBspCurve2d(&arc, piece.get(), frame.status());
  if (!frame.ok()) return;
  GBspCurve2d bare = *c;
  bare.pCurve = nullptr;
  // The pieces are passed in order of travel, with the arc first when the start is extended, so
  // the result keeps the curve's direction.
  QVGBspCurveMergenn2d(atStart ? piece.get() : &bare, atStart ? &bare : piece.get(), result,
                       frame.status());
  // Success leaves here too, as do failures with any other code; only a refused merge goes on to
  // the straight extension.
  if (frame.code() != QV_E_INVALID_ARG) return;
  // The arc's end missed the curve's (rounding on a nearly straight end): go straight.
  frame.clear();
  QVBspCurveExtendByLine2d(c, atStart, distance, result, frame.status());
}

QV_EXPORT void QVBspCurvePolyExtend2d(const GBspCurve2d* curve, int atStart, double distance,
                                      GBspCurve2d* result, int* status) noexcept {
  qv::Frame frame("QVCvExPly2d", status);
  if (!frame.nonnull(curve, result)) return;
  if (!frame.require(qv::bspline::readable(*curve))) return;
  qv::ExchangeGuard source(frame), target(frame);
  QVGBspCurve2dToTAVbsp_curve(curve, source.out(), frame.status());
  if (!frame.ok()) return;
  const long long n = curve->numPoles;
  int rc = KB_OK;
  // KbCurveExtendPoly writes into a curve that already exists, so the target is allocated first,
  // with 7n - 3 poles: 25 for n = 4.
  KbCurveAlloc(curve->order, static_cast<int>(n + 6 * n - 3), source->rational, 0, target.out(),
               &rc);
  if (!frame.spline(rc)) return;
  KbCurveExtendPoly(&rc, source.get(), atStart, distance, target.get());
  if (rc != KB_OK && rc != KB_E_DOMAIN) return (void)frame.spline(rc);  // short is accepted
  *result = GBspCurve2d{};
  QVTAVbsp_curveToGBspCurve2d(target.get(), result, frame.status());
}

QV_EXPORT void QVBspCurveExtendByDist2d(const GBspCurve2d* curve, double distance, int mode,
                                        int atStart, GBspCurve2d* result, int* status) noexcept {
  qv::Frame frame("QVCvExDst2d", status);
  if (!frame.nonnull(curve, result)) return;
  // Cleared ahead of the checks below, so that a call refused by them leaves null array pointers
  // in the result.
  result->pPoles = nullptr;
  result->pKnots = nullptr;
  result->pWeights = nullptr;
  if (!frame.require(qv::bspline::readable(*curve) && std::isfinite(distance))) return;
  int closed = 0;
  QVGBspCurveIsClosed2d(curve, &closed, frame.status());
  if (!frame.ok()) return;
  // Comes before the test for a negative distance, so a tiny negative value gives a plain copy as
  // well. The mode has not been looked at yet: a closed curve with an unknown mode is copied
  // without an error.
  if (closed || std::fabs(distance) < qv::distance_tolerance())
    return qv::bspline::copy_into(frame, *curve, result);
  // Any negative distance stands for twice the approximate length, whatever its size: -1 on a
  // curve of length 10 extends it by 20.
  if (distance < 0.0) {
    double approx = 0.0;
    QVGBspCurveGetApproxLength2d(curve, &approx, frame.status());
    if (!frame.ok()) return;
    distance = 2.0 * approx;
  }
  switch (mode) {
    case 0:
    case 1:
      return QVBspCurveExtendByLine2d(curve, atStart, distance, result, frame.status());
    case 2:
      return QVBspCurveExtendByArc2d(curve, atStart, distance, result, frame.status());
    case 3:
      return QVBspCurvePolyExtend2d(curve, atStart, distance, result, frame.status());
    default:
      return frame.fail(QV_E_INVALID_ARG);
  }
}

QV_EXPORT void QVBspCurveExtendTwoEndByDist2d(const GBspCurve2d* curve, double distance, int mode,
                                              GBspCurve2d* result, int* status) noexcept {
  qv::Frame frame("QVCvEx2Dst2d", status);
  if (!frame.nonnull(curve, result)) return;
  if (!frame.require(qv::bspline::readable(*curve) && std::isfinite(distance))) return;
  // Resolved here once, from the original curve. Left to the two calls below, the second would
  // measure the curve already extended: length 10 would grow by 20 at the start and then by 60 at
  // the end.
  if (distance < 0.0) {
    double approx = 0.0;
    QVGBspCurveGetApproxLength2d(curve, &approx, frame.status());
    if (!frame.ok()) return;
    distance = 2.0 * approx;
  }
  qv::bspline::TempCurve first;
  QVBspCurveExtendByDist2d(curve, distance, mode, 1, first.get(), frame.status());
  if (!frame.ok()) return;
  QVBspCurveExtendByDist2d(first.get(), distance, mode, 0, result, frame.status());
}

// Isolates the end segment as a Bezier piece, turns the curve round if the start is meant, lets
// to_point_at_end move the end, and turns it back. The work happens in `result`, and each step
// runs only while the frame is still ok.
QV_EXPORT void QVBspCurveExtendToPoint2d(const GBspCurve2d* curve, int atStart,
                                         const GPosition2d* point, GBspCurve2d* result,
                                         int* status) noexcept {
  qv::Frame frame("QVCvExPt2d", status);
  if (!frame.nonnull(curve, point, result)) return;
  // The limit of 64 comes from the fixed arrays in subdivide and to_point_at_end.
  if (!frame.require(qv::bspline::readable(*curve) && curve->order <= 64)) return;
  qv::bspline::TempCurve own;
  const GBspCurve2d* c = qv::bspline::clamped_view(frame, *curve, own);
  if (!c) return;
  const int k = c->order, p = k - 1;
  const std::size_t n = c->numPoles;
  *result = GBspCurve2d{};
  // With as many poles as the order, the curve is a single segment and is only copied. Otherwise
  // inserting the knot needs room for up to p more poles.
  QVGBspCurve2dAllocMem(static_cast<int>(n) + (n == static_cast<std::size_t>(k) ? 0 : p), c->order,
                        qv::bspline::is_rational(*c) ? 1 : 0, result, frame.status());
  if (!frame.ok()) return;
  GBspCurve2d bare = *c;
  bare.pCurve = nullptr;
  if (n == static_cast<std::size_t>(k)) {
    QVBspCurveCopy2d(&bare, result, frame.status());
  } else {
    // The end segment made a Bezier segment of its own.
    QVBspCurveAddKnot2d(&bare, 0, atStart ? c->pKnots[k] : c->pKnots[n - 1], GPosition2d{}, p,
                        result, frame.status());
  }
  if (frame.ok() && atStart) QVBspCurveReverse2d(result, result, frame.status());
  if (frame.ok()) qv::bspline::to_point_at_end(frame, *result, *point);
  if (frame.ok() && atStart) {
    // Back again, the far end at its old parameter.
    QVBspCurveReverse2d(result, result, frame.status());
    // Only the start was meant to move, so all knots are shifted by one amount that puts the last
    // knot back on its old value; the spacing stays the same.
    const double shift =
        c->pKnots[n + static_cast<std::size_t>(k) - 1] - result->pKnots[result->numKnots - 1];
    for (std::size_t i = 0; frame.ok() && i < result->numKnots; ++i) result->pKnots[i] += shift;
  }
  if (frame.ok()) {
    result->length = -1.0;
    return;
  }
  // The result was set to an empty record before it was allocated, so it can be released whichever
  // step failed. The separate status keeps the first error for the caller.
  int ignored = QV_OK;
  QVGBspCurveFreeMem2d(result, &ignored);
}

// Converts the curve to the spline library's form, extends it there and converts it back. flag is
// handed straight to KbCurveExtend. The result is written only after the library has succeeded, so
// an earlier failure leaves it untouched.
QV_EXPORT void QVGBspCurveExtend2d(const GBspCurve2d* curve, double distance, short* flag,
                                   GBspCurve2d* result, int atStart, int* status) noexcept {
  qv::Frame frame("QVGCvExt2d", status);
  if (!frame.nonnull(curve, flag, result)) return;
  qv::ExchangeGuard source(frame), extended(frame);
  QVGBspCurve2dToTAVbsp_curve(curve, source.out(), frame.status());
  if (!frame.ok()) return;
  int rc = KB_OK;
  KbCurveExtend(&rc, source.get(), distance, flag, atStart, extended.out());
  if (!frame.spline(rc)) return;
  *result = GBspCurve2d{};
  QVTAVbsp_curveToGBspCurve2d(extended.get(), result, frame.status());
}

QV_EXPORT void QVGBspCurveModify2d(const GBspCurve2d* curve, double u, const GPosition2d* point,
                                   GBspCurve2d* result, int* status) noexcept {
  qv::Frame frame("QVGCvMSCv2d", status);
  if (!frame.nonnull(curve, point, result)) return;
  *result = GBspCurve2d{};
  qv::ExchangeGuard source(frame), changed(frame);
  QVGBspCurve2dToTAVbsp_curve(curve, source.out(), frame.status());
  if (!frame.ok()) return;
  // The library takes a point with three coordinates; z is 0 for a plane curve.
  const double at[3] = {point->x, point->y, 0.0};
  int rc = KB_OK;
  KbCurveModifyThroughPoint(&rc, source.get(), u, at, 1, 1, changed.out());
  if (!frame.spline(rc)) return;
  QVTAVbsp_curveToGBspCurve2d(changed.get(), result, frame.status());
  if (!frame.ok()) return;
  // Reached only after a successful conversion, so the check always gets a filled result.
  frame.post_validate(QVBspCurveValid2d, static_cast<const GBspCurve2d*>(result));
}

// Fitting B-spline curves to points and the conversions between fit curves and B-splines. The
// fitting itself is the spline library's (KbCurveFit3d, KbCurveInterpolate3d): points go to it in
// three dimensions and the fitted record comes back through the exchange conversion.
#include <kelbra/conic.h>
#include <kelbra/fit.h>
#include <kelbra/settings.h>
#include <qvgeom2d/convert.h>
#include <qvgeom2d/exchange.h>
#include <qvgeom2d/fitcurve.h>
#include <qvgeom2d/linestring.h>
#include <qvgeom2d/memory.h>
#include <qvgeom2d/tolerance.h>

#include <cmath>
#include <cstring>

#include "frame/exchange_guard.h"
#include "frame/frame.h"
#include "frame/scratch.h"
#include "frame/tol.h"

namespace qv::fit {
namespace {

// The points with z = 0.
bool lift(Frame& frame, const GPosition2d* points, int n, Scratch<double>& out) noexcept {
  // The caller sizes the scratch array for 3 * n values. When that allocation failed, a null
  // pointer is passed on so that the frame records the failure before anything is written.
  if (!frame.allocated(out.ok() ? out.data() : nullptr)) return false;
  for (int i = 0; i < n; ++i) {
    // The index is widened before multiplying, since 3 * i leaves the range of int for i above
    // 715827882.
    out[3 * static_cast<std::size_t>(i)] = points[i].x;
    out[3 * static_cast<std::size_t>(i) + 1] = points[i].y;
    out[3 * static_cast<std::size_t>(i) + 2] = 0.0;
  }
  return true;
}

// The spline library's code: memory is status 6, anything else 1.
bool spline_ok(Frame& frame, int rc) noexcept {
  if (rc == KB_E_NO_MEMORY) {
    frame.fail(QV_E_NO_MEMORY);
    return false;
  }
  return frame.spline(rc);
}

// The unit tangent at p of the circle through p, q and r, oriented along `toward`; `toward`
// itself (unit) when the three points are collinear.
GVector2d tangent_at(GPosition2d p, GPosition2d q, GPosition2d r, GVector2d toward) noexcept {
  const double a[3] = {p.x, p.y, 0}, b[3] = {q.x, q.y, 0}, c[3] = {r.x, r.y, 0};
  double centre[3], radius = 0.0;
  int rc = KB_OK;
  KbCircleThrough3Points(&rc, a, b, c, centre, &radius);
  GVector2d t = toward;
  if (rc == KB_OK) {
    // A quarter turn of the radius at p gives the tangent. With p (1,0) and centre (0,0) it is
    // (0,1); if toward is (0,-1), the dot product is -1 and the tangent is flipped to (0,-1).
    t = {-(p.y - centre[1]), p.x - centre[0]};
    if (t.x * toward.x + t.y * toward.y < 0.0) t = {-t.x, -t.y};
  }
  // Normalises either result, so toward may have any length. A zero vector comes back as (0, 0)
  // instead of NaN, and the caller has to allow for that.
  const double len = std::hypot(t.x, t.y);
  return len > 0.0 ? GVector2d{t.x / len, t.y / len} : GVector2d{0.0, 0.0};
}

}  // namespace
}  // namespace qv::fit

QV_EXPORT void QVGBspCurveFitRat2d(const GPosition2d points[], int n, const double* pars,
                                   unsigned char order, int numKnots, const double* knots,
                                   int periodic, int inpStTan, const GVector2d* startTan,
                                   int inpEndTan, const GVector2d* endTan, int fitType,
                                   double fitTol, GBspCurve2d* curve, int fitArgA, int fitArgB,
                                   void* fitArgC, GVector2d* fitResult, int* status) noexcept {
  qv::Frame frame("QVGCvFitRa2d", status);
  if (!frame.nonnull(points, curve)) return;
  (void)fitArgC;
  // A tangent flag or a positive knot count promises the matching pointer. A count of zero or less
  // means that no knots are given, and knots may then be null.
  if (!frame.require(n >= 2 && (fitType == QV_FIT_THROUGH || fitType == QV_FIT_WITHIN) &&
                     (!inpStTan || startTan) && (!inpEndTan || endTan) && (numKnots <= 0 || knots)))
    return;
  qv::Scratch<double> lifted(3LL * n);
  if (!qv::fit::lift(frame, points, n, lifted)) return;
  // Starts from zeros, so the tangent of an end whose flag is off stays zero.
  KbFitSettings settings{};
  settings.order = order;
  settings.fitType = fitType;
  settings.tolerance = fitTol;
  settings.params = pars;
  settings.numKnots = numKnots > 0 ? numKnots : 0;
  settings.knots = numKnots > 0 ? knots : nullptr;
  settings.periodic = periodic;
  settings.startTangent = inpStTan;
  if (inpStTan) {
    settings.start[0] = startTan->x;
    settings.start[1] = startTan->y;
  }
  settings.endTangent = inpEndTan;
  if (inpEndTan) {
    settings.end[0] = endTan->x;
    settings.end[1] = endTan->y;
  }
  settings.parametrization = fitArgA;
  settings.maxPoles = fitArgB;
  qv::ExchangeGuard fitted(frame);
  double report[2] = {0.0, 0.0};
  int rc = KB_OK;
  KbCurveFit3d(&rc, n, lifted.data(), &settings, fitted.out(), report);
  // KB_E_DOMAIN with a record present still yields a curve, so it is let through here and reported
  // at the end. Without a record it is handled as an ordinary failure.
  const bool over_limit = rc == KB_E_DOMAIN && fitted.get();
  if (!over_limit && !qv::fit::spline_ok(frame, rc)) return;
  QVTAVbsp_curveToGBspCurve2d(fitted.get(), curve, frame.status());
  if (!frame.ok()) return;
  if (fitResult) *fitResult = GVector2d{report[0], report[1]};
  // Raised last because the status check after the conversion would otherwise return before the
  // report is copied. A caller that gets QV_E_DOMAIN therefore also holds a converted curve to
  // release.
  if (over_limit) frame.fail(QV_E_DOMAIN);
}

QV_EXPORT void QVGBspCurveFit2d(const GPosition2d points[], int n, unsigned char order,
                                GBspCurve2d* curve, int* status) noexcept {
  qv::Frame frame("QVGCvDFt2d", status);
  if (!frame.nonnull(points, curve) || !frame.require(order >= 2 && n >= 2)) return;
  qv::Scratch<double> lifted(3LL * n);
  if (!qv::fit::lift(frame, points, n, lifted)) return;
  qv::ExchangeGuard record(frame);
  int rc = KB_OK;
  // Keeps n + order within int for the allocation below: with order 4, n may be at most
  // 2147483643.
  if (n > INT32_MAX - order) return frame.fail(QV_E_INVALID_ARG);
  KbCurveAlloc(order, n + order, 0, 0, record.out(), &rc);
  if (!qv::fit::spline_ok(frame, rc)) return;
  KbCurveInterpolate3d(&rc, n, lifted.data(), order, record.get());
  if (!qv::fit::spline_ok(frame, rc)) return;
  QVTAVbsp_curveToGBspCurve2d(record.get(), curve, frame.status());
  if (frame.ok()) return;
  // Reached only when the conversion failed. The partly filled curve is freed under a separate
  // status, so the code of the first failure is the one reported.
  int ignored = QV_OK;
  QVGBspCurveFreeMem2d(curve, &ignored);
}

QV_EXPORT void QVCvByPts2d(int n, const GPosition2d points[], GBspCurve2d* curve,
                           int* status) noexcept {
  qv::Frame frame("QVCvByPts2d", status);
  // The upper bound leaves room for the knot count n + 2 in an int.
  if (!frame.nonnull(points, curve) || !frame.require(n >= 2 && n <= INT32_MAX - 2)) return;
  // Both arrays belong to guards until the curve takes them over, so the early returns below free
  // them.
  qv::Owned<GPosition2d> poles = qv::Owned<GPosition2d>::alloc(n);
  qv::Owned<double> knots = qv::Owned<double>::alloc(static_cast<long long>(n) + 2);
  if (!frame.allocated(poles.get()) || !frame.allocated(knots.get())) return;
  std::memcpy(poles.get(), points, static_cast<std::size_t>(n) * sizeof(GPosition2d));
  double* k = knots.get();
  const double d = qv::distance_tolerance();
  // Leg i joins points i - 1 and i, so i must stay within 1 to n - 1.
  auto leg = [&](int i) { return static_cast<double>(OvDistance(&points[i - 1], &points[i])); };
  k[0] = k[1] = 0.0;
  for (int i = 1; i < n; ++i) {
    double step = 1.0;
    if (!(leg(i) >= d) && n >= 3) {
      // A near-repeated point: half the next leg, which must itself be a real one.
      if (!frame.require(i + 1 < n && leg(i + 1) >= d)) return;
      step = 0.5 * leg(i + 1);
    }
    k[i + 1] = k[i] + step;
  }
  // The last knot is doubled like the first, which makes n + 2 knots for n poles of order 2 and
  // puts the curve's ends on the end points.
  k[n + 1] = k[n];
  int rc = KB_OK;
  // Works on the knots in place while the guards still own them, so a failure here leaves the
  // caller's curve untouched.
  KbKnotsPrepare(&rc, 2, n, k);
  if (rc != KB_OK) return (void)QVmapBStoQVerror(rc, frame.status());
  *curve = GBspCurve2d{};
  // From here on the curve owns the arrays. The guards no longer free them, which is why the
  // failure branch below does so explicitly.
  curve->pPoles = poles.release();
  curve->pKnots = knots.release();
  curve->order = 2;
  curve->numPoles = static_cast<uint32_t>(n);
  curve->numKnots = static_cast<uint32_t>(n) + 2;
  curve->length = -1.0;
  QVSetScope2d(n, curve->pPoles, 0, nullptr, &curve->scope, frame.status());
  // The form is looked for only if the scope was found, so one check below covers both calls.
  if (frame.ok()) QVSetForm2d(curve, 0, &curve->form, frame.status());
  if (!frame.ok()) {
    int ignored = QV_OK;
    QVGBspCurveFreeMem2d(curve, &ignored);
    return;
  }
  frame.post_validate(QVBspCurveValid2d, static_cast<const GBspCurve2d*>(curve));
}

QV_EXPORT void QVFitCurveToBspCurve2d(const GFitCurve2d* fit, GBspCurve2d* curve, int fitArgA,
                                      int fitArgB, void* fitArgC, GVector2d* fitResult,
                                      int* status) noexcept {
  qv::Frame frame("QVFCTCv2d", status);
  if (!frame.nonnull(fit, curve)) return;
  *curve = GBspCurve2d{};
  const GFitCurve2d& f = *fit;
  // The count is bounded before it is narrowed to int on the next line.
  if (!frame.require(f.pPoints && f.numPoints >= 2 && f.numPoints <= INT32_MAX)) return;
  const int n = static_cast<int>(f.numPoints);
  if (f.fitType == QV_FIT_POINTS) {
    // Borrows the fit's points for the length of the conversion and must not free them.
    GLineString2d polyline{};
    polyline.numPoints = n;
    polyline.pPoints = f.pPoints;
    // Sets the form and scope that the line string conversion copies into the curve.
    QVLineStringSetProperties2d(&polyline, frame.status());
    if (!frame.ok()) return;
    QVGLineString2dToGBspCurve2d(&polyline, curve, frame.status());
    if (!frame.ok()) return;
    frame.post_validate(QVBspCurveValid2d, static_cast<const GBspCurve2d*>(curve));
    return;
  }
  // Copies, because the fit is const and a closed fit may replace its tangents below. Tangents
  // given by the caller win: either flag switches off both closed-form cases.
  int inp_start = f.inpStTan, inp_end = f.inpEndTan, periodic = 0;
  GVector2d start = f.startTan, end = f.endTan;
  if (f.closedForm == 2 && !inp_start && !inp_end) periodic = 1;
  if (f.closedForm == 1 && !inp_start && !inp_end) {
    if (!frame.require(n > 2)) return;
    // One tangent from the circle through the first three points and one from that through the
    // last three; both ends take their mean, as legs of the end chords over the degree.
    const GPosition2d* P = f.pPoints;
    const GVector2d t0 = qv::fit::tangent_at(P[0], P[1], P[2], {P[1].x - P[0].x, P[1].y - P[0].y});
    // The points are taken backwards from the end, but the guiding direction is still the last leg
    // forwards. Both tangents thus point along the run of the points and can be averaged.
    const GVector2d t1 = qv::fit::tangent_at(P[n - 1], P[n - 2], P[n - 3],
                                             {P[n - 1].x - P[n - 2].x, P[n - 1].y - P[n - 2].y});
    GVector2d mean{t0.x + t1.x, t0.y + t1.y};
    const double len = std::hypot(mean.x, mean.y);
    // Opposite tangents cancel to length 0 and give no common direction. The flags then stay off
    // and the fit goes ahead without end tangents.
    if (len > 0.0 && f.order >= 2) {
      mean = {mean.x / len, mean.y / len};
      const double degree = f.order - 1.0;
      // With order 4 the degree is 3, so a first leg of length 6 gives a start tangent of length
      // 2.
      const double l0 = static_cast<double>(OvDistance(&P[0], &P[1])) / degree;
      const double l1 = static_cast<double>(OvDistance(&P[n - 2], &P[n - 1])) / degree;
      start = {l0 * mean.x, l0 * mean.y};
      end = {l1 * mean.x, l1 * mean.y};
      inp_start = inp_end = 1;
    }
  }
  // A null knot array is passed with count 0, since the callee refuses a positive count without
  // knots.
  QVGBspCurveFitRat2d(f.pPoints, n, f.pars, f.order, f.pKnots ? f.numKnots : 0, f.pKnots, periodic,
                      inp_start, &start, inp_end, &end, f.fitType, f.fitTol, curve, fitArgA,
                      fitArgB, fitArgC, fitResult, frame.status());
  // A QV_E_DOMAIN from the fit also leaves here, with the curve filled in but not validated.
  if (!frame.ok()) return;
  frame.post_validate(QVBspCurveValid2d, static_cast<const GBspCurve2d*>(curve));
}

QV_EXPORT void QVBspCurveToFitCurve2d(const GBspCurve2d* curve, GFitCurve2d* fit,
                                      int* status) noexcept {
  qv::Frame frame("QVCvTFc2d", status);
  if (!frame.nonnull(curve, fit)) return;
  const GBspCurve2d& c = *curve;
  // The caller provides the arrays of fit. Order 2 needs only pPoints; order 4 also needs pars and
  // pKnots, the latter with room for six more values than there are points.
  if (!frame.require((c.order == 2 || c.order == 4) && c.pPoles && c.pKnots &&
                     c.numPoles >= c.order && fit->pPoints &&
                     (c.order == 2 || (fit->pars && fit->pKnots))))
    return;
  if (c.order == 2) {
    // The poles of an order-2 curve are the vertices of its polyline, so they serve as the points
    // unchanged.
    std::memcpy(fit->pPoints, c.pPoles, c.numPoles * sizeof(GPosition2d));
    fit->numPoints = c.numPoles;
    fit->fitType = QV_FIT_POINTS;
    fit->order = 2;
    return;
  }
  qv::ExchangeGuard record(frame);
  QVGBspCurve2dToTAVbsp_curve(curve, record.out(), frame.status());
  if (!frame.ok()) return;
  // Knots closer than the curve's knot tolerance are one (tolerance number 8, for the call).
  double merge = 0.0;
  QVBspCurveGetKnotTolerance2d(curve, &merge, frame.status());
  if (!frame.ok()) return;
  const double saved = KbGetTolerance(8);
  int rc = KB_OK;
  KbSetTolerance(&rc, 8, merge > 0.0 ? merge : 1e-300);
  // A cubic with N poles has N + 4 knots. With the end knots fourfold, three at each end are
  // repeats, which leaves at most N - 2 distinct values and as many points: 4 poles give 2.
  const long long capacity = static_cast<long long>(c.numPoles) - 2;
  qv::Scratch<double> points(3 * capacity), pars(capacity);
  if (!frame.allocated(points.ok() && pars.ok() ? points.data() : nullptr)) return;
  int count = 0;
  KbCurveToInterpData3d(&rc, record.get(), static_cast<int>(capacity), &count, points.data(),
                        pars.data());
  kbSettings[8] = saved;
  if (!frame.spline(rc)) return;
  fit->numPoints = static_cast<uint32_t>(count);
  for (int i = 0; i < count; ++i) {
    fit->pPoints[i] = {points[3 * static_cast<std::size_t>(i)],
                       points[3 * static_cast<std::size_t>(i) + 1]};
    fit->pars[i] = pars[static_cast<std::size_t>(i)];
  }
  fit->fitType = QV_FIT_THROUGH;
  fit->order = 4;
  fit->closedForm = 0;
  fit->inpStTan = 1;
  // The tangents are the first and last legs of the control polygon, both pointing forwards. That
  // is a chord over the degree in scale, as in the tangents QVFitCurveToBspCurve2d works out, not
  // a full derivative.
  fit->startTan = {c.pPoles[1].x - c.pPoles[0].x, c.pPoles[1].y - c.pPoles[0].y};
  fit->inpEndTan = 1;
  const std::size_t n = c.numPoles;
  fit->endTan = {c.pPoles[n - 1].x - c.pPoles[n - 2].x, c.pPoles[n - 1].y - c.pPoles[n - 2].y};
  // Each end parameter appears four times, once from the list and three times as padding: 5 points
  // give 11 knots.
  fit->numKnots = count + 2 * (4 - 1);
  std::size_t at = 0;
  for (int j = 0; j < 3; ++j) fit->pKnots[at++] = pars[0];
  for (int i = 0; i < count; ++i) fit->pKnots[at++] = pars[static_cast<std::size_t>(i)];
  for (int j = 0; j < 3; ++j) fit->pKnots[at++] = pars[static_cast<std::size_t>(count) - 1];
}

QV_EXPORT void QVFitByCircle2d(int n, const GPosition2d points[], GEllipse2d* circle,
                               int* status) noexcept {
  qv::Frame frame("QVFitByCir2d", status);
  if (!frame.nonnull(points, circle) || !frame.require(n >= 3)) return;
  // Least squares on x^2 + y^2 + 2ux + 2vy + w = 0, which is linear in u, v and w. One pass
  // gathers the sums that its three normal equations need.
  double sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0, sxr = 0, syr = 0, sr = 0;
  for (int i = 0; i < n; ++i) {
    const double x = points[i].x, y = points[i].y, r = x * x + y * y;
    sx += x;
    sy += y;
    sxx += x * x;
    syy += y * y;
    sxy += x * y;
    sxr += r * x;
    syr += r * y;
    sr += r;
  }
  double m[3][4] = {{2 * sxx, 2 * sxy, sx, -sxr},
                    {2 * sxy, 2 * syy, sy, -syr},
                    {2 * sx, 2 * sy, static_cast<double>(n), -sr}};
  for (int c = 0; c < 3; ++c) {
    int piv = c;
    // Takes the largest remaining entry of the column as pivot, to limit rounding in the
    // elimination.
    for (int r = c + 1; r < 3; ++r)
      if (std::fabs(m[r][c]) > std::fabs(m[piv][c])) piv = r;
    // Collinear points do not fix a circle. With all of them on the x axis the second row is zero,
    // so no pivot is left in column 1.
    if (std::fabs(m[piv][c]) < 1e-15) return frame.fail(QV_E_NO_SOLUTION);
    for (int j = 0; j < 4; ++j) std::swap(m[c][j], m[piv][j]);
    for (int r = c + 1; r < 3; ++r) {
      const double f = m[r][c] / m[c][c];
      for (int j = c; j < 4; ++j) m[r][j] -= f * m[c][j];
    }
  }
  // The last pivot has passed the 1e-15 test, but a row wholly within 1e-12 is taken as holding no
  // equation for w and gets a status of its own.
  if (std::fabs(m[2][0]) <= 1e-12 && std::fabs(m[2][1]) <= 1e-12 && std::fabs(m[2][2]) <= 1e-12 &&
      std::fabs(m[2][3]) <= 1e-12)
    return frame.fail(QV_E_SPLINE_M2);
  // Back substitution has to run in the order w, v, u, as each line uses the values before it.
  const double w = m[2][3] / m[2][2];
  const double v = (m[1][3] - m[1][2] * w) / m[1][1];
  const double u = (m[0][3] - m[0][1] * v - m[0][2] * w) / m[0][0];
  // The points (1,0), (0,1), (-1,0), (0,-1) give u = v = 0 and w = -1, hence a squared radius of
  // 1. The negated test below also stops a NaN.
  const double r2 = u * u + v * v - w;
  if (!(r2 >= 0.0)) return frame.fail(QV_E_NO_SOLUTION);
  double area = 0.0;  // the points' polygon, for the sense they run in
  for (int i = 0; i < n; ++i) {
    const GPosition2d& a = points[i];
    const GPosition2d& b = points[(i + 1) % n];
    // Sums to twice the signed area, with the modulo closing the polygon. The same four points
    // give 4, so the circle runs counter-clockwise; an area of 0 counts as clockwise.
    area += a.x * b.y - b.x * a.y;
  }
  circle->center = {-u, -v};
  // A circle has no preferred axis, so the major axis is laid along x.
  circle->majorAxis = {std::sqrt(r2), 0.0};
  circle->minorMajorRatio = 1.0;
  circle->orientation = area > 0.0 ? 1 : 0;
  frame.post_validate(QVEllipseValid2d, static_cast<const GEllipse2d*>(circle));
}

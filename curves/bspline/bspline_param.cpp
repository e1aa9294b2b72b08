// The uniform parameterization of B-spline curves: parameter range, ratios (linear in the
// parameter), parameter from position, and the per-curve knot tolerance.
#include <qvgeom2d/bspline.h>
#include <qvgeom2d/distance.h>

#include <cmath>

#include "curves/bspline/bspline_internal.h"
#include "frame/frame.h"
#include "frame/tol.h"

// Converts between parameter, ratio and position on a curve. A ratio is linear in the parameter,
// from 0 at the range start to 1 at its end, so half the ratio is generally not half the arc
// length. Values near an end snap to it: positions by the distance tolerance, parameters by the
// curve's knot tolerance, ratios by the relative tolerance. Lookups from a position try the two
// end points first and search for the nearest point only when neither matches.
QV_EXPORT void QVGBspCurveGetParameterRange2d(const GBspCurve2d* curve, double* start, double* end,
                                              int* status) noexcept {
  qv::Frame frame("QVGCvGPrR2d", status);
  if (!frame.nonnull(curve, start, end) || !frame.require(qv::bspline::has_range(*curve))) return;
  *start = qv::bspline::range_start(*curve);
  *end = qv::bspline::range_end(*curve);
}

QV_EXPORT void QVGBspCurveGetParameterFromRatio2d(const GBspCurve2d* curve, double ratio, double* u,
                                                  int* status) noexcept {
  qv::Frame frame("QVGCvPrRa2d", status);
  if (!frame.nonnull(curve, u) || !frame.require(qv::bspline::has_range(*curve))) return;
  // The ratio is not limited to 0..1, so values outside it extrapolate: on the range [2, 6], 0.25
  // gives 3 and 1.5 gives 8.
  const double start = qv::bspline::range_start(*curve), end = qv::bspline::range_end(*curve);
  *u = start + ratio * (end - start);
}

QV_EXPORT void QVGBspCurveGetPositionFromRatio2d(const GBspCurve2d* curve, double ratio,
                                                 GPosition2d* point, int* status) noexcept {
  qv::Frame frame("QVGCvPsRa2d", status);
  if (!frame.nonnull(curve, point) || !frame.require(qv::bspline::well_formed(*curve))) return;
  const double rtol = qv::relative_tolerance();
  // Only the upper bound has slack: a ratio within rtol above 1 is accepted and ends at the last
  // pole, while a negative one is refused.
  if (!frame.require(!(ratio < 0.0 || ratio > 1.0 + rtol))) return;
  const GBspCurve2d& c = *curve;
  if (c.numPoles == 0 || !c.pPoles) {
    *point = GPosition2d{qv::bspline::kNoValue, qv::bspline::kNoValue};
    return frame.fail(QV_E_INVALID_ARG);
  }
  // A curve with a single pole leaves here for every accepted ratio, before a parameter range is
  // asked of it.
  if (c.numPoles == 1 || ratio <= rtol) {
    *point = c.pPoles[0];
    return;
  }
  if (ratio >= 1.0 - rtol) {
    *point = c.pPoles[c.numPoles - 1];
    return;
  }
  if (!frame.require(qv::bspline::has_range(c))) return;
  const double start = qv::bspline::range_start(c), end = qv::bspline::range_end(c);
  QVBspCurveEval2d(c, start + ratio * (end - start), 0, point, frame.status());
}

QV_EXPORT void QVGBspCurveGetRatioFromParameter2d(const GBspCurve2d* curve, double u, double* ratio,
                                                  int* status) noexcept {
  qv::Frame frame("QVGCvRaPr2d", status);
  if (!frame.nonnull(curve, ratio) || !frame.require(qv::bspline::has_range(*curve))) return;
  double ktol = 0.0;
  QVBspCurveGetKnotTolerance2d(curve, &ktol, frame.status());
  if (!frame.ok()) return;
  const double start = qv::bspline::range_start(*curve), end = qv::bspline::range_end(*curve);
  // Inside the range the map is linear, within ktol of an end it snaps, and beyond that it fails
  // with kNoValue stored. With range [0, 10] and ktol = 0.001, 2.5 gives 0.25, 10.0005 gives 1 and
  // 10.002 is out of range.
  if (start + ktol < u && u < end - ktol) {
    *ratio = (u - start) / (end - start);
  } else if (std::fabs(u - start) <= ktol) {
    *ratio = 0.0;
  } else if (std::fabs(u - end) <= ktol) {
    *ratio = 1.0;
  } else {
    *ratio = qv::bspline::kNoValue;
    frame.fail(QV_E_RANGE);
  }
}

QV_EXPORT void QVGBspCurveGetParameterFromPosition2d(const GBspCurve2d* curve,
                                                     const GPosition2d* point, double* u,
                                                     int* status) noexcept {
  qv::Frame frame("QVGCvPrPs2d", status);
  if (!frame.nonnull(curve, point, u)) return;
  GPosition2d a, b;
  QVGBspCurveGetEndPoints2d(curve, &a, &b, frame.status());
  if (!frame.ok()) return;
  const double t = qv::distance_tolerance();
  // Squared distances are compared with t * t, which saves the square roots.
  const auto dist2 = [&](const GPosition2d& q) {
    const double dx = point->x - q.x, dy = point->y - q.y;
    return dx * dx + dy * dy;
  };
  // The start is tested first, so on a closed curve a point at the seam gets the start parameter,
  // not the end.
  if (dist2(a) < t * t) {
    *u = qv::bspline::range_start(*curve);
  } else if (dist2(b) < t * t) {
    *u = qv::bspline::range_end(*curve);
  } else {
    // Away from the ends: the parameter of the curve's point nearest to it.
    double distance = 0.0;
    GPosition2d nearest;
    QVMinDistPtBspCv2d(curve, 1, point, t, &distance, &nearest, u, frame.status());
  }
}

QV_EXPORT void QVGBspCurveGetRatioFromPosition2d(const GBspCurve2d* curve, const GPosition2d* point,
                                                 double /*unused*/, double* ratio,
                                                 int* status) noexcept {
  qv::Frame frame("QVGCvRaPs2d", status);
  if (!frame.nonnull(curve, point, ratio)) return;
  GPosition2d a, b;
  QVGBspCurveGetEndPoints2d(curve, &a, &b, frame.status());
  if (!frame.ok()) return;
  const double t = qv::distance_tolerance();
  // The ends are answered here with exact 0 and 1, without a division by the range. A seam point
  // of a closed curve gives 0.
  if (static_cast<double>(OvDistance(point, &a)) < t) {
    *ratio = 0.0;
    return;
  }
  if (static_cast<double>(OvDistance(point, &b)) < t) {
    *ratio = 1.0;
    return;
  }
  double u = 0.0;
  QVGBspCurveGetParameterFromPosition2d(curve, point, &u, frame.status());
  if (!frame.ok()) return;
  // The inverse of the linear map: on the range [2, 6], a nearest parameter of 3 gives 0.25.
  const double start = qv::bspline::range_start(*curve), end = qv::bspline::range_end(*curve);
  *ratio = (u - start) / (end - start);
}

// Turns the distance tolerance into a parameter step by the curve's average speed, range over
// length, then shrinks it where knots lie close together. QVBspCurveMultIsMax2d uses the result to
// decide which knots form one run.
QV_EXPORT void QVBspCurveGetKnotTolerance2d(const GBspCurve2d* curve, double* tol,
                                            int* status) noexcept {
  qv::Frame frame("QVCvKtTl2d", status);
  if (!frame.nonnull(curve, tol)) return;
  const GBspCurve2d& c = *curve;
  if (!frame.require(qv::bspline::has_range(c))) return;
  double length = c.length;
  // The negated test also catches a NaN length. The polygon length found here is not stored in the
  // curve.
  if (!(length > 0.0)) length = c.numPoles < 2 ? 0.001 : qv::bspline::polygon_length(c);
  // The floor keeps the division below bounded when all poles coincide and the length is 0.
  if (length < 0.001) length = 0.001;
  const double start = qv::bspline::range_start(c), end = qv::bspline::range_end(c);
  // For example, a range of 2, a distance tolerance of 0.001 and a length of 100 give 0.00002.
  double t = (end - start) * qv::distance_tolerance() / length;
  constexpr double kTiny = 2.220446e-16;
  for (std::size_t j = c.order; j <= c.numPoles; ++j) {
    const double d = std::fabs(c.pKnots[j] - c.pKnots[j - 1]);
    // A real gap smaller than t pulls t down to a tenth of it, so distinct knots are not taken for
    // one; gaps up to kTiny count as repeated knots and are passed over. With t = 0.02, a gap of
    // 0.01 makes t 0.001, and a following gap of 0.004 leaves it there.
    if (d < t && d > kTiny) t = 0.1 * d;
  }
  *tol = t;
}

// Unlike QVBspCurveGetKnotTolerance2d, this ignores the curve, which may be null, and returns the
// plain distance tolerance with no scaling to the parameter range.
QV_EXPORT void QVGBspCurveGetKnotTolerance2d(const GBspCurve2d* /*curve*/, double* tol,
                                             int* status) noexcept {
  qv::Frame frame("QVGCvKtTl2d", status);
  if (!frame.nonnull(tol)) return;
  *tol = qv::distance_tolerance();
}

QV_EXPORT void QVGBspCurveGetApproxLength2d(const GBspCurve2d* curve, double* length,
                                            int* status) noexcept {
  qv::Frame frame("QVGCvApLn2d", status);
  if (!frame.nonnull(curve, length) || !frame.require(qv::bspline::well_formed(*curve))) return;
  *length = curve->length > 0.0 ? curve->length : qv::bspline::polygon_length(*curve);
}

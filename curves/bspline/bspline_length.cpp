// Exact arc length and arc distance of B-spline curves, measured by the spline library on a
// temporary exchange record that is released on every path.
#include <kelbra/eval.h>
#include <qvgeom2d/bspline.h>
#include <qvgeom2d/exchange.h>

#include "curves/bspline/bspline_internal.h"
#include "frame/exchange_guard.h"
#include "frame/frame.h"
#include "frame/tol.h"

// Measures on an exchange record converted from the curve: both functions let the library work on
// that record and store a length or parameter only once its return code is accepted, so a failed
// measurement leaves the caller's value as it was. The distance function then goes back to the
// original curve to get the point.
QV_EXPORT void QVArcLengthGBspline2d(const GBspCurve2d* curve, double* length,
                                     int* status) noexcept {
  qv::Frame frame("QVALenGBsp2d", status);
  if (!frame.nonnull(curve, length) || !frame.require(qv::bspline::well_formed(*curve))) return;
  qv::ExchangeGuard record(frame);
  QVGBspCurve2dToTAVbsp_curve(curve, record.out(), frame.status());
  if (!frame.ok()) return;
  double measured = 0.0;
  int rc = 0;
  KbCurveArcLength(record.get(), 0.0, &measured, &rc);  // 0: the library's arc-length tolerance
  if (!frame.spline(rc)) return;
  *length = measured;
}

QV_EXPORT void QVPtAtDistanceAlongBspCurve2d(const GBspCurve2d* curve, double startPar,
                                             double distance, double towardPar, GPosition2d* point,
                                             double* par, int* status) noexcept {
  qv::Frame frame("QVPtADAlCv2d", status);
  if (!frame.nonnull(curve, point, par) || !frame.require(qv::bspline::has_range(*curve))) return;
  const double t = qv::distance_tolerance();
  const double start = qv::bspline::range_start(*curve), end = qv::bspline::range_end(*curve);
  // A start up to t outside the range still passes and goes on unclamped: with range [0, 1] and t
  // = 0.001, -0.0005 is accepted and 1.002 is refused.
  if (!frame.require(!(startPar < start - t || startPar > end + t))) return;
  qv::ExchangeGuard record(frame);
  QVGBspCurve2dToTAVbsp_curve(curve, record.out(), frame.status());
  if (!frame.ok()) return;
  double u = startPar;
  int rc = 0;
  KbCurveArcDistance(record.get(), startPar, distance, towardPar, t, &u, &rc);
  if (!frame.spline(rc)) return;
  // The parameter is stored only after this evaluation succeeds, so the caller does not get a new
  // parameter without its point.
  QVBspCurveEval2d(*curve, u, 0, point, frame.status());
  if (!frame.ok()) return;
  *par = u;
}

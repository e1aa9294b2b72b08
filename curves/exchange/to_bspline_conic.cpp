// A conic given by its six implicit coefficients as a B-spline, made by the spline library.
#include <kelbra/conic.h>
#include <qvgeom2d/convert.h>
#include <qvgeom2d/exchange.h>

#include "frame/exchange_guard.h"
#include "frame/frame.h"
#include "frame/scratch.h"

QV_EXPORT void QVConicToBspline2d(double a, double b, double c, double d, double e, double f,
                                  const double* startX, const double* startY, const double* endX,
                                  const double* endY, double* centreX, double* centreY,
                                  double* majorLength, double* minorLength, GBspCurve2d* curve,
                                  int* conicType, double tolerance, int* status) noexcept {
  qv::Frame frame("QVConicBsp2d", status);
  if (!frame.nonnull(startX, startY, endX, endY, centreX, centreY, majorLength, minorLength, curve,
                     conicType))
    return;
  qv::ExchangeGuard record(frame);
  int rc = KB_OK;
  KbCurveAlloc(3, 7, 1, 0, record.out(), &rc);
  if (!frame.spline(rc)) return;
  KbConicToCurve(&rc, a, b, c, d, e, f, startX, startY, endX, endY, centreX, centreY, majorLength,
                 minorLength, tolerance, conicType, record.get());
  if (!frame.spline(rc)) return;
  const bool parabola = *conicType == KB_CONIC_PARABOLA;
  if (parabola) record->rational = 0;  // unit weights: read as a polynomial curve
  QVGBspCurveByNull2d(curve, frame.status());
  if (!frame.ok()) return;
  QVTAVbsp_curveToGBspCurve2d(record.get(), curve, frame.status());
  if (!frame.ok()) return;
  if (parabola) {
    // Marked rational again, so it needs weights of its own: all 1.
    qv::Owned<double> weights = qv::Owned<double>::alloc(curve->numPoles);
    if (!frame.allocated(weights.get())) return;
    for (uint32_t i = 0; i < curve->numPoles; ++i) weights[i] = 1.0;
    curve->pWeights = weights.release();
    curve->rational = 1;
  }
}

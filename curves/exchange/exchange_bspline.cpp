// B-spline curve to exchange record, allocating a record or filling one the caller sized.
#include <qvgeom2d/exchange.h>

#include <climits>
#include <cstring>

#include "curves/exchange/exchange_internal.h"
#include "frame/frame.h"

namespace qv::exchange {

void fill_from_bspline(const GBspCurve2d& curve, TAVbsp_curve& rec) noexcept {
  const int k = curve.order;
  const int n = static_cast<int>(curve.numPoles);
  const bool rational = curve.rational == 1;
  rec.order = static_cast<int16_t>(k);
  rec.periodic = curve.form == QV_FORM_PERIODIC ? 1 : 0;
  rec.non_uniform = 1;
  rec.num_poles = n;
  rec.rational = rational ? 1 : 0;
  if (rational) {
    if (rec.weights != curve.pWeights)
      std::memmove(rec.weights, curve.pWeights, sizeof(double) * static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
      const double w = curve.pWeights[i];
      rec.poles[3 * i] = curve.pPoles[i].x * w;
      rec.poles[3 * i + 1] = curve.pPoles[i].y * w;
      rec.poles[3 * i + 2] = 0.0;
    }
  } else {
    for (int i = 0; i < n; ++i) {
      rec.poles[3 * i] = curve.pPoles[i].x;
      rec.poles[3 * i + 1] = curve.pPoles[i].y;
      rec.poles[3 * i + 2] = 0.0;
    }
    rec.weights = nullptr;  // in fill mode the caller's weights pointer is overwritten
  }
  rec.num_knots = k + n;  // the source's numKnots is not consulted
  if (rec.knots != curve.pKnots)
    std::memmove(rec.knots, curve.pKnots, sizeof(double) * static_cast<std::size_t>(k + n));
  rec.planar = curve.scope == QV_SCOPE_PLANAR ? 1 : 0;
  rec.closed = curve.form != QV_FORM_UNCLASSIFIED && curve.form != QV_FORM_OPEN ? 1 : 0;
  rec.num_boundaries = 0;
  rec.boundaries = nullptr;
}

}  // namespace qv::exchange

QV_EXPORT void QVGBspCurve2dToTAVbsp_curveAllocOpt(const GBspCurve2d* curve, int allocFlag,
                                                   TAVbsp_curve** record, int* status) noexcept {
  qv::Frame frame("QVGCv2dICvOp", status);
  if (!frame.nonnull(curve, record) || !frame.require(allocFlag != 0 || *record)) return;
  const bool rational = curve->rational == 1;
  const long long n = curve->numPoles;
  // An empty curve cannot be allocated (status 1 from the spline library) nor filled (status 5).
  if (!frame.require(n <= INT_MAX - curve->order && (allocFlag != 0 || n >= 1))) return;
  // The k + n knots copied must lie within the curve's own knot array.
  if (!frame.require(n == 0 || (curve->pPoles && curve->pKnots && (!rational || curve->pWeights) &&
                                curve->numKnots >= n + curve->order)))
    return;
  if (allocFlag != 0) {
    int rc = KB_OK;
    KbCurveAlloc(curve->order, static_cast<int>(n), rational ? 1 : 0, 0, record, &rc);
    if (!frame.spline(rc)) return;
  }
  TAVbsp_curve* rec = *record;
  if (!frame.require(n == 0 || (rec->poles && rec->knots && (!rational || rec->weights)))) return;
  qv::exchange::fill_from_bspline(*curve, *rec);
}

QV_EXPORT void QVGBspCurve2dToTAVbsp_curve(const GBspCurve2d* curve, TAVbsp_curve** record,
                                           int* status) noexcept {
  qv::Frame frame("QVGCv2dIcv", status);
  if (!frame.nonnull(curve, record)) return;
  *record = nullptr;
  QVGBspCurve2dToTAVbsp_curveAllocOpt(curve, 1, record, frame.status());
}

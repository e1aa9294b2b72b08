// Order elevation, the even-order Bezier form, knot removal without change and clamped end
// knots: the curve goes into an exchange record, the spline library rebuilds it (every pole
// from the original ones, so the shape is kept to rounding), and the record comes back.
#include <kelbra/edit.h>
#include <qvgeom2d/bspline.h>
#include <qvgeom2d/exchange.h>
#include <qvgeom2d/tolerance.h>

#include "curves/bspline/bspline_internal.h"
#include "curves/bspline/bspline_work.h"
#include "frame/exchange_guard.h"
#include "frame/frame.h"

namespace qv::bspline {
namespace {

// A curve the operations can read: arrays for its counts, at least `order` poles, order >= 1.
bool readable(const GBspCurve2d& c) noexcept {
  return well_formed(c) && c.order >= 1 && c.numPoles >= c.order && c.pPoles && c.pKnots;
}

// The curve without its associated curve, which the rebuilt results do not carry.
GBspCurve2d bare(const GBspCurve2d& c) noexcept {
  GBspCurve2d b = c;
  b.pCurve = nullptr;
  if (!is_rational(c)) b.rational = 0;
  return b;
}

}  // namespace
}  // namespace qv::bspline

QV_EXPORT void QVBspCurveIncOrder2d(const GBspCurve2d* curve, unsigned char newOrder,
                                    GBspCurve2d* result, int* status) noexcept {
  qv::Frame frame("QVCvIncOr2d", status);
  if (!frame.nonnull(curve, result)) return;
  const GBspCurve2d c = qv::bspline::bare(*curve);
  *result = GBspCurve2d{};
  // A lower order would not fit the work record sized for the raise (and cannot keep the shape).
  if (!frame.require(qv::bspline::readable(c) && newOrder >= c.order)) return;
  if (newOrder == c.order) return QVBspCurveCopyWithOption2d(&c, result, 1, frame.status());
  const long long n = c.numPoles, k = c.order;
  const long long capacity = n + (newOrder - k) * (n - k + 2) + 1;
  qv::bspline::WorkRecord work(capacity, newOrder, c.rational != 0);
  if (!frame.allocated(work.ok() ? work.get() : nullptr)) return;
  QVGBspCurve2dToTAVbsp_curveAllocOpt(&c, 0, work.slot(), frame.status());
  if (!frame.ok()) return;
  int rc = KB_OK;
  KbCurveRaiseDegree(&rc, work.get(), newOrder - 1, static_cast<int>(capacity));
  if (!qv::bspline::spline_ok(frame, rc)) return;
  QVTAVbsp_curveToGBspCurve2d(work.get(), result, frame.status());
  if (!frame.ok()) return;
  frame.post_validate(QVBspCurveValid2d, static_cast<const GBspCurve2d*>(result));
}

QV_EXPORT void QVBspCurveIncOrderKnotsToDeg2d(const GBspCurve2d* curve, GBspCurve2d* result,
                                              int* status) noexcept {
  qv::Frame frame("QVCvIOrKts2d", status);
  if (!frame.nonnull(curve, result)) return;
  const GBspCurve2d c = qv::bspline::bare(*curve);
  if (!frame.require(qv::bspline::readable(c) && c.order >= 2)) return;
  const int k = c.order, even = k + k % 2;
  const long long capacity = (static_cast<long long>(c.numPoles) - k) * (even - 1) + 2LL * even;
  if (!frame.require(capacity <= INT32_MAX)) return;
  qv::ExchangeGuard first(frame), second(frame);
  int rc = KB_OK;
  KbCurveAlloc(even, static_cast<int>(capacity), c.rational, 0, first.out(), &rc);
  if (!qv::bspline::spline_ok(frame, rc)) return;
  KbCurveAlloc(even, static_cast<int>(capacity), c.rational, 0, second.out(), &rc);
  if (!qv::bspline::spline_ok(frame, rc)) return;
  TAVbsp_curve* fill = first.get();
  double* weights = fill->weights;
  QVGBspCurve2dToTAVbsp_curveAllocOpt(&c, 0, &fill, frame.status());
  if (!frame.ok()) return;
  if (k != even) {
    KbCurveRaiseDegree(&rc, first.get(), even - 1, static_cast<int>(capacity));
    if (!qv::bspline::spline_ok(frame, rc)) return;
  }
  KbCurveToBezierForm(&rc, first.get(), second.get());
  first->weights = weights;  // the record's own array, freed with it
  if (!qv::bspline::spline_ok(frame, rc)) return;
  // A result without arrays gets them (cleared first); one with arrays is filled as it is.
  const int allocate = result->pPoles == nullptr ? 1 : 0;
  if (allocate) *result = GBspCurve2d{};
  QVTAVbsp_curveToGBspCurveAllocOpt2d(second.get(), allocate, result, frame.status());
}

QV_EXPORT void QVBspCurveRemKnotsNoChange2d(const GBspCurve2d* curve, GBspCurve2d* result,
                                            int* status) noexcept {
  qv::Frame frame("QVCvRKtNC2d", status);
  if (!frame.nonnull(curve, result)) return;
  const GBspCurve2d c = qv::bspline::bare(*curve);
  if (!frame.require(qv::bspline::readable(c))) return;
  const long long n = c.numPoles;
  qv::bspline::WorkRecord source(n, c.order, c.rational != 0), target(n, c.order, c.rational != 0);
  if (!frame.allocated(source.ok() && target.ok() ? source.get() : nullptr)) return;
  QVGBspCurve2dToTAVbsp_curveAllocOpt(&c, 0, source.slot(), frame.status());
  if (!frame.ok()) return;
  int rc = KB_OK;
  KbCurveRemoveKnots(&rc, source.get(), 0.0, target.get());
  if (!qv::bspline::spline_ok(frame, rc)) return;
  QVTAVbsp_curveToGBspCurveAllocOpt2d(target.get(), 0, result, frame.status());
  if (!frame.ok()) return;
  frame.post_validate(QVBspCurveValid2d, static_cast<const GBspCurve2d*>(result));
}

QV_EXPORT void QVGBspCurve2dMultEndKnots(GBspCurve2d* curve, int* status) noexcept {
  qv::Frame frame("QVGCv2dMEKts", status);
  if (!frame.nonnull(curve)) return;
  const GBspCurve2d c = qv::bspline::bare(*curve);
  if (!frame.require(qv::bspline::readable(c))) return;
  qv::ExchangeGuard record(frame);
  QVGBspCurve2dToTAVbsp_curve(&c, record.out(), frame.status());
  if (!frame.ok()) return;
  int rc = KB_OK;
  KbCurveClampEnds(&rc, record.get());
  if (!qv::bspline::spline_ok(frame, rc)) return;
  // The same curve on new arrays; its associated curve and properties stay with it.
  GTypedCurve2d* associated = curve->pCurve;
  const unsigned char properties = curve->properties, form = curve->form;
  QVGBspCurveFreeMem2d(curve, frame.status());
  if (!frame.ok()) return;
  QVTAVbsp_curveToGBspCurve2d(record.get(), curve, frame.status());
  curve->pCurve = associated;
  curve->properties = properties;
  if (!frame.ok()) return;
  if (form == QV_FORM_PERIODIC) curve->form = QV_FORM_CLOSED_TANGENT;
  frame.post_validate(QVBspCurveValid2d, static_cast<const GBspCurve2d*>(curve));
}

// Evaluation of B-spline records at many parameters, on the spline kernel's span walk.
#include <kelbra/base.h>
#include <qvgeom2d/bspline.h>

#include <cstddef>

#include "curves/bspline/bspline_internal.h"
#include "frame/frame.h"
#include "frame/scratch.h"
#include "platform/kelbra/core/eval_many.h"

QV_EXPORT void QVBspCurveEvalMany2d(const GBspCurve2d* curve, int count, const double* params,
                                    int nDer, GPosition2d* out, int* status) noexcept {
  qv::Frame frame("QVCvEvMny2d", status);
  if (!frame.nonnull(curve)) return;
  // With count 0 both params and out may be null. A derivative order above kMaxDeriv is refused
  // here, while QVBspCurveEval2d takes such orders through general_derivatives.
  if (!frame.require(count >= 0 && nDer >= 0 && nDer <= kelbra::kMaxDeriv &&
                     (count == 0 || (params && out))))
    return;
  const GBspCurve2d& c = *curve;
  // An order beyond the kernel's buffers is refused before the record is read.
  if (c.order > kelbra::kMaxOrder) return frame.fail(QV_E_ORDER);
  if (!frame.require(qv::bspline::well_formed(c))) return;
  // The record is checked before this return, so a malformed curve is reported even when there is
  // nothing to evaluate.
  if (count == 0) return;
  // well_formed lets an empty record through and does not compare numPoles with order, so both are
  // tested here. The order of the tests matters: the pointers and order >= 1 come before the knot
  // reads, which keeps order - 1 from becoming a negative index.
  if (!(c.pPoles && c.pKnots && c.order >= 1 && c.numPoles >= c.order &&
        c.pKnots[c.order - 1] < c.pKnots[c.numPoles]))
    return frame.fail(QV_E_FAILED);
  const kelbra::CurveView view{.order = c.order,
                               .dim = 2,
                               .num_poles = c.numPoles,
                               .poles = reinterpret_cast<const double*>(c.pPoles),
                               .weights = qv::bspline::is_rational(c) ? c.pWeights : nullptr,
                               .homogeneous = false,
                               .knots = qv::view(c.pKnots, c.numPoles + c.order)};
  const int rc = kelbra::evaluate_many(view, {params, static_cast<std::size_t>(count)}, nDer,
                                       reinterpret_cast<double*>(out));
  if (rc == KB_E_WEIGHT_SUM) return frame.fail(QV_E_WEIGHT_SUM);
  if (rc != KB_OK) frame.fail(QV_E_FAILED);
}

// Exchange records read back into B-spline curves: poles divided by their weights, z dropped,
// scope and form classified afresh.
#include <qvgeom2d/exchange.h>
#include <qvgeom2d/tolerance.h>

#include "curves/exchange/convert_internal.h"
#include "frame/frame.h"

// Rebuilds a B-spline curve from an exchange record, in newly allocated arrays or in ones the
// caller supplies. The record's counts, pointers and weights are checked before the curve is
// touched. Scope and form are derived from the copied data, so the arrays must be filled before
// those calls, and validation comes last.
QV_EXPORT void QVTAVbsp_curveToGBspCurveAllocOpt2d(const TAVbsp_curve* record, int allocFlag,
                                                   GBspCurve2d* curve, int* status) noexcept {
  qv::Frame frame("QVICvGCvOp2d", status);
  if (!frame.nonnull(record, curve)) return;
  const int k = record->order, n = record->num_poles;
  const bool rational = record->rational != 0;
  // The knot count must be the one the arrays are sized for (order + poles), summed without
  // overflow.
  if (!frame.require(k >= 1 && k <= 255 && n >= 1 && record->num_knots == 0LL + k + n &&
                     record->poles && record->knots && (!rational || record->weights)))
    return;
  // The negated test refuses NaN as well as zero and negative weights, before any pole is divided
  // by one.
  for (int i = 0; rational && i < n; ++i)
    if (!(record->weights[i] > 0.0)) return frame.fail(QV_E_BAD_WEIGHT);
  // In fill mode only the pointers are checked: the caller's arrays must hold n poles, n + k knots
  // and, when rational, n weights.
  if (allocFlag != 0) {
    if (!qv::convert::alloc_arrays(frame, *curve, n, k, rational)) return;
  } else if (!frame.require(curve->pPoles && curve->pKnots && (!rational || curve->pWeights))) {
    return;
  }
  curve->order = static_cast<unsigned char>(k);
  curve->rational = rational ? 1 : 0;
  curve->numPoles = static_cast<uint32_t>(n);
  curve->numKnots = static_cast<uint32_t>(n + k);
  for (int i = 0; i < n; ++i) {
    const double w = rational ? record->weights[i] : 1.0;
    // A stored pole (6, 4, 0) with weight 2 becomes (3, 2); the weight itself is kept unchanged.
    curve->pPoles[i] = {record->poles[3 * i] / w, record->poles[3 * i + 1] / w};
    if (rational) curve->pWeights[i] = w;
  }
  for (int i = 0; i < n + k; ++i) curve->pKnots[i] = record->knots[i];
  curve->length = -1.0;
  curve->properties = 0;
  curve->pCurve = nullptr;
  unsigned char scope = 0, form = 0;
  QVSetScope2d(n, curve->pPoles, curve->rational, curve->pWeights, &scope, frame.status());
  if (!frame.ok()) return;
  curve->scope = scope;
  // Only the record's periodic flag is passed on; its closed flag is not consulted.
  QVSetForm2d(curve, record->periodic, &form, frame.status());
  if (!frame.ok()) return;
  curve->form = form;
  frame.post_validate(QVBspCurveValid2d, curve);
}

QV_EXPORT void QVTAVbsp_curveToGBspCurve2d(const TAVbsp_curve* record, GBspCurve2d* curve,
                                           int* status) noexcept {
  qv::Frame frame("QVIcvGCv2d", status);
  if (!frame.nonnull(record, curve)) return;
  // Arrays the curve held before are dropped without being freed, and a refused record leaves
  // these pointers null.
  curve->pPoles = nullptr;
  curve->pWeights = nullptr;
  curve->pKnots = nullptr;
  QVTAVbsp_curveToGBspCurveAllocOpt2d(record, 1, curve, frame.status());
}

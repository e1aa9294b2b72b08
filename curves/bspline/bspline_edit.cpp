// Reversal and affine transformation of B-spline curves.
#include <qvgeom2d/bspline.h>
#include <qvgeom2d/memory.h>
#include <qvgeom2d/tolerance.h>
#include <qvgeom2d/typed.h>

#include <algorithm>
#include <cstring>

#include "curves/bspline/bspline_internal.h"
#include "frame/frame.h"

namespace {

// The record has the arrays its counts promise (weights only when rational).
bool has_arrays(const GBspCurve2d& c) noexcept {
  // Both functions below index by these counts, so this is tested before any array is read. With
  // order at least 1 there are more knots than poles, so pKnots[numPoles] exists; 4 poles of order
  // 3 need exactly 7 knots.
  return c.pPoles && c.pKnots && (!c.rational || c.pWeights) &&
         c.numKnots == c.numPoles + static_cast<uint32_t>(c.order) && c.order >= 1 &&
         c.numPoles >= 1;
}

// Releases, on a failure, the associated curve and arrays that a transformation allocated.
class Undo {
 public:
  // Declare it after the frame: the destructor then runs first and can still read the final
  // status. The flags start false and are raised only for memory the transformation obtained
  // itself, so a caller's own arrays survive a failure.
  explicit Undo(qv::Frame& frame, GBspCurve2d* result) noexcept : frame_(frame), result_(result) {}
  ~Undo() {
    if (frame_.ok()) return;
    int ignored = QV_OK;
    if (associated_) {
      QVGTypedCurveFreeAll2d(result_->pCurve, &ignored);
      // Nulled so that the caller's record keeps no pointer to the freed curve.
      result_->pCurve = nullptr;
    }
    if (arrays_) QVGBspCurveFreeMem2d(result_, &ignored);
  }
  Undo(const Undo&) = delete;
  Undo& operator=(const Undo&) = delete;
  bool arrays_ = false;
  bool associated_ = false;

 private:
  qv::Frame& frame_;
  GBspCurve2d* result_;
};

}  // namespace

QV_EXPORT void QVBspCurveReverse2d(GBspCurve2d* curve, GBspCurve2d* result, int* status) noexcept {
  qv::Frame frame("QVCvRev2d", status);
  if (!frame.nonnull(curve, result)) return;
  if (!frame.require(has_arrays(*curve))) return;
  const std::size_t n = curve->numPoles, m = curve->numKnots;
  const bool rational = curve->rational != 0;
  if (result != curve) {
    if (!frame.require(result->pPoles && result->pKnots && (!rational || result->pWeights))) return;
    qv::bspline::copy_fields(*curve, result);
    result->numPoles = curve->numPoles;
    result->numKnots = curve->numKnots;
    result->pCurve = nullptr;
    // std::reverse_copy needs ranges that do not overlap, so a separate result must bring its own
    // poles and weights, with room for n values. Both are reversed alike, which keeps each weight
    // with its pole.
    std::reverse_copy(curve->pPoles, curve->pPoles + n, result->pPoles);
    if (rational) std::reverse_copy(curve->pWeights, curve->pWeights + n, result->pWeights);
  } else {
    std::reverse(result->pPoles, result->pPoles + n);
    if (rational) std::reverse(result->pWeights, result->pWeights + n);
  }
  // K'[i] = e - K[m - 1 - i] with e the end of the range: the reversed curve starts at 0. Both
  // halves are read before either is written, so the same array may be source and target.
  const double e = curve->pKnots[n];
  const double* k = curve->pKnots;
  double* out = result->pKnots;
  // Knots 0 0 0 1 3 3 3 with 4 poles give e = 3 and become 0 0 0 2 3 3 3. Rounding the half up
  // covers the middle knot of an odd count: there i equals j, and both writes store the same 3 - 1
  // = 2.
  for (std::size_t i = 0; i < (m + 1) / 2; ++i) {
    const std::size_t j = m - 1 - i;
    const double a = e - k[j], b = e - k[i];
    out[i] = a;
    out[j] = b;
  }
  frame.post_validate(QVBspCurveValid2d, static_cast<const GBspCurve2d*>(result));
}

QV_EXPORT void QVBspCurveTransform2d(const GBspCurve2d* curve, const GTransf2d* transf,
                                     GBspCurve2d* result, int* status) noexcept {
  qv::Frame frame("QVCvTrn2d", status);
  if (!frame.nonnull(curve, transf, result)) return;
  if (!frame.require(has_arrays(*curve))) return;
  const GBspCurve2d source = *curve;  // result may be the curve itself
  const std::size_t n = source.numPoles;
  Undo undo(frame, result);
  if (!result->pPoles) {
    QVGBspCurve2dAllocMem(static_cast<int>(n), source.order, source.rational, result,
                          frame.status());
    // Raised before the status is tested, so an allocation that fails midway is released too.
    undo.arrays_ = true;
    if (!frame.ok()) return;
  }
  if (!frame.require(result->pKnots && (!source.rational || result->pWeights))) return;
  // An affine map acts on the poles alone: weights and knots are carried over unchanged.
  for (std::size_t i = 0; i < n; ++i) OvTransfApply(&result->pPoles[i], transf, &source.pPoles[i]);
  if (result != curve) {
    qv::bspline::copy_fields(source, result);
    result->numPoles = source.numPoles;
    result->numKnots = source.numKnots;
    // memmove, because a separate record may still point to the same arrays as the source.
    std::memmove(result->pKnots, source.pKnots, source.numKnots * sizeof(double));
    if (source.rational) std::memmove(result->pWeights, source.pWeights, n * sizeof(double));
    if (!source.pCurve) result->pCurve = nullptr;
  }
  if (source.pCurve) {
    // An associated record already in the result is reused and is not released on failure. In
    // place it is the source's own record, transformed onto itself.
    if (!result->pCurve) {
      result->pCurve = static_cast<GTypedCurve2d*>(QVCalloc(1, sizeof(GTypedCurve2d)));
      if (!frame.allocated(result->pCurve)) return;
      undo.associated_ = true;
    }
    QVTypedCurveTransform2d(source.pCurve, transf, result->pCurve, frame.status());
    if (!frame.ok()) return;
  }
  QVSetScope2d(static_cast<int>(n), result->pPoles, 0, nullptr, &result->scope, frame.status());
  if (!frame.ok()) return;
  // Whether the curve is periodic is taken from the saved source form, while the form itself is
  // determined again from the transformed poles.
  QVSetForm2d(result, source.form == QV_FORM_PERIODIC ? 1 : 0, &result->form, frame.status());
  if (!frame.ok()) return;
  frame.post_validate(QVBspCurveValid2d, static_cast<const GBspCurve2d*>(result));
}

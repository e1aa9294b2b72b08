// Validation, copies and transformation of typed curves, through the kind table.
#include <qvgeom2d/typed.h>

#include "typed/typed_internal.h"

using qv::typed::payload_of;

using qv::typed::KindOps;

// Gives the verdict through valid, not through status: a missing payload or unknown type sets it
// to 0 and reports a message without failing the frame. Otherwise the kind's own check decides.
QV_EXPORT void QVGTypedCurveValid2d(const GTypedCurve2d* typedCurve, int* valid,
                                    int* status) noexcept {
  qv::Frame frame("QVGTCVal2d", status);
  if (!frame.nonnull(typedCurve, valid)) return;
  *valid = 1;
  // With validation switched off the answer stays 1 and the payload is not looked at, so a null
  // one passes too.
  if (OvValidationOn() == 0) return frame.silence();
  if (!typedCurve->pCurve) {
    *valid = 0;
    return OvReportMessage(nullptr, "GTypedCurve2d: zero pointer", 1);
  }
  // Uses find, not accept with a list, so any kind in the table that has a check can be validated.
  const KindOps* k = qv::typed::find(typedCurve->type);
  if (!k || !k->valid) {
    *valid = 0;
    return OvReportMessage(nullptr, "GTypedCurve2d: type is invalid", 1);
  }
  k->valid(typedCurve->pCurve, valid, frame.status());
}

// Copies into a payload the caller already holds; QVGTypedCurveCopyWithAlloc2d is the variant that
// creates one.
QV_EXPORT void QVTypedCurveCopy2d(const GTypedCurve2d* source, GTypedCurve2d* target,
                                  int* status) noexcept {
  qv::Frame frame("QVTCCopy2d", status);
  if (!frame.nonnull(source, target, payload_of(source))) return;
  const KindOps* k = qv::typed::accept(
      source->type, {QV_TAG_LINE, QV_TAG_LINE_STRING, QV_TAG_RECTANGLE, QV_TAG_COMPLEX_STRING,
                     QV_TAG_ELLIPSE, QV_TAG_ARC, QV_TAG_BSPLINE, QV_TAG_PAR_SERIES});
  // Nothing is allocated here, so a target without a payload is refused.
  if (!frame.require(k != nullptr && target->pCurve != nullptr)) return;
  target->type = source->type;  // only once accepted: a refused call leaves the target as it was
  k->copy(source->pCurve, target->pCurve, frame.status());
  if (!frame.ok()) return;
  // Runs only after a successful copy, and checks the target rather than the source.
  frame.post_validate(QVGTypedCurveValid2d, static_cast<const GTypedCurve2d*>(target));
}

QV_EXPORT void QVGTypedCurveCopyWithAlloc2d(const GTypedCurve2d* source, GTypedCurve2d* target,
                                            int* status) noexcept {
  qv::Frame frame("QVTCvCopyWA2d", status);
  if (!frame.nonnull(source, target, payload_of(source))) return;
  // Allocation comes before the kind check, so a type refused below can already have given the
  // target a payload.
  QVTypedCurve2dAllocWithCurve(source, target, frame.status());
  if (!frame.ok()) return;
  const KindOps* k = qv::typed::accept(
      source->type, {QV_TAG_LINE, QV_TAG_LINE_STRING, QV_TAG_RECTANGLE, QV_TAG_COMPLEX_STRING,
                     QV_TAG_ELLIPSE, QV_TAG_ARC, QV_TAG_BSPLINE, QV_TAG_FIT_CURVE});
  if (!frame.require(k != nullptr)) return;  // the fresh payload stays for the caller's free
  k->copy(source->pCurve, target->pCurve, frame.status());
}

// Applies the kind's transform, writing into the target's payload or into a new one if it has
// none.
QV_EXPORT void QVTypedCurveTransform2d(const GTypedCurve2d* source, const GTransf2d* transf,
                                       GTypedCurve2d* target, int* status) noexcept {
  qv::Frame frame("QVTCTrn2d", status);
  if (!frame.nonnull(source, transf, target, payload_of(source))) return;
  const KindOps* k = qv::typed::accept(
      source->type, {QV_TAG_LINE, QV_TAG_LINE_STRING, QV_TAG_RECTANGLE, QV_TAG_COMPLEX_STRING,
                     QV_TAG_ELLIPSE, QV_TAG_ARC, QV_TAG_BSPLINE, QV_TAG_FIT_CURVE});
  if (!frame.require(k != nullptr && k->transform != nullptr)) return;
  target->type = source->type;
  // An existing payload is reused as it is, so it must already suit the source's kind, whose tag
  // has just been stored.
  if (!target->pCurve) {
    qv::typed::alloc_payload_like(frame, *k, source->pCurve, &target->pCurve);
    if (!frame.ok()) return;  // a fresh payload stays attached for the caller's free
  }
  k->transform(source->pCurve, transf, target->pCurve, frame.status());
}

// Leaves the test to the kind's row. The flag is cleared first, so it reads 0 when the kind is
// refused; point is not set here.
QV_EXPORT void QVTypedCurveCheckDegen2d(const GTypedCurve2d* typedCurve, int* isDegenerate,
                                        GPosition2d* point, int* status) noexcept {
  qv::Frame frame("QVTCCkDeg2d", status);
  if (!frame.nonnull(typedCurve, isDegenerate, point, payload_of(typedCurve))) return;
  *isDegenerate = 0;
  const KindOps* k = qv::typed::accept(
      typedCurve->type, {QV_TAG_LINE, QV_TAG_LINE_STRING, QV_TAG_RECTANGLE, QV_TAG_COMPLEX_STRING,
                         QV_TAG_ELLIPSE, QV_TAG_ARC, QV_TAG_BSPLINE});
  if (!frame.require(k != nullptr && k->degenerate != nullptr)) return;
  k->degenerate(typedCurve->pCurve, isDegenerate, point, frame.status());
}

// Allocation and release of typed curves and their payloads.
#include <qvgeom2d/typed.h>

#include <cstring>

#include "typed/typed_internal.h"

using qv::typed::payload_of;

namespace qv::typed {

// If the payload itself cannot be made, *slot is left untouched, so a caller that may free it
// later must set it to null beforehand, as QVTypedCurve2dAllocWithCurve does.
void alloc_payload_like(Frame& frame, const KindOps& k, const void* model, void** slot) noexcept {
  void* payload = new_payload();
  if (!frame.allocated(payload)) return;
  *slot = payload;
  if (model && k.alloc_like) k.alloc_like(model, payload, frame.status());
}

// Inner arrays go first, since their pointers live in the payload. The payload is released even if
// that step reports a failure, and a null slot makes a repeated call do nothing.
void free_payload(Frame& frame, const KindOps* k, void** slot) noexcept {
  if (!*slot) return;
  if (k && k->free_inner) k->free_inner(*slot, frame.status());
  QVFree(*slot);
  *slot = nullptr;
}

void place(Frame& frame, GTypedCurve2d* made, GTypedCurve2d* into) noexcept {
  if (!made->pCurve) return;
  if (!into->pCurve) {
    *into = *made;
    made->pCurve = nullptr;
    return;
  }
  // The old tag must still describe the held payload here, as it selects how its arrays are
  // released; this has to precede the copy, which overwrites their pointers.
  const KindOps* held = find(into->type);
  if (held && held->free_inner) held->free_inner(into->pCurve, frame.status());
  // On failure `made` keeps its curve, so the caller still owns it and must release it.
  if (!frame.ok()) return;
  const KindOps* k = find(made->type);
  std::memcpy(into->pCurve, made->pCurve, k ? k->bytes : kPayloadBytes);
  into->type = made->type;
  QVFree(made->pCurve);  // its arrays belong to `into` now
  made->pCurve = nullptr;
}

}  // namespace qv::typed

using qv::typed::kCurveTags;

// Any payload already in the record is overwritten, not released. The new one is attached before
// its arrays are sized, so after a failure there QVGTypedCurveFreeMem2d can still release it.
QV_EXPORT void QVGTypedCurve2dAllocMem(unsigned char type, int count, int order, int rational,
                                       GTypedCurve2d* typedCurve, int* status) noexcept {
  qv::Frame frame("QVGTC2dAlloc", status);
  if (!frame.nonnull(typedCurve)) return;
  const qv::typed::KindOps* k = qv::typed::accept(type, kCurveTags);
  if (!frame.require(k != nullptr)) return;
  void* payload = qv::typed::new_payload();
  if (!frame.allocated(payload)) return;
  typedCurve->pCurve = payload;
  typedCurve->type = type;
  if (k->alloc_sized) k->alloc_sized(count, order, rational, payload, frame.status());
}

QV_EXPORT void QVTypedCurve2dAllocWithCurve(const GTypedCurve2d* model, GTypedCurve2d* typedCurve,
                                            int* status) noexcept {
  qv::Frame frame("QVTC2dAllocWC", status);
  if (!frame.nonnull(model, typedCurve)) return;
  const qv::typed::KindOps* k = qv::typed::accept(model->type, kCurveTags);
  // A model without a payload will do only for kinds that have no inner arrays to shape.
  if (!frame.require(k != nullptr && (model->pCurve || !k->alloc_like))) return;
  // The model must be a different record, because its pCurve is read after this line clears the
  // target's.
  typedCurve->pCurve = nullptr;
  typedCurve->type = model->type;
  qv::typed::alloc_payload_like(frame, *k, model->pCurve, &typedCurve->pCurve);
}

// Reuses the payload already held and releases none of its earlier arrays;
// QVTypedCurveFreeFields2d does that while the old tag is still in place.
QV_EXPORT void QVTypedCurveAllocTypedCurve2d(const GTypedCurve2d* model, GTypedCurve2d* typedCurve,
                                             int* status) noexcept {
  qv::Frame frame("QVTCAllocTC2d", status);
  if (!frame.nonnull(model, typedCurve, payload_of(typedCurve))) return;
  const qv::typed::KindOps* k = qv::typed::accept(model->type, kCurveTags);
  if (!frame.require(k != nullptr && (model->pCurve || !k->alloc_like))) return;
  typedCurve->type = model->type;
  if (k->alloc_like) k->alloc_like(model->pCurve, typedCurve->pCurve, frame.status());
}

QV_EXPORT void QVGTypedCurveFreeMem2d(GTypedCurve2d* typedCurve, int* status) noexcept {
  qv::Frame frame("QVGTCFree2d", status);
  if (!frame.nonnull(typedCurve)) return;
  qv::typed::free_payload(frame, qv::typed::find(typedCurve->type), &typedCurve->pCurve);
}

// A null record is accepted silently here. The record itself goes to QVFree, so it must be a heap
// block of its own, not a local or an array element.
QV_EXPORT void QVGTypedCurveFreeAll2d(GTypedCurve2d* typedCurve, int* status) noexcept {
  qv::Frame frame("QVGTCFA2d", status);
  if (!typedCurve) return;
  QVGTypedCurveFreeMem2d(typedCurve, frame.status());
  QVFree(typedCurve);
}

// Keeps the payload block attached for reuse, and a null payload is no error. The array pointers
// must not be followed afterwards.
QV_EXPORT void QVTypedCurveFreeFields2d(GTypedCurve2d* typedCurve, int* status) noexcept {
  qv::Frame frame("QVTCFreeFld2d", status);
  if (!frame.nonnull(typedCurve)) return;
  const qv::typed::KindOps* k = qv::typed::accept(typedCurve->type, kCurveTags);
  if (!frame.require(k != nullptr)) return;
  if (typedCurve->pCurve && k->free_inner) k->free_inner(typedCurve->pCurve, frame.status());
}

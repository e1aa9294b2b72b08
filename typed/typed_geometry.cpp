// Typed geometry: a curve or a point with its tag, sharing the kind table with typed curves.
#include <qvgeom2d/typed.h>

#include "typed/typed_internal.h"

using qv::typed::payload_of;

using qv::typed::KindOps;

namespace {

// The kinds a typed geometry copies (a point and the curve kinds with a row of their own).
constexpr std::initializer_list<unsigned char> kCopyTags = {
    QV_TAG_POINT,   QV_TAG_LINE, QV_TAG_LINE_STRING, QV_TAG_RECTANGLE, QV_TAG_COMPLEX_STRING,
    QV_TAG_ELLIPSE, QV_TAG_ARC,  QV_TAG_BSPLINE,     QV_TAG_FIT_CURVE};
// The curve kinds whose payload a typed curve may share.
constexpr std::initializer_list<unsigned char> kSharedTags = {
    QV_TAG_LINE,    QV_TAG_LINE_STRING, QV_TAG_RECTANGLE, QV_TAG_COMPLEX_STRING,
    QV_TAG_ELLIPSE, QV_TAG_ARC,         QV_TAG_BSPLINE,   QV_TAG_FIT_CURVE};

}  // namespace

// Copies, allocates, frees, transforms and converts tagged geometry, a payload pointer with a kind
// tag, through the rows that typed curves use. Copies into new storage take two steps: a payload
// is allocated to match the source's, then the row's copy function fills it. Turning a curve into
// a geometry copies the payload, while the opposite conversion shares it, which decides who may
// free it. The accepted kinds differ between the functions, so a new kind has to be considered for
// each tag list.
QV_EXPORT void QVTypedCurveToTypedGeom2d(const GTypedCurve2d* source, int payloadGiven,
                                         GTypedGeometry2d* target, int* status) noexcept {
  qv::Frame frame("QVTCTTGm2d", status);
  if (!frame.nonnull(source, target, payload_of(source))) return;
  const KindOps* k = qv::typed::accept(source->type, kSharedTags);
  // A nonzero payloadGiven means the copy goes into the payload the target already has, so that
  // one must exist. It must also suit the source's kind, because the target's old tag is not
  // compared.
  if (!frame.require(k != nullptr && (payloadGiven == 0 || target->pGeometry != nullptr))) return;
  target->type = source->type;
  if (payloadGiven == 0) {
    // The old pointer is dropped without being read or freed, so in this mode the target may come
    // in uninitialized.
    target->pGeometry = nullptr;
    qv::typed::alloc_payload_like(frame, *k, source->pCurve, &target->pGeometry);
    if (!frame.ok()) return;
  }
  k->copy(source->pCurve, target->pGeometry, frame.status());
}

QV_EXPORT void QVTypedGeometry2dAllocWithGeom(const GTypedGeometry2d* model,
                                              GTypedGeometry2d* target, int* status) noexcept {
  qv::Frame frame("QVTG2dAllocWG", status);
  if (!frame.nonnull(model, target)) return;
  const KindOps* k = qv::typed::accept(model->type, qv::typed::kGeometryTags);
  // The model's payload may be missing only when the row has no alloc_like, that is, when nothing
  // has to be measured on the model to allocate its equal.
  if (!frame.require(k != nullptr && (model->pGeometry || !k->alloc_like))) return;
  // The target's former payload is not freed here; a caller that still owns one must release it
  // first.
  target->pGeometry = nullptr;
  target->type = model->type;
  qv::typed::alloc_payload_like(frame, *k, model->pGeometry, &target->pGeometry);
}

QV_EXPORT void QVTypedGeometryCopy2d(const GTypedGeometry2d* source, GTypedGeometry2d* target,
                                     int* status) noexcept {
  qv::Frame frame("QVTGCopy2d", status);
  if (!frame.nonnull(source, target, payload_of(source))) return;
  const KindOps* k = qv::typed::accept(
      source->type, {QV_TAG_POINT, QV_TAG_LINE, QV_TAG_LINE_STRING, QV_TAG_RECTANGLE,
                     QV_TAG_COMPLEX_STRING, QV_TAG_ELLIPSE, QV_TAG_ARC, QV_TAG_BSPLINE});
  // Nothing is allocated in this call, so the target has to bring its own payload, one that fits
  // the source's kind.
  if (!frame.require(k != nullptr && target->pGeometry != nullptr)) return;
  target->type = source->type;
  k->copy(source->pGeometry, target->pGeometry, frame.status());
}

QV_EXPORT void QVGTypedGeometryCopyWithAlloc2d(const GTypedGeometry2d* source,
                                               GTypedGeometry2d* target, int* status) noexcept {
  qv::Frame frame("QVTGCopyWA2d", status);
  if (!frame.nonnull(source, target, payload_of(source))) return;
  // This gives the target its tag and an unfilled payload, which the row's copy function below
  // fills.
  QVTypedGeometry2dAllocWithGeom(source, target, frame.status());
  if (!frame.ok()) return;
  const KindOps* k = qv::typed::accept(source->type, kCopyTags);
  if (!frame.require(k != nullptr)) return;
  k->copy(source->pGeometry, target->pGeometry, frame.status());
}

QV_EXPORT void QVGTypedGeometryFreeMem2d(GTypedGeometry2d* geometry, int* status) noexcept {
  qv::Frame frame("QVGTGFree2d", status);
  if (!frame.nonnull(geometry)) return;
  // The row is looked up with find, so no list of accepted kinds applies to freeing. The payload
  // pointer goes in by address, which lets the callee change it in the geometry.
  qv::typed::free_payload(frame, qv::typed::find(geometry->type), &geometry->pGeometry);
}

QV_EXPORT void QVGTypedGeometryFreeAll2d(GTypedGeometry2d* geometry, int* status) noexcept {
  qv::Frame frame("QVGTGFA2d", status);
  // A null geometry is accepted and ends the call without an error, unlike in
  // QVGTypedGeometryFreeMem2d.
  if (!geometry) return;
  // The payload goes first because its pointer lives in the structure freed next. The structure is
  // freed even when this step reports a failure, so the caller must not touch it afterwards in
  // either case.
  QVGTypedGeometryFreeMem2d(geometry, frame.status());
  QVFree(geometry);
}

QV_EXPORT void QVGTypedGeometryFreeInternalMem2d(GTypedGeometry2d* geometry, int* status) noexcept {
  qv::Frame frame("QVGTGFreeInt2d", status);
  if (!frame.nonnull(geometry, payload_of(geometry))) return;
  const KindOps* k = qv::typed::accept(geometry->type, qv::typed::kGeometryTags);
  if (!frame.require(k != nullptr)) return;
  // Only storage held inside the payload is released; the payload itself stays attached to the
  // geometry. A kind without free_inner counts as done and succeeds.
  if (k->free_inner) k->free_inner(geometry->pGeometry, frame.status());
}

QV_EXPORT void QVTypedGeomToPos2d(const GTypedGeometry2d* geometry, GPosition2d* position,
                                  int* status) noexcept {
  qv::Frame frame("QVTGmTPs2d", status);
  if (!frame.nonnull(geometry, position, payload_of(geometry))) return;
  // The payload is an untyped pointer, so the tag has to be checked before the cast to a point
  // below.
  if (!frame.require(geometry->type == QV_TAG_POINT)) return;
  *position = static_cast<const GPoint2d*>(geometry->pGeometry)->position;
}

QV_EXPORT void QVTypedGeomToTypedCurve2d(const GTypedGeometry2d* geometry,
                                         GTypedCurve2d* typedCurve, int* status) noexcept {
  qv::Frame frame("QVTGmTTC2d", status);
  if (!frame.nonnull(geometry, typedCurve)) return;
  // Cleared before the kind is checked, so a refused geometry, such as a point, leaves no old
  // curve behind.
  typedCurve->pCurve = nullptr;
  if (!frame.require(qv::typed::accept(geometry->type, kSharedTags) != nullptr)) return;
  // Both structures now refer to one payload, so it may be freed through only one of them, and the
  // curve is usable only as long as that payload lives.
  typedCurve->pCurve = geometry->pGeometry;  // shared, not copied
  typedCurve->type = geometry->type;
  frame.post_validate(QVGTypedCurveValid2d, static_cast<const GTypedCurve2d*>(typedCurve));
}

QV_EXPORT void QVTypedGeometryTransform2d(const GTypedGeometry2d* source, const GTransf2d* transf,
                                          GTypedGeometry2d* target, int* status) noexcept {
  qv::Frame frame("QVTGTrn2d", status);
  if (!frame.nonnull(source, transf, target, payload_of(source))) return;
  const KindOps* k = qv::typed::accept(source->type, kCopyTags);
  if (!frame.require(k != nullptr && k->transform != nullptr)) return;
  // A payload already in the target is reused and must fit the source's kind. The pointer
  // therefore has to be either null or valid on entry, never uninitialized.
  if (!target->pGeometry) {
    QVTypedGeometry2dAllocWithGeom(source, target, frame.status());
    if (!frame.ok()) return;
  }
  // The allocation above has set the tag already; this covers a target that came with its own
  // payload.
  target->type = source->type;
  k->transform(source->pGeometry, transf, target->pGeometry, frame.status());
}

// Memory, construction and copying of line strings. The points array of a record comes from
// QVAlloc and goes back through QVFree; every failure leaves nothing allocated behind.
#include <qvgeom2d/linestring.h>

#include <cstring>

#include "curves/linestring/linestring_internal.h"
#include "frame/frame.h"
#include "frame/scratch.h"

// Record and array are each held by an owner until both exist, so an early return gives back what
// was made and the caller sees a null pointer. On success the caller owns both and returns them
// through QVLineStringFree2d.
QV_EXPORT void QVLineStringAlloc2d(GLineString2d** lineString, int numPoints,
                                   int* status) noexcept {
  qv::Frame frame("QVLSAlloc2d", status);
  if (!frame.nonnull(lineString)) return;
  *lineString = nullptr;
  if (!frame.require(numPoints >= 0)) return;
  auto record = qv::Owned<GLineString2d>::alloc(1);
  if (!frame.allocated(record.get())) return;
  qv::Owned<GPosition2d> points;
  // A count of 0 makes no array; ls::points reads such a record as an empty string.
  if (numPoints > 0) {
    points = qv::Owned<GPosition2d>::alloc(numPoints);
    if (!frame.allocated(points.get())) return;
  }
  *record.get() =
      GLineString2d{.pPoints = points.release(), .numPoints = numPoints, .form = 0, .scope = 0};
  *lineString = record.release();
}

// Fills a record the caller already has; form and scope are left as they were. An array the record
// still holds is not freed here, so the caller must release it first.
QV_EXPORT void QVLineString2dAllocMem(int numPoints, GLineString2d* lineString,
                                      int* status) noexcept {
  qv::Frame frame("QVGLS2dAlloc", status);
  if (!frame.nonnull(lineString) || !frame.require(numPoints >= 0)) return;
  // Cleared before allocating, so a failed allocation leaves an empty record, not a count without
  // an array.
  lineString->pPoints = nullptr;
  lineString->numPoints = 0;
  if (numPoints == 0) return;
  auto points = qv::Owned<GPosition2d>::alloc(numPoints);
  if (!frame.allocated(points.get())) return;
  lineString->pPoints = points.release();
  lineString->numPoints = numPoints;
}

QV_EXPORT void QVLineStringByNumPtsPts2d(GLineString2d* lineString, int numPoints,
                                         const GPosition2d* points, int* status) noexcept {
  qv::Frame frame(status);
  if (!frame.nonnull(lineString)) return;
  lineString->pPoints = nullptr;  // also the record left by every failure below
  lineString->numPoints = 0;
  if (!frame.require(points && numPoints > 0)) return;
  auto copy = qv::Owned<GPosition2d>::alloc(numPoints);
  if (!frame.allocated(copy.get())) return;
  std::memcpy(copy.get(), points, sizeof(GPosition2d) * static_cast<std::size_t>(numPoints));
  // The record only borrows the array here: QVLineStringSetProperties2d reads the points through
  // the record, while `copy` still owns them in case it fails.
  lineString->pPoints = copy.get();
  lineString->numPoints = numPoints;
  QVLineStringSetProperties2d(lineString, frame.status());
  if (!frame.ok()) {
    lineString->pPoints = nullptr;  // `copy` releases the array
    lineString->numPoints = 0;
    return;
  }
  copy.release();
  frame.post_validate(QVLineStringValid2d, lineString);
}

// The destination must bring an array with room for the source's count; its size cannot be checked
// here, and its own numPoints is not consulted.
QV_EXPORT void QVLineStringCopy2d(const GLineString2d* source, GLineString2d* destination,
                                  int* status) noexcept {
  qv::Frame frame("QVLSCopy2d", status);
  if (!frame.nonnull(source, destination)) return;
  const auto p = qv::linestring::points(*source, frame);
  if (!p || !frame.require(source->pPoints && destination->pPoints)) return;
  // Copying a record onto its own array is skipped, and memmove allows arrays that partly overlap.
  if (!p->empty() && destination->pPoints != p->data())
    std::memmove(destination->pPoints, p->data(), sizeof(GPosition2d) * p->size());
  // Scope and form are taken over, not recomputed, so an unclassified source gives an unclassified
  // destination.
  destination->numPoints = source->numPoints;
  destination->scope = source->scope;
  destination->form = source->form;
  frame.post_validate(QVLineStringValid2d, destination);
}

// Clearing pointer and count makes a second call return early, as does a null record.
QV_EXPORT void QVLineStringFreePoints2d(GLineString2d* lineString, int* status) noexcept {
  qv::Frame frame("QVLSFrPts2d", status);
  if (!lineString || !lineString->pPoints) return;
  frame.silence();  // releasing is silent; only the call with nothing to release is traced
  QVFree(lineString->pPoints);
  lineString->pPoints = nullptr;
  lineString->numPoints = 0;
}

QV_EXPORT void QVLineStringFree2d(GLineString2d* lineString, int* status) noexcept {
  qv::Frame frame("QVLSFree2d", status);
  if (!lineString) return;
  // The array goes first, because its pointer cannot be read once the record is freed.
  QVLineStringFreePoints2d(lineString, frame.status());
  QVFree(lineString);
}

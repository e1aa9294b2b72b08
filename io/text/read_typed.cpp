// Keyword readers of typed curves, typed geometry, complex strings and boundaries: the kind's
// reader through its row of the kind table, members and loops through the exported readers.
#include <qvgeom2d/text.h>

#include "io/stream/wire.h"
#include "io/text/text_io.h"
#include "typed/typed_internal.h"

using qv::Hooks;
using qv::text::In;

namespace {

// Members or loops one after another into a zero-filled array attached at *slot, whose live
// length is *length (the binary readers' growing record array), each filled by `fill`.
template <class T, class Fill>
bool read_records(qv::Frame& frame, T** slot, uint32_t* length, uint32_t count,
                  Fill fill) noexcept {
  // The binary reader is borrowed for its array handling alone: it gets no file, because `fill`
  // does the reading from the text.
  return qv::io::In(frame, nullptr).records(slot, length, count, fill);
}

}  // namespace

QV_EXPORT void QVRead_GTypedCurve2d(FILE* file, GTypedCurve2d* typedCurve, int* status) noexcept {
  qv::Frame frame("QVRdGTC2d", status, Hooks::error_only);
  if (!frame.nonnull(file, typedCurve)) return;
  // Cleared before the first possible return, so a failed read cannot leave a stale pointer
  // behind.
  typedCurve->pCurve = nullptr;
  // Complex strings read their members through this function, so calls can nest; the guard has to
  // live until the payload has been read.
  const qv::io::Nesting nesting(frame, QV_E_FAILED);
  if (!nesting.ok()) return;
  In in(frame, file, QV_E_INVALID_ARG);
  // The opening token is not searched for. Setting the closer directly bounds the search for the
  // type to this block, so it cannot run on into the next member.
  in.closed_by("}GTypedCurve2d");
  unsigned char tag = 0;
  if (!in.find("type") || !in.field(&tag)) return;
  typedCurve->type = tag;
  const qv::typed::KindOps* k = qv::typed::accept(tag, qv::typed::kCurveTags);
  if (!frame.require(k != nullptr && k->read_text)) return;
  typedCurve->pCurve = qv::typed::new_payload();
  if (!frame.allocated(typedCurve->pCurve)) return;
  k->read_text(file, 2, typedCurve->pCurve, frame.status());
  // The payload is released under a separate status, which keeps the reader's own error for the
  // caller.
  if (!frame.ok()) {
    int ignored = QV_OK;
    QVGTypedCurveFreeMem2d(typedCurve, &ignored);
    return;
  }
  // Unlike close(), this records no failure when the closing token is absent.
  in.skip_to_close();  // a curve read whole stands without it
}

QV_EXPORT void QVRead_GTypedGeometry2d(FILE* file, GTypedGeometry2d* geometry,
                                       int* status) noexcept {
  qv::Frame frame("QVRdGTGm2d", status, Hooks::error_only);
  if (!frame.nonnull(file, geometry)) return;
  geometry->pGeometry = nullptr;
  const qv::io::Nesting nesting(frame, QV_E_FAILED);
  if (!nesting.ok()) return;
  In in(frame, file);
  unsigned char tag = 0;
  if (!in.open("GTypedGeometry2d{", "}GTypedGeometry2d") || !in.find("type") || !in.field(&tag))
    return;
  geometry->type = tag;
  const qv::typed::KindOps* k = qv::typed::accept(tag, qv::typed::kGeometryTags);
  // Refused before a payload exists, so there is nothing to release.
  if (!k || !k->read_text) {
    in.fail();
    return;
  }
  geometry->pGeometry = qv::typed::new_payload();
  if (!frame.allocated(geometry->pGeometry)) return;
  k->read_text(file, 2, geometry->pGeometry, frame.status());
  // The closing token is required here, so the test below covers both a failed payload and a block
  // left open.
  if (frame.ok()) in.close();
  if (!frame.ok()) {
    int ignored = QV_OK;
    QVGTypedGeometryFreeMem2d(geometry, &ignored);
  }
}

QV_EXPORT void QVRead_GComplexString2d(FILE* file, GComplexString2d* complexString,
                                       int* status) noexcept {
  qv::Frame frame("QVRdGCS2d", status, Hooks::error_only);
  if (!frame.nonnull(file, complexString)) return;
  GComplexString2d& cs = *complexString;
  cs.pCurves = nullptr;
  cs.numCurves = 0;
  In in(frame, file);
  uint32_t n = 0;
  if (in.open("GComplexString2d{", "}GComplexString2d") && in.find("numCurves") &&
      in.count(qv::text::kMaxMembers, &n)) {
    // The order is fixed: members, form, scope, closing token. A step that fails skips the rest
    // and leaves the release to the single test below.
    read_records(frame, &cs.pCurves, &cs.numCurves, n,
                 [&](GTypedCurve2d& member) {
                   // The member's reader takes this block's closer as its enclosing one, so a
                   // damaged member cannot search past the end of the string. Sharing the status
                   // lets frame.ok() tell whether to go on.
                   QVRead_GTypedCurve2d(file, &member, frame.status());
                   return frame.ok();
                 }) &&
        in.find("form") && in.field(&cs.form) && in.find("scope") && in.field(&cs.scope) &&
        in.close();
  }
  if (!frame.ok()) {
    int ignored = QV_OK;
    QVGComplexStringFreeMem2d(&cs, &ignored);
  }
}

QV_EXPORT void QVRead_GBoundaries2d(FILE* file, GBoundaries2d* boundaries, int* status) noexcept {
  qv::Frame frame("QVRdGBdry2d", status, Hooks::error_only);
  if (!frame.nonnull(file, boundaries)) return;
  GBoundaries2d& b = *boundaries;
  b.pBoundaries = nullptr;
  b.numBoundaries = 0;
  In in(frame, file);
  uint32_t n = 0;
  if (in.open("GBoundaries2d{", "}GBoundaries2d") && in.find("numBoundaries") &&
      in.count(qv::text::kMaxMembers, &n)) {
    // The same scheme one level up: each loop is a whole complex string block, whose reader
    // releases its own contents when it fails.
    read_records(frame, &b.pBoundaries, &b.numBoundaries, n,
                 [&](GComplexString2d& loop) {
                   QVRead_GComplexString2d(file, &loop, frame.status());
                   return frame.ok();
                 }) &&
        in.close();
  }
  // One test serves all the steps above, from a missing opener to a missing closer.
  if (!frame.ok()) {
    int ignored = QV_OK;
    QVGBoundariesFreeMem2d(&b, &ignored);
  }
}

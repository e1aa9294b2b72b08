// Readers by mode and positional readers of typed curves, typed geometry, complex strings and
// boundaries; the older typed-curve form; the text columns of the rows that need their own.
#include <qvgeom2d/text.h>

#include "io/stream/wire.h"
#include "io/text/rows.h"
#include "io/text/text_io.h"
#include "typed/typed_internal.h"

using qv::Hooks;
using qv::text::In;

namespace {

// Reads typed curves, typed geometry, complex strings and boundaries whose values stand in file
// order without keywords. read_tagged does the central work: it takes a tag, finds the kind's row,
// allocates a payload and lets the row's reader fill it. A boundary reads its complex strings, and
// these read their members through the typed-curve reader, which can lead back to a complex
// string. Keyword mode goes to the QVRead_ functions. The row functions at the end give B-splines,
// complex strings and points the signature the kind table calls.
enum Mode { kPositional = 0, kExchange = 1, kKeyword = 2 };

// The tags of the older typed-curve form.
constexpr qv::typed::TagSet kOlderTags = {QV_TAG_LINE, QV_TAG_LINE_STRING, QV_TAG_ELLIPSE,
                                          QV_TAG_ARC, QV_TAG_BSPLINE};
// Pi / 180: an angle of 90 becomes about 1.5708.
constexpr double kRadiansPerDegree = 0.017453292519943295;

template <class T, class Fill>
bool read_records(qv::Frame& frame, T** slot, uint32_t* length, uint32_t count,
                  Fill fill) noexcept {
  return qv::io::In(frame, nullptr).records(slot, length, count, fill);
}

// The tag, a fresh zeroed payload at *slot and the kind's reader in `mode`. A tag that is no
// integer gives status 1; one outside `tags` (or without a text reader) `refused`; a failure
// releases the payload (*slot null). The kind's row, or null.
const qv::typed::KindOps* read_tagged(qv::Frame& frame, FILE* file, int mode,
                                      const qv::typed::TagSet& tags, int refused,
                                      unsigned char* type, void** slot) noexcept {
  *slot = nullptr;
  // Held until the payload is read, because a kind's reader can come back here through the members
  // of a complex string.
  const qv::io::Nesting nesting(frame, QV_E_FAILED);
  if (!nesting.ok()) return nullptr;
  In in(frame, file);
  unsigned char tag = 0;
  // The caller's type is written only once a tag has been parsed. A refused tag is therefore
  // stored as well, next to a null payload.
  if (!in.field(&tag)) return nullptr;
  *type = tag;
  const qv::typed::KindOps* k = qv::typed::accept(tag, tags);
  if (!k || !k->read_text) {
    frame.fail(refused);
    return nullptr;
  }
  *slot = qv::typed::new_payload();
  if (!frame.allocated(*slot)) return nullptr;
  k->read_text(file, mode, *slot, frame.status());
  if (frame.ok()) return k;
  // The release runs on a frame of its own, so its outcome cannot replace the error that caused
  // it. The row is passed along because what a payload holds depends on its kind.
  int ignored = QV_OK;
  qv::Frame release(&ignored);
  qv::typed::free_payload(release, k, slot);
  return nullptr;
}

}  // namespace

QV_EXPORT void QVReadTypedCurveOpt2d(FILE* file, int mode, GTypedCurve2d* typedCurve,
                                     int* status) noexcept {
  qv::Frame frame("QVRdTCOp2d", status, Hooks::error_only);
  if (!frame.nonnull(file, typedCurve)) return;
  if (mode == kKeyword) return QVRead_GTypedCurve2d(file, typedCurve, frame.status());
  if (mode != kPositional && mode != kExchange) return frame.fail(QV_E_BAD_TYPE);
  // The returned row is not needed: success or failure is already in the frame.
  read_tagged(frame, file, mode, qv::typed::kCurveTags, QV_E_BAD_TYPE, &typedCurve->type,
              &typedCurve->pCurve);
}

QV_EXPORT void QVReadTypedGeometry2d(FILE* file, int mode, GTypedGeometry2d* geometry,
                                     int* status) noexcept {
  qv::Frame frame("QVRdTGm2d", status, Hooks::error_only);
  if (!frame.nonnull(file, geometry)) return;
  if (mode == kKeyword) return QVRead_GTypedGeometry2d(file, geometry, frame.status());
  if (mode != kPositional && mode != kExchange) return frame.fail(QV_E_BAD_TYPE);
  // Differs from the typed-curve reader only in the set of tags it accepts.
  read_tagged(frame, file, mode, qv::typed::kGeometryTags, QV_E_BAD_TYPE, &geometry->type,
              &geometry->pGeometry);
}

QV_EXPORT void QVReadGTypedCurve2d(FILE* file, GTypedCurve2d* typedCurve, int* status) noexcept {
  qv::Frame frame("QVRdTCv2d", status, Hooks::error_only);
  if (!frame.nonnull(file, typedCurve)) return;
  // The row comes back only after a complete read, so the conversion below cannot touch a missing
  // payload.
  const qv::typed::KindOps* k = read_tagged(frame, file, kPositional, kOlderTags, QV_E_BAD_TYPE,
                                            &typedCurve->type, &typedCurve->pCurve);
  // The change of unit is made here and not in the arc reader, which also serves forms whose
  // angles are stored as read.
  if (k && k->tag == QV_TAG_ARC) {  // this form gives an arc's angles in degrees
    GArc2d& arc = *static_cast<GArc2d*>(typedCurve->pCurve);
    arc.startAngle *= kRadiansPerDegree;
    arc.endAngle *= kRadiansPerDegree;
  }
}

QV_EXPORT void QVReadComplexString2d(FILE* file, GComplexString2d* complexString,
                                     int* status) noexcept {
  qv::Frame frame("QVRdCS2d", status, Hooks::error_only);
  if (!frame.nonnull(file, complexString)) return;
  GComplexString2d& cs = *complexString;
  // The count and pointer are reset before any read, so a bad count leaves an empty string.
  cs.pCurves = nullptr;
  cs.numCurves = 0;
  In in(frame, file);
  uint32_t n = 0;
  if (!in.count(qv::text::kMaxMembers, &n)) return;
  // Layout: the member count, then for each member its mode, tag and values, then form and scope.
  // This function releases nothing on failure, unlike the keyword reader; what is attached stays
  // with the record's owner.
  read_records(frame, &cs.pCurves, &cs.numCurves, n,
               [&](GTypedCurve2d& member) {
                 int mode = 0;
                 // Each member names its own mode, so a positional string may hold members in
                 // exchange or keyword form. An unknown mode is refused by the call below.
                 if (!in.field(&mode)) return false;
                 QVReadTypedCurveOpt2d(file, mode, &member, frame.status());
                 return frame.ok();
               }) &&
      in.field(&cs.form) && in.field(&cs.scope);
}

QV_EXPORT void QVReadComplexStringOpt2d(FILE* file, int mode, GComplexString2d* complexString,
                                        int* status) noexcept {
  qv::Frame frame("QVRdCSOp2d", status, Hooks::error_only);
  if (!frame.nonnull(file, complexString)) return;
  if (mode == kKeyword) return QVRead_GComplexString2d(file, complexString, frame.status());
  // Mode 1 is refused here, although single members of the string may use it.
  if (mode != kPositional) return frame.fail(QV_E_BAD_TYPE);
  QVReadComplexString2d(file, complexString, frame.status());
}

QV_EXPORT void QVReadBoundary2d(FILE* file, GBoundaries2d* boundaries, int* status) noexcept {
  qv::Frame frame("QVRdBdry2d", status, Hooks::error_only);
  if (!frame.nonnull(file, boundaries)) return;
  GBoundaries2d& b = *boundaries;
  b.pBoundaries = nullptr;
  b.numBoundaries = 0;
  In in(frame, file);
  uint32_t n = 0;
  if (!in.count(qv::text::kMaxMembers, &n)) return;
  // Loops follow one another with no mode between them, since a loop is read in positional form;
  // only its members carry modes.
  read_records(frame, &b.pBoundaries, &b.numBoundaries, n, [&](GComplexString2d& loop) {
    QVReadComplexString2d(file, &loop, frame.status());
    return frame.ok();
  });
}

QV_EXPORT void QVReadBoundaryOpt2d(FILE* file, int mode, GBoundaries2d* boundaries,
                                   int* status) noexcept {
  qv::Frame frame("QVRdBdryOp2d", status, Hooks::error_only);
  if (!frame.nonnull(file, boundaries)) return;
  if (mode == kKeyword) return QVRead_GBoundaries2d(file, boundaries, frame.status());
  if (mode != kPositional) return frame.fail(QV_E_BAD_TYPE);
  QVReadBoundary2d(file, boundaries, frame.status());
}

// ---- the rows' text columns -------------------------------------------------------------------

void qv::text::read_bspline_text(FILE* file, int, void* record, int* status) noexcept {
  // The mode is ignored because the search recognizes either B-spline form by its first token.
  read_bspline_found(file, static_cast<GBspCurve2d*>(record), status);
}

// Mode 1 falls to the positional form here, where QVReadComplexStringOpt2d would refuse it. Typed
// geometry in exchange mode can thus still contain a complex string.
void qv::text::read_complex_text(FILE* file, int mode, void* record, int* status) noexcept {
  auto* cs = static_cast<GComplexString2d*>(record);
  if (mode == kKeyword)
    QVRead_GComplexString2d(file, cs, status);
  else
    QVReadComplexString2d(file, cs, status);
}

void qv::text::read_point_text(FILE* file, int mode, void* record, int* status) noexcept {
  auto* point = static_cast<GPoint2d*>(record);
  // Returns before a frame is made, leaving the checks and the status to the keyword reader.
  if (mode == kKeyword) return QVRead_GPoint2d(file, point, status);
  qv::Frame frame(status);
  if (!frame.nonnull(file, point)) return;
  In in(frame, file);
  in.xy(&point->position);
}

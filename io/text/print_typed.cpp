// Printers of typed curves, typed geometry, complex strings and boundaries: the kind's printer
// through its row of the kind table, members and loops through the exported printers.
#include <qvgeom2d/text.h>

#include "io/stream/wire.h"
#include "io/text/text_io.h"
#include "typed/typed_internal.h"

using qv::Hooks;
using qv::text::Out;
using qv::typed::payload_of;

namespace {

// The block of a typed record: its name, the tag, the kind's block through the row's printer.
// A tag without a printer gives status 1 after the type line.
bool print_tagged(qv::Frame& frame, FILE* file, const char* opener, const char* closer,
                  unsigned char tag, const void* payload, const qv::typed::TagSet& tags,
                  int withExchange) noexcept {
  // Complex string members and a B-spline's associated curve come back through this function, so
  // it is the place where depth is counted. With 64 typed records open on the thread, the next one
  // is refused before its opener is written, which also ends a record that refers to itself. The
  // object has to live until the kind's printer has returned.
  const qv::io::Nesting nesting(frame, QV_E_INVALID_ARG);
  if (!nesting.ok()) return false;
  Out out(frame, file);
  if (!out.line(opener) || !out.integer("type", tag)) return false;
  // The caller's tag set decides what is allowed, so the same tag may be accepted as geometry and
  // refused as a curve. A null row and a row with no printer are treated alike.
  const qv::typed::KindOps* k = qv::typed::accept(tag, tags);
  if (!k || !k->print) {
    frame.fail(QV_E_FAILED);
    return false;
  }
  // The printer's return value is not needed, since it reports into this frame's status, and the
  // closer is written only if that is still good.
  k->print(file, payload, withExchange, frame.status());
  return frame.ok() && out.line(closer);
}

}  // namespace

QV_EXPORT int QVPrint_GTypedCurve2d(FILE* file, const GTypedCurve2d* typedCurve, int withExchange,
                                    int* status) noexcept {
  qv::Frame frame("QVPrtGTC2d", status, Hooks::error_only);
  // The arguments are evaluated before nonnull looks at them, so payload_of is called even when
  // typedCurve is null.
  if (!frame.nonnull(file, typedCurve, payload_of(typedCurve))) return 0;
  return print_tagged(frame, file, "GTypedCurve2d{", "}GTypedCurve2d", typedCurve->type,
                      typedCurve->pCurve, qv::typed::kCurveTags, withExchange);
}

QV_EXPORT int QVPrint_GTypedGeometry2d(FILE* file, const GTypedGeometry2d* geometry,
                                       int withExchange, int* status) noexcept {
  qv::Frame frame("QVPrtGTGm2d", status, Hooks::error_only);
  if (!frame.nonnull(file, geometry, payload_of(geometry))) return 0;
  return print_tagged(frame, file, "GTypedGeometry2d{", "}GTypedGeometry2d", geometry->type,
                      geometry->pGeometry, qv::typed::kGeometryTags, withExchange);
}

QV_EXPORT int QVPrint_GComplexString2d(FILE* file, const GComplexString2d* complexString,
                                       int withExchange, int* status) noexcept {
  qv::Frame frame("QVPrtGCS2d", status, Hooks::error_only);
  if (!frame.nonnull(file, complexString)) return 0;
  const GComplexString2d& cs = *complexString;
  // The count and pointer are judged before any output. An empty string with a null pCurves passes
  // and prints a block with no members.
  if (!frame.require(cs.numCurves <= qv::text::kMaxMembers && (cs.numCurves == 0 || cs.pCurves)))
    return 0;
  Out out(frame, file);
  if (!out.line("GComplexString2d{") || !out.integer("numCurves", cs.numCurves)) return 0;
  for (uint32_t i = 0; i < cs.numCurves; ++i) {
    // An empty line separates members and none precedes the first: three members give two
    // separators.
    if (i > 0 && !out.line("")) return 0;
    // A member that fails ends the block without form, scope or closer; its error is already in
    // the shared status.
    if (!QVPrint_GTypedCurve2d(file, &cs.pCurves[i], withExchange, frame.status())) return 0;
  }
  out.integer("form", cs.form) && out.integer("scope", cs.scope) && out.line("}GComplexString2d");
  return frame.ok();
}

QV_EXPORT int QVPrint_GBoundaries2d(FILE* file, const GBoundaries2d* boundaries, int withExchange,
                                    int* status) noexcept {
  qv::Frame frame("QVPrtGBdry2d", status, Hooks::error_only);
  if (!frame.nonnull(file, boundaries)) return 0;
  const GBoundaries2d& b = *boundaries;
  if (!frame.require(b.numBoundaries <= qv::text::kMaxMembers &&
                     (b.numBoundaries == 0 || b.pBoundaries)))
    return 0;
  Out out(frame, file);
  if (!out.line("GBoundaries2d{") || !out.integer("numBoundaries", b.numBoundaries)) return 0;
  for (uint32_t i = 0; i < b.numBoundaries; ++i) {
    if (i > 0 && !out.line("")) return 0;
    // Loops are printed as plain complex strings, without a type line, so a loop itself takes no
    // nesting level; only the typed curves inside it do.
    if (!QVPrint_GComplexString2d(file, &b.pBoundaries[i], withExchange, frame.status())) return 0;
  }
  out.line("}GBoundaries2d");
  return frame.ok();
}

// Returns 0 for success and EOF for failure, unlike the printers above, which return nonzero for
// success. A nonzero truncate replaces the file's content, and 0 appends to it.
QV_EXPORT int QVPrintTypedCurve_to_File2d(const char* path, GTypedCurve2d* curve, int truncate,
                                          int withExchange) noexcept {
  qv::Frame frame(nullptr);
  if (!frame.nonnull(path)) return EOF;
  FILE* file = std::fopen(path, truncate ? "w" : "a");
  if (!file) return EOF;
  QVPrint_GTypedCurve2d(file, curve, withExchange, frame.status());
  // The close runs even after a failed print, so the handle is released. Its result counts because
  // buffered text may reach the disk only here, and a write error can show up no earlier.
  const int closed = std::fclose(file);
  return frame.ok() && closed == 0 ? 0 : EOF;
}

// Readers by mode of the elementary curves and B-splines: the positional forms (mode 0), the
// spline library's text form of the exchange record (mode 1) and the keyword blocks (mode 2);
// the B-spline found by its header.
#include <qvgeom2d/exchange.h>
#include <qvgeom2d/text.h>

#include "io/text/text_io.h"

using qv::Hooks;
using qv::text::In;

namespace {

// Reads one plane curve or rectangle per call from text into the caller's record. The exported
// readers put a frame over the caller's status, check the pointers, then mostly choose by mode: a
// keyword reader, the exchange record with a converter, or bare values taken in file order through
// In. Failures end up in the frame. B-splines have no positional form; header_search looks for
// their opening token instead, bounded by the block being read on this thread.
enum Mode { kPositional = 0, kExchange = 1, kKeyword = 2 };

// The ellipse's six positional values.
bool positional_ellipse(In& in, GEllipse2d* e) noexcept {
  // The chain follows the file's order, and the first failing read stops it with the status
  // already set by In.
  return in.xy(&e->center) && in.xy(&e->majorAxis) && in.real(&e->minorMajorRatio) &&
         in.field(&e->orientation);
}

// The first B-spline in either form, not past the enclosing block's closing token. Status 1 for
// a spline-library text on a file that cannot seek back to its first token; `missing` when
// neither form comes.
void header_search(qv::Frame& frame, FILE* file, GBspCurve2d* curve, int missing) noexcept {
  // The result is the keyword's index in the list, or -1 when the closer or the end of the file
  // comes first, so the branches below depend on the list's order. Outside any block the closer is
  // null and does not bound the search.
  const int found = qv::text::find_first(file, {"GBspCurve2d{", "BScurve"},
                                         qv::text::enclosing_closer(), nullptr);
  if (found == 0) {
    qv::text::read_bspline_block(frame, file, curve, true);
  } else if (found == 1) {
    // The spline library reads its record from the token on.
    if (std::fseek(file, -7L, SEEK_CUR) != 0) return frame.fail(QV_E_FAILED);
    // The 7 in the seek is the length of BScurve; another keyword would need another offset.
    qv::text::read_exchange(frame, file, curve, QVTAVbsp_curveToGBspCurve2d, QV_E_FAILED);
  } else if (missing != QV_OK) {
    frame.fail(missing);
  }
}

}  // namespace

// Used where a B-spline is required: finding none is a failure here.
void qv::text::read_bspline_found(FILE* file, GBspCurve2d* curve, int* status) noexcept {
  qv::Frame frame("QVRdCv2d", status, Hooks::error_only);
  if (!frame.nonnull(file, curve)) return;
  header_search(frame, file, curve, QV_E_FAILED);
}

QV_EXPORT void QVReadLine2d(FILE* file, int mode, GLine2d* line, int* status) noexcept {
  qv::Frame frame("QVRdLn2d", status, Hooks::error_only);
  if (!frame.nonnull(file, line)) return;
  if (mode == kKeyword) return QVRead_GLine2d(file, line, frame.status());
  if (mode == kExchange)
    return qv::text::read_exchange(frame, file, line, qv::text::line_from_exchange, QV_E_FAILED);
  // Refused before In is made, so a bad mode takes nothing from the file.
  if (mode != kPositional) return frame.fail(QV_E_BAD_TYPE);
  In in(frame, file);
  // The chain's value is dropped because In has already recorded any failure. Fields read before
  // it keep their new values: 0 0 1 0 0 and then the end of the file sets all but the last field
  // and fails.
  in.xy(&line->rootPoint) && in.xy(&line->direction) && in.real(&line->start) &&
      in.real(&line->end);
}

QV_EXPORT void QVReadEllipse2d(FILE* file, int mode, GEllipse2d* ellipse, int* status) noexcept {
  qv::Frame frame("QVRdEl2d", status, Hooks::error_only);
  if (!frame.nonnull(file, ellipse)) return;
  if (mode == kKeyword) return QVRead_GEllipse2d(file, ellipse, frame.status());
  if (mode == kExchange)
    return qv::text::read_exchange(frame, file, ellipse, QVTAVbsp_curveToGEllipse2d,
                                   QV_E_NO_SOLUTION);
  if (mode != kPositional) return frame.fail(QV_E_BAD_TYPE);
  In in(frame, file);
  positional_ellipse(in, ellipse);
}

QV_EXPORT void QVReadArcOpt2d(FILE* file, int mode, GArc2d* arc, int* status) noexcept {
  qv::Frame frame("QVRdArOp2d", status, Hooks::error_only);
  if (!frame.nonnull(file, arc)) return;
  if (mode == kKeyword) return QVRead_GArc2d(file, arc, frame.status());
  if (mode == kExchange)
    return qv::text::read_exchange(frame, file, arc, QVTAVbsp_curveToGArc2d, QV_E_NO_SOLUTION);
  if (mode != kPositional) return frame.fail(QV_E_BAD_TYPE);
  In in(frame, file);
  // Eight values: the six of the ellipse, then both angles, stored with no change of unit.
  positional_ellipse(in, &arc->ellipse) && in.real(&arc->startAngle) && in.real(&arc->endAngle);
}

QV_EXPORT void QVReadArc2d(FILE* file, GArc2d* arc, int* status) noexcept {
  qv::Frame frame("QVRdAr2d", status, Hooks::error_only);
  if (!frame.nonnull(file, arc)) return;
  QVReadArcOpt2d(file, kPositional, arc, frame.status());
}

QV_EXPORT void QVReadRectangle2d(FILE* file, int mode, GRectangle2d* rectangle,
                                 int* status) noexcept {
  qv::Frame frame("QVRdRc2d", status, Hooks::error_only);
  if (!frame.nonnull(file, rectangle)) return;
  if (mode == kKeyword) return QVRead_GRectangle2d(file, rectangle, frame.status());
  if (mode == kExchange)
    return qv::text::read_exchange(frame, file, rectangle, qv::text::rectangle_from_exchange,
                                   QV_E_FAILED);
  if (mode != kPositional) return frame.fail(QV_E_BAD_TYPE);
  In in(frame, file);
  // Five values: 0 0 4 0 0.5 gives an anchor at the origin, a width of 4 along x and a height of
  // 2.
  in.xy(&rectangle->anchorPoint) && in.xy(&rectangle->widthVector) &&
      in.real(&rectangle->heightWidthRatio);
}

QV_EXPORT void QVReadLineString2d(FILE* file, int mode, GLineString2d* lineString,
                                  int* status) noexcept {
  qv::Frame frame("QVRdLS2d", status, Hooks::error_only);
  if (!frame.nonnull(file, lineString)) return;
  if (mode == kKeyword) return QVRead_GLineString2d(file, lineString, frame.status());
  // Checked before the record is cleared, so a refused mode leaves the caller's fields alone.
  if (mode != kPositional && mode != kExchange) return frame.fail(QV_E_BAD_TYPE);
  GLineString2d& ls = *lineString;
  // Clearing frees nothing; an array the record already holds is the caller's to release
  // beforehand.
  ls.pPoints = nullptr;
  ls.numPoints = 0;
  if (mode == kExchange)
    return qv::text::read_exchange(frame, file, lineString, qv::text::line_string_from_exchange,
                                   QV_E_FAILED);
  In in(frame, file);
  uint32_t n = 0;
  if (!in.count(qv::text::kMaxPoints, &n) || !in.points(&ls.pPoints, n)) return;
  ls.numPoints = static_cast<int32_t>(n);  // with its points, so the record stays consistent
  // A failure here leaves the points attached with their count, for the record's owner to release.
  in.field(&ls.form) && in.field(&ls.scope);
}

QV_EXPORT void QVReadGBspCurveOpt2d(FILE* file, int mode, GBspCurve2d* curve,
                                    int* status) noexcept {
  qv::Frame frame("QVRdCvOp2d", status, Hooks::error_only);
  if (!frame.nonnull(file, curve)) return;
  if (mode == kKeyword) return QVRead_GBspCurve2d(file, curve, frame.status());
  if (mode != kExchange) return frame.fail(QV_E_BAD_TYPE);
  qv::text::read_exchange(frame, file, curve, QVTAVbsp_curveToGBspCurve2d, QV_E_FAILED);
}

QV_EXPORT void QVReadGBspCurve2d(FILE* file, GBspCurve2d* curve, int* status) noexcept {
  qv::Frame frame("QVRdCv2d", status, Hooks::error_only);
  if (!frame.nonnull(file, curve)) return;
  // QV_OK as the missing code makes a file without a B-spline return with no failure recorded.
  header_search(frame, file, curve, QV_OK);
}

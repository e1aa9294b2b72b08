// Composite series as text: a block around the spline library's text of the series
// (KbSeriesPrint), read back in the spline library's two steps, the counts first so that the
// record is allocated before its values arrive.
#include <kelbra/series.h>
#include <qvgeom2d/series.h>
#include <qvgeom2d/text.h>

#include "io/text/rows.h"
#include "io/text/text_io.h"

using qv::Hooks;
using qv::text::In;
using qv::text::Out;

namespace {

enum Mode { kExchange = 1, kKeyword = 2 };

// Segments and stored coefficients no real series reaches. A reader claims the whole storage
// from the counts of the series' head, before any value arrives, so both stay within these.
constexpr int kMaxSegments = static_cast<int>(qv::text::kMaxMembers);
constexpr long long kMaxValues = qv::text::kMaxPoints;

template <class Series>
bool printable(const Series& s) noexcept {
  return s.nSegment >= 0 && s.nSegment <= kMaxSegments &&
         (s.nSegment == 0 || (s.degree && s.irat && s.ibase && s.curveSeries && s.knots));
}

template <class Series>
int print_series(qv::Frame& frame, FILE* file, const char* opener, const char* closer,
                 int dimension, const Series& s) noexcept {
  if (!frame.require(printable(s))) return 0;
  Out out(frame, file);
  if (!out.line(opener)) return 0;
  int rc = KB_OK;
  if (KbSeriesPrint(file, &rc, dimension, s.nSegment, s.periodic, s.degree, s.irat, s.ibase,
                    s.curveSeries, s.knots, s.start_end_parameters) == 0) {
    frame.fail(QV_E_FAILED);  // the fields up to the one it could not print are written
    return 0;
  }
  out.line(closer);
  return frame.ok();
}

template <class Series>
void clear(Series& s) noexcept {
  s.nSegment = 0;
  s.degree = s.irat = s.ibase = nullptr;
  s.curveSeries = nullptr;
  s.knots = nullptr;
}

// The block: its opener, the series' head, the record allocated from the head's counts
// (`alloc(dimension, segments, rows, width, record, status)`), the rest of the series, the
// closing token. On failure the record is released (`release`) and cleared.
template <class Series, class Alloc>
void read_series(qv::Frame& frame, FILE* file, const char* opener, const char* closer,
                 bool plane_only, Series* series, Alloc alloc,
                 void (*release)(Series*, int*) noexcept) noexcept {
  Series& s = *series;
  clear(s);
  In in(frame, file);
  if (!in.open(opener, closer)) return;
  int rc = KB_OK, dimension = 0, segments = 0, rows = 0, width = 0;
  KbSeriesReadHead(file, &rc, &dimension, &segments, &rows, &width);
  if (rc != KB_OK || segments > kMaxSegments ||
      static_cast<long long>(segments) * rows * width > kMaxValues ||
      (plane_only && dimension != 2)) {
    in.fail();
    return;
  }
  alloc(dimension, segments, rows, width, &s, frame.status());
  if (frame.ok()) {
    int periodic = 0;
    KbSeriesReadBody(file, &rc, dimension, segments, rows, width, &periodic, s.degree, s.irat,
                     s.ibase, s.curveSeries, s.knots, s.start_end_parameters);
    s.periodic = periodic;
    if (rc != KB_OK)
      in.fail();
    else
      in.close();
  }
  if (!frame.ok()) {
    int ignored = QV_OK;
    release(&s, &ignored);
    clear(s);
  }
}

// Mode 2 reads; the spline library's form (1) gives 8 and any other mode 5.
bool keyword_mode(qv::Frame& frame, int mode) noexcept {
  if (mode == kKeyword) return true;
  frame.fail(mode == kExchange ? QV_E_BAD_TYPE : QV_E_INVALID_ARG);
  return false;
}

}  // namespace

QV_EXPORT int QVPrint_GModelCompositeSeries(FILE* file, const GModelCompositeSeries* series, int,
                                            int* status) noexcept {
  qv::Frame frame("QVPrtGMCS", status, Hooks::error_only);
  if (!frame.nonnull(file, series)) return 0;
  return print_series(frame, file, "GModelCompositeSeries{", "}GModelCompositeSeries",
                      series->dimension, *series);
}

QV_EXPORT int QVPrint_GParCompositeSeries(FILE* file, const GParCompositeSeries* series, int,
                                          int* status) noexcept {
  qv::Frame frame("QVPrtGPCS", status, Hooks::error_only);
  if (!frame.nonnull(file, series)) return 0;
  return print_series(frame, file, "GParCompositeSeries{", "}GParCompositeSeries", 2, *series);
}

QV_EXPORT void QVReadGModelCompositeSeries(FILE* file, int mode, GModelCompositeSeries* series,
                                           int* status) noexcept {
  qv::Frame frame("QVRdGMCS", status, Hooks::error_only);
  if (!frame.nonnull(file, series) || !keyword_mode(frame, mode)) return;
  read_series(frame, file, "GModelCompositeSeries{", "}GModelCompositeSeries", false, series,
              QVGModelCompositeSeriesAlloc, QVGModelCompositeSeriesFree);
}

QV_EXPORT void QVReadGParCompositeSeries(FILE* file, int mode, GParCompositeSeries* series,
                                         int* status) noexcept {
  qv::Frame frame("QVRdGPCS", status, Hooks::error_only);
  if (!frame.nonnull(file, series) || !keyword_mode(frame, mode)) return;
  read_series(
      frame, file, "GParCompositeSeries{", "}GParCompositeSeries", true, series,
      [](int, int segments, int rows, int width, GParCompositeSeries* s, int* st) noexcept {
        QVGParCompositeSeriesAlloc(segments, rows, width, s, st);
      },
      QVGParCompositeSeriesFree);
}

void qv::text::read_model_series_text(FILE* file, int mode, void* record, int* status) noexcept {
  if (mode == kKeyword)
    return QVReadGModelCompositeSeries(file, mode, static_cast<GModelCompositeSeries*>(record),
                                       status);
  qv::Frame frame(status);
  frame.fail(QV_E_BAD_TYPE);
}

void qv::text::read_par_series_text(FILE* file, int mode, void* record, int* status) noexcept {
  if (mode == kKeyword)
    return QVReadGParCompositeSeries(file, mode, static_cast<GParCompositeSeries*>(record), status);
  qv::Frame frame(status);
  frame.fail(QV_E_BAD_TYPE);
}

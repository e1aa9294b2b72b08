// End points and range boxes of composite series.
#include <qvgeom2d/series.h>

#include "typed/series_internal.h"

namespace {

// The point of segment i at u (the record usable).
template <class R>
bool point_of(qv::Frame& frame, const R& s, int i, double u, GPosition2d* p) noexcept {
  // The evaluator's point has room for z even though only x and y are kept, so a model series of
  // dimension 3 yields its projection onto the xy plane.
  double xyz[3];
  int rc = KB_OK;
  KbSeriesSegmentEval(&rc, qv::series::dimension(s), s.degree[i], s.irat[i], s.ibase[i],
                      s.curveSeries[i], u, xyz);
  if (!frame.spline(rc)) return false;
  *p = {xyz[0], xyz[1]};
  return true;
}

// Each segment has its own parameter running from -1 to 1, whatever its knots are. The series
// therefore starts at -1 on segment 0 and ends at 1 on the last one; knots and
// start_end_parameters play no part.
template <class R>
void end_points(qv::Frame& frame, const R& s, GPosition2d* start, GPosition2d* end) noexcept {
  if (!qv::series::require_evaluable(frame, s)) return;
  // Both points are held in locals so that a failure at either end leaves both outputs untouched.
  GPosition2d a, b;
  if (!point_of(frame, s, 0, -1.0, &a) || !point_of(frame, s, s.nSegment - 1, 1.0, &b)) return;
  *start = a;
  *end = b;
}

}  // namespace

QV_EXPORT void QVGetGModelCompositeSeriesEndPts(const GModelCompositeSeries* series,
                                                GPosition2d* start, GPosition2d* end,
                                                int* status) noexcept {
  qv::Frame frame("QVGMCSEPts", status);
  if (!frame.nonnull(series, start, end)) return;
  end_points(frame, *series, start, end);
}

QV_EXPORT void QVGetGParCompositeSeriesEndPts(const GParCompositeSeries* series, GPosition2d* start,
                                              GPosition2d* end, int* status) noexcept {
  qv::Frame frame("QVGPCSEPts", status);
  if (!frame.nonnull(series, start, end)) return;
  end_points(frame, *series, start, end);
}

QV_EXPORT void QVGParCompositeSeriesRangeBox(const GParCompositeSeries* series, GBox2d* box,
                                             int* status) noexcept {
  qv::Frame frame("QVGPCSRgBx", status);
  if (!frame.nonnull(series, box)) return;
  if (!qv::series::require_evaluable(frame, *series)) return;
  double low[2], high[2];
  int rc = KB_OK;
  // One call covers all segments, with the arrays read in parallel by segment index. Dimension 2
  // matches the two-value corners, and the box is written only on success.
  KbSeriesRangeBox(&rc, 2, series->nSegment, series->degree, series->irat, series->ibase,
                   series->curveSeries, low, high);
  if (!frame.spline(rc)) return;
  *box = GBox2d{{low[0], low[1]}, {high[0], high[1]}};
}

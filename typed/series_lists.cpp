// Lists of typed curves made from series and lists of series records.
#include "typed/series_lists.h"

#include <qvgeom2d/bspline.h>
#include <qvgeom2d/linestring.h>
#include <qvgeom2d/tolerance.h>

#include <algorithm>

#include "frame/scratch.h"
#include "frame/tol.h"
#include "typed/series_internal.h"

namespace qv::series {

namespace {

// The first and last point (pole) of a line string or B-spline, or null for other kinds.
GPosition2d* first_point(GTypedCurve2d& c) noexcept {
  if (!c.pCurve) return nullptr;
  if (c.type == QV_TAG_LINE_STRING) {
    auto& ls = *static_cast<GLineString2d*>(c.pCurve);
    return ls.numPoints > 0 ? ls.pPoints : nullptr;
  }
  if (c.type == QV_TAG_BSPLINE) {
    auto& b = *static_cast<GBspCurve2d*>(c.pCurve);
    return b.numPoles > 0 ? b.pPoles : nullptr;
  }
  return nullptr;
}

GPosition2d* last_point(GTypedCurve2d& c) noexcept {
  GPosition2d* first = first_point(c);
  if (!first) return nullptr;
  if (c.type == QV_TAG_LINE_STRING)
    return first + (static_cast<GLineString2d*>(c.pCurve)->numPoints - 1);
  return first + (static_cast<GBspCurve2d*>(c.pCurve)->numPoles - 1);
}

// The gap between a curve's end and the next curve's start, or -1 when either is of a kind
// whose ends are not moved.
double gap(GTypedCurve2d& before, GTypedCurve2d& after) noexcept {
  const GPosition2d* a = last_point(before);
  const GPosition2d* b = first_point(after);
  if (!a || !b) return -1.0;
  return static_cast<double>(OvDistance(a, b));
}

// Both ends moved onto their midpoint; true when the two curves could be joined.
bool join(GTypedCurve2d& before, GTypedCurve2d& after) noexcept {
  GPosition2d* a = last_point(before);
  GPosition2d* b = first_point(after);
  if (!a || !b) return false;
  const GPosition2d m{0.5 * (a->x + b->x), 0.5 * (a->y + b->y)};
  *a = m;
  *b = m;
  return true;
}

// Scope and form of a changed curve, as its conversion from the exchange record gave them.
void reclassify(Frame& frame, GTypedCurve2d& c) noexcept {
  if (c.type == QV_TAG_LINE_STRING)
    return QVLineStringSetProperties2d(static_cast<GLineString2d*>(c.pCurve), frame.status());
  auto& b = *static_cast<GBspCurve2d*>(c.pCurve);
  b.length = -1.0;
  QVSetScope2d(static_cast<int>(b.numPoles), b.pPoles, b.rational, b.pWeights, &b.scope,
               frame.status());
  if (!frame.ok()) return;
  QVSetForm2d(&b, 0, &b.form, frame.status());
}

}  // namespace

void close_joints(Frame& frame, int count, GTypedCurve2d* curves, Wrap wrap) noexcept {
  double largest = 0.0;
  for (int j = 1; j < count; ++j) largest = std::max(largest, gap(curves[j - 1], curves[j]));
  const double wrap_gap = gap(curves[count - 1], curves[0]);
  const bool close_wrap =
      wrap != Wrap::when_closed || !(wrap_gap > std::max(largest, qv::distance_tolerance()));
  Scratch<unsigned char> changed(count);
  if (!frame.allocated(changed.data())) return;
  std::fill_n(changed.data(), count, 0);
  for (int j = 0; j < count; ++j) {
    if (j == 0 ? !close_wrap : wrap == Wrap::only_wrap) continue;
    const int before = j == 0 ? count - 1 : j - 1;
    if (!join(curves[before], curves[j])) continue;
    changed[static_cast<std::size_t>(before)] = 1;
    changed[static_cast<std::size_t>(j)] = 1;
  }
  for (int j = 0; j < count && frame.ok(); ++j)
    if (changed[static_cast<std::size_t>(j)]) reclassify(frame, curves[j]);
}

void copy_into_new(Frame& frame, const GParCompositeSeries& source,
                   GParCompositeSeries* series) noexcept {
  if (!require_usable(frame, source)) return;
  int rows = 0, width = 0;
  storage_sizes(source, &rows, &width);
  QVGParCompositeSeriesAlloc(source.nSegment, rows, width, series, frame.status());
  if (!frame.ok()) return;
  QVParCompositeSeriesCopy(&source, series, frame.status());
}

void free_typed_curves(int count, GTypedCurve2d* curves) noexcept {
  int ignored = QV_OK;
  for (int i = 0; i < count; ++i) QVGTypedCurveFreeMem2d(&curves[i], &ignored);
  QVFree(curves);
}

void free_records(int count, GParCompositeSeries* records) noexcept {
  int ignored = QV_OK;
  for (int i = 0; i < count; ++i) QVGParCompositeSeriesFree(&records[i], &ignored);
  QVFree(records);
}

}  // namespace qv::series

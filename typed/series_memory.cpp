// Allocation, copies and release of composite series.
#include <qvgeom2d/series.h>

#include <algorithm>

#include "frame/scratch.h"
#include "typed/series_internal.h"

namespace {

// These overloads let the templates below set a dimension on either record. The parametric one
// ignores it, since that series is always planar and dimension() answers 2 for it.
void set_dimension(GModelCompositeSeries& s, int dimension) noexcept { s.dimension = dimension; }
void set_dimension(GParCompositeSeries&, int) noexcept {}

// The count is a long long so that nSegment + 1 cannot overflow before checked_bytes has judged
// it; the narrowing to int comes only after that.
template <class T>
bool alloc_array(qv::Frame& frame, long long count, T** slot) noexcept {
  if (!frame.require(qv::checked_bytes(count, sizeof(T)) > 0)) return false;
  *slot = static_cast<T*>(QVCalloc(static_cast<int>(count), static_cast<int>(sizeof(T))));
  return frame.allocated(*slot);
}

// The record is overwritten, not released, so it must own nothing on entry. After a later failure
// it keeps the arrays obtained so far, which the caller still has to release with the matching
// free function.
template <class R>
void alloc_series(qv::Frame& frame, int dimension, int nSegment, int sizeA, int sizeB,
                  R* series) noexcept {
  if (!frame.require(nSegment > 0 && (dimension == 2 || dimension == 3))) return;
  *series = R{};
  set_dimension(*series, dimension);
  series->nSegment = nSegment;
  // Segments share their boundary knots, so 3 segments take 3 degrees, codes and bases but 4
  // knots. The chain stops at the first array that fails.
  if (!alloc_array(frame, nSegment, &series->degree) ||
      !alloc_array(frame, nSegment, &series->irat) ||
      !alloc_array(frame, nSegment, &series->ibase) ||
      !alloc_array(frame, static_cast<long long>(nSegment) + 1, &series->knots))
    return;
  int rc = KB_OK;
  // The copying callers get sizeA and sizeB from storage_sizes: parametric segments of degrees 3
  // and 5 with codes 0 and 3 give 6 rows of width 4.
  KbSeriesAlloc(&rc, dimension, nSegment, sizeA, sizeB, &series->curveSeries);
  if (rc == KB_E_NO_MEMORY) return frame.fail(QV_E_NO_MEMORY);
  (void)frame.require(rc == KB_OK);  // sizes the storage refuses
}

// Clearing the slot makes a repeated release of the same record skip this array.
template <class T>
void release(T** slot) noexcept {
  if (*slot) QVFree(*slot);
  *slot = nullptr;
}

// The four plain arrays came from QVCalloc and go back through QVFree; the coefficients came from
// KbSeriesAlloc and must go back to the spline library. A failure there reaches the status only
// after the plain arrays are gone.
template <class R>
void free_series(qv::Frame& frame, R* series) noexcept {
  release(&series->degree);
  release(&series->irat);
  release(&series->ibase);
  release(&series->knots);
  int rc = KB_OK;
  KbSeriesFree(&rc, &series->curveSeries);
  (void)frame.spline(rc);
}

// Every count is checked before anything is written, so a refused copy leaves the target as
// it was.
template <class R>
void copy_series(qv::Frame& frame, const R& source, R& target) noexcept {
  if (!qv::series::require_usable(frame, source)) return;
  if (!frame.require(qv::series::has_arrays(target))) return;
  const int n = source.nSegment;
  // Only the presence of the target's storage can be tested, as a record does not hold its
  // capacity. The caller must have allocated at least the source's segments, rows and width.
  for (int i = 0; i < n; ++i)
    if (!frame.require(target.curveSeries[i] != nullptr)) return;
  // Tested after the checks, so an unusable record copied onto itself still reports its failure.
  if (&source == &target) return;
  set_dimension(target, qv::series::dimension(source));
  target.nSegment = source.nSegment;
  target.periodic = source.periodic;
  target.start_end_parameters[0] = source.start_end_parameters[0];
  target.start_end_parameters[1] = source.start_end_parameters[1];
  std::copy_n(source.degree, n, target.degree);
  std::copy_n(source.irat, n, target.irat);
  std::copy_n(source.ibase, n, target.ibase);
  std::copy_n(source.knots, n + 1, target.knots);
  // Only the values in use are copied: degree 3 with parametric code 3 gives 4 rows of 4, so 16
  // values. Storage beyond them keeps its old content.
  for (int i = 0; i < n; ++i)
    std::copy_n(source.curveSeries[i], qv::series::segment_values(source, i),
                target.curveSeries[i]);
}

}  // namespace

QV_EXPORT void QVGModelCompositeSeriesAlloc(int dimension, int nSegment, int sizeA, int sizeB,
                                            GModelCompositeSeries* series, int* status) noexcept {
  qv::Frame frame("QVGMCSAlloc", status);
  if (!frame.nonnull(series)) return;
  alloc_series(frame, dimension, nSegment, sizeA, sizeB, series);
}

QV_EXPORT void QVGParCompositeSeriesAlloc(int nSegment, int sizeA, int sizeB,
                                          GParCompositeSeries* series, int* status) noexcept {
  qv::Frame frame("QVGPCSAlloc", status);
  if (!frame.nonnull(series)) return;
  alloc_series(frame, 2, nSegment, sizeA, sizeB, series);
}

QV_EXPORT void QVGModelCompositeSeriesFree(GModelCompositeSeries* series, int* status) noexcept {
  qv::Frame frame("QVGMCSFree", status);
  if (!frame.nonnull(series)) return;
  free_series(frame, series);
}

QV_EXPORT void QVGParCompositeSeriesFree(GParCompositeSeries* series, int* status) noexcept {
  qv::Frame frame("QVGPCSFree", status);
  if (!frame.nonnull(series)) return;
  free_series(frame, series);
}

QV_EXPORT void QVModelCompositeSeriesCopy(const GModelCompositeSeries* source,
                                          GModelCompositeSeries* target, int* status) noexcept {
  qv::Frame frame("QVGMCSCopy", status);
  if (!frame.nonnull(source, target)) return;
  copy_series(frame, *source, *target);
}

QV_EXPORT void QVParCompositeSeriesCopy(const GParCompositeSeries* source,
                                        GParCompositeSeries* target, int* status) noexcept {
  qv::Frame frame("QVGPCSCopy", status);
  if (!frame.nonnull(source, target)) return;
  copy_series(frame, *source, *target);
}

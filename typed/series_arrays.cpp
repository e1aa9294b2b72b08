// Series of boundaries, and series arrays: the segments of many series in parallel arrays.
#include <kelbra/memory.h>
#include <qvgeom2d/series.h>

#include <algorithm>
#include <climits>
#include <utility>

#include "frame/scratch.h"
#include "typed/series_internal.h"
#include "typed/series_lists.h"
#include "typed/typed_internal.h"

namespace {

// The caller's output slots of a conversion to series arrays.
struct Outputs {
  int* numSegments;
  // One entry for each curve, as in periodic: how many consecutive segments belong to it.
  int** curveSegments;
  int** periodic;
  // One entry for each segment, as in irat and ibase; curveSeries has one row of coefficients for
  // each.
  int** degree;
  int** irat;
  int** ibase;
  double*** curveSeries;
  // Two for each segment, its start and its end.
  double** knots;

  // Writes through the slots without testing them, so callers check them for null first. Once it
  // has run, a failing conversion leaves the caller a count of zero and null arrays.
  void clear() const noexcept {
    *numSegments = 0;
    *curveSegments = *periodic = *degree = *irat = *ibase = nullptr;
    *curveSeries = nullptr;
    *knots = nullptr;
  }
};

// Coefficient storage of the spline library, released unless handed on.
class Storage {
 public:
  Storage() noexcept = default;
  // Runs after release() as well, when series_ is null. The status goes to a local because a
  // destructor has nowhere to report it.
  ~Storage() {
    int ignored = KB_OK;
    KbSeriesFree(&ignored, &series_);
  }
  Storage(const Storage&) = delete;
  Storage& operator=(const Storage&) = delete;
  // Lets the library write its pointer straight into the member. Call it on an empty Storage only,
  // since a pointer already held would be overwritten and lost.
  [[nodiscard]] double*** out() noexcept { return &series_; }
  [[nodiscard]] double** get() const noexcept { return series_; }
  // Leaves null behind, so the destructor does not free what the caller now owns.
  double** release() noexcept { return std::exchange(series_, nullptr); }

 private:
  double** series_ = nullptr;
};

// Series records of a list, released with their arrays when the list goes out of scope: from
// QVCalloc, or from the spline library's zeroed allocation.
class Records {
 public:
  Records() noexcept = default;
  // The allocation can fail, and get() is then null, which the user of the list has to test. The
  // memory is zeroed because the destructor passes the whole count to free_records, including
  // records that were not filled yet.
  Records(int count, bool spline_library) noexcept : count_(count) {
    const int size = static_cast<int>(sizeof(GParCompositeSeries));
    records_ = static_cast<GParCompositeSeries*>(spline_library ? KbCalloc(count, size)
                                                                : QVCalloc(count, size));
  }
  ~Records() {
    if (records_) qv::series::free_records(count_, records_);
  }
  Records(const Records&) = delete;
  Records& operator=(const Records&) = delete;
  [[nodiscard]] GParCompositeSeries* get() const noexcept { return records_; }
  // For a call that hands out a list of `count` records.
  [[nodiscard]] GParCompositeSeries** out(int count) noexcept {
    // The count is set before the call fills the pointer. If the call fails and leaves null, the
    // destructor skips the release and the count does not matter.
    count_ = count;
    return &records_;
  }

 private:
  int count_ = 0;
  GParCompositeSeries* records_ = nullptr;
};

// Spreads `count` records into series arrays.
void spread(qv::Frame& frame, int count, const GParCompositeSeries* records,
            const Outputs& out) noexcept {
  // A first pass checks the records and measures them, so that the arrays are allocated once at
  // full size. The sum is a long long so that adding int counts cannot overflow before the limit
  // below is tested.
  long long total = 0;
  // Rows of coefficient storage share one size, so the largest row count and width among the
  // records decide it.
  int rows = 1, width = 2;
  for (int c = 0; c < count; ++c) {
    if (!qv::series::require_usable(frame, records[c])) return;
    int r = 0, w = 0;
    qv::series::storage_sizes(records[c], &r, &w);
    rows = std::max(rows, r);
    width = std::max(width, w);
    total += records[c].nSegment;
  }
  // There are two knots for each segment, so half of INT_MAX keeps 2 * total within an int.
  if (!frame.require(total <= INT_MAX / 2)) return;
  // The arrays stay owned by these locals until the end, so an early return frees those already
  // allocated and the caller's slots keep their cleared values.
  auto curve_segments = qv::Owned<int>::alloc(count), periodic = qv::Owned<int>::alloc(count);
  auto degree = qv::Owned<int>::alloc(total), irat = qv::Owned<int>::alloc(total);
  auto ibase = qv::Owned<int>::alloc(total);
  auto knots = qv::Owned<double>::alloc(2 * total);
  if (!frame.allocated(curve_segments.get()) || !frame.allocated(periodic.get()) ||
      !frame.allocated(degree.get()) || !frame.allocated(irat.get()) ||
      !frame.allocated(ibase.get()) || !frame.allocated(knots.get()))
    return;
  Storage storage;
  int rc = KB_OK;
  KbSeriesAlloc(&rc, 2, static_cast<int>(total), rows, width, storage.out());
  if (!qv::series::spline_ok(frame, rc)) return;
  // Runs on across the curves and is not reset. Records of 2 and 3 segments fill entries 0 to 1
  // and 2 to 4, with knots 0 to 3 and 4 to 9.
  std::size_t s = 0;
  for (int c = 0; c < count; ++c) {
    const GParCompositeSeries& r = records[c];
    curve_segments[static_cast<std::size_t>(c)] = r.nSegment;
    periodic[static_cast<std::size_t>(c)] = r.periodic;
    for (int i = 0; i < r.nSegment; ++i, ++s) {
      degree[s] = r.degree[i];
      irat[s] = r.irat[i];
      ibase[s] = r.ibase[i];
      // A record stores shared knots once, the arrays store both ends of a segment: knots 0, 1, 3
      // become 0, 1, 1, 3.
      knots[2 * s] = r.knots[i];
      knots[2 * s + 1] = r.knots[i + 1];
      // The row is sized for the largest record, but the number of values copied is that of this
      // segment, so a smaller source is not read past its end.
      std::copy_n(r.curveSeries[i], qv::series::segment_values(r, i), storage.get()[s]);
    }
  }
  *out.numSegments = static_cast<int>(total);
  *out.curveSegments = curve_segments.release();
  *out.periodic = periodic.release();
  *out.degree = degree.release();
  *out.irat = irat.release();
  *out.ibase = ibase.release();
  *out.knots = knots.release();
  *out.curveSeries = storage.release();
}

// The loops of a boundaries record, each with members: their count, and the curves in all.
bool loop_counts(qv::Frame& frame, const GBoundaries2d& b, long long* curves) noexcept {
  // The count is unsigned, but later code hands it on as an int, hence the upper limit. The
  // pointer is tested here because loop_sizes reads through it without a test of its own.
  if (!frame.require(b.numBoundaries >= 1 && b.numBoundaries <= INT_MAX && b.pBoundaries))
    return false;
  *curves = 0;
  // At most INT_MAX loops of fewer than 2^32 curves add up to less than 2^63, so the sum cannot
  // overflow before it is checked.
  for (uint32_t l = 0; l < b.numBoundaries; ++l) {
    const GComplexString2d& loop = b.pBoundaries[l];
    if (!frame.require(loop.numCurves >= 1 && loop.pCurves)) return false;
    *curves += loop.numCurves;
  }
  // With at least one curve in each loop, a total within int also keeps each single loop's count
  // within int, which the cast in loop_sizes needs.
  return frame.require(*curves <= INT_MAX);
}

// The count of curves of every loop, as the caller's array.
bool loop_sizes(qv::Frame& frame, const GBoundaries2d& b, qv::Owned<int>* sizes) noexcept {
  *sizes = qv::Owned<int>::alloc(b.numBoundaries);
  if (!frame.allocated(sizes->get())) return false;
  for (uint32_t l = 0; l < b.numBoundaries; ++l)
    (*sizes)[l] = static_cast<int>(b.pBoundaries[l].numCurves);
  return true;
}

// Boundaries to series arrays: the members of all loops through QVGTypedCurves2dToSeriesArray,
// or (spline_records) each member into a record from the spline library's zeroed allocation,
// the records then spread into the arrays.
void boundaries_to_arrays(qv::Frame& frame, const GBoundaries2d* boundaries, int** loopCurves,
                          const Outputs& out, bool spline_records) noexcept {
  if (!frame.nonnull(boundaries, loopCurves, out.numSegments, out.curveSegments, out.periodic,
                     out.degree, out.irat, out.ibase, out.curveSeries, out.knots))
    return;
  // Only after the null check, since this writes through the slots; from here on a failure leaves
  // them empty.
  out.clear();
  *loopCurves = nullptr;
  long long total = 0;
  qv::Owned<int> sizes;
  // The order matters: loop_counts validates the pointers and counts that loop_sizes then reads.
  // Loops of 2 and 3 curves give a total of 5 and sizes 2, 3.
  if (!loop_counts(frame, *boundaries, &total) || !loop_sizes(frame, *boundaries, &sizes)) return;
  if (spline_records) {
    Records records(static_cast<int>(total), true);
    if (!frame.allocated(records.get())) return;
    // Counts through the loops without a reset, so the records form one flat list in loop order;
    // loopCurves is what tells the loops apart afterwards.
    int at = 0;
    for (uint32_t l = 0; l < boundaries->numBoundaries && frame.ok(); ++l) {
      const GComplexString2d& loop = boundaries->pBoundaries[l];
      for (uint32_t j = 0; j < loop.numCurves && frame.ok(); ++j)
        QVGTypedCurve2dToGParCompositeSeries(&loop.pCurves[j], &records.get()[at++],
                                             frame.status());
    }
    // The arrays get copies of the values, so the records can be released at the end of this block
    // whether or not spreading succeeded.
    if (frame.ok()) spread(frame, static_cast<int>(total), records.get(), out);
  } else {
    // The members of all loops in one list (the typed curves themselves, not copies).
    qv::Scratch<GTypedCurve2d> members(total);
    if (!frame.allocated(members.data())) return;
    // Runs across the loops: with 2 and 3 curves the first loop fills members 0 and 1, the second
    // 2 to 4.
    std::size_t at = 0;
    for (uint32_t l = 0; l < boundaries->numBoundaries; ++l) {
      const GComplexString2d& loop = boundaries->pBoundaries[l];
      for (uint32_t j = 0; j < loop.numCurves; ++j) members[at++] = loop.pCurves[j];
    }
    QVGTypedCurves2dToSeriesArray(static_cast<int>(total), members.data(), out.numSegments,
                                  out.curveSegments, out.periodic, out.degree, out.irat, out.ibase,
                                  out.curveSeries, out.knots, frame.status());
  }
  // Handed over last, so that a caller does not get loop sizes without the arrays they describe;
  // on failure the local frees them.
  if (frame.ok()) *loopCurves = sizes.release();
}

// One series record of a curve made from the series arrays: segments s .. s + n - 1, whose
// knots (two a segment) must follow one another.
void series_from_arrays(qv::Frame& frame, int n, int periodic, const int* degree, const int* irat,
                        const int* ibase, double* const* coefficients, const double* knots,
                        GParCompositeSeries* out) noexcept {
  // A chain of n segments has n + 1 knots. The caller ensures n is at least 1, without which the
  // last knot read below would lie before the array.
  qv::Scratch<double> chain(static_cast<long long>(n) + 1);
  if (!frame.allocated(chain.data())) return;
  for (int i = 0; i < n; ++i) {
    // The start of a segment must equal the end of the one before exactly, with no tolerance.
    // Knots 0, 1, 1, 3 pass, as knots[2] == knots[1], and give the chain 0, 1, 3.
    if (!frame.require(i == 0 || knots[2 * i] == knots[2 * i - 1])) return;
    chain[static_cast<std::size_t>(i)] = knots[2 * i];
  }
  chain[static_cast<std::size_t>(n)] = knots[2 * n - 1];
  // A view of the arrays as a record: read only, by the copy.
  const GParCompositeSeries view{n,
                                 periodic,
                                 const_cast<int*>(degree),
                                 const_cast<int*>(irat),
                                 const_cast<int*>(ibase),
                                 const_cast<double**>(coefficients),
                                 chain.data(),
                                 {chain[0], chain[static_cast<std::size_t>(n)]}};
  // The chain is released on return, so the result must have arrays of its own and not keep the
  // view's pointers.
  qv::series::copy_into_new(frame, view, out);
}

// Turns the records of each loop into typed curves through convert, which the two callers bind to
// the conversion with or without a given order. The result is all or nothing: loops is set only
// when the last loop has succeeded, and otherwise stays null.
template <class Convert>
void boundaries_series(qv::Frame& frame, GParCompositeSeries* const series[],
                       const int loopCurves[], int count, GComplexString2d** loops,
                       Convert convert) noexcept {
  *loops = nullptr;
  if (!frame.require(count > 0 && qv::checked_bytes(count, sizeof(GComplexString2d)) > 0)) return;
  auto* array =
      static_cast<GComplexString2d*>(QVCalloc(count, static_cast<int>(sizeof(GComplexString2d))));
  if (!frame.allocated(array)) return;
  for (int l = 0; l < count && frame.ok(); ++l) {
    const int n = loopCurves[l];
    if (!frame.require(n >= 1) || !frame.nonnull(series[l])) break;
    // The input holds a loop's records side by side, while convert takes a list of pointers, so
    // the address of each record is collected first.
    qv::Scratch<const GParCompositeSeries*> members(n);
    if (!frame.allocated(members.data())) break;
    for (int j = 0; j < n; ++j) members[static_cast<std::size_t>(j)] = &series[l][j];
    GTypedCurve2d* curves = nullptr;
    convert(n, members.data(), &curves, frame.status());
    if (!frame.ok()) break;
    // Stored before the joints are closed, so that the cleanup below also frees these curves if
    // closing fails. A failed convert has left curves null and freed its own work.
    array[l] = GComplexString2d{curves, static_cast<uint32_t>(n), 0, 0};
    // A loop is closed: its last curve joins its first.
    qv::series::close_joints(frame, n, curves, qv::series::Wrap::only_wrap);
  }
  if (frame.ok()) {
    *loops = array;
    return;
  }
  // The cleanup reports into its own status so that the caller keeps the first failure. It covers
  // all count entries; those not reached are still zero from QVCalloc.
  int ignored = QV_OK;
  for (int l = 0; l < count; ++l) QVGComplexStringFreeMem2d(&array[l], &ignored);
  QVFree(array);
}

}  // namespace

// Works in two steps, curves to series records and records to arrays. The records are only an
// intermediate and are released on return, on success as on failure.
QV_EXPORT void QVGTypedCurves2dToSeriesArray(int count, const GTypedCurve2d curves[],
                                             int* numSegments, int** curveSegments, int** periodic,
                                             int** degree, int** irat, int** ibase,
                                             double*** curveSeries, double** knots,
                                             int* status) noexcept {
  qv::Frame frame("QVGTCs2d2SArr", status);
  if (!frame.nonnull(curves, numSegments, curveSegments, periodic, degree, irat, ibase, curveSeries,
                     knots))
    return;
  const Outputs out{numSegments, curveSegments, periodic, degree, irat, ibase, curveSeries, knots};
  out.clear();
  Records records;
  QVGTypedCurves2dToGParCompositeSeries(count, curves, records.out(count), frame.status());
  if (!frame.ok()) return;
  spread(frame, count, records.get(), out);
}

// Each entry of the resulting list is an array of numCurves records for the loop at the same
// index. Those counts are not returned, so the caller needs the loops again to walk or free the
// list.
QV_EXPORT void QVGBoundaries2dToGBoundariesSeries(const GComplexString2d loops[], int count,
                                                  GParCompositeSeries*** series,
                                                  int* status) noexcept {
  qv::Frame frame("QVGB2d2GBS", status);
  if (!frame.nonnull(loops, series)) return;
  *series = nullptr;
  if (!frame.require(count > 0 && qv::checked_bytes(count, sizeof(GParCompositeSeries*)) > 0))
    return;
  auto* list = static_cast<GParCompositeSeries**>(
      QVCalloc(count, static_cast<int>(sizeof(GParCompositeSeries*))));
  if (!frame.allocated(list)) return;
  int done = 0;
  // After a failed conversion done is still incremented before the loop ends, so the cleanup
  // reaches that entry too and has to test it for null.
  for (; done < count && frame.ok(); ++done) {
    // numCurves is unsigned 32 bit and would turn negative in the cast above INT_MAX. A count of
    // zero is refused by the conversion itself.
    if (!frame.require(loops[done].numCurves <= INT_MAX)) break;
    QVGTypedCurves2dToGParCompositeSeries(static_cast<int>(loops[done].numCurves),
                                          loops[done].pCurves, &list[done], frame.status());
  }
  if (frame.ok()) {
    *series = list;
    return;
  }
  for (int l = 0; l < done; ++l)
    if (list[l]) qv::series::free_records(static_cast<int>(loops[l].numCurves), list[l]);
  QVFree(list);
}

// Collects the curves of all loops into one list and converts that with a single call.
QV_EXPORT void QVGBoundaries2dToSeriesArray2(const GBoundaries2d* boundaries, int** loopCurves,
                                             int* numSegments, int** curveSegments, int** periodic,
                                             int** degree, int** irat, int** ibase,
                                             double*** curveSeries, double** knots,
                                             int* status) noexcept {
  qv::Frame frame("QVGB2d2SArr2", status);
  boundaries_to_arrays(
      frame, boundaries, loopCurves,
      {numSegments, curveSegments, periodic, degree, irat, ibase, curveSeries, knots}, false);
}

// Gives the same outputs as QVGBoundaries2dToSeriesArray2, but converts curve by curve into
// records that are then spread.
QV_EXPORT void QVGB2d2Series2s(const GBoundaries2d* boundaries, int** loopCurves, int* numSegments,
                               int** curveSegments, int** periodic, int** degree, int** irat,
                               int** ibase, double*** curveSeries, double** knots,
                               int* status) noexcept {
  qv::Frame frame("QVGB2d2Series2s", status);
  boundaries_to_arrays(
      frame, boundaries, loopCurves,
      {numSegments, curveSegments, periodic, degree, irat, ibase, curveSeries, knots}, true);
}

QV_EXPORT void QVGBoundariesSeries2dToGBoundaries(GParCompositeSeries* const series[],
                                                  const int loopCurves[], int count, int argA,
                                                  int argB, GComplexString2d** loops,
                                                  int* status) noexcept {
  qv::Frame frame("QVGBS2d2GB", status);
  if (!frame.nonnull(series, loopCurves, loops)) return;
  boundaries_series(
      frame, series, loopCurves, count, loops,
      [&](int n, const GParCompositeSeries** members, GTypedCurve2d** curves, int* s) {
        QVGParCompositeSeriesToGTypedCurves2d(n, members, argA, argB, curves, s);
      });
}

// The order is not tested here: one below 1 is refused by the conversion of the first loop, and
// the allocated array is then freed.
QV_EXPORT void QVGBoundariesSeries2dToGBoundariesOrder(GParCompositeSeries* const series[],
                                                       const int loopCurves[], int count, int argA,
                                                       int argB, int order,
                                                       GComplexString2d** loops,
                                                       int* status) noexcept {
  qv::Frame frame("QVGBS2d2GBOrd", status);
  if (!frame.nonnull(series, loopCurves, loops)) return;
  boundaries_series(
      frame, series, loopCurves, count, loops,
      [&](int n, const GParCompositeSeries** members, GTypedCurve2d** curves, int* s) {
        QVGParCompositeSeriesToGTypedCurves2dOrder(n, members, argA, argB, order, curves, s);
      });
}

// The reverse of spreading: cuts the flat arrays back into loops of series curves, using
// loopCurves to group curves and curveSegments to group segments. The caller's boundaries are
// emptied first and filled only on full success.
QV_EXPORT void QVSeriesArray2GBoundaries2d(int count, const int loopCurves[],
                                           const int curveSegments[], const int periodic[],
                                           const int degree[], const int irat[], const int ibase[],
                                           double* const curveSeries[], const double knots[],
                                           GBoundaries2d* boundaries, int* status) noexcept {
  qv::Frame frame("QVSArr2GB2d", status);
  if (!frame.nonnull(loopCurves, curveSegments, periodic, degree, irat, ibase, curveSeries, knots,
                     boundaries))
    return;
  *boundaries = GBoundaries2d{};
  if (!frame.require(count > 0 && qv::checked_bytes(count, sizeof(GComplexString2d)) > 0)) return;
  GBoundaries2d result{
      static_cast<GComplexString2d*>(QVCalloc(count, static_cast<int>(sizeof(GComplexString2d)))),
      0};
  if (!frame.allocated(result.pBoundaries)) return;
  result.numBoundaries = static_cast<uint32_t>(count);
  // Neither is reset between loops. With loopCurves 1, 2 and curveSegments 2, 1, 3, the last curve
  // is c = 2 and starts at segment s = 3, knot 6.
  long long c = 0, s = 0;  // the next curve and segment of the arrays
  for (int l = 0; l < count && frame.ok(); ++l) {
    const int n = loopCurves[l];
    if (!frame.require(n >= 1 && qv::checked_bytes(n, sizeof(GTypedCurve2d)) > 0)) break;
    GComplexString2d& loop = result.pBoundaries[l];
    loop.pCurves =
        static_cast<GTypedCurve2d*>(QVCalloc(n, static_cast<int>(sizeof(GTypedCurve2d))));
    if (!frame.allocated(loop.pCurves)) break;
    // Set only once the array exists, so the cleanup does not see a count without curves. The
    // members are zero until they are filled.
    loop.numCurves = static_cast<uint32_t>(n);
    for (int j = 0; j < n && frame.ok(); ++j, ++c) {
      const int segments = curveSegments[c];
      // The same limit as when spreading: twice the segment index, used for the knots, stays
      // within an int.
      if (!frame.require(segments >= 1 && s + segments <= INT_MAX / 2)) break;
      GTypedCurve2d& member = loop.pCurves[j];
      // The payload is attached to the loop before it is filled, so the cleanup at the end finds
      // it if the series cannot be built.
      member = GTypedCurve2d{qv::typed::new_payload(), QV_TAG_PAR_SERIES};
      if (!frame.allocated(member.pCurve)) break;
      // The arrays are passed from this curve's first segment on, so the callee counts from 0; the
      // knots advance by two for each segment.
      series_from_arrays(frame, segments, periodic[c], degree + s, irat + s, ibase + s,
                         curveSeries + s, knots + 2 * s,
                         static_cast<GParCompositeSeries*>(member.pCurve));
      s += segments;
    }
  }
  if (frame.ok()) {
    *boundaries = result;
    return;
  }
  // Frees the partial result under a separate status, keeping the failure already reported.
  int ignored = QV_OK;
  QVGBoundariesFreeMem2d(&result, &ignored);
}

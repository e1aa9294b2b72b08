// Composite series: coefficient storage, evaluation, the range box and the conversions to and
// from Bezier pieces of the exchange record.
#include <kelbra/memory.h>
#include <kelbra/series.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstddef>

#include "platform/kelbra/api/join_records.h"
#include "platform/kelbra/api/null_args.h"
#include "platform/kelbra/api/record_view.h"
#include "platform/kelbra/core/composite.h"
#include "platform/kelbra/core/join.h"

namespace {

using kelbra::api::refuse_null;

// Values per homogeneous point: x, y, z and the weight. Points is a stack buffer for the largest
// order, so orders must be checked against kMaxOrder before one is filled.
constexpr int kHom = 4;
using Points = std::array<double, kHom * kelbra::kMaxOrder>;

// Gives the entry points an rc they can always write to; local belongs to the caller and must
// outlive the use of the result.
int* sink(int* rc, int& local) noexcept { return rc ? rc : &local; }

// The segment i of a series' fields.
int segment_of(int dimension, int i, const int* degree, const int* irat, const int* ibase,
               double* const* curveSeries, kelbra::Segment* s) noexcept {
  return kelbra::make_segment(dimension, degree[i], irat[i], ibase[i], curveSeries[i], s);
}

// A list of `count` exchange records from KbAlloc, released with its records unless handed on.
class PieceList {
 public:
  // A count out of range or a failed allocation leaves the list null, which callers test through
  // get(). The entries start out null, so a half-filled list can be released.
  explicit PieceList(int count) noexcept : count_(count) {
    if (count > 0 && count <= INT_MAX / static_cast<int>(sizeof(TAVbsp_curve*)))
      list_ = static_cast<TAVbsp_curve**>(KbCalloc(count, static_cast<int>(sizeof(TAVbsp_curve*))));
  }
  ~PieceList() {
    int ignored = KB_OK;
    if (list_) KbBezierListFree(&ignored, count_, list_);
  }
  PieceList(const PieceList&) = delete;
  PieceList& operator=(const PieceList&) = delete;
  [[nodiscard]] TAVbsp_curve** get() const noexcept { return list_; }
  // Passes ownership to the caller; the destructor then finds null and frees nothing.
  TAVbsp_curve** release() noexcept {
    TAVbsp_curve** l = list_;
    list_ = nullptr;
    return l;
  }

 private:
  int count_;
  TAVbsp_curve** list_ = nullptr;
};

// A fresh clamped record of `order` homogeneous Bezier points over [a, b].
int piece_record(int order, const double* bezier, bool rational, double a, double b,
                 TAVbsp_curve** out) noexcept {
  int rc = KB_OK;
  KbCurveAlloc(order, order, rational ? 1 : 0, 0, out, &rc);
  if (rc != KB_OK) return rc;
  TAVbsp_curve& c = **out;
  bool flat = true;  // every pole in the plane z = 0
  for (int j = 0; j < order; ++j) {
    const double* q = bezier + kHom * j;
    // A rational record stores weighted coordinates, any other one plain points. The point (2, 4,
    // 0, 2) becomes pole (2, 4, 0) with weight 2, or pole (1, 2, 0) without weights.
    for (int k = 0; k < 3; ++k) c.poles[3 * j + k] = rational ? q[k] : q[k] / q[3];
    if (rational) c.weights[j] = q[3];
    flat = flat && q[2] == 0.0;
  }
  // Each end knot is repeated order times: order 3 over [0, 1] gives 0 0 0 1 1 1.
  for (int j = 0; j < order; ++j) {
    c.knots[j] = a;
    c.knots[order + j] = b;
  }
  c.planar = flat ? 1 : 0;
  return KB_OK;
}

// True for a record that is one clamped Bezier segment over a non-empty interval.
bool is_bezier(const TAVbsp_curve* c) noexcept {
  if (!kelbra::api::usable(c) || c->order > kelbra::kMaxOrder || c->num_poles != c->order)
    return false;
  const int k = c->order;
  // The first k knots must be equal to each other and so must the last k, compared exactly.
  for (int j = 1; j < k; ++j)
    if (c->knots[j] != c->knots[0] || c->knots[k + j] != c->knots[k]) return false;
  return c->knots[0] < c->knots[k];
}

}  // namespace

extern "C" {

// Makes two blocks: the array of segment pointers and one zeroed block of coefficients that they
// point into. KbSeriesFree relies on this layout.
KB_API void KbSeriesAlloc(int* rc, int dimension, int nSegment, int sizeA, int sizeB,
                          double*** curveSeries) noexcept {
  int local = KB_OK;
  rc = sink(rc, local);
  if (refuse_null(rc, curveSeries)) return;
  *curveSeries = nullptr;
  const long long values = static_cast<long long>(nSegment) * sizeA * sizeB;
  if ((dimension != 2 && dimension != 3) || nSegment < 1 || sizeA < 1 ||
      sizeA > kelbra::kMaxOrder || sizeB < dimension || sizeB > 4 ||
      values > INT_MAX / static_cast<long long>(sizeof(double)) ||
      nSegment > INT_MAX / static_cast<int>(sizeof(double*))) {
    *rc = KB_E_INVALID;
    return;
  }
  // Both allocations are attempted before either is tested, so the cleanup has to cope with one of
  // them missing.
  auto* pointers = static_cast<double**>(KbAlloc(nSegment * static_cast<int>(sizeof(double*))));
  auto* block =
      static_cast<double*>(KbCalloc(static_cast<int>(values), static_cast<int>(sizeof(double))));
  if (!pointers || !block) {
    if (pointers) KbFree(pointers);
    if (block) KbFree(block);
    *rc = KB_E_NO_MEMORY;
    return;
  }
  // With sizeA 4 and sizeB 3 the stride is 12, so segment 2 starts at value 24.
  const std::size_t stride = static_cast<std::size_t>(sizeA) * static_cast<std::size_t>(sizeB);
  for (int i = 0; i < nSegment; ++i) pointers[i] = block + static_cast<std::size_t>(i) * stride;
  *curveSeries = pointers;
  *rc = KB_OK;
}

// Entry 0 is the start of the shared coefficient block, so it must still hold what KbSeriesAlloc
// put there. The caller's pointer is set to null, which makes a second call a successful no-op.
KB_API void KbSeriesFree(int* rc, double*** curveSeries) noexcept {
  int local = KB_OK;
  rc = sink(rc, local);
  if (refuse_null(rc, curveSeries)) return;
  *rc = KB_OK;
  if (!*curveSeries) return;
  if ((*curveSeries)[0]) KbFree((*curveSeries)[0]);
  KbFree(*curveSeries);
  *curveSeries = nullptr;
}

KB_API void KbSeriesSegmentEval(int* rc, int dimension, int degree, int irat, int ibase,
                                const double* coefficients, double u, double point[3]) noexcept {
  int local = KB_OK;
  rc = sink(rc, local);
  if (refuse_null(rc, coefficients, point)) return;
  kelbra::Segment s;
  if ((*rc = kelbra::make_segment(dimension, degree, irat, ibase, coefficients, &s)) != KB_OK)
    return;
  *rc = kelbra::segment_point(s, u, point);
}

// The box is gathered in locals and copied out at the end, so low and high stay untouched when any
// segment fails.
KB_API void KbSeriesRangeBox(int* rc, int dimension, int nSegment, const int* degree,
                             const int* irat, const int* ibase, double* const* curveSeries,
                             double low[2], double high[2]) noexcept {
  int local = KB_OK;
  rc = sink(rc, local);
  if (refuse_null(rc, degree, irat, ibase, curveSeries, low, high)) return;
  if (nSegment < 1) {
    *rc = KB_E_INVALID;
    return;
  }
  std::array<double, 2> lo{}, hi{};
  for (int i = 0; i < nSegment; ++i) {
    kelbra::Segment s;
    std::array<double, 2> a{}, b{};
    if ((*rc = segment_of(dimension, i, degree, irat, ibase, curveSeries, &s)) != KB_OK) return;
    if ((*rc = kelbra::segment_box(s, a.data(), b.data())) != KB_OK) return;
    for (std::size_t c = 0; c < 2; ++c) {
      // The first segment seeds the box. Starting from the zeros instead would pull the origin in:
      // a range of [2, 3] would come out as [0, 3].
      lo[c] = i == 0 ? a[c] : std::min(lo[c], a[c]);
      hi[c] = i == 0 ? b[c] : std::max(hi[c], b[c]);
    }
  }
  for (std::size_t c = 0; c < 2; ++c) {
    low[c] = lo[c];
    high[c] = hi[c];
  }
  *rc = KB_OK;
}

// Works in two passes: the first checks every segment and counts the pieces, the second builds
// them. A nonzero argA limits the result to start_end_parameters, a nonzero argB maps the interval
// taken onto [0, 1], and a nonzero order raises every piece to that order, while 0 lets each
// segment keep its own.
KB_API void KbSeriesToBezier(int* rc, int dimension, int nSegment, const int* degree,
                             const int* irat, const int* ibase, double* const* curveSeries,
                             const double* knots, const double start_end_parameters[2], int argA,
                             int argB, int order, int* pieceCount,
                             TAVbsp_curve*** pieces) noexcept {
  int local = KB_OK;
  rc = sink(rc, local);
  if (refuse_null(rc, degree, irat, ibase, curveSeries, knots, start_end_parameters, pieceCount,
                  pieces))
    return;
  *pieceCount = 0;
  *pieces = nullptr;
  if (nSegment < 1 || order < 0 || order == 1 || order > kelbra::kMaxOrder) {
    *rc = KB_E_INVALID;
    return;
  }
  // knots holds nSegment + 1 values. Equal neighbours are allowed; their empty segments yield no
  // piece.
  for (int i = 0; i <= nSegment; ++i) {
    if (!std::isfinite(knots[i])) {
      *rc = KB_E_INVALID;
      return;
    }
    if (i > 0 && knots[i] < knots[i - 1]) {
      *rc = KB_E_KNOTS;
      return;
    }
  }
  // The parameter interval taken, and the map onto [0, 1] when asked for.
  double from = knots[0], to = knots[nSegment];
  if (argA != 0) {
    // Ends outside the series are pulled back to its first or last knot rather than refused.
    from = std::clamp(start_end_parameters[0], knots[0], knots[nSegment]);
    to = std::clamp(start_end_parameters[1], knots[0], knots[nSegment]);
  }
  if (!(from < to)) {
    *rc = KB_E_INVALID;
    return;
  }
  // With from 2 and to 6, t = 3 maps to 0.25.
  auto mapped = [&](double t) { return argB != 0 ? (t - from) / (to - from) : t; };
  int count = 0;
  for (int i = 0; i < nSegment; ++i) {
    kelbra::Segment s;
    if ((*rc = segment_of(dimension, i, degree, irat, ibase, curveSeries, &s)) != KB_OK) return;
    if (order != 0 && s.degree + 1 > order) {
      *rc = KB_E_INVALID;
      return;
    }
    // Counts the segments that overlap the interval. For knots 0, 1, 1, 3 and the interval [0.5,
    // 2] these are the first (0.5 to 1) and the third (1 to 2); the middle one is empty.
    if (std::max(knots[i], from) < std::min(knots[i + 1], to)) ++count;
  }
  if (count == 0) {
    *rc = KB_E_INVALID;
    return;
  }
  PieceList list(count);
  if (!list.get()) {
    *rc = KB_E_NO_MEMORY;
    return;
  }
  int made = 0;
  for (int i = 0; i < nSegment; ++i) {
    const double a = std::max(knots[i], from), b = std::min(knots[i + 1], to);
    // Has to agree with the counting test above, since made indexes a list of exactly count
    // entries.
    if (!(a < b)) continue;
    kelbra::Segment s;
    (void)segment_of(dimension, i, degree, irat, ibase, curveSeries, &s);  // checked above
    Points bezier{}, raised{};
    kelbra::segment_bezier(s, bezier.data());
    const double length = knots[i + 1] - knots[i];
    // The cut is given in the segment's own [0, 1] parameter: for knots 2 and 6 with a = 3 and b =
    // 6 the part kept is 0.25 to 1.
    kelbra::bezier_part(s.degree + 1, bezier.data(), (a - knots[i]) / length,
                        (b - knots[i]) / length);
    // A constant segment is raised to order 2 when no order is asked for. The number of elevations
    // passed below cannot be negative, because the first pass refused segments above the requested
    // order.
    const int k = order != 0 ? order : std::max(s.degree + 1, 2);
    kelbra::elevate_bezier(s.degree + 1, kHom, bezier.data(), k - s.degree - 1, raised.data());
    // Neighbours share the mapped value of their common breakpoint exactly.
    if ((*rc = piece_record(k, raised.data(), s.rational, mapped(a), mapped(b),
                            &list.get()[made])) != KB_OK)
      return;
    ++made;
  }
  *pieceCount = count;
  *pieces = list.release();
  *rc = KB_OK;
}

// Makes one record for each non-empty knot span of the domain, keeping the curve's order and knot
// values. An early return lets PieceList release the pieces already made.
KB_API void KbCurveToBezier(int* rc, const TAVbsp_curve* curve, int* pieceCount,
                            TAVbsp_curve*** pieces) noexcept {
  int local = KB_OK;
  rc = sink(rc, local);
  if (refuse_null(rc, curve, pieceCount, pieces)) return;
  *pieceCount = 0;
  *pieces = nullptr;
  // Tested first so that a well-formed curve of too high an order gets its own code; the Points
  // buffer below depends on this limit.
  if (curve->order > kelbra::kMaxOrder) {
    *rc = KB_E_ORDER;
    return;
  }
  if (!kelbra::api::usable(curve)) {
    *rc = KB_E_INVALID;
    return;
  }
  const kelbra::CurveView view = kelbra::api::view_of(*curve);
  if (kelbra::check_view(view) != KB_OK || !kelbra::knots_non_decreasing(view)) {
    *rc = KB_E_INVALID;
    return;
  }
  const std::size_t spans = kelbra::count_spans(view);
  if (spans == 0) {
    *rc = KB_E_INVALID;
    return;
  }
  const int count = static_cast<int>(spans);
  PieceList list(count);
  if (!list.get()) {
    *rc = KB_E_NO_MEMORY;
    return;
  }
  const bool rational = curve->rational != 0;
  int made = 0;
  // The domain's spans start at index order - 1 and end at num_poles - 1. With order 4, 6 poles
  // and knots 0 0 0 0 1 1 2 2 2 2, s runs from 3 to 5; span 4 is empty, so two pieces result.
  for (std::size_t s = static_cast<std::size_t>(curve->order) - 1;
       s < static_cast<std::size_t>(curve->num_poles); ++s) {
    if (!(curve->knots[s] < curve->knots[s + 1])) continue;
    Points bezier{};
    kelbra::bezier_of_span(view, s, bezier.data());
    if ((*rc = piece_record(curve->order, bezier.data(), rational, curve->knots[s],
                            curve->knots[s + 1], &list.get()[made])) != KB_OK)
      return;
    ++made;
  }
  *pieceCount = count;
  *pieces = list.release();
  *rc = KB_OK;
}

// Frees the records and then the list itself, so the list must come from KbAlloc or KbCalloc. Null
// entries are accepted, which PieceList needs for a list filled only in part.
KB_API void KbBezierListFree(int* rc, int count, TAVbsp_curve* pieces[]) noexcept {
  int local = KB_OK;
  rc = sink(rc, local);
  if (refuse_null(rc, pieces)) return;
  *rc = KB_OK;
  for (int i = 0; i < count; ++i) {
    int r = KB_OK;
    KbCurveFree(pieces[i], &r);
    if (r != KB_OK) *rc = r;
  }
  KbFree(pieces);
}

KB_API void KbBezierJoin(int* rc, int count, const TAVbsp_curve* const* pieces, double tolerance,
                         TAVbsp_curve** joined) noexcept {
  int local = KB_OK;
  rc = sink(rc, local);
  if (refuse_null(rc, pieces, joined)) return;
  // Zero is allowed; a negative or NaN tolerance fails the negated test.
  if (!(tolerance >= 0.0)) {
    *rc = KB_E_INVALID;
    return;
  }
  kelbra::api::join_records(rc, count, pieces, tolerance, joined);
}

// Checks every piece before writing, so a refused call leaves the output arrays unchanged. The
// caller provides the storage: count entries in each per-segment array and count + 1 in knots.
KB_API void KbBezierToSeries(int* rc, int dimension, int count, const TAVbsp_curve* const* pieces,
                             int sizeA, int sizeB, int* degree, int* irat, int* ibase,
                             double* const* curveSeries, double* knots,
                             double start_end_parameters[2]) noexcept {
  int local = KB_OK;
  rc = sink(rc, local);
  if (refuse_null(rc, pieces, degree, irat, ibase, curveSeries, knots, start_end_parameters))
    return;
  if ((dimension != 2 && dimension != 3) || count < 1) {
    *rc = KB_E_INVALID;
    return;
  }
  for (int i = 0; i < count; ++i) {
    const TAVbsp_curve* c = pieces[i];
    if (!is_bezier(c) || !curveSeries[i]) {
      *rc = KB_E_INVALID;
      return;
    }
    // A rational piece needs one more value per coefficient: in dimension 2 it takes a width of 3,
    // so sizeB 2 gives KB_E_CAPACITY.
    const int width = dimension + (c->rational ? 1 : 0);
    if (c->order > sizeA || width > sizeB) {
      *rc = KB_E_CAPACITY;
      return;
    }
    // In a clamped Bezier record knots[order] is the first of the end knots. Each piece must start
    // exactly where the previous one ends; no tolerance applies.
    if (i > 0 && c->knots[0] != pieces[i - 1]->knots[pieces[i - 1]->order]) {
      *rc = KB_E_KNOTS;
      return;
    }
  }
  for (int i = 0; i < count; ++i) {
    const TAVbsp_curve& c = *pieces[i];
    Points bezier{};
    for (int j = 0; j < c.order; ++j) {
      // Poles of a rational record are already weighted, so they are copied as they are and only
      // the weight is added; other records get weight 1.
      const double w = c.rational ? c.weights[j] : 1.0;
      for (int k = 0; k < 3; ++k)
        bezier[static_cast<std::size_t>(kHom * j + k)] = c.poles[3 * j + k];
      bezier[static_cast<std::size_t>(kHom * j + 3)] = w;
    }
    kelbra::bezier_segment(c.order, bezier.data(), dimension, c.rational != 0, curveSeries[i]);
    degree[i] = c.order - 1;
    irat[i] = c.rational ? 1 : 0;
    ibase[i] = 1;
    knots[i] = c.knots[0];
  }
  // The end of the last piece closes the breakpoints: pieces over [0, 1] and [1, 3] give knots 0,
  // 1, 3 and the parameters 0 and 3.
  knots[count] = pieces[count - 1]->knots[pieces[count - 1]->order];
  start_end_parameters[0] = knots[0];
  start_end_parameters[1] = knots[count];
  *rc = KB_OK;
}

}  // extern "C"

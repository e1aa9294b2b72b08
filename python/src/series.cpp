// Composite series: GParCompositeSeries (tag 151) and GModelCompositeSeries (tag 150), curves
// stored as chains of polynomial or rational segments in the spline library's series form (each
// segment's coefficient rows in the power basis of its local parameter u in [-1, 1], the
// constant row first; kelbra/series.h), owned by the ParSeries and ModelSeries objects; their
// conversions from curves and to B-splines, one curve or a chain at a time.
#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "common.h"

namespace qvpy {

namespace {

// Moves composite series between Python and the spline library in both directions. Python segments
// pass through `segments_of`, `knots_of` and `storage` into plain checked values, and a record is
// then allocated to fit and written by `fill`. The model and parametric forms are turned into each
// other by `relabel`, which changes codes and leaves the rows alone. Batch conversions receive
// library arrays in small guard structs, and each record is swapped out of its array into a
// Python-owned object, so a record has one owner at a time. `bind_series` comes last and publishes
// all this, extending two classes that must already be registered.
constexpr int kMaxDegree = 49;  // the spline library's storage holds 50 rows a segment

// Values a coefficient row holds for a segment code, or -1 for a code without a count.
int row_values(const GParCompositeSeries&, int code) {
  // Codes 1 and 2 both have rows of three values, so the width alone cannot tell them apart; code
  // 0 has two and code 3 has four.
  if (code < 0 || code > 3) return -1;
  return code == 0 ? 2 : (code == 3 ? 4 : 3);
}
// The width is the dimension plus one more value for a rational row: dimension 3 with code 1 gives
// 4, dimension 2 with code 0 gives 2. A dimension other than 2 or 3 makes every code invalid, so
// callers that test the result for being positive reject such a record too.
int row_values(const GModelCompositeSeries& s, int code) {
  if ((s.dimension != 2 && s.dimension != 3) || (code != 0 && code != 1)) return -1;
  return s.dimension + code;
}

// The record's arrays present and every count usable, else ValueError: what the binding reads.
template <class R>
void require_readable(const R& s) {
  // The pointers are tested before the loop reads through them, and the loop stops at the first
  // bad segment. Passing means that degrees lie in 0 .. 49 and that each code has a positive
  // width, which the size calculations elsewhere rely on. Knot values and basis codes are not
  // examined.
  bool ok = s.nSegment >= 1 && s.degree && s.irat && s.ibase && s.curveSeries && s.knots;
  for (int i = 0; ok && i < s.nSegment; ++i)
    ok = s.degree[i] >= 0 && s.degree[i] <= kMaxDegree && row_values(s, s.irat[i]) > 0 &&
         s.curveSeries[i];
  if (!ok)
    throw py::value_error(
        "the series has no usable segments (a missing array or a count "
        "the series form does not have)");
}

template <class R>
py::list coefficients_of(const R& s) {
  // This must come first: the loop below takes the row count and the width from the record without
  // testing them again.
  require_readable(s);
  py::list out;
  for (int i = 0; i < s.nSegment; ++i) {
    const py::ssize_t rows = s.degree[i] + 1, width = row_values(s, s.irat[i]);
    // Each segment gets an array of its own, since degree and width may differ along the chain.
    // The source block is packed at the segment's own width, not at the widest width in the
    // record: degree 3 with code 1 of a parametric series is 4 rows of 3, so 12 doubles in one
    // run.
    py::array_t<double> a({rows, width});
    std::memcpy(a.mutable_data(), s.curveSeries[i], sizeof(double) * rows * width);
    out.append(a);
  }
  return out;
}

template <class R>
py::array_t<int> ints_of(const R& s, const int* values) {
  // `values` is one of the record's own arrays and may be null on entry; the check throws in that
  // case before the copy reads it. It must have one entry for each segment.
  require_readable(s);
  py::array_t<int> a(s.nSegment);
  std::copy(values, values + s.nSegment, a.mutable_data());
  return a;
}

// One segment as given: its coefficient rows (degree + 1, width).
struct Segment {
  // `fill` copies these values as one block, so they must lie contiguous, row after row.
  Doubles rows;
  int degree = 0;
  int width = 0;
  // Stays 0 until the whole list has been read; `segments_of` then sets it from the given codes or
  // from the width.
  int code = 0;
};

// Segments (each an array of shape (degree + 1, width)), their codes (given, or from the
// width by `code_of_width`), the knots (nSegment + 1): checked against `width_of_code`.
template <class WidthOfCode, class CodeOfWidth>
std::vector<Segment> segments_of(const py::iterable& segments, const py::object& codes,
                                 WidthOfCode width_of_code, CodeOfWidth code_of_width) {
  // Works in three passes: read every segment, assign the codes, then compare codes with widths.
  // The codes wait for the full list because their number has to equal the number of segments,
  // which an iterable does not tell in advance.
  std::vector<Segment> out;
  for (const py::handle& h : segments) {
    Segment s;
    s.rows = Doubles::ensure(h);
    // `ensure` reports a failed conversion by an empty object instead of throwing. Any Python
    // error still pending is cleared so that the TypeError raised here is the one the caller sees.
    if (!s.rows) {
      PyErr_Clear();
      throw py::type_error("a segment is an array of coefficient rows (degree + 1, width)");
    }
    // The number of dimensions is tested first because the shape queries after it need two axes.
    // The upper limit keeps the degree within 49; the width is left for the last pass to judge.
    if (s.rows.ndim() != 2 || s.rows.shape(0) < 1 || s.rows.shape(0) > kMaxDegree + 1)
      throw py::value_error("a segment is an array of 1 .. 50 coefficient rows");
    s.degree = static_cast<int>(s.rows.shape(0)) - 1;
    s.width = static_cast<int>(s.rows.shape(1));
    out.push_back(std::move(s));
  }
  if (out.empty()) throw py::value_error("a series has at least one segment");
  if (!codes.is_none()) {
    const std::vector<int> given = codes.cast<std::vector<int>>();
    // Codes are given for all segments or for none; a shorter list is refused rather than filled
    // up with defaults.
    if (given.size() != out.size())
      throw py::value_error("one code a segment: " + std::to_string(out.size()));
    for (std::size_t i = 0; i < out.size(); ++i) out[i].code = given[i];
  } else {
    for (Segment& s : out) s.code = code_of_width(s.width);
  }
  // This catches widths without a code as well as wrong codes. A parametric row of 5 values gets
  // code -1, whose width is -1, and -1 differs from 5, so the segment is refused. After this loop
  // the code and the width of each segment agree.
  for (const Segment& s : out)
    if (width_of_code(s.code) != s.width)
      throw py::value_error("segment code " + std::to_string(s.code) + " has rows of " +
                            std::to_string(width_of_code(s.code)) + " values, not " +
                            std::to_string(s.width));
  return out;
}

// Fills an allocated record from the segments: degrees, codes, basis 1, coefficients, knots and
// the start and end parameters (default: the first and last knot).
template <class R>
void fill(R& r, const std::vector<Segment>& segments, const Doubles& knots, bool periodic,
          const py::object& start_end) {
  // The record must already have room for all the segments, for the most rows and for the widest
  // row. The segment count and the dimension are not written here, so they have to be right before
  // or after this call by other means.
  r.periodic = periodic ? 1 : 0;
  for (std::size_t i = 0; i < segments.size(); ++i) {
    const Segment& s = segments[i];
    r.degree[i] = s.degree;
    r.irat[i] = s.code;
    r.ibase[i] = 1;
    // `size()` counts every value of the array, (degree + 1) * width, so the rows go in packed at
    // this segment's width even where the storage was made for wider ones. `coefficients_of` reads
    // them back by the same rule.
    std::memcpy(r.curveSeries[i], s.rows.data(), sizeof(double) * s.rows.size());
  }
  // `knots_of` has made sure that there is exactly one knot more than there are segments, so this
  // copy matches the record's knot array.
  std::memcpy(r.knots, knots.data(), sizeof(double) * knots.size());
  const py::ssize_t n = knots.size();
  r.start_end_parameters[0] = knots.data()[0];
  r.start_end_parameters[1] = knots.data()[n - 1];
  // A given pair replaces both defaults together; there is no way to set only one end. A value
  // that does not convert to two numbers makes the cast throw.
  if (!start_end.is_none()) {
    const auto ends = start_end.cast<std::pair<double, double>>();
    r.start_end_parameters[0] = ends.first;
    r.start_end_parameters[1] = ends.second;
  }
}

// Converts and counts the knots. Since n segments have n + 1 breakpoints, three segments need
// exactly four knots. The count is what lets `fill` copy the array and take its last entry without
// a test for emptiness.
Doubles knots_of(const py::handle& knots, std::size_t segments) {
  Doubles k = Doubles::ensure(knots);
  if (!k) {
    PyErr_Clear();
    throw py::type_error("the knots must be an array of numbers");
  }
  if (k.ndim() != 1 || static_cast<std::size_t>(k.size()) != segments + 1)
    throw py::value_error("the knots: one more than the segments, " + std::to_string(segments + 1));
  return k;
}

// Storage for the segments: the most rows and the widest row.
std::pair<int, int> storage(const std::vector<Segment>& segments, int least_width) {
  // The two maxima are taken separately and may come from different segments: one of degree 5 with
  // width 2 and one of degree 3 with width 3 give {6, 3}. The row count is the degree plus one.
  // `least_width` is a floor for the result.
  int rows = 1, width = least_width;
  for (const Segment& s : segments) {
    rows = std::max(rows, s.degree + 1);
    width = std::max(width, s.width);
  }
  return {rows, width};
}

template <class R>
std::pair<int, int> storage_of(const R& s, int least_width) {
  // Does the work of `storage` for an existing record. The check has to precede the maxima,
  // because it is what guarantees that no segment contributes a width of -1 or an unusable degree.
  require_readable(s);
  int rows = 1, width = least_width;
  for (int i = 0; i < s.nSegment; ++i) {
    rows = std::max(rows, s.degree[i] + 1);
    width = std::max(width, row_values(s, s.irat[i]));
  }
  return {rows, width};
}

ParSeries par_from_segments(const py::iterable& segments, const py::handle& knots,
                            const py::object& codes, bool periodic, const py::object& start_end) {
  // An empty record serves only to select the parametric overload of `row_values`, which does not
  // look at its contents.
  const GParCompositeSeries shape{};
  // A width of 3 is taken as code 1, a rational segment in the plane. Code 2 has the same width,
  // so a caller who means it has to pass the codes explicitly. Widths other than 2, 3 and 4 become
  // -1, which the comparison in `segments_of` refuses.
  const std::vector<Segment> list = segments_of(
      segments, codes, [&](int code) { return row_values(shape, code); },
      [](int width) { return width == 2 ? 0 : (width == 3 ? 1 : (width == 4 ? 3 : -1)); });
  const Doubles k = knots_of(knots, list.size());
  const auto [rows, width] = storage(list, 2);
  ParSeries s;
  // Everything that can be wrong with the segments and knots has been refused by now, so the
  // library is asked for storage only for input that fits. The sizes passed are the maxima over
  // all segments and must not be smaller than what `fill` writes.
  QVPY_CALL(QVGParCompositeSeriesAlloc, static_cast<int>(list.size()), rows, width, &s.rec);
  fill(s.rec, list, k, periodic, start_end);
  return s;
}

ModelSeries model_from_segments(const py::iterable& segments, const py::handle& knots,
                                int dimension, const py::object& codes, bool periodic,
                                const py::object& start_end) {
  // Tested before anything else so that the caller gets a message about the dimension. Otherwise a
  // bad value would show up later as a confusing complaint about segment codes.
  if (dimension != 2 && dimension != 3) throw py::value_error("the dimension is 2 or 3");
  GModelCompositeSeries shape{};
  // Unlike the parametric case, the width of a model row depends on the dimension, so the
  // stand-alone record used for the lookup must carry it.
  shape.dimension = dimension;
  // The default code is what the width has beyond the dimension: 4 values in dimension 3 give code
  // 1. In dimension 2 they give code 2, which `row_values` does not know, so the segment is
  // refused.
  const std::vector<Segment> list = segments_of(
      segments, codes, [&](int code) { return row_values(shape, code); },
      [&](int width) { return width - dimension; });
  const Doubles k = knots_of(knots, list.size());
  const auto [rows, width] = storage(list, dimension);
  ModelSeries s;
  QVPY_CALL(QVGModelCompositeSeriesAlloc, dimension, static_cast<int>(list.size()), rows, width,
            &s.rec);
  fill(s.rec, list, k, periodic, start_end);
  return s;
}

// The same segments relabelled: a two-dimensional model series' codes are the parametric
// series' 0 and 1; a three-dimensional one's rows carry z, the parametric codes 2 and 3. The
// coefficient rows are the same in both records (kelbra/series.h).
template <class From, class To>
void relabel(const From& from, To& to, int code_shift) {
  // The target must be allocated for the same number of segments and for at least the source's
  // rows and width. The shift has to keep each width the same: code 1 in dimension 3 has 4 values
  // and becomes parametric code 3, also with 4.
  to.periodic = from.periodic;
  for (int i = 0; i < from.nSegment; ++i) {
    to.degree[i] = from.degree[i];
    to.irat[i] = from.irat[i] + code_shift;
    to.ibase[i] = from.ibase[i];
    // The size comes from the source's code, before the shift, as `row_values` must be asked with
    // a record and a code that belong together. Degree 3 with 3 values a row makes 12 doubles.
    const std::size_t values =
        static_cast<std::size_t>(from.degree[i] + 1) * row_values(from, from.irat[i]);
    std::memcpy(to.curveSeries[i], from.curveSeries[i], sizeof(double) * values);
  }
  std::memcpy(to.knots, from.knots, sizeof(double) * (from.nSegment + 1));
  to.start_end_parameters[0] = from.start_end_parameters[0];
  to.start_end_parameters[1] = from.start_end_parameters[1];
}

ParSeries par_of_model(const GModelCompositeSeries& m) {
  // Going through `storage_of` also refuses a dimension other than 2 or 3, so the choice of shift
  // below has only two cases to tell apart.
  const auto [rows, width] = storage_of(m, m.dimension);
  ParSeries s;
  QVPY_CALL(QVGParCompositeSeriesAlloc, m.nSegment, rows, width, &s.rec);
  // In dimension 3 the codes 0 and 1 become 2 and 3; in dimension 2 they stay as they are.
  relabel(m, s.rec, m.dimension == 3 ? 2 : 0);
  return s;
}

ModelSeries model_of_par(const GParCompositeSeries& p) {
  // Needed before the first code is read, since it guarantees at least one segment and a code
  // array that is present.
  require_readable(p);
  // The first segment decides for the chain, and the loop holds the others to it. A model record
  // has a single dimension, so codes 0 and 2 together, with rows of (x, y) and (x, y, z), could
  // not both be described by it.
  const bool flat = p.irat[0] < 2;
  for (int i = 0; i < p.nSegment; ++i)
    if ((p.irat[i] < 2) != flat)
      throw py::value_error("the segments mix two- and three-dimensional rows");
  const int dimension = flat ? 2 : 3;
  const auto [rows, width] = storage_of(p, 2);
  ModelSeries s;
  QVPY_CALL(QVGModelCompositeSeriesAlloc, dimension, p.nSegment, rows, width, &s.rec);
  // The reverse of the shift in `par_of_model`: codes 2 and 3 go back to 0 and 1.
  relabel(p, s.rec, flat ? 0 : -2);
  // `relabel` works on both record types and therefore does not touch the dimension, which only
  // the model record has.
  s.rec.dimension = dimension;
  return s;
}

// The B-spline of a series (QVGParCompositeSeriesToGTypedCurve2d and its order variant).
py::object to_bspline(const GParCompositeSeries& s, const py::object& order, bool trim, bool unit) {
  // Without an order the plain library call is used; with one, its order variant takes the order
  // as an extra argument. The result arrives in an owning local object, which is handed on only
  // after the call has succeeded.
  TypedCurve t;
  if (order.is_none())
    QVPY_CALL(QVGParCompositeSeriesToGTypedCurve2d, &s, trim ? 1 : 0, unit ? 1 : 0, &t.rec);
  else
    QVPY_CALL(QVGParCompositeSeriesToGTypedCurve2dOrder, &s, trim ? 1 : 0, unit ? 1 : 0,
              order.cast<int>(), &t.rec);
  return adopt_typed_curve(std::move(t));
}

// Records of QVGTypedCurves2dToGParCompositeSeries: each not yet adopted, then the array, are
// released with the object.
struct SeriesArray {
  GParCompositeSeries* records = nullptr;
  // Stays 0 until the library call has returned successfully. If that call throws, the destructor
  // does not walk over records that may never have been written.
  int count = 0;
  SeriesArray() = default;
  // The struct owns the array, so a copy would release the same memory a second time.
  SeriesArray(const SeriesArray&) = delete;
  SeriesArray& operator=(const SeriesArray&) = delete;
  // The storage inside the records goes first, because the array that holds the records is needed
  // to reach it. The status is dropped, as a destructor has no caller to report to.
  ~SeriesArray() {
    int status = 0;
    if (records)
      for (int i = 0; i < count; ++i) QVGParCompositeSeriesFree(&records[i], &status);
    QVFree(records);
  }
};

// Typed curves of QVGParCompositeSeriesToGTypedCurves2d, likewise.
struct CurveArray {
  GTypedCurve2d* curves = nullptr;
  // Set after the library call, for the same reason as the count in `SeriesArray`.
  int count = 0;
  CurveArray() = default;
  CurveArray(const CurveArray&) = delete;
  CurveArray& operator=(const CurveArray&) = delete;
  ~CurveArray() {
    int status = 0;
    if (curves)
      for (int i = 0; i < count; ++i) QVGTypedCurveFreeMem2d(&curves[i], &status);
    QVFree(curves);
  }
};

py::list series_of_curves(const py::handle& curves) {
  // Passed to `curve_views` and kept in scope as long as the views, so that any objects it
  // collects stay alive through the library call.
  py::list keep;
  const std::vector<GTypedCurve2d> views = curve_views(curves, keep);
  if (views.empty()) throw py::value_error("no curves to turn into series");
  SeriesArray a;
  QVPY_CALL(QVGTypedCurves2dToGParCompositeSeries, static_cast<int>(views.size()), views.data(),
            &a.records);
  // From here on the guard releases the records as well as the array, so this must come before the
  // loop, where creating a Python object can throw.
  a.count = static_cast<int>(views.size());
  py::list out;
  for (int i = 0; i < a.count; ++i) {
    ParSeries s;
    // The swap moves the record to the new object and leaves that object's initial record in the
    // slot. If a later append throws, the records not yet swapped are still released by `a`, and
    // those already swapped by their new owners.
    std::swap(s.rec, a.records[i]);
    out.append(py::cast(std::move(s)));
  }
  return out;
}

py::list curves_of_series(const py::iterable& series, const py::object& order, bool trim,
                          bool unit) {
  std::vector<const GParCompositeSeries*> records;
  for (const py::handle& h : series) {
    // Tested by hand so that a wrong element gives a TypeError with a plain message instead of a
    // failed cast. The order of the elements is kept, and it matters: the library closes joints
    // between neighbours.
    if (!py::isinstance<ParSeries>(h)) throw py::type_error("expected ParSeries objects");
    records.push_back(&h.cast<const ParSeries&>().rec);
  }
  if (records.empty()) throw py::value_error("no series to turn into curves");
  const int count = static_cast<int>(records.size());
  CurveArray a;
  if (order.is_none())
    QVPY_CALL(QVGParCompositeSeriesToGTypedCurves2d, count, records.data(), trim ? 1 : 0,
              unit ? 1 : 0, &a.curves);
  else
    QVPY_CALL(QVGParCompositeSeriesToGTypedCurves2dOrder, count, records.data(), trim ? 1 : 0,
              unit ? 1 : 0, order.cast<int>(), &a.curves);
  // The library returns one curve for each series, so the guard's count is the number of inputs.
  a.count = count;
  py::list out;
  for (int i = 0; i < count; ++i) {
    TypedCurve t;
    // Ownership passes by swap as in `series_of_curves`; `adopt_typed_curve` then takes the curve
    // over for Python.
    std::swap(t.rec, a.curves[i]);
    out.append(adopt_typed_curve(std::move(t)));
  }
  return out;
}

// Per-loop series records of QVGBoundaries2dToGBoundariesSeries: each record not yet adopted,
// each loop's array and then the outer array released with the object.
struct LoopSeries {
  GParCompositeSeries** loops = nullptr;
  // Borrowed, not owned. The boundaries it points into must outlive this object, because the
  // destructor reads the member counts from them.
  const GComplexString2d* shape = nullptr;  // the loops' member counts
  int count = 0;
  LoopSeries() = default;
  LoopSeries(const LoopSeries&) = delete;
  LoopSeries& operator=(const LoopSeries&) = delete;
  ~LoopSeries() {
    int status = 0;
    if (loops)
      for (int l = 0; l < count; ++l) {
        // A loop without an array has nothing to release, and reading its records would go through
        // a null pointer.
        if (!loops[l]) continue;
        for (uint32_t i = 0; i < shape[l].numCurves; ++i)
          QVGParCompositeSeriesFree(&loops[l][i], &status);
        QVFree(loops[l]);
      }
    QVFree(loops);
  }
};

py::list series_of_boundaries(const Boundaries& b) {
  // The library takes the loop count as an int, so a larger number is refused before the narrowing
  // casts below.
  if (b.rec.numBoundaries > INT32_MAX) throw py::value_error("too many loops");
  LoopSeries a;
  // Set before the count, since the destructor needs the shape as soon as the count is no longer
  // 0.
  a.shape = b.rec.pBoundaries;
  QVPY_CALL(QVGBoundaries2dToGBoundariesSeries, b.rec.pBoundaries,
            static_cast<int>(b.rec.numBoundaries), &a.loops);
  a.count = static_cast<int>(b.rec.numBoundaries);
  py::list out;
  // The result mirrors the region: one inner list for each loop, with the series in the order of
  // the loop's members. Each record leaves its loop array by a swap, and the arrays themselves
  // stay with the guard.
  for (int l = 0; l < a.count; ++l) {
    py::list loop;
    for (uint32_t i = 0; i < a.shape[l].numCurves; ++i) {
      ParSeries s;
      std::swap(s.rec, a.loops[l][i]);
      loop.append(py::cast(std::move(s)));
    }
    out.append(loop);
  }
  return out;
}

// Complex strings of QVGBoundariesSeries2dToGBoundaries: each not yet adopted, then the array.
struct LoopArray {
  GComplexString2d* loops = nullptr;
  int count = 0;
  LoopArray() = default;
  LoopArray(const LoopArray&) = delete;
  LoopArray& operator=(const LoopArray&) = delete;
  ~LoopArray() {
    int status = 0;
    if (loops)
      for (int l = 0; l < count; ++l) QVGComplexStringFreeMem2d(&loops[l], &status);
    QVFree(loops);
  }
};

// Boundaries of loops each given as a list of ParSeries: each loop's members as B-splines, its
// joints closed (the last with the first too).
py::object boundaries_of_series(const py::iterable& loops, const py::object& order, bool trim,
                                bool unit) {
  // The input is checked completely and gathered as pointers first, so that nothing is requested
  // from the library for a list with a bad element or an empty loop.
  std::vector<std::vector<const GParCompositeSeries*>> records;
  for (const py::handle& loop : loops) {
    std::vector<const GParCompositeSeries*> members;
    for (const py::handle& h : py::iter(loop)) {
      if (!py::isinstance<ParSeries>(h))
        throw py::type_error("a loop is a list of ParSeries objects");
      members.push_back(&h.cast<const ParSeries&>().rec);
    }
    if (members.empty() || members.size() > INT32_MAX)
      throw py::value_error("a loop holds at least one series");
    records.push_back(std::move(members));
  }
  if (records.empty() || records.size() > INT32_MAX) throw py::value_error("no loops");
  // Each loop's records one after another, as the library reads them: shallow copies.
  std::vector<std::vector<GParCompositeSeries>> flat(records.size());
  std::vector<GParCompositeSeries*> firsts;
  std::vector<int> counts;
  // A loop's address is taken only after its last `push_back`, since growth would move the
  // records. `flat` has its full outer size from the start. Loops of 3 and 2 series give two
  // addresses and the counts {3, 2}. The copies share their arrays with the ParSeries objects,
  // which remain the owners, so nothing here may free them.
  for (std::size_t l = 0; l < records.size(); ++l) {
    for (const GParCompositeSeries* r : records[l]) flat[l].push_back(*r);
    firsts.push_back(flat[l].data());
    counts.push_back(static_cast<int>(flat[l].size()));
  }
  const int count = static_cast<int>(records.size());
  LoopArray a;
  if (order.is_none())
    QVPY_CALL(QVGBoundariesSeries2dToGBoundaries, firsts.data(), counts.data(), count, trim ? 1 : 0,
              unit ? 1 : 0, &a.loops);
  else
    QVPY_CALL(QVGBoundariesSeries2dToGBoundariesOrder, firsts.data(), counts.data(), count,
              trim ? 1 : 0, unit ? 1 : 0, order.cast<int>(), &a.loops);
  a.count = count;
  py::list chains;
  for (int l = 0; l < count; ++l) {
    // Each string is swapped into an object of its own, so the guard keeps only the array and the
    // strings not yet reached.
    ComplexString c;
    std::swap(c.rec, a.loops[l]);
    chains.append(py::cast(std::move(c)));
  }
  // Looked up on the first call and kept for later ones. Building through the Python class gives
  // the caller the package's own Boundaries type.
  static const py::handle make = package_attr("_core", "Boundaries");
  return make(chains);
}

// The properties both series share.
template <class Cls>
void def_series_fields(Cls& cls) {
  using T = typename Cls::type;
  // One template can serve both classes because their records use the same field names. The array
  // properties return copies and raise ValueError on a record that `require_readable` refuses, so
  // changing a returned array does not change the series.
  cls.def("__len__", [](const T& s) { return s.rec.nSegment; })
      .def_property_readonly(
          "degrees", [](const T& s) { return ints_of(s.rec, s.rec.degree); },
          "The degree of each segment.")
      .def_property_readonly(
          "codes", [](const T& s) { return ints_of(s.rec, s.rec.irat); },
          "The code of each segment (irat): 0 polynomial, 1 rational; a parametric series' 2 "
          "and 3 carry a third coordinate the plane drops.")
      .def_property_readonly(
          "bases", [](const T& s) { return ints_of(s.rec, s.rec.ibase); },
          "The basis code of each segment: 1, the power basis.")
      .def_property_readonly(
          "coefficients", [](const T& s) { return coefficients_of(s.rec); },
          "Copies of each segment's coefficient rows, shape (degree + 1, width), the constant "
          "row first, a rational row's weight coordinate last.")
      .def_property_readonly(
          "knots",
          [](const T& s) {
            // Makes sure that the knot array is present before nSegment + 1 values are read from
            // it.
            require_readable(s.rec);
            return doubles_array(s.rec.knots, s.rec.nSegment + 1);
          },
          "The breakpoints: segment i runs over [knots[i], knots[i + 1]].")
      .def_property_readonly("periodic", [](const T& s) { return s.rec.periodic != 0; })
      .def_property_readonly(
          "range",
          [](const T& s) {
            // The two ends lie in the record itself and not behind a pointer, so they can be read
            // without the check.
            return py::make_tuple(s.rec.start_end_parameters[0], s.rec.start_end_parameters[1]);
          },
          "The series' start and end parameters.");
}

}  // namespace

ParSeries copy_par_series(const GParCompositeSeries& s) {
  // A view that lends `s` to the typed-curve functions without owning it. The cast is needed
  // because the curve pointer is not const; the view is used only as the source of the copy.
  const GTypedCurve2d model{const_cast<GParCompositeSeries*>(&s), QV_TAG_PAR_SERIES};
  TypedCurve t;
  // The first call makes storage modelled on the source, and the second fills it, so the order is
  // fixed.
  QVPY_CALL(QVTypedCurve2dAllocWithCurve, &model, &t.rec);
  QVPY_CALL(QVTypedCurveCopy2d, &model, &t.rec);
  ParSeries out;
  // The pointer has the type named by the tag in `model`. After the swap `out` owns the copied
  // arrays, while `t` keeps the outer allocation with the initial record of `out` in it.
  std::swap(out.rec, *static_cast<GParCompositeSeries*>(t.rec.pCurve));
  return out;
}

ModelSeries copy_model_series(const GModelCompositeSeries& s) {
  // Throws for an unreadable record or a dimension other than 2 or 3, so the allocation below gets
  // only usable sizes. These are recomputed from the segments as the largest row count and width
  // in use.
  const auto [rows, width] = storage_of(s, s.dimension == 3 ? 3 : 2);
  ModelSeries out;
  QVPY_CALL(QVGModelCompositeSeriesAlloc, s.dimension, s.nSegment, rows, width, &out.rec);
  QVPY_CALL(QVModelCompositeSeriesCopy, &s, &out.rec);
  return out;
}

// Must run after ComplexString and Boundaries have been registered in `m`, because the last two
// statements look them up there and would throw if they were absent.
void bind_series(py::module_& m) {
  py::class_<ParSeries> par(
      m, "ParSeries",
      "A parametric composite series (tag 151): a curve as a chain of polynomial or rational "
      "segments in the spline library's series form. ParSeries(curve) converts any curve; "
      "to_bspline() gives the curve back; from_curves() and to_curves() take a chain apart and "
      "back.");
  par.def(py::init([](const py::handle& curve) {
            const GTypedCurve2d c = typed_of(curve);
            ParSeries s;
            QVPY_CALL(QVGTypedCurve2dToGParCompositeSeries, &c, &s.rec);
            return s;
          }),
          py::arg("curve"),
          "The curve's exact B-spline form as one segment a span (QVGTypedCurve2dToGParComposite"
          "Series).")
      .def_static("from_segments", &par_from_segments, py::arg("segments"), py::arg("knots"),
                  py::arg("codes") = py::none(), py::arg("periodic") = false,
                  py::arg("range") = py::none(),
                  "From each segment's coefficient rows (arrays (degree + 1, width), the "
                  "constant row first, in the local parameter u in [-1, 1]), nSegment + 1 "
                  "knots and the codes (default from the width: 2 polynomial, 3 rational, 4 "
                  "rational with z); range: the start and end parameters (default the first "
                  "and last knot) (QVGParCompositeSeriesAlloc).")
      .def_static("from_curves", &series_of_curves, py::arg("curves"),
                  "The series of each curve (a ComplexString's members, or any curves): a list "
                  "of ParSeries (QVGTypedCurves2dToGParCompositeSeries).")
      .def_static(
          "to_curves", &curves_of_series, py::arg("series"), py::arg("order") = py::none(),
          py::arg("trim") = false, py::arg("unit") = false,
          "The B-splines of the series, one each, the joints between neighbours closed (the "
          "last with the first where the sequence closes) by moving both end poles to their "
          "midpoint (QVGParCompositeSeriesToGTypedCurves2d, its order variant with `order`).")
      .def_static(
          "to_chain",
          [](const py::iterable& series, const py::object& order, bool trim, bool unit) {
            // Resolved on the first call, not while the module is being set up, and then reused.
            static const py::handle chain = package_attr("_core", "ComplexString");
            return chain(curves_of_series(series, order, trim, unit));
          },
          py::arg("series"), py::arg("order") = py::none(), py::arg("trim") = false,
          py::arg("unit") = false,
          "The curves of to_curves() as a ComplexString (copies of them, classified).");
  def_series_fields(par);
  par.def(
         "to_bspline",
         [](const ParSeries& s, const py::object& order, bool trim, bool unit) {
           return to_bspline(s.rec, order, trim, unit);
         },
         py::arg("order") = py::none(), py::arg("trim") = false, py::arg("unit") = false,
         "The series as one B-spline: its segments as Bezier pieces joined (within 1e-6), each "
         "raised to `order` when given; trim: only the part between the start and end "
         "parameters; unit: the parameter mapped onto [0, 1] "
         "(QVGParCompositeSeriesToGTypedCurve2d, its order variant).")
      .def_property_readonly(
          "box",
          [](const ParSeries& s) {
            GBox2d b{};
            QVPY_CALL(QVGParCompositeSeriesRangeBox, &s.rec, &b);
            return b;
          },
          "The smallest box holding every segment (QVGParCompositeSeriesRangeBox).")
      .def_property_readonly(
          "start_point",
          [](const ParSeries& s) {
            // The library returns both end points in one call, so this property and `end_point`
            // each make the same call and drop the half they do not need.
            GPosition2d a{}, b{};
            QVPY_CALL(QVGetGParCompositeSeriesEndPts, &s.rec, &a, &b);
            return a;
          },
          "The first segment at u = -1 (QVGetGParCompositeSeriesEndPts).")
      .def_property_readonly(
          "end_point",
          [](const ParSeries& s) {
            GPosition2d a{}, b{};
            QVPY_CALL(QVGetGParCompositeSeriesEndPts, &s.rec, &a, &b);
            return b;
          },
          "The last segment at u = +1 (QVGetGParCompositeSeriesEndPts).")
      .def(
          "to_model", [](const ParSeries& s) { return model_of_par(s.rec); },
          "The same segments as a model series: two-dimensional for codes 0 and 1, "
          "three-dimensional for codes 2 and 3 (the rows are the same).")
      .def(
          "copy", [](const ParSeries& s) { return copy_par_series(s.rec); },
          "A copy (QVTypedCurve2dAllocWithCurve, QVTypedCurveCopy2d).")
      .def("__copy__", [](const ParSeries& s) { return copy_par_series(s.rec); })
      .def("__deepcopy__",
           [](const ParSeries& s, const py::handle&) { return copy_par_series(s.rec); })
      .def("__repr__", [](const ParSeries& s) {
        return py::str("ParSeries(<{} segments>)").format(s.rec.nSegment);
      });

  py::class_<ModelSeries> model(
      m, "ModelSeries",
      "A model composite series (tag 150) of dimension 2 or 3: segments of codes 0 "
      "(polynomial) and 1 (rational). The library converts parametric series; a model series "
      "goes to a B-spline through the parametric series of the same rows (to_par()).");
  model
      .def(py::init(&model_from_segments), py::arg("segments"), py::arg("knots"),
           py::arg("dimension") = 2, py::arg("codes") = py::none(), py::arg("periodic") = false,
           py::arg("range") = py::none(),
           "From each segment's coefficient rows (arrays (degree + 1, dimension + code)), "
           "nSegment + 1 knots and the codes (default from the width) "
           "(QVGModelCompositeSeriesAlloc).")
      .def_static(
          "from_curve",
          [](const py::handle& curve) {
            // The library converts to the parametric form only, so a temporary ParSeries stands in
            // between. `model_of_par` copies its rows, and the result does not depend on the
            // temporary.
            const GTypedCurve2d c = typed_of(curve);
            ParSeries s;
            QVPY_CALL(QVGTypedCurve2dToGParCompositeSeries, &c, &s.rec);
            return model_of_par(s.rec);
          },
          py::arg("curve"),
          "The curve's parametric series (QVGTypedCurve2dToGParCompositeSeries) as a "
          "two-dimensional model series.");
  def_series_fields(model);
  model.def_property_readonly("dimension", [](const ModelSeries& s) { return s.rec.dimension; })
      .def(
          "to_par", [](const ModelSeries& s) { return par_of_model(s.rec); },
          "The same rows as a parametric series: codes kept in two dimensions, 2 and 3 in "
          "three (the plane drops z).")
      .def(
          "to_bspline",
          [](const ModelSeries& s, const py::object& order, bool trim, bool unit) {
            // The temporary parametric series lives until the end of the full expression, so the
            // reference to its record stays valid throughout the conversion. Storing that
            // reference for later use would leave it dangling.
            return to_bspline(par_of_model(s.rec).rec, order, trim, unit);
          },
          py::arg("order") = py::none(), py::arg("trim") = false, py::arg("unit") = false,
          "to_par().to_bspline(...).")
      .def(
          "validate",
          [](const ModelSeries& s) {
            // The verdict comes back through `ok`, separately from the status of the call itself,
            // so an invalid record can give False without an exception.
            int ok = 0;
            QVPY_CALL(QVGModelCompositeSeriesValid_2, 0, &s.rec, &ok);
            return ok != 0;
          },
          "Runs the library's checks of the record: True when it is valid; each failed check "
          "is a qvgeom2d.ValidationWarning (QVGModelCompositeSeriesValid_2).")
      .def_property_readonly(
          "start_point",
          [](const ModelSeries& s) {
            GPosition2d a{}, b{};
            QVPY_CALL(QVGetGModelCompositeSeriesEndPts, &s.rec, &a, &b);
            return a;
          },
          "x and y of the first segment at u = -1 (QVGetGModelCompositeSeriesEndPts).")
      .def_property_readonly(
          "end_point",
          [](const ModelSeries& s) {
            GPosition2d a{}, b{};
            QVPY_CALL(QVGetGModelCompositeSeriesEndPts, &s.rec, &a, &b);
            return b;
          },
          "x and y of the last segment at u = +1 (QVGetGModelCompositeSeriesEndPts).")
      .def(
          "copy", [](const ModelSeries& s) { return copy_model_series(s.rec); },
          "A copy (QVGModelCompositeSeriesAlloc, QVModelCompositeSeriesCopy).")
      .def("__copy__", [](const ModelSeries& s) { return copy_model_series(s.rec); })
      .def("__deepcopy__",
           [](const ModelSeries& s, const py::handle&) { return copy_model_series(s.rec); })
      .def("__repr__", [](const ModelSeries& s) {
        return py::str("ModelSeries(<{} segments>, dimension={})")
            .format(s.rec.nSegment, s.rec.dimension);
      });

  // Borrows the class object that is already registered and adds a method to it; declaring the
  // type again with a new `py::class_` would be refused by pybind11. The lambda takes a plain
  // object because `series_of_curves` reads its members through `curve_views`.
  py::reinterpret_borrow<py::class_<ComplexString>>(m.attr("ComplexString"))
      .def(
          "to_series", [](const py::object& c) { return series_of_curves(c); },
          "The series of each member: a list of ParSeries; ParSeries.to_chain() makes the "
          "chain again (QVGTypedCurves2dToGParCompositeSeries).");

  // Extends the registered class in the same way. `to_series` takes the C++ object directly, since
  // it needs the loops' member counts, while `from_series` is static and builds a new object.
  py::reinterpret_borrow<py::class_<Boundaries>>(m.attr("Boundaries"))
      .def("to_series", &series_of_boundaries,
           "The series of each loop's members: a list (a loop) of lists of ParSeries "
           "(QVGBoundaries2dToGBoundariesSeries).")
      .def_static("from_series", &boundaries_of_series, py::arg("loops"),
                  py::arg("order") = py::none(), py::arg("trim") = false, py::arg("unit") = false,
                  "Boundaries of loops each given as a list of ParSeries: each member the "
                  "B-spline of its series (raised to `order` when given; trim and unit as "
                  "ParSeries.to_bspline), the joints of each loop closed, the last member's with "
                  "the first as well (QVGBoundariesSeries2dToGBoundaries and its order "
                  "variant), then copied into a region (QVGBoundariesCopy2d).");
}

}  // namespace qvpy

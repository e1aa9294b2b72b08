// Composite series to and from typed curves, lists, boundaries and series arrays: round trips
// that give the same curve, the joints of lists, the refusals and allocation failures.
#include <gtest/gtest.h>
#include <kelbra/eval.h>
#include <kelbra/series.h>
#include <qvgeom2d.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "tests/support/alloc_failure.h"
#include "tests/support/corpus.h"
#include "tests/support/tolerance_scope.h"

namespace {

using qv::test::TypedCurve;

double dist(const GPosition2d& a, const GPosition2d& b) { return std::hypot(a.x - b.x, a.y - b.y); }

// The series' point at its parameter t, from the segment whose interval holds t.
GPosition2d series_at(const GParCompositeSeries& s, double t) {
  // A parameter on a knot is taken from the segment that ends there, and an empty interval is
  // stepped over because the mapping below divides by b - a. With knots 0, 1, 1, 2 and t = 1.5, i
  // goes from 0 to 1 to 2. Parameters outside the range fall to the first or last segment.
  int i = 0;
  while (i + 1 < s.nSegment && (t > s.knots[i + 1] || !(s.knots[i] < s.knots[i + 1]))) ++i;
  // A segment is evaluated at a local parameter running from -1 at its first knot to 1 at its
  // second, which (2t - a - b) / (b - a) gives. For a = 1, b = 2 and t = 1.25 it is (2.5 - 3) / 1
  // = -0.5.
  const double a = s.knots[i], b = s.knots[i + 1];
  double p[3];
  int rc = -1;
  KbSeriesSegmentEval(&rc, 2, s.degree[i], s.irat[i], s.ibase[i], s.curveSeries[i],
                      (2 * t - a - b) / (b - a), p);
  EXPECT_EQ(rc, KB_OK);
  return {p[0], p[1]};
}

// Evaluates the exchange record with derivative order 0, so only the position comes back. The
// buffer has room for three coordinates and the third is dropped, since these comparisons are made
// in the plane.
GPosition2d record_at(const TAVbsp_curve& r, double t) {
  double p[3];
  int rc = -1;
  KbCurveEvalDeriv(&r, t, 0, p, &rc);
  EXPECT_EQ(rc, KB_OK);
  return {p[0], p[1]};
}

GPosition2d curve_at(const GTypedCurve2d& c, double t) {
  GPosition2d p;
  // The status starts at -1 so that a call which never writes it is not taken for a success. The
  // check is an EXPECT, so a failing point is reported and the sampling loop of the caller goes
  // on.
  int st = -1;
  QVGTypedCurveGetPositionFromParameter2d(&c, t, &p, &st);
  EXPECT_EQ(st, QV_OK);
  return p;
}

// The size of a record's poles, for relative tolerances.
double scale_of(const TAVbsp_curve& r) {
  // Starting at 1 keeps the tolerances made from this from shrinking below their absolute value
  // for a small curve near the origin: with every pole inside 0.1, 1e-13 * scale is still 1e-13.
  double s = 1.0;
  for (int i = 0; i < r.num_poles; ++i) {
    // Rational poles are stored multiplied by their weights, three values a pole, so each
    // coordinate is divided by the weight before its size counts. A stored x of 3 with weight 0.5
    // is a pole at 6.
    const double w = r.rational ? r.weights[i] : 1.0;
    s = std::max({s, std::fabs(r.poles[3 * i] / w), std::fabs(r.poles[3 * i + 1] / w)});
  }
  return s;
}

// Owns one series record for a test's scope. The record starts zeroed, so the destructor has
// nothing to release when a conversion refuses and leaves it empty. Keep it a single local object:
// a copy would share the arrays and release them a second time.
struct ParSeries {
  GParCompositeSeries s{};
  ~ParSeries() {
    int st = 0;
    QVGParCompositeSeriesFree(&s, &st);
  }
};

// A list of typed curves handed out by a conversion, released with its payloads.
struct CurveList {
  // The conversions return only the array, so the test sets this itself from the number of series
  // it passed. Left at 0, the destructor would release the array but not the payloads its entries
  // point to.
  int count = 0;
  GTypedCurve2d* curves = nullptr;
  ~CurveList() {
    int st = 0;
    // Payloads go first, because the pointers to them are stored in the array that is freed
    // afterwards. The test of curves in the loop condition lets count be set before a conversion
    // that may return null.
    for (int i = 0; curves && i < count; ++i) QVGTypedCurveFreeMem2d(&curves[i], &st);
    if (curves) QVFree(curves);
  }
};

// Series arrays handed out by a conversion.
struct Arrays {
  // Starts at -1, not 0, so that empty() holds only after a conversion has really written a count
  // of 0.
  int numSegments = -1;
  int *loopCurves = nullptr, *curveSegments = nullptr, *periodic = nullptr, *degree = nullptr,
      *irat = nullptr, *ibase = nullptr;
  double** curveSeries = nullptr;
  double* knots = nullptr;
  ~Arrays() {
    // The integer arrays and the knots are single blocks returned through QVFree. The coefficients
    // are a table of rows and go back through the spline library's own release, which takes the
    // address of the table pointer.
    for (int* a : {loopCurves, curveSegments, periodic, degree, irat, ibase})
      if (a) QVFree(a);
    if (knots) QVFree(knots);
    int rc = 0;
    KbSeriesFree(&rc, &curveSeries);
  }
  // The state a refused or failed conversion has to leave: a count written as 0 and no array
  // handed out, not even one that was filled before the failure.
  bool empty() const {
    return numSegments == 0 && !loopCurves && !curveSegments && !periodic && !degree && !irat &&
           !ibase && !curveSeries && !knots;
  }
};

// Two series arrays with the same contents, the first `curves` curves.
void expect_same_arrays(const Arrays& a, const Arrays& b, int curves) {
  // The loops below index both sides by the counts of a, so a mismatch has to stop the helper
  // here. ASSERT leaves only this function; the calling test carries on.
  ASSERT_EQ(a.numSegments, b.numSegments);
  for (int c = 0; c < curves; ++c) {
    EXPECT_EQ(a.curveSegments[c], b.curveSegments[c]);
    EXPECT_EQ(a.periodic[c], b.periodic[c]);
  }
  for (int s = 0; s < a.numSegments; ++s) {
    // Degree and code size the coefficient rows read below, so they are asserted, while the basis
    // code and the knots are only compared.
    ASSERT_EQ(a.degree[s], b.degree[s]);
    ASSERT_EQ(a.irat[s], b.irat[s]);
    EXPECT_EQ(a.ibase[s], b.ibase[s]);
    EXPECT_EQ(a.knots[2 * s], b.knots[2 * s]);
    EXPECT_EQ(a.knots[2 * s + 1], b.knots[2 * s + 1]);
    // A segment has degree + 1 rows of 2 values, or 3 when code 1 adds a weight. A rational cubic
    // gives (3 + 1) * (2 + 1) = 12 values. All comparisons are exact, since both arrays describe
    // the same segments and no rounding is accepted between them.
    const int n = (a.degree[s] + 1) * (2 + a.irat[s]);
    for (int j = 0; j < n; ++j) EXPECT_EQ(a.curveSeries[s][j], b.curveSeries[s][j]);
  }
}

// A boundaries record of two loops: a square line string and a circle.
struct TwoLoops {
  GBoundaries2d b{};
  TwoLoops() {
    b.numBoundaries = 2;
    // The array comes from the library's allocator because the boundaries release in the
    // destructor frees it together with the loops.
    b.pBoundaries =
        static_cast<GComplexString2d*>(QVCalloc(2, static_cast<int>(sizeof(GComplexString2d))));
    std::vector<TypedCurve> square, circle;
    // The square is two line strings that meet at (4, 4) and (0, 0), so the first loop has two
    // curves and the second has one. The tests rely on these sizes: three curves in all, with the
    // circle at flat index 2.
    square.push_back(qv::test::line_string({{0, 0}, {4, 0}, {4, 4}}));
    square.push_back(qv::test::line_string({{4, 4}, {0, 4}, {0, 0}}));
    circle.push_back(qv::test::ellipse({2, 2}, {1, 0}, 1.0));
    TypedCurve a = qv::test::chain(std::move(square)), c = qv::test::chain(std::move(circle));
    // These are shallow copies, so the loops in the array now point at the same member curves as
    // the two chains. The steps below must follow to leave each member with a single owner.
    b.pBoundaries[0] = a.as<GComplexString2d>();
    b.pBoundaries[1] = c.as<GComplexString2d>();
    // Only the outer records are freed, after their contents were copied. Clearing the two
    // wrappers next leaves them nothing that points at the moved members, which would otherwise be
    // released once here and again with the boundaries.
    QVFree(a->pCurve);  // the loops' records are moved into the array
    QVFree(c->pCurve);
    *a.get() = GTypedCurve2d{};
    *c.get() = GTypedCurve2d{};
  }
  ~TwoLoops() {
    int st = 0;
    QVGBoundariesFreeMem2d(&b, &st);
  }
};

// Releases loops made from series per loop, and those series.
void release(int count, const int* sizes, GComplexString2d* loops, GParCompositeSeries** series) {
  // The sizes must be those given to the conversions, as neither the loops nor the series arrays
  // carry a count of their own. Loops may be null when only the series were made; the series are
  // released all the same.
  int ignored = 0;
  for (int l = 0; l < count; ++l) {
    if (loops) QVGComplexStringFreeMem2d(&loops[l], &ignored);
    // Release runs from the inside out: the arrays of each record, then the block of records of
    // the loop, then the table of loops. The other order would read pointers out of freed memory.
    for (int j = 0; j < sizes[l]; ++j) QVGParCompositeSeriesFree(&series[l][j], &ignored);
    QVFree(series[l]);
  }
  if (loops) QVFree(loops);
  QVFree(series);
}

}  // namespace

// Every curve with a B-spline form, as a series and back, is the curve: the series agrees with
// the curve's exchange record at its parameters and so does the B-spline made from the series,
// within 1e-13 of the curve's size; periodic follows the kind.
TEST(SeriesConvert, TypedCurveThroughSeriesAndBackIsTheSameCurve) {
  qv::test::ToleranceScope tol(1e-6, 1e-12);
  for (qv::test::Sample& sample : qv::test::corpus()) {
    SCOPED_TRACE(sample.name);
    const qv::test::RecordPtr exact = qv::test::exchange_of(*sample.curve.get());
    ASSERT_TRUE(exact);
    ParSeries series;
    int st = -1;
    QVGTypedCurve2dToGParCompositeSeries(sample.curve.get(), &series.s, &st);
    ASSERT_EQ(st, QV_OK);
    const GParCompositeSeries& s = series.s;
    const int type = sample.curve->type;
    // Ellipses and rectangles are expected to be periodic in every sample, line strings and
    // B-splines only when the sample is marked closed. Any other kind is expected to give 0, even
    // if its ends happen to meet.
    const bool closed_kind = type == QV_TAG_ELLIPSE || type == QV_TAG_RECTANGLE ||
                             (type == QV_TAG_LINE_STRING && sample.closed) ||
                             (type == QV_TAG_BSPLINE && sample.closed);
    EXPECT_EQ(s.periodic, closed_kind ? 1 : 0);
    for (int i = 0; i < s.nSegment; ++i) {
      EXPECT_EQ(s.degree[i], exact->order - 1);
      EXPECT_EQ(s.irat[i], exact->rational);
      EXPECT_EQ(s.ibase[i], 1);
    }
    // A B-spline is defined from the knot at index order - 1 to the one at index num_poles. For a
    // cubic with four poles and knots 0, 0, 0, 0, 1, 1, 1, 1 these are knots[3] = 0 and knots[4] =
    // 1.
    const double a = exact->knots[exact->order - 1], b = exact->knots[exact->num_poles];
    EXPECT_EQ(s.start_end_parameters[0], a);
    EXPECT_EQ(s.start_end_parameters[1], b);
    TypedCurve back;
    // Both options are 0, so the whole series is converted and its parameters are kept. That is
    // what allows one t to be used below for the series, the B-spline and the exchange record.
    QVGParCompositeSeriesToGTypedCurve2d(&s, 0, 0, back.get(), &st);
    ASSERT_EQ(st, QV_OK);
    EXPECT_EQ(back->type, QV_TAG_BSPLINE);
    const double tolerance = 1e-13 * scale_of(*exact);
    for (int i = 0; i <= 400; ++i) {
      const double t = a + (b - a) * i / 400;
      EXPECT_LE(dist(series_at(s, t), record_at(*exact, t)), tolerance) << "series at " << t;
      EXPECT_LE(dist(curve_at(*back.get(), t), record_at(*exact, t)), tolerance)
          << "B-spline at " << t;
    }
  }
}

// A series through B-spline form and back keeps its curve, for every series of the corpus
// (polynomial and rational segments, mixed codes).
TEST(SeriesConvert, SeriesThroughBsplineAndBackIsTheSameCurve) {
  for (qv::test::Sample& sample : qv::test::series_corpus()) {
    if (sample.curve->type != QV_TAG_PAR_SERIES) continue;
    SCOPED_TRACE(sample.name);
    const auto& s = sample.curve.as<GParCompositeSeries>();
    TypedCurve b;
    int st = -1;
    QVGParCompositeSeriesToGTypedCurve2d(&s, 0, 0, b.get(), &st);
    ASSERT_EQ(st, QV_OK);
    ParSeries again;
    QVGTypedCurve2dToGParCompositeSeries(b.get(), &again.s, &st);
    ASSERT_EQ(st, QV_OK);
    // A series has one knot more than it has segments, so knots[nSegment] is the end of the last
    // one. Both conversions must keep this range for the comparison at equal t to mean anything.
    const double lo = s.knots[0], hi = s.knots[s.nSegment];
    const double tolerance = 1e-13 * 8.0;  // the corpus series lie within 8 of the origin
    for (int i = 0; i <= 500; ++i) {
      const double t = lo + (hi - lo) * i / 500;
      EXPECT_LE(dist(curve_at(*b.get(), t), series_at(s, t)), tolerance) << t;
      EXPECT_LE(dist(series_at(again.s, t), series_at(s, t)), tolerance) << t;
    }
  }
}

// The model series (in the plane and in space, polynomial and rational segments) through the
// spline library's Bezier pieces into one record and back into a model series record: the
// same curve, its third coordinate included, within 1e-13 of its size.
TEST(SeriesConvert, ModelSeriesThroughRecordAndBackIsTheSameCurve) {
  for (qv::test::Sample& sample : qv::test::series_corpus()) {
    if (sample.curve->type != QV_TAG_MODEL_SERIES) continue;
    SCOPED_TRACE(sample.name);
    const auto& m = sample.curve.as<GModelCompositeSeries>();
    int rc = -1, count = 0;
    TAVbsp_curve** pieces = nullptr;
    KbSeriesToBezier(&rc, m.dimension, m.nSegment, m.degree, m.irat, m.ibase, m.curveSeries,
                     m.knots, m.start_end_parameters, 0, 0, 0, &count, &pieces);
    ASSERT_EQ(rc, KB_OK);
    TAVbsp_curve* joined = nullptr;
    // The joined record goes to a RecordPtr only after the status check. The pieces are still the
    // test's to release, and that has to happen before the next call reuses count and pieces for
    // the split of the record.
    KbBezierJoin(&rc, count, pieces, 1e-6, &joined);
    ASSERT_EQ(rc, KB_OK);
    const qv::test::RecordPtr record(joined);
    KbBezierListFree(&rc, count, pieces);
    KbCurveToBezier(&rc, record.get(), &count, &pieces);
    ASSERT_EQ(rc, KB_OK);
    GModelCompositeSeries back{};
    int st = -1;
    // Each segment gets record->order rows of dimension + 1 values, wide enough for a weight
    // beside the coordinates: 3 values a row in the plane and 4 in space. The same two sizes are
    // passed to the conversion that fills the arrays.
    QVGModelCompositeSeriesAlloc(m.dimension, count, record->order, m.dimension + 1, &back, &st);
    ASSERT_EQ(st, QV_OK);
    KbBezierToSeries(&rc, m.dimension, count, pieces, record->order, m.dimension + 1, back.degree,
                     back.irat, back.ibase, back.curveSeries, back.knots,
                     back.start_end_parameters);
    KbBezierListFree(&rc, count, pieces);
    back.dimension = m.dimension;
    int valid = -1;
    QVGModelCompositeSeriesValid_2(0, &back, &valid, &st);
    EXPECT_EQ(valid, 1);
    // Evaluates a model series in its own dimension. The zeroed array leaves the third coordinate
    // at 0 for a plane series, so one three-dimensional distance serves both. Unlike series_at,
    // the search does not step over empty intervals and relies on increasing knots.
    auto point = [](const GModelCompositeSeries& s, double t) {
      int i = 0;
      while (i + 1 < s.nSegment && t > s.knots[i + 1]) ++i;
      const double a = s.knots[i], b = s.knots[i + 1];
      std::array<double, 3> p{};
      int code = -1;
      KbSeriesSegmentEval(&code, s.dimension, s.degree[i], s.irat[i], s.ibase[i], s.curveSeries[i],
                          (2 * t - a - b) / (b - a), p.data());
      EXPECT_EQ(code, KB_OK);
      return p;
    };
    // The samples run from 0 to 2.5 in steps of 0.01 whatever the sample's knots are, so a model
    // series added to the corpus with another parameter range would need this bound changed.
    for (int i = 0; i <= 250; ++i) {
      const double t = 2.5 * i / 250;
      std::array<double, 3> r{};
      KbCurveEvalDeriv(record.get(), t, 0, r.data(), &rc);
      const std::array<double, 3> a = point(m, t), b = point(back, t);
      EXPECT_LE(std::hypot(r[0] - a[0], r[1] - a[1], r[2] - a[2]), 1e-13 * 2) << t;
      EXPECT_LE(std::hypot(b[0] - a[0], b[1] - a[1], b[2] - a[2]), 1e-13 * 2) << t;
    }
    QVGModelCompositeSeriesFree(&back, &st);
  }
}

// The order variant raises the pieces; argA takes the part between the start and end
// parameters, argB maps onto [0, 1]; segments farther apart than 1e-6 cannot be joined.
TEST(SeriesConvert, OrderPartsAndGaps) {
  std::vector<qv::test::Sample> samples = qv::test::series_corpus();
  // A reference into samples, which must therefore stay alive and unchanged through the test. The
  // index ties the test to the order of the series corpus.
  const auto& cubic = samples[3].curve.as<GParCompositeSeries>();  // of the cubic B-spline
  TypedCurve raised;
  int st = -1;
  // Order 6 is degree 5, two above the cubic. Raising the degree adds poles but does not move the
  // curve, so points at equal parameters still agree.
  QVGParCompositeSeriesToGTypedCurve2dOrder(&cubic, 0, 0, 6, raised.get(), &st);
  ASSERT_EQ(st, QV_OK);
  EXPECT_EQ(raised.as<GBspCurve2d>().order, 6);
  for (int i = 0; i <= 60; ++i)
    EXPECT_LE(dist(curve_at(*raised.get(), 0.05 * i), series_at(cubic, 0.05 * i)), 1e-12);
  // Starts with a pointer that is not null, so the check below passes only if the failing call
  // clears the output. It is a plain record and not a TypedCurve, because no destructor may try to
  // release that address.
  GTypedCurve2d refused{&st, 0};  // overwritten: nothing held
  QVGParCompositeSeriesToGTypedCurve2dOrder(&cubic, 0, 0, 3, &refused, &st);
  EXPECT_EQ(st, QV_E_FAILED);  // no degree reduction
  EXPECT_EQ(refused.pCurve, nullptr);
  // Order 0 is no order at all and counts as a bad argument, whereas order 3 above is valid in
  // itself but cannot be reached from a cubic; the two refusals carry different statuses.
  QVGParCompositeSeriesToGTypedCurve2dOrder(&cubic, 0, 0, 0, &refused, &st);
  EXPECT_EQ(st, QV_E_INVALID_ARG);

  // A shallow copy: cubic remains the owner of the arrays, so part is never released.
  GParCompositeSeries part = cubic;  // the same arrays, other end parameters
  part.start_end_parameters[0] = 0.5;
  part.start_end_parameters[1] = 2.0;
  TypedCurve piece;
  QVGParCompositeSeriesToGTypedCurve2d(&part, 1, 1, piece.get(), &st);
  ASSERT_EQ(st, QV_OK);
  double s = -1, e = -1;
  QVTypedCurveGetParameterRange2d(piece.get(), &s, &e, &st);
  EXPECT_EQ(s, 0.0);
  EXPECT_EQ(e, 1.0);
  for (int i = 0; i <= 30; ++i) {
    const double f = i / 30.0;
    // The piece runs over [0, 1] where the series runs from 0.5 to 2, so f corresponds to 0.5 +
    // 1.5 f. At f = 0.5 the piece must lie on the series' point at 1.25.
    EXPECT_LE(dist(curve_at(*piece.get(), f), series_at(cubic, 0.5 + 1.5 * f)), 1e-12);
  }

  // Rows hold the constant terms and then the linear ones. The first segment ends at 0.5 + 0.5 =
  // 1, the second begins at 1.5 + 3e-6 - 0.5 = 1.000003, and the gap of 3e-6 is over the 1e-6 that
  // can be joined.
  TypedCurve gap = qv::test::par_series(
      {{1, 1}, {0, 0}, {{0.5, 0, 0.5, 0}, {1.5 + 3e-6, 0, 0.5, 0}}, {0, 1, 2}});
  TypedCurve none;
  QVGParCompositeSeriesToGTypedCurve2d(&gap.as<GParCompositeSeries>(), 0, 0, none.get(), &st);
  EXPECT_EQ(st, QV_E_FAILED);
  EXPECT_EQ(none->pCurve, nullptr);
}

// Neighbours in a list are joined at the midpoint of their gap (two series whose ends lie
// 0.002 apart both pass through its middle); the last curve is joined to the first only when
// the list is closed.
TEST(SeriesConvert, ListsCloseTheirJointsAndOnlyClosedListsTheirWrap) {
  // Three lines: (0, 0)-(1, 0), (1.002, 0)-(1, 1), (1, 1)-(0, 0.0001).
  TypedCurve l1 = qv::test::par_series({{1}, {0}, {{0.5, 0, 0.5, 0}}, {0, 1}});
  // The ends follow from u = -1 and u = 1: x is 1.001 + 0.001 = 1.002 at the start and 1.001 -
  // 0.001 = 1 at the end, while y goes from 0.5 - 0.5 = 0 to 1.
  TypedCurve l2 = qv::test::par_series({{1}, {0}, {{1.001, 0.5, -0.001, 0.5}}, {0, 1}});
  TypedCurve l3 = qv::test::par_series({{1}, {0}, {{0.5, 0.50005, -0.5, -0.49995}}, {0, 1}});
  const GParCompositeSeries* open[] = {&l1.as<GParCompositeSeries>(),
                                       &l2.as<GParCompositeSeries>()};
  CurveList pair;
  int st = -1;
  QVGParCompositeSeriesToGTypedCurves2d(2, open, 0, 0, &pair.curves, &st);
  ASSERT_EQ(st, QV_OK);
  // Set only after the assertion, when the array is known to hold two curves; from here the
  // destructor releases their payloads as well.
  pair.count = 2;
  GPosition2d a0, a1, b0, b1;
  QVGetGTypedCurve2dEndPts(&pair.curves[0], &a0, &a1, &st);
  QVGetGTypedCurve2dEndPts(&pair.curves[1], &b0, &b1, &st);
  EXPECT_LE(dist(a1, {1.001, 0}), 1e-15);  // both through the gap's middle
  EXPECT_LE(dist(b0, {1.001, 0}), 1e-15);
  EXPECT_LE(dist(a0, {0, 0}), 1e-15);  // the open list's ends stay where they were
  EXPECT_LE(dist(b1, {1, 1}), 1e-15);

  // With the third line the list comes back to (0, 0.0001), next to its start at (0, 0). The first
  // start and the last end both move to the middle, (0, 0.00005). The pair above ended at (1, 1),
  // far from its start, and was left open.
  const GParCompositeSeries* loop[] = {&l1.as<GParCompositeSeries>(), &l2.as<GParCompositeSeries>(),
                                       &l3.as<GParCompositeSeries>()};
  CurveList three;
  QVGParCompositeSeriesToGTypedCurves2d(3, loop, 0, 0, &three.curves, &st);
  ASSERT_EQ(st, QV_OK);
  three.count = 3;
  GPosition2d c0, c1;
  QVGetGTypedCurve2dEndPts(&three.curves[0], &a0, &a1, &st);
  QVGetGTypedCurve2dEndPts(&three.curves[2], &c0, &c1, &st);
  EXPECT_LE(dist(a0, {0, 0.00005}), 1e-15);  // the wrap gap 1e-4 < 0.002: a closed list
  EXPECT_LE(dist(c1, {0, 0.00005}), 1e-15);
  // The list is closed, not its curves: a member that starts and ends at different points keeps
  // the open form.
  EXPECT_EQ(static_cast<const GBspCurve2d*>(three.curves[0].pCurve)->form, QV_FORM_OPEN);

  // One series: its own ends are joined when it is periodic, else only within the tolerance.
  TypedCurve hook = qv::test::par_series(
      {{2}, {0}, {{0, 0.5, 0, 0.5, 1.0001, -0.5}}, {0, 1}});  // (1.0001, 0) .. (1, 1) .. (1, 0)
  for (int periodic : {0, 1}) {
    SCOPED_TRACE(testing::Message() << "periodic " << periodic);
    // The coefficients are the same in both rounds and only this flag changes, so any difference
    // in the result comes from it. When periodic, the two ends must be equal to the last bit, not
    // just close.
    hook.as<GParCompositeSeries>().periodic = periodic;
    const GParCompositeSeries* one[] = {&hook.as<GParCompositeSeries>()};
    CurveList single;
    QVGParCompositeSeriesToGTypedCurves2d(1, one, 0, 0, &single.curves, &st);
    ASSERT_EQ(st, QV_OK);
    single.count = 1;
    QVGetGTypedCurve2dEndPts(&single.curves[0], &a0, &a1, &st);
    EXPECT_EQ(dist(a0, a1) == 0.0, periodic == 1);
    int closed = -1;
    QVTypedCurveIsClosed2d(&single.curves[0], &closed, &st);
    EXPECT_EQ(closed, periodic);  // the form classified again
  }
}

TEST(SeriesConvert, ListRefusalsReturnNothing) {
  TypedCurve l1 = qv::test::par_series({{1}, {0}, {{0.5, 0, 0.5, 0}}, {0, 1}});
  TypedCurve bad = qv::test::par_series({{1}, {0}, {{0.5, 0, 0.5, 0}}, {0, 1}});
  bad.as<GParCompositeSeries>().irat[0] = 9;
  const GParCompositeSeries* list[] = {&l1.as<GParCompositeSeries>(),
                                       &bad.as<GParCompositeSeries>(), nullptr};
  struct Case {
    const char* name;
    int count;
    const GParCompositeSeries** series;
    int status;
  };
  const Case cases[] = {{"no series", 0, list, QV_E_INVALID_ARG},
                        {"a series without a coefficient count", 2, list, QV_E_INVALID_ARG},
                        {"a null series", 3, list + 0, QV_E_INVALID_ARG}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Filled with an address that is not null and is never read as a curve, so that the null check
    // below proves the refusing call wrote the output.
    GTypedCurve2d* curves = reinterpret_cast<GTypedCurve2d*>(list);  // overwritten with null
    int st = -1;
    QVGParCompositeSeriesToGTypedCurves2d(c.count, c.series, 0, 0, &curves, &st);
    EXPECT_EQ(st, c.status);
    EXPECT_EQ(curves, nullptr);
  }
  std::vector<qv::test::Sample> samples = qv::test::corpus();
  std::vector<GTypedCurve2d> typed;
  // The entries are shallow copies and samples still owns every payload, so typed is never
  // released and samples must outlive it.
  for (qv::test::Sample& sample : samples) typed.push_back(*sample.curve.get());
  GParCompositeSeries* records = nullptr;
  int st = -1;
  QVGTypedCurves2dToGParCompositeSeries(0, typed.data(), &records, &st);
  EXPECT_EQ(st, QV_E_INVALID_ARG);
  double fit[16] = {};  // a fit curve's payload
  // The unsupported curve stands last, behind curves that can be converted, so the refusal also
  // shows that no records are handed out for those before it. Leaving it off by passing size - 1
  // makes the same list succeed.
  typed.push_back({fit, QV_TAG_FIT_CURVE});
  QVGTypedCurves2dToGParCompositeSeries(static_cast<int>(typed.size()), typed.data(), &records,
                                        &st);
  EXPECT_EQ(st, QV_E_INVALID_ARG);  // a fit curve has no B-spline form yet
  EXPECT_EQ(records, nullptr);
  QVGTypedCurves2dToGParCompositeSeries(static_cast<int>(typed.size()) - 1, typed.data(), &records,
                                        &st);
  ASSERT_EQ(st, QV_OK);
  for (std::size_t i = 0; i + 1 < typed.size(); ++i) {
    ParSeries one;
    QVGTypedCurve2dToGParCompositeSeries(&typed[i], &one.s, &st);
    EXPECT_EQ(records[i].nSegment, one.s.nSegment) << samples[i].name;
    // The records were returned in one block, but each has arrays of its own. Both levels need
    // releasing, the arrays first.
    QVGParCompositeSeriesFree(&records[i], &st);
  }
  QVFree(records);
}

// Series arrays: the segments of every curve in order, as each curve's own series has them;
// boundaries rebuilt from them hold the same series, and give the same arrays again.
TEST(SeriesArrays, CurvesToArraysToBoundariesAndBack) {
  std::vector<qv::test::Sample> samples = qv::test::corpus();
  const GTypedCurve2d curves[] = {*samples[1].curve.get(), *samples[10].curve.get(),
                                  *samples[11].curve.get()};  // line string, cubic, quarter
  Arrays arrays;
  int st = -1;
  QVGTypedCurves2dToSeriesArray(3, curves, &arrays.numSegments, &arrays.curveSegments,
                                &arrays.periodic, &arrays.degree, &arrays.irat, &arrays.ibase,
                                &arrays.curveSeries, &arrays.knots, &st);
  ASSERT_EQ(st, QV_OK);
  // Counts segments across all curves and is not reset per curve, because the segment arrays are
  // flat. After the loops it must equal the total, which shows that no segment was left over.
  int at = 0;
  for (int c = 0; c < 3; ++c) {
    ParSeries own;
    QVGTypedCurve2dToGParCompositeSeries(&curves[c], &own.s, &st);
    ASSERT_EQ(st, QV_OK);
    ASSERT_EQ(arrays.curveSegments[c], own.s.nSegment);
    EXPECT_EQ(arrays.periodic[c], own.s.periodic);
    for (int i = 0; i < own.s.nSegment; ++i, ++at) {
      EXPECT_EQ(arrays.degree[at], own.s.degree[i]);
      EXPECT_EQ(arrays.irat[at], own.s.irat[i]);
      // A series shares knots between neighbours, while the arrays store a start and an end for
      // each segment. Series knots 0, 1, 2 become 0, 1, 1, 2, and segment 1 is found at indices 2
      // and 3.
      EXPECT_EQ(arrays.knots[2 * at], own.s.knots[i]);
      EXPECT_EQ(arrays.knots[2 * at + 1], own.s.knots[i + 1]);
      const int n = (own.s.degree[i] + 1) * (2 + own.s.irat[i]);
      for (int j = 0; j < n; ++j) EXPECT_EQ(arrays.curveSeries[at][j], own.s.curveSeries[i][j]);
    }
  }
  EXPECT_EQ(at, arrays.numSegments);

  // One loop that takes all three curves. The rebuilt members stay parametric series and are not
  // turned into B-splines, which is why the second pass can be compared exactly with the first.
  const int loops[] = {3};
  GBoundaries2d rebuilt{};
  QVSeriesArray2GBoundaries2d(1, loops, arrays.curveSegments, arrays.periodic, arrays.degree,
                              arrays.irat, arrays.ibase, arrays.curveSeries, arrays.knots, &rebuilt,
                              &st);
  ASSERT_EQ(st, QV_OK);
  ASSERT_EQ(rebuilt.numBoundaries, 1u);
  ASSERT_EQ(rebuilt.pBoundaries[0].numCurves, 3u);
  for (int c = 0; c < 3; ++c) EXPECT_EQ(rebuilt.pBoundaries[0].pCurves[c].type, QV_TAG_PAR_SERIES);
  Arrays again;
  QVGBoundaries2dToSeriesArray2(&rebuilt, &again.loopCurves, &again.numSegments,
                                &again.curveSegments, &again.periodic, &again.degree, &again.irat,
                                &again.ibase, &again.curveSeries, &again.knots, &st);
  ASSERT_EQ(st, QV_OK);
  EXPECT_EQ(again.loopCurves[0], 3);
  expect_same_arrays(arrays, again, 3);
  QVGBoundariesFreeMem2d(&rebuilt, &st);
  EXPECT_EQ(st, QV_OK);
}

TEST(SeriesArrays, BoundariesBothFormsAgree) {
  TwoLoops two;
  Arrays a, b;
  int st = -1;
  QVGBoundaries2dToSeriesArray2(&two.b, &a.loopCurves, &a.numSegments, &a.curveSegments,
                                &a.periodic, &a.degree, &a.irat, &a.ibase, &a.curveSeries, &a.knots,
                                &st);
  ASSERT_EQ(st, QV_OK);
  QVGB2d2Series2s(&two.b, &b.loopCurves, &b.numSegments, &b.curveSegments, &b.periodic, &b.degree,
                  &b.irat, &b.ibase, &b.curveSeries, &b.knots, &st);
  ASSERT_EQ(st, QV_OK);
  // The curves per loop are checked here because expect_same_arrays does not compare them; its
  // last argument is their sum, 2 + 1 = 3.
  EXPECT_EQ(a.loopCurves[0], 2);
  EXPECT_EQ(a.loopCurves[1], 1);
  EXPECT_EQ(b.loopCurves[1], 1);
  EXPECT_EQ(a.periodic[2], 1);  // the circle
  expect_same_arrays(a, b, 3);

  GBoundaries2d empty{};
  Arrays none;
  QVGB2d2Series2s(&empty, &none.loopCurves, &none.numSegments, &none.curveSegments, &none.periodic,
                  &none.degree, &none.irat, &none.ibase, &none.curveSeries, &none.knots, &st);
  EXPECT_EQ(st, QV_E_INVALID_ARG);
  EXPECT_TRUE(none.empty());
}

// Boundaries to series per loop and back: each member is the same curve, and a loop's last
// curve ends where its first begins.
TEST(SeriesBoundaries, LoopsThroughSeriesAndBack) {
  TwoLoops two;
  GParCompositeSeries** series = nullptr;
  int st = -1;
  QVGBoundaries2dToGBoundariesSeries(two.b.pBoundaries, 2, &series, &st);
  ASSERT_EQ(st, QV_OK);
  // Must match the loops of TwoLoops. The series come back without counts, so these sizes steer
  // the conversion back, the checks and the release.
  const int sizes[] = {2, 1};
  GComplexString2d* loops = nullptr;
  QVGBoundariesSeries2dToGBoundaries(series, sizes, 2, 0, 0, &loops, &st);
  ASSERT_EQ(st, QV_OK);
  for (int l = 0; l < 2; ++l) {
    SCOPED_TRACE(testing::Message() << "loop " << l);
    ASSERT_EQ(loops[l].numCurves, static_cast<uint32_t>(sizes[l]));
    for (int j = 0; j < sizes[l]; ++j) {
      const GTypedCurve2d& original = two.b.pBoundaries[l].pCurves[j];
      const GTypedCurve2d& member = loops[l].pCurves[j];
      EXPECT_EQ(member.type, QV_TAG_BSPLINE);
      const qv::test::RecordPtr exact = qv::test::exchange_of(original);
      // The parameter range is read from the original curve and used for the converted member too,
      // which works because both options of the conversion are 0 and parameters are kept.
      const double a = exact->knots[exact->order - 1], b = exact->knots[exact->num_poles];
      for (int i = 0; i <= 100; ++i) {
        const double t = a + (b - a) * i / 100;
        EXPECT_LE(dist(curve_at(member, t), record_at(*exact, t)), 1e-12) << t;
      }
    }
    GPosition2d first_start, first_end, last_start, last_end;
    QVGetGTypedCurve2dEndPts(&loops[l].pCurves[0], &first_start, &first_end, &st);
    QVGetGTypedCurve2dEndPts(&loops[l].pCurves[sizes[l] - 1], &last_start, &last_end, &st);
    // The distance must be exactly 0: the joint is one shared point and not two points within a
    // tolerance. In the circle's loop the first and last member are the same curve, so this tests
    // that it closes on itself.
    EXPECT_EQ(dist(first_start, last_end), 0.0);
  }
  // Both results are released here because the same two pointers receive new arrays in the second
  // half of the test.
  release(2, sizes, loops, series);

  // The order variant raises every member.
  QVGBoundaries2dToGBoundariesSeries(two.b.pBoundaries, 2, &series, &st);
  ASSERT_EQ(st, QV_OK);
  QVGBoundariesSeries2dToGBoundariesOrder(series, sizes, 2, 0, 0, 5, &loops, &st);
  ASSERT_EQ(st, QV_OK);
  EXPECT_EQ(static_cast<const GBspCurve2d*>(loops[1].pCurves[0].pCurve)->order, 5);
  release(2, sizes, loops, series);
}

TEST(SeriesArrays, RebuildRefusesArraysThatDoNotDescribeSeries) {
  const int one_loop[] = {1}, empty_loop[] = {0}, one_segment[] = {1}, two_segments[] = {2},
            no_segment[] = {0}, periodic[] = {0};
  const int degree[] = {1, 1}, irat[] = {0, 0}, ibase[] = {1, 1}, code[] = {7, 0};
  // Two unit lines along x: the first runs from (0, 0) to (1, 0), the second from (1, 0) to (2,
  // 0). Cases with one segment read only the first entry of each array.
  double c0[] = {0.5, 0, 0.5, 0}, c1[] = {1.5, 0, 0.5, 0};
  double* coefficients[] = {c0, c1};
  // Knots come as a start and an end per segment. In the first set the second segment starts at 1,
  // where the first ends; in the other it starts at 1.5, which leaves the parameters 1 to 1.5
  // uncovered.
  const double knots[] = {0, 1, 1, 2}, apart[] = {0, 1, 1.5, 2};
  struct Case {
    const char* name;
    int count;
    const int *loops, *segments, *codes;
    const double* knots;
    int status;
  };
  const Case cases[] = {
      {"two joined segments", 1, one_loop, two_segments, irat, knots, QV_OK},
      {"one segment", 1, one_loop, one_segment, irat, knots, QV_OK},
      {"no loop", 0, one_loop, one_segment, irat, knots, QV_E_INVALID_ARG},
      {"an empty loop", 1, empty_loop, one_segment, irat, knots, QV_E_INVALID_ARG},
      {"a curve without segments", 1, one_loop, no_segment, irat, knots, QV_E_INVALID_ARG},
      {"a code without a count", 1, one_loop, one_segment, code, knots, QV_E_INVALID_ARG},
      {"segments that do not follow", 1, one_loop, two_segments, irat, apart, QV_E_INVALID_ARG},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GBoundaries2d b{};
    int st = -1;
    QVSeriesArray2GBoundaries2d(c.count, c.loops, c.segments, periodic, degree, c.codes, ibase,
                                coefficients, c.knots, &b, &st);
    EXPECT_EQ(st, c.status);
    // A refusal must leave no loops behind, and a success must return some. The release afterwards
    // runs in both cases.
    EXPECT_EQ(b.pBoundaries == nullptr, c.status != QV_OK);
    QVGBoundariesFreeMem2d(&b, &st);
  }
}

// Every allocating conversion reports a failed allocation with status 6 and leaves nothing
// allocated but what the caller releases as usual.
TEST(SeriesConvert, AllocationFailures) {
  std::vector<qv::test::Sample> samples = qv::test::corpus();
  const GTypedCurve2d& chain = *samples.back().curve.get();
  std::vector<qv::test::Sample> series = qv::test::series_corpus();
  const auto& par = series[3].curve.as<GParCompositeSeries>();
  const std::initializer_list<int> failed = {QV_E_NO_MEMORY};
  // Each callback creates its outputs as locals, so whatever a failed run left in them is released
  // before the next run. The list after it names the statuses a failed allocation may give.
  qv::test::for_each_allocation_failure(
      [&](int* status) {
        ParSeries s;
        QVGTypedCurve2dToGParCompositeSeries(&chain, &s.s, status);
      },
      {QV_E_NO_MEMORY, QV_E_FAILED});  // the exchange conversion's own allocations give 1
  qv::test::for_each_allocation_failure(
      [&](int* status) {
        TypedCurve c;
        QVGParCompositeSeriesToGTypedCurve2dOrder(&par, 0, 0, 5, c.get(), status);
      },
      failed);
  qv::test::for_each_allocation_failure(
      [&](int* status) {
        const GParCompositeSeries* list[] = {&par, &par};
        CurveList out;
        // Can be set before the call because the destructor looks at the count only when the array
        // is not null.
        out.count = 2;
        QVGParCompositeSeriesToGTypedCurves2d(2, list, 0, 0, &out.curves, status);
      },
      failed);
  TwoLoops two;
  qv::test::for_each_allocation_failure(
      [&](int* status) {
        Arrays a;
        QVGB2d2Series2s(&two.b, &a.loopCurves, &a.numSegments, &a.curveSegments, &a.periodic,
                        &a.degree, &a.irat, &a.ibase, &a.curveSeries, &a.knots, status);
        if (*status != QV_OK) {
          EXPECT_TRUE(a.empty());
        }
      },
      {QV_E_NO_MEMORY, QV_E_FAILED});
  qv::test::for_each_allocation_failure(
      [&](int* status) {
        Arrays a;
        QVGBoundaries2dToSeriesArray2(&two.b, &a.loopCurves, &a.numSegments, &a.curveSegments,
                                      &a.periodic, &a.degree, &a.irat, &a.ibase, &a.curveSeries,
                                      &a.knots, status);
        if (*status != QV_OK) {
          EXPECT_TRUE(a.empty());
          return;
        }
        GBoundaries2d b{};
        int st = -1;
        // The second conversion works on the arrays of the first, so it runs only if that
        // succeeded. Its status is passed on through *status, which lets a failure in either stage
        // reach the check.
        QVSeriesArray2GBoundaries2d(2, a.loopCurves, a.curveSegments, a.periodic, a.degree, a.irat,
                                    a.ibase, a.curveSeries, a.knots, &b, &st);
        *status = st;
        if (st != QV_OK) {
          EXPECT_EQ(b.pBoundaries, nullptr);
        }
        QVGBoundariesFreeMem2d(&b, &st);
      },
      {QV_E_NO_MEMORY, QV_E_FAILED});
  qv::test::for_each_allocation_failure(
      [&](int* status) {
        GParCompositeSeries** s = nullptr;
        QVGBoundaries2dToGBoundariesSeries(two.b.pBoundaries, 2, &s, status);
        if (*status != QV_OK) {
          EXPECT_EQ(s, nullptr);
          return;
        }
        const int sizes[] = {2, 1};
        GComplexString2d* loops = nullptr;
        int st = -1;
        QVGBoundariesSeries2dToGBoundaries(s, sizes, 2, 0, 0, &loops, &st);
        *status = st;
        if (st != QV_OK) {
          EXPECT_EQ(loops, nullptr);
        }
        // Runs after a failure of the second stage too: loops is then null, and only the series
        // from the first stage are released.
        release(2, sizes, loops, s);
      },
      {QV_E_NO_MEMORY, QV_E_FAILED});
}

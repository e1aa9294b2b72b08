// Composite series records: allocation, release, copies (their counts checked first), the
// model series' validation, end points and range boxes.
#include <gtest/gtest.h>
#include <kelbra/series.h>
#include <qvgeom2d.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "tests/support/alloc_failure.h"
#include "tests/support/corpus.h"
#include "tests/support/message_capture.h"
#include "tests/support/tolerance_scope.h"

namespace {

using qv::test::TypedCurve;

double dist(const GPosition2d& a, const GPosition2d& b) { return std::hypot(a.x - b.x, a.y - b.y); }

// The point of segment i of a record at local parameter u, by the spline library.
template <class R>
GPosition2d segment_point(const R& r, int dimension, int i, double u) {
  // The template works for both records because their segment fields have the same names; the
  // dimension is passed in separately. Three values are reserved for a series in space, of which
  // only x and y are returned.
  double p[3];
  int rc = -1;
  KbSeriesSegmentEval(&rc, dimension, r.degree[i], r.irat[i], r.ibase[i], r.curveSeries[i], u, p);
  EXPECT_EQ(rc, KB_OK);
  return {p[0], p[1]};
}

// Values in one row of coefficients. A parametric series has 2 for code 0, 4 for code 3 and 3 for
// the other codes. A model series has its dimension plus the code, so a rational one in space has
// 3 + 1 = 4.
int row_values(const GParCompositeSeries&, int code) { return code == 0 ? 2 : (code == 3 ? 4 : 3); }
int row_values(const GModelCompositeSeries& s, int code) { return s.dimension + code; }

// Two records with the same fields and coefficients.
template <class R>
testing::AssertionResult same_series(const R& a, const R& b) {
  // Stops at the first difference and names it. Counts are compared before anything is indexed by
  // them. The dimension of model series is not compared here, so the copy test checks it on its
  // own.
  if (a.nSegment != b.nSegment || a.periodic != b.periodic)
    return testing::AssertionFailure() << "counts or periodic flags differ";
  for (int i = 0; i < a.nSegment; ++i) {
    if (a.degree[i] != b.degree[i] || a.irat[i] != b.irat[i] || a.ibase[i] != b.ibase[i])
      return testing::AssertionFailure() << "segment " << i << " differs";
    // Sized only after degree and code were found equal, so both records have this many values:
    // degree 2 with rows of 3 gives 9.
    const int n = (a.degree[i] + 1) * row_values(a, a.irat[i]);
    for (int j = 0; j < n; ++j)
      if (a.curveSeries[i][j] != b.curveSeries[i][j])
        return testing::AssertionFailure() << "coefficient " << j << " of segment " << i;
  }
  // Runs up to and including nSegment, since a series has one knot more than segments.
  for (int i = 0; i <= a.nSegment; ++i)
    if (a.knots[i] != b.knots[i]) return testing::AssertionFailure() << "knot " << i;
  if (a.start_end_parameters[0] != b.start_end_parameters[0] ||
      a.start_end_parameters[1] != b.start_end_parameters[1])
    return testing::AssertionFailure() << "start and end parameters differ";
  return testing::AssertionSuccess();
}

// A parametric series record owned by the test.
struct ParSeries {
  GParCompositeSeries s{};
  ~ParSeries() {
    int st = 0;
    QVGParCompositeSeriesFree(&s, &st);
  }
};
// Also used for allocations that are refused part way: its destructor releases the arrays that
// were made before the refusal.
struct ModelSeries {
  GModelCompositeSeries s{};
  ~ModelSeries() {
    int st = 0;
    QVGModelCompositeSeriesFree(&s, &st);
  }
};

// Moves one curve out of a temporary corpus, so each caller gets a fresh record that it may
// damage. The indices 0 and 1 depend on the order of the series corpus.
TypedCurve plane_model() { return std::move(qv::test::series_corpus()[0].curve); }
TypedCurve space_model() { return std::move(qv::test::series_corpus()[1].curve); }

}  // namespace

TEST(SeriesMemory, AllocationShapesTheRecordAndFreeReleasesIt) {
  // The count of live blocks is taken before the inner scope and compared after it, when both
  // records have been released, so a block left behind by either release shows up.
  const int live = KbTestLiveBlocks();
  {
    GParCompositeSeries s;
    s.periodic = 7;  // the record is cleared
    int st = -1;
    QVGParCompositeSeriesAlloc(3, 4, 3, &s, &st);
    ASSERT_EQ(st, QV_OK);
    EXPECT_EQ(s.nSegment, 3);
    EXPECT_EQ(s.periodic, 0);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(s.degree[i], 0);
      // The coefficients of all segments lie in one run of 3 * 4 * 3 = 36 values, and segment 2
      // starts at offset 24. Tests below rely on this when they fill every segment through
      // curveSeries[0].
      EXPECT_EQ(s.curveSeries[i], s.curveSeries[0] + 12 * i);  // 4 rows of 3 a segment
    }
    EXPECT_EQ(s.knots[3], 0.0);
    QVGParCompositeSeriesFree(&s, &st);
    EXPECT_EQ(st, QV_OK);
    // The release clears the pointers, and this is what makes a second release of the same record
    // possible.
    EXPECT_EQ(s.degree, nullptr);
    EXPECT_EQ(s.curveSeries, nullptr);
    EXPECT_EQ(s.knots, nullptr);
    QVGParCompositeSeriesFree(&s, &st);  // a second release finds nothing
    EXPECT_EQ(st, QV_OK);

    GModelCompositeSeries m;
    QVGModelCompositeSeriesAlloc(3, 2, 2, 4, &m, &st);
    ASSERT_EQ(st, QV_OK);
    EXPECT_EQ(m.dimension, 3);
    QVGModelCompositeSeriesFree(&m, &st);
    EXPECT_EQ(st, QV_OK);
  }
  EXPECT_EQ(KbTestLiveBlocks(), live);

  struct Case {
    const char* name;
    // After the dimension come the number of segments, the rows per segment and the values per
    // row.
    int dimension, n, a, b;
  };
  const Case refused[] = {{"no segment", 2, 0, 2, 2},
                          {"negative count", 2, -3, 2, 2},
                          {"dimension 4", 4, 2, 2, 4},
                          {"rows of 5", 2, 2, 2, 5},
                          {"no rows", 3, 2, 0, 4},
                          {"51 rows", 2, 1, 51, 2},
                          {"a count beyond memory", 2, INT_MAX, 2, 2}};
  for (const Case& c : refused) {
    SCOPED_TRACE(c.name);
    ModelSeries m;
    int st = -1;
    QVGModelCompositeSeriesAlloc(c.dimension, c.n, c.a, c.b, &m.s, &st);
    EXPECT_EQ(st, QV_E_INVALID_ARG);
    EXPECT_EQ(m.s.curveSeries, nullptr);  // arrays made before the refusal stay for the free
  }
  qv::test::for_each_allocation_failure([](int* status) {
    ParSeries p;
    QVGParCompositeSeriesAlloc(5, 6, 4, &p.s, status);
  });
}

// A copy into a record allocated with the source's counts is the source, for every series of
// the corpus.
TEST(SeriesMemory, CopyGivesTheSameSeries) {
  for (qv::test::Sample& sample : qv::test::series_corpus()) {
    SCOPED_TRACE(sample.name);
    int st = -1;
    if (sample.curve->type == QV_TAG_MODEL_SERIES) {
      const auto& src = sample.curve.as<GModelCompositeSeries>();
      ModelSeries target;
      // Four rows of four values are more than some sources use. Only the counts of the source
      // decide how much is copied, so the spare room does not matter, but a corpus series above
      // degree 3 would need more rows.
      QVGModelCompositeSeriesAlloc(src.dimension, src.nSegment, 4, 4, &target.s, &st);
      ASSERT_EQ(st, QV_OK);
      QVModelCompositeSeriesCopy(&src, &target.s, &st);
      ASSERT_EQ(st, QV_OK);
      EXPECT_EQ(target.s.dimension, src.dimension);
      EXPECT_TRUE(same_series(target.s, src));
    } else {
      const auto& src = sample.curve.as<GParCompositeSeries>();
      ParSeries target;
      QVGParCompositeSeriesAlloc(src.nSegment, 4, 4, &target.s, &st);
      ASSERT_EQ(st, QV_OK);
      QVParCompositeSeriesCopy(&src, &target.s, &st);
      ASSERT_EQ(st, QV_OK);
      EXPECT_TRUE(same_series(target.s, src));
      QVParCompositeSeriesCopy(&target.s, &target.s, &st);  // onto itself: nothing changes
      EXPECT_EQ(st, QV_OK);
      EXPECT_TRUE(same_series(target.s, src));
    }
  }
}

// The copy sizes each segment's coefficients from its degree and code: a count that cannot
// size them (a negative degree, a code without a count, no segment) is refused with status 5
// before anything is written, so the target keeps what it held.
TEST(SeriesMemory, CopyRefusesCountsItCannotSizeFrom) {
  // Sizes follow from the degrees and codes given below: degree 1 with code 0 takes 2 rows of 2
  // values, degree 2 with code 1 takes 3 rows of 3.
  const std::vector<double> line = {0.5, 0.5, 0.5, 0.5};
  const std::vector<double> quarter = {0.75, 2.25, 1.25, -0.5, 1.5, 0.5, -0.25, 0.25, 0.25};
  struct Case {
    const char* name;
    void (*damage)(GParCompositeSeries&);
  };
  const Case cases[] = {
      {"a negative degree", [](GParCompositeSeries& s) { s.degree[1] = -2; }},
      {"a degree beyond the storage", [](GParCompositeSeries& s) { s.degree[0] = 60; }},
      {"code 4", [](GParCompositeSeries& s) { s.irat[1] = 4; }},
      {"a negative code", [](GParCompositeSeries& s) { s.irat[0] = -1; }},
      {"no segment", [](GParCompositeSeries& s) { s.nSegment = 0; }},
      {"a negative count", [](GParCompositeSeries& s) { s.nSegment = -5; }},
      {"a segment without coefficients",
       [](GParCompositeSeries& s) { s.curveSeries[1] = nullptr; }},
      {"no knots", [](GParCompositeSeries& s) { s.knots = nullptr; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TypedCurve source = qv::test::par_series({{1, 2}, {0, 1}, {line, quarter}, {0, 1, 2}});
    GParCompositeSeries& src = source.as<GParCompositeSeries>();
    GParCompositeSeries keep = src;  // the arrays, for the release after the damage
    // The copy in keep shares the table of segment pointers with src, so an entry that a case sets
    // to null is lost in both. It has to be saved separately.
    double* second = src.curveSeries[1];
    ParSeries target;
    int st = -1;
    QVGParCompositeSeriesAlloc(2, 3, 3, &target.s, &st);
    ASSERT_EQ(st, QV_OK);
    // Two segments of 3 rows of 3 values make 18 in one run. These marks and the degree of 9 show
    // afterwards that a refused copy wrote nothing.
    for (int j = 0; j < 18; ++j) target.s.curveSeries[0][j] = -7.0;
    target.s.degree[0] = 9;
    c.damage(src);
    QVParCompositeSeriesCopy(&src, &target.s, &st);
    EXPECT_EQ(st, QV_E_INVALID_ARG);
    EXPECT_EQ(target.s.nSegment, 2);
    EXPECT_EQ(target.s.degree[0], 9);
    for (int j = 0; j < 18; ++j) EXPECT_EQ(target.s.curveSeries[0][j], -7.0);
    // The table entry is put back first and then the record's own fields, so the source's
    // destructor sees every array again, whichever case was run.
    keep.curveSeries[1] = second;
    src = keep;
  }
  {
    TypedCurve model = plane_model();
    auto& src = model.as<GModelCompositeSeries>();
    ModelSeries target;
    int st = -1;
    QVGModelCompositeSeriesAlloc(2, 2, 3, 3, &target.s, &st);
    ASSERT_EQ(st, QV_OK);
    src.irat[0] = 2;  // a parametric series' code, not a model series'
    QVModelCompositeSeriesCopy(&src, &target.s, &st);
    EXPECT_EQ(st, QV_E_INVALID_ARG);
    // Each damage is undone before the next one, so every refusal has exactly one cause.
    src.irat[0] = 0;
    src.dimension = 4;
    QVModelCompositeSeriesCopy(&src, &target.s, &st);
    EXPECT_EQ(st, QV_E_INVALID_ARG);
    src.dimension = 2;
    // A shallow copy with one pointer removed. The target still owns all the arrays, and the copy
    // is never released.
    GModelCompositeSeries missing = target.s;
    missing.ibase = nullptr;  // a target array missing
    QVModelCompositeSeriesCopy(&src, &missing, &st);
    EXPECT_EQ(st, QV_E_INVALID_ARG);
  }
}

TEST(SeriesValid, ModelSeriesChecksInOrder) {
  qv::test::ToleranceScope tol(1e-6, 1e-12);
  qv::test::ValidationScope on(true, false);
  const std::string g = "GGModelCompositeSeries: ";
  struct Case {
    const char* name;
    void (*damage)(GModelCompositeSeries&);
    std::vector<std::string> messages;
  };
  // An empty message list means the series must be found valid. Cases with two kinds of damage
  // show whether checking goes on: after dimension 4 or a negative degree the second fault stays
  // unreported, after periodic 2 it is reported. The last two cases shift the second segment in x
  // on either side of the 1e-6 tolerance, by 1e-3 and by 1e-7.
  const Case cases[] = {
      {"as built", [](GModelCompositeSeries&) {}, {}},
      {"a null array", [](GModelCompositeSeries& s) { s.ibase = nullptr; }, {g + "NULL pointer"}},
      {"dimension 4 ends the checks",
       [](GModelCompositeSeries& s) {
         s.dimension = 4;
         s.degree[0] = -1;
       },
       {g + "dimension != 2 or 3"}},
      {"no segment", [](GModelCompositeSeries& s) { s.nSegment = 0; }, {g + "nSegment < 1"}},
      {"periodic 2 goes on",
       [](GModelCompositeSeries& s) {
         s.periodic = 2;
         s.knots[1] = std::nan("");
       },
       {g + "periodic uninitialized", g + "knot value is NAN"}},
      {"a negative degree ends the checks",
       [](GModelCompositeSeries& s) {
         s.degree[1] = -1;
         s.knots[0] = std::nan("");
       },
       {g + "degree < 0"}},
      {"irat 2", [](GModelCompositeSeries& s) { s.irat[0] = 2; }, {g + "irat uninitialized"}},
      {"ibase 0", [](GModelCompositeSeries& s) { s.ibase[1] = 0; }, {g + "ibase uninitialized"}},
      {"a NaN coefficient",
       [](GModelCompositeSeries& s) { s.curveSeries[1][7] = std::nan(""); },
       {g + "curveSeries value is NAN", "GComplexString: curves are not connected"}},
      {"a NaN end parameter",
       [](GModelCompositeSeries& s) { s.start_end_parameters[1] = std::nan(""); },
       {g + "start_end_parameters is NaN"}},
      {"decreasing knots",
       [](GModelCompositeSeries& s) { s.knots[1] = 3.0; },
       {g + "Invalid knots"}},
      {"segments apart",
       [](GModelCompositeSeries& s) { s.curveSeries[1][0] += 1e-3; },
       {"GComplexString: curves are not connected"}},
      {"segments within the tolerance",
       [](GModelCompositeSeries& s) { s.curveSeries[1][0] += 1e-7; },
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TypedCurve model = plane_model();
    auto& s = model.as<GModelCompositeSeries>();
    // Keeps the original pointers and flags, because a case may set an array pointer to null.
    // Putting them back at the end lets the model release all its arrays.
    const GModelCompositeSeries keep = s;
    c.damage(s);
    qv::test::MessageCapture messages;
    int valid = -1, st = -1;
    QVGModelCompositeSeriesValid_2(0, &s, &valid, &st);
    EXPECT_EQ(st, QV_OK);
    EXPECT_EQ(valid, c.messages.empty() ? 1 : 0);
    EXPECT_EQ(messages.messages(), c.messages);
    s = keep;  // its arrays, for the release
  }
}

// Knots 0, 1, 1, 2 pass (an empty interval is no fault), 0, 2, 1 do not; in space the third
// coordinate counts for the joints.
TEST(SeriesValid, KnotsAndJointsInThePlaneAndInSpace) {
  qv::test::ToleranceScope tol(1e-6, 1e-12);
  qv::test::ValidationScope on(true, false);
  // The middle segment has degree 0 and stays at (1, 0), where the first line ends and the last
  // begins. All joints therefore meet, and only the knots decide between the two cases.
  const std::vector<double> a = {0.5, 0, 0.5, 0}, point = {1, 0}, b = {1.5, 0, 0.5, 0};
  struct Case {
    const char* name;
    std::vector<double> knots;
    int valid;
  };
  const Case cases[] = {{"0 1 1 2", {0, 1, 1, 2}, 1}, {"0 2 1 3", {0, 2, 1, 3}, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TypedCurve m = qv::test::model_series(2, {{1, 0, 1}, {0, 0, 0}, {a, point, b}, c.knots});
    qv::test::MessageCapture messages;
    int valid = -1, st = -1;
    QVGModelCompositeSeriesValid_2(0, &m.as<GModelCompositeSeries>(), &valid, &st);
    EXPECT_EQ(valid, c.valid);
    if (!c.valid) {
      EXPECT_EQ(messages.messages(),
                std::vector<std::string>{"GGModelCompositeSeries: Invalid knots"});
    }
  }
  TypedCurve space = space_model();
  auto& s = space.as<GModelCompositeSeries>();
  // Index 2 of the first row is the constant z term, so x and y still meet at the joint and a
  // check in the plane alone would find nothing.
  s.curveSeries[1][2] += 1e-3;  // the quarter lifted off the line's end, in z only
  qv::test::MessageCapture messages;
  int valid = -1, st = -1;
  QVGModelCompositeSeriesValid_2(0, &s, &valid, &st);
  EXPECT_EQ(valid, 0);
  EXPECT_EQ(messages.messages(),
            std::vector<std::string>{"GComplexString: curves are not connected"});
  {
    // The series is still broken from the step above. With validation switched off for this scope
    // it is reported as valid, and the status is success in both settings.
    qv::test::ValidationScope off(false, false);
    QVGModelCompositeSeriesValid_2(0, &s, &valid, &st);
    EXPECT_EQ(valid, 1);
    EXPECT_EQ(st, QV_OK);
  }
  // The flag was last set to 1, so the 0 expected below must have been written by the refusing
  // call.
  QVGModelCompositeSeriesValid_2(0, nullptr, &valid, &st);
  EXPECT_EQ(st, QV_E_INVALID_ARG);
  EXPECT_EQ(valid, 0);
}

TEST(SeriesQuery, EndPointsOfBothRecords) {
  for (qv::test::Sample& sample : qv::test::series_corpus()) {
    SCOPED_TRACE(sample.name);
    GPosition2d start, end, want_start, want_end;
    int st = -1;
    if (sample.curve->type == QV_TAG_MODEL_SERIES) {
      const auto& s = sample.curve.as<GModelCompositeSeries>();
      QVGetGModelCompositeSeriesEndPts(&s, &start, &end, &st);
      // The curve starts at u = -1 of the first segment and ends at u = 1 of the last. The
      // comparison further down is exact, so the end points must come out to the last bit as the
      // spline library evaluates them.
      want_start = segment_point(s, s.dimension, 0, -1.0);
      want_end = segment_point(s, s.dimension, s.nSegment - 1, 1.0);
    } else {
      const auto& s = sample.curve.as<GParCompositeSeries>();
      QVGetGParCompositeSeriesEndPts(&s, &start, &end, &st);
      want_start = segment_point(s, 2, 0, -1.0);
      want_end = segment_point(s, 2, s.nSegment - 1, 1.0);
    }
    ASSERT_EQ(st, QV_OK);
    EXPECT_EQ(start.x, want_start.x);
    EXPECT_EQ(start.y, want_start.y);
    EXPECT_EQ(end.x, want_end.x);
    EXPECT_EQ(end.y, want_end.y);
  }
  TypedCurve model = space_model();
  GPosition2d start, end;
  int st = -1;
  QVGetGModelCompositeSeriesEndPts(&model.as<GModelCompositeSeries>(), &start, &end, &st);
  ASSERT_EQ(st, QV_OK);
  EXPECT_LE(dist(start, {0, 0}), 1e-15);
  EXPECT_LE(dist(end, {0, 2}), 1e-15);  // x and y of (0, 2, 1)

  // A weight of 0 at the end is a failure of the spline library; a basis code other than 1
  // and a missing array are refused.
  TypedCurve par = qv::test::par_series(
      {{1}, {1}, {{1, 1, 0.5, 0, 0, 0.5}}, {0, 1}});  // weight (1 + u) / 2: 0 at the start
  QVGetGParCompositeSeriesEndPts(&par.as<GParCompositeSeries>(), &start, &end, &st);
  EXPECT_EQ(st, QV_E_FAILED);
  auto& p = par.as<GParCompositeSeries>();
  p.ibase[0] = 2;
  QVGetGParCompositeSeriesEndPts(&p, &start, &end, &st);
  EXPECT_EQ(st, QV_E_INVALID_ARG);
}

// The box of a parametric series holds every point of it and its sides are reached.
TEST(SeriesQuery, RangeBoxOfTheParametricSeries) {
  for (qv::test::Sample& sample : qv::test::series_corpus()) {
    if (sample.curve->type != QV_TAG_PAR_SERIES) continue;
    SCOPED_TRACE(sample.name);
    const auto& s = sample.curve.as<GParCompositeSeries>();
    GBox2d box;
    int st = -1;
    QVGParCompositeSeriesRangeBox(&s, &box, &st);
    ASSERT_EQ(st, QV_OK);
    // Starts inside out, with low above high, so the first sampled point replaces both corners.
    GBox2d seen{{1e300, 1e300}, {-1e300, -1e300}};
    for (int i = 0; i < s.nSegment; ++i) {
      // The 2001 samples step u by 0.001 from -1 to 1, both ends included, so corners at the
      // joints are hit exactly.
      for (int k = 0; k <= 2000; ++k) {
        const GPosition2d p = segment_point(s, 2, i, -1.0 + k / 1000.0);
        EXPECT_TRUE(box.low.x - 1e-13 <= p.x && p.x <= box.high.x + 1e-13 &&
                    box.low.y - 1e-13 <= p.y && p.y <= box.high.y + 1e-13);
        seen.low = {std::min(seen.low.x, p.x), std::min(seen.low.y, p.y)};
        seen.high = {std::max(seen.high.x, p.x), std::max(seen.high.y, p.y)};
      }
    }
    // Looser than the containment test, because the true extreme may lie between two samples and
    // the sampled box then stays slightly smaller than the real one.
    EXPECT_LE(dist(seen.low, box.low), 1e-5);
    EXPECT_LE(dist(seen.high, box.high), 1e-5);
  }
  // The rows (1, 1, 0) and (0, 0, 1) give x = y = 1 / u, which has no bounded box over [-1, 1].
  TypedCurve par = qv::test::par_series({{1}, {1}, {{1, 1, 0, 0, 0, 1}}, {0, 1}});  // weight u
  GBox2d box;
  int st = -1;
  QVGParCompositeSeriesRangeBox(&par.as<GParCompositeSeries>(), &box, &st);
  EXPECT_EQ(st, QV_E_FAILED);  // through infinity at u = 0
  // A zeroed record has no segments, and this is refused as a bad argument, unlike the unbounded
  // curve above, which fails in the calculation.
  GParCompositeSeries empty{};
  QVGParCompositeSeriesRangeBox(&empty, &box, &st);
  EXPECT_EQ(st, QV_E_INVALID_ARG);
}

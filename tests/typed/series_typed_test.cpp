// Composite series through the typed operations and the kind table: the operations that name
// tags 150 and 151 work on every series of the corpus, the others refuse them; series inside
// complex strings and boundaries.
#include <gtest/gtest.h>
#include <qvgeom2d.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/support/alloc_failure.h"
#include "tests/support/corpus.h"
#include "tests/support/message_capture.h"
#include "tests/support/tolerance_scope.h"

namespace {

using qv::test::TypedCurve;

double dist(const GPosition2d& a, const GPosition2d& b) { return std::hypot(a.x - b.x, a.y - b.y); }

bool is_model(const GTypedCurve2d& c) { return c.type == QV_TAG_MODEL_SERIES; }

// The kind's own end points.
void own_end_points(const GTypedCurve2d& c, GPosition2d* a, GPosition2d* b) {
  int st = -1;
  if (is_model(c))
    QVGetGModelCompositeSeriesEndPts(static_cast<const GModelCompositeSeries*>(c.pCurve), a, b,
                                     &st);
  else
    QVGetGParCompositeSeriesEndPts(static_cast<const GParCompositeSeries*>(c.pCurve), a, b, &st);
  EXPECT_EQ(st, QV_OK);
}

// A chain of the parametric series of two curves that meet.
TypedCurve series_chain() {
  std::vector<TypedCurve> members;
  const TypedCurve a = qv::test::line_string({{0, 0}, {2, 0}, {2, 1}});
  const TypedCurve b = qv::test::arc({2, 2}, {1, 0}, 1.0, 1.5 * 3.141592653589793, 0.0);
  members.push_back(qv::test::par_series_of(*a.get()));
  members.push_back(qv::test::par_series_of(*b.get()));
  return qv::test::chain(std::move(members));
}

}  // namespace

// Copies into an existing payload take 151 (allocated like the source by the typed
// allocation), not 150; the copy with allocation refuses 151 after allocating, as the typed
// layer's contract says.
TEST(SeriesTyped, CopiesTakeTheParametricSeries) {
  for (qv::test::Sample& sample : qv::test::series_corpus()) {
    SCOPED_TRACE(sample.name);
    TypedCurve target;
    int st = -1;
    QVTypedCurve2dAllocWithCurve(sample.curve.get(), target.get(), &st);
    ASSERT_EQ(st, QV_OK);
    EXPECT_EQ(target->type, sample.curve->type);
    QVTypedCurveCopy2d(sample.curve.get(), target.get(), &st);
    if (is_model(*sample.curve.get())) {
      EXPECT_EQ(st, QV_E_INVALID_ARG);
      continue;
    }
    ASSERT_EQ(st, QV_OK);
    GPosition2d a, b, c, d;
    own_end_points(*sample.curve.get(), &a, &b);
    own_end_points(*target.get(), &c, &d);
    EXPECT_EQ(dist(a, c), 0.0);
    EXPECT_EQ(dist(b, d), 0.0);
    const auto& s = sample.curve.as<GParCompositeSeries>();
    const auto& t = target.as<GParCompositeSeries>();
    EXPECT_NE(t.curveSeries, s.curveSeries);
    EXPECT_EQ(t.nSegment, s.nSegment);
    EXPECT_EQ(t.curveSeries[s.nSegment - 1][0], s.curveSeries[s.nSegment - 1][0]);

    TypedCurve with_alloc;
    QVGTypedCurveCopyWithAlloc2d(sample.curve.get(), with_alloc.get(), &st);
    EXPECT_EQ(st, QV_E_INVALID_ARG);
    EXPECT_NE(with_alloc->pCurve, nullptr);  // the fresh payload stays for the caller's free
  }
}

// The release of a typed series returns every block; releasing the fields keeps the payload.
TEST(SeriesTyped, ReleaseThroughTheTable) {
  const int live = KbTestLiveBlocks();
  {
    std::vector<qv::test::Sample> samples = qv::test::series_corpus();
    for (qv::test::Sample& sample : samples) {
      SCOPED_TRACE(sample.name);
      void* payload = sample.curve->pCurve;
      int st = -1;
      QVTypedCurveFreeFields2d(sample.curve.get(), &st);
      EXPECT_EQ(st, QV_OK);
      EXPECT_EQ(sample.curve->pCurve, payload);
      const auto* knots = is_model(*sample.curve.get())
                              ? sample.curve.as<GModelCompositeSeries>().knots
                              : sample.curve.as<GParCompositeSeries>().knots;
      EXPECT_EQ(knots, nullptr);
    }
  }
  EXPECT_EQ(KbTestLiveBlocks(), live);
  std::vector<qv::test::Sample> samples = qv::test::series_corpus();
  qv::test::for_each_allocation_failure([&](int* status) {
    GTypedCurve2d copy{};
    QVTypedCurve2dAllocWithCurve(samples[4].curve.get(), &copy, status);
    if (*status == QV_OK) QVTypedCurveCopy2d(samples[4].curve.get(), &copy, status);
    int s = QV_OK;
    QVGTypedCurveFreeMem2d(&copy, &s);
  });
}

// The typed validation calls the model series' own (code 0) and calls the parametric series,
// which has none, a type it cannot validate.
TEST(SeriesTyped, ValidationThroughTheTable) {
  qv::test::ToleranceScope tol(1e-6, 1e-12);
  qv::test::ValidationScope on(true, false);
  for (qv::test::Sample& sample : qv::test::series_corpus()) {
    SCOPED_TRACE(sample.name);
    qv::test::MessageCapture messages;
    int valid = -1, st = -1;
    QVGTypedCurveValid2d(sample.curve.get(), &valid, &st);
    EXPECT_EQ(st, QV_OK);
    if (is_model(*sample.curve.get())) {
      EXPECT_EQ(valid, 1);
      EXPECT_TRUE(messages.messages().empty());
      sample.curve.as<GModelCompositeSeries>().dimension = 4;
      QVGTypedCurveValid2d(sample.curve.get(), &valid, &st);
      EXPECT_EQ(valid, 0);
      EXPECT_EQ(messages.messages(),
                std::vector<std::string>{"GGModelCompositeSeries: dimension != 2 or 3"});
      sample.curve.as<GModelCompositeSeries>().dimension = 2;
    } else {
      EXPECT_EQ(valid, 0);
      EXPECT_EQ(messages.messages(), std::vector<std::string>{"GTypedCurve2d: type is invalid"});
    }
  }
}

// End points for both tags, the range box for 151 only; both agree with the kind's own.
TEST(SeriesTyped, EndPointsAndBoxesThroughTheTable) {
  for (qv::test::Sample& sample : qv::test::series_corpus()) {
    SCOPED_TRACE(sample.name);
    GPosition2d a, b, c, d;
    int st = -1;
    QVGetGTypedCurve2dEndPts(sample.curve.get(), &a, &b, &st);
    ASSERT_EQ(st, QV_OK);
    own_end_points(*sample.curve.get(), &c, &d);
    EXPECT_EQ(dist(a, c), 0.0);
    EXPECT_EQ(dist(b, d), 0.0);
    GBox2d box;
    QVTypedCurveRangeBox2d(sample.curve.get(), &box, &st);
    if (is_model(*sample.curve.get())) {
      EXPECT_EQ(st, QV_E_INVALID_ARG);
      continue;
    }
    ASSERT_EQ(st, QV_OK);
    GBox2d own;
    QVGParCompositeSeriesRangeBox(&sample.curve.as<GParCompositeSeries>(), &own, &st);
    EXPECT_EQ(dist(box.low, own.low), 0.0);
    EXPECT_EQ(dist(box.high, own.high), 0.0);
    for (const GPosition2d& p : {a, b})
      EXPECT_TRUE(box.low.x <= p.x && p.x <= box.high.x && box.low.y <= p.y && p.y <= box.high.y);
  }
}

// The operations whose Parts do not name the series refuse them with their own status.
TEST(SeriesTyped, OtherOperationsRefuseTheSeries) {
  for (qv::test::Sample& sample : qv::test::series_corpus()) {
    SCOPED_TRACE(sample.name);
    GTypedCurve2d* c = sample.curve.get();
    int st = -1;
    double l = 0;
    QVTypedCurveLength2d(c, &l, &st);
    EXPECT_EQ(st, QV_E_BAD_TYPE);
    GPosition2d p;
    GVector2d der[2];
    QVTypedCurveEvaluation2d(c, 0.5, &p, der, &st);
    EXPECT_EQ(st, QV_E_INVALID_ARG);
    GTransf2d t;
    OvTransfIdentity(&t);
    GTypedCurve2d moved{};
    QVTypedCurveTransform2d(c, &t, &moved, &st);
    EXPECT_EQ(st, QV_E_INVALID_ARG);
    EXPECT_EQ(moved.pCurve, nullptr);
    TAVbsp_curve* record = nullptr;
    QVGTypedCurve2dToTAVbsp_curve(c, &record, &st);
    EXPECT_EQ(st, QV_E_INVALID_ARG);
    EXPECT_EQ(record, nullptr);
  }
}

// A chain of parametric series: its box, its end points and its copy go through its members'
// rows; boundaries holding series end their validation at the first such loop.
TEST(SeriesTyped, ChainsAndBoundariesOfSeries) {
  qv::test::ToleranceScope tol(1e-6, 1e-12);
  TypedCurve chain = series_chain();
  const GComplexString2d& cs = chain.as<GComplexString2d>();
  GPosition2d a, b;
  int st = -1;
  QVGetGComplexString2dEndPts(&cs, &a, &b, &st);
  ASSERT_EQ(st, QV_OK);
  EXPECT_LE(dist(a, {0, 0}), 1e-15);
  EXPECT_LE(dist(b, {3, 2}), 1e-15);
  GBox2d box;
  QVComplexStringRangeBox2d(&cs, &box, &st);
  ASSERT_EQ(st, QV_OK);
  EXPECT_LE(dist(box.low, {0, 0}), 1e-14);
  EXPECT_LE(dist(box.high, {3, 2}), 1e-14);
  GComplexString2d copy{};
  QVGComplexStringCopy2d(&cs, &copy, &st);
  ASSERT_EQ(st, QV_OK);
  ASSERT_EQ(copy.numCurves, 2u);
  EXPECT_EQ(copy.pCurves[1].type, QV_TAG_PAR_SERIES);
  EXPECT_NE(copy.pCurves[1].pCurve, cs.pCurves[1].pCurve);
  QVGComplexStringFreeMem2d(&copy, &st);
  EXPECT_EQ(st, QV_OK);

  qv::test::ValidationScope on(true, false);
  GBoundaries2d boundaries{const_cast<GComplexString2d*>(&cs), 1};
  qv::test::MessageCapture messages;
  int valid = -1;
  QVGBoundariesValid2dRegion(&boundaries, &valid, &st);
  EXPECT_EQ(st, QV_OK);
  EXPECT_EQ(valid, 1);
  EXPECT_TRUE(messages.messages().empty());
}

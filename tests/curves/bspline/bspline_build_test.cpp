// Construction of B-spline curves: the default knot vector, copying and taking modes, the
// variadic constructor from points, and the classification that ends every construction.
#include <gtest/gtest.h>
#include <qvgeom2d.h>

#include <climits>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "tests/curves/bspline/bspline_fixture.h"
#include "tests/support/alloc_failure.h"
#include "tests/support/geometry_assert.h"
#include "tests/support/hook_recorder.h"
#include "tests/support/message_capture.h"
#include "tests/support/tolerance_scope.h"

namespace {

using qv::test::SplineData;

// Five poles whose control polygon is 6 long: legs 1, 2, 2, 1.
const std::vector<GPosition2d> kFive = {{0, 0}, {1, 0}, {1, 2}, {3, 2}, {3, 3}};
const std::vector<double> kFiveKnots = {0, 0, 0, 2, 4, 6, 6, 6};

std::vector<double> knots_of(const GBspCurve2d& c) {
  return std::vector<double>(c.pKnots, c.pKnots + c.numKnots);
}

// Arc length by composite Simpson on |C'| over many pieces: a second method for the length.
double simpson_length(const GBspCurve2d& c) {
  const double a = c.pKnots[c.order - 1], b = c.pKnots[c.numPoles];
  const int n = 20000;
  double sum = 0.0;
  for (int i = 0; i <= n; ++i) {
    GPosition2d out[2];
    int status = 0;
    QVBspCurveEval2d(c, a + (b - a) * i / n, 1, out, &status);
    const double f = std::hypot(out[1].x, out[1].y);
    sum += f * (i == 0 || i == n ? 1 : (i % 2 ? 4 : 2));
  }
  return sum * (b - a) / n / 3.0;
}

class BspBuild : public testing::Test {
 protected:
  qv::test::ToleranceScope tol{1e-6, 1e-12};
};

}  // namespace

TEST_F(BspBuild, BothConstructorsGiveTheDefaultKnotVector) {
  GBspCurve2d a{};
  int status = -1;
  QVGBspCurveByOrPts2d(&status, &a, 3, 5, &kFive[0], &kFive[1], &kFive[2], &kFive[3], &kFive[4]);
  ASSERT_EQ(status, QV_OK);
  EXPECT_EQ(knots_of(a), kFiveKnots);
  EXPECT_EQ(a.numKnots, 8u);
  EXPECT_EQ(a.rational, 0);
  EXPECT_EQ(a.pWeights, nullptr);
  EXPECT_EQ(a.pCurve, nullptr);
  QVGBspCurveFreeMem2d(&a, &status);

  std::vector<GPosition2d> poles = kFive;
  GPosition2d* given = poles.data();
  GBspCurve2d b{};
  QVGBspCurveByOrPoKnWeMem2d(&b, 3, 5, &given, 0, nullptr, nullptr, 0, &status);
  ASSERT_EQ(status, QV_OK);
  EXPECT_EQ(knots_of(b), kFiveKnots);
  EXPECT_EQ(b.length, -1.0);       // this constructor does not measure
  EXPECT_EQ(given, poles.data());  // copied, not taken
  QVGBspCurveFreeMem2d(&b, &status);
}

TEST_F(BspBuild, FromPointsClassifiesAndMeasures) {
  const GPosition2d p0{0, 0}, p1{1, 2}, p2{3, 2}, p3{4, 0};
  GBspCurve2d c{};
  c.properties = 3;
  int status = -1;
  QVGBspCurveByOrPts2d(&status, &c, 4, 4, &p0, &p1, &p2, &p3);
  ASSERT_EQ(status, QV_OK);
  EXPECT_EQ(c.properties, 0);
  EXPECT_EQ(c.scope, QV_SCOPE_PLANAR);
  EXPECT_EQ(c.form, QV_FORM_OPEN);
  EXPECT_NEAR(c.length, simpson_length(c), 1e-9);
  QVGBspCurveFreeMem2d(&c, &status);

  // Evenly spaced collinear poles: a straight segment, as long as its chord.
  const GPosition2d q0{0, 0}, q1{1, 1}, q2{2, 2};
  QVGBspCurveByOrPts2d(&status, &c, 2, 3, &q0, &q1, &q2);
  ASSERT_EQ(status, QV_OK);
  EXPECT_EQ(c.scope, QV_SCOPE_LINEAR);
  EXPECT_NEAR(c.length, 2 * std::sqrt(2.0), 1e-12);
  QVGBspCurveFreeMem2d(&c, &status);

  // A closed square of order 2: form 2.
  const GPosition2d s0{0, 0}, s1{1, 0}, s2{1, 1}, s3{0, 1};
  QVGBspCurveByOrPts2d(&status, &c, 2, 5, &s0, &s1, &s2, &s3, &s0);
  ASSERT_EQ(status, QV_OK);
  EXPECT_EQ(c.form, QV_FORM_CLOSED);
  EXPECT_NEAR(c.length, 4.0, 1e-12);
  QVGBspCurveFreeMem2d(&c, &status);
}

TEST_F(BspBuild, FromPointsRefusalsLeaveNoArrays) {
  const GPosition2d p0{0, 0}, p1{1, 0}, near{1 + 5e-7, 0}, p3{2, 1};
  struct Case {
    const char* name;
    int status;
    int order;
    int n;
    const GPosition2d* pts[4];
  };
  const Case cases[] = {
      {"two equal consecutive points", QV_E_INVALID_ARG, 3, 4, {&p0, &p1, &near, &p3}},
      {"a null point", QV_E_NO_MEMORY, 3, 4, {&p0, &p1, nullptr, &p3}},
      {"fewer points than the order", QV_E_INVALID_ARG, 4, 3, {&p0, &p1, &p3, nullptr}},
      {"order 1", QV_E_INVALID_ARG, 1, 3, {&p0, &p1, &p3, nullptr}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GBspCurve2d curve{};
    int status = -1;
    qv::test::HookRecorder hooks;
    QVGBspCurveByOrPts2d(&status, &curve, static_cast<unsigned char>(c.order), c.n, c.pts[0],
                         c.pts[1], c.pts[2], c.pts[3]);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(curve.pPoles, nullptr);
    EXPECT_EQ(curve.pKnots, nullptr);
    EXPECT_EQ(curve.pWeights, nullptr);
    EXPECT_EQ(hooks.errors().back(), (qv::test::Error{c.status, "QVGCvOrPt2d"}));
  }
}

TEST_F(BspBuild, FromPointsAllocationFailures) {
  const GPosition2d p0{0, 0}, p1{1, 2}, p2{3, 2}, p3{4, 0};
  qv::test::for_each_allocation_failure(
      [&](int* status) {
        GBspCurve2d c{};
        QVGBspCurveByOrPts2d(status, &c, 3, 4, &p0, &p1, &p2, &p3);
        if (*status != QV_OK) {
          EXPECT_EQ(c.pPoles, nullptr);
          EXPECT_EQ(c.pKnots, nullptr);
        }
        int s = 0;
        QVGBspCurveFreeMem2d(&c, &s);
      },
      {QV_E_NO_MEMORY, QV_E_FAILED});  // 1: the length's exchange record could not be made
}

// A pole count at the top of int: the knot count (numPoles + order) is formed without overflow
// and the arrays simply cannot be had. Nothing is read from the point list.
TEST_F(BspBuild, PoleCountsAtTheTopOfIntAreRefusedWithoutOverflow) {
  const GPosition2d p0{0, 0}, p1{1, 0}, p2{2, 1};
  GBspCurve2d c{};
  int status = -1;
  QVGBspCurveByOrPts2d(&status, &c, 3, INT_MAX, &p0, &p1, &p2);
  EXPECT_EQ(status, QV_E_NO_MEMORY);
  EXPECT_EQ(c.pPoles, nullptr);
  EXPECT_EQ(c.pKnots, nullptr);

  std::vector<GPosition2d> poles = {p0, p1, p2};
  GPosition2d* given = poles.data();
  GBspCurve2d d{};
  QVGBspCurveByOrPoKnWeMem2d(&d, 3, INT_MAX, &given, 0, nullptr, nullptr, 0, &status);
  EXPECT_EQ(status, QV_E_FAILED);  // the fresh arrays could not be allocated
  EXPECT_EQ(d.pPoles, nullptr);
  EXPECT_EQ(d.pKnots, nullptr);
  EXPECT_EQ(given, poles.data());
}

TEST_F(BspBuild, FromPointsPostValidates) {
  qv::test::ValidationScope post(true, true);
  const GPosition2d p0{0, 0}, p1{1, 2}, p2{3, 2};
  qv::test::HookRecorder hooks;
  qv::test::MessageCapture messages;
  GBspCurve2d c{};
  int status = -1;
  QVGBspCurveByOrPts2d(&status, &c, 3, 3, &p0, &p1, &p2);
  EXPECT_EQ(status, QV_OK);
  EXPECT_TRUE(messages.messages().empty());
  const std::vector<std::string> t = hooks.traces();
  ASSERT_GE(t.size(), 2u);
  EXPECT_EQ(t[t.size() - 2], "QVCvVal2d");
  EXPECT_EQ(t.back(), "QVGCvOrPt2d");
  QVGBspCurveFreeMem2d(&c, &status);
}

TEST_F(BspBuild, RawDataCopyingMode) {
  std::vector<GPosition2d> poles = {{0, 0}, {1, 1}, {2, 0}, {3, 1}};
  std::vector<double> knots = {0, 0, 0, 0.5, 2, 2, 2};
  std::vector<double> weights = {1, 2, 2, 1};
  GPosition2d* p = poles.data();
  double* k = knots.data();
  double* w = weights.data();
  GBspCurve2d c{};
  int status = -1;
  {
    qv::test::HookRecorder hooks;
    QVGBspCurveByOrPoKnWeMem2d(&c, 3, 4, &p, 1, &k, &w, 0, &status);
    ASSERT_EQ(status, QV_OK);
    ASSERT_FALSE(hooks.traces().empty());
    EXPECT_EQ(hooks.traces().back(), "QVStForm2d");  // the constructor's own exit is silent
  }
  EXPECT_EQ(p, poles.data());
  EXPECT_NE(c.pPoles, poles.data());
  EXPECT_EQ(knots_of(c), knots);
  EXPECT_EQ(c.rational, 1);
  ASSERT_NE(c.pWeights, nullptr);
  EXPECT_EQ(c.pWeights[1], 2.0);
  EXPECT_EQ(c.form, QV_FORM_PERIODIC);  // periodic asked for
  EXPECT_EQ(c.scope, QV_SCOPE_PLANAR);
  EXPECT_EQ(c.properties, 0);
  EXPECT_EQ(c.length, -1.0);
  QVGBspCurveFreeMem2d(&c, &status);

  // Coincident poles: no default knots (status 2) and nothing left allocated.
  std::vector<GPosition2d> same = {{1, 1}, {1, 1}, {1, 1}};
  GPosition2d* s = same.data();
  QVGBspCurveByOrPoKnWeMem2d(&c, 2, 3, &s, 0, nullptr, nullptr, 0, &status);
  EXPECT_EQ(status, QV_E_RANGE);
  EXPECT_EQ(c.pPoles, nullptr);
  EXPECT_EQ(c.pKnots, nullptr);

  // Refusals call no hooks.
  qv::test::HookRecorder hooks;
  QVGBspCurveByOrPoKnWeMem2d(&c, 4, 3, &s, 0, nullptr, nullptr, 0, &status);
  EXPECT_EQ(status, QV_E_INVALID_ARG);
  GPosition2d* none = nullptr;
  QVGBspCurveByOrPoKnWeMem2d(&c, 2, 3, &none, 0, nullptr, nullptr, 0, &status);
  EXPECT_EQ(status, QV_E_INVALID_ARG);
  EXPECT_TRUE(hooks.traces().empty());
}

TEST_F(BspBuild, RawDataCopyingModeAllocationFailures) {
  std::vector<GPosition2d> poles = {{0, 0}, {1, 1}, {2, 0}, {3, 1}, {4, 4}};
  std::vector<double> weights = {1, 2, 2, 1, 1};
  qv::test::for_each_allocation_failure(
      [&](int* status) {
        GPosition2d* p = poles.data();
        double* w = weights.data();
        GBspCurve2d c{};
        QVGBspCurveByOrPoKnWeMem2d(&c, 3, 5, &p, 0, nullptr, &w, 0, status);
        if (*status != QV_OK) {
          EXPECT_EQ(c.pPoles, nullptr);
        }
        int s = 0;
        QVGBspCurveFreeMem2d(&c, &s);
      },
      {QV_E_FAILED});
}

TEST_F(BspBuild, RawDataTakingMode) {
  auto* poles = static_cast<GPosition2d*>(QVAlloc(5 * sizeof(GPosition2d)));
  auto* knots = static_cast<double*>(QVAlloc(8 * sizeof(double)));
  for (int i = 0; i < 5; ++i) poles[i] = kFive[i];
  for (int i = 0; i < 8; ++i) knots[i] = kFiveKnots[i] / 6;
  GPosition2d* p = poles;
  double* k = knots;
  GBspCurve2d c{};
  int status = -1;
  QVGBspCurveByOrPoKnWeMem2d(&c, 3, 5, &p, 0, &k, nullptr, 1, &status);
  ASSERT_EQ(status, QV_OK);
  EXPECT_EQ(c.pPoles, poles);  // adopted
  EXPECT_EQ(c.pKnots, knots);
  EXPECT_EQ(p, nullptr);  // the caller's pointers are handed over
  EXPECT_EQ(k, nullptr);
  EXPECT_EQ(c.rational, 0);
  EXPECT_EQ(c.form, QV_FORM_OPEN);

  // Taking mode again on the same record with its own arrays: nothing changes hands.
  p = c.pPoles;
  QVGBspCurveByOrPoKnWeMem2d(&c, 3, 5, &p, 0, nullptr, nullptr, 1, &status);
  EXPECT_EQ(status, QV_OK);
  EXPECT_EQ(p, poles);
  EXPECT_EQ(c.pKnots, knots);  // the record's knots are kept as written
  QVGBspCurveFreeMem2d(&c, &status);

  // No knots anywhere: the record gets the default knot vector instead of none.
  auto* fresh = static_cast<GPosition2d*>(QVAlloc(5 * sizeof(GPosition2d)));
  for (int i = 0; i < 5; ++i) fresh[i] = kFive[i];
  p = fresh;
  GBspCurve2d d{};
  QVGBspCurveByOrPoKnWeMem2d(&d, 3, 5, &p, 0, nullptr, nullptr, 1, &status);
  ASSERT_EQ(status, QV_OK);
  ASSERT_NE(d.pKnots, nullptr);
  EXPECT_EQ(knots_of(d), kFiveKnots);
  QVGBspCurveFreeMem2d(&d, &status);
}

// Taking mode with no knots anywhere allocates the default vector; when that fails the status
// is 6, the record keeps the adopted poles (nothing is released in this mode) and has no knots.
TEST_F(BspBuild, RawDataTakingModeDefaultKnotsUnderAllocationFailure) {
  qv::test::for_each_allocation_failure([&](int* status) {
    auto* poles = static_cast<GPosition2d*>(QVAlloc(5 * sizeof(GPosition2d)));
    if (!poles) {  // the test's own array: no failure of the call under test
      *status = QV_E_NO_MEMORY;
      return;
    }
    for (int i = 0; i < 5; ++i) poles[i] = kFive[i];
    GPosition2d* p = poles;
    GBspCurve2d c{};
    QVGBspCurveByOrPoKnWeMem2d(&c, 3, 5, &p, 0, nullptr, nullptr, 1, status);
    EXPECT_EQ(c.pPoles, poles);  // adopted on every path
    EXPECT_EQ(p, nullptr);
    if (*status == QV_OK) {
      EXPECT_EQ(knots_of(c), kFiveKnots);
    } else {
      EXPECT_EQ(c.pKnots, nullptr);
    }
    int s = 0;
    QVGBspCurveFreeMem2d(&c, &s);  // the caller's release of the adopted arrays
  });
}

TEST_F(BspBuild, SetPropertiesMeasuresOnlyAnUnknownLength) {
  SplineData d;
  d.order = 3;
  d.poles = {{2, 0}, {2, 2}, {0, 2}};
  d.knots = {0, 0, 0, 1, 1, 1};
  d.weights = {1, std::sqrt(0.5), 1};  // a quarter of the circle of radius 2
  GBspCurve2d c = d.record();
  c.properties = 2;
  c.form = 0;
  c.scope = 0;
  int status = -1;
  QVGBspCurveSetProperties2d(&c, 0, &status);
  ASSERT_EQ(status, QV_OK);
  EXPECT_EQ(c.properties, 0);
  EXPECT_EQ(c.scope, QV_SCOPE_PLANAR);
  EXPECT_EQ(c.form, QV_FORM_OPEN);
  EXPECT_NEAR(c.length, std::numbers::pi, 1e-12);
  c.length = 7.0;
  QVGBspCurveSetProperties2d(&c, 1, &status);
  EXPECT_EQ(c.length, 7.0);
  EXPECT_EQ(c.form, QV_FORM_PERIODIC);
}

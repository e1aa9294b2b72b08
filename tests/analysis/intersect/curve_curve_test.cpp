// B-spline curves against each other through the spline library: crossings, a contact, an
// overlap, the result slots, nothing found, allocation failures.
#include <gtest/gtest.h>
#include <qvgeom2d.h>

#include <cmath>

#include "tests/analysis/intersect/intersect_support.h"
#include "tests/support/alloc_failure.h"
#include "tests/support/geometry_assert.h"
#include "tests/support/tolerance_scope.h"

namespace {

using qv::test::HandedOut;
using qv::test::SplineData;

// Intersects pairs of B-spline curves through QVIntersectCvCv2d and checks the arrays it hands
// back. Most tests build SplineData, take records from it and pass them to the intersect helper,
// which stores the results in a HandedOut; the at helper then turns parameters back into points.
// The tests that need control over the pointers or the status call the library directly. The
// fixture's tolerance scope covers each test body.
class CurveCurveTest : public testing::Test {
 protected:
  qv::test::ToleranceScope tol{1e-6, 1e-12};
  static constexpr double kTol = 1e-6;
};

// Evaluates the curve so that a returned parameter can be compared with its point. The status
// check is an EXPECT because the ASSERT macros return without a value and so cannot stand in a
// function that returns one.
GPosition2d at(const GBspCurve2d& c, double u) {
  GPosition2d p;
  int status = -1;
  QVGBspCurveGetPositionFromParameter2d(&c, u, &p, &status);
  EXPECT_EQ(status, QV_OK);
  return p;
}

// Returns the status instead of checking it, so the caller can stop its own test before reading
// arrays that a failed call never filled.
int intersect(const GBspCurve2d& a, const GBspCurve2d& b, HandedOut* h) {
  int status = -1;
  QVIntersectCvCv2d(&a, &b, &h->numPoints, &h->points, &h->pars1, &h->pars2, &h->numOverlaps,
                    &status);
  return status;
}

}  // namespace

TEST_F(CurveCurveTest, SevenCrossingsWithTheirParameters) {
  SplineData wd = qv::test::wave_data(), td = qv::test::tilted_data();
  const GBspCurve2d a = wd.record(), b = td.record();
  HandedOut h;
  ASSERT_EQ(intersect(a, b, &h), QV_OK);
  ASSERT_EQ(h.numPoints, 7);
  EXPECT_EQ(h.numOverlaps, 0);
  for (int i = 0; i < h.numPoints; ++i) {
    EXPECT_POS_NEAR(at(a, h.pars1[i]), h.points[i], kTol);
    EXPECT_POS_NEAR(at(b, h.pars2[i]), h.points[i], kTol);
    if (i > 0) {
      // Strictly rising parameters on the first curve fix the order of the results and also rule
      // out one crossing being reported twice.
      EXPECT_LT(h.pars1[i - 1], h.pars1[i]);
    }
  }
}

TEST_F(CurveCurveTest, ContactAndOverlapSlots) {
  SplineData up = qv::test::parabola_data(1.0), down = qv::test::parabola_data(-1.0);
  HandedOut h;
  ASSERT_EQ(intersect(up.record(), down.record(), &h), QV_OK);
  // The parabolas only touch at the origin, and a contact counts as one point, neither two
  // crossings nor a short overlap.
  ASSERT_EQ(h.numPoints, 1);
  EXPECT_EQ(h.numOverlaps, 0);
  EXPECT_POS_NEAR(h.points[0], (GPosition2d{0, 0}), kTol);
  // The wave against itself reversed: one overlap in two slots, start then end.
  SplineData wd = qv::test::wave_data(), rd = qv::test::wave_data();
  // Reversing the poles alone gives the same curve run backwards only while the knots and weights
  // read the same both ways. Parameter u on one then matches 5 - u on the other.
  std::reverse(rd.poles.begin(), rd.poles.end());
  HandedOut o;
  ASSERT_EQ(intersect(wd.record(), rd.record(), &o), QV_OK);
  EXPECT_EQ(o.numPoints, 0);
  ASSERT_EQ(o.numOverlaps, 1);
  EXPECT_POS_NEAR(o.points[0], (GPosition2d{0, 1.5}), kTol);
  EXPECT_POS_NEAR(o.points[1], (GPosition2d{7, -1.5}), kTol);
  EXPECT_EQ(o.pars1[0], 0.0);
  EXPECT_EQ(o.pars1[1], 5.0);
  // The overlap follows the direction of the first curve, so on the reversed one the parameters
  // fall from 5 to 0. They are not sorted.
  EXPECT_NEAR(o.pars2[0], 5.0, 1e-12);
  EXPECT_NEAR(o.pars2[1], 0.0, 1e-12);
}

TEST_F(CurveCurveTest, NothingFoundLeavesThePointersAlone) {
  // With 1.0 as second argument the first parabola no longer reaches the other, which it touches
  // at the origin without it.
  SplineData up = qv::test::parabola_data(1.0, 1.0), down = qv::test::parabola_data(-1.0);
  GPosition2d mine;
  double m;
  GPosition2d* pts = &mine;
  // Both pointers can share one local, since only the addresses are compared.
  double *p1 = &m, *p2 = &m;
  int n = -1, no = -1, status = -1;
  const GBspCurve2d a = up.record(), b = down.record();
  QVIntersectCvCv2d(&a, &b, &n, &pts, &p1, &p2, &no, &status);
  EXPECT_EQ(status, QV_OK);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(no, 0);
  EXPECT_EQ(pts, &mine);
  EXPECT_EQ(p1, &m);
  // A missing curve is refused as an invalid argument, unlike the bad weight below, which is
  // reported as a failure.
  QVIntersectCvCv2d(&a, nullptr, &n, &pts, &p1, &p2, &no, &status);
  EXPECT_EQ(status, QV_E_INVALID_ARG);
  // A weight that is not positive: the spline library refuses.
  SplineData w = qv::test::parabola_data(1.0);
  w.weights = {1.0, -1.0, 1.0};
  const GBspCurve2d bad = w.record();
  QVIntersectCvCv2d(&bad, &b, &n, &pts, &p1, &p2, &no, &status);
  EXPECT_EQ(status, QV_E_FAILED);
}

TEST_F(CurveCurveTest, EveryAllocationFailureIsReportedAndLeavesNothingLive) {
  SplineData wd = qv::test::wave_data(), td = qv::test::tilted_data();
  SplineData rd = qv::test::wave_data();
  std::reverse(rd.poles.begin(), rd.poles.end());
  // The first pair yields seven points and the second one overlap, so both kinds of result are
  // built while allocations fail.
  const std::pair<GBspCurve2d, GBspCurve2d> pairs[] = {{wd.record(), td.record()},
                                                       {wd.record(), rd.record()}};
  for (const auto& pair : pairs) {
    const auto& a = pair.first;
    const auto& b = pair.second;
    qv::test::for_each_allocation_failure(
        [&](int* status) {
          HandedOut h;
          QVIntersectCvCv2d(&a, &b, &h.numPoints, &h.points, &h.pars1, &h.pars2, &h.numOverlaps,
                            status);
          // After a failure the counts must be zero as well as the pointer null, or a caller would
          // loop over arrays that do not exist.
          if (*status != QV_OK) {
            EXPECT_EQ(h.points, nullptr);
            EXPECT_EQ(h.numPoints, 0);
            EXPECT_EQ(h.numOverlaps, 0);
          }
        },
        {QV_E_NO_MEMORY, QV_E_FAILED});
  }
}

// Tangency of curves continued without bound, under the caller's tolerance: the meeting
// points, a touching point split into two crossings, a given point, and the global tolerances
// put back afterwards.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/analysis/relation/relation_support.h"
#include "tests/support/alloc_failure.h"
#include "tests/support/corpus.h"
#include "tests/support/geometry_assert.h"
#include "tests/support/tolerance_scope.h"

namespace qv::test {
namespace {

struct Tan {
  int tangent = -1, status = -1;
  GPosition2d point = kNoPoint;
};

Tan inf_tangent(const GTypedCurve2d& a, const GTypedCurve2d& b, int extend, double tol,
                GPosition2d p = kNoPoint) {
  Tan t;
  t.point = p;
  const double d = dist_tol(), fit = static_cast<double>(OvGetFitTol());
  QVIsTwoInfTypedCurvesTangent2d(&a, &b, extend, tol, &t.point, &t.tangent, &t.status);
  EXPECT_EQ(static_cast<double>(OvGetDistTol()), d) << "distance tolerance put back";
  EXPECT_EQ(static_cast<double>(OvGetFitTol()), fit) << "fit tolerance put back";
  return t;
}

TEST(InfCurvesTangent, CircleAndLinesNearTheTolerance) {
  const double tol = 1e-6;
  const GEllipse2d circle = circle_of({0, 0}, 1.0);
  struct Case {
    const char* name;
    double y;
    int expected;
  } cases[] = {
      {"touching", 1.0, 1},
      {"crossing", 0.5, 2},
      {"touching within the tolerance", 1.0 - 1e-12, 1},
      {"apart", 1.0 + 1e-3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const GLine2d l = line_of({-2, c.y}, {2, c.y});
    const Tan t = inf_tangent(typed(circle), typed(l), 0, tol);
    ASSERT_EQ(t.status, QV_OK);
    EXPECT_EQ(t.tangent, c.expected);
    if (c.expected == 1) {
      EXPECT_POS_NEAR(t.point, (GPosition2d{0, 1}), 10 * tol);
    }
  }
}

TEST(InfCurvesTangent, TouchingPointSplitIntoTwoCrossings) {
  // A line 1e-10 below the top of the unit circle crosses it twice 2.8e-5 apart, at tangents
  // 1.4e-5 apart: beyond a tolerance of 2e-6, but the point between them whose tangent is
  // parallel to their chord, (0, 1), lies within it of the line.
  const double tol = 2e-6;
  const GEllipse2d circle = circle_of({0, 0}, 1.0);
  const GLine2d low = line_of({-2, 1.0 - 1e-10}, {2, 1.0 - 1e-10});
  {
    ToleranceScope scope(tol, static_cast<double>(OvGetRelTol()), 12 * tol);
    const Meets m(typed(circle), typed(low));
    ASSERT_EQ(m.numPoints, 2) << "the intersection splits the touching point";
  }
  const Tan t = inf_tangent(typed(circle), typed(low), 0, tol);
  ASSERT_EQ(t.status, QV_OK);
  EXPECT_EQ(t.tangent, 1);
  EXPECT_POS_NEAR(t.point, (GPosition2d{0, 1}), 1e-9);
  // The same line with a tighter tolerance: the crossings are too far apart to be one point.
  EXPECT_EQ(inf_tangent(typed(circle), typed(low), 0, 1e-6).tangent, 2);
}

TEST(InfCurvesTangent, ExtendedCurvesTouchBeyondTheirEnds) {
  const double tol = 1e-6;
  const GArc2d upper = arc_of(circle_of({0, 0}, 1.0), 0.2, kPi - 0.2);
  const GLine2d below = line_of({-0.1, -1}, {0.1, -1});
  const Tan bounded = inf_tangent(typed(upper), typed(below), 0, tol);
  ASSERT_EQ(bounded.status, QV_OK);
  EXPECT_EQ(bounded.tangent, 0);
  const Tan extended = inf_tangent(typed(upper), typed(below), 1, tol);
  ASSERT_EQ(extended.status, QV_OK);
  EXPECT_EQ(extended.tangent, 1);
  EXPECT_POS_NEAR(extended.point, (GPosition2d{0, -1}), 10 * tol);
}

TEST(InfCurvesTangent, AtAGivenPoint) {
  const double tol = 1e-6;
  const GEllipse2d circle = circle_of({0, 0}, 1.0);
  const GLine2d touching = line_of({-2, 1}, {2, 1});
  const GLine2d away = line_of({-2, 1 + 2 * tol}, {2, 1 + 2 * tol});
  const GLine2d turned = line_of({-2, 1 - 4 * tol}, {2, 1 + 4 * tol});  // through (0, 1)
  const GPosition2d top{0, 1};
  Tan t = inf_tangent(typed(circle), typed(touching), 0, tol, top);
  ASSERT_EQ(t.status, QV_OK);
  EXPECT_EQ(t.tangent, 1);
  EXPECT_POS_NEAR(t.point, top, 0.0) << "a given point stays";
  EXPECT_EQ(inf_tangent(typed(circle), typed(away), 0, tol, top).tangent, 0);
  EXPECT_EQ(inf_tangent(typed(circle), typed(turned), 0, tol, top).tangent, 0);
  EXPECT_EQ(inf_tangent(typed(circle), typed(turned), 0, 1e-5, top).tangent, 1);
}

TEST(InfCurvesTangent, OverlapsAreTangentAndAgreeWithTheIntersection) {
  const GLine2d a = line_of({0, 0}, {4, 0}), b = line_of({1, 0}, {6, 0});
  const Tan t = inf_tangent(typed(a), typed(b), 0, 1e-6);
  ASSERT_EQ(t.status, QV_OK);
  EXPECT_EQ(t.tangent, 1);
  const Meets m(typed(a), typed(b));
  EXPECT_EQ(m.numOverlaps, 1);
}

TEST(InfCurvesTangent, AllocationFailuresAreReportedAndTolerancesPutBack) {
  const TypedCurve circle = ellipse({0, 0}, {1, 0}, 1.0);
  const TypedCurve l = line({-0.1, 1}, {0.1, 1});
  const double d = dist_tol();
  for_each_allocation_failure(
      [&](int* status) {
        GPosition2d p = kNoPoint;
        int tangent = -1;
        QVIsTwoInfTypedCurvesTangent2d(circle.get(), l.get(), 1, 1e-6, &p, &tangent, status);
        EXPECT_EQ(static_cast<double>(OvGetDistTol()), d);
      },
      {QV_E_NO_MEMORY, QV_E_FAILED});
}

}  // namespace
}  // namespace qv::test

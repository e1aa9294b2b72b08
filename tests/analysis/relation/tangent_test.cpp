// Perpendicular and tangent curves, at a given point and where they meet: angles and distances
// just inside and just outside the tolerances, and agreement with the intersection.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/analysis/relation/relation_support.h"
#include "tests/support/alloc_failure.h"
#include "tests/support/corpus.h"
#include "tests/support/geometry_assert.h"

namespace qv::test {
namespace {

// The tests ask whether two curves touch or cross at a right angle, either at a point the caller
// gives or, when kNoPoint is passed, at a place the query finds itself. tangent() checks the
// status and returns the answer; perpendicular() returns a Perp, since there the point is also an
// output. Where the query searches for tangency, Meets intersects the curves as an independent
// check on the contacts. Shapes are chosen so that the contact points can be worked out by hand.
int tangent(const GTypedCurve2d& a, const GTypedCurve2d& b, GPosition2d p = kNoPoint,
            int expected_status = QV_OK) {
  int t = -1, status = -1;
  QVTwoGTypedCurvesTangent2d(&a, &b, p, &t, &status);
  EXPECT_EQ(status, expected_status);
  return t;
}

// A line through `p` at `angle` to the x axis, 2 long each way.
GLine2d line_through(GPosition2d p, double angle) {
  const double c = std::cos(angle), s = std::sin(angle);
  return line_of({p.x - 2 * c, p.y - 2 * s}, {p.x + 2 * c, p.y + 2 * s});
}

TEST(CurvesTangent, CircleAndLineAgreeWithTheIntersection) {
  const double d = dist_tol();
  const GEllipse2d circle = circle_of({0, 0}, 1.0);
  const GArc2d upper = arc_of(circle, 0.2, kPi - 0.2);
  struct Case {
    const char* name;
    double y;  // of the horizontal line
    int expected;
    int contacts;  // points the intersection gives
  } cases[] = {
      {"touching", 1.0, 1, 1},
      {"crossing", 0.5, 0, 2},
      {"apart", 1.0 + 1e-3, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A short line: lengthened before it meets the circle, so its ends do not matter.
    const GLine2d l = line_of({0.1, c.y}, {0.3, c.y});
    EXPECT_EQ(tangent(typed(circle), typed(l)), c.expected);
    EXPECT_EQ(tangent(typed(l), typed(upper)), c.expected);
    // Meets takes the line as it is, so this one must span the circle itself: y = 0.5 then crosses
    // at x = ±0.866, two points, and y = 1.001 misses.
    const GLine2d longLine = line_of({-3, c.y}, {3, c.y});
    const Meets m(typed(circle), typed(longLine));
    ASSERT_EQ(m.status, QV_OK);
    EXPECT_EQ(m.numPoints, c.contacts);
    if (c.expected == 1) {
      EXPECT_POS_NEAR(m.points[0], (GPosition2d{0, 1}), 10 * d);
    }
  }
}

TEST(CurvesTangent, CirclesTouchingOnceAreTangentCrossingOnesAreNot) {
  const GEllipse2d a = circle_of({0, 0}, 1.0);
  struct Case {
    const char* name;
    GEllipse2d b;
    int expected;
  } cases[] = {
      {"outside", circle_of({2, 0}, 1.0), 1},
      {"inside", circle_of({0.5, 0}, 0.5), 1},
      {"crossing", circle_of({1.5, 0}, 1.0), 0},
      {"apart", circle_of({3, 0}, 1.0), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(tangent(typed(a), typed(c.b)), c.expected);
    const Meets m(typed(a), typed(c.b));
    if (c.expected == 1) {
      EXPECT_EQ(m.numPoints, 1);
    }
  }
}

TEST(CurvesTangent, LinesTouchOnlyWhereTheyCoincide) {
  const GLine2d a = line_of({0, 0}, {2, 0});
  // The lines share x from 1 to 2. The next two show that neither a common direction nor a common
  // point is enough alone.
  EXPECT_EQ(tangent(typed(a), typed(line_of({1, 0}, {5, 0}))), 1);
  EXPECT_EQ(tangent(typed(a), typed(line_of({0, 1}, {2, 1}))), 0) << "parallel, apart";
  EXPECT_EQ(tangent(typed(a), typed(line_of({0, 0}, {2, 2}))), 0);
}

TEST(CurvesTangent, AtAGivenPointNearTheParallelTolerance) {
  // The angle limit is taken as 1000 times the distance tolerance. At the top of the circle the
  // tangent is horizontal, so a line's angle to the x axis is also its angle to the circle.
  const double d = dist_tol(), parallel = 1000 * d;
  const GEllipse2d circle = circle_of({0, 0}, 1.0);
  const GPosition2d top{0, 1};
  struct Case {
    double angle;
    int expected;
  } cases[] = {
      {0.0, 1}, {0.5 * parallel, 1}, {0.9 * parallel, 1}, {1.1 * parallel, 0}, {2 * parallel, 0},
      {0.3, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "angle " << c.angle);
    const GLine2d l = line_through(top, c.angle);
    EXPECT_EQ(tangent(typed(circle), typed(l), top), c.expected);
  }
}

TEST(CurvesTangent, AGivenPointAwayFromEitherCurveIsRefused) {
  const double d = dist_tol();
  const GEllipse2d circle = circle_of({0, 0}, 1.0);
  const GLine2d l = line_of({-1, 1}, {1, 1});
  // A given point must lie within the distance tolerance of both curves. Half a tolerance above
  // the contact is accepted; two tolerances is refused with an invalid argument status, not just
  // answered with 0.
  EXPECT_EQ(tangent(typed(circle), typed(l), {0, 1 + 0.5 * d}), 1);
  EXPECT_EQ(tangent(typed(circle), typed(l), {0, 1 + 2 * d}, QV_E_INVALID_ARG), 0);
  // On the line, but hypot(0.5, 1) = 1.118 puts it 0.118 outside the circle, so being on one curve
  // is not enough.
  EXPECT_EQ(tangent(typed(circle), typed(l), {0.5, 1}, QV_E_INVALID_ARG), 0);
}

// In `result`, 1 means perpendicular. Without a given point, 2 means the curves meet at some other
// angle and 0 that they do not meet; at a given point, a wrong angle gives 0.
struct Perp {
  int result = -1, status = -1;
  GPosition2d point = kNoPoint;
};

Perp perpendicular(const GTypedCurve2d& a, const GTypedCurve2d& b, int extend, double tol,
                   GPosition2d point = kNoPoint) {
  Perp p;
  // The point goes in as well as out, so it must be set before the call: kNoPoint asks for a
  // search, whose hit replaces it.
  p.point = point;
  QVTwoGTypedCurvesPerpendicular2d(&a, &b, extend, tol, &p.point, &p.result, &p.status);
  return p;
}

TEST(CurvesPerpendicular, CircleAndALineThroughItsCentre) {
  const double d = dist_tol();
  const GEllipse2d circle = circle_of({0, 0}, 1.0);
  const GLine2d through = line_of({-2, 0}, {2, 0});
  const Perp p = perpendicular(typed(circle), typed(through), 0, 1e-6);
  ASSERT_EQ(p.status, QV_OK);
  EXPECT_EQ(p.result, 1);
  // (1, 0) and (-1, 0) are equally good answers, so the test fixes only the distance from the
  // centre and the height.
  EXPECT_NEAR(std::hypot(p.point.x, p.point.y), 1.0, 10 * d);
  EXPECT_NEAR(p.point.y, 0.0, 10 * d);
  // A chord crosses at an angle: the curves meet (2) but are not perpendicular.
  const GLine2d chord = line_of({-2, 0.5}, {2, 0.5});
  const Perp q = perpendicular(typed(circle), typed(chord), 0, 1e-6);
  EXPECT_EQ(q.result, 2);
}

TEST(CurvesPerpendicular, LineAndCircularArcGiveACrossingOnBothBoundedCurves) {
  const double d = dist_tol();
  // The arc is the upper half: of the two crossings only (0, 1) lies on it.
  const GArc2d upper = arc_of(circle_of({0, 0}, 1.0), 0.0, kPi);
  // The line passes (0, -1) first, so a query that took the first crossing without checking the
  // arc's range would fail here.
  const GLine2d l = line_of({0, -2}, {0, 2});
  const Perp p = perpendicular(typed(l), typed(upper), 0, 1e-6);
  ASSERT_EQ(p.status, QV_OK);
  EXPECT_EQ(p.result, 1);
  EXPECT_POS_NEAR(p.point, (GPosition2d{0, 1}), 10 * d);
}

TEST(CurvesPerpendicular, AtAGivenPointNearTheTolerance) {
  // Here the tolerance is an angle in radians: 0.5e-4 off a right angle passes and 2e-4 does not.
  const double tol = 1e-4;
  const GLine2d a = line_of({-1, 0}, {1, 0});
  struct Case {
    double off;  // of the second line from a right angle
    int expected;
  } cases[] = {{0.0, 1}, {0.5 * tol, 1}, {2 * tol, 0}, {0.5, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "off " << c.off);
    const GLine2d b = line_through({0, 0}, kPi / 2 + c.off);
    const Perp p = perpendicular(typed(a), typed(b), 0, tol, {0, 0});
    ASSERT_EQ(p.status, QV_OK);
    EXPECT_EQ(p.result, c.expected);
    // A tolerance of 0 demands the point back unchanged, whatever the answer.
    EXPECT_POS_NEAR(p.point, (GPosition2d{0, 0}), 0.0) << "a given point stays";
  }
}

TEST(CurvesPerpendicular, ExtendedCurvesMeetBeyondTheirEnds) {
  // `a` stops at x = 1 and `b` starts at y = 1, so they meet at (3, 0) only when both are
  // lengthened, `a` by 2 and `b` by 1.
  const GLine2d a = line_of({0, 0}, {1, 0}), b = line_of({3, 1}, {3, 2});
  const Perp bounded = perpendicular(typed(a), typed(b), 0, 1e-6);
  ASSERT_EQ(bounded.status, QV_OK);
  EXPECT_EQ(bounded.result, 0);
  const Perp extended = perpendicular(typed(a), typed(b), 1, 1e-6);
  ASSERT_EQ(extended.status, QV_OK);
  EXPECT_EQ(extended.result, 1);
  EXPECT_POS_NEAR(extended.point, (GPosition2d{3, 0}), 10 * dist_tol());
}

TEST(CurvesPerpendicular, AllocationFailuresAreReported) {
  const TypedCurve a = line({0, 0}, {1, 0});
  // Even the arc's full circle spans just y = 2 to 4 and never reaches the line at y = 0. The
  // result is not looked at; this test is about the status alone.
  const TypedCurve b = arc({3, 3}, {1, 0}, 1.0, 0.0, 1.0);
  for_each_allocation_failure(
      [&](int* status) {
        // Set afresh in each run, since the call may write a found point over the marker that asks
        // for a search.
        GPosition2d p = kNoPoint;
        int result = -1;
        QVTwoGTypedCurvesPerpendicular2d(a.get(), b.get(), 1, 1e-6, &p, &result, status);
      },
      {QV_E_NO_MEMORY, QV_E_FAILED});
}

}  // namespace
}  // namespace qv::test

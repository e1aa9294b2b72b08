// The offset of a polyline at a distance varying along it.
#include <gtest/gtest.h>
#include <qvgeom2d.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "tests/analysis/offset/offset_support.h"
#include "tests/support/alloc_failure.h"
#include "tests/support/geometry_assert.h"
#include "tests/support/tolerance_scope.h"

namespace {

// Checks QVLineStringVaringOffset2d against results that can be worked out by hand: a straight
// line, a right-angle corner, a fine polygon round a circle, and input it must refuse. The fixture
// holds the tolerances for the length of each test and wraps the call for linear distances; the
// law curve, the reserved argument and the allocation failures are exercised by direct calls.
// Results are received in a Freed, which gives the points back when its scope ends.
constexpr double kTol = 1e-6;

class VaryingOffset : public testing::Test {
 protected:
  qv::test::ToleranceScope tol{kTol, 1e-12};

  // The offset with the distances linear between d0 and d1.
  static int linear(const GLineString2d& base, double d0, double d1, int side, int subdivisions,
                    int join, int closed, GLineString2d* out) {
    // Starts at a value other than QV_OK, so a call that never wrote its status could not pass as
    // a success.
    int st = -1;
    // The 1 before the null pointer selects d0 and d1; with 0 there, the distances come from the
    // law curve instead.
    QVLineStringVaringOffset2d(&base, d0, d1, side, subdivisions, join, closed, 1, nullptr, 0, 0, 0,
                               0, out, &st);
    return st;
  }
};

// Releasing in the destructor also covers the early return of a failed ASSERT. Refused calls leave
// pPoints null, and the free then runs on that empty string.
struct Freed {
  GLineString2d s{};
  ~Freed() {
    int st = 0;
    QVLineStringFreePoints2d(&s, &st);
  }
};

TEST_F(VaryingOffset, LinearDistanceOnAStraightLineIsExact) {
  std::vector<GPosition2d> pts{{0, 0}, {4, 0}, {10, 0}};
  const GLineString2d base = qv::test::polyline(pts);
  for (const int side : {1, 0}) {
    SCOPED_TRACE(side);
    Freed out;
    ASSERT_EQ(linear(base, 0.5, 2.5, side, 3, 0, 0, &out.s), QV_OK);
    // The base runs along +x, so side 1 is its left, with positive y, and side 0 its right.
    const double sign = side == 1 ? 1 : -1;
    ASSERT_GE(out.s.numPoints, 2);
    EXPECT_POS_NEAR(out.s.pPoints[0], (GPosition2d{0, 0.5 * sign}), 1e-12);
    EXPECT_POS_NEAR(out.s.pPoints[out.s.numPoints - 1], (GPosition2d{10, 2.5 * sign}), 1e-12);
    for (int32_t i = 0; i < out.s.numPoints; ++i) {
      const GPosition2d p = out.s.pPoints[i];
      // The distance follows length along the base, not vertex index: at x = 4 it is 0.5 + 2 * 0.4
      // = 1.3, where halfway by index would give 1.5.
      EXPECT_NEAR(p.y, sign * (0.5 + 2 * p.x / 10), 1e-12);
    }
  }
}

TEST_F(VaryingOffset, ConstantDistanceMatchesTheSharpOffset) {
  std::vector<GPosition2d> pts{{0, 0}, {10, 0}, {10, 10}};
  const GLineString2d base = qv::test::polyline(pts);
  Freed out;
  ASSERT_EQ(linear(base, 1, 1, 1, 0, 0, 0, &out.s), QV_OK);
  ASSERT_EQ(out.s.numPoints, 3);
  // On the inner side the offset lines y = 1 and x = 9 meet in a single point.
  EXPECT_POS_NEAR(out.s.pPoints[1], (GPosition2d{9, 1}), 1e-12);
  Freed bevel;
  ASSERT_EQ(linear(base, 1, 1, 0, 0, 1, 0, &bevel.s), QV_OK);
  ASSERT_EQ(bevel.s.numPoints, 4);  // both ends kept at the outer corner
  EXPECT_POS_NEAR(bevel.s.pPoints[1], (GPosition2d{10, -1}), 1e-12);
  EXPECT_POS_NEAR(bevel.s.pPoints[2], (GPosition2d{11, 0}), 1e-12);
}

// A closed polygon of n points round a circle of radius 10 (more than the 1000 points a fixed
// work area would hold), and a law B-spline from (0, d0) to (1, d1).
std::vector<GPosition2d> circle_points(int n) {
  std::vector<GPosition2d> p;
  for (int i = 0; i < n; ++i) {
    const double t = 2 * std::numbers::pi * i / n;
    p.push_back({10 * std::cos(t), 10 * std::sin(t)});
  }
  // Repeats the first point exactly; computing it at 2 pi would leave a rounding gap. The result
  // has n + 1 points.
  p.push_back(p.front());
  return p;
}

TEST_F(VaryingOffset, LongClosedStringThroughALawCurve) {
  std::vector<GPosition2d> pts = circle_points(1500);
  const GLineString2d base = qv::test::polyline(pts);
  // Both poles have y = 1, so the law is a constant distance of 1, and the zeros passed as d0 and
  // d1 must have no effect.
  GPosition2d poles[2] = {{0, 1}, {1, 1}};
  double knots[4] = {0, 0, 1, 1};
  GBspCurve2d law{};
  law.order = 2;
  law.numPoles = 2;
  law.numKnots = 4;
  law.pPoles = poles;
  law.pKnots = knots;
  for (const int side : {0, 1}) {
    SCOPED_TRACE(side);
    Freed out;
    int st = -1;
    QVLineStringVaringOffset2d(&base, 0, 0, side, 0, 0, 1, 0, &law, 0, 0, 0, 0, &out.s, &st);
    ASSERT_EQ(st, QV_OK);
    EXPECT_EQ(out.s.numPoints, 1501);
    EXPECT_GE(out.s.form, QV_FORM_CLOSED);
    // Left of a counter-clockwise circle is its inside, so side 1 gives 10 - 1. Sharp corners lie
    // 1 / cos(pi / 1500), about 1.000002, from their vertices, well within the 1e-3 allowed.
    const double radius = side == 0 ? 11 : 9;  // the circle runs counter-clockwise
    for (int32_t i = 0; i < out.s.numPoints; ++i)
      EXPECT_NEAR(std::hypot(out.s.pPoints[i].x, out.s.pPoints[i].y), radius, 1e-3);
  }
  qv::test::for_each_allocation_failure([&](int* st) {
    // Declared inside the lambda, so each run starts from an empty string and frees its own
    // result.
    Freed out;
    QVLineStringVaringOffset2d(&base, 0.5, 1.5, 0, 2, 0, 1, 1, nullptr, 0, 0, 0, 0, &out.s, st);
  });
}

TEST_F(VaryingOffset, RefusesValuesOutOfRange) {
  std::vector<GPosition2d> pts{{0, 0}, {10, 0}, {10, 10}};
  const GLineString2d base = qv::test::polyline(pts);
  struct Case {
    int side, subdivisions, join, closed, reserved, status;
  };
  // Each row spoils one argument; the last asks for a closed offset of a polyline whose ends
  // differ.
  const Case cases[] = {{2, 0, 0, 0, 0, QV_E_INVALID_ARG},  {1, 1001, 0, 0, 0, QV_E_INVALID_ARG},
                        {1, -1, 0, 0, 0, QV_E_INVALID_ARG}, {1, 0, 2, 0, 0, QV_E_INVALID_ARG},
                        {1, 0, 0, 0, 1, QV_E_INVALID_ARG},  {1, 0, 0, 1, 0, QV_E_NO_SOLUTION}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.side << " " << c.subdivisions << " " << c.join << " "
                                    << c.closed << " " << c.reserved);
    Freed out;
    int st = -1;
    QVLineStringVaringOffset2d(&base, 1, 1, c.side, c.subdivisions, c.join, c.closed, 1, nullptr, 0,
                               c.reserved, 0, 0, &out.s, &st);
    EXPECT_EQ(st, c.status);
    EXPECT_EQ(out.s.pPoints, nullptr);
  }
  Freed out;
  int st = -1;
  QVLineStringVaringOffset2d(&base, 1, 1, 1, 0, 0, 0, 0, nullptr, 0, 0, 0, 0, &out.s, &st);
  EXPECT_EQ(st, QV_E_INVALID_ARG);  // no law to read
  // Two equal points have no length and so no direction to offset from.
  std::vector<GPosition2d> dup{{1, 1}, {1, 1}};
  const GLineString2d point = qv::test::polyline(dup);
  EXPECT_EQ(linear(point, 1, 1, 1, 0, 0, 0, &out.s), QV_E_NO_SOLUTION);
}

}  // namespace

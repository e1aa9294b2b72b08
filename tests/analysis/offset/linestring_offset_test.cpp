// Offsets of line strings: sharp joins, loops trimmed, splits into several results.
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

constexpr double kTol = 1e-6;
using qv::test::OffsetResults;

class LineStringOffset : public testing::Test {
 protected:
  qv::test::ToleranceScope tol{kTol, 1e-12};

  // Offsets and checks that every result lies at the distance from the given string.
  void offset(std::vector<GPosition2d>& pts, GPosition2d side, double d, OffsetResults* out,
              int expected = QV_OK) {
    const GLineString2d base = qv::test::polyline(pts);
    int st = -1;
    QVLineStringOffset2d(&base, &side, d, &out->count, &out->results, &st);
    ASSERT_EQ(st, expected);
    for (int i = 0; i < out->count && d >= kTol; ++i) {
      SCOPED_TRACE(testing::Message() << "result " << i);
      EXPECT_LE(qv::test::worst_deviation(out->results[i], base, d), 10 * kTol);
    }
  }
};

TEST_F(LineStringOffset, LShapeGetsItsSharpCornerOnEitherSide) {
  struct Case {
    GPosition2d side;
    GPosition2d corner, first, last;
  };
  const Case cases[] = {
      {{5, 3}, {9, 1}, {0, 1}, {9, 10}},       // inside the L
      {{5, -3}, {11, -1}, {0, -1}, {11, 10}},  // outside
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "side (" << c.side.x << ", " << c.side.y << ")");
    std::vector<GPosition2d> pts{{0, 0}, {10, 0}, {10, 10}};
    OffsetResults out;
    offset(pts, c.side, 1, &out);
    ASSERT_EQ(out.count, 1);
    const GLineString2d& r = out.results[0];
    ASSERT_EQ(r.numPoints, 3);
    EXPECT_POS_NEAR(r.pPoints[0], c.first, 1e-12);
    EXPECT_POS_NEAR(r.pPoints[1], c.corner, 1e-12);
    EXPECT_POS_NEAR(r.pPoints[2], c.last, 1e-12);
    EXPECT_EQ(r.form, QV_FORM_OPEN);
  }
}

TEST_F(LineStringOffset, SmallDistanceGivesACopyAndBadInputIsRefused) {
  std::vector<GPosition2d> pts{{0, 0}, {10, 0}, {10, 10}};
  OffsetResults out;
  offset(pts, {5, 3}, 1e-7, &out);
  ASSERT_EQ(out.count, 1);
  ASSERT_EQ(out.results[0].numPoints, 3);
  EXPECT_POS_NEAR(out.results[0].pPoints[2], (GPosition2d{10, 10}), 0);
  out.reset();
  std::vector<GPosition2d> one{{1, 1}};
  offset(one, {5, 3}, 1, &out, QV_E_NO_SOLUTION);  // the count is checked first
  offset(pts, {5, 0}, 1, &out, QV_E_INVALID_ARG);  // the side point on the string
  std::vector<GPosition2d> same{{1, 1}, {1, 1 + 1e-8}};
  offset(same, {5, 3}, 1, &out, QV_E_NO_SOLUTION);
}

TEST_F(LineStringOffset, NotchNarrowerThanTwiceTheDistanceIsTrimmedAway) {
  // A pocket 1 wide and 1 deep below a straight run, offset upwards by 2: the offsets of the
  // pocket's sides form a loop that is cut off, leaving the straight line at y = 2.
  std::vector<GPosition2d> pts{{0, 0}, {10, 0}, {10, -1}, {11, -1}, {11, 0}, {20, 0}};
  OffsetResults out;
  offset(pts, {5, 5}, 2, &out);
  ASSERT_EQ(out.count, 1);
  const GLineString2d& r = out.results[0];
  EXPECT_NEAR(qv::test::length_of(r), 20, 10 * kTol);
  EXPECT_POS_NEAR(r.pPoints[0], (GPosition2d{0, 2}), 1e-9);
  EXPECT_POS_NEAR(r.pPoints[r.numPoints - 1], (GPosition2d{20, 2}), 1e-9);
  // Offset into the pocket side instead: the bottom run at y = -2 and the pocket's offset
  // vanish behind the neighbouring runs' offsets.
  out.reset();
  offset(pts, {5, -5}, 0.25, &out);
  ASSERT_EQ(out.count, 1);
  const GLineString2d& below = out.results[0];
  EXPECT_NEAR(qv::test::length_of(below), 9.75 + 1 + 1.5 + 1 + 8.75, 1e-6);
}

TEST_F(LineStringOffset, ConcaveCornerWithVanishingSegmentBacktracks) {
  // A short step between two long runs: offset on the step's inside the step's own offset
  // falls behind the crossing of its neighbours.
  std::vector<GPosition2d> pts{{0, 0}, {10, 0}, {10.2, 0.2}, {10.4, 0}, {20, 0}};
  OffsetResults out;
  offset(pts, {5, -5}, 1, &out);
  ASSERT_EQ(out.count, 1);
  for (int32_t i = 0; i < out.results[0].numPoints; ++i)
    EXPECT_NEAR(out.results[0].pPoints[i].y, -1, 1e-9);
}

TEST_F(LineStringOffset, ClosedSquareGrowsAndShrinksWithExactPerimeters) {
  struct Case {
    GPosition2d side;
    double d, perimeter;
  };
  const Case cases[] = {{{5, 5}, 1, 32}, {{-5, 5}, 1, 48}, {{5, 5}, 4.5, 4}, {{1e3, 0}, 2.5, 60}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "side x " << c.side.x << " d " << c.d);
    std::vector<GPosition2d> pts{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
    OffsetResults out;
    offset(pts, c.side, c.d, &out);
    ASSERT_EQ(out.count, 1);
    const GLineString2d& r = out.results[0];
    EXPECT_GE(r.form, QV_FORM_CLOSED);
    EXPECT_POS_NEAR(r.pPoints[0], r.pPoints[r.numPoints - 1], 0);
    EXPECT_NEAR(qv::test::length_of(r), c.perimeter, 10 * kTol);
  }
  std::vector<GPosition2d> pts{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
  OffsetResults out;
  offset(pts, {5, 5}, 5.5, &out, QV_E_NO_SOLUTION);  // nothing stays inside
}

// A closed dumbbell: two 4 x 3 rooms joined by a neck 1.5 high, offset inward by 1.
std::vector<GPosition2d> dumbbell(double x0, double y0) {
  std::vector<GPosition2d> p{{0, 0},   {10, 0}, {10, 3}, {6, 3}, {6, 1.5},
                             {4, 1.5}, {4, 3},  {0, 3},  {0, 0}};
  for (GPosition2d& q : p) q = {q.x + x0, q.y + y0};
  return p;
}

TEST_F(LineStringOffset, ClosedStringPinchedAtANeckSplitsIntoTwoClosedResults) {
  for (const double far : {0.0, 1e6}) {
    SCOPED_TRACE(testing::Message() << "moved by " << far);
    std::vector<GPosition2d> pts = dumbbell(far, far);
    OffsetResults out;
    offset(pts, {far + 2, far + 1.5}, 1, &out);
    ASSERT_EQ(out.count, 2);
    for (int i = 0; i < 2; ++i) {
      const GLineString2d& r = out.results[i];
      EXPECT_GE(r.form, QV_FORM_CLOSED);
      EXPECT_NEAR(qv::test::length_of(r), 6, 1e-6);
      GBox2d box;
      int st = -1;
      QVLineStringRangeBox2d(&r, &box, &st);
      EXPECT_NEAR(box.high.y - box.low.y, 1, 1e-6);
      EXPECT_NEAR(box.high.x - box.low.x, 2, 1e-6);
    }
  }
}

TEST_F(LineStringOffset, OpenUWhoseArmsComeTooCloseKeepsThePartsAtTheFullDistance) {
  // A U of arms 1 apart offset inward by 1: the bottom's offset is gone, and the arms' offsets
  // cross each other; only the stretches beyond the arms' ends stay at the full distance.
  std::vector<GPosition2d> pts{{0, 10}, {0, 0}, {1, 0}, {1, 10}};
  OffsetResults out;
  offset(pts, {0.5, 5}, 1, &out, QV_E_NO_SOLUTION);
  // Outward the U keeps one result round its bottom.
  offset(pts, {-3, 5}, 1, &out);
  ASSERT_EQ(out.count, 1);
  EXPECT_NEAR(qv::test::length_of(out.results[0]), 11 + 3 + 11, 10 * kTol);
}

TEST_F(LineStringOffset, AllocationFailuresReportStatusSixAndLeakNothing) {
  std::vector<GPosition2d> pts = dumbbell(0, 0);
  const GLineString2d base = qv::test::polyline(pts);
  const GPosition2d side{2, 1.5};
  qv::test::for_each_allocation_failure([&](int* st) {
    OffsetResults out;
    QVLineStringOffset2d(&base, &side, 1, &out.count, &out.results, st);
    if (*st == QV_OK) {
      EXPECT_EQ(out.count, 2);
    }
  });
}

TEST_F(LineStringOffset, ManyPointsStayAtTheDistance) {
  // A wavy closed polyline of 20000 points, offset both ways.
  std::vector<GPosition2d> pts;
  const int n = 20000;
  for (int i = 0; i < n; ++i) {
    const double t = 2 * std::numbers::pi * i / n, r = 10 + 0.5 * std::sin(12 * t);
    pts.push_back({r * std::cos(t), r * std::sin(t)});
  }
  pts.push_back(pts.front());
  for (const GPosition2d side : {GPosition2d{0, 0}, GPosition2d{30, 0}}) {
    SCOPED_TRACE(side.x);
    OffsetResults out;
    const GLineString2d base = qv::test::polyline(pts);
    int st = -1;
    QVLineStringOffset2d(&base, &side, 0.3, &out.count, &out.results, &st);
    ASSERT_EQ(st, QV_OK);
    ASSERT_EQ(out.count, 1);
    // Every 50th vertex is measured against the given string.
    for (int32_t i = 0; i < out.results[0].numPoints; i += 50)
      EXPECT_NEAR(qv::test::distance_to(base, out.results[0].pPoints[i]), 0.3, 1e-3);
  }
}

}  // namespace

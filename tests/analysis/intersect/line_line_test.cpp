/*
 * Intersects pairs of straight lines through QVIntersectLnLn2d, which respects the ends of both
 * lines, and QVIntersectInfLnLn2d, which also returns parameters and whose flag chooses between
 * bounded (0) and unbounded (1) lines. The tests check the number of points, the overlap flag, the
 * points and their parameters, mostly from tables of cases run under the fixture's tolerances.
 * Crossings just inside and just outside the distance tolerance fix where a bounded line stops
 * counting as hit. The last test uses directions slightly off unit length to separate arc length
 * from the raw direction multiplied by the parameter.
 */
#include <gtest/gtest.h>
#include <qvgeom2d.h>

#include <cmath>
#include <numbers>
#include <random>

#include "tests/support/geometry_assert.h"
#include "tests/support/hook_recorder.h"
#include "tests/support/tolerance_scope.h"

namespace {

// Builds a line whose parameter is 0 at a and grows towards b as arc length, which the expected
// parameters below rely on. A failed construction is noted with EXPECT because ASSERT cannot be
// used in a function that returns a value.
GLine2d segment(GPosition2d a, GPosition2d b) {
  GLine2d l;
  int status = -1;
  QVLineByPtPt2d(&l, &a, &b, &status);
  EXPECT_EQ(status, QV_OK);
  return l;
}

// Multiplies the stored direction by t directly, so the result matches the line's own
// parameterisation only when that direction has unit length.
GPosition2d at(const GLine2d& l, double t) {
  return {l.rootPoint.x + t * l.direction.x, l.rootPoint.y + t * l.direction.y};
}

class LineLineTest : public testing::Test {
 protected:
  // The first value is the distance tolerance: the cases place ends 4e-7 or 5e-7 away to fall
  // within it and 2e-6 away to fall outside.
  qv::test::ToleranceScope tol{1e-6, 1e-12};
};

// The two numbers are independent: bounded lines that share a stretch give 2 points with overlap
// 1, while unbounded colinear lines give 1 point with overlap 1.
struct Expect {
  int count;
  int overlap;
  GPosition2d p[2];
};

}  // namespace

TEST_F(LineLineTest, BoundedLines) {
  struct Case {
    const char* name;
    GLine2d l1, l2;
    Expect e;
  };
  const Case cases[] = {
      {"crossing", segment({0, 0}, {4, 4}), segment({0, 4}, {4, 0}), {1, 0, {{2, 2}}}},
      {"crossing outside line 2", segment({0, 0}, {4, 4}), segment({0, 4}, {1, 3}), {0, 0, {}}},
      {"crossing outside line 1", segment({0, 0}, {1, 1}), segment({0, 4}, {4, 0}), {0, 0, {}}},
      {"crossing 5e-7 beyond the end of line 2",
       segment({0, -1}, {0, 1}),
       segment({-2, 0}, {-5e-7, 0}),
       {1, 0, {{-5e-7, 0}}}},
      {"crossing 5e-7 beyond the end of line 1",
       segment({0, -1}, {0, -5e-7}),
       segment({-1, 0}, {1, 0}),
       {1, 0, {{0, 0}}}},
      {"crossing 2e-6 beyond an end",
       segment({0, -1}, {0, 1}),
       segment({-2, 0}, {-2e-6, 0}),
       {0, 0, {}}},
      {"touching end to end", segment({0, 0}, {1, 0}), segment({1, 0}, {3, 0}), {1, 0, {{1, 0}}}},
      {"touching end to end, opposite senses",
       segment({0, 0}, {1, 0}),
       segment({3, 0}, {1, 0}),
       {1, 0, {{1, 0}}}},
      {"sharing a stretch",
       segment({0, 0}, {2, 0}),
       segment({1, 0}, {3, 0}),
       {2, 1, {{1, 0}, {2, 0}}}},
      {"sharing a stretch, opposite senses",
       segment({0, 0}, {2, 0}),
       segment({3, 0}, {1, 0}),
       {2, 1, {{1, 0}, {2, 0}}}},
      {"line 2 inside line 1",
       segment({0, 0}, {5, 0}),
       segment({1, 0}, {2, 0}),
       {2, 1, {{1, 0}, {2, 0}}}},
      {"equal lines", segment({0, 0}, {5, 5}), segment({0, 0}, {5, 5}), {2, 1, {{0, 0}, {5, 5}}}},
      {"parallel apart", segment({0, 0}, {2, 0}), segment({0, 1}, {2, 1}), {0, 0, {}}},
      {"colinear apart", segment({0, 0}, {1, 0}), segment({2, 0}, {3, 0}), {0, 0, {}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int n = -1, overlap = -1, status = -1;
    GPosition2d p[2];
    QVIntersectLnLn2d(&c.l1, &c.l2, &n, p, &overlap, &status);
    EXPECT_EQ(status, QV_OK);
    // The count must be right before the loop uses it to index both point arrays, which hold two
    // entries.
    ASSERT_EQ(n, c.e.count);
    EXPECT_EQ(overlap, c.e.overlap);
    // The limit is far below the distance tolerance, so a point at x = 0 would not pass for the
    // expected one at x = -5e-7.
    for (int k = 0; k < n; ++k) EXPECT_POS_NEAR(p[k], c.e.p[k], 1e-14);
  }
}

TEST_F(LineLineTest, CrossingNearAnEndOfLineTwoSnapsToIt) {
  const GLine2d l1 = segment({0, -1}, {0, 1});
  const GLine2d l2{{-2, 0}, {1, 0}, 0.0, 2.0 - 4e-7};  // its end lies 4e-7 short of x = 0
  int n = -1, overlap = -1, status = -1;
  GPosition2d p[2];
  double pars1[2], pars2[2];
  QVIntersectLnLn2d(&l1, &l2, &n, p, &overlap, &status);
  ASSERT_EQ(n, 1);
  // An exact comparison is meant: the end is at x = -2 + (2 - 4e-7), about -4e-7, and a merely
  // close point would not prove the snap.
  EXPECT_EQ(p[0].x, at(l2, l2.end).x);  // line 2 exactly at its end, not at x = 0
  EXPECT_NE(p[0].x, 0.0);
  QVIntersectInfLnLn2d(&l1, &l2, 0, &n, p, pars1, pars2, &overlap, &status);
  ASSERT_EQ(n, 1);
  EXPECT_EQ(pars2[0], l2.end);  // exactly the end
  QVIntersectInfLnLn2d(&l1, &l2, 1, &n, p, pars1, pars2, &overlap, &status);
  ASSERT_EQ(n, 1);
  EXPECT_NEAR(pars2[0], 2.0, 1e-15);  // unbounded: no snap
}

TEST_F(LineLineTest, CrossingNearTheStartOfLineTwoSnapsToIt) {
  const GLine2d l1 = segment({0, -1}, {0, 1});
  // The range starts away from the root point, so this also shows that the snap goes to the start
  // parameter, 2.0000004, and not to parameter 0.
  const GLine2d l2{{-2, 0}, {1, 0}, 2.0 + 4e-7, 5.0};  // its start lies 4e-7 beyond x = 0
  int n = -1, overlap = -1, status = -1;
  GPosition2d p[2];
  double pars1[2], pars2[2];
  QVIntersectInfLnLn2d(&l1, &l2, 0, &n, p, pars1, pars2, &overlap, &status);
  ASSERT_EQ(n, 1);
  EXPECT_EQ(overlap, 0);
  EXPECT_EQ(p[0].x, at(l2, l2.start).x);  // line 2 exactly at its start
  EXPECT_EQ(pars2[0], l2.start);
  EXPECT_NEAR(pars1[0], 1.0, 1e-15);                       // the middle of line 1
  const GLine2d short2{{-2, 0}, {1, 0}, 2.0 + 2e-6, 5.0};  // 2e-6 beyond: outside the window
  QVIntersectLnLn2d(&l1, &short2, &n, p, &overlap, &status);
  EXPECT_EQ(n, 0);
}

TEST_F(LineLineTest, UnboundedLines) {
  struct Case {
    const char* name;
    GLine2d l1, l2;
    Expect e;
    double t1, t2;
  };
  const Case cases[] = {
      {"crossing beyond both",
       segment({0, 0}, {1, 0}),
       segment({5, 1}, {5, 2}),
       {1, 0, {{5, 0}}},
       5,
       -1},
      {"parallel apart", segment({0, 0}, {1, 0}), segment({0, 1}, {1, 1}), {0, 0, {}}, 0, 0},
      {"colinear, line 1 before line 2",
       segment({0, 0}, {1, 0}),
       segment({3, 0}, {5, 0}),
       {1, 1, {{1, 0}}},
       1,
       -2},
      {"colinear, line 1 after line 2",
       segment({6, 0}, {9, 0}),
       segment({3, 0}, {5, 0}),
       {1, 1, {{6, 0}}},
       0,
       3},
      {"colinear, opposite senses",
       segment({9, 0}, {6, 0}),
       segment({3, 0}, {5, 0}),
       {1, 1, {{6, 0}}},
       3,
       3},
      // Equal distances from both ends of line 1: its start wins.
      {"colinear tie", segment({0, 0}, {2, 0}), segment({-1, 0}, {3, 0}), {1, 1, {{0, 0}}}, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int n = -1, overlap = -1, status = -1;
    GPosition2d p[2];
    // No case expects -9, so a parameter left unwritten shows up as a failure.
    double pars1[2] = {-9, -9}, pars2[2] = {-9, -9};
    QVIntersectInfLnLn2d(&c.l1, &c.l2, 1, &n, p, pars1, pars2, &overlap, &status);
    EXPECT_EQ(status, QV_OK);
    ASSERT_EQ(n, c.e.count);
    EXPECT_EQ(overlap, c.e.overlap);
    if (n == 0) continue;
    EXPECT_POS_NEAR(p[0], c.e.p[0], 1e-14);
    EXPECT_NEAR(pars1[0], c.t1, 1e-14);
    EXPECT_NEAR(pars2[0], c.t2, 1e-14);
  }
}

TEST_F(LineLineTest, BoundedThroughTheUnboundedEntryGivesParameters) {
  const GLine2d l1 = segment({0, 0}, {2, 0}), l2 = segment({3, 0}, {1, 0});
  int n = -1, overlap = -1, status = -1;
  GPosition2d p[2];
  double pars1[2], pars2[2];
  QVIntersectInfLnLn2d(&l1, &l2, 0, &n, p, pars1, pars2, &overlap, &status);
  ASSERT_EQ(n, 2);
  EXPECT_EQ(overlap, 1);
  for (int k = 0; k < 2; ++k) {
    EXPECT_POS_NEAR(at(l1, pars1[k]), p[k], 1e-14);
    EXPECT_POS_NEAR(at(l2, pars2[k]), p[k], 1e-14);
  }
  // This line follows y = x + 5 and meets y = 0 at x = -5, outside both ranges, so only the
  // unbounded call finds it.
  const GLine2d far = segment({0, 5}, {1, 6});
  QVIntersectInfLnLn2d(&l1, &far, 0, &n, p, pars1, pars2, &overlap, &status);
  EXPECT_EQ(n, 0);
  QVIntersectInfLnLn2d(&l1, &far, 1, &n, p, pars1, pars2, &overlap, &status);
  ASSERT_EQ(n, 1);
  EXPECT_POS_NEAR(p[0], (GPosition2d{-5, 0}), 1e-13);
}

TEST_F(LineLineTest, RandomCrossingsLieOnBothLines) {
  std::mt19937_64 rng(3);
  std::uniform_real_distribution<double> u(-1000, 1000), ang(0, 2 * std::numbers::pi);
  for (int i = 0; i < 500; ++i) {
    const GPosition2d x{u(rng), u(rng)};
    // b exceeds a by 0.01 to 3.01 radians, which stays below pi, so the lines are never parallel
    // and exactly one crossing is due.
    const double a = ang(rng), b = a + 0.01 + 3.0 * ang(rng) / (2 * std::numbers::pi);
    const double s = u(rng), t = u(rng);
    const GLine2d l1{
        {x.x - s * std::cos(a), x.y - s * std::sin(a)}, {std::cos(a), std::sin(a)}, -2000, 2000};
    const GLine2d l2{
        {x.x - t * std::cos(b), x.y - t * std::sin(b)}, {std::cos(b), std::sin(b)}, 0, 1};
    int n = -1, overlap = -1, status = -1;
    GPosition2d p[2];
    double pars1[2], pars2[2];
    QVIntersectInfLnLn2d(&l1, &l2, 1, &n, p, pars1, pars2, &overlap, &status);
    ASSERT_EQ(n, 1) << i;
    EXPECT_POS_NEAR(p[0], x, 1e-9) << i;
    EXPECT_POS_NEAR(at(l1, pars1[0]), p[0], 1e-9) << i;
    EXPECT_POS_NEAR(at(l2, pars2[0]), p[0], 1e-9) << i;
  }
}

TEST_F(LineLineTest, TracesNameTheCallsMade) {
  const GLine2d l1 = segment({0, 0}, {4, 4}), l2 = segment({0, 4}, {4, 0});
  // Created after the lines are built, so that their construction does not enter the list. The
  // inner call is expected before the name of the intersection itself.
  qv::test::HookRecorder hooks;
  int n = -1, overlap = -1, status = -1;
  GPosition2d p[2];
  double pars1[2], pars2[2];
  QVIntersectInfLnLn2d(&l1, &l2, 1, &n, p, pars1, pars2, &overlap, &status);
  EXPECT_EQ(hooks.traces(), (std::vector<std::string>{"QVLnGPrPs2d", "QVXILnLn2d"}));
  EXPECT_TRUE(hooks.errors().empty());
}

// A stored direction a little off unit length (within what validation admits) still measures
// parameters as arc length: the crossing, its parameters and the ends of each line are those of
// the lines' own parameterisation, not of the raw direction scaled by the parameter.
TEST_F(LineLineTest, DirectionsOffUnitLengthKeepTheLinesOwnParameters) {
  const double stretch = 1 + 5e-7;  // admitted by validation at a distance tolerance of 1e-6
  auto valid = [](const GLine2d& l) {
    int v = -1, s = -1;
    QVLineValid2d(&l, &v, &s);
    return v == 1 && s == QV_OK;
  };
  auto position = [](const GLine2d& l, double t) {
    GPosition2d p{};
    int s = -1;
    QVLineGetPositionFromParameter2d(&l, t, &p, &s);
    return p;
  };
  const GLine2d across{{-1000, 0}, {1, 0}, 0, 2000};
  struct Case {
    const char* name;
    GLine2d up;  // along +y through x = 0, its direction stretched
    int infinite;
    int count;
  };
  // The 2e-4 margins are smaller than the 5e-4 error that raw scaling makes at parameter 1000. In
  // the last case the line truly ends at y = -2e-4 and misses, whereas scaling by the stretch
  // would carry it to about y = 3e-4, past the crossing.
  const Case cases[] = {
      {"unbounded", {{0, -1000}, {0, stretch}, 0, 2000}, 1, 1},
      {"bounded, reaching past the crossing", {{0, -1000}, {0, stretch}, 0, 1000 + 2e-4}, 0, 1},
      {"bounded, ending 2e-4 short of the crossing",
       {{0, -1000}, {0, stretch}, 0, 1000 - 2e-4},
       0,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // If validation refused the stretched direction, the case would no longer test a line that
    // callers can pass.
    ASSERT_TRUE(valid(c.up));
    int n = -1, overlap = -1, status = -1;
    GPosition2d p[2];
    double pars1[2] = {-9, -9}, pars2[2] = {-9, -9};
    QVIntersectInfLnLn2d(&across, &c.up, c.infinite, &n, p, pars1, pars2, &overlap, &status);
    EXPECT_EQ(status, QV_OK);
    ASSERT_EQ(n, c.count);
    if (n == 0) continue;
    EXPECT_POS_NEAR(p[0], (GPosition2d{0, 0}), 1e-9);
    EXPECT_NEAR(pars1[0], 1000, 1e-9);
    EXPECT_NEAR(pars2[0], 1000, 1e-9);
    EXPECT_POS_NEAR(position(c.up, pars2[0]), p[0], 1e-9);
  }

  // Parallel: the end points are the lines' own end points.
  const GLine2d long1{{0, 0}, {stretch, 0}, 0, 1000};  // ends at (1000, 0)
  // Covers x from 500 to 1500, so the shared stretch closes at the end of long1, which raw scaling
  // would put at 1000.0005.
  const GLine2d long2{{500, 0}, {1, 0}, 0, 1000};
  ASSERT_TRUE(valid(long1));
  int n = -1, overlap = -1, status = -1;
  GPosition2d p[2];
  double pars1[2], pars2[2];
  QVIntersectLnLn2d(&long1, &long2, &n, p, &overlap, &status);
  ASSERT_EQ(n, 2);
  EXPECT_EQ(overlap, 1);
  EXPECT_POS_NEAR(p[0], (GPosition2d{500, 0}), 1e-9);
  EXPECT_POS_NEAR(p[1], (GPosition2d{1000, 0}), 1e-9);
  // Colinear and unbounded again, so the end of long1 at x = 1000 is chosen, which is 1000 - 2000
  // = -1000 on this line.
  const GLine2d beyond{{2000, 0}, {1, 0}, 0, 1};
  QVIntersectInfLnLn2d(&long1, &beyond, 1, &n, p, pars1, pars2, &overlap, &status);
  ASSERT_EQ(n, 1);
  EXPECT_EQ(overlap, 1);
  EXPECT_POS_NEAR(p[0], (GPosition2d{1000, 0}), 1e-9);
  EXPECT_NEAR(pars1[0], 1000, 1e-9);
  EXPECT_NEAR(pars2[0], -1000, 1e-9);
}

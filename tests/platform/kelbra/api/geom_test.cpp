/*
 * Checks the plane geometry calls of the C interface: crossing two lines, finding the centres of
 * circles of given radius through two points, and fitting a plane. Tables of named cases pin down
 * result codes, counts and limits, while the random tests start from a known crossing point or
 * chord and test the defining property of the result. Those generators have fixed seeds, so a
 * failing index can be reproduced. Result codes are compared along with the outputs, since a
 * refused call may leave its output untouched or report a count of 0.
 */
#include <gtest/gtest.h>
#include <kelbra.h>

#include <cmath>
#include <numbers>
#include <random>

#include "tests/support/tolerance_scope.h"

namespace {

// Normal for the circle tests: seen against it, left of p1 -> p2 is the counterclockwise side.
constexpr double kZ[3] = {0, 0, 1};

// Includes z, so a stray height in a result counts as an error too.
double dist(const double a[3], const double b[3]) {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                   (a[2] - b[2]) * (a[2] - b[2]));
}

// z of (b - a) x (c - a): positive when c lies left of a -> b.
double side(const double a[3], const double b[3], const double c[3]) {
  // For a = (0, 0), b = (6, 0), c = (3, 4) this is 6 * 4 - 0 * 3 = 24, so c is on the left.
  return (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]);
}

}  // namespace

TEST(KbIntersectLines, CrossingLinesMeetWhereBothPass) {
  struct Case {
    const char* name;
    double p1[3], d1[3], p2[3], d2[3], x[2];
  };
  // In the second case the lines are y = x and x + y = 4, whose directions differ in length by a
  // factor of 5e12, and they still meet at (2, 2).
  const Case cases[] = {
      {"axes", {0, 0, 0}, {1, 0, 0}, {3, 5, 0}, {0, -2, 0}, {3, 0}},
      {"direction lengths do not matter",
       {1, 1, 0},
       {1e-6, 1e-6, 0},
       {0, 4, 0},
       {5e6, -5e6, 0},
       {2, 2}},
      {"behind both roots", {0, 0, 0}, {1, 1, 0}, {1, 0, 0}, {-1, 1, 0}, {0.5, 0.5}},
      {"z ignored", {0, 0, 7}, {1, 0, 3}, {2, 2, -1}, {0, 1, 5}, {2, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int rc = -1;
    // The nines make sure the zero expected in x[2] was really written by the call.
    double x[3] = {9, 9, 9};
    KbIntersectLines(&rc, c.p1, c.d1, c.p2, c.d2, x);
    ASSERT_EQ(rc, KB_OK);
    EXPECT_NEAR(x[0], c.x[0], 1e-14);
    EXPECT_NEAR(x[1], c.x[1], 1e-14);
    EXPECT_EQ(x[2], 0.0);
  }
}

TEST(KbIntersectLines, RandomLinesCrossOnBoth) {
  std::mt19937_64 rng(7);
  std::uniform_real_distribution<double> u(-100, 100), ang(0, 2 * std::numbers::pi);
  for (int i = 0; i < 1000; ++i) {
    const double x0[3] = {u(rng), u(rng), 0};
    // b is 0.1 to 3.0 radians ahead of a, short of pi, so the lines are never close to parallel
    // and the crossing stays well conditioned.
    const double a = ang(rng), b = a + 0.1 + 2.9 * (ang(rng) / (2 * std::numbers::pi));
    const double d1[3] = {std::cos(a), std::sin(a), 0}, d2[3] = {std::cos(b), std::sin(b), 0};
    const double s = u(rng), t = u(rng);
    const double p1[3] = {x0[0] + s * d1[0], x0[1] + s * d1[1], 0};
    const double p2[3] = {x0[0] + t * d2[0], x0[1] + t * d2[1], 0};
    int rc = -1;
    double x[3];
    KbIntersectLines(&rc, p1, d1, p2, d2, x);
    ASSERT_EQ(rc, KB_OK);
    EXPECT_LT(dist(x, x0), 1e-11) << i;
  }
}

TEST(KbIntersectLines, ParallelAndInvalidLines) {
  struct Case {
    const char* name;
    double d1[3], d2[3];
    double p2y;
    int rc;
  };
  const double a = 0.3;
  // The half turn and the 1e-13 slope bracket the parallel test: a deviation at rounding level
  // counts as parallel, while the slope still crosses, far out at x = -1e13. Coincident lines are
  // reported as parallel because they share no single point. A direction with only a z part is
  // zero in the plane.
  const Case cases[] = {
      {"parallel", {1, 2, 0}, {2, 4, 0}, 1, KB_E_PARALLEL},
      {"antiparallel", {1, 2, 0}, {-3, -6, 0}, 1, KB_E_PARALLEL},
      {"coincident", {1, 0, 0}, {1, 0, 0}, 0, KB_E_PARALLEL},
      // cos/sin of an angle and of the angle plus pi: parallel to rounding.
      {"half turn",
       {std::cos(a), std::sin(a), 0},
       {std::cos(a + std::numbers::pi), std::sin(a + std::numbers::pi), 0},
       1,
       KB_E_PARALLEL},
      {"zero direction", {0, 0, 0}, {1, 0, 0}, 1, KB_E_INVALID},
      {"only z", {1, 0, 0}, {0, 0, 1}, 1, KB_E_INVALID},
      {"NaN", {NAN, 1, 0}, {1, 0, 0}, 1, KB_E_INVALID},
      {"nearly parallel still crosses", {1, 0, 0}, {1, 1e-13, 0}, 1, KB_OK},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const double p1[3] = {0, 0, 0}, p2[3] = {0, c.p2y, 0};
    double x[3] = {9, 9, 9};
    int rc = -1;
    KbIntersectLines(&rc, p1, c.d1, p2, c.d2, x);
    EXPECT_EQ(rc, c.rc);
    if (c.rc != KB_OK) {
      EXPECT_EQ(x[0], 9.0);  // not written
    }
  }
}

TEST(KbCirclesThrough2Points, CountsAndOrderOfCentres) {
  // The cases below are offset by fractions of t, so t has to equal the first tolerance set here.
  qv::test::ToleranceScope tol(1e-6, 1e-12);
  const double t = 1e-6;
  struct Case {
    const char* name;
    double p2x;
    double r;
    int rc;
    int count;
  };
  // The diameter is 10. Without the tolerance, the chord 0.5 t too short would give two centres
  // about 0.0016 either side of it, and the one 0.5 t too long would give none; both collapse to
  // the midpoint. A chord that is clearly too long is a valid question with no solution, hence
  // KB_OK and 0, whereas coincident points are an error.
  const Case cases[] = {
      {"two centres", 6, 5, KB_OK, 2},
      {"chord a diameter", 10, 5, KB_OK, 1},
      {"chord within t above the diameter", 10 + 0.5 * t, 5, KB_OK, 1},
      {"chord within t below the diameter", 10 - 0.5 * t, 5, KB_OK, 1},
      {"chord beyond the diameter by 2t", 10 + 2 * t, 5, KB_OK, 0},
      {"chord far too long", 100, 5, KB_OK, 0},
      {"coincident points", 0.5 * t, 5, KB_E_INVALID, 0},
      {"zero radius", 6, 0, KB_E_INVALID, 0},
      {"negative radius", 6, -5, KB_E_INVALID, 0},
      {"NaN radius", 6, NAN, KB_E_INVALID, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const double p1[3] = {0, 0, 0}, p2[3] = {c.p2x, 0, 0};
    // n starts at -1 so that the expected 0 shows the count is written on refusal as well.
    int rc = -1, n = -1;
    double centres[2][3] = {};
    KbCirclesThrough2Points(&rc, p1, p2, c.r, kZ, &n, centres);
    EXPECT_EQ(rc, c.rc);
    EXPECT_EQ(n, c.count);
    if (n == 1) {
      EXPECT_NEAR(centres[0][0], 0.5 * c.p2x, 1e-15);
      EXPECT_EQ(centres[0][1], 0.0);
    }
    if (n == 2) {  // (0,0) and (6,0) on circles of radius 5: centres (3, +-4), the left one first
      EXPECT_NEAR(centres[0][0], 3, 1e-15);
      EXPECT_NEAR(centres[0][1], 4, 1e-15);
      EXPECT_NEAR(centres[1][0], 3, 1e-15);
      EXPECT_NEAR(centres[1][1], -4, 1e-15);
    }
  }
}

TEST(KbCirclesThrough2Points, RandomChordsLieOnBothCircles) {
  std::mt19937_64 rng(11);
  std::uniform_real_distribution<double> u(-50, 50), f(0.01, 0.99), rr(0.01, 100);
  for (int i = 0; i < 1000; ++i) {
    const double p1[3] = {u(rng), u(rng), 0};
    // The chord is 1 to 99 percent of the diameter, which keeps clear of the single-centre case
    // and guarantees two centres.
    const double r = rr(rng), a = std::atan2(u(rng), u(rng)), chord = 2 * r * f(rng);
    const double p2[3] = {p1[0] + chord * std::cos(a), p1[1] + chord * std::sin(a), 0};
    int rc = -1, n = 0;
    double c[2][3];
    KbCirclesThrough2Points(&rc, p1, p2, r, kZ, &n, c);
    ASSERT_EQ(rc, KB_OK);
    ASSERT_EQ(n, 2);
    for (int k = 0; k < 2; ++k) {
      // The allowed error grows with the radius and the size of the coordinates, up to 50 for p1.
      EXPECT_NEAR(dist(c[k], p1), r, 1e-12 * (r + 50)) << i;
      EXPECT_NEAR(dist(c[k], p2), r, 1e-12 * (r + 50)) << i;
    }
    EXPECT_GT(side(p1, p2, c[0]), 0.0);  // left first
    EXPECT_LT(side(p1, p2, c[1]), 0.0);
  }
}

TEST(KbCirclesThrough2Points, NormalDecidesTheSides) {
  const double p1[3] = {0, 0, 0}, p2[3] = {6, 0, 0}, down[3] = {0, 0, -1}, along[3] = {1, 0, 0};
  int rc = -1, n = 0;
  double c[2][3];
  KbCirclesThrough2Points(&rc, p1, p2, 5, down, &n, c);
  ASSERT_EQ(rc, KB_OK);
  ASSERT_EQ(n, 2);
  EXPECT_NEAR(c[0][1], -4, 1e-15);  // left about -z is right about +z
  // A normal along the chord gives no left or right, so the call is refused and n drops from 2 to
  // 0.
  KbCirclesThrough2Points(&rc, p1, p2, 5, along, &n, c);
  EXPECT_EQ(rc, KB_E_INVALID);
  EXPECT_EQ(n, 0);
}

TEST(KbPlaneFit, ThroughTheCInterface) {
  const double tri[3][3] = {{0, 0, 5}, {2, 0, 5}, {0, 2, 5}};
  double origin[3] = {}, normal[3] = {};
  int rc = -1;
  KbPlaneFit(&rc, 3, tri, origin, normal);
  ASSERT_EQ(rc, KB_OK);
  EXPECT_NEAR(origin[2], 5.0, 1e-15);
  EXPECT_NEAR(normal[2], 4.0, 1e-14);  // twice the area, by the right-hand rule
  // Two points leave the tilt of the plane open, so three are the least accepted.
  KbPlaneFit(&rc, 2, tri, origin, normal);
  EXPECT_EQ(rc, KB_E_INVALID);
  KbPlaneFit(&rc, 3, nullptr, origin, normal);
  EXPECT_EQ(rc, KB_E_INVALID);
}

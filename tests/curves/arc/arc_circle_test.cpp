/*
 * Finds the centres of circles from three points, or from two points and a radius, and checks
 * which one is chosen when two qualify. Tables fix the choice by the hint, the limits near a
 * diameter and the status of impossible input; random circles then confirm that centres computed
 * from their points lead back to them. The two functions that take a radius read their hint
 * differently and report a radius that is too small with different codes, so their tables are not
 * interchangeable. The last test follows a failure through the hooks.
 */
#include <gtest/gtest.h>
#include <qvgeom2d.h>

#include <cmath>

#include "tests/curves/arc/arc_support.h"
#include "tests/support/geometry_assert.h"
#include "tests/support/hook_recorder.h"
#include "tests/support/tolerance_scope.h"

using namespace qv::test::arc;

namespace {

// The rows with 0.5e-6 and 2e-6 stand for half and double this distance tolerance of 1e-6. With
// other values here they would fall on the wrong side of their limits.
class ArcCentres : public testing::Test {
 protected:
  qv::test::ToleranceScope tol{1e-6, 1e-12};
  const double d = tol.distance();
};

}  // namespace

TEST_F(ArcCentres, CircleThroughThreePoints) {
  struct Case {
    const char* name;
    GPosition2d p1, p2, p3;
    int status;
    GPosition2d centre;
    unsigned char orientation;
  };
  // The orientation is the turn from p1 over p2 to p3: left gives 1, right gives 0, and reversing
  // the points swaps it. In the third case the angle at p1 is a right angle, so the centre is the
  // midpoint (1, 1) between the other two points.
  const Case cases[] = {
      {"right turn", {0, 0}, {1, 1}, {2, 0}, QV_OK, {1, 0}, 0},
      {"left turn", {2, 0}, {1, 1}, {0, 0}, QV_OK, {1, 0}, 1},
      {"far side", {0, 0}, {2, 0}, {0, 2}, QV_OK, {1, 1}, 1},
      {"collinear", {0, 0}, {1, 1}, {2, 2}, QV_E_INVALID_ARG, {}, 0},
      {"collinear, middle point outside", {0, 0}, {3, 3}, {2, 2}, QV_E_INVALID_ARG, {}, 0},
      {"first two equal", {1, 1}, {1, 1}, {2, 0}, QV_E_INVALID_ARG, {}, 0},
      {"last two equal", {0, 0}, {2, 0}, {2, 0}, QV_E_INVALID_ARG, {}, 0},
      // p1 = p3: every circle through p1 and p2 qualifies.
      {"first and last equal", {0, 0}, {1, 1}, {0, 0}, QV_E_NO_SOLUTION, {}, 0},
      // A turn of 1e-7 rad is not collinear to the relative tolerance, but the bisectors are
      // parallel to 1e-6: no single centre.
      {"nearly collinear", {0, 0}, {1, 1e-7}, {2, 0}, QV_E_NO_SOLUTION, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GPosition2d centre{99, 99};
    unsigned char orientation = 9;
    int status = -1;
    QVCircleCenter2d(&c.p1, &c.p2, &c.p3, &centre, &orientation, &status);
    EXPECT_EQ(status, c.status);
    if (c.status != QV_OK) continue;
    EXPECT_POS_NEAR(centre, c.centre, 1e-14);
    EXPECT_EQ(orientation, c.orientation);
  }
}

TEST_F(ArcCentres, CircleCentreOfRandomPointsIsExact) {
  std::mt19937_64 rng(2024);
  std::uniform_real_distribution<double> a(0, kTwoPi), gap(0.2, 2.0);
  for (int i = 0; i < 2000; ++i) {
    const Circle k = random_circle(rng);
    // The gaps add up to at most 4 rad, less than a turn, so the three points stay in
    // counter-clockwise order and the expected orientation is certain.
    const double t1 = a(rng), t2 = t1 + gap(rng), t3 = t2 + gap(rng);
    const GPosition2d p1 = k.at(t1), p2 = k.at(t2), p3 = k.at(t3);
    GPosition2d centre;
    unsigned char orientation = 9;
    int status = -1;
    QVCircleCenter2d(&p1, &p2, &p3, &centre, &orientation, &status);
    ASSERT_EQ(status, QV_OK) << i;
    EXPECT_LE(dist(centre, k.c), 1e-12 * k.r) << i;
    EXPECT_EQ(orientation, 1) << i;  // increasing angles turn left
    QVCircleCenter2d(&p3, &p2, &p1, &centre, &orientation, &status);
    EXPECT_EQ(orientation, 0) << i;
  }
}

// centres[0] lies to the left of the way from p1 to p2 and centres[1] to the right. With points 6
// apart and radius 5 the centres are sqrt(25 - 9) = 4 from the chord, at (3, 4) and (3, -4). The
// index names the centre on the hint's side, and a hint on the chord gives 1.
TEST_F(ArcCentres, CentresOfCirclesThroughTwoPoints) {
  struct Case {
    const char* name;
    double p2x, r;
    GPosition2d hint;
    int status;
    GPosition2d c0, c1;
    int index;
  };
  // Within d of the diameter both centres become the midpoint and the index is 0, even with the
  // hint below. This matters on the short side as well: for a chord of 10 - 0.5e-6 the exact
  // centres would still be about 1.6e-3 from it.
  const Case cases[] = {
      {"hint above", 6, 5, {3, 1}, QV_OK, {3, 4}, {3, -4}, 0},
      {"hint below", 6, 5, {3, -1}, QV_OK, {3, 4}, {3, -4}, 1},
      {"hint on the chord", 6, 5, {1, 0}, QV_OK, {3, 4}, {3, -4}, 1},
      {"diameter", 10, 5, {3, 1}, QV_OK, {5, 0}, {5, 0}, 0},
      {"within d beyond the diameter",
       10 + 0.5e-6,
       5,
       {3, -1},
       QV_OK,
       {5 + 0.25e-6, 0},
       {5 + 0.25e-6, 0},
       0},
      {"within d below the diameter",
       10 - 0.5e-6,
       5,
       {3, -1},
       QV_OK,
       {5 - 0.25e-6, 0},
       {5 - 0.25e-6, 0},
       0},
      // No circle of radius 1 reaches points 10 apart.
      {"radius far below half the chord", 10, 1, {3, 1}, QV_E_INVALID_ARG, {}, {}, 0},
      {"just beyond the diameter by 2d", 10 + 2e-6, 5, {3, 1}, QV_E_INVALID_ARG, {}, {}, 0},
      {"radius below d", 6, 0.5e-6, {3, 1}, QV_E_INVALID_ARG, {}, {}, 0},
      {"NaN radius", 6, NAN, {3, 1}, QV_E_INVALID_ARG, {}, {}, 0},
      {"chord below d", 0.5e-6, 5, {3, 1}, QV_E_INVALID_ARG, {}, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const GPosition2d p1{0, 0}, p2{c.p2x, 0};
    GPosition2d centres[2] = {{99, 99}, {99, 99}};
    int index = -1, status = -1;
    QVCentersCircleBy2PtsRad2d(&p1, &p2, c.r, &c.hint, centres, &index, &status);
    EXPECT_EQ(status, c.status);
    if (c.status != QV_OK) {
      EXPECT_EQ(centres[0].x, 99.0);  // nothing written
      continue;
    }
    EXPECT_POS_NEAR(centres[0], c.c0, 1e-14);
    EXPECT_POS_NEAR(centres[1], c.c1, 1e-14);
    EXPECT_EQ(index, c.index);
  }
}

// Here the hint is a point near the arc, not near the centre. Above the chord but inside the
// circle around the lower centre it selects that lower centre; on that circle or beyond, it
// selects the upper one. Below the chord the same holds mirrored. The change comes at k = 2 -
// sqrt(3), about 0.27.
TEST_F(ArcCentres, CentreOfArcChosenByHint) {
  const double h = std::sqrt(3.0), k = 2 - h;  // radius 2 over the chord (-1, 0) -> (1, 0)
  struct Case {
    const char* name;
    double p2x, r;
    GPosition2d hint;
    int status;
    GPosition2d centre;
  };
  const Case cases[] = {
      {"inside the upper bulge: centre below", 1, 2, {0, 0.1}, QV_OK, {0, -h}},
      {"beyond the upper bulge: centre above", 1, 2, {0, 5}, QV_OK, {0, h}},
      {"at the top of the bulge: centre above", 1, 2, {0, k}, QV_OK, {0, h}},
      {"inside the lower bulge: centre above", 1, 2, {0, -0.1}, QV_OK, {0, h}},
      {"beyond the lower bulge: centre below", 1, 2, {0, -5}, QV_OK, {0, -h}},
      {"at the bottom of the bulge: centre below", 1, 2, {0, -k}, QV_OK, {0, -h}},
      {"on the chord: centre above", 1, 2, {0.5, 0}, QV_OK, {0, h}},
      {"diameter", 1, 1, {0, 3}, QV_OK, {0, 0}},
      {"within d beyond the diameter", 1 + 1e-6, 1, {0, 3}, QV_OK, {0.5e-6, 0}},
      // No centre: the square root of a negative number must not come back as a NaN centre.
      {"radius below half the chord", 9, 1, {0, 3}, QV_E_NO_SOLUTION, {}},
      {"NaN radius", 1, NAN, {0, 3}, QV_E_NO_SOLUTION, {}},
      {"coincident points", -1 + 0.5e-6, 1, {0, 3}, QV_E_INVALID_ARG, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const GPosition2d p1{-1, 0}, p2{c.p2x, 0};
    GPosition2d centre{99, 99};
    int status = -1;
    // A radius too small for the chord gives QV_E_NO_SOLUTION here, whereas
    // QVCentersCircleBy2PtsRad2d answers the same case with QV_E_INVALID_ARG.
    QVCenterArcBy2PtsRad2d(&p1, &p2, c.r, &c.hint, &centre, &status);
    EXPECT_EQ(status, c.status);
    if (c.status != QV_OK) {
      EXPECT_EQ(centre.x, 99.0);
      continue;
    }
    EXPECT_POS_NEAR(centre, c.centre, 1e-14);
    // Looser than the line above because of the row just beyond the diameter: its centre is the
    // midpoint, 1 + 0.5e-6 from p1, although the radius is 1.
    EXPECT_NEAR(dist(centre, p1), c.r, 1e-6);
  }
}

TEST_F(ArcCentres, TwoPointCentresOfRandomChordsLieOnBothPoints) {
  std::mt19937_64 rng(99);
  // Separations kept off a half turn, where the chord within d of the diameter snaps to M.
  std::uniform_real_distribution<double> a(0, kTwoPi), f(0.02, 0.48);
  std::bernoulli_distribution major(0.5);
  for (int i = 0; i < 1000; ++i) {
    const Circle k = random_circle(rng);
    // The points are between 0.02 and 0.48 of a turn apart, or the same amount short of a full
    // turn, so the true centre falls on either side of the chord.
    const double t1 = a(rng), t2 = t1 + 2 * kPi * (major(rng) ? 1 - f(rng) : f(rng));
    const GPosition2d p1 = k.at(t1), p2 = k.at(t2);
    GPosition2d centres[2], centre;
    int index = -1, status = -1;
    QVCentersCircleBy2PtsRad2d(&p1, &p2, k.r, &k.c, centres, &index, &status);
    ASSERT_EQ(status, QV_OK);
    for (const GPosition2d& c : centres) {
      EXPECT_NEAR(dist(c, p1), k.r, 1e-12 * k.r) << i;
      EXPECT_NEAR(dist(c, p2), k.r, 1e-12 * k.r) << i;
    }
    EXPECT_LE(dist(centres[index], k.c), 1e-11 * k.r) << i;  // the hint is the true centre
    const GPosition2d far{2 * k.c.x - centres[index].x, 2 * k.c.y - centres[index].y};
    QVCenterArcBy2PtsRad2d(&p1, &p2, k.r, &far, &centre, &status);
    ASSERT_EQ(status, QV_OK);
    // Only the distance is checked; which of the two centres a hint selects is settled by the
    // table in the test before.
    EXPECT_NEAR(dist(centre, p1), k.r, 1e-12 * k.r) << i;
  }
}

TEST_F(ArcCentres, FailuresReachTheErrorHookOfEveryLevel) {
  // Three points in line, so the call fails after its helpers have run. They are traced before
  // QVCirCtr2d itself, and the error is reported once, under that outer name.
  const GPosition2d p1{0, 0}, p2{1, 1}, p3{2, 2};
  GPosition2d centre;
  unsigned char orientation = 0;
  qv::test::HookRecorder hooks;
  int status = -1;
  QVCircleCenter2d(&p1, &p2, &p3, &centre, &orientation, &status);
  EXPECT_EQ(status, QV_E_INVALID_ARG);
  EXPECT_EQ(hooks.traces(), (std::vector<std::string>{"QVLnSEPts2d", "QVLnPtOn2d", "QVCirCtr2d"}));
  EXPECT_EQ(hooks.errors(), (std::vector<qv::test::Error>{{QV_E_INVALID_ARG, "QVCirCtr2d"}}));
}

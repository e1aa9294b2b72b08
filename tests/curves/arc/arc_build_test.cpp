/*
 * Builds arcs from points, angles, radii, a tangent line or an ellipse, and checks that the arc
 * found is the one the input came from. Most constructors are tried in two ways: on points taken
 * from a random circle, where sense and sweep are known beforehand and expect_arc compares them,
 * and on a table of exact or degenerate input. The fixture supplies the tolerances, the random
 * numbers and sweeps away from the ill-conditioned values. Where a constructor takes no
 * orientation, the sense has to come out of a further point, the tangent, or a fixed
 * counter-clockwise rule.
 */
#include <gtest/gtest.h>
#include <qvgeom2d.h>

#include <cmath>

#include "tests/curves/arc/arc_support.h"
#include "tests/support/geometry_assert.h"
#include "tests/support/hook_recorder.h"
#include "tests/support/message_capture.h"
#include "tests/support/tolerance_scope.h"

using namespace qv::test::arc;

namespace {

// The seed is fixed and the test framework makes a new fixture for each test, so a test draws the
// same circles whichever others run before it. A failing case number therefore points to the same
// input next time. Adding a draw inside a loop changes the cases that follow it.
class ArcBuild : public testing::Test {
 protected:
  qv::test::ToleranceScope tol{1e-6, 1e-12};
  const double d = tol.distance();
  std::mt19937_64 rng{20240611};
  std::uniform_real_distribution<double> angle{0, kTwoPi};
  // Sweeps kept off 0, pi and 2 pi, where the constructions are ill-conditioned by nature.
  double sweep() {
    std::uniform_real_distribution<double> f(0.05, 0.45);
    std::bernoulli_distribution major(0.5);
    // The factor 2 * f lies between 0.1 and 0.9, so sweeps fall in 0.1 pi to 0.9 pi or, for the
    // major arc, 1.1 pi to 1.9 pi. The extra 0.05 does not reach the next limit: 0.9 pi + 0.05 is
    // about 2.88, below pi, and 1.9 pi + 0.05 about 6.02, below 2 pi.
    return kPi * (major(rng) ? 1 + 2 * f(rng) : 2 * f(rng)) + (major(rng) ? 0.05 : 0.0);
  }
};

// The arc has the promised orientation, starts and ends at the given points, and its sweep is
// the travel from start to end in that sense; all within rel of the radius.
void expect_arc(const GArc2d& a, const GPosition2d& s, const GPosition2d& e,
                unsigned char orientation, double sweep, double rel, int i) {
  SCOPED_TRACE(testing::Message() << "case " << i);
  EXPECT_EQ(a.ellipse.orientation, orientation);
  // A circular arc is carried by an ellipse of ratio 1 with its major axis along +x. Angles are
  // then measured from +x and the radius can be read from majorAxis.x.
  EXPECT_EQ(a.ellipse.minorMajorRatio, 1.0);
  EXPECT_EQ(a.ellipse.majorAxis.y, 0.0);
  EXPECT_GT(a.ellipse.majorAxis.x, 0.0);
  const double r = radius_of(a);
  EXPECT_TRUE(on_circle(a, s, rel));
  EXPECT_TRUE(on_circle(a, e, rel));
  // Being on the circle is not enough, as an arc with its ends swapped would pass that too.
  EXPECT_POS_NEAR(start_of(a), s, rel * r);
  EXPECT_POS_NEAR(end_of(a), e, rel * r);
  // The centre is not compared, so this line has to catch a wrong one: the circle of equal radius
  // on the other side of the chord, run through in the same sense, has the same ends but a sweep
  // of 2 pi - sweep.
  EXPECT_NEAR(sweep_of(a), sweep, 1e-10);
}

}  // namespace

// The call is given no orientation. It has to find the sense from the point on the arc, so even
// cases run counter-clockwise and odd ones clockwise.
TEST_F(ArcBuild, ThroughThreeRandomPoints) {
  for (int i = 0; i < 1000; ++i) {
    const Circle k = random_circle(rng);
    const double ts = angle(rng), sw = sweep(), tm = ts + sw * 0.3;
    const bool ccw = i % 2 == 0;
    const double sign = ccw ? 1 : -1;
    // m lies 30 % of the way from s to e. Had it been taken on the rest of the circle, the arc
    // through it would run in the opposite sense.
    const GPosition2d s = k.at(ts), m = k.at(ts + sign * sw * 0.3), e = k.at(ts + sign * sw);
    (void)tm;
    GArc2d a;
    int status = -1;
    QVArcByStEndPtOn2d(&s, &e, &m, &a, &status);
    ASSERT_EQ(status, QV_OK) << i;
    expect_arc(a, s, e, ccw ? 1 : 0, sw, 1e-12, i);
    double t = 0;
    QVArcGetParameterFromPosition2d(&a, &m, &t, &status);
    // No tolerance is needed: the shortest sweep is 0.1 pi, so m is at least about 0.094 rad from
    // the start, far more than rounding can shift it.
    EXPECT_TRUE(in_range(a, t, 0)) << i;  // the point on lies on the arc
  }
}

// Two kinds of failure are told apart. Points in line, or a point on that coincides with the
// start, are invalid arguments; equal ends with a separate third point leave no single circle and
// give QV_E_NO_SOLUTION.
TEST_F(ArcBuild, ThroughThreePointsRejectsDegenerateInput) {
  struct Case {
    const char* name;
    GPosition2d s, e, on;
    int status;
  };
  const Case cases[] = {
      {"collinear", {0, 0}, {2, 0}, {1, 0}, QV_E_INVALID_ARG},
      {"point on beyond the end", {0, 0}, {2, 0}, {3, 0}, QV_E_INVALID_ARG},
      {"point on at the start", {0, 0}, {2, 0}, {0, 0}, QV_E_INVALID_ARG},
      {"start equals end", {0, 0}, {0, 0}, {1, 1}, QV_E_NO_SOLUTION},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GArc2d a{};
    int status = -1;
    QVArcByStEndPtOn2d(&c.s, &c.e, &c.on, &a, &status);
    EXPECT_EQ(status, c.status);
  }
  // A start just below the +x axis of a circle of radius 1000: an angle within 1e-10 under
  // 2 pi becomes 0, one farther under is kept.
  struct Seam {
    double below;
    double start;
  };
  // The limit is an angle, not a distance. On this radius the starts lie 5e-8 and 2e-7 below the
  // axis, both within the distance tolerance of 1e-6, yet only the first is moved to 0.
  const Seam seams[] = {{5e-11, 0.0}, {2e-10, kTwoPi - 2e-10}};
  for (const Seam& c : seams) {
    const GPosition2d s{1000 * std::cos(c.below), -1000 * std::sin(c.below)}, on{0, 1000},
        e{-1000, 0};
    GArc2d a;
    int status = -1;
    QVArcByStEndPtOn2d(&s, &e, &on, &a, &status);
    ASSERT_EQ(status, QV_OK);
    EXPECT_NEAR(a.startAngle, c.start, 1e-15) << c.below;
  }
}

// The arc runs counter-clockwise, and the radius comes from the start alone. The end point gives
// only a direction: with centre (1, 1) and start (4, 1) the radius is 3, so the end (1, 2) sets
// the angle pi / 2 although the arc itself finishes at (1, 4).
TEST_F(ArcBuild, CentreStartEnd) {
  struct Case {
    const char* name;
    GPosition2d c, s, e;
    int status;
    double start, end, radius;
  };
  const Case cases[] = {
      {"quarter", {0, 0}, {1, 0}, {0, 1}, QV_OK, 0, kPi / 2, 1},
      {"end on +x reads 2 pi", {0, 0}, {0, 2}, {2, 0}, QV_OK, kPi / 2, kTwoPi, 2},
      {"end nearer the centre keeps the start's radius",
       {1, 1},
       {4, 1},
       {1, 2},
       QV_OK,
       0,
       kPi / 2,
       3},
      {"start on -x", {0, 0}, {-1, 0}, {0, -1}, QV_OK, kPi, 1.5 * kPi, 1},
      {"equal points", {0, 0}, {1, 0}, {1 + 0.5e-6, 0}, QV_E_INVALID_ARG, 0, 0, 0},
      {"start on the centre", {0, 0}, {0.5e-6, 0}, {1, 0}, QV_E_INVALID_ARG, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Nines are not a result of any row, so a value left at 9 proves that a refused call did not
    // write to the arc.
    GArc2d a{{{9, 9}, {9, 9}, 9, 9}, 9, 9};
    int status = -1;
    QVArcByCtrStEnd2d(&c.c, &c.s, &c.e, &a, &status);
    EXPECT_EQ(status, c.status);
    if (c.status != QV_OK) {
      EXPECT_EQ(a.startAngle, 9.0);  // not written
      continue;
    }
    EXPECT_NEAR(a.startAngle, c.start, 1e-15);
    EXPECT_NEAR(a.endAngle, c.end, 1e-15);
    EXPECT_NEAR(a.ellipse.majorAxis.x, c.radius, 1e-15);
    EXPECT_EQ(a.ellipse.orientation, 1);
  }
  // Sweeps over half a turn come back whole here, because the centre is given and the sense is
  // fixed.
  for (int i = 0; i < 500; ++i) {
    const Circle k = random_circle(rng);
    const double ts = angle(rng), sw = sweep();
    const GPosition2d s = k.at(ts), e = k.at(ts + sw);
    GArc2d a;
    int status = -1;
    QVArcByCtrStEnd2d(&k.c, &s, &e, &a, &status);
    ASSERT_EQ(status, QV_OK);
    expect_arc(a, s, e, 1, sw, 1e-12, i);
  }
}

// The centre is where the radial line through the start, at the start angle, meets the one through
// the end, at start angle plus sweep. For the quarter from (3, 2) to (2, 3) these are y = 2 and x
// = 2, which gives (2, 2). At half a turn the two lines coincide and have no single meeting point,
// so the midpoint of the chord is used.
TEST_F(ArcBuild, StartAngleAndSweep) {
  for (int i = 0; i < 1000; ++i) {
    const Circle k = random_circle(rng);
    const double ts = angle(rng), sw = sweep();
    const GPosition2d s = k.at(ts), e = k.at(ts + sw);
    GArc2d a;
    int status = -1;
    QVArcByStEndStAngSwAng2d(&s, &e, ts, sw, &a, &status);
    ASSERT_EQ(status, QV_OK) << i;
    expect_arc(a, s, e, 1, sw, 1e-12, i);
    // The given angle must be stored unchanged, not worked out again from the centre, so the
    // comparison is exact.
    EXPECT_EQ(a.startAngle, ts);
    // ts + sw can exceed 2 pi, in which case the stored end has to be brought back by a turn.
    EXPECT_LE(a.endAngle, kTwoPi);
  }
  struct Case {
    const char* name;
    GPosition2d s, e;
    double a, sw;
    int status;
    GPosition2d c;
  };
  const Case cases[] = {
      {"half turn: the midpoint", {1, 0}, {-1, 0}, 0, kPi, QV_OK, {0, 0}},
      {"quarter", {3, 2}, {2, 3}, 0, kPi / 2, QV_OK, {2, 2}},
      {"full turn", {1, 0}, {-1, 0}, 0, kTwoPi, QV_E_INVALID_ARG, {}},
      {"equal points", {1, 0}, {1, 0.5e-6}, 0, 1, QV_E_INVALID_ARG, {}},
      // With no turn the two radial lines run side by side in the same direction: no circle
      // has both points at these angles, and the midpoint would give a full circle through
      // neither of them.
      {"zero sweep", {1, 0}, {0, 1}, 0, 0, QV_E_INVALID_ARG, {}},
      {"sweep of 1e-15", {1, 0}, {0, 1}, 0, 1e-15, QV_E_INVALID_ARG, {}},
      {"NaN sweep", {1, 0}, {0, 1}, 0, NAN, QV_E_INVALID_ARG, {}},
      {"half turn a hair short: still the midpoint",
       {0, 1},
       {0, -1},
       kPi / 2,
       kPi - 1e-15,
       QV_OK,
       {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    qv::test::HookRecorder hooks;
    GArc2d a{{{9, 9}, {9, 9}, 9, 9}, 9, 9};
    int status = -1;
    QVArcByStEndStAngSwAng2d(&c.s, &c.e, c.a, c.sw, &a, &status);
    EXPECT_EQ(status, c.status);
    if (c.status == QV_OK) {
      EXPECT_POS_NEAR(a.ellipse.center, c.c, 1e-15);
      EXPECT_POS_NEAR(start_of(a), c.s, 1e-15);
      EXPECT_POS_NEAR(end_of(a), c.e, 1e-13);
    } else {
      EXPECT_EQ(a.startAngle, 9.0);  // not written
      // The failure is reported once, under the name of the constructor; an extra report from a
      // helper would break the equality.
      EXPECT_EQ(hooks.errors(), (std::vector<qv::test::Error>{{c.status, "QVArSEStSw2d"}}));
    }
  }
}

// With no sweep given, the centre is where the radial line at the start meets the perpendicular
// bisector of the chord. For (1, 0) to (0, 1) at angle 0 these are y = 0 and y = x, which meet at
// the origin, and the end angle follows as pi / 2.
TEST_F(ArcBuild, StartAngleOnly) {
  for (int i = 0; i < 500; ++i) {
    const Circle k = random_circle(rng);
    const double ts = angle(rng), sw = sweep();
    const GPosition2d s = k.at(ts), e = k.at(ts + sw);
    GArc2d a;
    int status = -1;
    QVArcByStEndStAng2d(&s, &e, ts, &a, &status);
    ASSERT_EQ(status, QV_OK) << i;
    // sw was not passed to the constructor, so a match shows that it was recovered from the two
    // points and the angle.
    expect_arc(a, s, e, 1, sw, 1e-12, i);
  }
  struct Case {
    const char* name;
    GPosition2d s, e;
    double a;
    int status;
    double end;
  };
  const Case cases[] = {
      {"quarter", {1, 0}, {0, 1}, 0, QV_OK, kPi / 2},
      {"end on +x reads 2 pi", {0, 1}, {1, 0}, kPi / 2, QV_OK, kTwoPi},
      // The radial line at the start is parallel to the bisector: no centre.
      {"end on the tangent", {1, 0}, {1, 1}, 0, QV_E_INVALID_ARG, 0},
      {"equal points", {1, 0}, {1, 0.5e-6}, 0, QV_E_INVALID_ARG, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GArc2d a;
    int status = -1;
    QVArcByStEndStAng2d(&c.s, &c.e, c.a, &a, &status);
    EXPECT_EQ(status, c.status);
    if (c.status == QV_OK) {
      EXPECT_POS_NEAR(a.ellipse.center, (GPosition2d{0, 0}), 1e-15);
      EXPECT_NEAR(a.endAngle, c.end, 1e-15);
    }
  }
}

// Two points and a sweep leave two mirrored arcs, one on each side of the chord, which run in
// opposite senses. The direction point decides between them. Here it is taken on the arc itself,
// 40 % of the way along.
TEST_F(ArcBuild, SweepAndDirectionPoint) {
  for (int i = 0; i < 1000; ++i) {
    const Circle k = random_circle(rng);
    const double ts = angle(rng), sw = sweep();
    const bool ccw = i % 2 == 1;
    const double sign = ccw ? 1 : -1;
    const GPosition2d s = k.at(ts), e = k.at(ts + sign * sw), dir = k.at(ts + sign * 0.4 * sw);
    GArc2d a;
    int status = -1;
    QVArcByStEndSwAngDir2d(&s, &e, sw, &dir, &a, &status);
    ASSERT_EQ(status, QV_OK) << i;
    expect_arc(a, s, e, ccw ? 1 : 0, sw, 1e-12, i);
    // Compared directly because the radius is not an input either: both it and the centre have to
    // follow from chord and sweep.
    EXPECT_LE(dist(a.ellipse.center, k.c), 1e-10 * k.r) << i;
  }
  struct Case {
    const char* name;
    GPosition2d e;
    double sw;
    int status;
  };
  const Case cases[] = {
      {"half turn: the chord is a diameter", {-1, 0}, kPi, QV_OK},
      {"equal points", {1, 0.5e-6}, 1, QV_E_INVALID_ARG},
      {"zero sweep", {-1, 0}, 0, QV_E_INVALID_ARG},
      {"full turn", {-1, 0}, kTwoPi, QV_E_INVALID_ARG},
      {"negative sweep: no circle", {-1, 0}, -1, QV_E_INVALID_ARG},
      {"NaN sweep", {-1, 0}, NAN, QV_E_INVALID_ARG},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // From (1, 0) to (-1, 0) with the direction point above the chord, the half turn goes over the
    // top, which is counter-clockwise. The centre is the origin for either side, so the
    // orientation is what shows the choice.
    const GPosition2d s{1, 0}, dir{0, 1};
    GArc2d a;
    int status = -1;
    QVArcByStEndSwAngDir2d(&s, &c.e, c.sw, &dir, &a, &status);
    EXPECT_EQ(status, c.status);
    if (c.status == QV_OK) {
      EXPECT_POS_NEAR(a.ellipse.center, (GPosition2d{0, 0}), 1e-15);
      EXPECT_EQ(a.ellipse.orientation, 1);
      EXPECT_NEAR(sweep_of(a), kPi, 1e-15);
    }
  }
}

// Only the side of the chord on which the direction point lies matters, not its distance: (0, 0.2)
// and (0, 9) give the same arc. For radius 2 and half chord 1 the centre is sqrt(4 - 1) = sqrt(3)
// from the chord, on the side away from the bulge, and the arc rises 2 - sqrt(3), about 0.27,
// above it.
TEST_F(ArcBuild, RadiusAndDirectionPoint) {
  const double h = std::sqrt(3.0);
  struct Case {
    const char* name;
    GPosition2d dir;
    double r;
    GPosition2d centre;
    unsigned char orientation;
    GPosition2d mid;
  };
  const Case cases[] = {
      // The arc bulges toward the direction point; the centre lies across the chord.
      {"above, short arc", {0, 0.2}, 2, {0, -h}, 0, {0, 2 - h}},
      {"below, short arc", {0, -0.2}, 2, {0, h}, 1, {0, h - 2}},
      {"far above", {0, 9}, 2, {0, -h}, 0, {0, 2 - h}},
      {"half circle over the top", {0, 1}, 1, {0, 0}, 0, {0, 1}},
      {"half circle under", {0.3, -1}, 1, {0, 0}, 1, {0, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const GPosition2d s{-1, 0}, e{1, 0};
    GArc2d a;
    int status = -1;
    QVArcByStEndRadDir2d(&s, c.r, &e, &c.dir, &a, &status);
    ASSERT_EQ(status, QV_OK);
    EXPECT_POS_NEAR(a.ellipse.center, c.centre, 1e-14);
    EXPECT_EQ(a.ellipse.orientation, c.orientation);
    EXPECT_POS_NEAR(start_of(a), s, 1e-14);
    EXPECT_POS_NEAR(end_of(a), e, 1e-14);
    GPosition2d mid;
    // The midpoint tells the short arc from the long one. The rest of the same circle has the same
    // ends and centre but passes through (0, -h - 2) in the first row.
    QVArcGetMidPoint2d(&a, &mid, &status);
    EXPECT_EQ(status, QV_OK);
    EXPECT_POS_NEAR(mid, c.mid, 1e-14);
  }
  // No circle of radius 1 reaches both points 10 apart: the constructors say so instead of
  // building a circle through neither point.
  const GPosition2d s{0, 0}, e{10, 0}, dir{5, 1};
  GArc2d a{};
  int status = -1;
  QVArcByStEndRadDir2d(&s, 1.0, &e, &dir, &a, &status);
  EXPECT_EQ(status, QV_E_INVALID_ARG);
  QVGArcByStEndRadOrtACen2d(&s, &e, 1.0, 1, &dir, &a, &status);
  EXPECT_EQ(status, QV_E_INVALID_ARG);
}

TEST_F(ArcBuild, RadiusAndDirectionPointOnRandomShortArcs) {
  std::uniform_real_distribution<double> f(0.1, 0.9);
  for (int i = 0; i < 500; ++i) {
    const Circle k = random_circle(rng);
    const double ts = angle(rng), sw = kPi * f(rng);  // the shorter arc of the chord
    const bool ccw = i % 2 == 0;
    const double sign = ccw ? 1 : -1;
    // A share between 0.1 and 0.9 of the sweep keeps the direction point clear of both ends, so
    // the range test below can do without a tolerance.
    const GPosition2d s = k.at(ts), e = k.at(ts + sign * sw), dir = k.at(ts + sign * f(rng) * sw);
    GArc2d a;
    int status = -1;
    QVArcByStEndRadDir2d(&s, k.r, &e, &dir, &a, &status);
    ASSERT_EQ(status, QV_OK) << i;
    expect_arc(a, s, e, ccw ? 1 : 0, sw, 1e-12, i);
    double t = 0;
    QVArcGetParameterFromPosition2d(&a, &dir, &t, &status);
    EXPECT_TRUE(in_range(a, t, 0)) << i;  // the arc runs through the direction point
  }
}

// Radius and ends alone allow four arcs. The hint selects one of the two centres and the
// orientation one of the two arcs around it, so unlike the direction point form this one can also
// return sweeps over half a turn.
TEST_F(ArcBuild, RadiusOrientationAndCentreHint) {
  for (int i = 0; i < 500; ++i) {
    const Circle k = random_circle(rng);
    const double ts = angle(rng), sw = sweep();
    const bool ccw = i % 3 != 0;
    const GPosition2d s = k.at(ts), e = k.at(ts + (ccw ? sw : -sw));
    GArc2d a;
    int status = -1;
    // Any orientation other than 0 counts as counter-clockwise. The 7 must be stored as 1, which
    // expect_arc checks.
    QVGArcByStEndRadOrtACen2d(&s, &e, k.r, ccw ? 7 : 0, &k.c, &a, &status);
    ASSERT_EQ(status, QV_OK) << i;
    expect_arc(a, s, e, ccw ? 1 : 0, sw, 1e-12, i);
  }
}

// The arc leaves its start in the direction of the line, so turning the line round reverses the
// sense: from (0, 0) to (0, 2) both x directions give the centre (0, 1), but -x runs clockwise and
// +x counter-clockwise. Only the direction counts, as the line through (5, 5) does not pass
// through its start point. An end on the tangent itself leaves no circle.
TEST_F(ArcBuild, TangentToALine) {
  struct Case {
    const char* name;
    GLine2d line;
    GPosition2d s, e;
    int status;
    GPosition2d centre;
    unsigned char orientation;
  };
  const Case cases[] = {
      {"line along -x leaves clockwise", {{0, 0}, {-1, 0}, 0, 1}, {0, 0}, {0, 2}, QV_OK, {0, 1}, 0},
      {"line along +x leaves counter-clockwise",
       {{0, 0}, {1, 0}, 0, 1},
       {0, 0},
       {0, 2},
       QV_OK,
       {0, 1},
       1},
      {"line along +y", {{5, 5}, {0, 1}, -1, 1}, {1, 0}, {3, 0}, QV_OK, {2, 0}, 0},
      {"end point on the tangent", {{0, 0}, {1, 0}, 0, 1}, {0, 0}, {3, 0}, QV_E_INVALID_ARG, {}, 0},
      {"equal points", {{0, 0}, {1, 0}, 0, 1}, {0, 0}, {0, 0.5e-6}, QV_E_INVALID_ARG, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GArc2d a;
    int status = -1;
    QVArcByTanLnTanPtEnd2d(&c.line, &c.s, &c.e, &a, &status);
    EXPECT_EQ(status, c.status);
    if (c.status != QV_OK) continue;
    EXPECT_POS_NEAR(a.ellipse.center, c.centre, 1e-15);
    EXPECT_EQ(a.ellipse.orientation, c.orientation);
    EXPECT_POS_NEAR(start_of(a), c.s, 1e-15);
    EXPECT_POS_NEAR(end_of(a), c.e, 1e-15);
  }
  for (int i = 0; i < 500; ++i) {
    const Circle k = random_circle(rng);
    const double ts = angle(rng), sw = sweep();
    const bool ccw = i % 2 == 0;
    const GPosition2d s = k.at(ts), e = k.at(ts + (ccw ? sw : -sw));
    const double sign = ccw ? 1 : -1;
    // The direction of travel at angle ts is (-sin, cos) counter-clockwise and its opposite
    // clockwise.
    const GLine2d tangent{s, {-sign * std::sin(ts), sign * std::cos(ts)}, 0, 1};
    GArc2d a;
    int status = -1;
    QVArcByTanLnTanPtEnd2d(&tangent, &s, &e, &a, &status);
    ASSERT_EQ(status, QV_OK) << i;
    expect_arc(a, s, e, ccw ? 1 : 0, sw, 1e-12, i);
    GEllipseEval2d ev;
    QVEvaluateEllipse2d(&a.ellipse, a.startAngle, &ev, &status);
    // The derivative grows with the radius, so it is scaled to length 1 before the comparison. The
    // sign is compared as well: for a clockwise arc the evaluated tangent has to point in the
    // clockwise sense.
    const double len = std::hypot(ev.tangent.x, ev.tangent.y);
    EXPECT_NEAR(ev.tangent.x / len, tangent.direction.x, 1e-10) << i;
    EXPECT_NEAR(ev.tangent.y / len, tangent.direction.y, 1e-10) << i;
  }
}

// Here the carrier is given and must be kept, ratio 0.5 included; the two points only supply the
// start and end parameters. Both are made from known parameters, 0.3 and 4.0, so the constructor
// has to invert that step.
TEST_F(ArcBuild, FromAnEllipse) {
  const GEllipse2d el{{1, 2}, {2, 0}, 0.5, 1};
  GPosition2d s, e;
  int status = -1;
  QVEllipseGetPositionFromParameter2d(&el, 0.3, &s, &status);
  QVEllipseGetPositionFromParameter2d(&el, 4.0, &e, &status);
  GArc2d a;
  QVArcByEllStEnd2d(&el, &s, &e, &a, &status);
  ASSERT_EQ(status, QV_OK);
  EXPECT_NEAR(a.startAngle, 0.3, 1e-12);
  EXPECT_NEAR(a.endAngle, 4.0, 1e-12);
  EXPECT_EQ(a.ellipse.minorMajorRatio, 0.5);
  EXPECT_EQ(a.ellipse.majorAxis.x, 2.0);
  // An off-curve point takes the parameter of its nearest point.
  const GPosition2d off{1 + 3, 2};
  QVArcByEllStEnd2d(&el, &off, &e, &a, &status);
  EXPECT_NEAR(a.startAngle, 0.0, 1e-12);
}

TEST_F(ArcBuild, PostValidationReportsButNeverFails) {
  // Validation has to be on and the capture in place before the constructor runs, otherwise the
  // expected message would not be there to compare.
  qv::test::ValidationScope on(true, true);
  qv::test::MessageCapture messages;
  // A circle whose axis is not along x is not a valid arc carrier.
  const GEllipse2d bad{{0, 0}, {0, 1}, 1.0, 1};
  // Both points lie on the unit circle, so the direction of the axis is the one thing left to
  // complain about. The list must hold exactly that message while the status stays QV_OK.
  const GPosition2d s{0, 1}, e{-1, 0};
  GArc2d a;
  int status = -1;
  QVArcByEllStEnd2d(&bad, &s, &e, &a, &status);
  EXPECT_EQ(status, QV_OK);
  EXPECT_EQ(messages.messages(),
            (std::vector<std::string>{"GEllipse2d: majorAxis is not along x axis"}));
}

/*
 * Checks how the angles of an arc are read, stored and normalised, above all where a range meets
 * the seam at 0 and 2 pi. Two rules run through the cases: orientation 1 travels counter-clockwise
 * and 0 clockwise, and an angle on the seam is read as 0 or as 2 pi, whichever suits that travel.
 * The fixture sets the tolerances before a test body runs, because limits such as 0.5e-6 in the
 * tables are half or double of them. Setters work on an arc with known angles, so a refused call
 * can be seen to leave it alone.
 */
#include <gtest/gtest.h>
#include <qvgeom2d.h>

#include <cmath>

#include "tests/curves/arc/arc_support.h"
#include "tests/support/hook_recorder.h"
#include "tests/support/tolerance_scope.h"

using namespace qv::test::arc;

namespace {

// Distance tolerance 1e-6, relative tolerance 1e-12. Members are initialised in the order they are
// declared, so tol has to stay above eps, which reads from it.
class ArcAngles : public testing::Test {
 protected:
  qv::test::ToleranceScope tol{1e-6, 1e-12};
  const double eps = tol.relative();
};

}  // namespace

// The sweep is the travel from start to end in the arc's own sense, so the same two angles give
// different answers: 0.5 to 0.2 is 2 pi - 0.3 counter-clockwise but 0.3 clockwise. Nearly full
// turns snap to 2 pi when the gap is at most d / R: a gap of 0.5e-6 snaps at radius 1, where the
// limit is 1e-6, and stays at radius 10, where it is 1e-7.
TEST_F(ArcAngles, SweepAroundTheSeam) {
  struct Case {
    const char* name;
    double s, e;
    unsigned char o;
    double r;
    double sweep;
  };
  const Case cases[] = {
      {"equal angles: a full turn", 0, 0, 1, 1, kTwoPi},
      {"equal angles, clockwise", 2, 2, 0, 1, kTwoPi},
      {"0 to 2 pi", 0, kTwoPi, 1, 1, kTwoPi},
      {"2 pi to 0, clockwise", kTwoPi, 0, 0, 1, kTwoPi},
      {"2 pi to 0, counter-clockwise", kTwoPi, 0, 1, 1, kTwoPi},
      {"through the seam", 0.5, 0.2, 1, 1, kTwoPi - 0.3},
      {"clockwise without the seam", 0.5, 0.2, 0, 1, 0.3},
      {"clockwise through the seam", 1, 2, 0, 1, kTwoPi - 1},
      {"end at 2 pi", 1.5 * kPi, kTwoPi, 1, 1, 0.5 * kPi},
      {"end at 0 means 2 pi", 1.5 * kPi, 0, 1, 1, 0.5 * kPi},
      {"clockwise start at 0 means 2 pi", 0, 1.5 * kPi, 0, 1, 0.5 * kPi},
      {"clockwise start at 2 pi", kTwoPi, 1.5 * kPi, 0, 1, 0.5 * kPi},
      {"a tiny arc stays tiny", 1, 1 + 1e-12, 1, 1, 1e-12},
      // Angles a whole turn apart to within d / R count as a full turn.
      {"short of a turn by d/(2R)", 0, kTwoPi - 0.5e-6, 1, 1, kTwoPi},
      {"short of a turn by 2d/R", 0, kTwoPi - 2e-6, 1, 1, kTwoPi - 2e-6},
      {"a larger radius narrows the snap", 0, kTwoPi - 0.5e-6, 1, 10, kTwoPi - 0.5e-6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(sweep_of(circle_arc({0, 0}, c.r, c.o, c.s, c.e)), c.sweep, 1e-15);
  }
  // The larger of the two radii sets the snap: an ellipse with ratio 10 and major radius 1.
  const GArc2d wide{{{0, 0}, {1, 0}, 10.0, 1}, 0, kTwoPi - 0.5e-6};
  // The larger radius is 1 * 10 = 10, so the limit is 1e-7 and the gap of 0.5e-6 survives. Going
  // by the major axis alone, the limit would be 1e-6 and the result a full turn.
  EXPECT_NEAR(sweep_of(wide), kTwoPi - 0.5e-6, 1e-15);
}

TEST_F(ArcAngles, ParameterInRange) {
  struct Case {
    const char* name;
    double s, e;
    unsigned char o;
    double t, tol;
    int in;
  };
  // An angular tolerance handed to the call, separate from the global ones. With it, t = 1e-5
  // still belongs to a range ending at 2 pi, being 1e-5 past the end. The last row shows its
  // limit: a start of 1e-9 is not on the seam, so t = 2 pi - 1e-5 stays outside although it is
  // only about 1e-5 away round the circle.
  const double tol4 = 1e-4;
  const Case cases[] = {
      {"end at 0 read as 2 pi: near 2 pi", 1.5 * kPi, 0, 1, 6.28, tol4, 1},
      {"end at 0 read as 2 pi: near 0 on the seam", 1.5 * kPi, 0, 1, 1e-5, tol4, 1},
      {"end at 0 read as 2 pi: pi outside", 1.5 * kPi, 0, 1, kPi, tol4, 0},
      {"plain range, inside", 1, 2, 1, 1.5, 0, 1},
      {"plain range, outside", 1, 2, 1, 2.5, 0, 0},
      {"within the tolerance past the end", 1, 2, 1, 2 + 0.5 * tol4, tol4, 1},
      {"beyond the tolerance past the end", 1, 2, 1, 2 + 2 * tol4, tol4, 0},
      {"within the tolerance before the start", 1, 2, 1, 1 - 0.5 * tol4, tol4, 1},
      {"t not reduced by a turn", 1, 2, 1, 1.5 + kTwoPi, 0, 0},
      {"wrap, above the start", 5, 1, 1, 6, 0, 1},
      {"wrap, below the end", 5, 1, 1, 0.5, 0, 1},
      {"wrap, in the gap", 5, 1, 1, 3, 0, 0},
      {"clockwise plain, inside", 5, 1, 0, 3, 0, 1},
      {"clockwise plain, outside", 5, 1, 0, 0.5, 0, 0},
      {"clockwise wrap, below the start", 1, 5, 0, 0.5, 0, 1},
      {"clockwise wrap, above the end", 1, 5, 0, 6, 0, 1},
      {"clockwise wrap, in the gap", 1, 5, 0, 3, 0, 0},
      {"clockwise start 0 read as 2 pi, inside", 0, 4, 0, 5, 0, 1},
      {"clockwise start 0 read as 2 pi, outside", 0, 4, 0, 3, 0, 0},
      {"clockwise seam: t near 0", 0, 4, 0, 1e-5, tol4, 1},
      {"clockwise end 2 pi read as 0", 2, kTwoPi, 0, 1, 0, 1},
      {"counter-clockwise start 2 pi read as 0", kTwoPi, 2, 1, 1, 0, 1},
      {"full circle 0 to 2 pi, anywhere", 0, kTwoPi, 1, 3, 0, 1},
      {"full circle 0 to 0", 0, 0, 1, 3, 0, 1},
      // Without the seam, equal angles give the range of a single angle.
      {"equal angles off the seam", 1, 1, 1, 3, 0, 0},
      {"near the seam but not on it", 1e-9, 3, 1, kTwoPi - 1e-5, tol4, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int in = -1, status = -1;
    QVArcIsParameterInRange2d(c.s, c.e, c.o, c.t, c.tol, &in, &status);
    EXPECT_EQ(status, QV_OK);
    EXPECT_EQ(in, c.in);
  }
}

// The work done is read from the trace hook. The range is 1 to 2 with no tolerance: 0.5 fails at
// once, so 1.5 is not tested and one inner trace is left, while 1.2 passes and the second value is
// tested whatever it turns out to be.
TEST_F(ArcAngles, IntervalInRangeTestsTheSecondOnlyAfterTheFirst) {
  struct Case {
    double t1, t2;
    int in;
    size_t tests;
  };
  const Case cases[] = {{1.2, 1.8, 1, 2}, {1.2, 2.5, 0, 2}, {0.5, 1.5, 0, 1}};
  for (const Case& c : cases) {
    qv::test::HookRecorder hooks;
    int in = -1, status = -1;
    QVArcIsParIntvInRange2d(1, 2, 1, c.t1, c.t2, 0, &in, &status);
    EXPECT_EQ(in, c.in) << c.t1 << " " << c.t2;
    // One trace for each inner range test plus one for the interval call itself, which is listed
    // last because a call is traced after the ones it makes.
    EXPECT_EQ(hooks.traces().size(), c.tests + 1);
    EXPECT_EQ(hooks.traces().back(), "QVArItvRng2d");
  }
}

// The slack at both limits is the relative tolerance, not the distance tolerance: 2 pi + 1e-9 is
// refused although 1e-9 is far below 1e-6. An accepted angle is stored exactly as given, so -0.5 *
// eps stays slightly negative and is not clamped to 0.
TEST_F(ArcAngles, SettersCheckTheirAngles) {
  struct Case {
    const char* name;
    double angle;
    int status;
  };
  const Case cases[] = {
      {"zero", 0, QV_OK},
      {"2 pi", kTwoPi, QV_OK},
      {"just below zero", -0.5 * eps, QV_OK},
      {"just above 2 pi", kTwoPi + 0.5 * eps, QV_OK},
      {"below zero", -2 * eps, QV_E_INVALID_ARG},
      {"above 2 pi", kTwoPi + 1e-9, QV_E_INVALID_ARG},
      {"NaN", NAN, QV_E_INVALID_ARG},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Start 1 and end 2 differ, so a setter that wrote the wrong field or touched the arc on
    // refusal would show.
    GArc2d a = circle_arc({0, 0}, 1, 1, 1, 2);
    int status = -1;
    QVArcSetStartAngle2d(&a, c.angle, &status);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(a.startAngle, c.status == QV_OK ? c.angle : 1.0);
    QVArcSetEndAngle2d(&a, c.angle, &status);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(a.endAngle, c.status == QV_OK ? c.angle : 2.0);
  }
}

// The test is on the distance between the ends, except for a full turn over the seam. At radius 1,
// angles 0.5e-6 apart put the ends closer than d = 1e-6, and 2e-6 is enough. Equal angles off the
// seam are refused here, although sweep_of reads them as a full turn.
TEST_F(ArcAngles, SetAnglesRefusesAnArcOfNoLength) {
  struct Case {
    const char* name;
    double s, e;
    int status;
  };
  const Case cases[] = {
      {"ordinary", 0.5, 2, QV_OK},
      {"full turn 0 to 2 pi", 0, kTwoPi, QV_OK},
      {"full turn 2 pi to 0", kTwoPi, 0, QV_OK},
      {"equal angles", 1, 1, QV_E_INVALID_ARG},
      {"ends closer than d", 1, 1 + 0.5e-6, QV_E_INVALID_ARG},
      {"ends 2d apart", 1, 1 + 2e-6, QV_OK},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GArc2d a = circle_arc({3, 4}, 1, 1, 3, 4);
    int status = -1;
    QVArcSetAngles2d(&a, c.s, c.e, &status);
    EXPECT_EQ(status, c.status);
    // Both angles are taken or neither: a refused pair leaves 3 and 4 in place.
    EXPECT_EQ(a.startAngle, c.status == QV_OK ? c.s : 3.0);
    EXPECT_EQ(a.endAngle, c.status == QV_OK ? c.e : 4.0);
  }
}

TEST_F(ArcAngles, SweepSetterFollowsTheOrientation) {
  struct Case {
    unsigned char o;
    double s, sweep;
    int status;
    double e;
  };
  // The end is start + sweep counter-clockwise and start - sweep clockwise, brought back by one
  // turn if it leaves 0 to 2 pi: 6 + 1 = 7 becomes 7 - 2 pi, and 0.5 - 1 = -0.5 becomes 2 pi -
  // 0.5. The 9 in the refused rows is the end the arc began with.
  const Case cases[] = {
      {1, 6, 1, QV_OK, 7 - kTwoPi},
      {0, 0.5, 1, QV_OK, kTwoPi - 0.5},
      {1, 1, kTwoPi, QV_OK, 1 + kTwoPi - kTwoPi},
      {1, 1, -1, QV_E_INVALID_ARG, 9},
      {1, 1, kTwoPi + 1e-9, QV_E_INVALID_ARG, 9},
      {0, 1, NAN, QV_E_INVALID_ARG, 9},
  };
  for (const Case& c : cases) {
    GArc2d a = circle_arc({0, 0}, 1, c.o, c.s, 9);
    int status = -1;
    QVArcSetSweepAngle2d(&a, c.sweep, &status);
    EXPECT_EQ(status, c.status) << c.sweep;
    EXPECT_NEAR(a.endAngle, c.e, 1e-15) << c.sweep;
  }
}

// Counter-clockwise a start just under 2 pi becomes 0 and an end just over 0 becomes 2 pi;
// clockwise it is the other way round. Only angles within 1e-10 of the seam move: 0.5e-10 does,
// 2e-10 does not. In the third row both angles are already on the proper side for their sense, so
// they stay as they are. The comparisons are exact because a moved angle must land on 0 or 2 pi
// itself.
TEST_F(ArcAngles, CheckParameterAppliesTheSeamConventions) {
  struct Case {
    unsigned char o;
    double s, e, s2, e2;
  };
  const Case cases[] = {
      {1, kTwoPi - 0.5e-10, 0.5e-10, 0, kTwoPi},
      {1, kTwoPi - 2e-10, 2e-10, kTwoPi - 2e-10, 2e-10},
      {1, 0.5e-10, kTwoPi - 0.5e-10, 0.5e-10, kTwoPi - 0.5e-10},
      {0, 0.5e-10, kTwoPi - 0.5e-10, kTwoPi, 0},
      {0, kTwoPi, 0, kTwoPi, 0},
      {0, 1, 2, 1, 2},
  };
  for (const Case& c : cases) {
    GArc2d a = circle_arc({0, 0}, 1, c.o, c.s, c.e);
    int status = -1;
    QVArcCheckParameter2d(&a, &status);
    EXPECT_EQ(status, QV_OK);
    EXPECT_EQ(a.startAngle, c.s2) << int(c.o) << " " << c.s;
    EXPECT_EQ(a.endAngle, c.e2) << int(c.o) << " " << c.e;
  }
}

TEST_F(ArcAngles, GettersCopyTheAngles) {
  const GArc2d a = circle_arc({0, 0}, 1, 1, 0.25, 5.5);
  double s = 0, e = 0, one = 0;
  int status = -1;
  QVArcGetAngles2d(&a, &s, &e, &status);
  EXPECT_EQ(s, 0.25);
  EXPECT_EQ(e, 5.5);
  QVArcGetStartAngle2d(&a, &one, &status);
  EXPECT_EQ(one, 0.25);
  QVArcGetEndAngle2d(&a, &one, &status);
  EXPECT_EQ(one, 5.5);
}

/*
 * Checks five angle functions of the qvgeom2d library: end angle from a sweep, sweep from two
 * angles, geometric to parametric angle on an ellipse, shifting a value by a period, and the angle
 * between two vectors. The table-driven tests make one call per row and compare the result, the
 * status and what the hooks recorded during that call. Outputs start at values no correct call
 * returns, such as -99 and -1, so an output left unwritten shows up. Much of the data sits at the
 * seam, where 0 and 2 pi are the same direction.
 */
#include <gtest/gtest.h>
#include <qvgeom2d.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/support/hook_recorder.h"
#include "tests/support/numbers.h"
#include "tests/support/tolerance_scope.h"

namespace {

using qv::test::Error;
using qv::test::HookRecorder;

using qv::test::kPi;
using qv::test::kTwoPi;

class AngleTest : public testing::Test {
 protected:
  qv::test::ToleranceScope tol{1e-6, 1e-12};
  // Members are initialised in declaration order, so tol must stay declared above eps, which reads
  // it.
  const double eps = tol.relative();
};

}  // namespace

TEST_F(AngleTest, EndAngleFromSweep) {
  struct Case {
    const char* name;
    // 1 adds the sweep to the start, 0 subtracts it.
    unsigned char orientation;
    double start, sweep, end;
  };
  // Seam rows by hand: 6.0 + 1.0 = 7.0 is above 2 pi and drops to about 0.717; 0.5 - 1.0 = -0.5 is
  // below 0 and rises to about 5.783.
  const Case cases[] = {
      {"increasing across the seam", 1, 6.0, 1.0, 7.0 - kTwoPi},
      {"decreasing across the seam", 0, 0.5, 1.0, kTwoPi - 0.5},
      {"increasing, no seam", 1, 1.0, 2.0, 3.0},
      {"decreasing, no seam", 0, 3.0, 2.0, 1.0},
      {"full turn from 0 stays at 2 pi", 1, 0.0, kTwoPi, kTwoPi},  // reduced only above 2 pi
      {"full turn decreasing from 1", 0, 1.0, kTwoPi, 1.0},
      {"zero sweep", 0, 0.0, 0.0, 0.0},
      {"sweep a little above 2 pi is accepted", 1, 0.0, kTwoPi + 0.5e-12, 0.5e-12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Built anew for each row and before the call, so the hook checks below see this row alone.
    HookRecorder hooks;
    double end = -99;
    int status = -1;
    QVCalcAngleFromSweep2d(c.orientation, c.start, c.sweep, &end, &status);
    EXPECT_EQ(status, QV_OK);
    // Doubles near 2 pi lie about 8.9e-16 apart, so this bound leaves room for roughly one
    // rounding step.
    EXPECT_NEAR(end, c.end, 1e-15);
    EXPECT_TRUE(hooks.trace_calls().empty()) << "hooks are for failures only";
  }
}

TEST_F(AngleTest, SweepOutsideAFullTurnIsRefused) {
  // The lower limit has no slack, as even -1e-300 is refused. The upper one has: 2 pi + 2e-12
  // fails here, while 2 pi + 0.5e-12 passes in the test above.
  for (const double sweep : {-1e-3, -1e-300, double(NAN), kTwoPi + 2e-12, 100.0}) {
    SCOPED_TRACE(sweep);
    HookRecorder hooks;
    double end = -99;
    int status = -1;
    QVCalcAngleFromSweep2d(1, 1.0, sweep, &end, &status);
    EXPECT_EQ(status, QV_E_INVALID_ARG);
    // A refused call leaves the caller's value untouched.
    EXPECT_EQ(end, -99);
    EXPECT_EQ(hooks.errors(), (std::vector<Error>{{QV_E_INVALID_ARG, "QVClAFSw2d"}}));
  }
}

TEST_F(AngleTest, SweepFromAngles) {
  struct Case {
    const char* name;
    unsigned char orientation;
    double start, end, sweep;
  };
  // An end within the relative tolerance of the seam counts as lying on it. For the second row
  // plain subtraction plus one turn would give about 1e-12, but a full turn is expected. Equal
  // angles give 0, not a full turn.
  const Case cases[] = {
      {"decreasing from 0 to 2 pi is a full turn", 0, 0.0, kTwoPi, kTwoPi},
      {"decreasing from near 0 to near 2 pi", 0, 0.5 * eps, kTwoPi - 0.5 * eps, kTwoPi},
      {"increasing from 2 pi counts from 0", 1, kTwoPi, 1.0, 1.0},
      {"increasing from just below 2 pi counts from 0", 1, kTwoPi - 0.5 * eps, 1.0, 1.0},
      {"increasing", 1, 1.0, 3.0, 2.0},
      {"increasing across the seam", 1, 3.0, 1.0, 1.0 + kTwoPi - 3.0},
      {"increasing from 0 to 2 pi", 1, 0.0, kTwoPi, kTwoPi},
      {"increasing, equal angles", 1, 2.0, 2.0, 0.0},
      {"decreasing", 0, 3.0, 1.0, 2.0},
      {"decreasing across the seam", 0, 1.0, 3.0, 1.0 + kTwoPi - 3.0},
      {"decreasing from 0 counts from 2 pi", 0, 0.0, 1.0, kTwoPi - 1.0},
      {"decreasing from 2 pi to 0", 0, kTwoPi, 0.0, kTwoPi},
      {"decreasing from 0 to an end beyond 2 pi", 0, 0.0, kTwoPi + 0.5, kTwoPi - 0.5},
      {"decreasing, equal angles", 0, 2.0, 2.0, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HookRecorder hooks;
    double sweep = -99;
    int status = -1;
    QVCalcSweepFromAngle2d(c.orientation, c.start, c.end, &sweep, &status);
    EXPECT_EQ(status, QV_OK);
    EXPECT_NEAR(sweep, c.sweep, 1e-15);
    // The comparison above would let a tiny negative such as -1e-16 through; a sweep must not be
    // negative at all.
    EXPECT_GE(sweep, 0.0);
    // Unlike the end angle function, this one leaves a trace entry on success, and exactly one.
    EXPECT_EQ(hooks.traces(), (std::vector<std::string>{"QVClSwFA2d"}));
  }
}

// Sweep and end angle are inverse to each other away from the seam.
TEST_F(AngleTest, SweepAndEndAngleRoundTrip) {
  for (const unsigned char orientation : {0, 1}) {
    for (const double start : {0.3, 2.0, 4.5, 6.0}) {
      // The sweeps stay clear of 0 and 2 pi because a full turn cannot be recovered: from 1.0 it
      // ends at 1.0, which reads back as sweep 0.
      for (const double sweep : {0.1, 1.0, 3.0, 5.9}) {
        SCOPED_TRACE(testing::Message() << int(orientation) << " " << start << " " << sweep);
        double end = 0, back = 0;
        int status = -1;
        QVCalcAngleFromSweep2d(orientation, start, sweep, &end, &status);
        ASSERT_EQ(status, QV_OK);
        QVCalcSweepFromAngle2d(orientation, start, end, &back, &status);
        ASSERT_EQ(status, QV_OK);
        // For example, increasing from 4.5 by 3.0 gives 7.5 - 2 pi, about 1.217, and 1.217 - 4.5 +
        // 2 pi is 3.0 again. Both legs round, hence the wider bound.
        EXPECT_NEAR(back, sweep, 1e-14);
      }
    }
  }
}

TEST_F(AngleTest, GeometricAndParametricAnglesOnAnEllipse) {
  struct Case {
    const char* name;
    double ratio, angle;
    // Nonzero turns a geometric angle into a parametric one, 0 goes the other way.
    int to_parameter;
    double result;
  };
  // The tangent is divided by the ratio on the way to the parameter and multiplied by it on the
  // way back: at pi/4 with ratio 0.5 it becomes 2 or 0.5. The quadrant is kept, so 3 pi/4 gives pi
  // - atan(2), about 2.034.
  const Case cases[] = {
      {"to parameter", 0.5, kPi / 4, 1, std::atan(2.0)},
      {"to geometric", 0.5, kPi / 4, 0, std::atan(0.5)},
      {"circle", 1.0, 1.234, 1, 1.234},
      {"circle, within 2^-52", 1.0 + 0x1p-52, 1.234, 0, 1.234},
      {"second quadrant", 0.5, 3 * kPi / 4, 1, kPi - std::atan(2.0)},
      {"third quadrant", 0.5, 5 * kPi / 4, 1, kPi + std::atan(2.0)},
      {"fourth quadrant", 0.5, 7 * kPi / 4, 1, kTwoPi - std::atan(2.0)},
      {"negative angle reduced", 0.5, -kPi / 4, 1, kTwoPi - std::atan(2.0)},
      {"top of the ellipse", 0.25, kPi / 2, 1, kPi / 2},
      {"zero", 0.3, 0.0, 0, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HookRecorder hooks;
    double result = -99;
    int status = -1;
    // The expected values depend on the ratio alone, so the length 7.0 must not affect the result.
    QVPhysicalAngleToParamAngle(7.0, c.ratio, c.angle, c.to_parameter, &result, &status);
    EXPECT_EQ(status, QV_OK);
    EXPECT_NEAR(result, c.result, 1e-14);
    EXPECT_GE(result, 0.0);
    EXPECT_LE(result, kTwoPi);
    EXPECT_TRUE(hooks.trace_calls().empty());
  }
}

// The parametric angle t of geometric angle theta gives the point (a cos t, r a sin t), which
// lies at angle theta; and the two conversions undo each other.
TEST_F(AngleTest, ParametricAngleGivesThePointAtTheGeometricAngle) {
  const double a = 3.0, r = 0.4;
  // Starting at 0.05 keeps the samples off the seam, where rounding could turn a value near 0 into
  // one near 2 pi and break the plain comparisons.
  for (double theta = 0.05; theta < kTwoPi; theta += 0.3) {
    SCOPED_TRACE(theta);
    double t = 0, back = 0;
    int status = -1;
    QVPhysicalAngleToParamAngle(a, r, theta, 1, &t, &status);
    ASSERT_EQ(status, QV_OK);
    double at = std::atan2(r * a * std::sin(t), a * std::cos(t));
    // atan2 answers within -pi to pi, so the lower half is raised by a turn: theta 4.85 comes back
    // as about -1.433 first.
    if (at < 0) at += kTwoPi;
    EXPECT_NEAR(at, theta, 1e-14);
    QVPhysicalAngleToParamAngle(a, r, t, 0, &back, &status);
    EXPECT_NEAR(back, theta, 1e-14);
  }
}

TEST_F(AngleTest, AdjustByPeriod) {
  struct Case {
    const char* name;
    double low, high, period, value, result;
  };
  // The value is raised while below low, then lowered while above high, with at most 50 steps each
  // way. A value already on high stays there.
  const Case cases[] = {
      {"just below low", 0, kTwoPi, kTwoPi, -0.1, kTwoPi - 0.1},
      {"inside", 0, kTwoPi, kTwoPi, 3.0, 3.0},
      {"on high", 0, kTwoPi, kTwoPi, kTwoPi, kTwoPi},
      {"above high", 0, kTwoPi, kTwoPi, 7.0, 7.0 - kTwoPi},
      {"three periods below", 0, kTwoPi, kTwoPi, -3 * kTwoPi + 1.0, 1.0},
      {"1000 periods above: 50 subtractions", 0, kTwoPi, kTwoPi, 1000 * kTwoPi, 950 * kTwoPi},
      {"1000 periods below: 50 additions", 0, kTwoPi, kTwoPi, -1000 * kTwoPi, -950 * kTwoPi},
      // Raised to 2 pi - 0.1, above the short interval, and lowered back again.
      {"interval shorter than the period", 0, 1, kTwoPi, -0.1, -0.1},
      {"other interval: up twice to 13.5, down once", 10, 12, 5, 3.5, 8.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HookRecorder hooks;
    double result = -99;
    int status = -1;
    QVParAdjustByPeriod(c.low, c.high, c.period, c.value, &result, &status);
    EXPECT_EQ(status, QV_OK);
    // Fifty steps on values in the thousands pile up rounding, so the bound grows with the result:
    // about 6e-6 at 950 periods.
    EXPECT_NEAR(result, c.result, 1e-9 * std::max(1.0, std::fabs(c.result)));
    EXPECT_EQ(hooks.traces(), (std::vector<std::string>{"QVPrAdjPer"}));
  }
  double result = 0;
  int status = -1;
  // QV_OK does not promise a value inside the interval: here the step limit leaves about 5969, far
  // above high. Callers needing a reduced angle must bring the value near the interval first.
  QVParAdjustByPeriod(0, kTwoPi, kTwoPi, 1000 * kTwoPi, &result, &status);
  EXPECT_GT(result, kTwoPi);
}

TEST_F(AngleTest, AngleBetweenVectors) {
  struct Case {
    const char* name;
    GVector2d first, second;
    double angle;
  };
  // Angles run counterclockwise from the first vector to the second, whatever their lengths. For
  // the 1e-17 row, 2 pi - 1e-17 rounds to 2 pi itself, so the result has to fold to 0.
  const Case cases[] = {
      {"quarter turn", {1, 0}, {0, 1}, kPi / 2},
      {"three quarter turn", {0, 1}, {1, 0}, 1.5 * kPi},
      {"from a diagonal", {1, 1}, {-1, 1}, kPi / 2},
      {"half turn, lengths differ", {2, 0}, {-3, 0}, kPi},
      {"same direction", {0.3, -0.4}, {3, -4}, 0.0},
      {"just clockwise of the first", {1, 0}, {1, -1e-15}, kTwoPi - 1e-15},
      {"a hair clockwise rounds to 0, not 2 pi", {1, 0}, {1, -1e-17}, 0.0},
      {"general", {std::cos(1.0), std::sin(1.0)}, {std::cos(4.0), std::sin(4.0)}, 3.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HookRecorder hooks;
    double angle = -99;
    int status = -1;
    QVAng2Vec2d(&c.first, &c.second, &angle, &status);
    EXPECT_EQ(status, QV_OK);
    EXPECT_NEAR(angle, c.angle, 1e-15 * 4);
    EXPECT_GE(angle, 0.0);
    // The range is half open, stricter than for the ellipse conversion, whose check admits 2 pi.
    EXPECT_LT(angle, kTwoPi);
    EXPECT_EQ(hooks.traces(), (std::vector<std::string>{"QVAng2Vc2d"}));
  }
}

TEST_F(AngleTest, AngleBetweenVectorsNeedsTwoDirections) {
  const GVector2d zero{0, 0}, x{1, 0};
  // A zero vector has no direction, so it is tried in either position; both report QV_E_FAILED
  // rather than QV_E_INVALID_ARG.
  for (const auto& [first, second] : {std::pair{zero, x}, std::pair{x, zero}}) {
    HookRecorder hooks;
    double angle = -99;
    int status = -1;
    QVAng2Vec2d(&first, &second, &angle, &status);
    EXPECT_EQ(status, QV_E_FAILED);
    EXPECT_EQ(angle, -99);
    EXPECT_EQ(hooks.errors(), (std::vector<Error>{{QV_E_FAILED, "QVAng2Vc2d"}}));
  }
}

/*
 * Checks what can be read from an arc without changing it: conversions between ratio, parameter
 * and position, end points and midpoints, lengths, distances along the arc and walking a given
 * distance. Most tests are tables of cases run through one call, with expected values worked out
 * from start angle, end angle and orientation. Circular arcs have closed formulas; elliptical ones
 * are compared with numerical integration, either the Simpson rule below or a shared reference.
 * Recurring themes are arcs through the seam at 0 = 2 pi, equal angles read as a full turn, and
 * points within tolerance of an end.
 */
#include <gtest/gtest.h>
#include <qvgeom2d.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "tests/curves/arc/arc_support.h"
#include "tests/curves/ellipse/ellipse_fixtures.h"
#include "tests/support/alloc_failure.h"
#include "tests/support/geometry_assert.h"
#include "tests/support/hook_recorder.h"
#include "tests/support/tolerance_scope.h"

using namespace qv::test::arc;

namespace {

// The distance d is initialised from tol, and members are built in declaration order, so tol has
// to stay above it.
class ArcQuery : public testing::Test {
 protected:
  qv::test::ToleranceScope tol{1e-6, 1e-12};
  const double d = tol.distance();
};

}  // namespace

TEST_F(ArcQuery, ParameterFromRatio) {
  struct Case {
    const char* name;
    double s, e;
    unsigned char o;
    double ratio;
    int status;
    double t;
  };
  // The parameter is the start plus or minus ratio times sweep. From 1.5 pi to 0.5 pi
  // counter-clockwise the sweep is pi, so 0.75 gives 2.25 pi, reduced to 0.25 pi, while 0.5 gives
  // exactly 2 pi and stays there. Ratios above 1 may leave the arc, but 3 times a sweep of pi is
  // more than a full turn and is refused.
  const Case cases[] = {
      // The end angle of the sweep is reduced only when it exceeds 2 pi.
      {"half of 3pi/2 -> pi/2 counter-clockwise", 1.5 * kPi, 0.5 * kPi, 1, 0.5, QV_OK, kTwoPi},
      {"half of 3pi/2 -> pi/2 clockwise", 1.5 * kPi, 0.5 * kPi, 0, 0.5, QV_OK, kPi},
      {"a quarter through the seam", 1.5 * kPi, 0.5 * kPi, 1, 0.75, QV_OK, 0.25 * kPi},
      {"ratio 0 is the start", 1.5 * kPi, 0.5 * kPi, 1, 0, QV_OK, 1.5 * kPi},
      {"ratio 1 is the end exactly", 0.1, 0.7, 1, 1, QV_OK, 0.7},
      {"ratio within eps of 1", 0.1, 0.7, 1, 1 + 0.5e-12, QV_OK, 0.7},
      {"past the end", 1, 2, 1, 1.5, QV_OK, 2.5},
      {"clockwise past the end, through the seam", 1, 0.5, 0, 3, QV_OK, kTwoPi - 0.5},
      {"a sweep past a full turn", 1, 1 + kPi, 1, 3, QV_E_INVALID_ARG, 0},
      {"negative ratio", 1, 2, 1, -0.1, QV_E_INVALID_ARG, 0},
      {"NaN ratio", 1, 2, 1, NAN, QV_E_INVALID_ARG, 0},
      // Equal angles are a full turn: ratio 0.5 is the opposite point, not the start.
      {"full circle with equal angles", 1, 1, 1, 0.5, QV_OK, 1 + kPi},
      {"full circle with equal angles, clockwise", 4, 4, 0, 0.25, QV_OK, 4 - 0.5 * kPi},
      {"full circle 0 -> 2 pi", 0, kTwoPi, 1, 0.25, QV_OK, 0.5 * kPi},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const GArc2d a = circle_arc({0, 0}, 1, c.o, c.s, c.e);
    double t = -99;
    int status = -1;
    QVArcGetParameterFromRatio2d(&a, c.ratio, &t, &status);
    EXPECT_EQ(status, c.status);
    if (c.status == QV_OK) {
      EXPECT_NEAR(t, c.t, 1e-14);
    }
  }
}

TEST_F(ArcQuery, NegativeRatioReturnsWithoutHooks) {
  const GArc2d a = circle_arc({0, 0}, 1, 1, 1, 2);
  qv::test::HookRecorder hooks;
  double t = 0;
  int status = -1;
  // A negative ratio is refused with a status alone, with no trace and no error report. These
  // checks must come before the position call below, because the same recorder then picks up the
  // error reported under that call's name.
  QVArcGetParameterFromRatio2d(&a, -1, &t, &status);
  EXPECT_EQ(status, QV_E_INVALID_ARG);
  EXPECT_TRUE(hooks.traces().empty());
  EXPECT_TRUE(hooks.errors().empty());
  GPosition2d p;
  QVArcGetPositionFromRatio2d(&a, -1, &p, &status);  // its caller reports it
  EXPECT_EQ(status, QV_E_INVALID_ARG);
  EXPECT_EQ(hooks.errors(), (std::vector<qv::test::Error>{{QV_E_INVALID_ARG, "QVArPsFRt2d"}}));
}

TEST_F(ArcQuery, RatioFromParameter) {
  struct Case {
    const char* name;
    double s, e;
    unsigned char o;
    double t;
    int status;
    double ratio;
  };
  // The ratio is the sweep from the start to t over the whole sweep. Through the seam that is
  // (0.25 pi + 2 pi - 1.5 pi) / pi = 0.75, and clockwise from 3 to 1 it is (3 - 2.5) / 2 = 0.25.
  // Equal angles fail here, although the opposite conversion reads them as a full turn.
  const Case cases[] = {
      {"at the end exactly 1", 0.3, 2.9, 1, 2.9, QV_OK, 1.0},
      {"at the start exactly 0", 0.3, 2.9, 1, 0.3, QV_OK, 0.0},
      {"middle", 1, 3, 1, 2, QV_OK, 0.5},
      {"through the seam", 1.5 * kPi, 0.5 * kPi, 1, 0.25 * kPi, QV_OK, 0.75},
      {"clockwise", 3, 1, 0, 2.5, QV_OK, 0.25},
      {"clockwise through the seam", 0.5, 5.5, 0, 6, QV_OK,
       (0.5 + kTwoPi - 6) / (0.5 + kTwoPi - 5.5)},
      {"off the arc: above 1", 1, 2, 1, 3, QV_OK, 2.0},
      {"equal angles", 1, 1, 1, 2, QV_E_FAILED, 0},
      // A start at 2 pi is read as 0 for orientation 1, so the arc's own angles measure no
      // sweep, yet the angles are a whole turn apart: the full circle, not a division by 0.
      {"counter-clockwise full circle 2 pi -> 0", kTwoPi, 0, 1, 0.5 * kPi, QV_OK, 0.25},
      {"counter-clockwise full circle 2 pi -> 0, near its end", kTwoPi, 0, 1, 6, QV_OK, 6 / kTwoPi},
      {"clockwise full circle 0 -> 2 pi", 0, kTwoPi, 0, 1.5 * kPi, QV_OK, 0.25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const GArc2d a = circle_arc({0, 0}, 1, c.o, c.s, c.e);
    double r = -99;
    int status = -1;
    QVArcGetRatioFromParameter2d(&a, c.t, &r, &status);
    EXPECT_EQ(status, c.status);
    if (c.status != QV_OK) continue;
    // At the ends the result must be exactly 0 or 1, with no rounding error, so these cases are
    // compared without a tolerance.
    if (c.ratio == 0.0 || c.ratio == 1.0) {
      EXPECT_EQ(r, c.ratio);
    } else {
      EXPECT_NEAR(r, c.ratio, 1e-14);
    }
  }
}

TEST_F(ArcQuery, RatioAndPositionRoundTrips) {
  std::mt19937_64 rng(5);
  std::uniform_real_distribution<double> u(0, 1), ang(0, kTwoPi);
  for (int i = 0; i < 500; ++i) {
    const Circle k = random_circle(rng);
    const GArc2d a = circle_arc(k.c, k.r, i % 2, ang(rng), ang(rng));
    // Lies between 0.01 and 0.99, which keeps the ratio itself away from the two ends and their
    // special handling.
    const double ratio = 0.01 + 0.98 * u(rng);
    double t = 0, back = 0;
    int status = -1;
    QVArcGetParameterFromRatio2d(&a, ratio, &t, &status);
    ASSERT_EQ(status, QV_OK);
    EXPECT_TRUE(in_range(a, t, 0)) << i;
    QVArcGetRatioFromParameter2d(&a, t, &back, &status);
    ASSERT_EQ(status, QV_OK);
    EXPECT_NEAR(back, ratio, 1e-12) << i;
    GPosition2d p;
    QVArcGetPositionFromRatio2d(&a, ratio, &p, &status);
    EXPECT_POS_NEAR(p, k.at(t), 1e-13 * (k.r + 10)) << i;
    QVArcGetRatioFromPosition2d(&a, &p, &back, &status);
    // Looser than the parameter round trip above, because this route also turns a position back
    // into an angle and takes on the rounding of both steps.
    EXPECT_NEAR(back, ratio, 1e-11) << i;
  }
}

TEST_F(ArcQuery, ParameterFromPositionKeepsTheEndAngles) {
  struct Case {
    const char* name;
    double s, e;
    unsigned char o;
    GPosition2d p;
    double t;
  };
  // The point {1, 0} could be read as 0 or 2 pi; the arc's own end angle must win. Near an end the
  // stored angle is returned too: shifting x by 0.5e-6 would by itself move the angle from 1 to
  // about 1 - 4.2e-7, but the point is within the distance tolerance and 1 is expected.
  const Case cases[] = {
      {"clockwise start at 2 pi", kTwoPi, kPi, 0, {1, 0}, kTwoPi},
      {"counter-clockwise end at 2 pi", kPi, kTwoPi, 1, {1, 0}, kTwoPi},
      {"within d of the start", 1, 2, 1, {std::cos(1) + 0.5e-6, std::sin(1)}, 1},
      {"off the curve with its foot at the end", 1, 2, 1, {2 * std::cos(2), 2 * std::sin(2)}, 2},
      {"elsewhere", 1, 2, 1, {0, 3}, 0.5 * kPi},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const GArc2d a = circle_arc({0, 0}, 1, c.o, c.s, c.e);
    double t = -1;
    int status = -1;
    QVArcGetParameterFromPosition2d(&a, &c.p, &t, &status);
    EXPECT_EQ(status, QV_OK);
    EXPECT_NEAR(t, c.t, 1e-15);
  }
}

TEST_F(ArcQuery, PositionOnArcCodes) {
  const GArc2d a = circle_arc({0, 0}, 2, 1, 0, 0.5 * kPi);
  struct Case {
    const char* name;
    GPosition2d p;
    int code;
    double t;
    GPosition2d foot;
  };
  const double r = std::sqrt(2.0);
  // The sign of the code tells whether the point is on the curve, and its size whether the angle
  // is in the arc's range: 1 inside, 2 outside. The parameter and foot are expected in all four
  // combinations. In the last row 2e-7 rad on radius 2 is 4e-7 along the circle, below the 1e-6
  // tolerance.
  const Case cases[] = {
      {"on the curve, in range", {r, r}, 1, 0.25 * kPi, {r, r}},
      {"on the curve, out of range", {-r, -r}, 2, 1.25 * kPi, {-r, -r}},
      {"off the curve, in range", {3, 3}, -1, 0.25 * kPi, {r, r}},
      {"off the curve, out of range", {-1, -1}, -2, 1.25 * kPi, {-r, -r}},
      // Within the distance tolerance of an end along the circle still counts as in range.
      {"on the curve just past the end",
       {2 * std::cos(0.5 * kPi + 2e-7), 2 * std::sin(0.5 * kPi + 2e-7)},
       1,
       0.5 * kPi + 2e-7,
       {2 * std::cos(0.5 * kPi + 2e-7), 2 * std::sin(0.5 * kPi + 2e-7)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    double t = -1;
    GPosition2d foot{99, 99};
    int code = 99, status = -1;
    QVArcIsPositionOnArc2d(&a, &c.p, &t, &foot, &code, &status);
    EXPECT_EQ(status, QV_OK);
    EXPECT_EQ(code, c.code);
    EXPECT_NEAR(t, c.t, 1e-14);
    EXPECT_POS_NEAR(foot, c.foot, 1e-14);
  }
}

TEST_F(ArcQuery, EndPointsAndMidPointAroundTheSeam) {
  struct Case {
    const char* name;
    double s, e;
    unsigned char o;
    double mid;
  };
  // The middle angle is the start plus or minus half the sweep. From 6 to 0.5 counter-clockwise
  // the sweep is about 0.78, so the middle is about 6.39, just past the seam.
  const Case cases[] = {
      {"quarter", 0, 0.5 * kPi, 1, 0.25 * kPi},
      {"through the seam", 6, 0.5, 1, 6 + 0.5 * (0.5 + kTwoPi - 6)},
      {"clockwise through the seam", 0.5, 6, 0, 0.5 - 0.5 * (0.5 + kTwoPi - 6)},
      {"full circle 0 -> 2 pi", 0, kTwoPi, 1, kPi},
      {"full circle clockwise 2 pi -> 0", kTwoPi, 0, 0, kPi},
      {"full circle with equal angles", 1, 1, 1, 1 + kPi},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const GArc2d a = circle_arc({1, -1}, 3, c.o, c.s, c.e);
    GPosition2d s, e, one, mid;
    int status = -1;
    QVArcGetEndPoints2d(&a, &s, &e, &status);
    EXPECT_POS_NEAR(s, (GPosition2d{1 + 3 * std::cos(c.s), -1 + 3 * std::sin(c.s)}), 1e-15);
    EXPECT_POS_NEAR(e, (GPosition2d{1 + 3 * std::cos(c.e), -1 + 3 * std::sin(c.e)}), 1e-15);
    QVArcGetEndPoint2d(&a, 0, &one, &status);
    EXPECT_POS_NEAR(one, s, 0);
    // Only 0 selects the start in these checks; another value such as 5 selects the end.
    QVArcGetEndPoint2d(&a, 5, &one, &status);
    EXPECT_POS_NEAR(one, e, 0);
    QVArcGetMidPoint2d(&a, &mid, &status);
    EXPECT_EQ(status, QV_OK);
    EXPECT_POS_NEAR(mid, (GPosition2d{1 + 3 * std::cos(c.mid), -1 + 3 * std::sin(c.mid)}), 1e-14);
    QVArcGetPositionFromParameter2d(&a, c.mid + 4 * kTwoPi, &one, &status);  // any t
    EXPECT_POS_NEAR(one, mid, 1e-13);
  }
}

TEST_F(ArcQuery, LengthsOfCircularArcs) {
  struct Case {
    double s, e;
    unsigned char o;
    double length;
  };
  // Length is the radius 3 times the sweep. The same angles 0.5 and 0.2 give 2 pi - 0.3
  // counter-clockwise, the long way round, but only 0.3 clockwise.
  const Case cases[] = {
      {0, 0.5 * kPi, 1, 1.5 * kPi},
      {0.5, 0.2, 1, 3 * (kTwoPi - 0.3)},
      {0.5, 0.2, 0, 3 * 0.3},
      {0, kTwoPi, 1, 3 * kTwoPi},
  };
  for (const Case& c : cases) {
    const GArc2d a = circle_arc({0, 0}, 3, c.o, c.s, c.e);
    double length = -1;
    int status = -1;
    QVArcGetLength2d(&a, &length, &status);
    EXPECT_EQ(status, QV_OK);
    EXPECT_NEAR(length, c.length, 1e-14) << c.s << " " << c.e;
  }
}

TEST_F(ArcQuery, DistanceBetweenTwoPointsOnTheArc) {
  const GArc2d a = circle_arc({0, 0}, 2, 1, 1.5 * kPi, 0.5 * kPi);  // through the seam
  const auto at = [](double t) { return GPosition2d{2 * std::cos(t), 2 * std::sin(t)}; };
  struct Case {
    const char* name;
    double t1, t2;
    int status;
    double distance;
  };
  // The arc sweeps pi on radius 2, so its two ends are 2 pi apart along it. The order of the
  // points does not matter. The angle pi is on the circle but outside the arc, and is refused.
  const Case cases[] = {
      {"across the seam", 1.75 * kPi, 0.25 * kPi, QV_OK, 2 * 0.5 * kPi},
      {"in the other order", 0.25 * kPi, 1.75 * kPi, QV_OK, 2 * 0.5 * kPi},
      {"end to end", 1.5 * kPi, 0.5 * kPi, QV_OK, 2 * kPi},
      {"the same point", 0.1, 0.1, QV_OK, 0},
      {"a point off the arc", 1.75 * kPi, kPi, QV_E_INVALID_ARG, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    double distance = -1;
    int status = -1;
    QVFindDistanceOfTwoPointOnArc2d(&a, at(c.t1), at(c.t2), &distance, &status);
    EXPECT_EQ(status, c.status);
    if (c.status == QV_OK) {
      EXPECT_NEAR(distance, c.distance, 1e-13);
    }
  }
}

TEST_F(ArcQuery, DistanceFromAPointJustOutsideAnEndIsTheShortWay) {
  // A point up to 1e-6 rad outside an end counts as on the arc. On a circle of radius 10 a
  // point 5e-7 rad before the start lies 5e-6 from it, farther than the distance tolerance, so
  // its parameter is not snapped to the start angle; its sweep from the start is then almost a
  // whole turn, yet the distance to a point on the arc is the short way, not the long one.
  const double r = 10, gap = 5e-7;
  const auto at = [r](double t) { return GPosition2d{r * std::cos(t), r * std::sin(t)}; };
  struct Case {
    const char* name;
    GArc2d arc;
    double t1, t2;
    double distance;
  };
  // In the first row the short way is 10 * (0.5 + 5e-7) = 5.000005, while going round from the
  // start would give about 57.8. The last row has both points outside, one at each end, so the gap
  // counts twice: 10 * (1 + 1e-6) = 10.00001.
  const Case cases[] = {
      {"before the start, counter-clockwise", circle_arc({0, 0}, r, 1, 1, 2), 1 - gap, 1.5,
       r * (0.5 + gap)},
      {"the other order", circle_arc({0, 0}, r, 1, 1, 2), 1.5, 1 - gap, r * (0.5 + gap)},
      {"before the start, clockwise", circle_arc({0, 0}, r, 0, 2, 1), 2 + gap, 1.5,
       r * (0.5 + gap)},
      {"before a start on the seam", circle_arc({0, 0}, r, 1, 0, 1), kTwoPi - gap, 0.5,
       r * (0.5 + gap)},
      {"before the start of an arc through the seam", circle_arc({0, 0}, r, 1, 6, 1), 6 - gap, 0.5,
       r * (0.5 + kTwoPi - 6 + gap)},
      {"past the end", circle_arc({0, 0}, r, 1, 1, 2), 1.5, 2 + gap, r * (0.5 + gap)},
      {"before the start and past the end", circle_arc({0, 0}, r, 1, 1, 2), 2 + gap, 1 - gap,
       r * (1 + 2 * gap)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    double distance = -1;
    int status = -1;
    QVFindDistanceOfTwoPointOnArc2d(&c.arc, at(c.t1), at(c.t2), &distance, &status);
    EXPECT_EQ(status, QV_OK);
    EXPECT_NEAR(distance, c.distance, 1e-12);
  }
}

TEST_F(ArcQuery, PointAlongTheArc) {
  const GArc2d a = circle_arc({0, 0}, 1, 1, 0, 0.5 * kPi);
  struct Case {
    int direction;
    double distance;
    int status;
    double t;
    int beyond;
  };
  // On radius 1 distance and angle are equal. Walking starts at the arc's start: 1 follows its
  // sense, -1 goes against it, and 2 is refused. Stopping exactly on the end is not beyond it,
  // while pi / 4 backwards lands on 1.75 pi, which is.
  const Case cases[] = {
      {1, 0.25 * kPi, QV_OK, 0.25 * kPi, 0},
      {1, 0.5 * kPi, QV_OK, 0.5 * kPi, 0},
      {1, kPi, QV_OK, kPi, 1},
      {-1, 0.25 * kPi, QV_OK, 1.75 * kPi, 1},
      {2, 1, QV_E_INVALID_ARG, 0, 0},
  };
  for (const Case& c : cases) {
    GPosition2d p;
    double t = -1;
    int beyond = -1, status = -1;
    QVFindPointAlongArc2d(&a, GPosition2d{1, 0}, c.direction, c.distance, &p, &t, &beyond, &status);
    EXPECT_EQ(status, c.status) << c.distance;
    if (c.status != QV_OK) continue;
    EXPECT_NEAR(t, c.t, 1e-9) << c.distance;
    EXPECT_EQ(beyond, c.beyond) << c.distance;
    EXPECT_POS_NEAR(p, (GPosition2d{std::cos(c.t), std::sin(c.t)}), 1e-9);
  }
}

namespace {

// Length of the ellipse piece from t0 up to t1 by a fine composite Simpson rule.
double ellipse_length(const GEllipse2d& e, double t0, double t1) {
  const double a = std::hypot(e.majorAxis.x, e.majorAxis.y), b = a * e.minorMajorRatio;
  // Simpson's rule needs an even number of intervals, so that the weights run 1, 4, 2, 4 and so on
  // up to 4, 1.
  const int n = 20000;
  const double h = (t1 - t0) / n;
  // Length of the derivative of (a cos t, b sin t). The direction of the axis and the orientation
  // do not affect it, so callers only need to pass rising parameters.
  auto speed = [&](double t) { return std::hypot(a * std::sin(t), b * std::cos(t)); };
  double sum = speed(t0) + speed(t1);
  for (int i = 1; i < n; ++i) sum += (i % 2 ? 4 : 2) * speed(t0 + i * h);
  return sum * h / 3;
}

}  // namespace

TEST_F(ArcQuery, MidPointOfAnEllipticalArcHalvesItsLength) {
  struct Case {
    const char* name;
    GArc2d arc;
    double from, to;
  };
  // Here from and to must rise whatever the arc's sense. The seam case therefore ends at 1 + 2 pi,
  // and the clockwise arc from 2.0 to 0.2 is listed as 0.2 to 2.0, which leaves its length
  // unchanged.
  const Case cases[] = {
      {"upper half", {{{1, 1}, {2, 0}, 0.5, 1}, 0, kPi}, 0, kPi},
      {"unsymmetric piece", {{{1, 1}, {2, 0}, 0.5, 1}, 0.2, 2.0}, 0.2, 2.0},
      {"through the seam", {{{-3, 0}, {0, 3}, 0.25, 1}, 5.0, 1.0}, 5.0, 1.0 + kTwoPi},
      {"clockwise", {{{0, 0}, {2, 0}, 0.5, 0}, 2.0, 0.2}, 0.2, 2.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GPosition2d mid;
    int status = -1;
    QVArcGetMidPoint2d(&c.arc, &mid, &status);
    ASSERT_EQ(status, QV_OK);
    double t = 0;
    QVEllipseGetParameterFromPosition2d(&c.arc.ellipse, &mid, &t, &status);
    GPosition2d on;
    QVEllipseGetPositionFromParameter2d(&c.arc.ellipse, t, &on, &status);
    EXPECT_POS_NEAR(mid, on, 1e-9);  // on the ellipse
    // Brings t into the rising range used for integration: for the arc from 5.0, a parameter of
    // 0.3 becomes about 6.58, between 5.0 and 1 + 2 pi.
    if (t < c.from) t += kTwoPi;
    const double first = ellipse_length(c.arc.ellipse, c.from, t);
    const double second = ellipse_length(c.arc.ellipse, t, c.to);
    EXPECT_NEAR(first, second, 1e-8);
  }
  GPosition2d mid;
  int status = -1;
  // Symmetric about its minor axis, so the middle is the top of the ellipse: centre y 1 plus minor
  // radius 2 * 0.5 = 1 gives {1, 2}.
  const GArc2d upper{{{1, 1}, {2, 0}, 0.5, 1}, 0, kPi};
  QVArcGetMidPoint2d(&upper, &mid, &status);
  EXPECT_POS_NEAR(mid, (GPosition2d{1, 2}), 1e-9);
}

TEST_F(ArcQuery, MidPointReleasesItsTemporariesWhenMemoryRunsOut) {
  const GArc2d a{{{1, 1}, {2, 0}, 0.5, 1}, 0.2, 2.0};
  qv::test::for_each_allocation_failure(
      [&](int* status) {
        // Local to the lambda, and the arc is const, so the call starts from the same input
        // however often the lambda runs.
        GPosition2d mid;
        QVArcGetMidPoint2d(&a, &mid, status);
      },
      {QV_E_NO_MEMORY, QV_E_FAILED});
}

TEST_F(ArcQuery, LengthsAlongAnEllipticalArc) {
  const GArc2d a{{{1, -2}, {0, 3}, 0.4, 1}, 5.5, 1.5};  // through the seam
  const auto at = [&](double t) {
    GPosition2d p;
    int status = -1;
    QVArcGetPositionFromParameter2d(&a, t, &p, &status);
    return p;
  };
  double length = -1;
  int status = -1;
  QVArcGetLength2d(&a, &length, &status);
  ASSERT_EQ(status, QV_OK);
  // The end is raised by a full turn because the integration needs rising limits; without it the
  // piece would run backwards from 5.5 to 1.5.
  EXPECT_NEAR(length, ellipse_length(a.ellipse, 5.5, 1.5 + kTwoPi), 1e-9);
  double between = -1;
  QVFindDistanceOfTwoPointOnArc2d(&a, at(0.5), at(6.0), &between, &status);
  ASSERT_EQ(status, QV_OK);
  EXPECT_NEAR(between, ellipse_length(a.ellipse, 6.0, 0.5 + kTwoPi), 1e-9);
  // Walking that distance from the first point against the sense reaches the second.
  GPosition2d p;
  double t = -1;
  int beyond = -1;
  QVFindPointAlongArc2d(&a, at(0.5), -1, between, &p, &t, &beyond, &status);
  ASSERT_EQ(status, QV_OK);
  EXPECT_POS_NEAR(p, at(6.0), 1e-6);
  EXPECT_EQ(beyond, 0);
  // From 0.5 to the end at 1.5 is one radian, and the speed along this ellipse is at most its
  // major radius 3, so a walk of 4.0 is certain to overshoot.
  QVFindPointAlongArc2d(&a, at(0.5), 1, 4.0, &p, &t, &beyond, &status);
  ASSERT_EQ(status, QV_OK);
  EXPECT_EQ(beyond, 1);  // past the end at 1.5
}

TEST_F(ArcQuery, LengthsAndPointsAlongFlatArcsAreBoundedAndExact) {
  // Arcs of ellipses so flat that a length once took minutes (ratio 2e-8) or overflowed its
  // panel count into a length of 0 (ratio 1e-12 with radius 1e6).
  struct Case {
    const char* name;
    GArc2d arc;
  };
  // The axis {80, 60} has length 100, so ratio 2e-8 leaves a minor radius of only 2e-6. Near
  // parameters 0 and pi the speed along such an ellipse drops almost to nothing, which makes these
  // pieces hard to integrate.
  const Case cases[] = {
      {"ratio 2e-8", {{{1, 2}, {80, 60}, 2e-8, 1}, 0.3, 1.3}},
      {"ratio 2e-8, clockwise", {{{1, 2}, {80, 60}, 2e-8, 0}, 1.3, 0.3}},
      {"ratio 1e-12, radius 1e6", {{{0, 0}, {1e6, 0}, 1e-12, 1}, 0.3, 1.3}},
      {"ratio 1e-8 over a turning point", {{{0, 0}, {80, 60}, 1e-8, 1}, kPi - 0.5, kPi + 0.7}},
      {"ratio 1e-4 through the seam", {{{0, 0}, {80, 60}, 1e-4, 0}, 0.5, 5.0}},
  };
  using clock = std::chrono::steady_clock;
  double slowest = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const GArc2d& a = c.arc;
    // Computed before the clock starts, so only the three library calls count towards the slowest
    // time.
    const double expected = ellipse_test::reference_piece(a.ellipse, a.startAngle, a.endAngle);
    double length = -1;
    int status = -1;
    auto start = clock::now();
    QVArcGetLength2d(&a, &length, &status);
    slowest = std::max(slowest, std::chrono::duration<double>(clock::now() - start).count());
    ASSERT_EQ(status, QV_OK);
    EXPECT_NEAR(length, expected, 1e-12 * expected);
    // Halfway along from the start, in the arc's sense: on the arc, at half its length.
    GPosition2d from, to, p;
    QVArcGetEndPoints2d(&a, &from, &to, &status);
    double t = -1;
    int beyond = -1;
    start = clock::now();
    QVFindPointAlongArc2d(&a, from, 1, 0.5 * length, &p, &t, &beyond, &status);
    slowest = std::max(slowest, std::chrono::duration<double>(clock::now() - start).count());
    ASSERT_EQ(status, QV_OK);
    EXPECT_EQ(beyond, 0);
    const double half = ellipse_test::reference_piece(a.ellipse, a.startAngle, t);
    // The walk is held to the distance tolerance, with one percent to spare, unlike the length
    // above, which is held to a relative 1e-12.
    EXPECT_NEAR(half, 0.5 * length, 1.01 * d);
    // And the distance back to the start along the arc.
    double between = -1;
    start = clock::now();
    QVFindDistanceOfTwoPointOnArc2d(&a, from, p, &between, &status);
    slowest = std::max(slowest, std::chrono::duration<double>(clock::now() - start).count());
    ASSERT_EQ(status, QV_OK);
    // Twice the bound of the previous check, leaving room for an error in placing p and another in
    // measuring back from it.
    EXPECT_NEAR(between, 0.5 * length, 2.02 * d);
  }
  EXPECT_LT(slowest, 0.25);  // microseconds to milliseconds; the old panels took minutes
}

TEST_F(ArcQuery, NonFiniteAnglesAreRefusedByTheLength) {
  const double inf = INFINITY;
  // Covers a NaN start, an infinite end and an infinite start, the last on a circle, so both kinds
  // of arc are tried. The length is set to -1 before the call, so the 0 expected after a refusal
  // must have been written by it.
  const GArc2d arcs[] = {
      {{{0, 0}, {80, 60}, 2e-8, 1}, NAN, 1.0},
      {{{0, 0}, {80, 60}, 2e-8, 1}, 0.0, inf},
      {{{0, 0}, {1, 0}, 1.0, 1}, -inf, 1.0},
  };
  for (const GArc2d& a : arcs) {
    double length = -1;
    int status = -1;
    QVArcGetLength2d(&a, &length, &status);
    EXPECT_EQ(status, QV_E_INVALID_ARG);
    EXPECT_EQ(length, 0.0);
  }
}

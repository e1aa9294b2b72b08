// Ellipse arc lengths, the piece through a mid point, the point at an arc distance, and the
// circle through three points.
#include <gtest/gtest.h>
#include <qvgeom2d.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "tests/curves/ellipse/ellipse_fixtures.h"
#include "tests/support/alloc_failure.h"
#include "tests/support/geometry_assert.h"
#include "tests/support/hook_recorder.h"
#include "tests/support/tolerance_scope.h"

using namespace ellipse_test;

namespace {

class EllipseLength : public testing::Test {
 protected:
  qv::test::ToleranceScope tol{1e-6, 1e-12};
  const double d = tol.distance();
};

// Perimeter by the arithmetic-geometric mean (Gauss-Kummer):
// C = 2 pi / M(a, b) * (a^2 - sum 2^(n-1) c_n^2), c_0^2 = a^2 - b^2, c_(n+1) = (a_n - b_n) / 2.
double agm_perimeter(double a, double b) {
  double x = a, y = b, sum = 0.5 * (a * a - b * b), p = 0.5;
  for (int i = 0; i < 40 && x - y > 1e-17 * x; ++i) {
    const double c = (x - y) / 2, nx = (x + y) / 2;
    y = std::sqrt(x * y);
    x = nx;
    p *= 2;
    sum += p * c * c;
  }
  return kTwoPi * (a * a - sum) / x;
}

double reduce(double t) {
  t = std::fmod(t, kTwoPi);
  return t < 0 ? t + kTwoPi : t;
}

// Length of the piece from t1 to t2 in the running sense, by the test's own quadrature. The
// sweep comes from the raw difference (a short piece just across the seam keeps its digits).
double piece_length(const GEllipse2d& e, double t1, double t2) {
  double sweep = reduce(e.orientation ? t2 - t1 : t1 - t2);
  if (sweep == 0.0) sweep = kTwoPi;
  return e.orientation ? length_between(e, t1, t1 + sweep) : length_between(e, t1 - sweep, t1);
}

double perimeter(const GEllipse2d& e) {
  const double a = std::hypot(e.majorAxis.x, e.majorAxis.y);
  return length_between(e, 0.0, kTwoPi) + 0 * a;
}

struct Shape {
  const char* name;
  GEllipse2d e;
};
const Shape kEllipses[] = {
    {"2:1, counter-clockwise", {{0, 0}, {2, 0}, 0.5, 1}},
    {"rotated, clockwise", make({1, -2}, 3, 0.7, 0.3, 0)},
    {"flat, ratio 0.01", make({-1, 1}, 5, -2.1, 0.01, 1)},
    {"flat, ratio 0.01, clockwise", make({0, 0}, 1, 0.4, 0.01, 0)},
    {"almost round, ratio 1 - 1e-9", make({0.5, 0.5}, 2, 1.2, 1 - 1e-9, 1)},
    {"almost round, ratio 1 + 1e-7, clockwise", make({0, 0}, 1, 0.0, 1 + 1e-7, 0)},
    {"minor longer than major, ratio 1.6", make({0, 3}, 1.5, 2.5, 1.6, 0)},
};

}  // namespace

TEST_F(EllipseLength, TheTestQuadratureAgreesWithTheArithmeticGeometricMean) {
  for (double ratio : {1.0, 0.999, 0.5, 0.1, 0.01}) {
    SCOPED_TRACE(ratio);
    const GEllipse2d e{{0, 0}, {3, 0}, ratio, 1};
    EXPECT_NEAR(length_between(e, 0, kTwoPi), agm_perimeter(3, 3 * ratio),
                1e-14 * agm_perimeter(3, 3 * ratio));
  }
}

TEST_F(EllipseLength, CircleLengthsFollowTheArcSweepAroundTheSeam) {
  struct Case {
    const char* name;
    double t1, t2;
    unsigned char orientation;
    double sweep;
  };
  const Case cases[] = {
      {"whole turn 0 -> 2 pi, up", 0.0, kTwoPi, 1, kTwoPi},
      {"whole turn 2 pi -> 0, down", kTwoPi, 0.0, 0, kTwoPi},
      {"whole turn 0 -> 2 pi, down", 0.0, kTwoPi, 0, kTwoPi},
      {"equal angles are a whole turn", 1.0, 1.0, 1, kTwoPi},
      {"equal angles are a whole turn, down", 1.0, 1.0, 0, kTwoPi},
      {"up across the seam", 0.5, 0.2, 1, kTwoPi - 0.3},
      {"down without the seam", 0.5, 0.2, 0, 0.3},
      {"up from just below the seam", 6.0, 0.5, 1, 0.5 + kTwoPi - 6.0},
      {"down across the seam", 0.5, 6.0, 0, 0.5 + kTwoPi - 6.0},
      {"ending on 2 pi, up", 5.0, kTwoPi, 1, kTwoPi - 5.0},
      {"ending on 0, down", 1.0, 0.0, 0, 1.0},
      {"angles below 0 are whole turns away", -0.5, 0.5, 1, 1.0},
      {"angles above 2 pi are whole turns away", 7.0, 3 * kTwoPi + 0.5, 0, 7.0 - kTwoPi - 0.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const GEllipse2d e{{1, 1}, {2.5, 0}, 1.0, c.orientation};
    double len = -1;
    int status = -1;
    QVArcLengthOfEllipseParameter2d(&e, c.t1, c.t2, &len, &status);
    ASSERT_EQ(status, QV_OK);
    EXPECT_NEAR(len, 2.5 * c.sweep, 1e-13);
  }
}

TEST_F(EllipseLength, EllipseLengthsAgreeWithAnIndependentQuadrature) {
  const std::pair<double, double> pieces[] = {
      {0.0, kTwoPi},
      {kTwoPi, 0.0},
      {0.3, 2.0},
      {2.0, 0.3},
      {5.5, 0.7},
      {0.7, 5.5},
      {1.0, 1.0},
      {-0.4, 0.4},
      {0.0, kPi},
      {kPi / 2, 3 * kPi / 2},
      {6.2, 6.25},
      {3.0, 3.001},
      // short pieces, also just across the seam
      {1.0, 1.0 + 1e-4},
      {1.0 + 1e-4, 1.0},
      {2.0, 2.0 + 1e-7},
      {0.0, -1e-7},
      {-1e-7, 0.0},
      {kTwoPi - 1e-3, 1e-3},
      {1e-3, kTwoPi - 1e-3},
      // more than a whole turn apart counts modulo whole turns
      {0.5, 0.5 + 2 * kTwoPi + 1.0},
      {7.0, 3 * kTwoPi + 0.5},
  };
  for (const Shape& s : kEllipses) {
    for (const auto& [t1, t2] : pieces) {
      SCOPED_TRACE(testing::Message() << s.name << " from " << t1 << " to " << t2);
      double len = -1;
      int status = -1;
      QVArcLengthOfEllipseParameter2d(&s.e, t1, t2, &len, &status);
      ASSERT_EQ(status, QV_OK);
      const double expected = (t1 == t2) ? perimeter(s.e) : piece_length(s.e, t1, t2);
      EXPECT_NEAR(len, expected, 1e-10 * expected);
    }
  }
}

TEST_F(EllipseLength, AnglesAWholeTurnApartWithinTheToleranceGiveTheWholeEllipse) {
  // The sweep rule of arcs: angles closer than d / R to a whole turn apart are a whole turn
  // (their points lie within the distance tolerance of each other).
  for (const Shape& s : kEllipses) {
    SCOPED_TRACE(s.name);
    const double R = std::hypot(s.e.majorAxis.x, s.e.majorAxis.y);
    const double eps = d / std::max(R, R * s.e.minorMajorRatio);
    const double L = perimeter(s.e);
    const std::pair<double, double> pieces[] = {{0.0, kTwoPi},
                                                {kTwoPi, 0.0},
                                                {0.2 * eps, kTwoPi - 0.2 * eps},
                                                {kTwoPi - 0.2 * eps, 0.2 * eps}};
    for (const auto& [t1, t2] : pieces) {
      double len = -1;
      int status = -1;
      QVArcLengthOfEllipseParameter2d(&s.e, t1, t2, &len, &status);
      ASSERT_EQ(status, QV_OK);
      EXPECT_NEAR(len, L, 1e-10 * L);
    }
  }
}

TEST_F(EllipseLength, LengthThroughAMidPointPicksThePieceThatPassesIt) {
  for (const Shape& s : kEllipses) {
    SCOPED_TRACE(s.name);
    const GEllipse2d& e = s.e;
    const double L = perimeter(e);
    const GPosition2d a = point_at(e, 1.0), b = point_at(e, 2.5);
    struct Case {
      const char* name;
      GPosition2d start, end, mid;
      double expected;
    };
    // With t running upward the piece 1 -> 2.5 passes 1.7, the piece 2.5 -> 1 passes 4.
    const double up = length_between(e, 1.0, 2.5);
    const Case cases[] = {
        {"mid between 1 and 2.5", a, b, point_at(e, 1.7), up},
        {"mid on the other side", a, b, point_at(e, 4.0), L - up},
        {"ends exchanged, mid between", b, a, point_at(e, 1.7), up},
        {"ends exchanged, mid on the other side", b, a, point_at(e, 4.0), L - up},
        {"back to the start through another point", a, a, b, L},
        {"all three points equal", a, a, a, 0.0},
        {"mid across the seam", point_at(e, 5.5), point_at(e, 0.5), point_at(e, 0.1),
         length_between(e, 5.5, 0.5 + kTwoPi)},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      double len = -1;
      int status = -1;
      QVArcLenEllipse2d(&e, &c.start, &c.end, &c.mid, &len, &status);
      ASSERT_EQ(status, QV_OK);
      EXPECT_NEAR(len, c.expected, 1e-9 * L);
    }
  }
}

TEST_F(EllipseLength, PointAlongTheEllipseIsAtTheArcDistance) {
  GEllipse2d circle{{1, 1}, {2, 0}, 1.0, 1};
  std::vector<Shape> shapes(std::begin(kEllipses), std::end(kEllipses));
  shapes.push_back({"circle", circle});
  circle.orientation = 0;
  shapes.push_back({"circle, clockwise", circle});
  for (const Shape& s : shapes) {
    const GEllipse2d& e = s.e;
    const double L = perimeter(e);
    for (double t_from : {0.0, 1.3, 3.0, 6.2}) {
      for (int direction : {1, -1}) {
        for (double f : {0.001, 0.1, 0.37, 0.5, 0.93, 0.9999, 1.25, 2.5}) {
          SCOPED_TRACE(testing::Message() << s.name << " from t = " << t_from << " direction "
                                          << direction << " distance " << f << " perimeters");
          const GPosition2d from = point_at(e, t_from);
          GPosition2d p{};
          double t = -1;
          int status = -1;
          QVFindPointAlongEllipse2d(&e, from, direction, f * L, &p, &t, &status);
          ASSERT_EQ(status, QV_OK);
          EXPECT_GE(t, 0.0);
          EXPECT_LE(t, kTwoPi);
          EXPECT_POS_NEAR(p, point_at(e, t), 1e-13 * L);
          // The running sense and the direction give the order of the two points.
          const bool forward = (direction == 1) == (e.orientation != 0);
          const double along = forward ? length_between(e, t_from, t_from + reduce(t - t_from))
                                       : length_between(e, t, t + reduce(t_from - t));
          const double want = f * L - L * std::trunc(f);
          EXPECT_NEAR(std::fmod(along, L), want, 1.01 * d);
        }
      }
    }
  }
}

TEST_F(EllipseLength, PointAlongTheEllipseWholeTurnsAndRejections) {
  const GEllipse2d e{{0, 0}, {2, 0}, 0.5, 1};
  const double L = agm_perimeter(2, 1);
  const GPosition2d from = point_at(e, 0.8);
  struct Case {
    const char* name;
    int direction;
    double distance;
    int status;
  };
  const Case cases[] = {
      {"one perimeter", 1, L, QV_OK},
      {"one perimeter, backward", -1, L, QV_OK},
      {"two perimeters", 1, 2 * L, QV_OK},
      {"no distance", 1, 0.0, QV_OK},
      {"half the tolerance", -1, 0.5e-6, QV_OK},
      {"direction 0", 0, 1.0, QV_E_INVALID_ARG},
      {"direction 2", 2, 1.0, QV_E_INVALID_ARG},
      {"negative distance", 1, -1.0, QV_E_INVALID_ARG},
      {"NaN distance", 1, NAN, QV_E_INVALID_ARG},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GPosition2d p{};
    double t = -1;
    int status = -1;
    QVFindPointAlongEllipse2d(&e, from, c.direction, c.distance, &p, &t, &status);
    EXPECT_EQ(status, c.status);
    if (c.status == QV_OK) {
      EXPECT_POS_NEAR(p, from, 1e-6);
      EXPECT_NEAR(t, 0.8, 1e-6);
    }
  }
  // A degenerate ellipse has no perimeter to count turns with and no radius to step with,
  // whether it is a circle or not (a true ellipse must not reach its length measurement).
  struct Degenerate {
    const char* name;
    GEllipse2d e;
  };
  const Degenerate degenerate[] = {
      {"zero circle", {{0, 0}, {0, 0}, 1.0, 1}},
      {"zero ellipse", {{0, 0}, {0, 0}, 0.5, 1}},
      {"ellipse below the tolerance", {{0, 0}, {1e-7, 0}, 0.5, 0}},
  };
  for (const Degenerate& k : degenerate) {
    SCOPED_TRACE(k.name);
    qv::test::HookRecorder hooks;
    GPosition2d p{};
    double t = -1;
    int status = -1;
    QVFindPointAlongEllipse2d(&k.e, from, 1, 1.0, &p, &t, &status);
    EXPECT_EQ(status, QV_E_DEGENERATE);
    EXPECT_EQ(hooks.errors(), (std::vector<qv::test::Error>{{QV_E_DEGENERATE, "QVFdPtAlEl2d"}}));
  }
}

TEST_F(EllipseLength, CircleThroughThreePoints) {
  struct Case {
    const char* name;
    GPosition2d p1, p2, p3;
    GPosition2d centre;
    double radius;
    unsigned char orientation;
  };
  const Case cases[] = {
      {"right turn", {0, 0}, {1, 1}, {2, 0}, {1, 0}, 1.0, 0},
      {"left turn", {2, 0}, {1, 1}, {0, 0}, {1, 0}, 1.0, 1},
      {"around a far centre", {5, 3}, {3, 5}, {1, 3}, {3, 3}, 2.0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GEllipse2d e{};
    int status = -1;
    QVEllipseBy3Pt2d(&c.p1, &c.p2, &c.p3, &e, &status);
    ASSERT_EQ(status, QV_OK);
    EXPECT_POS_NEAR(e.center, c.centre, 1e-14);
    EXPECT_NEAR(e.majorAxis.x, c.radius, 1e-14);
    EXPECT_EQ(e.majorAxis.y, 0.0);
    EXPECT_EQ(e.minorMajorRatio, 1.0);
    EXPECT_EQ(e.orientation, c.orientation);
  }
  const GPosition2d a{0, 0}, b{1, 1}, c{2, 2};
  GEllipse2d e{};
  int status = -1;
  qv::test::HookRecorder hooks;
  QVEllipseBy3Pt2d(&a, &b, &c, &e, &status);
  EXPECT_EQ(status, QV_E_INVALID_ARG);  // collinear points, as QVCircleCenter2d says
  ASSERT_FALSE(hooks.errors().empty());
  EXPECT_EQ(hooks.errors().back(), (qv::test::Error{QV_E_INVALID_ARG, "QVEl3Pt2d"}));
}

TEST_F(EllipseLength, EveryAllocationFailureIsReportedAndLeavesNothingAlive) {
  // The length of a true ellipse builds temporary B-spline and exchange records.
  const GEllipse2d e = make({1, 2}, 3, 0.4, 0.3, 1);
  qv::test::for_each_allocation_failure(
      [&](int* status) {
        double len = -1;
        QVArcLengthOfEllipseParameter2d(&e, 0.5, 4.0, &len, status);
      },
      {QV_E_NO_MEMORY, QV_E_FAILED});
  qv::test::for_each_allocation_failure(
      [&](int* status) {
        GPosition2d p;
        double t = 0;
        QVFindPointAlongEllipse2d(&e, point_at(e, 1.0), -1, 2.0, &p, &t, status);
      },
      {QV_E_NO_MEMORY, QV_E_FAILED});
}

namespace {

// Ellipses from round to flatter than any double can tell from a segment. The major axis is
// (80, 60) (radius 100) unless stated; the minor-longer shape has minor radius 100.
const Shape kFlatShapes[] = {
    {"circle", {{1, 2}, {100, 0}, 1.0, 1}},
    {"ratio 0.5", {{1, 2}, {80, 60}, 0.5, 1}},
    {"ratio 1e-2, clockwise", {{1, 2}, {80, 60}, 1e-2, 0}},
    {"ratio 1e-4", {{1, 2}, {80, 60}, 1e-4, 1}},
    {"ratio 1e-8, clockwise", {{1, 2}, {80, 60}, 1e-8, 0}},
    {"ratio 2e-8", {{1, 2}, {80, 60}, 2e-8, 1}},
    {"ratio 2e-8, clockwise", {{1, 2}, {80, 60}, 2e-8, 0}},
    {"ratio 1e-12, axis (1e6, 0)", {{0, 0}, {1e6, 0}, 1e-12, 1}},
    {"ratio 1e-12, axis (1e6, 0), clockwise", {{0, 0}, {1e6, 0}, 1e-12, 0}},
    {"ratio 1e-16", {{1, 2}, {80, 60}, 1e-16, 1}},
    {"ratio 1e-300, clockwise", {{1, 2}, {80, 60}, 1e-300, 0}},
    {"ratio 1e-300", {{1, 2}, {80, 60}, 1e-300, 1}},
    {"minor longer, ratio 5e7", {{1, 2}, {1.6e-6, 1.2e-6}, 5e7, 1}},
};

// Pieces that start, end or turn at the turning points 0 and pi of a flat ellipse (and pi / 2,
// 3 pi / 2 of the minor-longer one), whole turns, and short pieces far from them.
const std::pair<double, double> kFlatPieces[] = {
    {0.3, 1.3},  // the piece of a 2e-8 ellipse that once took minutes
    {0.0, kTwoPi},
    {kTwoPi, 0.0},
    {1.0, 1.0},
    {0.0, kPi / 2},
    {kPi / 2, kPi},
    {kPi - 0.1, kPi + 0.1},
    {-0.2, 0.3},
    {kPi - 1e-6, kPi + 3e-6},
    {kPi / 2 - 1e-3, kPi / 2 + 2e-3},
    {3 * kPi / 2 - 0.5, 3 * kPi / 2 + 0.25},
    {2.0, 1.5},
    {5.5, 0.7},
    {0.1, 6.2},
    {1.0, 1.0 + 1e-9},
    {2.5, 2.5 + 1e-4},
    {kPi / 2 - 1e-12, kPi / 2 + 1e-12},
    {0.5, 0.5 + 2 * kTwoPi + 1.0},
};

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Far longer than a length takes (tens of microseconds), far shorter than a length that grows
// with 1 / flatness (minutes for a ratio of 2e-8).
constexpr double kBoundedCall = 0.25;

}  // namespace

TEST_F(EllipseLength, LengthsOfFlatEllipsesAgreeWithALongDoubleQuadratureInBoundedTime) {
  double slowest = 0;
  for (const Shape& s : kFlatShapes) {
    for (const auto& [t1, t2] : kFlatPieces) {
      SCOPED_TRACE(testing::Message() << s.name << " from " << t1 << " to " << t2);
      double len = -1;
      int status = -1;
      const auto start = std::chrono::steady_clock::now();
      QVArcLengthOfEllipseParameter2d(&s.e, t1, t2, &len, &status);
      slowest = std::max(slowest, seconds_since(start));
      ASSERT_EQ(status, QV_OK);
      // A difference of more than a whole turn counts modulo whole turns.
      const double u2 = std::fabs(t2 - t1) > kTwoPi ? t1 + std::fmod(t2 - t1, kTwoPi) : t2;
      const double expected = reference_piece(s.e, t1, u2);
      EXPECT_NEAR(len, expected, 1e-12 * expected);
    }
  }
  EXPECT_LT(slowest, kBoundedCall);
}

TEST_F(EllipseLength, QuartersOfFlatEllipsesAreTheCompleteEllipticIntegral) {
  for (const Shape& s : kFlatShapes) {
    SCOPED_TRACE(s.name);
    const double R = std::hypot(s.e.majorAxis.x, s.e.majorAxis.y), r = R * s.e.minorMajorRatio;
    const double quarter = agm_quarter(std::max(R, r), std::min(R, r) / std::max(R, r));
    // Each quarter between the axis ends, and the whole ellipse; run up or down alike.
    for (int q = 0; q < 4; ++q) {
      const double lo = q * kPi / 2, hi = (q + 1) * kPi / 2;
      double len = -1;
      int status = -1;
      QVArcLengthOfEllipseParameter2d(&s.e, s.e.orientation ? lo : hi, s.e.orientation ? hi : lo,
                                      &len, &status);
      ASSERT_EQ(status, QV_OK);
      EXPECT_NEAR(len, quarter, 1e-13 * quarter) << "quarter " << q;
    }
    double len = -1;
    int status = -1;
    QVArcLengthOfEllipseParameter2d(&s.e, 0.0, kTwoPi, &len, &status);
    ASSERT_EQ(status, QV_OK);
    EXPECT_NEAR(len, 4 * quarter, 4e-13 * quarter);
  }
}

TEST_F(EllipseLength, ShortPiecesAtTheTurningPointsOfFlatEllipses) {
  // Pieces whose ends lie within the bend of a turning point (its width is about the ratio
  // times the radius), against 40-digit quadrature of the same double end angles. The ends
  // are exact doubles, so the turning point at pi lies just beyond the double pi.
  struct Case {
    GVector2d axis;
    double ratio, t1, t2, length;
  };
  const Case cases[] = {
      {{80, 60}, 1e-12, 3.141592653589793, 3.141592654589793, 5.0000401084942896242e-17},
      {{80, 60}, 1e-08, 3.141592653589793, 3.141592654589793, 1.0016642580943258997e-15},
      {{80, 60}, 1e-16, -1e-09, 1e-09, 1.0000000000001732369e-16},
      {{80, 60}, 1e-300, 3.141592652589793, 3.141592653589793, 5.0000020520506446954e-17},
      {{80, 60}, 2e-08, 1e-10, 3e-10, 4.0002166591047765038e-16},
      {{80, 60}, 2e-08, 1.5707963267938965, 1.5707963267958966, 2.0001778011646820232e-10},
      {{80, 60}, 0.0001, 0.0, 1e-07, 1.0000001666666400027e-9},
      {{80, 60}, 0.5, 1.0, 1.0000000009313226, 8.2307792935749013046e-8},
      {{1.6e-06, 1.2e-06}, 5e7, 1.5707963267948966, 1.5707963277948966, 2.0008331866464910127e-15},
      {{1e6, 0}, 1e-12, -3e-07, 1e-07, 5.0000000013255032598e-8},
  };
  for (const Case& c : cases) {
    for (unsigned char orientation : {1, 0}) {
      SCOPED_TRACE(testing::Message() << "ratio " << c.ratio << " from " << c.t1 << " to " << c.t2
                                      << " orientation " << int(orientation));
      const GEllipse2d e{{1, 2}, c.axis, c.ratio, orientation};
      double len = -1;
      int status = -1;
      // The same piece run either way: up from t1, or down from t2.
      QVArcLengthOfEllipseParameter2d(&e, orientation ? c.t1 : c.t2, orientation ? c.t2 : c.t1,
                                      &len, &status);
      ASSERT_EQ(status, QV_OK);
      EXPECT_NEAR(len, c.length, 1e-14 * c.length);
    }
  }
}

TEST_F(EllipseLength, TheFlatLimitIsTheMajorAxisTracedBackAndForth) {
  // Ratios whose minor radius is far below any rounding of the length: R |cos t1 - cos t2|
  // within a half turn, and the sum of such pieces across a turning point.
  const auto axis = [](double t1, double t2) {
    return 100 * std::fabs(std::cos(t1) - std::cos(t2));
  };
  struct Case {
    const char* name;
    double t1, t2, length;
  };
  const Case cases[] = {
      {"within a half turn", 0.3, 1.3, axis(0.3, 1.3)},
      {"up to the turning point", 2.0, kPi, axis(2.0, kPi)},
      {"across the turning point at 0", -0.5, 0.7, axis(-0.5, 0) + axis(0, 0.7)},
      {"across the turning point at pi", 3.0, 3.5, axis(3.0, kPi) + axis(kPi, 3.5)},
      {"half turn", 0.0, kPi, 200.0},
      {"whole turn", 0.0, kTwoPi, 400.0},
      {"whole turn from elsewhere", 1.0, 1.0, 400.0},
  };
  for (double ratio : {1e-20, 1e-300, 5e-324}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "ratio " << ratio << ", " << c.name);
      const GEllipse2d e{{1, 2}, {80, 60}, ratio, 1};
      double len = -1;
      int status = -1;
      QVArcLengthOfEllipseParameter2d(&e, c.t1, c.t2, &len, &status);
      ASSERT_EQ(status, QV_OK);
      EXPECT_NEAR(len, c.length, 1e-14 * c.length);
    }
  }
}

TEST_F(EllipseLength, ArcAndPointSearchesOnFlatEllipsesAreBoundedAndAtTheDistance) {
  double slowest = 0;
  for (const Shape& s : kFlatShapes) {
    const GEllipse2d& e = s.e;
    const double R = std::hypot(e.majorAxis.x, e.majorAxis.y), r = R * e.minorMajorRatio;
    const double A = std::max(R, r), L = reference_length(e, 0, kTwoPi);
    // Below the relative tolerance the minor radius is no radius: the from point has no
    // parameter (status 13 of the projection), and the search stops there.
    const bool degenerate = std::min(R, r) < 1e-12;
    for (double t_from : {0.0, 0.3, 1.3, kPi, 4.0}) {
      for (int direction : {1, -1}) {
        for (double f : {1e-9, 0.01, 0.25, 0.5, 0.6, 0.9999, 2.5}) {
          SCOPED_TRACE(testing::Message() << s.name << " from t = " << t_from << " direction "
                                          << direction << " distance " << f << " perimeters");
          GPosition2d p{};
          double t = -1;
          int status = -1;
          const auto start = std::chrono::steady_clock::now();
          QVFindPointAlongEllipse2d(&e, point_at(e, t_from), direction, f * L, &p, &t, &status);
          slowest = std::max(slowest, seconds_since(start));
          if (degenerate) {
            EXPECT_EQ(status, QV_E_DEGENERATE);
            continue;
          }
          ASSERT_EQ(status, QV_OK);
          EXPECT_POS_NEAR(p, point_at(e, t), 1e-13 * A);
          const double want = f * L - L * std::trunc(f);
          if (want < d || L - want < d) continue;  // the from point itself
          const bool forward = (direction == 1) == (e.orientation != 0);
          const double along = forward ? reference_length(e, t_from, reduce(t - t_from))
                                       : reference_length(e, t, reduce(t_from - t));
          EXPECT_NEAR(along, want, 1.01 * d + 1e-13 * L);
        }
      }
    }
  }
  EXPECT_LT(slowest, kBoundedCall);
}

TEST_F(EllipseLength, NonFiniteNumbersAreRefusedAndHugeDistancesCountWholeTurns) {
  const GEllipse2d e{{1, 2}, {80, 60}, 2e-8, 1};
  struct LengthCase {
    const char* name;
    GEllipse2d e;
    double t1, t2;
  };
  const double inf = INFINITY;
  const LengthCase lengths[] = {
      {"NaN start", e, NAN, 1.0},
      {"infinite end", e, 0.0, inf},
      {"minus infinite start", e, -inf, 0.0},
      {"infinite major axis", {{0, 0}, {inf, 0}, 0.5, 1}, 0.0, 1.0},
      {"NaN ratio", {{0, 0}, {1, 0}, NAN, 1}, 0.0, 1.0},
      {"minor radius beyond the doubles", {{0, 0}, {1e300, 0}, 1e300, 1}, 0.0, 1.0},
      {"NaN circle angle", {{0, 0}, {1, 0}, 1.0, 1}, NAN, 1.0},
  };
  for (const LengthCase& c : lengths) {
    SCOPED_TRACE(c.name);
    qv::test::HookRecorder hooks;
    double len = -1;
    int status = -1;
    QVArcLengthOfEllipseParameter2d(&c.e, c.t1, c.t2, &len, &status);
    EXPECT_EQ(status, QV_E_INVALID_ARG);
    EXPECT_EQ(len, 0.0);
    EXPECT_EQ(hooks.errors(), (std::vector<qv::test::Error>{{QV_E_INVALID_ARG, "QVALenElPr2d"}}));
  }
  struct PointCase {
    const char* name;
    GPosition2d from;
    double distance;
  };
  const PointCase points[] = {
      {"infinite distance", point_at(e, 1.0), inf},
      {"NaN distance", point_at(e, 1.0), NAN},
      {"NaN from point", {NAN, 0}, 1.0},
      {"infinite from point", {0, -inf}, 1.0},
  };
  for (const PointCase& c : points) {
    SCOPED_TRACE(c.name);
    GPosition2d p{};
    double t = -1;
    int status = -1;
    QVFindPointAlongEllipse2d(&e, c.from, 1, c.distance, &p, &t, &status);
    EXPECT_EQ(status, QV_E_INVALID_ARG);
  }
  // Distances of many perimeters, up to far more than a double counts exactly, drop whole
  // turns exactly: the rest is fmod(distance, perimeter).
  double L = 0;
  int status = -1;
  QVArcLengthOfEllipseParameter2d(&e, 0.0, kTwoPi, &L, &status);
  ASSERT_EQ(status, QV_OK);
  for (double distance : {1e6, 1e17, 1e300, 1.7976931348623157e308}) {
    SCOPED_TRACE(distance);
    GPosition2d p{};
    double t = -1;
    QVFindPointAlongEllipse2d(&e, point_at(e, 1.0), 1, distance, &p, &t, &status);
    ASSERT_EQ(status, QV_OK);
    const double want = std::fmod(distance, L);
    if (want < d || L - want < d) continue;
    EXPECT_NEAR(reference_length(e, 1.0, reduce(t - 1.0)), want, 1.01 * d);
  }
}

// Arc length against closed forms, additivity, and the arc-distance round trip.
#include "platform/kelbra/core/arclength.h"

#include <gtest/gtest.h>
#include <kelbra/base.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <random>
#include <vector>

#include "platform/kelbra/core/eval.h"
#include "tests/platform/kelbra/core/reference.h"

namespace {

using kelbra::test::Curve;
constexpr double kPi = std::numbers::pi;

// Quarter circle of radius r as a rational quadratic (weighted poles).
Curve quarter_circle(double r) {
  const double w = std::sqrt(0.5);
  Curve c;
  c.order = 3;
  c.knots = {0, 0, 0, 1, 1, 1};
  c.weights = {1, w, 1};
  c.poles = {r, 0, r * w, r * w, 0, r};
  c.homogeneous = true;
  return c;
}

// Full circle of radius r about (cx, cy): 9 poles, knots at quarters, Cartesian poles.
Curve full_circle(double r, double cx, double cy) {
  const double w = std::sqrt(0.5);
  Curve c;
  c.order = 3;
  c.knots = {0, 0, 0, 0.25, 0.25, 0.5, 0.5, 0.75, 0.75, 1, 1, 1};
  const double px[] = {1, 1, 0, -1, -1, -1, 0, 1, 1};
  const double py[] = {0, 1, 1, 1, 0, -1, -1, -1, 0};
  for (int i = 0; i < 9; ++i) {
    c.poles.push_back(cx + r * px[i]);
    c.poles.push_back(cy + r * py[i]);
    c.weights.push_back(i % 2 ? w : 1.0);
  }
  return c;
}

// Straight cubic: poles along a line, monotone, on an uneven knot vector: the length is the
// distance between the end poles.
Curve straight_cubic() {
  Curve c;
  c.order = 4;
  c.knots = {0, 0, 0, 0, 0.1, 0.15, 0.7, 3, 3, 3, 3};
  const double s[] = {0, 0.5, 0.6, 2, 5, 5.5, 9};
  for (double v : s) {
    c.poles.push_back(1 + 3 * v);
    c.poles.push_back(-2 + 4 * v);
  }
  return c;
}

// The parabola y = x^2 over [0, 1] as a Bezier curve of the given order (degree raised from 2).
Curve parabola(int order) {
  std::vector<std::vector<double>> p = {{0, 0}, {0.5, 0}, {1, 1}};
  while (static_cast<int>(p.size()) < order) {
    const int n = static_cast<int>(p.size());  // degree n - 1 -> n
    std::vector<std::vector<double>> q(static_cast<std::size_t>(n) + 1, std::vector<double>(2));
    for (int i = 0; i <= n; ++i)
      for (int d = 0; d < 2; ++d) {
        const double a = static_cast<double>(i) / n;
        q[i][d] = (i > 0 ? a * p[i - 1][d] : 0.0) + (i < n ? (1 - a) * p[i][d] : 0.0);
      }
    p = q;
  }
  Curve c;
  c.order = order;
  c.knots.assign(static_cast<std::size_t>(order), 0.0);
  c.knots.resize(2 * static_cast<std::size_t>(order), 1.0);
  for (const auto& v : p) c.poles.insert(c.poles.end(), v.begin(), v.end());
  return c;
}

double parabola_length() { return std::sqrt(5.0) / 2 + std::asinh(2.0) / 4; }

double length_of(const Curve& c, double tol = 1e-4) {
  double l = -1.0;
  EXPECT_EQ(kelbra::arc_length(c.view(), c.start(), c.end(), tol, &l), KB_OK);
  return l;
}

// A reference length by composite 10-point Gauss-Legendre on many equal pieces of every span
// (the speed from evaluate(), which the evaluation tests check against de Boor).
double brute_length(const Curve& c, int pieces_per_span) {
  static const double x[] = {0.1488743389816312, 0.4333953941292472, 0.6794095682990244,
                             0.8650633666889845, 0.9739065285171717};
  static const double w[] = {0.2955242247147529, 0.2692667193099963, 0.2190863625159820,
                             0.1494513491505806, 0.0666713443086881};
  long double sum = 0;
  for (std::size_t s = static_cast<std::size_t>(c.order) - 1; s < c.num_poles(); ++s) {
    const double a = c.knots[s], b = c.knots[s + 1];
    if (!(a < b)) continue;
    for (int i = 0; i < pieces_per_span; ++i) {
      const double lo = a + (b - a) * i / pieces_per_span,
                   hi = a + (b - a) * (i + 1) / pieces_per_span;
      const double m = 0.5 * (lo + hi), r = 0.5 * (hi - lo);
      for (int j = 0; j < 5; ++j)
        for (double sg : {-1.0, 1.0}) {
          double d[6];
          EXPECT_EQ(kelbra::evaluate(c.view(), m + sg * r * x[j], 1, d), KB_OK);
          double sq = 0;
          for (int k = 0; k < c.dim; ++k) sq += d[c.dim + k] * d[c.dim + k];
          sum += static_cast<long double>(w[j] * r) * std::sqrt(sq);
        }
    }
  }
  return static_cast<double>(sum);
}

}  // namespace

TEST(KernelArcLength, ClosedForms) {
  struct Case {
    const char* what;
    Curve curve;
    double length;
  };
  const Case cases[] = {
      {"quarter circle r 1", quarter_circle(1.0), kPi / 2},
      {"quarter circle r 1000", quarter_circle(1000.0), 500 * kPi},
      {"quarter circle r 1e-3", quarter_circle(1e-3), 5e-4 * kPi},
      {"full circle of 9 poles", full_circle(3.0, 10, -4), 6 * kPi},
      {"straight cubic, uneven knots", straight_cubic(), 45.0},
      {"parabola, order 3 (expanded path)", parabola(3), parabola_length()},
      {"parabola, order 10 (expanded path)", parabola(10), parabola_length()},
      {"parabola, order 14 (basis at every node)", parabola(14), parabola_length()},
      {"parabola, order 30", parabola(30), parabola_length()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (double tol : {1e-4, 1e-8, 1e-12, 1e3}) {
      const double l = length_of(c.curve, tol);
      EXPECT_NEAR(l, c.length, 1e-13 * c.length) << "tol " << tol;
    }
  }
}

TEST(KernelArcLength, PiecesOfACircleAndAdditivity) {
  const Curve c = full_circle(2.0, 0, 0);
  std::mt19937_64 rng(5);
  std::uniform_real_distribution<double> at(0.0, 1.0);
  for (int i = 0; i < 50; ++i) {
    double t0 = at(rng), t1 = at(rng);
    if (i == 0) t0 = 0.25, t1 = 0.75;  // from knot to knot
    double p0[2], p1[2];
    ASSERT_EQ(kelbra::evaluate(c.view(), t0, 0, p0), KB_OK);
    ASSERT_EQ(kelbra::evaluate(c.view(), t1, 0, p1), KB_OK);
    double a0 = std::atan2(p0[1], p0[0]), a1 = std::atan2(p1[1], p1[0]);
    if (a0 < 0) a0 += 2 * kPi;
    if (a1 < 0) a1 += 2 * kPi;
    double l = 0;
    ASSERT_EQ(kelbra::arc_length(c.view(), t0, t1, 1e-4, &l), KB_OK);
    EXPECT_NEAR(l, 2.0 * std::fabs(a1 - a0), 1e-13) << t0 << " " << t1;
  }
  // Random curves: L(a, c) = L(a, b) + L(b, c), and the whole length matches a brute-force sum.
  for (int order = 2; order <= 12; order += 2) {
    for (bool rational : {false, true}) {
      SCOPED_TRACE(testing::Message() << "order " << order << (rational ? " rational" : ""));
      const Curve r = kelbra::test::random_curve(rng, order, static_cast<std::size_t>(order) + 7, 2,
                                                 rational, true);
      const double whole = length_of(r);
      std::uniform_real_distribution<double> in(r.start(), r.end());
      const double b = in(rng);
      double left = 0, right = 0;
      ASSERT_EQ(kelbra::arc_length(r.view(), r.start(), b, 1e-4, &left), KB_OK);
      ASSERT_EQ(kelbra::arc_length(r.view(), r.end(), b, 1e-4, &right), KB_OK) << "swapped ends";
      EXPECT_NEAR(left + right, whole, 1e-13 * whole);
      EXPECT_NEAR(whole, brute_length(r, 4096), 1e-13 * whole);
    }
  }
}

TEST(KernelArcLength, CuspAndDegenerateCurves) {
  // Cubic Bezier with a cusp at t = 1/2, where the speed has a kink.
  Curve cusp;
  cusp.order = 4;
  cusp.knots = {0, 0, 0, 0, 1, 1, 1, 1};
  cusp.poles = {0, 0, 1, 1, 0, 1, 1, 0};
  // The reference puts the kink on a piece boundary (an even number of pieces), where the
  // composite rule converges fast.
  const double ref = brute_length(cusp, 20000);
  EXPECT_NEAR(length_of(cusp), ref, 1e-12 * ref);
  // All poles equal: length 0.
  Curve point;
  point.order = 3;
  point.knots = {0, 0, 0, 1, 2, 2, 2};
  point.poles = {1, 1, 1, 1, 1, 1, 1, 1};
  EXPECT_EQ(length_of(point), 0.0);
}

TEST(KernelArcLength, Refusals) {
  const Curve c = quarter_circle(1.0);
  double l = 0;
  EXPECT_EQ(kelbra::arc_length(c.view(), 0, 1, 0.0, &l), KB_E_INVALID) << "zero tolerance";
  EXPECT_EQ(kelbra::arc_length(c.view(), 0, 1, -1.0, &l), KB_E_INVALID);
  EXPECT_EQ(kelbra::arc_length(c.view(), 0, 1, std::nan(""), &l), KB_E_INVALID);
  EXPECT_EQ(kelbra::arc_length(c.view(), 0, std::nan(""), 1e-4, &l), KB_E_INVALID);
  EXPECT_EQ(kelbra::arc_length(c.view(), 0, 1, 1e-4, nullptr), KB_E_INVALID);
  Curve decreasing = straight_cubic();
  decreasing.knots[5] = 0.05;
  EXPECT_EQ(kelbra::arc_length(decreasing.view(), 0, 3, 1e-4, &l), KB_E_INVALID);
  Curve negative = c;
  negative.weights = {1, -3, 1};
  EXPECT_EQ(kelbra::arc_length(negative.view(), 0, 1, 1e-4, &l), KB_E_WEIGHT_SUM);
  Curve nan_pole = c;
  nan_pole.poles[2] = std::nan("");
  EXPECT_EQ(kelbra::arc_length(nan_pole.view(), 0, 1, 1e-4, &l), KB_E_INVALID);
  // Parameters outside the domain are clamped to it.
  ASSERT_EQ(kelbra::arc_length(c.view(), -5, 9, 1e-4, &l), KB_OK);
  EXPECT_NEAR(l, kPi / 2, 1e-14);
}

TEST(KernelArcDistance, RoundTripsBothWays) {
  std::mt19937_64 rng(9);
  for (int order = 2; order <= 12; ++order) {
    for (bool rational : {false, true}) {
      SCOPED_TRACE(testing::Message() << "order " << order << (rational ? " rational" : ""));
      const Curve c = kelbra::test::random_curve(rng, order, static_cast<std::size_t>(order) + 6, 2,
                                                 rational, true);
      const double whole = length_of(c);
      std::uniform_real_distribution<double> in(c.start(), c.end());
      for (int i = 0; i < 10; ++i) {
        const double t0 = i == 0 ? c.start() : in(rng);
        for (const bool forward : {true, false}) {
          double before = 0, after = 0;
          ASSERT_EQ(kelbra::arc_length(c.view(), c.start(), t0, 1e-4, &before), KB_OK);
          after = whole - before;
          const double room = forward ? after : before;
          const double d = room * std::uniform_real_distribution<double>(0.0, 1.0)(rng);
          double t = 0;
          const double toward = forward ? t0 + 1 : t0 - 1;
          ASSERT_EQ(kelbra::arc_distance(c.view(), t0, d, toward, 1e-4, &t), KB_OK);
          EXPECT_TRUE(forward ? t >= t0 : t <= t0);
          double back = 0;
          ASSERT_EQ(kelbra::arc_length(c.view(), t0, t, 1e-4, &back), KB_OK);
          EXPECT_NEAR(back, d, 1e-12 * whole)
              << "t0 " << t0 << (forward ? " forward" : " backward");
        }
      }
    }
  }
}

TEST(KernelArcDistance, SpeedVanishingInsideASpan) {
  // Where the speed drops to zero Newton steps overshoot: the bracket must catch them.
  Curve cusp;  // cusp at t = 1/2
  cusp.order = 4;
  cusp.knots = {0, 0, 0, 0, 1, 1, 1, 1};
  cusp.poles = {0, 0, 1, 1, 0, 1, 1, 0};
  Curve stall = cusp;  // zero speed at the start (first two poles equal), and a hairpin
  stall.poles = {0, 0, 0, 0, 3, 1, 0, 0.01};
  for (const Curve* c : {&cusp, &stall}) {
    const double whole = length_of(*c);
    for (double t0 : {0.0, 0.3, 0.5, 0.8}) {
      for (double share : {1e-6, 0.01, 0.2, 0.5, 0.99}) {
        for (const bool forward : {true, false}) {
          SCOPED_TRACE(testing::Message()
                       << (c == &cusp ? "cusp" : "stall") << " t0 " << t0 << " share " << share
                       << (forward ? " forward" : " backward"));
          double room = 0;
          ASSERT_EQ(kelbra::arc_length(c->view(), t0, forward ? 1.0 : 0.0, 1e-4, &room), KB_OK);
          if (room == 0) continue;
          const double d = share * room;
          double t = -1;
          ASSERT_EQ(kelbra::arc_distance(c->view(), t0, d, forward ? 1.0 : 0.0, 1e-4, &t), KB_OK);
          double back = 0;
          ASSERT_EQ(kelbra::arc_length(c->view(), t0, t, 1e-4, &back), KB_OK);
          EXPECT_NEAR(back, d, 1e-12 * whole);
        }
      }
    }
  }
}

TEST(KernelArcDistance, CircleEndsAndRefusals) {
  const Curve c = full_circle(2.0, 1, 1);
  double t = 0;
  // A quarter of the way round from the start: the knot 0.25.
  ASSERT_EQ(kelbra::arc_distance(c.view(), 0.0, kPi, 0.5, 1e-4, &t), KB_OK);
  EXPECT_NEAR(t, 0.25, 1e-14);
  // Backward from the end by 3/8 of the circumference: angle 5 pi / 4.
  ASSERT_EQ(kelbra::arc_distance(c.view(), 1.0, 1.5 * kPi, 0.0, 1e-4, &t), KB_OK);
  double p[2];
  ASSERT_EQ(kelbra::evaluate(c.view(), t, 0, p), KB_OK);
  EXPECT_NEAR(p[0], 1 + 2 * std::cos(1.25 * kPi), 1e-12);
  EXPECT_NEAR(p[1], 1 + 2 * std::sin(1.25 * kPi), 1e-12);
  // Beyond the end: the end reached, and KB_E_NO_POINT.
  EXPECT_EQ(kelbra::arc_distance(c.view(), 0.5, 3 * kPi, 0.9, 1e-4, &t), KB_E_NO_POINT);
  EXPECT_EQ(t, 1.0);
  EXPECT_EQ(kelbra::arc_distance(c.view(), 0.5, 3 * kPi, 0.1, 1e-4, &t), KB_E_NO_POINT);
  EXPECT_EQ(t, 0.0);
  // Exactly the remaining length reaches the end.
  ASSERT_EQ(kelbra::arc_distance(c.view(), 0.5, 2 * kPi, 0.9, 1e-4, &t), KB_OK);
  EXPECT_NEAR(t, 1.0, 1e-13);
  ASSERT_EQ(kelbra::arc_distance(c.view(), 0.3, 0.0, 0.9, 1e-4, &t), KB_OK);
  EXPECT_EQ(t, 0.3);
  EXPECT_EQ(kelbra::arc_distance(c.view(), 0.3, 1.0, 0.3, 1e-4, &t), KB_E_INVALID);
  EXPECT_EQ(kelbra::arc_distance(c.view(), 0.3, -1.0, 0.9, 1e-4, &t), KB_E_INVALID);
  EXPECT_EQ(kelbra::arc_distance(c.view(), 0.3, HUGE_VAL, 0.9, 1e-4, &t), KB_E_INVALID);
  // A start slightly outside the domain is taken from the domain's end.
  ASSERT_EQ(kelbra::arc_distance(c.view(), -1e-9, kPi, 0.5, 1e-4, &t), KB_OK);
  EXPECT_NEAR(t, 0.25, 1e-14);
}

TEST(KernelArcDistance, RatioOfTheLength) {
  const Curve c = quarter_circle(5.0);
  for (double ratio : {0.0, 0.1, 0.5, 0.77, 1.0}) {
    double t = -1;
    ASSERT_EQ(kelbra::parameter_at_length_ratio(c.view(), ratio, 1e-4, &t), KB_OK);
    double p[2];
    ASSERT_EQ(kelbra::evaluate(c.view(), t, 0, p), KB_OK);
    const double angle = ratio * kPi / 2;
    EXPECT_NEAR(p[0], 5 * std::cos(angle), 1e-12) << ratio;
    EXPECT_NEAR(p[1], 5 * std::sin(angle), 1e-12) << ratio;
  }
  Curve point;
  point.order = 2;
  point.knots = {0, 0, 1, 1};
  point.poles = {3, 3, 3, 3};
  double t = -1;
  ASSERT_EQ(kelbra::parameter_at_length_ratio(point.view(), 0.5, 1e-4, &t), KB_OK);
  EXPECT_EQ(t, 0.0) << "zero length: the start";
}

TEST(KernelArcDistance, TheWholeLengthReachesTheEnd) {
  // The distance measured by arc_length itself, from either end toward the other: the walk sums
  // the same spans in its own order, and a last-bit shortfall must still reach the end.
  std::mt19937_64 rng(9041);
  int cases = 0;
  for (int trial = 0; trial < 200; ++trial) {
    const Curve c =
        kelbra::test::random_curve(rng, 2 + trial % 5, 8 + trial % 7, 2, trial % 2, true);
    SCOPED_TRACE(testing::Message() << "trial " << trial);
    double length = 0.0;
    ASSERT_EQ(kelbra::arc_length(c.view(), c.start(), c.end(), 1e-9, &length), KB_OK);
    double t = 0.0;
    // The parameter reached lies within 1e-11 of the length from the end.
    double rest = 1.0;
    ASSERT_EQ(kelbra::arc_distance(c.view(), c.start(), length, c.end(), 1e-9, &t), KB_OK);
    ASSERT_EQ(kelbra::arc_length(c.view(), t, c.end(), 1e-9, &rest), KB_OK);
    EXPECT_LE(rest, 1e-11 * length);
    ASSERT_EQ(kelbra::arc_distance(c.view(), c.end(), length, c.start(), 1e-9, &t), KB_OK);
    ASSERT_EQ(kelbra::arc_length(c.view(), c.start(), t, 1e-9, &rest), KB_OK);
    EXPECT_LE(rest, 1e-11 * length);
    // Further than the tolerance beyond the end is still refused.
    EXPECT_EQ(kelbra::arc_distance(c.view(), c.start(), length * (1 + 1e-9), c.end(), 1e-9, &t),
              KB_E_NO_POINT);
    ++cases;
  }
  EXPECT_EQ(cases, 200);
}

TEST(KernelArcLength, RationalCircleFarFromTheOrigin) {
  // The homogeneous coordinates of a circle about (1e8, -1e8) are 1e8 times its size: the speed
  // must not be formed from their difference, or eight digits of the length are lost.
  for (double offset : {0.0, 1e4, 1e8}) {
    SCOPED_TRACE(testing::Message() << "offset " << offset);
    double length = 0.0;
    ASSERT_EQ(
        kelbra::arc_length(full_circle(1.0, offset, -offset).view(), 0.0, 1.0, 1e-12, &length),
        KB_OK);
    EXPECT_NEAR(length, 2 * kPi, 1e-13);
  }
}

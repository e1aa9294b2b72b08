// Nearest point of a curve: against a dense brute-force search on random curves, closed forms on
// circles, ends, ties, jumps at knots of full multiplicity, and refusals.
#include "platform/kelbra/core/closest.h"

#include <gtest/gtest.h>
#include <kelbra/base.h>

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <random>
#include <vector>

#include "platform/kelbra/core/eval.h"
#include "tests/platform/kelbra/core/heap.h"
#include "tests/platform/kelbra/core/reference.h"

namespace {

using kelbra::ClosestPoint;
using kelbra::test::Curve;

ClosestPoint nearest(const Curve& c, std::vector<double> target, int expect = KB_OK) {
  ClosestPoint out;
  EXPECT_EQ(kelbra::closest_point(c.view(), target, &out), expect);
  return out;
}

double dist_at(const Curve& c, double u, const std::vector<double>& p) {
  double e[3];
  EXPECT_EQ(kelbra::evaluate(c.view(), u, 0, e), KB_OK);
  double s = 0.0;
  for (int d = 0; d < c.dim; ++d) s += (e[d] - p[d]) * (e[d] - p[d]);
  return std::sqrt(s);
}

// The smallest distance over 20,000 equal parameter steps, each sampled minimum then narrowed
// by a golden-section search over its two neighbouring steps.
double brute_force(const Curve& c, const std::vector<double>& p) {
  const int n = 20000;
  const double a = c.start(), b = c.end(), h = (b - a) / n;
  std::vector<double> d(n + 1);
  for (int i = 0; i <= n; ++i) d[i] = dist_at(c, i == n ? b : a + i * h, p);
  double best = d[0];
  for (int i = 0; i <= n; ++i) {
    best = std::fmin(best, d[i]);
    if (i == 0 || i == n || d[i] > d[i - 1] || d[i] > d[i + 1]) continue;
    double lo = a + (i - 1) * h, hi = std::fmin(b, a + (i + 1) * h);
    const double g = (std::sqrt(5.0) - 1.0) / 2.0;
    for (int k = 0; k < 80; ++k) {
      const double x1 = hi - g * (hi - lo), x2 = lo + g * (hi - lo);
      if (dist_at(c, x1, p) < dist_at(c, x2, p)) {
        hi = x2;
      } else {
        lo = x1;
      }
    }
    best = std::fmin(best, dist_at(c, 0.5 * (lo + hi), p));
  }
  return best;
}

Curve full_circle(double r) {
  const double w = std::sqrt(0.5);
  Curve c;
  c.order = 3;
  c.knots = {0, 0, 0, 0.25, 0.25, 0.5, 0.5, 0.75, 0.75, 1, 1, 1};
  const double px[] = {1, 1, 0, -1, -1, -1, 0, 1, 1};
  const double py[] = {0, 1, 1, 1, 0, -1, -1, -1, 0};
  for (int i = 0; i < 9; ++i) {
    c.poles.push_back(r * px[i] * (i % 2 ? w : 1.0));
    c.poles.push_back(r * py[i] * (i % 2 ? w : 1.0));
    c.weights.push_back(i % 2 ? w : 1.0);
  }
  c.homogeneous = true;
  return c;
}

}  // namespace

TEST(ClosestPoint, RandomCurvesFindTheGlobalMinimum) {
  std::mt19937_64 rng(20261222);
  std::uniform_real_distribution<double> coord(-14.0, 14.0);
  int cases = 0;
  for (int order = 2; order <= 8; ++order) {
    for (int variant = 0; variant < 6; ++variant) {
      const bool rational = variant % 3 != 0, homogeneous = variant % 3 == 2;
      const int dim = variant < 3 ? 2 : 3;
      const Curve c = kelbra::test::random_curve(rng, order, order + 6, dim, rational, homogeneous);
      for (int k = 0; k < 4; ++k) {
        std::vector<double> p(static_cast<std::size_t>(dim));
        for (double& x : p) x = coord(rng);
        SCOPED_TRACE(testing::Message()
                     << "order " << order << " variant " << variant << " probe " << k);
        const ClosestPoint got = nearest(c, p);
        const double ref = brute_force(c, p);
        // Never farther than the dense search, and the reported point is the curve's point at
        // the reported parameter, at the reported distance.
        EXPECT_LE(got.distance, ref + 1e-12 * (1.0 + ref));
        EXPECT_NEAR(got.distance, dist_at(c, got.parameter, p), 1e-12 * (1.0 + ref));
        EXPECT_GE(got.parameter, c.start());
        EXPECT_LE(got.parameter, c.end());
        ++cases;
      }
    }
  }
  EXPECT_EQ(cases, 7 * 6 * 4);
}

TEST(ClosestPoint, CircleInClosedForm) {
  const Curve c = full_circle(2.0);
  const double pi = std::numbers::pi;
  for (double angle : {0.1, 1.0, pi / 2, 2.5, pi, 4.0, 5.9}) {
    for (double radius : {0.3, 1.9, 2.0, 7.0}) {
      SCOPED_TRACE(testing::Message() << "angle " << angle << " radius " << radius);
      const ClosestPoint got = nearest(c, {radius * std::cos(angle), radius * std::sin(angle)});
      EXPECT_NEAR(got.distance, std::fabs(radius - 2.0), 1e-14 * 7);
      EXPECT_NEAR(got.point[0], 2.0 * std::cos(angle), 1e-13);
      EXPECT_NEAR(got.point[1], 2.0 * std::sin(angle), 1e-13);
    }
  }
}

TEST(ClosestPoint, EndsTiesAndJumps) {
  // A segment: feet beyond either end give that end.
  Curve line;
  line.order = 2;
  line.knots = {0, 0, 3, 3};
  line.poles = {0, 0, 3, 0};
  EXPECT_EQ(nearest(line, {-2, 1}).parameter, 0.0);
  EXPECT_EQ(nearest(line, {5, -1}).parameter, 3.0);
  EXPECT_NEAR(nearest(line, {1.25, 2}).parameter, 1.25, 1e-15);

  // y = x^2 on [-1, 1] seen from (0, 5): both ends are nearest (distance sqrt(17)); the smaller
  // parameter wins.
  Curve parabola;
  parabola.order = 3;
  parabola.knots = {0, 0, 0, 1, 1, 1};
  parabola.poles = {-1, 1, 0, -1, 1, 1};
  const ClosestPoint tie = nearest(parabola, {0, 5});
  EXPECT_EQ(tie.parameter, 0.0);
  EXPECT_EQ(tie.point[0], -1.0);
  EXPECT_NEAR(tie.distance, std::sqrt(17.0), 1e-15);

  // Two pieces apart, joined by a knot of full multiplicity: the point at the jump belongs to
  // the piece it was found on.
  Curve jump;
  jump.order = 2;
  jump.knots = {0, 0, 1, 1, 2, 2};
  jump.poles = {0, 0, 1, 0, 5, 5, 6, 5};
  const ClosestPoint left = nearest(jump, {1, -0.5});
  EXPECT_NEAR(left.parameter, 1.0, 1e-15);
  EXPECT_NEAR(left.point[0], 1.0, 1e-15);
  EXPECT_EQ(left.point[1], 0.0);
  EXPECT_NEAR(left.distance, 0.5, 1e-15);
  const ClosestPoint beyond = nearest(jump, {2, 0});  // the left piece's end, exactly at the knot
  EXPECT_EQ(beyond.parameter, 1.0);
  EXPECT_EQ(beyond.point[0], 1.0);
  EXPECT_EQ(beyond.point[1], 0.0);
  EXPECT_EQ(beyond.distance, 1.0);
  const ClosestPoint right = nearest(jump, {4.5, 5.5});
  EXPECT_EQ(right.parameter, 1.0);
  EXPECT_EQ(right.point[0], 5.0);
}

TEST(ClosestPoint, Refusals) {
  Curve line;
  line.order = 2;
  line.knots = {0, 0, 1, 1};
  line.poles = {0, 0, 1, 0};
  nearest(line, {std::nan(""), 0}, KB_E_INVALID);
  nearest(line, {INFINITY, 0}, KB_E_INVALID);
  Curve decreasing = line;
  decreasing.order = 2;
  decreasing.knots = {0, 0.5, 0.2, 1, 1};
  decreasing.poles = {0, 0, 0.5, 0, 1, 0};
  nearest(decreasing, {0, 0}, KB_E_INVALID);
  // Weights 1, -1, 1: the weight sum (2t - 1)^2 vanishes at the middle sample.
  Curve vanishing;
  vanishing.order = 3;
  vanishing.knots = {0, 0, 0, 1, 1, 1};
  vanishing.poles = {0, 0, 1, 1, 2, 0};
  vanishing.weights = {1, -1, 1};
  nearest(vanishing, {1, 3}, KB_E_WEIGHT_SUM);
}

TEST(ClosestPoint, TinyAndHugeCoordinates) {
  // The circle of radius 2 and its closed-form distances, with everything scaled by s: squared
  // distances leave the range of doubles far before the distances themselves do.
  struct Case {
    const char* name;
    double scale;
    double target[2];  // before scaling
    bool foot;         // false: every point of the circle is equally far to rounding
  };
  const Case cases[] = {
      {"unit scale", 1.0, {3.0, 4.0}, true},
      {"1e-170", 1e-170, {3.0, 4.0}, true},
      {"1e-300", 1e-300, {0.3, -0.4}, true},
      {"1e200", 1e200, {3.0, 4.0}, true},
      {"unit circle, target at 1e200", 1.0, {6e199, 8e199}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Curve circle = full_circle(2.0 * c.scale);
    const double tx = c.target[0] * c.scale, ty = c.target[1] * c.scale;
    const ClosestPoint got = nearest(circle, {tx, ty});
    const double r = std::hypot(tx, ty), expected = std::fabs(r - 2.0 * c.scale);
    EXPECT_NEAR(got.distance, expected, 1e-14 * r);
    double at[2];
    ASSERT_EQ(kelbra::evaluate(circle.view(), got.parameter, 0, at), KB_OK);
    EXPECT_NEAR(std::hypot(at[0] - tx, at[1] - ty), got.distance, 1e-14 * r);
    if (!c.foot) continue;
    const double angle = std::atan2(ty, tx);
    EXPECT_NEAR(got.point[0], 2.0 * c.scale * std::cos(angle), 1e-13 * c.scale);
    EXPECT_NEAR(got.point[1], 2.0 * c.scale * std::sin(angle), 1e-13 * c.scale);
  }
}

TEST(ClosestPoint, MinimumBetweenTwoSamplesOfOneStep) {
  // Rational quadratics whose weights range over five orders of magnitude. In the first, leaving
  // its first pole the curve runs out and back within the first of its sampling steps, and the
  // point lies next to that excursion: the tangent turns far there. In the second the curve
  // crawls near its heavy first pole for most of the first span and dashes past the point in
  // its last step, where the tangent turns only about 34 degrees but the speed changes a
  // hundredfold. At both ends of each such step the distance is shrinking or growing alike, so
  // only a search inside the step finds the minimum.
  struct Case {
    const char* name;
    std::vector<double> knots, poles, weights, target;
  };
  const Case cases[] = {
      {"out and back",
       {0, 0, 0, 0.2241, 0.9312, 0.9312, 0.9312},
       {-6.63, 0.60, -5.95, 3.51, -9.96, -7.59, 8.55, -7.90},
       {0.00285, 0.0167, 97.4, 0.0335},
       {-6.436, -3.436}},
      {"dash in the last step",
       {0, 0, 0, 1.8408, 3.1172, 3.1172, 3.1172},
       {8.6743, 8.0564, -4.6150, 0.3955, -6.8296, -4.2271, -8.7527, 1.0061},
       {327.0, 0.0346, 0.001164, 5.673},
       {7.9340, -7.9618}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Curve c;
    c.order = 3;
    c.knots = k.knots;
    c.poles = k.poles;
    c.weights = k.weights;
    const double reference = brute_force(c, k.target);
    const ClosestPoint got = nearest(c, k.target);
    EXPECT_NEAR(got.distance, reference, 1e-9);
    EXPECT_NEAR(dist_at(c, got.parameter, k.target), got.distance, 1e-12);
  }
}

TEST(ClosestPoint, RationalCurvesWithWidelyVaryingWeights) {
  // Weights 10^-3 .. 10^3 squeeze whole turns of the curve into a small part of a span.
  std::mt19937_64 rng(77031);
  std::uniform_real_distribution<double> exponent(-3.0, 3.0), coord(-10.0, 10.0);
  for (int trial = 0; trial < 60; ++trial) {
    const int order = 3 + trial % 3;
    Curve c = kelbra::test::random_curve(rng, order, static_cast<std::size_t>(order) + trial % 3, 2,
                                         false, false);
    for (std::size_t i = 0; i < c.num_poles(); ++i)
      c.weights.push_back(std::pow(10.0, exponent(rng)));
    const std::vector<double> p = {coord(rng), coord(rng)};
    SCOPED_TRACE(testing::Message() << "trial " << trial);
    const ClosestPoint got = nearest(c, p);
    EXPECT_LE(got.distance, brute_force(c, p) + 1e-9);
  }
}

TEST(ClosestPoint, RootIsolationHoldsForWeightsOverTenOrdersOfMagnitude) {
  // Weights 10^-5 .. 10^5 on curves of orders 2 to 8, 2-D and 3-D: the sign changes of
  // (C - P) . C' are isolated on each span, so no minimum hides between samples however the
  // weights squeeze the parameter.
  std::mt19937_64 rng(4242);
  std::uniform_real_distribution<double> exponent(-5.0, 5.0), coord(-10.0, 10.0);
  for (int trial = 0; trial < 140; ++trial) {
    const int order = 2 + trial % 7, dim = 2 + trial % 2;
    Curve c = kelbra::test::random_curve(rng, order, static_cast<std::size_t>(order) + trial % 3,
                                         dim, false, false);
    for (std::size_t i = 0; i < c.num_poles(); ++i)
      c.weights.push_back(std::pow(10.0, exponent(rng)));
    std::vector<double> p(static_cast<std::size_t>(dim));
    for (double& x : p) x = coord(rng);
    SCOPED_TRACE(testing::Message() << "trial " << trial);
    const ClosestPoint got = nearest(c, p);
    const double ref = brute_force(c, p);
    EXPECT_LE(got.distance, ref + 1e-9 * (1.0 + ref));
    EXPECT_NEAR(got.distance, dist_at(c, got.parameter, p), 1e-12 * (1.0 + ref));
  }
}

TEST(ClosestPoint, HighOrdersAndNonPositiveWeightsAreSampled) {
  // Above order 16, and on spans with a weight that is not positive, the search samples the span
  // instead of isolating roots; it still finds the minimum on such curves.
  std::mt19937_64 rng(515);
  std::uniform_real_distribution<double> coord(-10.0, 10.0);
  for (int trial = 0; trial < 12; ++trial) {
    const int order = 17 + trial % 4;
    Curve c = kelbra::test::random_curve(rng, order, static_cast<std::size_t>(order) + 2, 2,
                                         trial % 2 == 1, trial % 4 == 1);
    const std::vector<double> p = {coord(rng), coord(rng)};
    SCOPED_TRACE(testing::Message() << "order " << order << " trial " << trial);
    const double ref = brute_force(c, p);
    EXPECT_LE(nearest(c, p).distance, ref + 1e-9 * (1.0 + ref));
  }
  // A weight that changes sign inside the span: weights 1, -0.2, 1 keep the sum positive.
  Curve signed_weight;
  signed_weight.order = 3;
  signed_weight.knots = {0, 0, 0, 1, 1, 1};
  signed_weight.poles = {0, 0, 1, 2, 2, 0};
  signed_weight.weights = {1, -0.2, 1};
  for (const std::vector<double>& p : {std::vector<double>{1, 3}, {1, -1}, {-1, 0.5}}) {
    const double ref = brute_force(signed_weight, p);
    EXPECT_LE(nearest(signed_weight, p).distance, ref + 1e-9 * (1.0 + ref));
  }
}

TEST(PointProjector, TreeStreamAndLayoutsAgreeOnLongCurves) {
  // 1,000 poles: the tree of span boxes (with an allocator), the two passes without one, and
  // the coordinate-major layout all give the same nearest points, and the brute force agrees.
  std::mt19937_64 rng(99);
  for (const bool rational : {false, true}) {
    SCOPED_TRACE(rational ? "rational" : "polynomial");
    const Curve c = kelbra::test::random_curve(rng, 4, 1000, 2, rational, rational);
    std::vector<double> major(c.poles.size());
    const std::size_t n = c.num_poles();
    for (std::size_t i = 0; i < n; ++i)
      for (int d = 0; d < 2; ++d) major[d * n + i] = c.poles[i * 2 + d];
    kelbra::test::Heap heap;
    const kelbra::Allocator mem = heap.allocator();
    {
      kelbra::PointProjector tree(&mem), stream, packed(&mem);
      ASSERT_EQ(tree.build(c.view()), KB_OK);
      ASSERT_EQ(stream.build(c.view()), KB_OK);
      kelbra::PoleLayout layout;
      layout.poles = major.data();
      layout.weights = c.weights.empty() ? nullptr : c.weights.data();
      layout.homogeneous = c.homogeneous;
      layout.coordinate_major = true;
      ASSERT_EQ(packed.build(c.view(), layout), KB_OK);
      EXPECT_EQ(heap.live, 2);  // the two with an allocator keep their boxes
      std::uniform_real_distribution<double> coord(-12.0, 12.0);
      for (int q = 0; q < 40; ++q) {
        const std::vector<double> p = {coord(rng), coord(rng)};
        ClosestPoint a, b, k;
        ASSERT_EQ(tree.nearest(p, &a), KB_OK);
        ASSERT_EQ(stream.nearest(p, &b), KB_OK);
        ASSERT_EQ(packed.nearest(p, &k), KB_OK);
        EXPECT_EQ(a.parameter, b.parameter);
        EXPECT_EQ(a.distance, b.distance);
        EXPECT_EQ(a.parameter, k.parameter);
        if (q < 4) {
          EXPECT_LE(a.distance, brute_force(c, p) + 1e-9);
        }
      }
    }
    EXPECT_EQ(heap.live, 0);
  }
}

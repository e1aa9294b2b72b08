// Kernel: Bezier segments, degree elevation, the join of curves, knot preparation, degeneracy.
#include "platform/kelbra/core/join.h"

#include <gtest/gtest.h>
#include <kelbra/base.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

// Owns the storage that a CurveView points into. A view holds raw pointers to the pole and weight
// vectors, so the Curve must outlive it and those vectors must not grow while it is in use.
struct Curve {
  int order;
  std::vector<double> poles;    // 3 a pole, weighted when rational
  std::vector<double> weights;  // empty: polynomial
  std::vector<double> knots;
  kelbra::CurveView view() const {
    kelbra::CurveView v;
    v.order = order;
    v.dim = 3;
    v.num_poles = poles.size() / 3;
    v.poles = poles.data();
    v.weights = weights.empty() ? nullptr : weights.data();
    // The flag goes with the weights: a rational Curve stores each pole already multiplied by its
    // weight, so a reader must divide to get the point.
    v.homogeneous = !weights.empty();
    v.knots = knots;
    return v;
  }
};

std::array<double, 3> eval(const kelbra::CurveView& c, double t) {
  std::array<double, 3> p{};
  // EXPECT rather than ASSERT, because ASSERT macros return without a value and cannot be used in
  // a function that returns one. A failed evaluation is recorded and the test runs on.
  EXPECT_EQ(kelbra::evaluate(c, t, 0, p.data()), KB_OK);
  return p;
}

double dist(const std::array<double, 3>& a, const std::array<double, 3>& b) {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                   (a[2] - b[2]) * (a[2] - b[2]));
}

// Rational quarter circle of radius 1 about (cx, 0), stored weighted.
Curve quarter(double cx) {
  // The middle weight is cos 45 degrees, which makes the conic a true circular arc. The middle
  // pole is the tangent corner (cx + 1, 1), stored as (h * (cx + 1), h). The arc runs from (cx +
  // 1, 0) to (cx, 1).
  const double h = std::sqrt(0.5);
  return {3, {cx + 1, 0, 0, h * (cx + 1), h, 0, cx, 1, 0}, {1, h, 1}, {0, 0, 0, 1, 1, 1}};
}

// A random cubic with unequal interior knots (one of them double), polynomial or rational.
Curve random_cubic(std::mt19937_64& rng, bool rational) {
  std::uniform_real_distribution<double> coord(-5, 5), weight(0.5, 2.0);
  // Twelve knots for 8 poles of order 4. The domain is [0, 2], and the repeated 0.3 leaves a
  // zero-length span between the real ones.
  Curve c{4, {}, {}, {0, 0, 0, 0, 0.3, 0.3, 0.45, 1.7, 2, 2, 2, 2}};
  for (int i = 0; i < 8; ++i) {
    // Weights stay in [0.5, 2], so the denominator of the rational curve cannot reach zero. The
    // polynomial case draws no weight, hence the same seed gives other poles there.
    const double w = rational ? weight(rng) : 1.0;
    if (rational) c.weights.push_back(w);
    for (int k = 0; k < 3; ++k) c.poles.push_back(w * (k == 2 ? 0.0 : coord(rng)));
  }
  return c;
}

// De Casteljau on homogeneous 4-D points.
std::array<double, 3> de_casteljau(std::vector<double> q, int order, double t) {
  for (int r = 1; r < order; ++r)
    for (int j = 0; j < order - r; ++j)
      for (int k = 0; k < 4; ++k) q[4 * j + k] = (1 - t) * q[4 * j + k] + t * q[4 * (j + 1) + k];
  // The division projects back to 3-D, so the fourth coordinate must be set to a nonzero weight
  // for polynomial input too.
  return {q[0] / q[3], q[1] / q[3], q[2] / q[3]};
}

}  // namespace

// Checks each extracted segment against an independent evaluation: de Casteljau at the local
// parameter f must give the same point as the full curve at the matching global t.
TEST(KernelJoin, BezierSegmentsReproduceEachSpan) {
  std::mt19937_64 rng(20240611);
  for (bool rational : {false, true}) {
    SCOPED_TRACE(rational ? "rational" : "polynomial");
    const Curve c = random_cubic(rng, rational);
    const kelbra::CurveView v = c.view();
    EXPECT_EQ(kelbra::count_spans(v), 4u);  // [0,.3], [.3,.45], [.45,1.7], [1.7,2]
    // Spans are named by the index of their left knot, from order - 1 = 3 to the last pole index,
    // 7. Index 4 lies between the two knots at 0.3 and is skipped as empty.
    for (std::size_t s = 3; s < 8; ++s) {
      if (!(c.knots[s] < c.knots[s + 1])) continue;
      // Four poles of four homogeneous coordinates each.
      std::vector<double> bez(16);
      kelbra::bezier_of_span(v, s, bez.data());
      for (int i = 0; i <= 10; ++i) {
        const double f = i / 10.0;
        const double t = c.knots[s] + f * (c.knots[s + 1] - c.knots[s]);
        EXPECT_LT(dist(de_casteljau(bez, 4, f), eval(v, t)), 1e-12) << "span " << s << " f " << f;
      }
    }
  }
}

TEST(KernelJoin, DegreeElevationKeepsTheCurve) {
  // Homogeneous poles with the unequal weights 1, 2, 0.5 and 1, so the elevation is also tested on
  // the weight coordinate.
  const std::vector<double> cubic = {0, 0, 0, 1, 1, 2, 0, 2, 3, -1, 0, 0.5, 4, 1, 0, 1};
  // Zero covers the plain copy; ten raises order 4 to 14. Each raise adds one pole, which gives
  // the size of the output below.
  for (int times : {0, 1, 3, 10}) {
    SCOPED_TRACE(times);
    std::vector<double> up(4 * (4 + times));
    kelbra::elevate_bezier(4, 4, cubic.data(), times, up.data());
    for (int i = 0; i <= 20; ++i) {
      const double t = i / 20.0;
      EXPECT_LT(dist(de_casteljau(up, 4 + times, t), de_casteljau(cubic, 4, t)), 1e-12);
    }
  }
}

TEST(KernelJoin, MembersOfMixedOrderAndRationalityJoinExactly) {
  std::mt19937_64 rng(77);
  Curve line{2, {0, 1, 0, 2, 0, 0}, {}, {5, 5, 6, 6}};  // ends at the quarter's start (2, 0)
  const Curve arc = quarter(1.0);                       // (2, 0) to (1, 1)
  Curve cubic = random_cubic(rng, false);
  // Move the cubic so that it starts at (1, 1).
  const double dx = 1 - cubic.poles[0], dy = 1 - cubic.poles[1];
  // Adding the offset directly is right only because this cubic is polynomial; weighted poles
  // would need it multiplied by their weight.
  for (std::size_t i = 0; i < cubic.poles.size(); i += 3) {
    cubic.poles[i] += dx;
    cubic.poles[i + 1] += dy;
  }
  const std::vector<kelbra::CurveView> members = {line.view(), arc.view(), cubic.view()};
  kelbra::JoinLayout layout;
  ASSERT_EQ(kelbra::join_layout(members, &layout), KB_OK);
  EXPECT_EQ(layout.order, 4);
  EXPECT_TRUE(layout.rational);
  // line: 1 span raised to 4 poles; arc: 1 span, 4 poles; cubic kept, 8 poles; 2 shared.
  EXPECT_EQ(layout.num_poles, 4u + 4u + 8u - 2u);

  std::vector<double> poles(3 * layout.num_poles), weights(layout.num_poles),
      knots(layout.num_poles + 4);
  ASSERT_EQ(kelbra::join_curves(members, 1e-9, layout, poles.data(), weights.data(), knots.data()),
            KB_OK);
  // The first member keeps its start at 5 and the later ones are shifted to follow on, so the
  // cubic's [0, 2] becomes [7, 9] and its 0.3 becomes 7.3. Junctions 6 and 7 appear order - 1 = 3
  // times, the ends 4 times: 18 knots for 14 poles.
  const std::vector<double> expected_knots = {5, 5,   5,   5,    6,   6, 6, 7, 7,
                                              7, 7.3, 7.3, 7.45, 8.7, 9, 9, 9, 9};
  ASSERT_EQ(knots.size(), expected_knots.size());
  for (std::size_t i = 0; i < knots.size(); ++i) EXPECT_NEAR(knots[i], expected_knots[i], 1e-15);

  kelbra::CurveView joined;
  joined.order = 4;
  joined.dim = 3;
  joined.num_poles = layout.num_poles;
  joined.poles = poles.data();
  joined.weights = weights.data();
  joined.homogeneous = true;
  joined.knots = knots;
  const double starts[] = {5, 6, 7};
  // Both ends of each member are sampled, so every junction is compared from its two sides.
  for (std::size_t m = 0; m < members.size(); ++m) {
    const kelbra::CurveView& c = members[m];
    const double a = kelbra::domain_start(c), b = kelbra::domain_end(c);
    for (int i = 0; i <= 50; ++i) {
      const double t = a + (b - a) * i / 50.0;
      EXPECT_LT(dist(eval(joined, starts[m] + (t - a)), eval(c, t)), 1e-12)
          << "member " << m << " t " << t;
    }
  }
}

TEST(KernelJoin, RefusesGapsAndBadWeights) {
  Curve a{2, {0, 0, 0, 1, 0, 0}, {}, {0, 0, 1, 1}};
  Curve b{2, {1 + 1e-3, 0, 0, 2, 0, 0}, {}, {0, 0, 1, 1}};
  std::vector<kelbra::CurveView> members = {a.view(), b.view()};
  kelbra::JoinLayout layout;
  // The layout succeeds in spite of the gap of 1e-3; only join_curves is given a tolerance, and it
  // refuses at 1e-6 but accepts at 1e-2.
  ASSERT_EQ(kelbra::join_layout(members, &layout), KB_OK);
  std::vector<double> poles(9), knots(5);
  EXPECT_EQ(kelbra::join_curves(members, 1e-6, layout, poles.data(), nullptr, knots.data()),
            KB_E_FAILED);
  EXPECT_EQ(kelbra::join_curves(members, 1e-2, layout, poles.data(), nullptr, knots.data()), KB_OK);
  EXPECT_EQ(poles[3], 1.0);  // the junction is the leading member's end

  Curve bad = quarter(0.0);
  bad.weights[1] = -0.5;
  bad.poles[3] *= -0.5 / std::sqrt(0.5);
  members = {bad.view()};
  // A negative weight also passes the layout step and is reported only by the join.
  ASSERT_EQ(kelbra::join_layout(members, &layout), KB_OK);
  std::vector<double> w(3), k(6);
  poles.resize(9);
  EXPECT_EQ(kelbra::join_curves(members, 1e-6, layout, poles.data(), w.data(), k.data()),
            KB_E_BAD_WEIGHT);

  EXPECT_EQ(kelbra::join_layout({}, &layout), KB_E_INVALID);
  // All knots equal leave a domain of zero length, which the layout step already rejects.
  Curve empty{2, {0, 0, 0, 1, 0, 0}, {}, {1, 1, 1, 1}};
  members = {empty.view()};
  EXPECT_EQ(kelbra::join_layout(members, &layout), KB_E_INVALID);
}

TEST(KernelJoin, JunctionWeightsAreMadeToAgree) {
  // The second quarter has all weights doubled: the same curve, scaled in the join.
  Curve first = quarter(0.0);  // (1, 0) to (0, 1)
  const double h = std::sqrt(0.5);
  // Runs from (0, 1) to (-1, 0), with poles and weights both doubled, which cancels in the
  // division.
  Curve second{3, {0, 2, 0, -2 * h, 2 * h, 0, -2, 0, 0}, {2, 2 * h, 2}, {0, 0, 0, 1, 1, 1}};
  const std::vector<kelbra::CurveView> members = {first.view(), second.view()};
  kelbra::JoinLayout layout;
  ASSERT_EQ(kelbra::join_layout(members, &layout), KB_OK);
  std::vector<double> poles(3 * layout.num_poles), w(layout.num_poles), k(layout.num_poles + 3);
  ASSERT_EQ(kelbra::join_curves(members, 1e-9, layout, poles.data(), w.data(), k.data()), KB_OK);
  // The first curve's end weight is 1 and the second starts with 2, so the second is scaled by one
  // half: its weights 2, 2h, 2 become 1, h, 1, and the shared pole is kept once.
  EXPECT_EQ(w[2], 1.0);
  EXPECT_NEAR(w[3], h, 1e-15);
  EXPECT_NEAR(w[4], 1.0, 1e-15);
}

TEST(KernelJoin, KnotPreparation) {
  struct Case {
    const char* name;
    int order;
    std::vector<double> knots;
    int rc;
    std::vector<double> expected;
  };
  // The domain runs from knot order - 1 to knot n and is mapped to [0, 1]; for 2..6 the knot 3
  // becomes (3 - 2) / 4 = 0.25. Knots outside the domain follow the same map, as the unclamped
  // case shows.
  const Case cases[] = {
      {"clamped range 2..6", 3, {2, 2, 2, 3, 6, 6, 6}, KB_OK, {0, 0, 0, 0.25, 1, 1, 1}},
      {"near-equal knots snap", 2, {0, 0, 1, 1 + 1e-14, 2, 2}, KB_OK, {0, 0, 0.5, 0.5, 1, 1}},
      {"unclamped kept unclamped", 2, {-1, 0, 1, 2}, KB_OK, {-1, 0, 1, 2}},
      // Knots within the snap distance of a domain end become that end, so the domain stays
      // exactly [0, 1] and the two ends are treated alike.
      {"knot just inside the start", 2, {0, 0, 1e-14, 1, 1}, KB_OK, {0, 0, 0, 1, 1}},
      {"knot just inside the end", 2, {0, 0, 1 - 1e-14, 1, 1}, KB_OK, {0, 0, 1, 1, 1}},
      {"knot just before an unclamped start", 2, {-1e-14, 0, 1, 2}, KB_OK, {0, 0, 1, 2}},
      {"cubic end knot just inside",
       4,
       {2, 2, 2, 2, 3, 4 - 1e-12, 4, 4, 4, 4},
       KB_OK,
       {0, 0, 0, 0, 0.5, 1, 1, 1, 1, 1}},
      {"decreasing", 2, {0, 0, 2, 1, 3, 3}, KB_E_INVALID, {}},
      {"empty domain", 2, {1, 1, 1, 1}, KB_E_INVALID, {}},
      {"interior knot beyond order", 2, {0, 0, 1, 1, 1, 2, 2}, KB_E_INVALID, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A copy, since prepare_knots rewrites the vector in place.
    std::vector<double> k = c.knots;
    const std::size_t n = k.size() - static_cast<std::size_t>(c.order);
    ASSERT_EQ(kelbra::prepare_knots(c.order, n, k), c.rc);
    if (c.rc != KB_OK) continue;
    for (std::size_t i = 0; i < k.size(); ++i) EXPECT_NEAR(k[i], c.expected[i], 1e-15) << i;
    // The domain ends must be exactly 0 and 1, while other knots may be off by rounding.
    EXPECT_EQ(k[static_cast<std::size_t>(c.order) - 1], 0.0);
    EXPECT_EQ(k[n], 1.0);
  }
}

TEST(KernelJoin, DegeneracyMeasuresCartesianPoles) {
  // Weighted storage: (2, 2, 0) with weight 2 is the point (1, 1).
  Curve point{2, {1, 1, 0, 2, 2, 0}, {1, 2}, {0, 0, 1, 1}};
  // The stored poles differ, yet both divide to (1, 1); a test on the raw values would miss the
  // degeneracy.
  EXPECT_TRUE(kelbra::is_degenerate(point.view(), 1e-9));
  Curve segment{2, {1, 1, 0, 1, 1 + 1e-3, 0}, {}, {0, 0, 1, 1}};
  EXPECT_FALSE(kelbra::is_degenerate(segment.view(), 1e-6));
  EXPECT_TRUE(kelbra::is_degenerate(segment.view(), 1e-2));
}

// A member whose knots are not clamped does not start at its first pole: the gap is measured to
// its curve start (the first pole of its first Bezier segment), and the weights are made to agree
// there, so the joined curve is each member on its range.
TEST(KernelJoin, UnclampedMembersJoinAtTheirCurveStart) {
  // Order 3 with 7 uniform knots has the domain [2, 4]. At t = 2 the curve is midway between its
  // first two poles, (0, 0) and (1, 2).
  const Curve polynomial{3, {0, 0, 0, 1, 2, 0, 3, 2, 0, 4, 0, 0}, {}, {0, 1, 2, 3, 4, 5, 6}};
  Curve rational{3, {}, {0.5, 2.0, 1.0, 1.5}, {0, 1, 2, 3, 4, 5, 6}};
  const double cart[] = {0, 0, 0, 1, 2, 0, 3, 2, 0, 4, 0, 0};
  for (int i = 0; i < 4; ++i)
    for (int k = 0; k < 3; ++k) rational.poles.push_back(rational.weights[i] * cart[3 * i + k]);
  // The cast gives both list entries the same pointer type, which the deduction of the initializer
  // list requires.
  for (const Curve* second : {&polynomial, static_cast<const Curve*>(&rational)}) {
    SCOPED_TRACE(second == &polynomial ? "polynomial" : "rational");
    const std::array<double, 3> s = eval(second->view(), 2.0);  // (0.5, 1, 0) and off pole 0
    // The lead is built to end at the evaluated start, which depends on the weights: the rational
    // curve starts at (0.8, 1.6), not at (0.5, 1).
    const Curve lead{2, {-1, -1, 0, s[0], s[1], 0}, {}, {0, 0, 1, 1}};
    const std::vector<kelbra::CurveView> members = {lead.view(), second->view()};
    kelbra::JoinLayout layout;
    ASSERT_EQ(kelbra::join_layout(members, &layout), KB_OK);
    std::vector<double> poles(3 * layout.num_poles), w(layout.num_poles), k(layout.num_poles + 3);
    ASSERT_EQ(kelbra::join_curves(members, 1e-9, layout, poles.data(),
                                  layout.rational ? w.data() : nullptr, k.data()),
              KB_OK);
    kelbra::CurveView joined;
    joined.order = 3;
    joined.dim = 3;
    joined.num_poles = layout.num_poles;
    joined.poles = poles.data();
    joined.weights = layout.rational ? w.data() : nullptr;
    joined.homogeneous = layout.rational;
    joined.knots = k;
    // The lead fills [0, 1] of the joined curve and the second member [1, 3], its own [2, 4] moved
    // down by one.
    for (int i = 0; i <= 20; ++i) {
      const double t = i / 20.0;
      EXPECT_LT(dist(eval(joined, t), eval(lead.view(), t)), 1e-12) << t;
      EXPECT_LT(dist(eval(joined, 1.0 + 2.0 * t), eval(second->view(), 2.0 + 2.0 * t)), 1e-12) << t;
    }
  }
}

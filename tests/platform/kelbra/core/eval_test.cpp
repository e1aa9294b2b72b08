// Curve evaluation against de Boor's algorithm and the quotient rule written independently.
#include "platform/kelbra/core/eval.h"

#include <gtest/gtest.h>
#include <kelbra/base.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "tests/platform/kelbra/core/reference.h"

namespace {

using kelbra::test::Curve;

// Largest deviation of evaluate() from the reference over `samples` parameters (including
// both ends and every knot), relative to the largest reference value of each derivative
// order. Returns the worst position error and the worst derivative error.
struct Deviation {
  // Error of the points themselves, derivative order 0.
  double position = 0.0;
  // Largest error over orders 1 to nder; it stays 0 when deviation() is called with nder 0.
  double derivative = 0.0;
};

// Evaluates got and ref at the same parameters first and compares afterwards, since the scale of
// an order is known only once its reference values are all there. The generator comes by
// reference, so a second call on the same curve draws fresh parameters.
Deviation deviation(const Curve& c, int nder, std::mt19937_64& rng, int samples) {
  std::vector<double> ts = {c.start(), c.end()};
  // Indices order to num_poles - 1 are the interior knots: with order 4 and 7 poles, knots 4, 5
  // and 6. A curve with as many poles as its order has none, and a multiple knot is simply sampled
  // more than once.
  for (std::size_t i = static_cast<std::size_t>(c.order); i < c.num_poles(); ++i)
    ts.push_back(c.knots[i]);
  std::uniform_real_distribution<double> at(c.start(), c.end());
  for (int i = 0; i < samples; ++i) ts.push_back(at(rng));
  const int dim = c.dim;
  std::vector<std::vector<double>> got, ref;
  for (double t : ts) {
    // Derivative e starts at e * dim: with nder 3 and dim 2 there are 8 values, the second
    // derivative at 4 and 5.
    std::vector<double> out(static_cast<std::size_t>((nder + 1) * dim));
    EXPECT_EQ(kelbra::evaluate(c.view(), t, nder, out.data()), KB_OK);
    got.push_back(out);
    ref.push_back(kelbra::test::reference_derivatives(c, t, nder));
  }
  Deviation dev;
  for (int e = 0; e <= nder; ++e) {
    // One scale per order, taken over all parameters and components, so that a component passing
    // through zero does not blow up the relative error.
    double scale = 0.0;
    for (const auto& r : ref)
      for (int d = 0; d < dim; ++d) scale = std::max(scale, std::fabs(r[e * dim + d]));
    // A derivative that is zero everywhere in the reference, as beyond the degree of a polynomial,
    // is compared absolutely.
    if (scale == 0.0) scale = 1.0;
    for (std::size_t i = 0; i < ts.size(); ++i)
      for (int d = 0; d < dim; ++d) {
        const double err = std::fabs(got[i][e * dim + d] - ref[i][e * dim + d]) / scale;
        double& slot = e == 0 ? dev.position : dev.derivative;
        slot = std::max(slot, err);
      }
  }
  return dev;
}

// One family of random curves; homogeneous says that the poles are stored already multiplied by
// their weights.
struct Kind {
  const char* what;
  int dim;
  bool rational;
  bool homogeneous;
};

}  // namespace

TEST(KernelEval, RandomCurvesAgreeWithDeBoor) {
  const Kind kinds[] = {{"polynomial 2-D", 2, false, false},
                        {"polynomial 3-D", 3, false, false},
                        {"rational, weighted poles", 2, true, true},
                        {"rational, Cartesian poles", 3, true, false}};
  // The fixed seed repeats the same sequence in each run. One generator serves all the loops, so
  // an added draw changes the curves that follow it.
  std::mt19937_64 rng(20240611);
  for (const Kind& kind : kinds) {
    for (int order = 2; order <= 10; ++order) {
      for (int rep = 0; rep < 6; ++rep) {
        SCOPED_TRACE(testing::Message() << kind.what << " order " << order << " rep " << rep);
        // Rep 0 has as many poles as the order, a single piece without interior knots; rep 5 has
        // 15 poles more.
        const std::size_t n = static_cast<std::size_t>(order) + rep * 3;
        const Curve c =
            kelbra::test::random_curve(rng, order, n, kind.dim, kind.rational, kind.homogeneous);
        // Positions are checked twice, asked for alone and together with three derivatives, and
        // must meet the same bound both ways.
        const Deviation points = deviation(c, 0, rng, 30);
        EXPECT_LE(points.position, 1e-14);
        const Deviation ders = deviation(c, 3, rng, 30);
        EXPECT_LE(ders.position, 1e-14);
        EXPECT_LE(ders.derivative, 1e-12);
      }
    }
  }
}

TEST(KernelEval, HighOrdersUpToTheLimit) {
  std::mt19937_64 rng(7);
  for (int order : {11, 17, 25}) {
    for (bool rational : {false, true}) {
      SCOPED_TRACE(testing::Message() << "order " << order << (rational ? " rational" : ""));
      const Curve c = kelbra::test::random_curve(rng, order, static_cast<std::size_t>(order) + 4, 2,
                                                 rational, true);
      const Deviation d = deviation(c, 2, rng, 20);
      EXPECT_LE(d.position, 1e-13);
      EXPECT_LE(d.derivative, 1e-10);
    }
  }
  // Order 50 is the limit and evaluates; a Bezier curve of that order keeps a straight line
  // with evenly spread poles parameterised uniformly.
  Curve line;
  // The resize fills just the added half with 1, giving 50 zeros and 50 ones: a single span with
  // 50 poles.
  line.order = 50;
  line.knots.assign(50, 0.0);
  line.knots.resize(100, 1.0);
  for (int i = 0; i < 50; ++i) {
    // Bernstein polynomials reproduce linear functions, so poles (i/49, 2i/49) give C(t) = (t, 2t)
    // and C' = (1, 2); at 0.3 the point is (0.3, 0.6).
    line.poles.push_back(i / 49.0);
    line.poles.push_back(2.0 * i / 49.0);
  }
  double out[4];
  ASSERT_EQ(kelbra::evaluate(line.view(), 0.3, 1, out), KB_OK);
  EXPECT_NEAR(out[0], 0.3, 1e-14);
  EXPECT_NEAR(out[1], 0.6, 1e-14);
  EXPECT_NEAR(out[2], 1.0, 1e-11);
  EXPECT_NEAR(out[3], 2.0, 1e-11);
}

TEST(KernelEval, EndsAndKnotsTakeTheDocumentedSide) {
  // Cubic with a triple interior knot at 1: a corner, the curve only C0 there.
  Curve c;
  c.order = 4;
  c.knots = {0, 0, 0, 0, 1, 1, 1, 2, 2, 2, 2};
  // Poles 0 to 3 shape the piece on [0, 1], poles 3 to 6 the one on [1, 2], and both share (3, 0).
  // The end derivative of a piece is 3 times its outer pole difference: (3, 0) on the left of the
  // corner, (0, 3) on the right.
  c.poles = {0, 0, 1, 0, 2, 0, 3, 0, 3, 1, 3, 2, 3, 3};
  double out[4];
  ASSERT_EQ(kelbra::evaluate(c.view(), 1.0, 1, out), KB_OK);
  EXPECT_NEAR(out[0], 3.0, 1e-15);
  EXPECT_NEAR(out[1], 0.0, 1e-15);
  EXPECT_NEAR(out[2], 0.0, 1e-14) << "right-hand derivative at the corner: (0, 3)";
  EXPECT_NEAR(out[3], 3.0, 1e-14);
  // No span begins at the domain end, so the last piece is used, with derivative 3 * ((3, 3) - (3,
  // 2)).
  ASSERT_EQ(kelbra::evaluate(c.view(), 2.0, 1, out), KB_OK);
  EXPECT_NEAR(out[0], 3.0, 1e-15);
  EXPECT_NEAR(out[1], 3.0, 1e-15);
  EXPECT_NEAR(out[2], 0.0, 1e-14) << "left-hand derivative at the end: (0, 3)";
  EXPECT_NEAR(out[3], 3.0, 1e-14);
  ASSERT_EQ(kelbra::evaluate(c.view(), 0.0, 1, out), KB_OK);
  EXPECT_NEAR(out[2], 3.0, 1e-14);
  EXPECT_NEAR(out[3], 0.0, 1e-14);
}

TEST(KernelEval, OutsideTheDomainExtendsTheEndPieces) {
  std::mt19937_64 rng(3);
  const Curve c = kelbra::test::random_curve(rng, 4, 9, 2, true, true);
  const auto rows = kelbra::test::homogeneous_rows(c);
  for (double t : {c.start() - 0.3, c.end() + 0.2}) {
    // The reference is given the end span outright, 3 before the start and 8 after the end, so
    // de_boor continues that piece's polynomial past its knots.
    const std::size_t s = t < c.start() ? 3 : c.num_poles() - 1;
    const auto h = kelbra::test::de_boor(3, c.knots, rows, s, t);
    double out[2];
    const int rc = kelbra::evaluate(c.view(), t, 0, out);
    // The weight is extrapolated too and may fall to zero or below outside the domain; such a
    // parameter must be refused, not divided through.
    if (h[2] <= 0) {
      EXPECT_EQ(rc, KB_E_WEIGHT_SUM);
      continue;
    }
    ASSERT_EQ(rc, KB_OK);
    EXPECT_NEAR(out[0], h[0] / h[2], 1e-12 * (1 + std::fabs(out[0])));
    EXPECT_NEAR(out[1], h[1] / h[2], 1e-12 * (1 + std::fabs(out[1])));
  }
}

TEST(KernelEval, OrderOneIsPiecewiseConstant) {
  Curve c;
  c.order = 1;
  c.knots = {0, 1, 2, 3};
  c.poles = {1, 1, 2, 4, 3, 9};
  double out[4];
  // 1.5 lies in [1, 2), the span of the second pole (2, 4); a constant piece has derivative zero.
  ASSERT_EQ(kelbra::evaluate(c.view(), 1.5, 1, out), KB_OK);
  EXPECT_EQ(out[0], 2.0);
  EXPECT_EQ(out[1], 4.0);
  EXPECT_EQ(out[2], 0.0);
  EXPECT_EQ(out[3], 0.0);
  // The domain end 3 belongs to the last span, hence the third pole.
  ASSERT_EQ(kelbra::evaluate(c.view(), 3.0, 0, out), KB_OK);
  EXPECT_EQ(out[0], 3.0);
}

TEST(KernelEval, RefusesWhatItCannotEvaluate) {
  Curve good;
  good.order = 3;
  good.knots = {0, 0, 0, 1, 1, 1};
  good.poles = {0, 0, 1, 1, 2, 0};
  good.weights = {1, 1, 1};
  good.homogeneous = true;
  // Room for 52 pairs, enough even for the 51 derivatives that one case asks for and must be
  // refused.
  double out[2 * 52];
  struct Case {
    const char* what;
    Curve curve;
    double t;
    int nder;
    int rc;
  };
  // Copies the valid curve and changes the copy, so good stays intact for the later cases.
  auto with = [&](auto change) {
    Curve c = good;
    change(c);
    return c;
  };
  // With order 51 the knot count is wrong as well, yet KB_E_ORDER is expected: the order limit has
  // to be tested before the counts.
  const Case cases[] = {
      {"fine", good, 0.5, 2, KB_OK},
      {"negative derivative count", good, 0.5, -1, KB_E_INVALID},
      {"more than 50 derivatives", good, 0.5, 51, KB_E_INVALID},
      {"NaN parameter", good, std::numeric_limits<double>::quiet_NaN(), 0, KB_E_INVALID},
      {"infinite parameter", good, HUGE_VAL, 0, KB_E_INVALID},
      {"weight sum zero", with([](Curve& c) {
         c.weights = {0, 0, 0};
       }),
       0.5, 0, KB_E_WEIGHT_SUM},
      {"weight sum negative (derivatives)", with([](Curve& c) {
         c.weights = {-1, -1, -1};
       }),
       0.5, 2, KB_E_WEIGHT_SUM},
      {"mixed weights, negative sum at t", with([](Curve& c) {
         // At 0.5 the basis values are 0.25, 0.5 and 0.25, so the sum is 0.25 - 2.5 + 0.25 = -2
         // although both end weights are positive.
         c.weights = {1, -5, 1};
       }),
       0.5, 1, KB_E_WEIGHT_SUM},
      {"order 0", with([](Curve& c) { c.order = 0; }), 0.5, 0, KB_E_INVALID},
      {"order above the limit", with([](Curve& c) { c.order = 51; }), 0.5, 0, KB_E_ORDER},
      {"knot count off by one", with([](Curve& c) { c.knots.pop_back(); }), 0.5, 0, KB_E_INVALID},
      {"fewer poles than the order", with([](Curve& c) {
         // Two poles and five knots still satisfy knots = poles + order, so the counts agree and
         // only the lack of poles is left to refuse.
         c.poles.resize(4);
         c.knots.resize(5);
         c.weights.resize(2);
       }),
       0.5, 0, KB_E_INVALID},
      {"empty domain", with([](Curve& c) { c.knots = {1, 1, 1, 1, 1, 1}; }), 1.0, 0, KB_E_INVALID},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(kelbra::evaluate(c.curve.view(), c.t, c.nder, out), c.rc);
  }
  kelbra::CurveView bad_dim = good.view();
  bad_dim.dim = 4;
  EXPECT_EQ(kelbra::evaluate(bad_dim, 0.5, 0, out), KB_E_INVALID);
  kelbra::CurveView no_poles = good.view();
  no_poles.poles = nullptr;
  EXPECT_EQ(kelbra::evaluate(no_poles, 0.5, 0, out), KB_E_INVALID);
  EXPECT_EQ(kelbra::evaluate(good.view(), 0.5, 0, nullptr), KB_E_INVALID);
}

TEST(KernelEval, RationalQuadraticArcLiesOnTheCircle) {
  // Quarter circle of radius 2: poles (2,0), (2,2), (0,2), middle weight sqrt(2)/2, stored
  // weighted.
  const double w = std::sqrt(0.5);
  Curve c;
  c.order = 3;
  c.knots = {0, 0, 0, 1, 1, 1};
  c.weights = {1, w, 1};
  // The middle pole (2, 2) is stored times w. At t = 0.5 both weighted coordinates are 0.5 + w =
  // 1.2071 and the weight is 0.5 + w / 2 = 0.8536, which gives 1.4142 each and radius 2.
  c.poles = {2, 0, 2 * w, 2 * w, 0, 2};
  c.homogeneous = true;
  for (int i = 0; i <= 20; ++i) {
    double out[6];
    ASSERT_EQ(kelbra::evaluate(c.view(), i / 20.0, 2, out), KB_OK);
    EXPECT_NEAR(std::hypot(out[0], out[1]), 2.0, 1e-15);
    // The tangent is perpendicular to the radius.
    EXPECT_NEAR(out[0] * out[2] + out[1] * out[3], 0.0, 1e-13);
    // Curvature |C' x C''| / |C'|^3 is 1 / radius.
    const double cross = out[2] * out[5] - out[3] * out[4];
    const double speed = std::hypot(out[2], out[3]);
    // The arc runs counter-clockwise, so the cross product is positive and needs no absolute
    // value.
    EXPECT_NEAR(cross / (speed * speed * speed), 0.5, 1e-13);
  }
}

// Evaluation at many parameters against the one-point evaluation: the span walk and the cached
// span polynomials must give the same points and derivatives, in ascending and in random order,
// beyond the domain and on every knot.
#include "platform/kelbra/core/eval_many.h"

#include <gtest/gtest.h>
#include <kelbra/base.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "tests/platform/kelbra/core/reference.h"

namespace {

using kelbra::test::Curve;

// Worst difference between evaluate_many and evaluate over the parameters, relative to the
// largest value of each derivative order.
double worst_difference(const Curve& c, const std::vector<double>& ts, int nder) {
  const std::size_t stride = static_cast<std::size_t>((nder + 1) * c.dim);
  std::vector<double> many(ts.size() * stride);
  EXPECT_EQ(kelbra::evaluate_many(c.view(), ts, nder, many.data()), KB_OK);
  std::vector<double> one(ts.size() * stride);
  for (std::size_t i = 0; i < ts.size(); ++i)
    EXPECT_EQ(kelbra::evaluate(c.view(), ts[i], nder, one.data() + i * stride), KB_OK);
  double worst = 0.0;
  for (int e = 0; e <= nder; ++e) {
    double scale = 0.0;
    for (std::size_t i = 0; i < ts.size(); ++i)
      for (int d = 0; d < c.dim; ++d)
        scale = std::max(scale, std::fabs(one[i * stride + e * c.dim + d]));
    if (scale == 0.0) scale = 1.0;
    for (std::size_t i = 0; i < ts.size(); ++i)
      for (int d = 0; d < c.dim; ++d) {
        const std::size_t at = i * stride + e * c.dim + d;
        worst = std::max(worst, std::fabs(many[at] - one[at]) / scale);
      }
  }
  return worst;
}

// Dense ascending parameters over the domain and, for a polynomial curve, a little beyond (a
// rational end piece extended may lose its positive weights), with every knot among them.
std::vector<double> ascending(const Curve& c, std::mt19937_64& rng, int count) {
  const double a = c.start(), b = c.end(), margin = c.weights.empty() ? 0.05 * (b - a) : 0.0;
  std::uniform_real_distribution<double> at(a - margin, b + margin);
  std::vector<double> ts(c.knots.begin() + c.order - 1, c.knots.end() - c.order + 1);
  for (int i = 0; i < count; ++i) ts.push_back(at(rng));
  std::sort(ts.begin(), ts.end());
  return ts;
}

TEST(EvalMany, AgreesWithOnePointEvaluationOnRandomCurves) {
  std::mt19937_64 rng(20240611);
  struct Kind {
    const char* what;
    int dim;
    bool rational, homogeneous;
  };
  const Kind kinds[] = {{"2-D polynomial", 2, false, false},
                        {"2-D rational", 2, true, false},
                        {"3-D weighted poles", 3, true, true},
                        {"3-D polynomial", 3, false, false}};
  for (const Kind& kind : kinds) {
    for (int order = 1; order <= 18; ++order) {
      for (int nder : {0, 1, 2, 3, 5}) {
        SCOPED_TRACE(testing::Message()
                     << kind.what << ", order " << order << ", " << nder << " derivatives");
        const Curve c = kelbra::test::random_curve(rng, order, static_cast<std::size_t>(order) + 9,
                                                   kind.dim, kind.rational, kind.homogeneous);
        std::vector<double> ts = ascending(c, rng, 400);
        EXPECT_LE(worst_difference(c, ts, nder), 1e-13) << "ascending";
        std::shuffle(ts.begin(), ts.end(), rng);
        EXPECT_LE(worst_difference(c, ts, nder), 1e-13) << "shuffled";
      }
    }
  }
}

TEST(EvalMany, RunsOfEveryLengthAndEmptySpans) {
  // Runs of one, two and three parameters per span, across a double and a triple knot: the
  // direct and the cached paths meet at every span boundary.
  Curve c;
  c.order = 4;
  c.dim = 2;
  c.knots = {0, 0, 0, 0, 1, 1, 2, 3, 3, 3, 4, 4, 4, 4};
  for (int i = 0; i < 10; ++i) c.poles.insert(c.poles.end(), {std::cos(i * 0.7), 0.3 * i});
  std::vector<double> ts = {-0.5, 0.1, 0.9, 1.0, 1.2, 1.5, 1.7, 2.0, 3.0, 3.1, 3.2, 3.3, 4.0, 4.5};
  EXPECT_LE(worst_difference(c, ts, 2), 1e-14);
  EXPECT_LE(worst_difference(c, {}, 0), 0.0);
}

TEST(EvalMany, RefusesBadArgumentsAndStopsAtANonFiniteParameter) {
  std::mt19937_64 rng(7);
  const Curve c = kelbra::test::random_curve(rng, 3, 8, 2, false, false);
  std::vector<double> out(40, -7.0);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  for (double bad : {nan, inf, -inf}) {
    SCOPED_TRACE(bad);
    const std::vector<double> ts = {c.start(), c.start() + 0.01, c.start() + 0.02, bad, c.end()};
    std::fill(out.begin(), out.end(), -7.0);
    EXPECT_EQ(kelbra::evaluate_many(c.view(), ts, 0, out.data()), KB_E_INVALID);
    double p[2];
    ASSERT_EQ(kelbra::evaluate(c.view(), ts[2], 0, p), KB_OK);
    EXPECT_NEAR(out[4], p[0], 1e-12);  // the values before the bad parameter are written
    EXPECT_EQ(out[8], -7.0);           // nothing after it
  }
  const std::vector<double> ts = {c.start()};
  EXPECT_EQ(kelbra::evaluate_many(c.view(), ts, -1, out.data()), KB_E_INVALID);
  EXPECT_EQ(kelbra::evaluate_many(c.view(), ts, kelbra::kMaxDeriv + 1, out.data()), KB_E_INVALID);
  EXPECT_EQ(kelbra::evaluate_many(c.view(), ts, 0, nullptr), KB_E_INVALID);
}

TEST(EvalMany, ReportsANonPositiveWeightSum) {
  Curve c;
  c.order = 2;
  c.dim = 2;
  c.knots = {0, 0, 1, 2, 2};
  c.poles = {0, 0, 1, 0, 2, 0};
  c.weights = {1.0, -3.0, 1.0};
  std::vector<double> ts = {0.4, 0.5, 0.6, 0.7};
  std::vector<double> out(ts.size() * 2);
  EXPECT_EQ(kelbra::evaluate_many(c.view(), ts, 0, out.data()), KB_E_WEIGHT_SUM);
}

}  // namespace

// Gauss-Legendre rules integrate polynomials up to their degree exactly and agree between the
// tables and the computed path; Bezier segments of single spans reproduce the curve on their
// span; the weighted sums are compensated.
#include "platform/kelbra/core/quadrature.h"

#include <gtest/gtest.h>
#include <kelbra/base.h>

#include <cmath>
#include <random>
#include <vector>

#include "platform/kelbra/core/bezier_span.h"
#include "tests/platform/kelbra/core/reference.h"

namespace {

struct Rule {
  std::vector<double> t, w;
  int rc = 99;
};

// Both arrays start at -1, outside the range of valid nodes and weights, so an entry that
// gauss_legendre leaves unwritten fails the positivity checks of the tests.
Rule rule(int n) {
  Rule r;
  r.t.assign(static_cast<std::size_t>(n), -1.0);
  r.w.assign(static_cast<std::size_t>(n), -1.0);
  r.rc = kelbra::gauss_legendre(n, r.t, r.w);
  return r;
}

// The exact integral over [0, 1] of t^k is 1 / (k + 1).
TEST(GaussLegendre, EveryRuleIntegratesPolynomialsUpToItsDegreeExactly) {
  for (int n : {1, 2, 3, 4, 7, 12, 20, 33, 40, 80, 100}) {
    SCOPED_TRACE(n);
    const Rule r = rule(n);
    ASSERT_EQ(r.rc, KB_OK);
    // Starting from 0 with strict comparisons makes one pass check that the nodes ascend, are
    // distinct and stay clear of both ends of [0, 1].
    double previous = 0.0;
    for (std::size_t i = 0; i < r.t.size(); ++i) {
      EXPECT_GT(r.t[i], previous);
      EXPECT_LT(r.t[i], 1.0);
      EXPECT_GT(r.w[i], 0.0);
      // The rule is symmetric about 0.5. Mirrored nodes may differ by rounding, as 1 - t is not
      // always representable, but mirrored weights must be identical.
      EXPECT_NEAR(r.t[i] + r.t[r.t.size() - 1 - i], 1.0, 4e-16);
      EXPECT_EQ(r.w[i], r.w[r.w.size() - 1 - i]);
      previous = r.t[i];
    }
    // An n-point rule is exact up to degree 2n - 1: two points are checked on t^0 to t^3. The cap
    // at 60 takes effect from n = 33 on in this list.
    for (int k = 0; k <= 2 * n - 1 && k <= 60; ++k) {
      // Summing in long double keeps the test's own rounding, where that type is wider than
      // double, from using up the 2e-15 allowed to the rule.
      long double sum = 0;
      for (std::size_t i = 0; i < r.t.size(); ++i)
        sum += static_cast<long double>(r.w[i]) * std::pow(static_cast<long double>(r.t[i]), k);
      EXPECT_NEAR(static_cast<double>(sum), 1.0 / (k + 1), 2e-15) << "t^" << k;
    }
  }
}

// The integral of 1 / (1 + t^2) over [0, 1] is pi / 4: the higher counts converge on it.
TEST(GaussLegendre, HigherCountsConvergeOnASmoothIntegrand) {
  double error_before = 1.0;
  for (int n : {4, 12, 20, 40, 80}) {
    const Rule r = rule(n);
    double sum = 0;
    for (std::size_t i = 0; i < r.t.size(); ++i) sum += r.w[i] / (1 + r.t[i] * r.t[i]);
    const double error = std::fabs(sum - std::atan(1.0));
    // Once the error is down to rounding it may wobble from one count to the next, so a rise is
    // accepted as long as it stays within 6e-16.
    EXPECT_LE(error, std::max(error_before, 6e-16)) << n << " points";  // rounding: a few ulps
    error_before = error;
  }
  EXPECT_LT(error_before, 6e-16);
}

TEST(GaussLegendre, RefusesCountsOutOfRangeAndShortArrays) {
  std::vector<double> t(10), w(10);
  EXPECT_EQ(kelbra::gauss_legendre(0, t, w), KB_E_INVALID);
  EXPECT_EQ(kelbra::gauss_legendre(kelbra::kMaxGaussPoints + 1, t, w), KB_E_INVALID);
  // Eleven points fit neither array, while the next call has enough nodes and one weight too few;
  // the last call, an exact fit, must pass.
  EXPECT_EQ(kelbra::gauss_legendre(11, t, w), KB_E_INVALID);
  EXPECT_EQ(kelbra::gauss_legendre(10, t, std::span<double>(w).first(9)), KB_E_INVALID);
  EXPECT_EQ(kelbra::gauss_legendre(10, t, w), KB_OK);
}

TEST(WeightedSums, CompensatedAcrossCancellingTerms) {
  // 1e16 + 1 - 1e16 + ... : plain summation loses the ones.
  const std::vector<double> weights = {1.0, 1.0, 1.0, 1.0};
  // Two rows of four values, one row per sum. In the first, 1e16 + 1 rounds back to 1e16, so plain
  // summation ends at 1 instead of 2. The second row has no cancellation and gives 1.
  const std::vector<double> values = {1e16, 1.0, -1e16, 1.0, 0.5, 0.25, 0.125, 0.125};
  double sums[2] = {-1, -1};
  ASSERT_EQ(kelbra::weighted_sums(weights, values, sums), KB_OK);
  EXPECT_EQ(sums[0], 2.0);
  EXPECT_EQ(sums[1], 1.0);
  // Two sums over four weights need eight values; seven must be refused.
  EXPECT_EQ(kelbra::weighted_sums(weights, std::span<const double>(values).first(7), sums),
            KB_E_INVALID);
}

// de Casteljau on `dim` coordinate-major rows of `order` values at u in [0, 1].
std::vector<double> casteljau(const std::vector<double>& rows, int order, int dim, double u) {
  std::vector<double> out(static_cast<std::size_t>(dim));
  const auto k = static_cast<std::size_t>(order);
  for (int c = 0; c < dim; ++c) {
    std::vector<double> b(rows.begin() + c * order, rows.begin() + (c + 1) * order);
    // Round r leaves order - r values in b. Working in place is correct because j ascends: b[j +
    // 1] still holds the value of the previous round when b[j] is computed.
    for (std::size_t r = 1; r < k; ++r)
      for (std::size_t j = 0; j + r < k; ++j) b[j] = (1 - u) * b[j] + u * b[j + 1];
    out[static_cast<std::size_t>(c)] = b[0];
  }
  return out;
}

// Coordinate-major homogeneous rows of a reference curve.
std::vector<double> packed(const kelbra::test::Curve& c) {
  // The reference keeps one row per pole, extract_bezier_span takes one row per coordinate, so
  // this transposes. The weight is the last row, all ones for a polynomial curve; there must be at
  // least one pole.
  const auto rows = kelbra::test::homogeneous_rows(c);
  const std::size_t n = rows.size(), d = rows[0].size();
  std::vector<double> out(n * d);
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t j = 0; j < d; ++j) out[j * n + i] = rows[i][j];
  return out;
}

// Each span's segment, evaluated at its own parameter, is the curve at the matching parameter
// (de Boor on the homogeneous poles), for clamped curves with repeated knots, rational ones and
// an unclamped (uniform) knot vector.
TEST(BezierSpan, EverySegmentReproducesItsSpan) {
  std::mt19937_64 rng(17);
  std::vector<kelbra::test::Curve> curves;
  for (int order : {2, 3, 4, 6})
    for (bool rational : {false, true})
      curves.push_back(kelbra::test::random_curve(rng, order, 9, 2, rational, false));
  kelbra::test::Curve uniform = kelbra::test::random_curve(rng, 4, 7, 2, true, false);
  // Only the poles and weights of the random curve are kept. The 11 knots become 0, 0.5, ... 5
  // with no repeats at the ends, so the domain is [1.5, 3.5] and the curve does not start at its
  // first pole.
  for (std::size_t i = 0; i < uniform.knots.size(); ++i) uniform.knots[i] = 0.5 * i;
  curves.push_back(uniform);
  for (const kelbra::test::Curve& c : curves) {
    SCOPED_TRACE(testing::Message() << "order " << c.order << (c.weights.empty() ? "" : " rational")
                                    << " knots from " << c.knots.front());
    const auto rows = kelbra::test::homogeneous_rows(c);
    const std::vector<double> poles = packed(c);
    const int dim = static_cast<int>(rows[0].size());
    const std::size_t n = c.num_poles(), p = static_cast<std::size_t>(c.order) - 1;
    int checked = 0;
    // Spans p to n - 1 cover the domain. Repeated knots make some of them empty; those have no
    // segment and must be refused.
    for (std::size_t s = p; s < n; ++s) {
      std::vector<double> segment(static_cast<std::size_t>(dim * c.order), -99.0);
      const int rc = kelbra::extract_bezier_span(c.order, n, dim, poles, c.knots, s, segment);
      if (c.knots[s] == c.knots[s + 1]) {
        EXPECT_EQ(rc, KB_E_INVALID) << "empty span " << s;
        continue;
      }
      ASSERT_EQ(rc, KB_OK) << "span " << s;
      // At u = 1 the parameter is the right-hand knot, which belongs to the next span; de_boor is
      // told to use span s, so it still evaluates this span's polynomial there.
      for (double u : {0.0, 0.25, 0.6, 1.0}) {
        const double t = c.knots[s] + u * (c.knots[s + 1] - c.knots[s]);
        const std::vector<double> want =
            kelbra::test::de_boor(static_cast<int>(p), c.knots, rows, s, t);
        const std::vector<double> got = casteljau(segment, c.order, dim, u);
        // The comparison is made on homogeneous coordinates, weight included, so an error in the
        // weights cannot hide behind a division.
        for (int j = 0; j < dim; ++j)
          EXPECT_NEAR(got[j], want[j], 1e-12 * (1 + std::fabs(want[j])));
      }
      ++checked;
    }
    // Guards against a curve passing because every span was skipped as empty.
    EXPECT_GT(checked, 0);
  }
}

TEST(BezierSpan, RefusesSpansOutsideTheDomainAndShortArrays) {
  // Order 3 with four poles has just spans 2 and 3, so 1 and 4 lie one step outside on either
  // side. Two rows of three values need six outputs, which makes five one too few.
  const std::vector<double> knots = {0, 0, 0, 1, 2, 2, 2}, poles(8, 1.0);
  std::vector<double> out(6);
  EXPECT_EQ(kelbra::extract_bezier_span(3, 4, 2, poles, knots, 1, out), KB_E_INVALID);
  EXPECT_EQ(kelbra::extract_bezier_span(3, 4, 2, poles, knots, 4, out), KB_E_INVALID);
  EXPECT_EQ(kelbra::extract_bezier_span(3, 4, 2, poles, knots, 2, std::span<double>(out).first(5)),
            KB_E_INVALID);
  EXPECT_EQ(kelbra::extract_bezier_span(51, 4, 2, poles, knots, 2, out), KB_E_ORDER);
  EXPECT_EQ(kelbra::extract_bezier_span(3, 4, 2, poles, knots, 3, out), KB_OK);
  // With all poles equal to 1 the curve is constant, and so is each Bezier pole of its segment,
  // whatever the knots.
  for (double v : out) EXPECT_DOUBLE_EQ(v, 1.0);
}

}  // namespace

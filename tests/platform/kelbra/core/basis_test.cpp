// Span search and basis functions of the kernel against direct definitions.
#include "platform/kelbra/core/basis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "tests/platform/kelbra/core/reference.h"

namespace {

using kelbra::basis_derivatives;
using kelbra::basis_functions;
using kelbra::find_span;
using kelbra::find_span_hint;

// The Cox-de Boor recursion itself: N_{i,0} is 1 on [u_i, u_{i+1}) and the degree p one on
// span s from the two of degree p - 1. `right_closed` makes the last non-empty interval
// closed, so the end of the domain belongs to it.
double cox_de_boor(const std::vector<double>& u, std::size_t i, int p, double t, std::size_t s) {
  // The span index alone decides here and t is not looked at, so the end of the domain can be
  // evaluated in the last non-empty span, where a half-open test on t would give 0.
  if (p == 0) return i == s ? 1.0 : 0.0;
  double v = 0.0;
  const double d1 = u[i + p] - u[i];
  const double d2 = u[i + p + 1] - u[i + 1];
  // Repeated knots make a denominator zero. Its term is dropped, which is the usual 0/0 = 0
  // convention of the recursion.
  if (d1 > 0) v += (t - u[i]) / d1 * cox_de_boor(u, i, p - 1, t, s);
  if (d2 > 0) v += (u[i + p + 1] - t) / d2 * cox_de_boor(u, i + 1, p - 1, t, s);
  return v;
}

// One search: `span` is the expected index s with knots[s] <= t < knots[s + 1], after t is clamped
// to the domain, whose end counts as part of the last non-empty span.
struct SpanCase {
  const char* what;
  int order;
  std::vector<double> knots;
  double t;
  std::size_t span;
};

}  // namespace

TEST(KernelSpan, EdgeCases) {
  // The domain runs from knots[order - 1] to knots[n]: with 10 knots and order 4, n is 6, so it is
  // [0, 3] and the spans are 3, 4 and 5.
  const std::vector<double> clamped = {0, 0, 0, 0, 1, 2, 3, 3, 3, 3};         // cubic, 6 poles
  // Spans 4 and 5 are empty here, so t = 1 must give 6, the last of the three equal knots, and a t
  // just below 1 must give 3.
  const std::vector<double> repeated = {0, 0, 0, 0, 1, 1, 1, 2, 4, 4, 4, 4};  // triple knot
  // The knots go on past the domain [0, 3]. At t = 3 the answer is still 5, although knots[6] = 3
  // starts another interval.
  const std::vector<double> unclamped = {-3, -2, -1, 0, 1, 2, 3, 4, 5, 6};    // periodic-like
  const std::vector<double> quad = {0, 0, 0, 0.5, 0.5, 1, 1, 1};              // order 3
  const double below_end = std::nextafter(3.0, 0.0);
  const std::vector<SpanCase> cases = {
      {"domain start", 4, clamped, 0.0, 3},
      {"inside first span", 4, clamped, 0.5, 3},
      {"at an interior knot: the span starting there", 4, clamped, 1.0, 4},
      {"just below the end", 4, clamped, below_end, 5},
      {"the end belongs to the last span", 4, clamped, 3.0, 5},
      {"past the end clamps to the last span", 4, clamped, 7.0, 5},
      {"before the start clamps to the first span", 4, clamped, -2.0, 3},
      {"at a triple knot", 4, repeated, 1.0, 6},
      {"just below a triple knot", 4, repeated, std::nextafter(1.0, 0.0), 3},
      {"last span after a triple knot", 4, repeated, 3.0, 7},
      {"end after a triple knot", 4, repeated, 4.0, 7},
      {"unclamped start", 4, unclamped, 0.0, 3},
      {"unclamped end", 4, unclamped, 3.0, 5},
      {"double knot of a quadratic", 3, quad, 0.5, 4},
      {"quadratic end", 3, quad, 1.0, 4},
      {"NaN stays inside the span range", 4, clamped, std::numeric_limits<double>::quiet_NaN(), 3},
  };
  for (const SpanCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The smallest expected span is 3 for the cubics and 4 for the quadratic, so span - 1 below
    // cannot wrap; the hint 99 lies beyond every knot vector used.
    const std::size_t n = c.knots.size() - static_cast<std::size_t>(c.order);
    EXPECT_EQ(find_span(c.knots, c.order, n, c.t), c.span);
    // The hint changes nothing, whether it is right, off by one or far away.
    for (std::size_t hint : {c.span, c.span - 1, c.span + 1, std::size_t{0}, std::size_t{99}})
      EXPECT_EQ(find_span_hint(c.knots, c.order, n, c.t, hint), c.span) << "hint " << hint;
  }
}

TEST(KernelSpan, MatchesALinearScanOnRandomKnots) {
  std::mt19937_64 rng(11);
  for (int trial = 0; trial < 200; ++trial) {
    const int order = 2 + trial % 6;
    const auto c = kelbra::test::random_curve(rng, order, 5 + trial % 40, 2, false, false);
    std::uniform_real_distribution<double> at(c.start(), c.end());
    // Even i take a knot with index from order - 1 up to the number of poles, so both ends of the
    // domain are within reach; odd i take a random parameter.
    for (int i = 0; i < 50; ++i) {
      // Knot values themselves are the cases that matter most.
      const double t =
          i % 2 ? at(rng)
                : c.knots[static_cast<std::size_t>(order) - 1 + i % (c.num_poles() - order + 2)];
      const std::size_t s = find_span(c.knots, order, c.num_poles(), t);
      ASSERT_EQ(s, kelbra::test::scan_span(order, c.knots, c.num_poles(), t)) << "t " << t;
      // The span found must have positive width, also at repeated knots, since the basis recursion
      // divides by knot differences.
      ASSERT_LT(c.knots[s], c.knots[s + 1]);
    }
  }
}

TEST(KernelBasis, AgreesWithTheRecursiveDefinition) {
  std::mt19937_64 rng(12);
  for (int order = 1; order <= 12; ++order) {
    // The seed is fixed, so a failing order and parameter come back on the next run.
    const auto c = kelbra::test::random_curve(rng, order, static_cast<std::size_t>(order) + 6, 2,
                                              false, false);
    std::uniform_real_distribution<double> at(c.start(), c.end());
    for (int i = 0; i < 40; ++i) {
      const double t = i == 0 ? c.end() : at(rng);
      const std::size_t s = find_span(c.knots, order, c.num_poles(), t);
      std::vector<double> n(static_cast<std::size_t>(order));
      basis_functions(c.knots, order, s, t, n);
      double sum = 0.0;
      for (int j = 0; j < order; ++j) {
        // On span s only the functions s - order + 1 to s can be nonzero, and n[j] holds the j-th
        // of them. For order 4 and s = 3 these are functions 0 to 3.
        const double ref = cox_de_boor(c.knots, s - order + 1 + j, order - 1, t, s);
        EXPECT_NEAR(n[j], ref, 1e-14) << "order " << order << " t " << t << " j " << j;
        EXPECT_GE(n[j], -1e-15);
        sum += n[j];
      }
      // The functions that are nonzero on a span add up to 1 everywhere in it, the end of the
      // domain included.
      EXPECT_NEAR(sum, 1.0, 1e-14);
    }
  }
}

TEST(KernelBasis, DerivativesMatchFiniteDifferencesAndVanishAboveTheDegree) {
  std::mt19937_64 rng(13);
  for (int order = 2; order <= 9; ++order) {
    const auto c = kelbra::test::random_curve(rng, order, static_cast<std::size_t>(order) + 5, 2,
                                              false, false);
    for (std::size_t s = static_cast<std::size_t>(order) - 1; s < c.num_poles(); ++s) {
      // An empty span would make h zero and the difference quotient below 0/0.
      if (!(c.knots[s] < c.knots[s + 1])) continue;
      const double t = 0.5 * (c.knots[s] + c.knots[s + 1]);
      // The step is a tiny part of the span, so t - h and t + h stay inside it and all three calls
      // can use the same s.
      const double h = 1e-5 * (c.knots[s + 1] - c.knots[s]);
      // Two rows more than the degree order - 1 needs, to reach the derivatives that must vanish.
      const int nder = order + 1;
      const std::size_t k = static_cast<std::size_t>(order);
      // The result is row by row: derivative e of function j is at e * k + j. Order 2 gives rows 0
      // to 3 with 2 values each, 8 in all.
      std::vector<double> d(static_cast<std::size_t>(nder + 1) * k), dp(d.size()), dm(d.size());
      basis_derivatives(c.knots, order, s, t, nder, d.data());
      basis_derivatives(c.knots, order, s, t + h, nder, dp.data());
      basis_derivatives(c.knots, order, s, t - h, nder, dm.data());
      std::vector<double> n(k);
      basis_functions(c.knots, order, s, t, n);
      for (std::size_t j = 0; j < k; ++j) {
        EXPECT_NEAR(d[j], n[j], 1e-14) << "row 0 is the basis";
        // Central difference of row e gives row e + 1 (error h^2 * the row e + 3 size).
        for (int e = 0; e + 1 < order; ++e) {
          const double fd = (dp[e * k + j] - dm[e * k + j]) / (2 * h);
          // High derivatives grow large on short spans, so the tolerance is relative above 1 and
          // absolute below it.
          const double scale = std::max(1.0, std::fabs(d[(e + 1) * k + j]));
          EXPECT_NEAR(d[(e + 1) * k + j], fd, 1e-6 * scale) << "order " << order << " e " << e;
        }
        // A polynomial of degree order - 1 has no derivative of this order, so the zeros are
        // compared exactly, without a tolerance.
        EXPECT_EQ(d[order * k + j], 0.0);
        EXPECT_EQ(d[(order + 1) * k + j], 0.0);
      }
    }
  }
}

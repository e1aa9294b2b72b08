// Rebuilding a curve on another knot vector keeps every point: knot refinement, piecewise Bezier
// form, clamping of unclamped ends and order elevation, on random curves of orders 2 to 10,
// polynomial and rational, compared on dense samples against the original.
#include "platform/kelbra/core/refine.h"

#include <gtest/gtest.h>
#include <kelbra/base.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "tests/platform/kelbra/core/reference.h"

namespace {

using kelbra::test::Curve;

// The curve on `knots` of `order`, rebuilt by refit_poles.
Curve rebuilt(const Curve& c, int order, std::vector<double> knots) {
  Curve r;
  r.order = order;
  r.dim = c.dim;
  r.homogeneous = c.homogeneous;
  r.knots = std::move(knots);
  const std::size_t n = r.knots.size() - static_cast<std::size_t>(order);
  r.poles.resize(n * static_cast<std::size_t>(c.dim));
  if (!c.weights.empty()) r.weights.resize(n);
  const kelbra::PoleOut out{r.poles.data(), r.weights.empty() ? nullptr : r.weights.data()};
  EXPECT_EQ(kelbra::refit_poles(c.view(), order, r.knots, out), KB_OK);
  return r;
}

// Largest distance between the two curves over the original's domain, on 64 samples a span and
// at every knot, relative to the largest pole coordinate of the original (Cartesian).
double relative_gap(const Curve& a, const Curve& b) {
  std::vector<double> ts(a.knots.begin() + a.order - 1, a.knots.end() - a.order + 1);
  for (std::size_t s = static_cast<std::size_t>(a.order) - 1; s < a.num_poles(); ++s)
    for (int i = 1; i < 64; ++i) ts.push_back(a.knots[s] + (a.knots[s + 1] - a.knots[s]) * i / 64);
  double scale = 0.0;
  for (std::size_t i = 0; i < a.num_poles(); ++i) {
    const double w = a.homogeneous ? a.weights[i] : 1.0;
    for (int d = 0; d < a.dim; ++d) scale = std::max(scale, std::fabs(a.poles[i * a.dim + d] / w));
  }
  double worst = 0.0;
  for (double t : ts) {
    double pa[3], pb[3];
    EXPECT_EQ(kelbra::evaluate(a.view(), t, 0, pa), KB_OK);
    EXPECT_EQ(kelbra::evaluate(b.view(), t, 0, pb), KB_OK);
    double s = 0.0;
    for (int d = 0; d < a.dim; ++d) s += (pa[d] - pb[d]) * (pa[d] - pb[d]);
    worst = std::max(worst, std::sqrt(s));
  }
  return worst / scale;
}

struct Kind {
  const char* what;
  int dim;
  bool rational, homogeneous;
};
constexpr Kind kKinds[] = {{"polynomial", 2, false, false},
                           {"rational", 2, true, false},
                           {"weighted poles in 3-D", 3, true, true}};

// Unclamped ends: the first and last order - 1 knots spread out beyond the domain.
Curve unclamped(Curve c, std::mt19937_64& rng) {
  std::uniform_real_distribution<double> gap(0.1, 1.0);
  const std::size_t k = static_cast<std::size_t>(c.order), n = c.num_poles();
  for (std::size_t i = k - 1; i-- > 0;) c.knots[i] = c.knots[i + 1] - gap(rng);
  for (std::size_t i = n + 1; i < n + k; ++i) c.knots[i] = c.knots[i - 1] + gap(rng);
  return c;
}

TEST(Refine, EveryRebuildKeepsTheCurve) {
  std::mt19937_64 rng(31415);
  for (const Kind& kind : kKinds) {
    for (int order = 2; order <= 10; ++order) {
      for (int trial = 0; trial < 6; ++trial) {
        SCOPED_TRACE(testing::Message() << kind.what << ", order " << order << ", trial " << trial);
        Curve c = kelbra::test::random_curve(rng, order, static_cast<std::size_t>(order) + 6,
                                             kind.dim, kind.rational, kind.homogeneous);
        if (trial % 2 == 1) c = unclamped(c, rng);
        const kelbra::CurveView v = c.view();
        // Refinement: ten random knots added (some on existing knots), ends clamped.
        std::vector<double> refined(c.knots.size());
        (void)kelbra::clamped_knots(v, refined.data());
        std::uniform_real_distribution<double> at(c.start(), c.end());
        for (int i = 0; i < 10; ++i) {
          const double t = i % 3 == 0 ? c.knots[static_cast<std::size_t>(order) + i % 4] : at(rng);
          const auto run = std::equal_range(refined.begin(), refined.end(), t);
          if (t > c.start() && t < c.end() && run.second - run.first < order - 1)
            refined.insert(run.second, t);
        }
        EXPECT_LE(relative_gap(c, rebuilt(c, order, refined)), 1e-14) << "refinement";
        std::vector<double> bezier(kelbra::bezier_knot_count(v));
        EXPECT_EQ(kelbra::bezier_knots(v, bezier.data()), bezier.size());
        EXPECT_LE(relative_gap(c, rebuilt(c, order, bezier)), 1e-14) << "Bezier form";
        std::vector<double> clamped(c.knots.size());
        (void)kelbra::clamped_knots(v, clamped.data());
        EXPECT_LE(relative_gap(c, rebuilt(c, order, clamped)), 1e-14) << "clamped";
        for (int times = 1; times <= 3 && order + times <= 10; ++times) {
          std::vector<double> raised(kelbra::elevated_knot_count(v, times));
          EXPECT_EQ(kelbra::elevated_knots(v, times, raised.data()), raised.size());
          EXPECT_LE(relative_gap(c, rebuilt(c, order + times, raised)), 1e-14)
              << "raised by " << times;
        }
      }
    }
  }
}

// The blossom of the piece of c on span s at x[0 .. p-1] (homogeneous rows), by de Boor's
// recursion with one argument a level.
std::vector<double> piece_blossom(const Curve& c, std::size_t s, const std::vector<double>& x) {
  const int p = c.order - 1;
  const std::vector<std::vector<double>> rows = kelbra::test::homogeneous_rows(c);
  std::vector<std::vector<double>> d(rows.begin() + static_cast<std::ptrdiff_t>(s - p),
                                     rows.begin() + static_cast<std::ptrdiff_t>(s + 1));
  for (int r = 1; r <= p; ++r)
    for (int j = p; j >= r; --j) {
      const std::size_t i = s - p + j;
      const double alpha =
          (x[r - 1] - c.knots[i]) / (c.knots[i + static_cast<std::size_t>(p + 1 - r)] - c.knots[i]);
      for (std::size_t k = 0; k < d[j].size(); ++k)
        d[j][k] = (1.0 - alpha) * d[j - 1][k] + alpha * d[j][k];
    }
  return d[p];
}

// Raising the order keeps every pole the blossom of the raised curve at its knot window: the
// average of the piece's blossom over the p-subsets of the q arguments. Orders 2 to 7 raised by
// 1 to 3, knots of every multiplicity (windows of two knot values, which are the raised pieces'
// Bezier poles, and windows of three or more), unclamped ends, rational curves.
TEST(Refine, RaisedPolesAreTheBlossomsOfTheRaisedPieces) {
  std::mt19937_64 rng(2718);
  for (const Kind& kind : kKinds) {
    for (int order = 2; order <= 7; ++order) {
      for (int times = 1; times <= 3; ++times) {
        for (int trial = 0; trial < 4; ++trial) {
          SCOPED_TRACE(testing::Message() << kind.what << ", order " << order << " raised by "
                                          << times << ", trial " << trial);
          Curve c = kelbra::test::random_curve(rng, order, static_cast<std::size_t>(order) + 5,
                                               kind.dim, kind.rational, kind.homogeneous);
          if (trial % 2 == 1) c = unclamped(c, rng);
          std::vector<double> knots(kelbra::elevated_knot_count(c.view(), times));
          (void)kelbra::elevated_knots(c.view(), times, knots.data());
          const int q = order + times - 1, p = order - 1;
          const Curve r = rebuilt(c, order + times, knots);
          const std::vector<std::vector<double>> got = kelbra::test::homogeneous_rows(r);
          double scale = 0.0;
          for (const auto& row : got)
            for (double v : row) scale = std::max(scale, std::fabs(v));
          for (std::size_t i = 0; i < got.size(); ++i) {
            // A span of c under the pole's support: the one holding the middle of its window,
            // or of the support when the window is one knot value.
            double lo = knots[i + 1], hi = knots[i + static_cast<std::size_t>(q)];
            if (!(lo < hi)) {
              lo = knots[i];
              hi = knots[i + static_cast<std::size_t>(q) + 1];
            }
            const std::size_t s =
                kelbra::test::scan_span(order, c.knots, c.num_poles(), 0.5 * (lo + hi));
            std::vector<double> want(got[i].size(), 0.0);
            int subsets = 0;
            for (unsigned mask = 0; mask < (1u << q); ++mask) {
              if (__builtin_popcount(mask) != p) continue;
              std::vector<double> x;
              for (int m = 0; m < q; ++m)
                if (mask & (1u << m)) x.push_back(knots[i + 1 + static_cast<std::size_t>(m)]);
              const std::vector<double> b = piece_blossom(c, s, x);
              for (std::size_t k = 0; k < want.size(); ++k) want[k] += b[k];
              ++subsets;
            }
            for (std::size_t k = 0; k < want.size(); ++k)
              EXPECT_NEAR(got[i][k], want[k] / subsets, 1e-12 * scale) << "pole " << i;
          }
        }
      }
    }
  }
}

TEST(Refine, KnotVectorsOfTheUsualRebuilds) {
  Curve c;
  c.order = 3;
  c.knots = {0, 0, 0, 1, 2, 2, 3, 3, 3};
  c.poles.assign(12, 0.0);
  for (std::size_t i = 0; i < c.poles.size(); ++i) c.poles[i] = static_cast<double>(i % 5);
  const kelbra::CurveView v = c.view();
  EXPECT_EQ(kelbra::domain_spans(v), 3u);
  std::vector<double> b(kelbra::bezier_knot_count(v));
  ASSERT_EQ(kelbra::bezier_knots(v, b.data()), 10u);
  EXPECT_EQ(b, (std::vector<double>{0, 0, 0, 1, 1, 2, 2, 3, 3, 3}));
  std::vector<double> e(kelbra::elevated_knot_count(v, 2));
  ASSERT_EQ(kelbra::elevated_knots(v, 2, e.data()), 17u);
  EXPECT_EQ(e, (std::vector<double>{0, 0, 0, 0, 0, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 3}));
}

TEST(Refine, RefusesKnotVectorsThatCannotHoldTheCurve) {
  Curve c;
  c.order = 3;
  c.knots = {0, 0, 0, 1, 1, 2, 2, 2};
  c.poles.assign(10, 1.0);
  std::vector<double> poles(30);
  const kelbra::PoleOut out{poles.data(), nullptr};
  struct Case {
    const char* name;
    int order;
    std::vector<double> knots;
  };
  const Case cases[] = {
      {"a knot dropped", 3, {0, 0, 0, 1, 2, 2, 2}},
      {"another domain", 3, {0, 0, 0, 1, 1, 3, 3, 3}},
      {"decreasing", 3, {0, 0, 0, 1, 0.5, 1, 2, 2, 2}},
      {"raised without the multiplicity", 4, {0, 0, 0, 0, 1, 1, 2, 2, 2, 2}},
      {"a lower order", 2, {0, 0, 1, 1, 2, 2}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    EXPECT_EQ(kelbra::refit_poles(c.view(), k.order, k.knots, out), KB_E_INVALID);
  }
}

}  // namespace

// Knot removal: knots inserted into a curve come out again without moving it, and a reduction
// within a tolerance stays within it at every parameter, measured independently on dense
// samples.
#include "platform/kelbra/core/remove.h"

#include <gtest/gtest.h>
#include <kelbra/base.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "platform/kelbra/core/refine.h"
#include "tests/platform/kelbra/core/reference.h"

namespace {

using kelbra::test::Curve;

struct Result {
  Curve curve;
  int rc = KB_OK;
};

Result removed(const Curve& c, double tol) {
  Result r;
  r.curve = c;
  kelbra::CurveArrays out;
  out.capacity = c.num_poles();
  out.poles = r.curve.poles.data();
  out.weights = r.curve.weights.empty() ? nullptr : r.curve.weights.data();
  out.knots = r.curve.knots.data();
  r.rc = kelbra::remove_knots(c.view(), tol, &out);
  r.curve.poles.resize(out.num_poles * static_cast<std::size_t>(c.dim));
  if (!r.curve.weights.empty()) r.curve.weights.resize(out.num_poles);
  r.curve.knots.resize(out.num_poles + static_cast<std::size_t>(c.order));
  return r;
}

// Largest distance at equal parameters over 200 samples a span of the finer curve.
double sampled_gap(const Curve& a, const Curve& b) {
  double worst = 0.0;
  for (std::size_t s = static_cast<std::size_t>(a.order) - 1; s < a.num_poles(); ++s) {
    if (!(a.knots[s] < a.knots[s + 1])) continue;
    for (int i = 0; i <= 200; ++i) {
      const double t = a.knots[s] + (a.knots[s + 1] - a.knots[s]) * i / 200;
      double pa[3], pb[3];
      EXPECT_EQ(kelbra::evaluate(a.view(), t, 0, pa), KB_OK);
      EXPECT_EQ(kelbra::evaluate(b.view(), t, 0, pb), KB_OK);
      worst = std::max(worst, std::hypot(pa[0] - pb[0], pa[1] - pb[1]));
    }
  }
  return worst;
}

TEST(RemoveKnots, InsertedKnotsComeOutAgainUnchanged) {
  std::mt19937_64 rng(4242);
  for (int order = 2; order <= 8; ++order) {
    for (const bool rational : {false, true}) {
      SCOPED_TRACE(testing::Message() << "order " << order << (rational ? " rational" : ""));
      // Simple interior knots only, so that the curve has no knot that can go.
      Curve c;
      c.order = order;
      c.dim = 2;
      const std::size_t n = static_cast<std::size_t>(order) + 5;
      c.knots.assign(static_cast<std::size_t>(order), 0.0);
      for (std::size_t i = 1; i + static_cast<std::size_t>(order) <= n; ++i)
        c.knots.push_back(static_cast<double>(i) + 0.3 * std::sin(static_cast<double>(i)));
      c.knots.resize(n + static_cast<std::size_t>(order), c.knots.back() + 1.0);
      std::uniform_real_distribution<double> coord(-10, 10), weight(0.5, 2.0);
      for (std::size_t i = 0; i < 2 * n; ++i) c.poles.push_back(coord(rng));
      if (rational)
        for (std::size_t i = 0; i < n; ++i) c.weights.push_back(weight(rng));
      // The Bezier form holds every breakpoint order - 1 times: all but the original simple
      // knots can go, and they do.
      std::vector<double> knots(kelbra::bezier_knot_count(c.view()));
      (void)kelbra::bezier_knots(c.view(), knots.data());
      Curve fine = c;
      fine.knots = knots;
      fine.poles.resize((knots.size() - order) * 2);
      fine.weights.resize(rational ? knots.size() - order : 0);
      ASSERT_EQ(kelbra::refit_poles(c.view(), order, fine.knots,
                                    {fine.poles.data(), rational ? fine.weights.data() : nullptr}),
                KB_OK);
      const Result r = removed(fine, 0.0);
      ASSERT_EQ(r.rc, KB_OK);
      EXPECT_EQ(r.curve.knots, c.knots);
      EXPECT_LE(sampled_gap(fine, r.curve), 1e-11);
      // The original has no removable knot: removal without change leaves it as it is.
      const Result same = removed(c, 0.0);
      EXPECT_EQ(same.curve.knots, c.knots);
      EXPECT_EQ(same.curve.poles, c.poles);
    }
  }
}

TEST(RemoveKnots, ReductionStaysWithinTheTolerance) {
  // A dense cubic through a wavy curve: a tolerance of 1e-3 removes many knots, and the true
  // distance from the original stays within it everywhere, also between the knots.
  Curve c;
  c.order = 4;
  c.dim = 2;
  const std::size_t n = 120;
  c.knots.assign(4, 0.0);
  for (std::size_t i = 1; i + 4 <= n; ++i) c.knots.push_back(static_cast<double>(i));
  c.knots.resize(n + 4, static_cast<double>(n - 3));
  for (std::size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / 10.0;
    c.poles.push_back(t);
    c.poles.push_back(std::sin(t) + 0.01 * std::sin(7 * t));
  }
  for (const double tol : {1e-3, 1e-2, 0.1}) {
    SCOPED_TRACE(tol);
    const Result r = removed(c, tol);
    ASSERT_EQ(r.rc, KB_OK);
    EXPECT_LT(r.curve.num_poles(), n);
    EXPECT_LE(sampled_gap(c, r.curve), tol * (1 + 1e-9));
  }
}

TEST(RemoveKnots, RefusesAToleranceThatIsNotANumberOrNegative) {
  std::mt19937_64 rng(1);
  const Curve c = kelbra::test::random_curve(rng, 3, 6, 2, false, false);
  EXPECT_EQ(removed(c, -1.0).rc, KB_E_INVALID);
  EXPECT_EQ(removed(c, std::nan("")).rc, KB_E_INVALID);
}

}  // namespace

// Knot insertion keeps the curve: sampled before and after, on polynomial and rational curves.
#include "platform/kelbra/core/knots.h"

#include <gtest/gtest.h>
#include <kelbra/base.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "platform/kelbra/core/eval.h"
#include "tests/platform/kelbra/core/reference.h"

namespace {

using kelbra::test::Curve;

// The outputs are sized for one extra knot and one extra pole per insertion and filled with -99,
// so a slot that insert_knot leaves unwritten shows up in the comparisons. Starting from a copy of
// c carries over order, dim and the homogeneous flag, which evaluation of the result needs.
Curve inserted(const Curve& c, double t, int times, int* rc) {
  kelbra::InsertInput in;
  in.order = c.order;
  in.dim = c.dim;
  in.num_poles = c.num_poles();
  in.knots = c.knots;
  in.poles = c.poles.data();
  in.weights = c.weights.empty() ? nullptr : c.weights.data();
  Curve out = c;
  // A negative count is clamped for the sizes alone, where it would wrap around; the call below
  // still gets it as it is, so that the refusal can be tested.
  const std::size_t r = static_cast<std::size_t>(std::max(times, 0));
  out.knots.assign(c.knots.size() + r, -99.0);
  out.poles.assign(c.poles.size() + r * static_cast<std::size_t>(c.dim), -99.0);
  if (!c.weights.empty()) out.weights.assign(c.weights.size() + r, -99.0);
  *rc = kelbra::insert_knot(in, t, times, out.knots.data(), out.poles.data(),
                            c.weights.empty() ? nullptr : out.weights.data());
  return out;
}

// Largest distance between the two curves over 400 parameters and every knot.
double max_gap(const Curve& a, const Curve& b) {
  // Dropping order - 1 knots at either end leaves those of the domain, from start() to end(): for
  // a cubic with 8 knots, indices 3 and 4.
  std::vector<double> ts(a.knots.begin() + a.order - 1, a.knots.end() - a.order + 1);
  for (int i = 0; i <= 400; ++i) ts.push_back(a.start() + (a.end() - a.start()) * i / 400.0);
  double gap = 0.0;
  for (double t : ts) {
    double pa[3], pb[3];
    EXPECT_EQ(kelbra::evaluate(a.view(), t, 0, pa), KB_OK);
    EXPECT_EQ(kelbra::evaluate(b.view(), t, 0, pb), KB_OK);
    double sq = 0;
    for (int d = 0; d < a.dim; ++d) sq += (pa[d] - pb[d]) * (pa[d] - pb[d]);
    gap = std::max(gap, std::sqrt(sq));
  }
  return gap;
}

}  // namespace

TEST(KernelKnots, InsertionKeepsTheShape) {
  std::mt19937_64 rng(31);
  for (int order = 2; order <= 9; ++order) {
    for (bool rational : {false, true}) {
      // order + 5 poles leave room for five interior knots, counted with repeats. Rational poles
      // come already multiplied by their weights, the form in which inserted() hands them on.
      const Curve c = kelbra::test::random_curve(rng, order, static_cast<std::size_t>(order) + 5,
                                                 rational ? 3 : 2, rational, true);
      std::uniform_real_distribution<double> in(c.start(), c.end());
      // A fresh parameter, up to p times, and an existing interior knot up to what it allows.
      std::vector<double> where = {in(rng), in(rng)};
      // Indices order to num_poles - 1 are the interior knots; a repeated one is tried once per
      // copy.
      for (std::size_t i = static_cast<std::size_t>(order); i < c.num_poles(); ++i)
        where.push_back(c.knots[i]);
      for (double t : where) {
        const int s = kelbra::knot_multiplicity(c.knots, t);
        // A knot may reach multiplicity order - 1 and no more. At order 4 a fresh parameter takes
        // 0 to 3 insertions and a double knot 0 or 1; zero insertions must succeed too and leave
        // the curve as it was.
        for (int times = 0; s + times <= order - 1; ++times) {
          SCOPED_TRACE(testing::Message() << "order " << order << (rational ? " rational" : "")
                                          << " t " << t << " s " << s << " times " << times);
          int rc = -1;
          const Curve r = inserted(c, t, times, &rc);
          ASSERT_EQ(rc, KB_OK);
          EXPECT_TRUE(std::is_sorted(r.knots.begin(), r.knots.end()));
          EXPECT_EQ(kelbra::knot_multiplicity(r.knots, t), s + times);
          // Rounding grows with the size of the poles, so the bound is relative to the largest
          // stored coordinate.
          EXPECT_LE(max_gap(c, r), 1e-12 * kelbra::test::max_abs(c.poles));
        }
      }
    }
  }
}

TEST(KernelKnots, BezierPieceAfterFullInsertion) {
  // Inserting 0.5 three times into a cubic Bezier splits it by de Casteljau: the middle pole
  // is the curve point and its neighbours the halves' handles.
  Curve c;
  c.order = 4;
  c.knots = {0, 0, 0, 0, 1, 1, 1, 1};
  c.poles = {0, 0, 1, 2, 3, 2, 4, 0};
  int rc = -1;
  const Curve r = inserted(c, 0.5, 3, &rc);
  ASSERT_EQ(rc, KB_OK);
  // Halving (0,0), (1,2), (3,2), (4,0) gives (0.5,1), (2,2), (3.5,1), then (1.25,1.5), (2.75,1.5),
  // and last (2,1.5). The outer edges of that triangle are the seven poles; (2,2) drops out.
  const std::vector<double> expected = {0, 0, 0.5, 1, 1.25, 1.5, 2, 1.5, 2.75, 1.5, 3.5, 1, 4, 0};
  ASSERT_EQ(r.poles.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i)
    EXPECT_NEAR(r.poles[i], expected[i], 1e-15) << i;
  const std::vector<double> knots = {0, 0, 0, 0, 0.5, 0.5, 0.5, 1, 1, 1, 1};
  EXPECT_EQ(r.knots, knots);
}

TEST(KernelKnots, Refusals) {
  Curve c;
  // A quadratic on [0, 2] with a double knot at 1, so that knot is already at the limit of order -
  // 1 = 2, while 0.5 could take two insertions but not three.
  c.order = 3;
  c.knots = {0, 0, 0, 1, 1, 2, 2, 2};
  c.poles = {0, 0, 1, 1, 2, 0, 3, 1, 4, 0};
  struct Case {
    const char* what;
    double t;
    int times;
  };
  const Case cases[] = {{"at the domain start", 0.0, 1},
                        {"at the domain end", 2.0, 1},
                        {"outside", 3.0, 1},
                        {"beyond order - 1 at a fresh knot", 0.5, 3},
                        {"beyond order - 1 at a double knot", 1.0, 1},
                        {"negative count", 0.5, -1},
                        {"NaN", std::nan(""), 1}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    int rc = 0;
    (void)inserted(c, k.t, k.times, &rc);
    EXPECT_EQ(rc, KB_E_INVALID);
  }
  Curve high = c;
  high.order = 51;
  int rc = 0;
  kelbra::InsertInput in;
  in.order = 51;
  in.num_poles = 60;
  // 60 poles and order 51 make 111 knots, so the lengths agree. With all knots at zero, 0.5 is
  // outside the domain as well; expecting KB_E_ORDER therefore requires the order to be judged
  // before the parameter.
  std::vector<double> knots(111, 0.0), poles(120, 0.0), out(200);
  in.knots = knots;
  in.poles = poles.data();
  rc = kelbra::insert_knot(in, 0.5, 1, out.data(), out.data(), nullptr);
  EXPECT_EQ(rc, KB_E_ORDER);
}

// Nearest and farthest points of two curves: against a dense-sampling oracle refined in long
// double on random and hard pairs (near-tangent curves, two minima of almost equal depth,
// minima at ends and at knots), closed forms on circles and lines, curves that meet, the
// common-normal solver, refusals and allocation failures.
#include "platform/kelbra/core/closest_curves.h"

#include <gtest/gtest.h>
#include <kelbra/base.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "tests/platform/kelbra/core/heap.h"
#include "tests/platform/kelbra/core/reference.h"

namespace kelbra::test {
namespace {

constexpr double kTol = 1e-6;

struct Answer {
  int rc = 0;
  std::vector<CurvePair> pairs;
};

Answer extreme(const Curve& a, const Curve& b, bool farthest = false) {
  Heap heap;
  const Allocator mem = heap.allocator();
  Answer r;
  {
    CurveExtremes out(mem);
    r.rc = farthest ? farthest_curve_points(a.view(), b.view(), kTol, mem, &out)
                    : nearest_curve_points(a.view(), b.view(), kTol, mem, &out);
    r.pairs.assign(out.pairs.begin(), out.pairs.end());
  }
  EXPECT_EQ(heap.live, 0);
  return r;
}

// ---- the oracle: the curve in long double, dense sampling, local refinement -------------------

struct LPoint {
  long double x, y;
};

// A curve for the oracle: its homogeneous pole rows in long double, evaluated by de Boor.
struct LCurve {
  const Curve* c;
  std::vector<std::vector<long double>> rows;
  explicit LCurve(const Curve& curve) : c(&curve) {
    for (const auto& r : homogeneous_rows(curve)) rows.emplace_back(r.begin(), r.end());
  }
  LPoint at(long double t) const {
    const int p = c->order - 1, hd = c->dim + 1;
    const std::size_t s = scan_span(c->order, c->knots, c->num_poles(), static_cast<double>(t));
    long double d[kMaxOrder][4];
    for (int j = 0; j <= p; ++j)
      for (int k = 0; k < hd; ++k) d[j][k] = rows[s - p + j][k];
    for (int r = 1; r <= p; ++r)
      for (int j = p; j >= r; --j) {
        const std::size_t i = s - p + j;
        const long double alpha = (t - c->knots[i]) / (c->knots[i + p + 1 - r] - c->knots[i]);
        for (int k = 0; k < hd; ++k) d[j][k] = (1.0L - alpha) * d[j - 1][k] + alpha * d[j][k];
      }
    return {d[p][0] / d[p][c->dim], d[p][1] / d[p][c->dim]};
  }
};

long double dist(const LCurve& a, long double s, const LCurve& b, long double t) {
  const LPoint p = a.at(s), q = b.at(t);
  return std::sqrt((p.x - q.x) * (p.x - q.x) + (p.y - q.y) * (p.y - q.y));
}
long double dist(const Curve& a, long double s, const Curve& b, long double t) {
  return dist(LCurve(a), s, LCurve(b), t);
}

// Golden-section search of a function over [lo, hi].
template <class F>
long double golden(F f, long double lo, long double hi) {
  const long double g = (std::sqrt(5.0L) - 1.0L) / 2.0L;
  for (int k = 0; k < 64; ++k) {
    const long double x1 = hi - g * (hi - lo), x2 = lo + g * (hi - lo);
    if (f(x1) < f(x2))
      hi = x2;
    else
      lo = x1;
  }
  return 0.5L * (lo + hi);
}

// The extreme distance: sign +1 nearest, -1 farthest. Both curves sampled at n equal steps;
// every local extreme of the sampled grid among the best 64 pairs refined in long double by
// alternating golden-section searches over the neighbouring steps.
double oracle(const Curve& ca, const Curve& cb, int sign, int n = 300) {
  const LCurve a(ca), b(cb);
  const long double a0 = ca.start(), a1 = ca.end(), b0 = cb.start(), b1 = cb.end();
  const long double ha = (a1 - a0) / n, hb = (b1 - b0) / n;
  std::vector<LPoint> pa(n + 1), pb(n + 1);
  for (int i = 0; i <= n; ++i) pa[i] = a.at(i == n ? a1 : a0 + i * ha);
  for (int j = 0; j <= n; ++j) pb[j] = b.at(j == n ? b1 : b0 + j * hb);
  struct Cand {
    long double v;
    int i, j;
  };
  std::vector<Cand> cands;
  cands.reserve(static_cast<std::size_t>((n + 1) * (n + 1)));
  for (int i = 0; i <= n; ++i)
    for (int j = 0; j <= n; ++j) {
      const long double dx = pa[i].x - pb[j].x, dy = pa[i].y - pb[j].y;
      cands.push_back({sign * std::sqrt(dx * dx + dy * dy), i, j});
    }
  const std::size_t keep = std::min<std::size_t>(64, cands.size());
  std::partial_sort(cands.begin(), cands.begin() + static_cast<std::ptrdiff_t>(keep), cands.end(),
                    [](const Cand& x, const Cand& y) { return x.v < y.v; });
  long double best = cands[0].v;
  for (std::size_t k = 0; k < keep; ++k) {
    long double s = a0 + cands[k].i * ha, t = b0 + cands[k].j * hb;
    const long double slo = std::max(a0, s - 2 * ha), shi = std::min(a1, s + 2 * ha);
    const long double tlo = std::max(b0, t - 2 * hb), thi = std::min(b1, t + 2 * hb);
    for (int round = 0; round < 12; ++round) {
      t = golden([&](long double x) { return sign * dist(a, s, b, x); }, tlo, thi);
      s = golden([&](long double x) { return sign * dist(a, x, b, t); }, slo, shi);
    }
    best = std::min(best, sign * dist(a, s, b, t));
  }
  return static_cast<double>(sign * best);
}

Curve moved(Curve c, double dx, double dy) {
  const std::size_t n = c.num_poles();
  for (std::size_t i = 0; i < n; ++i) {
    const double w = c.homogeneous && !c.weights.empty() ? c.weights[i] : 1.0;
    c.poles[i * c.dim] += dx * w;
    c.poles[i * c.dim + 1] += dy * w;
  }
  return c;
}

// A full circle of radius r about (cx, cy): nine rational quadratic poles.
Curve circle(double cx, double cy, double r) {
  Curve c;
  c.order = 3;
  c.dim = 2;
  c.knots = {0, 0, 0, 0.25, 0.25, 0.5, 0.5, 0.75, 0.75, 1, 1, 1};
  const double px[9] = {1, 1, 0, -1, -1, -1, 0, 1, 1}, py[9] = {0, 1, 1, 1, 0, -1, -1, -1, 0};
  const double h = std::sqrt(0.5);
  for (int i = 0; i < 9; ++i) {
    c.poles.push_back(cx + r * px[i]);
    c.poles.push_back(cy + r * py[i]);
    c.weights.push_back(i % 2 ? h : 1.0);
  }
  return c;
}

Curve polyline(std::vector<double> xy) {
  Curve c;
  c.order = 2;
  c.dim = 2;
  c.poles = xy;
  const std::size_t n = xy.size() / 2;
  c.knots = {0.0};
  for (std::size_t i = 0; i < n; ++i) c.knots.push_back(static_cast<double>(i));
  c.knots.push_back(static_cast<double>(n - 1));
  return c;
}

Curve bezier(std::vector<double> xy) {
  Curve c;
  c.dim = 2;
  c.poles = xy;
  c.order = static_cast<int>(xy.size() / 2);
  c.knots.assign(static_cast<std::size_t>(c.order), 0.0);
  c.knots.insert(c.knots.end(), static_cast<std::size_t>(c.order), 1.0);
  return c;
}

// The answer's own pair must be at its distance, on both curves.
void expect_consistent(const Curve& a, const Curve& b, const CurvePair& p) {
  const LPoint pa = LCurve(a).at(p.s), pb = LCurve(b).at(p.t);
  EXPECT_NEAR(static_cast<double>(pa.x), p.p1[0], 1e-9);
  EXPECT_NEAR(static_cast<double>(pa.y), p.p1[1], 1e-9);
  EXPECT_NEAR(static_cast<double>(pb.x), p.p2[0], 1e-9);
  EXPECT_NEAR(static_cast<double>(pb.y), p.p2[1], 1e-9);
  EXPECT_NEAR(std::hypot(p.p1[0] - p.p2[0], p.p1[1] - p.p2[1]), p.distance, 1e-9);
}

TEST(ClosestCurves, RandomPairsNeverMissTheGlobalMinimumOrMaximum) {
  std::mt19937_64 rng(20261225);
  std::uniform_int_distribution<int> order(2, 5);
  std::uniform_real_distribution<double> shift(-25.0, 25.0);
  int crossing = 0;
  for (int k = 0; k < 60; ++k) {
    SCOPED_TRACE(k);
    const bool rational = k % 3 == 1;
    const Curve a = random_curve(rng, order(rng), 6 + k % 5, 2, rational, k % 2 == 0);
    const Curve b = moved(random_curve(rng, order(rng), 5 + k % 4, 2, k % 4 == 3, true), shift(rng),
                          shift(rng));
    const Answer near = extreme(a, b);
    ASSERT_EQ(near.rc, KB_OK);
    ASSERT_FALSE(near.pairs.empty());
    const double truth = oracle(a, b, 1);
    EXPECT_LE(near.pairs[0].distance, truth + kTol);
    if (near.pairs[0].distance == 0.0) {
      // Curves that meet, or come within the tolerance: the pair's own points tell. The
      // sampling oracle is no judge here: its refinement converges slowly into the V of a
      // crossing and can stop hundredths away, by how the compiler rounds its long doubles.
      ++crossing;
      EXPECT_LT(dist(a, near.pairs[0].s, b, near.pairs[0].t), 2 * kTol);
    } else {
      EXPECT_GE(near.pairs[0].distance, truth - 1e-9);
      expect_consistent(a, b, near.pairs[0]);
    }
    const Answer far = extreme(a, b, true);
    ASSERT_EQ(far.rc, KB_OK);
    ASSERT_FALSE(far.pairs.empty());
    EXPECT_GE(far.pairs[0].distance, oracle(a, b, -1) - kTol);
    expect_consistent(a, b, far.pairs[0]);
  }
  EXPECT_GT(crossing, 5);  // the table holds crossing pairs as well as apart ones
}

// Hard pairs: each with its nearest distance in closed form.
TEST(ClosestCurves, HardPairs) {
  struct Case {
    const char* name;
    Curve a, b;
    double distance;
  };
  const double r = 5.0;
  std::vector<Case> cases = {
      // A circle inside another, touching nowhere, offset so the gap is smallest on one side
      // only by a hair: near-tangent curves over a long stretch.
      {"nested circles, tiny offset", circle(0, 0, r), circle(1e-4, 0, r + 1e-3), 1e-3 - 1e-4},
      {"circles side by side", circle(0, 0, 1), circle(3.5, 0, 1), 1.5},
      // The segment's ends are both at 1 from the circle, its middle nearer by the sagitta.
      {"chord of a circle", circle(0, 0, 2), polyline({-1, 3.5, 1, 3.5}), 3.5 - 2.0},
      // Two minima of almost equal depth (3e-6 apart): a slightly tilted segment over two
      // bumps.
      {"two minima of almost equal depth", polyline({-3, 0, -1, 1, 1, 1 + 3.2e-6, 3, 0}),
       polyline({-4, 1.5, 4, 1.5 + 8e-7}), 0.5 - 2.7e-6},
      // The minimum at an end of both curves.
      {"ends", polyline({0, 0, 1, 0}), polyline({3, 4, 6, 8}), std::sqrt(20.0)},
      // At a knot of one (a corner) against the other's interior.
      {"corner against a segment", polyline({0, 0, 2, 1, 4, 0}), polyline({-2, 2, 6, 2}), 1.0},
      {"parallel segments", polyline({0, 0, 4, 0}), polyline({1, 2, 6, 2}), 2.0},
      {"concentric circles", circle(0, 0, 1), circle(0, 0, 3), 2.0},
      {"point-like segment against a circle", polyline({0, 7, 0, 7.5}), circle(0, 0, 3), 4.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Answer got = extreme(c.a, c.b);
    ASSERT_EQ(got.rc, KB_OK);
    ASSERT_FALSE(got.pairs.empty());
    EXPECT_NEAR(got.pairs[0].distance, c.distance, kTol);
    EXPECT_LE(got.pairs[0].distance, oracle(c.a, c.b, 1, 400) + kTol);
    expect_consistent(c.a, c.b, got.pairs[0]);
  }
}

// Several pairs at the same distance: each place once, by parameter on the first curve.
TEST(ClosestCurves, TiesAreReportedOncePerPlaceFirstAlongTheFirstCurve) {
  // Two circles mirrored about the y axis inside a long segment's reach: the segment y = 3
  // above circles at x = -4 and x = 4 of radius 1: two minima of equal depth.
  const Curve line = polyline({-10, 3, 10, 3});
  Curve two = circle(-4, 0, 1);
  const Answer left = extreme(line, two);
  ASSERT_EQ(left.rc, KB_OK);
  EXPECT_NEAR(left.pairs[0].distance, 2.0, kTol);
  // Two symmetric bumps: a W-shaped polyline under the segment.
  const Curve w = polyline({-6, 0, -4, 1, 0, -2, 4, 1, 6, 0});
  const Answer both = extreme(line, w);
  ASSERT_EQ(both.rc, KB_OK);
  ASSERT_EQ(both.pairs.size(), 2u);
  EXPECT_NEAR(both.pairs[0].distance, 2.0, kTol);
  EXPECT_NEAR(both.pairs[1].distance, 2.0, kTol);
  EXPECT_NEAR(both.pairs[0].p2[0], -4.0, 1e-9);  // the left bump first: smaller s
  EXPECT_NEAR(both.pairs[1].p2[0], 4.0, 1e-9);
  EXPECT_LT(both.pairs[0].s, both.pairs[1].s);
}

TEST(ClosestCurves, CurvesThatMeetAreAtDistanceZeroAtTheirFirstMeetingPoint) {
  const Curve a = polyline({0, 0, 4, 4});
  const Curve b = polyline({0, 4, 4, 0});
  const Answer x = extreme(a, b);
  ASSERT_EQ(x.rc, KB_OK);
  ASSERT_EQ(x.pairs.size(), 1u);
  EXPECT_EQ(x.pairs[0].distance, 0.0);
  EXPECT_NEAR(x.pairs[0].p1[0], 2.0, 1e-9);
  EXPECT_NEAR(x.pairs[0].p1[1], 2.0, 1e-9);
  // A line through a circle: two crossings, the first along the line first.
  const Answer y = extreme(polyline({-5, 0.5, 5, 0.5}), circle(0, 0, 1));
  ASSERT_EQ(y.rc, KB_OK);
  ASSERT_EQ(y.pairs.size(), 2u);
  EXPECT_EQ(y.pairs[0].distance, 0.0);
  EXPECT_LT(y.pairs[0].p1[0], 0.0);
  // Touching circles.
  const Answer z = extreme(circle(0, 0, 1), circle(2, 0, 1));
  ASSERT_EQ(z.rc, KB_OK);
  EXPECT_EQ(z.pairs[0].distance, 0.0);
  EXPECT_NEAR(z.pairs[0].p1[0], 1.0, 1e-6);
}

TEST(ClosestCurves, FarthestPairsOfCircles) {
  const Answer far = extreme(circle(0, 0, 1), circle(5, 0, 2), true);
  ASSERT_EQ(far.rc, KB_OK);
  EXPECT_NEAR(far.pairs[0].distance, 8.0, kTol);
  EXPECT_NEAR(far.pairs[0].p1[0], -1.0, 1e-6);
  EXPECT_NEAR(far.pairs[0].p2[0], 7.0, 1e-6);
}

TEST(ClosestCurves, LargeCurvesAreSearchedThroughTheirTree) {
  std::mt19937_64 rng(7);
  const Curve a = random_curve(rng, 4, 400, 2, false, false);
  const Curve b = moved(random_curve(rng, 4, 300, 2, true, true), 30.0, 5.0);
  const Answer near = extreme(a, b);
  ASSERT_EQ(near.rc, KB_OK);
  EXPECT_LE(near.pairs[0].distance, oracle(a, b, 1, 3000) + kTol);
}

TEST(ClosestCurves, CommonNormalFromAStartPair) {
  Heap heap;
  const Allocator mem = heap.allocator();
  const Curve a = circle(0, 0, 1), b = circle(5, 0, 2);
  CurvePair p;
  // From near the facing points: the nearest pair (1, 0) and (3, 0).
  ASSERT_EQ(common_normal(a.view(), b.view(), 0.02, 0.48, 1e-12, mem, &p), KB_OK);
  EXPECT_NEAR(p.distance, 2.0, 1e-9);
  EXPECT_NEAR(p.p1[0], 1.0, 1e-9);
  EXPECT_NEAR(p.p2[0], 3.0, 1e-9);
  // From near the far sides: the farthest pair, (0, -1) and (0, 7) of circles one above the
  // other.
  ASSERT_EQ(common_normal(a.view(), circle(0, 5, 2).view(), 0.73, 0.27, 1e-12, mem, &p), KB_OK);
  EXPECT_NEAR(p.distance, 8.0, 1e-9);
  EXPECT_NEAR(p.p1[1], -1.0, 1e-9);
  EXPECT_NEAR(p.p2[1], 7.0, 1e-9);
  // Parallel segments: no pair to tell apart.
  EXPECT_EQ(common_normal(polyline({0, 0, 4, 0}).view(), polyline({0, 1, 4, 1}).view(), 0.5, 0.5,
                          1e-12, mem, &p),
            KB_E_NO_POINT);
  // Crossing segments: the points coincide, no normal.
  EXPECT_EQ(common_normal(polyline({0, 0, 4, 4}).view(), polyline({0, 4, 4, 0}).view(), 0.5, 0.5,
                          1e-12, mem, &p),
            KB_E_DEGENERATE);
  // A cubic's common normal with a segment below it.
  const Curve arch = bezier({0, 1, 1, 3, 3, 3, 4, 1});
  ASSERT_EQ(common_normal(arch.view(), polyline({-1, -1, 5, -1}).view(), 0.4, 0.4, 1e-12, mem, &p),
            KB_OK);
  EXPECT_NEAR(p.p1[1] - p.p2[1], p.distance, 1e-9);
  EXPECT_EQ(heap.live, 0);
}

TEST(ClosestCurves, Refusals) {
  Heap heap;
  const Allocator mem = heap.allocator();
  const Curve a = circle(0, 0, 1);
  Curve bad = polyline({0, 0, 1, 1});
  bad.knots = {0, 1, 0.5, 1};  // decreasing
  CurveExtremes out(mem);
  EXPECT_EQ(nearest_curve_points(a.view(), bad.view(), kTol, mem, &out), KB_E_INVALID);
  EXPECT_EQ(nearest_curve_points(a.view(), a.view(), 0.0, mem, &out), KB_E_INVALID);
  EXPECT_EQ(nearest_curve_points(a.view(), a.view(), NAN, mem, &out), KB_E_INVALID);
  Curve neg = circle(3, 0, 1);
  neg.weights[1] = -1.0;
  EXPECT_EQ(farthest_curve_points(a.view(), neg.view(), kTol, mem, &out), KB_E_BAD_WEIGHT);
  Curve huge = polyline({0, 0, 1e200, 1});
  EXPECT_EQ(nearest_curve_points(a.view(), huge.view(), kTol, mem, &out), KB_E_INVALID);
  EXPECT_TRUE(out.pairs.empty());
}

TEST(ClosestCurves, AllocationFailuresLeaveNothingBehind) {
  const Curve a = circle(0, 0, 1), b = bezier({0.5, 0, 1.5, 3, 3, -2, 4, 1});
  const Curve c = circle(5, 0, 1);
  for (int fail = 1; fail < 400; ++fail) {
    SCOPED_TRACE(fail);
    Heap heap;
    heap.fail_at = fail;
    const Allocator mem = heap.allocator();
    int rc_near = 0, rc_far = 0;
    {
      CurveExtremes out(mem);
      rc_near = nearest_curve_points(a.view(), b.view(), kTol, mem, &out);  // crossing pair
      if (rc_near != KB_OK) {
        EXPECT_TRUE(out.pairs.empty());
      }
    }
    {
      CurveExtremes out(mem);
      rc_far = farthest_curve_points(a.view(), c.view(), kTol, mem, &out);
    }
    EXPECT_EQ(heap.live, 0);
    if (!heap.failed) break;
    EXPECT_TRUE(rc_near == KB_E_NO_MEMORY || rc_far == KB_E_NO_MEMORY);
  }
}

}  // namespace
}  // namespace kelbra::test

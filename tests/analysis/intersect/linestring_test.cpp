// Lines and line strings against line strings: vertices met once, closed strings at their first
// point, the caller's arrays, cumulative lengths, many crossings, strings of 10^5 segments,
// allocation failures.
#include <gtest/gtest.h>
#include <qvgeom2d.h>

#include <chrono>
#include <cmath>
#include <random>
#include <vector>

#include "tests/analysis/intersect/intersect_support.h"
#include "tests/support/alloc_failure.h"
#include "tests/support/polyline.h"
#include "tests/support/tolerance_scope.h"

namespace {

using qv::test::HandedOut;
using qv::test::Polyline;

constexpr double kTol = 1e-6;

class LineStringTest : public testing::Test {
 protected:
  qv::test::ToleranceScope tol{kTol, 1e-12};
};

double gap(GPosition2d a, GPosition2d b) { return std::hypot(a.x - b.x, a.y - b.y); }

// A zigzag of n points between y = lo and y = hi, x from x0 in steps of dx.
std::vector<GPosition2d> zigzag(int n, double x0, double dx, double lo, double hi) {
  std::vector<GPosition2d> p;
  for (int i = 0; i < n; ++i) p.push_back({x0 + dx * i, i % 2 ? hi : lo});
  return p;
}

// The arc length along the points to the position, from the segment it lies on (the first).
double along(const std::vector<GPosition2d>& p, GPosition2d q) {
  double s = 0.0;
  for (std::size_t i = 0; i + 1 < p.size(); ++i) {
    const double len = gap(p[i], p[i + 1]);
    const double t =
        ((q.x - p[i].x) * (p[i + 1].x - p[i].x) + (q.y - p[i].y) * (p[i + 1].y - p[i].y)) /
        (len * len);
    const GPosition2d f{p[i].x + t * (p[i + 1].x - p[i].x), p[i].y + t * (p[i + 1].y - p[i].y)};
    if (t >= -1e-9 && t <= 1 + 1e-9 && gap(f, q) < 1e-9) return s + t * len;
    s += len;
  }
  return NAN;
}

// The oracle: every proper crossing of two polylines, brute force in long double, places
// closer than 1e-9 counted once.
std::vector<GPosition2d> crossings(const std::vector<GPosition2d>& p,
                                   const std::vector<GPosition2d>& q) {
  std::vector<GPosition2d> out;
  for (std::size_t i = 0; i + 1 < p.size(); ++i)
    for (std::size_t j = 0; j + 1 < q.size(); ++j) {
      const long double rx = p[i + 1].x - p[i].x, ry = p[i + 1].y - p[i].y;
      const long double sx = q[j + 1].x - q[j].x, sy = q[j + 1].y - q[j].y;
      const long double den = rx * sy - ry * sx;
      if (den == 0) continue;
      const long double wx = q[j].x - p[i].x, wy = q[j].y - p[i].y;
      const long double t = (wx * sy - wy * sx) / den, u = (wx * ry - wy * rx) / den;
      if (t < 0 || t > 1 || u < 0 || u > 1) continue;
      const GPosition2d x{static_cast<double>(p[i].x + t * rx),
                          static_cast<double>(p[i].y + t * ry)};
      bool again = false;
      for (const GPosition2d& o : out) again = again || gap(o, x) < 1e-9;
      if (!again) out.push_back(x);
    }
  return out;
}

int meet(const GLineString2d& a, const GLineString2d& b, HandedOut* h) {
  int status = -1;
  QVLineStringXLineString2d(&a, &b, &h->numPoints, &h->points, &h->pars1, &h->pars2, &status);
  return status;
}

}  // namespace

// A line through a vertex, through the first point of a closed string, along a segment.
TEST_F(LineStringTest, LineAgainstLineStringMeetsEachPlaceOnce) {
  struct Case {
    const char* name;
    std::vector<GPosition2d> string;
    GPosition2d a, b;
    std::vector<GPosition2d> expected;  // in order along the string
    std::vector<double> on_string;
  };
  const std::vector<Case> cases = {
      {"through a vertex", qv::test::open_l(), {2, -1}, {5, 2}, {{3, 0}}, {3}},
      {"closed square through its first point",
       qv::test::unit_square(),
       {-1, -1},
       {2, 2},
       {{0, 0}, {1, 1}},
       {0, 2}},
      {"crossing twice",
       qv::test::unit_square(),
       {-1, 0.5},
       {2, 0.5},
       {{1, 0.5}, {0, 0.5}},
       {1.5, 3.5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Polyline s(c.string);
    const GLine2d line = qv::test::line_of(c.a, c.b);
    std::vector<GPosition2d> pts(s->numPoints);
    std::vector<double> pl(s->numPoints), ps(s->numPoints);
    int n = -1, status = -1;
    QVIntersectLnLineString2d(&line, s.get(), nullptr, &n, pts.data(), pl.data(), ps.data(),
                              &status);
    ASSERT_EQ(status, QV_OK);
    HandedOut h;
    QVLineXGLineString2d(&line, s.get(), nullptr, &h.numPoints, &h.points, &h.pars1, &h.pars2,
                         &status);
    ASSERT_EQ(status, QV_OK);
    ASSERT_EQ(h.numPoints, n);
    const std::vector<GPosition2d>& expected = c.expected;
    ASSERT_EQ(n, static_cast<int>(expected.size()));
    for (int i = 0; i < n; ++i) {
      EXPECT_LT(gap(pts[i], expected[i]), 10 * kTol);
      EXPECT_LT(gap(h.points[i], pts[i]), 1e-12);
      EXPECT_NEAR(ps[i], along(c.string, pts[i]), 10 * kTol);
      GPosition2d on_line;
      QVLineGetPositionFromParameter2d(&line, pl[i], &on_line, &status);
      EXPECT_LT(gap(on_line, pts[i]), 10 * kTol);
      if (!c.on_string.empty()) {
        EXPECT_NEAR(ps[i], c.on_string[i], 10 * kTol);
      }
    }
  }
}

// The caller's cumulative lengths are the parameters' origin: lengths shifted by 10 give
// parameters shifted by 10.
TEST_F(LineStringTest, GivenCumulativeLengthsAreUsed) {
  Polyline s(qv::test::open_l());
  const double cum[3] = {10, 13, 17};
  const GLine2d line = qv::test::line_of({0, 2}, {5, 2});
  GPosition2d pts[3];
  double pl[3], ps[3];
  int n = -1, status = -1;
  QVIntersectLnLineString2d(&line, s.get(), cum, &n, pts, pl, ps, &status);
  ASSERT_EQ(status, QV_OK);
  ASSERT_EQ(n, 1);
  EXPECT_NEAR(ps[0], 15.0, 10 * kTol);
  HandedOut h;
  QVLineXGLineString2d(&line, s.get(), cum, &h.numPoints, &h.points, &h.pars1, &h.pars2, &status);
  ASSERT_EQ(status, QV_OK);
  ASSERT_EQ(h.numPoints, 1);
  EXPECT_NEAR(h.pars2[0], 15.0, 10 * kTol);
}

// Nothing found: no array is allocated and the counts are 0.
TEST_F(LineStringTest, NothingFoundAllocatesNothing) {
  Polyline a(qv::test::open_l()), b(zigzag(5, 10, 1, 0, 1));
  HandedOut h;
  ASSERT_EQ(meet(*a.get(), *b.get(), &h), QV_OK);
  EXPECT_EQ(h.numPoints, 0);
  EXPECT_EQ(h.points, nullptr);
  EXPECT_EQ(h.pars1, nullptr);
  EXPECT_EQ(h.pars2, nullptr);
}

// Two zigzags of 10 points cross 81 times: more than the 50 results kept without allocating and
// more than twice the point count (a buffer grown to 2 max(n1, n2) would lose them). Each
// crossing once, sorted along the first string, parameters giving the points back.
TEST_F(LineStringTest, ZigzagsCrossingEightyOneTimes) {
  const std::vector<GPosition2d> p = zigzag(10, 0, 1, 0, 9);
  std::vector<GPosition2d> q;
  for (int i = 0; i < 10; ++i) q.push_back({i % 2 ? 9.5 : -0.5, 0.5 + i * (8.0 / 9.0)});
  Polyline a(p), b(q);
  const std::vector<GPosition2d> oracle = crossings(p, q);
  ASSERT_EQ(oracle.size(), 81u);
  HandedOut h;
  ASSERT_EQ(meet(*a.get(), *b.get(), &h), QV_OK);
  ASSERT_EQ(h.numPoints, 81);
  for (int i = 0; i < h.numPoints; ++i) {
    if (i > 0) {
      EXPECT_LT(h.pars1[i - 1], h.pars1[i]);
    }
    EXPECT_NEAR(h.pars1[i], along(p, h.points[i]), 10 * kTol);
    EXPECT_NEAR(h.pars2[i], along(q, h.points[i]), 10 * kTol);
    double nearest = INFINITY;
    for (const GPosition2d& o : oracle) nearest = std::min(nearest, gap(o, h.points[i]));
    EXPECT_LT(nearest, 10 * kTol);
  }
  // The caller's arrays: room for (numPoints1 - 1) numPoints2 entries.
  std::vector<GPosition2d> pts(90);
  std::vector<double> p1(90), p2(90);
  int n = -1, status = -1;
  QVIntersectLineString2d(a.get(), b.get(), &n, pts.data(), p1.data(), p2.data(), &status);
  ASSERT_EQ(status, QV_OK);
  ASSERT_EQ(n, 81);
  for (int i = 0; i < n; ++i) EXPECT_LT(gap(pts[i], h.points[i]), 1e-12);
}

// Crossings at shared vertices: each once, also when they are the last results (the last entry
// compared with its predecessor) and when three segment pairs report one place.
TEST_F(LineStringTest, SharedVerticesGiveOneResult) {
  struct Case {
    const char* name;
    std::vector<GPosition2d> a, b;
    std::vector<GPosition2d> expected;
  };
  const std::vector<Case> cases = {
      {"a vertex of both", {{0, 0}, {1, 1}, {2, 0}}, {{0, 2}, {1, 1}, {2, 2}}, {{1, 1}}},
      {"a crossing at the last vertex pair",
       {{0, 0}, {2, 0}, {3, 1}},
       {{1, -1}, {1, 1}, {2, 0}, {3, -1}},
       {{1, 0}, {2, 0}}},
      {"a vertex of one on a segment of the other",
       {{0, 0}, {1, 1}, {2, 0}},
       {{0, 1}, {2, 1}},
       {{1, 1}}},
      {"closed square against a line through two corners",
       qv::test::unit_square(),
       {{-1, -1}, {2, 2}},
       {{0, 0}, {1, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Polyline a(c.a), b(c.b);
    HandedOut h;
    ASSERT_EQ(meet(*a.get(), *b.get(), &h), QV_OK);
    ASSERT_EQ(h.numPoints, static_cast<int>(c.expected.size()));
    for (int i = 0; i < h.numPoints; ++i) EXPECT_LT(gap(h.points[i], c.expected[i]), 10 * kTol);
  }
}

// Random walks against the brute-force oracle, and two strings of 10^5 segments: the sweep
// keeps that to a fraction of a second where every pair would take minutes.
TEST_F(LineStringTest, RandomStringsAgainstTheOracleAndAtScale) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> step(-1.0, 1.0);
  auto walk = [&](int n) {
    std::vector<GPosition2d> p{{0, 0}};
    for (int i = 1; i < n; ++i) p.push_back({p.back().x + 0.5 + 0.5 * step(rng), 3 * step(rng)});
    return p;
  };
  for (int round = 0; round < 5; ++round) {
    SCOPED_TRACE(testing::Message() << "round " << round);
    const std::vector<GPosition2d> p = walk(200), q = walk(150);
    Polyline a(p), b(q);
    HandedOut h;
    ASSERT_EQ(meet(*a.get(), *b.get(), &h), QV_OK);
    const std::vector<GPosition2d> oracle = crossings(p, q);
    ASSERT_EQ(h.numPoints, static_cast<int>(oracle.size()));
    for (int i = 0; i < h.numPoints; ++i) {
      double nearest = INFINITY;
      for (const GPosition2d& o : oracle) nearest = std::min(nearest, gap(o, h.points[i]));
      EXPECT_LT(nearest, 10 * kTol);
    }
  }
  const std::vector<GPosition2d> p = walk(100001), q = walk(100001);
  Polyline a(p), b(q);
  HandedOut h;
  const auto t0 = std::chrono::steady_clock::now();
  ASSERT_EQ(meet(*a.get(), *b.get(), &h), QV_OK);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  EXPECT_GT(h.numPoints, 10000);
  EXPECT_LT(seconds, 20.0) << "every pair of 10^10 would take far longer";
  for (int i = 1; i < h.numPoints; ++i) EXPECT_LE(h.pars1[i - 1], h.pars1[i]);
}

// Each allocating path releases what it took when an allocation fails.
TEST_F(LineStringTest, AllocationFailuresReleaseEverything) {
  std::vector<GPosition2d> p = zigzag(40, 0, 1, 0, 9);
  std::vector<GPosition2d> q;
  for (int i = 0; i < 40; ++i) q.push_back({i % 2 ? 40.0 : -1.0, 0.5 + i * 0.2});
  Polyline a(p), b(q);
  qv::test::for_each_allocation_failure([&](int* status) {
    HandedOut h;
    QVLineStringXLineString2d(a.get(), b.get(), &h.numPoints, &h.points, &h.pars1, &h.pars2,
                              status);
    if (*status != QV_OK) {
      EXPECT_EQ(h.points, nullptr);
    }
  });
  const GLine2d line = qv::test::line_of({-1, 4}, {50, 4.5});
  qv::test::for_each_allocation_failure([&](int* status) {
    HandedOut h;
    QVLineXGLineString2d(&line, a.get(), nullptr, &h.numPoints, &h.points, &h.pars1, &h.pars2,
                         status);
  });
  GTypedCurve2d curve{b.get(), QV_TAG_LINE_STRING};
  qv::test::for_each_allocation_failure(
      [&](int* status) {
        HandedOut h;
        QVGLineStringXGTypedCurve2d(a.get(), &curve, &h.numPoints, &h.numOverlaps, &h.points,
                                    &h.pars1, &h.pars2, status);
      },
      {QV_E_NO_MEMORY, QV_E_OVERFLOW});
}

// A line string of fewer than two points has no segment to meet a curve with: status 5 (no
// slot count is derived from it), nothing handed out.
TEST_F(LineStringTest, LineStringOfOnePointAgainstACurveIsRefused) {
  Polyline one({{1, 1}});
  const GLine2d l = qv::test::line_of({0, 0}, {2, 2});
  GTypedCurve2d curve{const_cast<GLine2d*>(&l), QV_TAG_LINE};
  HandedOut h;
  int status = -1;
  QVGLineStringXGTypedCurve2d(one.get(), &curve, &h.numPoints, &h.numOverlaps, &h.points, &h.pars1,
                              &h.pars2, &status);
  EXPECT_EQ(status, QV_E_INVALID_ARG);
  EXPECT_EQ(h.numPoints, 0);
  EXPECT_EQ(h.points, nullptr);
}

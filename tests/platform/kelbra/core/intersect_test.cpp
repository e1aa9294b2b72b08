// The curve/curve intersection of the kernel against the hard cases: many transversal crossings
// (checked against the long-double oracle), tangential contacts of every flatness, near-tangent
// gaps and double crossings, near-parallel lines, overlaps under reversal, reparameterisation
// and extraction, crossings at knots, ends and seams; then the closed-form circles and arcs,
// refusals and allocation failures.
#include "platform/kelbra/core/intersect.h"

#include <gtest/gtest.h>
#include <kelbra/base.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <vector>

#include "platform/kelbra/core/knots.h"
#include "tests/platform/kelbra/core/heap.h"
#include "tests/platform/kelbra/core/intersect_oracle.h"

namespace kelbra::test {
namespace {

constexpr double kTol = 1e-6;
constexpr double kPi = 3.141592653589793;

struct Result {
  int rc = 0;
  std::vector<MeetPoint> points;
  std::vector<Overlap> overlaps;
};

Result intersect(const Curve& a, const Curve& b, double tol = kTol) {
  Heap heap;
  const Allocator mem = heap.allocator();
  Result r;
  {
    Intersections out(mem);
    r.rc = intersect_curves(a.view(), b.view(), tol, mem, &out);
    r.points.assign(out.points.begin(), out.points.end());
    r.overlaps.assign(out.overlaps.begin(), out.overlaps.end());
  }
  EXPECT_EQ(heap.live, 0) << "work arrays left allocated";
  return r;
}

// Every point and overlap end lies within tol of both curves, at its parameters too.
void expect_on_both(const Curve& a, const Curve& b, const Result& r, double tol = kTol) {
  auto check = [&](double s, double t, double x, double y) {
    ld pa[2], pb[2];
    point_ld(a, s, pa);
    point_ld(b, t, pb);
    EXPECT_LE(std::hypot(pa[0] - x, pa[1] - y), tol) << "off A at its parameter " << s;
    EXPECT_LE(std::hypot(pb[0] - x, pb[1] - y), tol) << "off B at its parameter " << t;
    EXPECT_LE(distance_ld(a, x, y), tol);
    EXPECT_LE(distance_ld(b, x, y), tol);
  };
  for (const MeetPoint& p : r.points) check(p.s, p.t, p.x, p.y);
  for (const Overlap& o : r.overlaps) {
    check(o.start.s, o.start.t, o.start.x, o.start.y);
    check(o.end.s, o.end.t, o.end.x, o.end.y);
    EXPECT_LT(o.start.s, o.end.s);
  }
}

// Each oracle crossing matched by exactly one point within 10 tol, and nothing else found.
void expect_matches_oracle(const Curve& a, const Curve& b, const Result& r, int per_span = 256) {
  const std::vector<OraclePoint> want = oracle_crossings(a, b, kTol, per_span);
  ASSERT_FALSE(want.empty()) << "the oracle found nothing: the case is broken";
  EXPECT_EQ(r.points.size(), want.size());
  for (const OraclePoint& o : want) {
    int matched = 0;
    for (const MeetPoint& p : r.points)
      if (std::hypot(p.x - o.x, p.y - o.y) <= 10 * kTol) ++matched;
    EXPECT_EQ(matched, 1) << "oracle crossing (" << static_cast<double>(o.x) << ", "
                          << static_cast<double>(o.y) << ") found " << matched << " times";
  }
  EXPECT_TRUE(r.overlaps.empty());
}

// Bezier poles of degree n interpolating the polynomial curve f at u = i / n, by solving the
// Bernstein collocation system in long double.
template <class F>
Curve bezier_through(int n, F f) {
  std::vector<std::vector<ld>> m(n + 1, std::vector<ld>(n + 3));
  for (int i = 0; i <= n; ++i) {
    const ld u = static_cast<ld>(i) / n;
    for (int j = 0; j <= n; ++j) {
      ld b = 1;
      for (int k = 1; k <= j; ++k) b = b * (n - j + k) / k;
      m[i][j] = b * std::pow(u, static_cast<ld>(j)) * std::pow(1 - u, static_cast<ld>(n - j));
    }
    ld x, y;
    f(u, &x, &y);
    m[i][n + 1] = x;
    m[i][n + 2] = y;
  }
  for (int c = 0; c <= n; ++c) {
    int piv = c;
    for (int r = c + 1; r <= n; ++r)
      if (std::fabs(m[r][c]) > std::fabs(m[piv][c])) piv = r;
    std::swap(m[c], m[piv]);
    for (int r = 0; r <= n; ++r) {
      if (r == c) continue;
      const ld k = m[r][c] / m[c][c];
      for (int j = c; j <= n + 2; ++j) m[r][j] -= k * m[c][j];
    }
  }
  std::vector<double> xy;
  for (int i = 0; i <= n; ++i) {
    xy.push_back(static_cast<double>(m[i][n + 1] / m[i][i]));
    xy.push_back(static_cast<double>(m[i][n + 2] / m[i][i]));
  }
  return clamped(n + 1, xy);
}

// y = sign * x^k + gap over x in [-1, 1].
Curve power(int k, double sign, double gap = 0.0) {
  return bezier_through(k, [&](ld u, ld* x, ld* y) {
    *x = 2 * u - 1;
    *y = sign * std::pow(*x, static_cast<ld>(k)) + gap;
  });
}

Curve reversed(const Curve& c) {
  Curve r = c;
  const std::size_t n = c.num_poles(), k = c.knots.size();
  for (std::size_t i = 0; i < n; ++i)
    for (int d = 0; d < c.dim; ++d) r.poles[i * c.dim + d] = c.poles[(n - 1 - i) * c.dim + d];
  if (!c.weights.empty())
    for (std::size_t i = 0; i < n; ++i) r.weights[i] = c.weights[n - 1 - i];
  for (std::size_t i = 0; i < k; ++i) r.knots[i] = c.start() + c.end() - c.knots[k - 1 - i];
  return r;
}

// The piece of a polynomial curve over [u0, u1], by knot insertion to full multiplicity.
Curve piece(const Curve& c, double u0, double u1) {
  Curve cur = c;
  for (const double u : {u0, u1}) {
    const int times = cur.order - 1 - knot_multiplicity(cur.knots, u);
    if (times <= 0) continue;
    InsertInput in;
    in.order = cur.order;
    in.dim = cur.dim;
    in.num_poles = cur.num_poles();
    in.knots = cur.knots;
    in.poles = cur.poles.data();
    Curve next = cur;
    next.knots.resize(cur.knots.size() + times);
    next.poles.resize(cur.poles.size() + static_cast<std::size_t>(times * cur.dim));
    EXPECT_EQ(insert_knot(in, u, times, next.knots.data(), next.poles.data(), nullptr), KB_OK);
    cur = next;
  }
  // With u0 and u1 of multiplicity order - 1 (order at the domain's ends) the curve passes
  // through the pole before the first knot after u0's run, and the one before u1's run.
  Curve out;
  out.order = c.order;
  out.dim = c.dim;
  const auto k = static_cast<std::ptrdiff_t>(c.order);
  const auto last_u0 =
      std::find_if(cur.knots.rbegin(), cur.knots.rend(), [&](double v) { return v == u0; });
  const std::ptrdiff_t j0 = (cur.knots.rend() - last_u0 - 1) - (k - 1);
  const std::ptrdiff_t j1 =
      (std::find(cur.knots.begin(), cur.knots.end(), u1) - cur.knots.begin()) - 1;
  for (std::ptrdiff_t j = j0; j <= j1; ++j)
    for (int d = 0; d < c.dim; ++d) out.poles.push_back(cur.poles[j * c.dim + d]);
  for (std::ptrdiff_t i = 0; i < k; ++i) out.knots.push_back(u0);
  for (const double v : cur.knots)
    if (v > u0 && v < u1) out.knots.push_back(v);
  for (std::ptrdiff_t i = 0; i < k; ++i) out.knots.push_back(u1);
  return out;
}

// Seven transversal crossings: a wave of six half periods against a gently tilted curve.
Curve wave() {
  return clamped(4, {0, 1.5, 1, -1.5, 2, 1.5, 3, -1.5, 4, 1.5, 5, -1.5, 6, 1.5, 7, -1.5});
}
Curve tilted() { return clamped(4, {-0.2, 0.4, 2.0, 0.1, 4.5, -0.15, 7.2, -0.35}); }

TEST(CurveIntersection, SevenTransversalCrossingsOfTwoCubics) {
  const Curve a = wave(), b = tilted();
  const Result r = intersect(a, b);
  ASSERT_EQ(r.rc, KB_OK);
  EXPECT_EQ(r.points.size(), 7u);
  expect_on_both(a, b, r);
  expect_matches_oracle(a, b, r);
  for (const MeetPoint& p : r.points) EXPECT_EQ(p.contact, Contact::crossing);
  // The same with the operands exchanged and with either curve reparameterised or reversed.
  Curve b2 = b;
  for (double& k : b2.knots) k = 3.5 * k - 40.0;
  for (const Result& q : {intersect(b, a), intersect(a, b2), intersect(reversed(a), b)}) {
    ASSERT_EQ(q.points.size(), r.points.size());
    for (std::size_t i = 0; i < r.points.size(); ++i) {
      int matched = 0;
      for (const MeetPoint& p : q.points)
        if (std::hypot(p.x - r.points[i].x, p.y - r.points[i].y) <= kTol) ++matched;
      EXPECT_EQ(matched, 1);
    }
  }
}

TEST(CurveIntersection, TwoRandomCubicsOfTwoHundredPoles) {
  std::mt19937_64 rng(20240611);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  std::vector<double> pa, pb;
  for (int i = 0; i < 200; ++i) {
    pa.insert(pa.end(), {static_cast<double>(i), 0.6 * u(rng)});
    pb.insert(pb.end(), {i + 0.3 * u(rng), 0.6 * u(rng)});
  }
  const Curve a = clamped(4, pa), b = clamped(4, pb);
  const Result r = intersect(a, b);
  ASSERT_EQ(r.rc, KB_OK);
  EXPECT_GE(r.points.size(), 40u);
  EXPECT_LE(r.points.size(), 120u);
  expect_on_both(a, b, r);
  expect_matches_oracle(a, b, r, 96);
}

// y = x^k against y = -x^k: one contact at the apex, however flat (k up to 8), for rotated and
// scaled copies and either order of the operands.
TEST(CurveIntersection, TangentialContactIsOnePoint) {
  for (const int k : {2, 4, 8}) {
    for (const double angle : {0.0, 0.3, 1.0, 2.5}) {
      for (const double scale : {1e-3, 1.0, 1e3}) {
        SCOPED_TRACE(testing::Message() << "x^" << k << ", angle " << angle << ", scale " << scale);
        const Curve a = moved(power(k, 1.0), angle, scale, 3.0, -2.0);
        const Curve b = moved(power(k, -1.0), angle, scale, 3.0, -2.0);
        for (const bool swap : {false, true}) {
          const Result r = swap ? intersect(b, a) : intersect(a, b);
          ASSERT_EQ(r.rc, KB_OK);
          ASSERT_EQ(r.points.size(), 1u);
          EXPECT_TRUE(r.overlaps.empty());
          EXPECT_EQ(r.points[0].contact, Contact::touching);
          EXPECT_NEAR(r.points[0].s, 0.5, 1e-3);
          expect_on_both(swap ? b : a, swap ? a : b, r);
          // Where the curves are within tol of each other, about sqrt(tol scale) from the apex.
          EXPECT_LE(std::hypot(r.points[0].x - 3.0, r.points[0].y + 2.0),
                    std::pow(kTol * scale, 1.0 / k) * std::max(1.0, scale));
        }
      }
    }
  }
}

// y = x^2 + g against y = -x^2: a gap below tol touches once, a wider one misses; a negative
// gap crosses twice at x = +-sqrt(-g / 2), one point once the two are closer than tol.
TEST(CurveIntersection, NearTangentGapsAndDoubleCrossings) {
  struct Case {
    double gap;
    int points;
    Contact contact;
  };
  const Case cases[] = {
      {5e-7, 1, Contact::touching},  {1e-7, 1, Contact::touching},  {1e-8, 1, Contact::touching},
      {1e-9, 1, Contact::touching},  {1e-10, 1, Contact::touching}, {1e-11, 1, Contact::touching},
      {1e-12, 1, Contact::touching}, {2e-6, 0, Contact::touching},  {1e-5, 0, Contact::touching},
      {-1e-6, 2, Contact::crossing}, {-1e-8, 2, Contact::crossing}, {-1e-10, 2, Contact::crossing},
      {-1e-12, 2, Contact::crossing}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "gap " << c.gap);
    const Curve a = power(2, 1.0, c.gap), b = power(2, -1.0);
    const Result r = intersect(a, b);
    ASSERT_EQ(r.rc, KB_OK);
    ASSERT_EQ(static_cast<int>(r.points.size()), c.points);
    EXPECT_TRUE(r.overlaps.empty());
    expect_on_both(a, b, r);
    for (const MeetPoint& p : r.points) EXPECT_EQ(p.contact, c.contact);
    if (c.points == 2) {
      const double x = std::sqrt(-c.gap / 2.0);
      EXPECT_NEAR(r.points[0].x, -x, kTol);
      EXPECT_NEAR(r.points[1].x, x, kTol);
    }
  }
  // Crossings 4.5e-7 apart are one place.
  const Result r = intersect(power(2, 1.0, -1e-13), power(2, -1.0));
  EXPECT_EQ(r.points.size(), 1u);
}

// Straight lines of length L crossing at their middles at a small angle: they stay within tol
// of each other along their whole length (an overlap) when L / 2 sin(angle) <= tol, and cross
// once otherwise.
TEST(CurveIntersection, NearParallelLines) {
  for (const double angle : {1e-6, 1e-9, 1e-12, 1e-15}) {
    for (const double length : {1.0, 100.0, 2e4}) {
      SCOPED_TRACE(testing::Message() << "angle " << angle << ", length " << length);
      const double h = length / 2;
      const Curve a = clamped(2, {-h, 0.0, h, 0.0});
      const Curve b = clamped(2, {-h * std::cos(angle), -h * std::sin(angle), h * std::cos(angle),
                                  h * std::sin(angle)});
      const Result r = intersect(a, b);
      ASSERT_EQ(r.rc, KB_OK);
      expect_on_both(a, b, r);
      if (h * std::sin(angle) <= kTol) {
        EXPECT_TRUE(r.points.empty());
        ASSERT_EQ(r.overlaps.size(), 1u);
        EXPECT_EQ(r.overlaps[0].start.s, 0.0);
        EXPECT_EQ(r.overlaps[0].end.s, 1.0);
      } else {
        EXPECT_TRUE(r.overlaps.empty());
        ASSERT_EQ(r.points.size(), 1u);
        EXPECT_NEAR(r.points[0].x, 0.0, kTol / std::sin(angle));
      }
    }
  }
}

// A curve against itself reversed, against copies with other knots (affine and not) and
// against pieces of itself: one overlap, from end to end of the shorter one.
TEST(CurveIntersection, OverlapsWhateverTheParameterisation) {
  const Curve a = wave();
  Curve scaled = a;
  for (double& k : scaled.knots) k = 0.25 * k + 7.0;
  // The wave's first span traced at a non-uniform speed: degree 6, u -> u (1 + u) / 2.
  const Curve first = piece(a, 0.0, 1.0);
  const Curve warped = bezier_through(6, [&](ld u, ld* x, ld* y) {
    ld p[2];
    point_ld(first, u * (1 + u) / 2, p);
    *x = p[0];
    *y = p[1];
  });
  struct Case {
    const char* name;
    Curve b;
    double s0, s1;  // the overlap on A
  };
  const Case cases[] = {
      {"itself", a, 0.0, 5.0},
      {"reversed", reversed(a), 0.0, 5.0},
      {"knots scaled and shifted", scaled, 0.0, 5.0},
      {"a piece inside one span", piece(a, 1.25, 1.75), 1.25, 1.75},
      {"a piece over three spans", piece(a, 0.5, 3.2), 0.5, 3.2},
      {"the piece reversed", reversed(piece(a, 0.5, 3.2)), 0.5, 3.2},
      {"the first span, warped", warped, 0.0, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const bool swap : {false, true}) {
      const Result r = swap ? intersect(c.b, a) : intersect(a, c.b);
      ASSERT_EQ(r.rc, KB_OK);
      EXPECT_TRUE(r.points.empty());
      ASSERT_EQ(r.overlaps.size(), 1u);
      expect_on_both(swap ? c.b : a, swap ? a : c.b, r);
      const Overlap& o = r.overlaps[0];
      const double s0 = swap ? std::min(o.start.t, o.end.t) : o.start.s;
      const double s1 = swap ? std::max(o.start.t, o.end.t) : o.end.s;
      EXPECT_NEAR(s0, c.s0, 1e-9);
      EXPECT_NEAR(s1, c.s1, 1e-9);
    }
  }
}

// Overlaps that end where the curves part: polylines sharing a segment and leaving it at a
// corner, and a curve that follows another for one span and then turns away smoothly.
TEST(CurveIntersection, OverlapsEndWhereTheCurvesPart) {
  const Curve a = clamped(2, {0, 1, 1, 0, 3, 0, 4, 1});
  const Curve b = clamped(2, {0, -1, 1, 0, 3, 0, 4, -1});
  Result r = intersect(a, b);
  ASSERT_EQ(r.rc, KB_OK);
  EXPECT_TRUE(r.points.empty());
  ASSERT_EQ(r.overlaps.size(), 1u);
  EXPECT_NEAR(r.overlaps[0].start.x, 1.0, 2 * kTol);
  EXPECT_NEAR(r.overlaps[0].end.x, 3.0, 2 * kTol);
  expect_on_both(a, b, r);
  // A shorter polyline that follows the first along part of a segment and turns off at a
  // corner of its own: the overlap ends at the corner (where the nearest point of the other
  // curve is that corner), and the corner is not a point of its own.
  const Curve e = clamped(2, {0, 0, 3, 0, 3, 2});
  const Curve f = clamped(2, {1, 0, 2, 0, 2, -1});
  r = intersect(e, f);
  ASSERT_EQ(r.rc, KB_OK);
  EXPECT_TRUE(r.points.empty());
  ASSERT_EQ(r.overlaps.size(), 1u);
  EXPECT_NEAR(r.overlaps[0].start.x, 1.0, kTol);
  EXPECT_NEAR(r.overlaps[0].end.x, 2.0, 2 * kTol);
  expect_on_both(e, f, r);
  // One span in common up to (2.25, 0), then bending up and down (C1 at the junction): the
  // overlap runs to where the curves are tol apart, about 1e-3 past the junction.
  const Curve c = clamped(3, {0, 0, 1.5, 0, 3, 0, 4, 1});
  const Curve d = clamped(3, {0, 0, 1.5, 0, 3, 0, 4, -1});
  r = intersect(c, d);
  ASSERT_EQ(r.rc, KB_OK);
  ASSERT_EQ(r.overlaps.size(), 1u);
  EXPECT_TRUE(r.points.empty());
  EXPECT_EQ(r.overlaps[0].start.s, 0.0);
  EXPECT_GT(r.overlaps[0].end.x, 2.25);
  EXPECT_LT(r.overlaps[0].end.x, 2.26);
  expect_on_both(c, d, r);
}

// The standard rational circle (nine poles, four quadrants).
Curve circle(double cx, double cy, double r) {
  Curve c;
  c.order = 3;
  c.dim = 2;
  const double h = std::sqrt(0.5);
  const double xy[9][2] = {{1, 0},   {1, 1},  {0, 1},  {-1, 1}, {-1, 0},
                           {-1, -1}, {0, -1}, {1, -1}, {1, 0}};
  for (int i = 0; i < 9; ++i) {
    c.poles.push_back(cx + r * xy[i][0]);
    c.poles.push_back(cy + r * xy[i][1]);
    c.weights.push_back(i % 2 ? h : 1.0);
  }
  c.knots = {0, 0, 0, 0.25, 0.25, 0.5, 0.5, 0.75, 0.75, 1, 1, 1};
  return c;
}

// The x of a curve's point at u.
double line_x(const Curve& c, double u) {
  ld p[2];
  point_ld(c, u, p);
  return static_cast<double>(p[0]);
}

// The second quadrant of that circle, as its own rational record over [0, 1].
Curve piece_rational_quarter(double cx, double cy, double r) {
  Curve c;
  c.order = 3;
  c.dim = 2;
  c.poles = {cx, cy + r, cx - r, cy + r, cx - r, cy};
  c.weights = {1.0, std::sqrt(0.5), 1.0};
  c.knots = {0, 0, 0, 1, 1, 1};
  return c;
}

// Crossings exactly at knots, at end points and at the seam of a closed curve, found once.
TEST(CurveIntersection, CrossingsAtKnotsEndsAndSeamsAreFoundOnce) {
  const Curve line = clamped(4, {0, 0, 1, 0, 2, 0, 3, 0, 4, 0});  // knots 0 0 0 0 1 2 2 2 2
  struct Case {
    const char* name;
    Curve a, b;
    std::vector<std::array<double, 2>> at;
  };
  const Case cases[] = {
      {"at a knot of A",
       line,
       clamped(2, {line_x(line, 1.0), -1, line_x(line, 1.0), 1}),
       {{line_x(line, 1.0), 0}}},
      {"at the end of A", line, clamped(2, {4, -1, 4, 1}), {{4, 0}}},
      {"end to end at an angle", clamped(2, {0, 0, 1, 1}), clamped(2, {1, 1, 2, 0}), {{1, 1}}},
      {"end on the other's interior", clamped(2, {0, 0, 1, 1}), clamped(2, {0, 2, 2, 0}), {{1, 1}}},
      {"at knots of both",
       clamped(4, {0, 0, 0.5, 0.5, 1, 1, 1.5, 1.5, 2, 2}),
       clamped(4, {0, 2, 0.5, 1.5, 1, 1, 1.5, 0.5, 2, 0}),
       {{1, 1}}},
      {"through the seam of a circle", circle(0, 0, 1), clamped(2, {0.5, 0, 1.5, 0}), {{1, 0}}},
      {"through a knot of a circle", circle(0, 0, 1), clamped(2, {0, 0.5, 0, 1.5}), {{0, 1}}},
      {"through the seam and the opposite side",
       circle(0, 0, 1),
       clamped(2, {-2, 0, 2, 0}),
       {{-1, 0}, {1, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const bool swap : {false, true}) {
      const Result r = swap ? intersect(c.b, c.a) : intersect(c.a, c.b);
      ASSERT_EQ(r.rc, KB_OK);
      EXPECT_TRUE(r.overlaps.empty());
      ASSERT_EQ(r.points.size(), c.at.size());
      for (const auto& want : c.at) {
        int matched = 0;
        for (const MeetPoint& p : r.points)
          if (std::hypot(p.x - want[0], p.y - want[1]) <= kTol) ++matched;
        EXPECT_EQ(matched, 1);
      }
      expect_on_both(swap ? c.b : c.a, swap ? c.a : c.b, r);
    }
  }
}

// Arcs of one rational circle, one of them reversed: their common stretch, found as one segment.
TEST(CurveIntersection, RationalArcsOfOneCircleOverlap) {
  const Curve full = circle(1.0, 2.0, 3.0);
  const Curve quarter = piece_rational_quarter(1.0, 2.0, 3.0);
  for (const Curve& b : {quarter, reversed(quarter)}) {
    const Result r = intersect(full, b);
    ASSERT_EQ(r.rc, KB_OK);
    EXPECT_TRUE(r.points.empty());
    ASSERT_EQ(r.overlaps.size(), 1u);
    EXPECT_NEAR(r.overlaps[0].start.s, 0.25, 1e-12);
    EXPECT_NEAR(r.overlaps[0].end.s, 0.5, 1e-12);
    expect_on_both(full, b, r);
  }
  // Two whole circles are one overlap; a circle against a line through its centre crosses twice.
  Result r = intersect(full, full);
  ASSERT_EQ(r.overlaps.size(), 1u);
  EXPECT_EQ(r.overlaps[0].start.s, 0.0);
  EXPECT_EQ(r.overlaps[0].end.s, 1.0);
  r = intersect(full, clamped(2, {-5, 2, 7, 2}));
  ASSERT_EQ(r.points.size(), 2u);
  EXPECT_NEAR(r.points[0].x, 4.0, 1e-12);
  EXPECT_NEAR(r.points[1].x, -2.0, 1e-12);
}

TEST(CurveIntersection, Refusals) {
  const Curve good = wave();
  Curve bad_knots = good;
  std::swap(bad_knots.knots[4], bad_knots.knots[5]);
  Curve nan_pole = good;
  nan_pole.poles[3] = NAN;
  Curve huge_pole = good;
  huge_pole.poles[3] = 1e200;
  Curve zero_weight = circle(0, 0, 1);
  zero_weight.weights[1] = 0.0;
  Curve high = good;
  high.order = 51;
  struct Case {
    const char* name;
    Curve a;
    double tol;
    int rc;
  };
  const Case cases[] = {
      {"decreasing knots", bad_knots, kTol, KB_E_INVALID},
      {"a NaN pole", nan_pole, kTol, KB_E_INVALID},
      {"a pole beyond 1e150", huge_pole, kTol, KB_E_INVALID},
      {"a zero weight", zero_weight, kTol, KB_E_BAD_WEIGHT},
      {"order 51", high, kTol, KB_E_ORDER},
      {"tol 0", good, 0.0, KB_E_INVALID},
      {"tol NaN", good, NAN, KB_E_INVALID},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(intersect(c.a, good, c.tol).rc, c.rc);
    EXPECT_EQ(intersect(good, c.a, c.tol).rc, c.rc);
  }
}

// Every allocation the intersection makes may fail: the answer is KB_E_NO_MEMORY with empty
// results and nothing left allocated.
TEST(CurveIntersection, EveryAllocationFailureIsReported) {
  const Curve a = wave(), b = tilted(), tangent = power(2, 1.0), other = power(2, -1.0);
  const Curve quarter = piece_rational_quarter(0.0, 0.0, 1.0);
  const std::pair<Curve, Curve> pairs[] = {
      {a, b}, {tangent, other}, {a, reversed(a)}, {circle(0, 0, 1), quarter}};
  for (const auto& [x, y] : pairs) {
    int n = 1;
    for (; n < 10000; ++n) {
      SCOPED_TRACE(testing::Message() << "allocation " << n << " fails");
      Heap heap;
      heap.fail_at = n;
      const Allocator mem = heap.allocator();
      int rc;
      {
        Intersections out(mem);
        rc = intersect_curves(x.view(), y.view(), kTol, mem, &out);
        if (heap.failed) {
          EXPECT_EQ(rc, KB_E_NO_MEMORY);
          EXPECT_TRUE(out.points.empty());
          EXPECT_TRUE(out.overlaps.empty());
        }
      }
      EXPECT_EQ(heap.live, 0);
      if (!heap.failed) {
        EXPECT_EQ(rc, KB_OK);
        break;
      }
    }
    EXPECT_GT(n, 2);
  }
}

// ---- circles and arcs ------------------------------------------------------------------------

TEST(CircleIntersection, Table) {
  struct Case {
    const char* name;
    double c2x, c2y, r2;
    int count;
    std::vector<std::array<double, 2>> at;
  };
  // Circle 1: centre (0, 0), radius 1.
  const double h = std::sqrt(0.75);
  const Case cases[] = {
      {"two crossings, left of the centre line first", 1, 0, 1, 2, {{0.5, h}, {0.5, -h}}},
      {"touching outside", 2, 0, 1, 1, {{1, 0}}},
      {"apart by half tol: touching", 2 + 0.5 * kTol, 0, 1, 1, {{1 + 0.25 * kTol, 0}}},
      {"apart by twice tol", 2 + 2 * kTol, 0, 1, 0, {}},
      {"touching inside", 0.5, 0, 0.5, 1, {{1, 0}}},
      {"the larger one second, touching inside", -1, 0, 2, 1, {{1, 0}}},
      {"nested", 0.1, 0, 0.5, 0, {}},
      {"overlapping by 1e-13: two crossings closer than tol", 2 - 1e-13, 0, 1, 1, {{1, 0}}},
      {"coincident", 0.5 * kTol, 0, 1 + 0.5 * kTol, -1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const double c1[2] = {0, 0}, c2[2] = {c.c2x, c.c2y};
    int count = 7;
    double pts[2][2];
    ASSERT_EQ(intersect_circles(c1, 1.0, c2, c.r2, kTol, &count, pts), KB_OK);
    ASSERT_EQ(count, c.count);
    for (std::size_t k = 0; k < c.at.size(); ++k) {
      EXPECT_NEAR(pts[k][0], c.at[k][0], 1e-12);
      EXPECT_NEAR(pts[k][1], c.at[k][1], 1e-12);
    }
  }
  const double c1[2] = {0, 0};
  int count = 0;
  double pts[2][2];
  EXPECT_EQ(intersect_circles(c1, 0.0, c1, 1.0, kTol, &count, pts), KB_E_INVALID);
  EXPECT_EQ(intersect_circles(c1, NAN, c1, 1.0, kTol, &count, pts), KB_E_INVALID);
}

TEST(ArcIntersection, CrossingsOnBothArcs) {
  Heap heap;
  const Allocator mem = heap.allocator();
  Intersections out(mem);
  // Upper half of the unit circle against the upper half of the circle about (1, 0): one of
  // the two crossings of the circles, (0.5, h), lies on both.
  const CircleArc a{0, 0, 1, 0, kPi, true};
  const CircleArc b{1, 0, 1, kPi, kPi, false};  // from (0, 0) clockwise over the top
  ASSERT_EQ(intersect_arcs(a, b, kTol, &out), KB_OK);
  ASSERT_EQ(out.points.size(), 1u);
  EXPECT_NEAR(out.points[0].x, 0.5, 1e-12);
  EXPECT_NEAR(out.points[0].s, kPi / 3, 1e-12);
  EXPECT_NEAR(out.points[0].t, kPi / 3, 1e-12);
  // A crossing within tol beyond an arc's end still counts, at that end.
  const CircleArc shorter{0, 0, 1, 0, kPi / 3 - 0.5 * kTol, true};
  ASSERT_EQ(intersect_arcs(shorter, b, kTol, &out), KB_OK);
  ASSERT_EQ(out.points.size(), 1u);
  EXPECT_EQ(out.points[0].s, shorter.sweep);
}

TEST(ArcIntersection, ArcsOfOneCircle) {
  Heap heap;
  const Allocator mem = heap.allocator();
  Intersections out(mem);
  struct Case {
    const char* name;
    CircleArc a, b;
    int points;
    std::vector<std::array<double, 2>> overlaps;  // (start, end) on a, as swept angles
  };
  const Case cases[] = {
      {"nested", {0, 0, 1, 0, kPi, true}, {0, 0, 1, 1, 1, true}, 0, {{1, 2}}},
      {"the first clockwise",
       {0, 0, 1, kPi, kPi, false},
       {0, 0, 1, 1, 1, true},
       0,
       {{kPi - 2, kPi - 1}}},
      {"the second over the first's start",
       {0, 0, 1, 1, 4, true},
       {0, 0, 1, 0.5, 1, true},
       0,
       {{0, 0.5}}},
      {"two stretches",
       {0, 0, 1, 0, 5, true},
       {0, 0, 1, 4, 3, true},
       0,
       {{0, 7 - 2 * kPi}, {4, 5}}},
      {"end to end: a point", {0, 0, 1, 0, 1, true}, {0, 0, 1, 1, 1, true}, 1, {}},
      {"apart", {0, 0, 1, 0, 1, true}, {0, 0, 1, 2, 1, true}, 0, {}},
      {"two whole circles",
       {0, 0, 1, 0, 2 * kPi, true},
       {0, 0, 1, 0, 2 * kPi, false},
       0,
       {{0, 2 * kPi}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(intersect_arcs(c.a, c.b, kTol, &out), KB_OK);
    EXPECT_EQ(static_cast<int>(out.points.size()), c.points);
    ASSERT_EQ(out.overlaps.size(), c.overlaps.size());
    for (std::size_t k = 0; k < c.overlaps.size(); ++k) {
      EXPECT_NEAR(out.overlaps[k].start.s, c.overlaps[k][0], 1e-12);
      EXPECT_NEAR(out.overlaps[k].end.s, c.overlaps[k][1], 1e-12);
    }
  }
  const CircleArc bad{0, 0, 1, 0, 7.0, true};
  EXPECT_EQ(intersect_arcs(bad, bad, kTol, &out), KB_E_INVALID);
}

}  // namespace
}  // namespace kelbra::test

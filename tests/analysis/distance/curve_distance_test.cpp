// Distances between curves: the distance-line family on a table of kind pairs with closed-form
// answers and against a sampling oracle, two lines, two arcs, a line against an arc, the
// nearest and farthest pairs with parallel tangents, ties, and allocation failures.
#include <gtest/gtest.h>
#include <kelbra.h>
#include <qvgeom2d.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "tests/support/alloc_failure.h"
#include "tests/support/corpus.h"
#include "tests/support/tolerance_scope.h"

namespace {

using qv::test::TypedCurve;
constexpr double kPi = std::numbers::pi;
constexpr double kTol = 1e-6;  // the distance tolerance of every test here

double dist(const GPosition2d& a, const GPosition2d& b) { return std::hypot(a.x - b.x, a.y - b.y); }

GLine2d seg(GPosition2d a, GPosition2d b) {
  GLine2d l{};
  int s = -1;
  QVLineByPtPt2d(&l, &a, &b, &s);
  EXPECT_EQ(s, QV_OK);
  return l;
}
GEllipse2d circle(GPosition2d c, double r) { return GEllipse2d{c, {r, 0}, 1.0, 1}; }
GArc2d circle_arc(GPosition2d c, double r, double a0, double a1) {
  return GArc2d{circle(c, r), a0, a1};
}

// ---- the oracle: both curves sampled densely, the best pairs refined -----------------------

struct Sampled {
  const GTypedCurve2d* c;
  double lo, hi;
  GPosition2d at(long double t) const {
    GPosition2d p{};
    int s = -1;
    QVGTypedCurveGetPositionFromParameter2d(c, static_cast<double>(t), &p, &s);
    EXPECT_EQ(s, QV_OK);
    return p;
  }
};

Sampled sampled(const GTypedCurve2d* c) {
  Sampled r{c, 0, 0};
  int s = -1;
  QVTypedCurveGetParameterRange2d(c, &r.lo, &r.hi, &s);
  EXPECT_EQ(s, QV_OK);
  if (c->type == QV_TAG_ARC) {  // an arc across the seam runs on past 2 pi (or below 0)
    const bool up = static_cast<const GArc2d*>(c->pCurve)->ellipse.orientation != 0;
    if (up && r.hi < r.lo) r.hi += 2 * kPi;
    if (!up && r.hi > r.lo) r.hi -= 2 * kPi;
  }
  return r;
}

long double ldist(const GPosition2d& a, const GPosition2d& b) {
  const long double dx = static_cast<long double>(a.x) - b.x,
                    dy = static_cast<long double>(a.y) - b.y;
  return std::sqrt(dx * dx + dy * dy);
}

template <class F>
long double golden(F f, long double lo, long double hi) {
  const long double g = (std::sqrt(5.0L) - 1.0L) / 2.0L;
  for (int k = 0; k < 60; ++k) {
    const long double x1 = hi - g * (hi - lo), x2 = lo + g * (hi - lo);
    if (f(x1) < f(x2))
      hi = x2;
    else
      lo = x1;
  }
  return 0.5L * (lo + hi);
}

// The smallest distance between two bounded typed curves.
double oracle(const GTypedCurve2d* ca, const GTypedCurve2d* cb, int n = 300) {
  const Sampled a = sampled(ca), b = sampled(cb);
  const long double ha = (static_cast<long double>(a.hi) - a.lo) / n;
  const long double hb = (static_cast<long double>(b.hi) - b.lo) / n;
  std::vector<GPosition2d> pa(n + 1), pb(n + 1);
  for (int i = 0; i <= n; ++i) pa[i] = a.at(i == n ? a.hi : a.lo + i * ha);
  for (int j = 0; j <= n; ++j) pb[j] = b.at(j == n ? b.hi : b.lo + j * hb);
  struct Cand {
    long double v;
    int i, j;
  };
  std::vector<Cand> cands;
  for (int i = 0; i <= n; ++i)
    for (int j = 0; j <= n; ++j) cands.push_back({ldist(pa[i], pb[j]), i, j});
  std::partial_sort(cands.begin(), cands.begin() + 24, cands.end(),
                    [](const Cand& x, const Cand& y) { return x.v < y.v; });
  long double best = cands[0].v;
  for (int k = 0; k < 24; ++k) {
    long double s = a.lo + cands[k].i * ha, t = b.lo + cands[k].j * hb;
    // Within two steps either side and the range (which runs down for a clockwise arc).
    const long double slo = std::max<long double>(std::min(a.lo, a.hi), s - 2 * std::fabs(ha));
    const long double shi = std::min<long double>(std::max(a.lo, a.hi), s + 2 * std::fabs(ha));
    const long double tlo = std::max<long double>(std::min(b.lo, b.hi), t - 2 * std::fabs(hb));
    const long double thi = std::min<long double>(std::max(b.lo, b.hi), t + 2 * std::fabs(hb));
    for (int round = 0; round < 10; ++round) {
      const GPosition2d ps = a.at(s);
      t = golden([&](long double x) { return ldist(ps, b.at(x)); }, tlo, thi);
      const GPosition2d pt = b.at(t);
      s = golden([&](long double x) { return ldist(a.at(x), pt); }, slo, shi);
    }
    best = std::min(best, ldist(a.at(s), b.at(t)));
  }
  return static_cast<double>(best);
}

class CurveDistance : public testing::Test {
 protected:
  qv::test::ToleranceScope tol_{kTol, 1e-12};
};

// The distance line's own consistency: end the distance between its root and its far point,
// which lie on the two curves.
void expect_on(const GTypedCurve2d* c, const GPosition2d& p, double within) {
  double d = -1;
  int s = -1;
  QVMinDistPtTCv2d(c, &p, &d, &s);
  ASSERT_EQ(s, QV_OK);
  EXPECT_LE(d, within);
}

TEST_F(CurveDistance, DistanceLinesOfEveryPairInClosedForm) {
  struct Case {
    std::string name;
    TypedCurve a, b;
    double distance;
    GPosition2d root;  // the nearest point of the first curve
  };
  std::vector<Case> cases;
  cases.push_back({"line line, skew ends",
                   qv::test::line({0, 0}, {1, 0}),
                   qv::test::line({4, 4}, {7, 8}),
                   5.0,
                   {1, 0}});
  cases.push_back({"line arc",
                   qv::test::line({-2, 5}, {2, 5}),
                   qv::test::arc({0, 0}, {2, 0}, 1.0, 0.0, kPi),
                   3.0,
                   {0, 5}});
  cases.push_back({"line ellipse",
                   qv::test::line({-5, 3}, {5, 3}),
                   qv::test::ellipse({0, 0}, {4, 0}, 0.5),
                   1.0,
                   {0, 3}});
  cases.push_back({"line B-spline",
                   qv::test::line({0, -1}, {4, -1}),
                   qv::test::bspline(2, {{0, 1}, {2, 0.5}, {4, 1}}, {0, 0, 1, 2, 2}),
                   1.5,
                   {2, -1}});
  cases.push_back({"arc arc",
                   qv::test::arc({0, 0}, {1, 0}, 1.0, -0.5, 0.5),
                   qv::test::arc({5, 0}, {2, 0}, 1.0, 2.5, 3.5),
                   2.0,
                   {1, 0}});
  cases.push_back({"arc ellipse",
                   qv::test::arc({0, 0}, {1, 0}, 1.0, 0.0, kPi),
                   qv::test::ellipse({0, 6}, {3, 0}, 0.5),
                   3.5,
                   {0, 1}});
  cases.push_back({"arc B-spline",
                   qv::test::arc({0, 0}, {1, 0}, 1.0, 0.0, kPi),
                   qv::test::bspline(2, {{-3, 4}, {3, 4}}, {0, 0, 1, 1}),
                   3.0,
                   {0, 1}});
  cases.push_back({"ellipse ellipse",
                   qv::test::ellipse({0, 0}, {3, 0}, 0.5),
                   qv::test::ellipse({10, 0}, {0, 2}, 0.5),
                   6.0,
                   {3, 0}});
  cases.push_back({"ellipse B-spline",
                   qv::test::ellipse({0, 0}, {2, 0}, 0.5),
                   qv::test::bspline(2, {{5, -3}, {5, 3}}, {0, 0, 1, 1}),
                   3.0,
                   {2, 0}});
  cases.push_back({"B-spline B-spline",
                   qv::test::bspline(3, {{0, 0}, {1, 2}, {2, 0}}, {0, 0, 0, 1, 1, 1}),
                   qv::test::bspline(3, {{0, 4}, {1, 2}, {2, 4}}, {0, 0, 0, 1, 1, 1}),
                   2.0,
                   {1, 1}});
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    GLine2d r{};
    int s = -1;
    const void* a = c.a->pCurve;
    const void* b = c.b->pCurve;
    const unsigned char ta = c.a->type, tb = c.b->type;
    auto L = [](const void* p) { return static_cast<const GLine2d*>(p); };
    auto A = [](const void* p) { return static_cast<const GArc2d*>(p); };
    auto E = [](const void* p) { return static_cast<const GEllipse2d*>(p); };
    auto C = [](const void* p) { return static_cast<const GBspCurve2d*>(p); };
    if (ta == QV_TAG_LINE && tb == QV_TAG_LINE) QVMinDistLnLnLn2d(L(a), L(b), &r, &s);
    if (ta == QV_TAG_LINE && tb == QV_TAG_ARC) QVMinDistLnLnAr2d(L(a), A(b), &r, &s);
    if (ta == QV_TAG_LINE && tb == QV_TAG_ELLIPSE) QVMinDistLnLnEl2d(L(a), E(b), &r, &s);
    if (ta == QV_TAG_LINE && tb == QV_TAG_BSPLINE) QVMinDistLnLnCv2d(L(a), C(b), &r, &s);
    if (ta == QV_TAG_ARC && tb == QV_TAG_ARC) QVMinDistLnArAr2d(A(a), A(b), &r, &s);
    if (ta == QV_TAG_ARC && tb == QV_TAG_ELLIPSE) QVMinDistLnArEl2d(A(a), E(b), &r, &s);
    if (ta == QV_TAG_ARC && tb == QV_TAG_BSPLINE) QVMinDistLnArCv2d(A(a), C(b), &r, &s);
    if (ta == QV_TAG_ELLIPSE && tb == QV_TAG_ELLIPSE) QVMinDistLnElEl2d(E(a), E(b), &r, &s);
    if (ta == QV_TAG_ELLIPSE && tb == QV_TAG_BSPLINE) QVMinDistLnElCv2d(E(a), C(b), &r, &s);
    if (ta == QV_TAG_BSPLINE && tb == QV_TAG_BSPLINE) QVMinDistLnCvCv2d(C(a), C(b), &r, &s);
    ASSERT_EQ(s, QV_OK);
    EXPECT_NEAR(r.end, c.distance, kTol);
    EXPECT_EQ(r.start, 0.0);
    EXPECT_LT(dist(r.rootPoint, c.root), 1e-6);
    const GPosition2d far{r.rootPoint.x + r.end * r.direction.x,
                          r.rootPoint.y + r.end * r.direction.y};
    expect_on(c.b.get(), far, 1e-9);
    EXPECT_NEAR(std::hypot(r.direction.x, r.direction.y), 1.0, 1e-15);
  }
}

TEST_F(CurveDistance, CurvesThatMeetGiveTheUnitXDirectionAndNoLength) {
  const GEllipse2d a = circle({0, 0}, 1), b = circle({2, 0}, 1);  // touching at (1, 0)
  GLine2d r{};
  int s = -1;
  QVMinDistLnElEl2d(&a, &b, &r, &s);
  ASSERT_EQ(s, QV_OK);
  EXPECT_EQ(r.end, 0.0);
  EXPECT_EQ(r.direction.x, 1.0);
  EXPECT_EQ(r.direction.y, 0.0);
  EXPECT_LT(dist(r.rootPoint, {1, 0}), 1e-6);
  // Crossing lines: at the crossing.
  const GLine2d l1 = seg({0, 0}, {4, 4}), l2 = seg({0, 4}, {4, 0});
  QVMinDistLnLnLn2d(&l1, &l2, &r, &s);
  ASSERT_EQ(s, QV_OK);
  EXPECT_EQ(r.end, 0.0);
  EXPECT_LT(dist(r.rootPoint, {2, 2}), 1e-9);
}

// Several nearest pairs at one distance: which one the answer is.
TEST_F(CurveDistance, TiesGiveTheFirstPairAlongTheFirstCurve) {
  // Parallel lines side by side: the ends with a foot on the other line in order (first
  // line's start, its end, second line's start, its end), the first of equal ones kept.
  const GLine2d a = seg({0, 0}, {4, 0}), b = seg({1, 2}, {6, 2});
  GPosition2d p1, p2;
  double s1 = 0, s2 = 0, d = 0;
  int s = -1;
  QVMinDistInfLnLn2d(&a, &b, 0, &p1, &p2, &s1, &s2, &d, &s);
  ASSERT_EQ(s, QV_OK);
  EXPECT_NEAR(d, 2.0, 1e-12);
  EXPECT_LT(dist(p1, {4, 0}), 1e-12);  // the first line's start has no foot on the second,
  EXPECT_LT(dist(p2, {4, 2}), 1e-12);  // its end has
  EXPECT_EQ(s1, a.end);
  QVMinDistInfLnLn2d(&b, &a, 0, &p1, &p2, &s1, &s2, &d, &s);
  ASSERT_EQ(s, QV_OK);
  EXPECT_LT(dist(p1, {1, 2}), 1e-12);  // now the first line's start has one
  EXPECT_LT(dist(p2, {1, 0}), 1e-12);
  EXPECT_EQ(s1, b.start);
  // Parallel unbounded lines: the first line's start and its foot.
  QVMinDistInfLnLn2d(&a, &b, 1, &p1, &p2, &s1, &s2, &d, &s);
  ASSERT_EQ(s, QV_OK);
  EXPECT_LT(dist(p1, {0, 0}), 1e-12);
  EXPECT_LT(dist(p2, {0, 2}), 1e-12);
  // The same segments through the spline library: the smallest parameter on the first curve.
  GLine2d r{};
  QVMinDistLnLnLn2d(&a, &b, &r, &s);
  ASSERT_EQ(s, QV_OK);
  EXPECT_NEAR(r.end, 2.0, kTol);
  EXPECT_LT(dist(r.rootPoint, {1, 0}), 1e-6);
  // Concentric circles: every radial pair; the nearest points lie on one ray from the centre.
  const GEllipse2d inner = circle({1, 1}, 1), outer = circle({1, 1}, 3);
  QVMinDistLnElEl2d(&inner, &outer, &r, &s);
  ASSERT_EQ(s, QV_OK);
  EXPECT_NEAR(r.end, 2.0, kTol);
  EXPECT_NEAR(dist(r.rootPoint, {1, 1}), 1.0, 1e-9);
  const double radial = ((r.rootPoint.x - 1) * r.direction.x + (r.rootPoint.y - 1) * r.direction.y);
  EXPECT_NEAR(radial, 1.0, 1e-6);
  // A point at the centre of a circle: the point of angle 0.
  const GPosition2d centre{1, 1};
  QVMinDistLnElPt2d(&outer, &centre, &r, &s);
  ASSERT_EQ(s, QV_OK);
  EXPECT_NEAR(r.end, 3.0, 1e-12);
  EXPECT_NEAR(r.direction.x, 1.0, 1e-12);
}

struct Pair {
  std::string name;
  TypedCurve a, b;
};

TEST_F(CurveDistance, RandomAndHardPairsNeverMissTheMinimum) {
  std::mt19937_64 rng(16);
  std::uniform_real_distribution<double> u(-5.0, 5.0);
  std::vector<Pair> pairs;
  for (int k = 0; k < 12; ++k) {
    std::vector<GPosition2d> pa, pb;
    for (int i = 0; i < 6; ++i) pa.push_back({u(rng), u(rng)});
    for (int i = 0; i < 5; ++i) pb.push_back({u(rng) + 9.0, u(rng)});
    pairs.push_back(Pair{"random cubics " + std::to_string(k),
                         qv::test::bspline(4, pa, {0, 0, 0, 0, 1, 2, 3, 3, 3, 3}),
                         qv::test::bspline(3, pb, {0, 0, 0, 1, 2, 3, 3, 3})});
  }
  // Near-tangent: a circle and an arc of a circle hugging it from outside.
  pairs.push_back(Pair{"near-tangent", qv::test::ellipse({0, 0}, {3, 0}, 1.0),
                       qv::test::arc({0, 0}, {3.0001, 0}, 1.0, 0.2, 2.9)});
  // Two minima of almost equal depth: a cubic with two bumps under a line tilted a little.
  pairs.push_back(
      Pair{"two near-equal minima", qv::test::line({-4, 2}, {4, 2 + 4e-6}),
           qv::test::bspline(4, {{-4, 0}, {-2, 2}, {2, 2}, {4, 0}}, {0, 0, 0, 0, 1, 1, 1, 1})});
  // The minimum at a knot: a corner of an order-2 spline.
  pairs.push_back(Pair{"at a knot", qv::test::bspline(2, {{0, 0}, {2, 1}, {4, 0}}, {0, 0, 1, 2, 2}),
                       qv::test::ellipse({2, 4}, {2, 0}, 0.5)});
  // At the ends of both.
  pairs.push_back(Pair{"at the ends", qv::test::arc({0, 0}, {1, 0}, 1.0, 0.0, 1.0),
                       qv::test::bspline(3, {{4, -1}, {5, -3}, {7, -2}}, {0, 0, 0, 1, 1, 1})});
  for (Pair& pr : pairs) {
    SCOPED_TRACE(pr.name);
    double d = 0;
    qv::test::RecordPtr ea = qv::test::exchange_of(*pr.a.get());
    qv::test::RecordPtr eb = qv::test::exchange_of(*pr.b.get());
    int n = 0, rc = -1;
    double *pars1 = nullptr, *pars2 = nullptr, *pts1 = nullptr, *pts2 = nullptr;
    KbCurveCurveMinDist(&rc, ea.get(), eb.get(), &n, &pars1, &pars2, &pts1, &pts2, &d);
    ASSERT_EQ(rc, 0);
    ASSERT_GE(n, 1);
    for (double* arr : {pars1, pars2, pts1, pts2}) KbFree(arr);
    EXPECT_LE(d, oracle(pr.a.get(), pr.b.get()) + kTol);
  }
}

TEST_F(CurveDistance, TwoLinesAndTwoArcs) {
  GPosition2d p1, p2;
  double s1 = 0, s2 = 0, d = 0;
  int s = -1;
  // Crossing bounded lines: the crossing, on both.
  const GLine2d a = seg({0, 0}, {4, 4}), b = seg({0, 4}, {4, 0});
  QVMinDistInfLnLn2d(&a, &b, 0, &p1, &p2, &s1, &s2, &d, &s);
  ASSERT_EQ(s, QV_OK);
  EXPECT_LT(d, 1e-12);
  EXPECT_LT(dist(p1, {2, 2}), 1e-12);
  EXPECT_NEAR(s1, std::sqrt(8.0), 1e-12);
  // Skew segments that would cross when unbounded.
  const GLine2d c = seg({0, 0}, {1, 0}), e = seg({3, 1}, {3, 5});
  QVMinDistInfLnLn2d(&c, &e, 0, &p1, &p2, &s1, &s2, &d, &s);
  ASSERT_EQ(s, QV_OK);
  EXPECT_NEAR(d, std::hypot(2.0, 1.0), 1e-12);
  QVMinDistInfLnLn2d(&c, &e, 1, &p1, &p2, &s1, &s2, &d, &s);
  ASSERT_EQ(s, QV_OK);
  EXPECT_LT(d, 1e-12);
  EXPECT_LT(dist(p1, {3, 0}), 1e-12);
  EXPECT_NEAR(s1, 3.0, 1e-12);
  // Arcs apart, and their ellipses crossing.
  const GArc2d a1 = circle_arc({0, 0}, 1, -0.5, 0.5), a2 = circle_arc({3, 0}, 1.5, 2.8, 3.5);
  QVMinDistInfArAr2d(&a1, &a2, 0, &p1, &p2, &s1, &s2, &d, &s);
  ASSERT_EQ(s, QV_OK);
  EXPECT_NEAR(d, 0.5, kTol);
  EXPECT_LT(dist(p1, {1, 0}), 1e-6);
  EXPECT_NEAR(s1, 0.0, 1e-6);
  EXPECT_NEAR(s2, kPi, 1e-6);
  const GArc2d a3 = circle_arc({0, 0}, 1, 2.0, 2.5), a4 = circle_arc({1.5, 0}, 1, 4.0, 5.0);
  QVMinDistInfArAr2d(&a3, &a4, 1, &p1, &p2, &s1, &s2, &d, &s);
  ASSERT_EQ(s, QV_OK);
  EXPECT_EQ(d, 0.0);
  EXPECT_NEAR(dist(p1, {0, 0}), 1.0, 1e-9);
  EXPECT_NEAR(dist(p1, {1.5, 0}), 1.0, 1e-9);
  QVMinDistInfArAr2d(&a3, &a4, 0, &p1, &p2, &s1, &s2, &d, &s);
  ASSERT_EQ(s, QV_OK);
  EXPECT_GT(d, 0.1);
}

TEST_F(CurveDistance, LineAgainstArcOrEllipse) {
  GLine2d r{};
  int s = -1;
  struct Case {
    const char* name;
    GLine2d line;
    GArc2d arc;
    int infinite;
    double distance;
    GPosition2d root;
  };
  const GArc2d top = circle_arc({0, 0}, 2, 0.0, kPi);
  const GArc2d flat{GEllipse2d{{0, 0}, {4, 0}, 0.25, 1}, 0.0, 2 * kPi};
  const Case cases[] = {
      {"foot of the centre", seg({-3, 5}, {3, 5}), top, 0, 3.0, {0, 5}},
      {"line end against the arc", seg({3, 4}, {6, 4}), top, 0, std::hypot(3, 4) - 2, {3, 4}},
      {"arc end against the line", seg({3, -3}, {3, 3}), top, 0, 1.0, {3, 0}},
      // A segment inside the circle, away from the arc: nearest at its end, not at the foot
      // of the centre.
      {"segment inside the circle",
       seg({-1, 0.5}, {0.5, 0.5}),
       circle_arc({0, 0}, 2, 1.0, 3.0),
       0,
       2.0 - std::hypot(1.0, 0.5),
       {-1, 0.5}},
      {"unbounded line, circle", seg({10, 3}, {11, 3}), top, 1, 1.0, {0, 3}},
      // A short line far to the side of a flat ellipse: unbounded, its nearest point lies over
      // the ellipse, far beyond the line's own extent.
      {"unbounded short line, ellipse", seg({40, 5}, {40.5, 5}), flat, 1, 4.0, {0, 5}},
      {"meeting", seg({-3, 1}, {3, 1}), top, 0, 0.0, {-std::sqrt(3.0), 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QVMinDistLnILnAr2d(&c.line, &c.arc, c.infinite, &r, &s);
    ASSERT_EQ(s, QV_OK);
    EXPECT_NEAR(r.end, c.distance, kTol);
    EXPECT_LT(dist(r.rootPoint, c.root), 1e-5);
  }
  const GEllipse2d e{{0, 0}, {4, 0}, 0.25, 1};
  const GLine2d l = seg({40, 5}, {40.5, 5});
  QVMinDistLnILnEl2d(&l, &e, 1, &r, &s);
  ASSERT_EQ(s, QV_OK);
  EXPECT_NEAR(r.end, 4.0, kTol);
  // Rooted on the line toward the point, and rooted at the point toward the line.
  const GPosition2d p{2, 3};
  const GLine2d base = seg({0, 0}, {4, 0});
  GLine2d on_line{}, at_point{};
  QVMinDistLnILnPt2d(&base, &p, 0, &on_line, &s);
  ASSERT_EQ(s, QV_OK);
  QVMinDistLnLnPt2d(&base, &p, &at_point, &s);
  ASSERT_EQ(s, QV_OK);
  EXPECT_LT(dist(on_line.rootPoint, {2, 0}), 1e-12);
  EXPECT_LT(dist(at_point.rootPoint, p), 1e-12);
  EXPECT_NEAR(on_line.direction.y, 1.0, 1e-12);
  EXPECT_NEAR(at_point.direction.y, -1.0, 1e-12);
  const GPosition2d beyond{7, 4};
  QVMinDistLnILnPt2d(&base, &beyond, 0, &on_line, &s);
  EXPECT_LT(dist(on_line.rootPoint, {4, 0}), 1e-12);
  QVMinDistLnILnPt2d(&base, &beyond, 1, &on_line, &s);
  EXPECT_LT(dist(on_line.rootPoint, {7, 0}), 1e-12);
}

// ---- nearest and farthest pairs with parallel tangents -------------------------------------

struct MinMax {
  int status = -1, minFound = -1, maxFound = -1;
  double minPar1 = 0, minPar2 = 0, minDistance = 0, maxPar1 = 0, maxPar2 = 0, maxDistance = 0;
  GPosition2d minPoint1{}, minPoint2{}, maxPoint1{}, maxPoint2{};
  int minOn[2] = {-1, -1}, maxOn[2] = {-1, -1};
};

MinMax min_max(const GTypedCurve2d* a, const GTypedCurve2d* b) {
  MinMax m;
  QVMinMaxDist2TypedCurvesWithParTangents(a, b, &m.minFound, &m.minPar1, &m.minPar2, &m.minPoint1,
                                          &m.minPoint2, m.minOn, &m.minDistance, &m.maxFound,
                                          &m.maxPar1, &m.maxPar2, &m.maxPoint1, &m.maxPoint2,
                                          m.maxOn, &m.maxDistance, &m.status);
  return m;
}

TEST_F(CurveDistance, MinMaxOfCircles) {
  struct Case {
    const char* name;
    TypedCurve a, b;
    int minFound;
    double minDistance, maxDistance;
    GPosition2d near1, far1;
  };
  Case cases[] = {
      {"apart",
       qv::test::ellipse({0, 0}, {1, 0}, 1.0),
       qv::test::ellipse({5, 0}, {2, 0}, 1.0),
       1,
       2.0,
       8.0,
       {1, 0},
       {-1, 0}},
      {"overlapping",
       qv::test::ellipse({0, 0}, {2, 0}, 1.0),
       qv::test::ellipse({3, 0}, {2, 0}, 1.0),
       0,
       0.0,
       7.0,
       {2, 0},
       {-2, 0}},
      {"nested",
       qv::test::ellipse({0, 0}, {5, 0}, 1.0),
       qv::test::ellipse({1, 0}, {1, 0}, 1.0),
       1,
       3.0,
       7.0,
       {5, 0},
       {-5, 0}},
      // Concentric: the +x axis stands for the line of the centres.
      {"concentric",
       qv::test::ellipse({1, 1}, {1, 0}, 1.0),
       qv::test::ellipse({1, 1}, {3, 0}, 1.0),
       1,
       2.0,
       4.0,
       {2, 1},
       {0, 1}},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    const MinMax m = min_max(c.a.get(), c.b.get());
    ASSERT_EQ(m.status, QV_OK);
    EXPECT_EQ(m.minFound, c.minFound);
    EXPECT_EQ(m.maxFound, 1);
    EXPECT_NEAR(m.minDistance, c.minDistance, 1e-12);
    EXPECT_NEAR(m.maxDistance, c.maxDistance, 1e-12);
    if (c.minFound) {
      EXPECT_LT(dist(m.minPoint1, c.near1), 1e-12);
    }
    EXPECT_LT(dist(m.maxPoint1, c.far1), 1e-12);
    EXPECT_TRUE(std::isfinite(m.maxPoint2.x) && std::isfinite(m.maxPoint2.y));
    EXPECT_EQ(m.minOn[0], 1);
    EXPECT_EQ(m.maxOn[1], 1);
  }
}

TEST_F(CurveDistance, MinMaxOfEllipsesAndSplines) {
  // Two ellipses side by side: nearest 4 between the facing vertices, farthest 10 between the
  // far vertices.
  TypedCurve e1 = qv::test::ellipse({0, 0}, {2, 0}, 0.5),
             e2 = qv::test::ellipse({8, 0}, {0, 2}, 0.5);
  MinMax m = min_max(e1.get(), e2.get());
  ASSERT_EQ(m.status, QV_OK);
  EXPECT_EQ(m.minFound, 1);
  EXPECT_NEAR(m.minDistance, 5.0, kTol);
  EXPECT_LT(dist(m.minPoint1, {2, 0}), 1e-5);
  EXPECT_EQ(m.maxFound, 1);
  EXPECT_NEAR(m.maxDistance, 11.0, kTol);
  EXPECT_LT(dist(m.maxPoint1, {-2, 0}), 1e-5);
  EXPECT_LT(dist(m.maxPoint2, {9, 0}), 1e-5);
  // A B-spline bowl above a circle: its bottom is nearest.
  TypedCurve arch = qv::test::bspline(3, {{-2, 5}, {0, 3}, {2, 5}}, {0, 0, 0, 1, 1, 1});
  TypedCurve c = qv::test::ellipse({0, 0}, {1, 0}, 1.0);
  m = min_max(arch.get(), c.get());
  ASSERT_EQ(m.status, QV_OK);
  ASSERT_EQ(m.minFound, 1);
  EXPECT_NEAR(m.minDistance, 3.0, kTol);
  EXPECT_LT(dist(m.minPoint1, {0, 4}), 1e-6);
  EXPECT_LT(dist(m.minPoint2, {0, 1}), 1e-6);
  // A conic first and the B-spline second: the same pairs, each output exchanged.
  const MinMax w = min_max(c.get(), arch.get());
  ASSERT_EQ(w.status, QV_OK);
  EXPECT_EQ(w.minFound, m.minFound);
  EXPECT_NEAR(w.minDistance, m.minDistance, 1e-12);
  EXPECT_LT(dist(w.minPoint1, m.minPoint2), 1e-12);
  EXPECT_LT(dist(w.minPoint2, m.minPoint1), 1e-12);
  EXPECT_NEAR(w.minPar1, m.minPar2, 1e-12);
  EXPECT_NEAR(w.minPar2, m.minPar1, 1e-12);
  EXPECT_EQ(w.maxFound, m.maxFound);
  // A B-spline circle and a circle apart: the far pair bends apart.
  const double h = std::sqrt(0.5);
  TypedCurve round = qv::test::bspline(
      3, {{6, 0}, {6, 1}, {5, 1}, {4, 1}, {4, 0}, {4, -1}, {5, -1}, {6, -1}, {6, 0}},
      {0, 0, 0, 0.25, 0.25, 0.5, 0.5, 0.75, 0.75, 1, 1, 1}, {1, h, 1, h, 1, h, 1, h, 1});
  m = min_max(round.get(), c.get());
  ASSERT_EQ(m.status, QV_OK);
  EXPECT_EQ(m.minFound, 1);
  EXPECT_NEAR(m.minDistance, 3.0, kTol);
  EXPECT_EQ(m.maxFound, 1);
  EXPECT_NEAR(m.maxDistance, 7.0, kTol);
  EXPECT_LT(dist(m.maxPoint1, {6, 0}), 1e-6);
  EXPECT_LT(dist(m.maxPoint2, {-1, 0}), 1e-6);
  // Other kinds are refused.
  TypedCurve l = qv::test::line({0, 0}, {1, 1});
  EXPECT_EQ(min_max(l.get(), c.get()).status, QV_E_INVALID_ARG);
  EXPECT_EQ(min_max(c.get(), l.get()).status, QV_E_INVALID_ARG);
}

TEST_F(CurveDistance, AllocationFailuresReleaseEverything) {
  TypedCurve a = qv::test::bspline(4, {{0, 0}, {1, 2}, {3, 3}, {4, 1}}, {0, 0, 0, 0, 1, 1, 1, 1});
  TypedCurve b = qv::test::arc({2, -3}, {1, 0}, 1.0, 0.5, 2.5);
  qv::test::for_each_allocation_failure(
      [&](int* status) {
        GLine2d r{};
        QVMinDistLnArCv2d(&b.as<GArc2d>(), &a.as<GBspCurve2d>(), &r, status);
      },
      {QV_E_NO_MEMORY, QV_E_FAILED});
  qv::test::for_each_allocation_failure(
      [&](int* status) {
        MinMax m;
        QVMinMaxDist2TypedCurvesWithParTangents(
            a.get(), b.get(), &m.minFound, &m.minPar1, &m.minPar2, &m.minPoint1, &m.minPoint2,
            m.minOn, &m.minDistance, &m.maxFound, &m.maxPar1, &m.maxPar2, &m.maxPoint1,
            &m.maxPoint2, m.maxOn, &m.maxDistance, status);
      },
      {QV_E_NO_MEMORY, QV_E_FAILED});
}

// ---- two typed curves ------------------------------------------------------------------------

struct TypedAnswer {
  int status = -1;
  GPosition2d p1{NAN, NAN}, p2{NAN, NAN};
  double par1 = NAN, par2 = NAN, distance = NAN;
};

TypedAnswer typed_distance(const GTypedCurve2d* a, const GTypedCurve2d* b, int infinite) {
  TypedAnswer r;
  QVMinDistInfTCTC2d(a, b, infinite, &r.p1, &r.p2, &r.par1, &r.par2, &r.distance, &r.status);
  return r;
}

GPosition2d position_at(const GTypedCurve2d* c, double t) {
  GPosition2d p{NAN, NAN};
  int s = -1;
  QVGTypedCurveGetPositionFromParameter2d(c, t, &p, &s);
  EXPECT_EQ(s, QV_OK);
  return p;
}

// Every kind, and chains member by member, against two probes on either side: the oracle's
// minimum within the distance tolerance, points on their curves at the parameters given.
TEST_F(CurveDistance, TypedCurvesOfEveryKindMeetTheOracle) {
  std::vector<qv::test::Sample> corpus = qv::test::corpus();
  std::vector<Pair> probes;
  probes.push_back(Pair{"cubic below",
                        qv::test::bspline(4, {{-3, -4}, {0, -6}, {3, -3}, {6, -7}, {9, -5}},
                                          {0, 0, 0, 0, 1, 2, 2, 2, 2}),
                        {}});
  probes.push_back(Pair{"arc above", qv::test::arc({3, 9}, {2, 0}, 1.0, 3.5, 6.0), {}});
  for (qv::test::Sample& sample : corpus) {
    for (Pair& probe : probes) {
      for (const bool first : {true, false}) {
        SCOPED_TRACE(sample.name + " / " + probe.name + (first ? "" : ", exchanged"));
        const GTypedCurve2d* a = first ? sample.curve.get() : probe.a.get();
        const GTypedCurve2d* b = first ? probe.a.get() : sample.curve.get();
        const TypedAnswer r = typed_distance(a, b, 0);
        ASSERT_EQ(r.status, QV_OK);
        const double truth = oracle(a, b);
        EXPECT_LE(r.distance, truth + kTol);
        EXPECT_GE(r.distance, truth - kTol);
        EXPECT_NEAR(dist(r.p1, r.p2), r.distance, 1e-9);
        EXPECT_LE(dist(position_at(a, r.par1), r.p1), 10 * kTol);
        EXPECT_LE(dist(position_at(b, r.par2), r.p2), 10 * kTol);
      }
    }
  }
}

// Closed forms bounded and unbounded: a line or an arc against a B-spline curve (the wrappers),
// two chains, and curves that cross.
TEST_F(CurveDistance, TypedCurvesBoundedAndContinued) {
  const GLine2d l = seg({0, 0}, {1, 0});
  TypedCurve wall = qv::test::bspline(2, {{10, -1}, {10, 1}}, {0, 0, 2, 2});
  GPosition2d p1, p2;
  double s1 = 0, s2 = 0, d = 0;
  int s = -1;
  QVMinDistInfLnCv2d(&l, &wall.as<GBspCurve2d>(), 0, &p1, &p2, &s1, &s2, &d, &s);
  ASSERT_EQ(s, QV_OK);
  EXPECT_NEAR(d, 9.0, kTol);
  EXPECT_LT(dist(p1, {1, 0}), 1e-6);
  EXPECT_NEAR(s1, 1.0, 1e-6);
  EXPECT_NEAR(s2, 1.0, 1e-6);  // the spline library's parameter, the wall's middle
  // Unbounded, the line runs on into the wall: they meet at (10, 0), the line's parameter 10.
  QVMinDistInfLnCv2d(&l, &wall.as<GBspCurve2d>(), 1, &p1, &p2, &s1, &s2, &d, &s);
  ASSERT_EQ(s, QV_OK);
  EXPECT_LE(d, kTol);
  EXPECT_LT(dist(p1, {10, 0}), 1e-6);
  EXPECT_NEAR(s1, 10.0, 1e-6);
  // A quarter of the unit circle against a wall on its left: bounded the arc's top end, as
  // its whole circle the point of angle pi.
  const GArc2d quarter = circle_arc({0, 0}, 1, 0.0, kPi / 2);
  TypedCurve left = qv::test::bspline(2, {{-3, -1}, {-3, 1}}, {0, 0, 1, 1});
  QVMinDistInfArCv2d(&quarter, &left.as<GBspCurve2d>(), 0, &p1, &p2, &s1, &s2, &d, &s);
  ASSERT_EQ(s, QV_OK);
  EXPECT_NEAR(d, 3.0, kTol);
  EXPECT_LT(dist(p1, {0, 1}), 1e-6);
  EXPECT_NEAR(s1, kPi / 2, 1e-6);
  QVMinDistInfArCv2d(&quarter, &left.as<GBspCurve2d>(), 1, &p1, &p2, &s1, &s2, &d, &s);
  ASSERT_EQ(s, QV_OK);
  EXPECT_NEAR(d, 2.0, kTol);
  EXPECT_LT(dist(p1, {-1, 0}), 1e-6);
  EXPECT_NEAR(s1, kPi, 1e-6);
  // Two chains: the nearest pair lies on their second members, the parameters say so
  // (member index plus the ratio along it).
  std::vector<TypedCurve> ma, mb;
  ma.push_back(qv::test::line({0, 0}, {4, 0}));
  ma.push_back(qv::test::line({4, 0}, {4, 4}));
  mb.push_back(qv::test::line({10, 4}, {10, 0}));
  mb.push_back(qv::test::line({10, 0}, {6, 2}));
  TypedCurve ca = qv::test::chain(std::move(ma)), cb = qv::test::chain(std::move(mb));
  TypedAnswer r = typed_distance(ca.get(), cb.get(), 0);
  ASSERT_EQ(r.status, QV_OK);
  EXPECT_NEAR(r.distance, 2.0, kTol);
  EXPECT_LT(dist(r.p1, {4, 2}), 1e-6);
  EXPECT_LT(dist(r.p2, {6, 2}), 1e-6);
  EXPECT_NEAR(r.par1, 1.5, 1e-6);
  EXPECT_NEAR(r.par2, 2.0, 1e-6);
  // Crossing curves: distance 0, both points at the crossing.
  TypedCurve across = qv::test::line({2, -1}, {2, 3});
  r = typed_distance(ca.get(), across.get(), 0);
  ASSERT_EQ(r.status, QV_OK);
  EXPECT_LE(r.distance, kTol);
  EXPECT_LT(dist(r.p1, {2, 0}), 1e-6);
  EXPECT_LT(dist(r.p2, {2, 0}), 1e-6);
}

// Long chains: the pairs of members whose boxes cannot hold a nearer pair are passed over, and
// the answer is still the least over every pair of members.
TEST_F(CurveDistance, LongChainsGiveTheLeastOverAllPairsOfMembers) {
  std::mt19937_64 rng(7);
  std::uniform_real_distribution<double> jitter(-0.4, 0.4);
  auto zigzag = [&](double y0, int n) {
    std::vector<TypedCurve> m;
    GPosition2d at{0, y0};
    for (int i = 0; i < n; ++i) {
      const GPosition2d next{at.x + 1.0, y0 + jitter(rng)};
      if (i % 3 == 1)
        m.push_back(
            qv::test::bspline(3, {at, {at.x + 0.5, y0 + jitter(rng)}, next}, {0, 0, 0, 1, 1, 1}));
      else
        m.push_back(qv::test::line(at, next));
      at = next;
    }
    return qv::test::chain(std::move(m));
  };
  TypedCurve a = zigzag(0.0, 40), b = zigzag(1.5, 30);
  const auto& ma = a.as<GComplexString2d>();
  const auto& mb = b.as<GComplexString2d>();
  double least = INFINITY;
  for (uint32_t i = 0; i < ma.numCurves; ++i)
    for (uint32_t j = 0; j < mb.numCurves; ++j) {
      const TypedAnswer r = typed_distance(&ma.pCurves[i], &mb.pCurves[j], 0);
      ASSERT_EQ(r.status, QV_OK);
      least = std::min(least, r.distance);
    }
  const TypedAnswer r = typed_distance(a.get(), b.get(), 0);
  ASSERT_EQ(r.status, QV_OK);
  EXPECT_EQ(r.distance, least);
  EXPECT_LE(dist(position_at(a.get(), r.par1), r.p1), 10 * kTol);
  EXPECT_LE(dist(position_at(b.get(), r.par2), r.p2), 10 * kTol);
}

TEST_F(CurveDistance, TypedCurveRefusals) {
  TypedCurve line = qv::test::line({0, 0}, {1, 0});
  std::vector<TypedCurve> inner;
  inner.push_back(qv::test::line({0, 5}, {1, 5}));
  std::vector<TypedCurve> outer;
  outer.push_back(qv::test::chain(std::move(inner)));
  TypedCurve nested = qv::test::chain(std::move(outer));
  EXPECT_EQ(typed_distance(line.get(), nested.get(), 0).status, QV_E_INVALID_ARG);
  EXPECT_EQ(typed_distance(nested.get(), line.get(), 1).status, QV_E_INVALID_ARG);
  const GTypedCurve2d empty{nullptr, QV_TAG_LINE};
  EXPECT_EQ(typed_distance(line.get(), &empty, 0).status, QV_E_INVALID_ARG);
  TypedCurve none = qv::test::make_typed(QV_TAG_COMPLEX_STRING);  // no members
  EXPECT_EQ(typed_distance(none.get(), line.get(), 0).status, QV_E_INVALID_ARG);
  // A negative count stored in the unsigned field is refused before any member is read.
  const uint32_t held = nested.as<GComplexString2d>().numCurves;
  nested.as<GComplexString2d>().numCurves = static_cast<uint32_t>(-1);
  EXPECT_EQ(typed_distance(line.get(), nested.get(), 0).status, QV_E_INVALID_ARG);
  nested.as<GComplexString2d>().numCurves = held;
  // An open chain cannot be continued: refused when unbounded, answered when bounded.
  std::vector<TypedCurve> m;
  m.push_back(qv::test::line({0, 2}, {1, 2}));
  m.push_back(qv::test::line({1, 2}, {1, 3}));
  TypedCurve open = qv::test::chain(std::move(m));
  EXPECT_EQ(typed_distance(open.get(), line.get(), 1).status, QV_E_INVALID_ARG);
  EXPECT_EQ(typed_distance(open.get(), line.get(), 0).status, QV_OK);
  GPosition2d p;
  double t = 0;
  int s = -1;
  QVMinDistInfTCTC2d(line.get(), line.get(), 0, &p, nullptr, &t, &t, &t, &s);
  EXPECT_EQ(s, QV_E_INVALID_ARG);
  QVMinDistInfLnCv2d(nullptr, nullptr, 0, &p, &p, &t, &t, &t, nullptr);  // no status: no crash
}

TEST_F(CurveDistance, TypedCurveAllocationFailuresReleaseEverything) {
  std::vector<TypedCurve> m;
  m.push_back(qv::test::line({0, 0}, {2, 0}));
  m.push_back(qv::test::arc({2, 1}, {1, 0}, 1.0, 1.5 * kPi, 2 * kPi));
  TypedCurve a = qv::test::chain(std::move(m));
  TypedCurve b = qv::test::bspline(4, {{0, 5}, {1, 3}, {3, 4}, {4, 6}}, {0, 0, 0, 0, 1, 1, 1, 1});
  // Continued: an arc and a line, and the B-spline and the line (an open chain has no
  // continuation).
  TypedCurve arc = qv::test::arc({2, 1}, {1, 0}, 1.0, 1.5 * kPi, 2 * kPi);
  TypedCurve line = qv::test::line({0, 5}, {1, 6});
  struct Case {
    const char* name;
    const GTypedCurve2d *first, *second;
    int infinite;
  };
  for (const Case& pair :
       {Case{"bounded", a.get(), b.get(), 0}, Case{"continued arc", arc.get(), line.get(), 1},
        Case{"continued B-spline", b.get(), line.get(), 1}}) {
    SCOPED_TRACE(pair.name);
    qv::test::for_each_allocation_failure(
        [&](int* status) {
          GPosition2d p1, p2;
          double s1 = 0, s2 = 0, d = 0;
          QVMinDistInfTCTC2d(pair.first, pair.second, pair.infinite, &p1, &p2, &s1, &s2, &d,
                             status);
        },
        {QV_E_NO_MEMORY, QV_E_FAILED});
  }
}

}  // namespace

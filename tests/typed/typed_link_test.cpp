// Linking loose curves into chains: order, reversal and closure of each member, ends meeting
// within the distance tolerance and just beyond it, duplicates, and one chain built as a
// complex string.
#include <gtest/gtest.h>
#include <qvgeom2d.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "tests/support/alloc_failure.h"
#include "tests/support/corpus.h"
#include "tests/support/tolerance_scope.h"
#include "tests/typed/edit_checks.h"

namespace {

using qv::test::gap;
using qv::test::TypedCurve;

constexpr double kD = 1e-6;

struct Links {
  int status = -1;
  int chains = 0;
  std::vector<int> sizes, order, reversed, closed;
};

Links link(const std::vector<GTypedCurve2d>& curves) {
  const int n = static_cast<int>(curves.size());
  Links l;
  l.sizes.assign(n, -1);
  l.order.assign(n, -1);
  l.reversed.assign(n, -1);
  l.closed.assign(n, -1);
  QVGTypedCurvesLink2d(n, curves.data(), &l.chains, l.sizes.data(), l.order.data(),
                       l.reversed.data(), l.closed.data(), &l.status);
  return l;
}

std::vector<GTypedCurve2d> views(const std::vector<TypedCurve>& owned) {
  std::vector<GTypedCurve2d> out;
  for (const TypedCurve& c : owned) out.push_back(*c.get());
  return out;
}

// Every chain's members meet end to end as `reversed` turns them, every curve is used once,
// and `closed` says whether the chain's ends meet.
void expect_chains(const std::vector<GTypedCurve2d>& curves, const Links& l) {
  std::vector<int> used(curves.size(), 0);
  int at = 0;
  for (int c = 0; c < l.chains; ++c) {
    SCOPED_TRACE(testing::Message() << "chain " << c);
    GPosition2d first{}, last{};
    for (int i = 0; i < l.sizes[c]; ++i, ++at) {
      const int m = l.order[at];
      ASSERT_GE(m, 0);
      ++used[m];
      auto [s, e] = qv::test::ends_of(curves[m]);
      if (l.reversed[at]) std::swap(s, e);
      if (i == 0)
        first = s;
      else
        EXPECT_LT(gap(last, s), kD) << "member " << i;
      last = e;
    }
    EXPECT_EQ(l.closed[c], gap(first, last) < kD ? 1 : 0);
  }
  EXPECT_EQ(at, static_cast<int>(curves.size()));
  for (int u : used) EXPECT_EQ(u, 1);
}

TEST(Link, FourSidesOfASquareInScrambledOrderAndDirections) {
  qv::test::ToleranceScope tol(kD, 1e-12);
  std::vector<TypedCurve> sides;
  sides.push_back(qv::test::line({1, 1}, {1, 0}));  // the right side, downwards
  sides.push_back(qv::test::line({0, 1}, {0, 0}));  // the left side, downwards
  sides.push_back(qv::test::line({0, 0}, {1, 0}));  // the bottom
  sides.push_back(qv::test::line({0, 1}, {1, 1}));  // the top
  const std::vector<GTypedCurve2d> curves = views(sides);
  const Links l = link(curves);
  ASSERT_EQ(l.status, QV_OK);
  ASSERT_EQ(l.chains, 1);
  EXPECT_EQ(l.sizes[0], 4);
  EXPECT_EQ(l.closed[0], 1);
  EXPECT_EQ(l.order, (std::vector<int>{0, 2, 1, 3}));
  EXPECT_EQ(l.reversed, (std::vector<int>{0, 1, 1, 0}));
  expect_chains(curves, l);
}

// A closed triangle, an open chain of a line, an arc and a B-spline, and a lone circle, all
// mixed up, some reversed.
std::vector<TypedCurve> mixed() {
  std::vector<TypedCurve> m;
  m.push_back(qv::test::line({10, 0}, {12, 0}));  // the open chain's first member
  m.push_back(qv::test::line({1, 0}, {0, 0}));    // the loop
  // Clockwise from (14, 0) under the centre to (12, 0): the open chain's second, reversed.
  m.push_back(qv::test::arc({13, 0}, {1, 0}, 1.0, 0.0, std::numbers::pi, 0));
  m.push_back(qv::test::line({0.5, 1}, {1, 0}));  // the loop
  m.push_back(qv::test::ellipse({-5, -5}, {1, 0}, 1.0));
  m.push_back(qv::test::bspline(3, {{14, 0}, {15, 1}, {16, 0}}, {0, 0, 0, 1, 1, 1}));
  m.push_back(qv::test::line({0, 0}, {0.5, 1}));  // the loop
  return m;
}

TEST(Link, AClosedLoopAnOpenChainAndALoneClosedCurveInOneInput) {
  qv::test::ToleranceScope tol(kD, 1e-12);
  std::vector<TypedCurve> m = mixed();
  const std::vector<GTypedCurve2d> curves = views(m);
  const Links l = link(curves);
  ASSERT_EQ(l.status, QV_OK);
  ASSERT_EQ(l.chains, 3);
  expect_chains(curves, l);
  // The first chain starts at the first curve: the open one, line, arc reversed, B-spline.
  EXPECT_EQ(l.sizes[0], 3);
  EXPECT_EQ(std::vector<int>(l.order.begin(), l.order.begin() + 3), (std::vector<int>{0, 2, 5}));
  EXPECT_EQ(l.closed[0], 0);
  EXPECT_EQ(l.sizes[1], 3);
  EXPECT_EQ(l.closed[1], 1);
  EXPECT_EQ(l.sizes[2], 1);
  EXPECT_EQ(l.closed[2], 1);
  EXPECT_EQ(l.order[6], 4);
}

TEST(Link, AChainGrowsBackwardsFromItsFirstCurve) {
  qv::test::ToleranceScope tol(kD, 1e-12);
  std::vector<TypedCurve> m;
  m.push_back(qv::test::line({2, 0}, {3, 0}));
  m.push_back(qv::test::line({1, 0}, {0, 0}));  // reversed in front
  m.push_back(qv::test::line({1, 0}, {2, 0}));  // forwards in front
  const std::vector<GTypedCurve2d> curves = views(m);
  const Links l = link(curves);
  ASSERT_EQ(l.status, QV_OK);
  ASSERT_EQ(l.chains, 1);
  EXPECT_EQ(l.order, (std::vector<int>{1, 2, 0}));
  EXPECT_EQ(l.reversed, (std::vector<int>{1, 0, 0}));
  EXPECT_EQ(l.closed[0], 0);
  expect_chains(curves, l);
}

TEST(Link, EndsMeetWithinTheToleranceButNotJustBeyondIt) {
  qv::test::ToleranceScope tol(kD, 1e-12);
  for (const double offset : {0.5 * kD, 0.99 * kD, 1.01 * kD, 2 * kD}) {
    SCOPED_TRACE(offset);
    std::vector<TypedCurve> m;
    m.push_back(qv::test::line({0, 0}, {1, 0}));
    m.push_back(qv::test::line({1 + offset, 0}, {2, 1}));
    const std::vector<GTypedCurve2d> curves = views(m);
    const Links l = link(curves);
    ASSERT_EQ(l.status, QV_OK);
    EXPECT_EQ(l.chains, offset < kD ? 1 : 2);
    // Across a grid cell boundary too: the same pair shifted so the ends straddle one.
    std::vector<TypedCurve> shifted;
    const double x = 2 * kD * 1000;  // a multiple of the cell size
    shifted.push_back(qv::test::line({0, 0}, {x - 0.4 * offset, 0}));
    shifted.push_back(qv::test::line({x + 0.6 * offset, 0}, {x, 3}));
    const Links k = link(views(shifted));
    EXPECT_EQ(k.chains, offset < kD ? 1 : 2);
  }
}

// A duplicate of a member: the chain that meets it at a joint is ambiguous (status 15), and
// linking still groups every curve.
TEST(Link, DuplicatesMakeTheChainAmbiguous) {
  qv::test::ToleranceScope tol(kD, 1e-12);
  std::vector<TypedCurve> m = mixed();
  m.push_back(qv::test::line({0.5, 1}, {1, 0}));  // the loop's side once more
  m.push_back(qv::test::line({12, 0}, {10, 0}));  // the open chain's first line, reversed
  const std::vector<GTypedCurve2d> curves = views(m);
  const Links l = link(curves);
  EXPECT_EQ(l.status, QV_E_NO_CONFIG);
  expect_chains(curves, l);
  EXPECT_GE(l.chains, 4);
}

TEST(Link, RefusedCurvesAndCounts) {
  qv::test::ToleranceScope tol(kD, 1e-12);
  int chains = -1, s = -1;
  int sizes[1], order[1], reversed[1], closed[1];
  TypedCurve l = qv::test::line({0, 0}, {1, 0});
  QVGTypedCurvesLink2d(0, l.get(), &chains, sizes, order, reversed, closed, &s);
  EXPECT_EQ(s, QV_OK);
  EXPECT_EQ(chains, 0);
  QVGTypedCurvesLink2d(-1, l.get(), &chains, sizes, order, reversed, closed, &s);
  EXPECT_EQ(s, QV_E_INVALID_ARG);
  QVGTypedCurvesLink2d(1, l.get(), &chains, sizes, nullptr, reversed, closed, &s);
  EXPECT_EQ(s, QV_E_INVALID_ARG);
  TypedCurve fit = qv::test::make_typed(QV_TAG_FIT_CURVE);
  QVGTypedCurvesLink2d(1, fit.get(), &chains, sizes, order, reversed, closed, &s);
  EXPECT_EQ(s, QV_E_INVALID_ARG);
  EXPECT_EQ(chains, 0);
}

// The segments of one closed polygon, shuffled and randomly reversed.
std::vector<TypedCurve> polygon(int n, unsigned seed) {
  std::vector<GPosition2d> p;
  for (int i = 0; i < n; ++i) {
    const double a = 2 * std::numbers::pi * i / n, r = 100 + 10 * std::sin(7 * a);
    p.push_back({r * std::cos(a), r * std::sin(a)});
  }
  std::vector<TypedCurve> sides;
  std::mt19937 rng(seed);
  for (int i = 0; i < n; ++i) {
    const GPosition2d a = p[i], b = p[(i + 1) % n];
    sides.push_back(rng() % 2 ? qv::test::line(a, b) : qv::test::line(b, a));
  }
  std::shuffle(sides.begin(), sides.end(), rng);
  return sides;
}

TEST(Link, AShuffledPolygonOfTenThousandSidesIsOneClosedChain) {
  qv::test::ToleranceScope tol(kD, 1e-12);
  const std::vector<TypedCurve> sides = polygon(10000, 3);
  const std::vector<GTypedCurve2d> curves = views(sides);
  const Links l = link(curves);
  ASSERT_EQ(l.status, QV_OK);
  ASSERT_EQ(l.chains, 1);
  EXPECT_EQ(l.closed[0], 1);
  expect_chains(curves, l);
}

// Two thousand copies of each side of a triangle, shuffled: every corner is met by four
// thousand ends. Linking still takes each copy once, joins every chain end to end (three sides,
// or a side and a copy of it run back, closing; what is left over at the last, open) and
// reports the ambiguity, and does so without a pass over every end at each step.
TEST(Link, ThousandsOfCoincidentCopiesCloseIntoTriangles) {
  qv::test::ToleranceScope tol(kD, 1e-12);
  const GPosition2d a{0, 0}, b{4, 0}, c{0, 3};
  std::vector<TypedCurve> sides;
  std::mt19937 rng(11);
  for (int i = 0; i < 2000; ++i) {
    sides.push_back(rng() % 2 ? qv::test::line(a, b) : qv::test::line(b, a));
    sides.push_back(rng() % 2 ? qv::test::line(b, c) : qv::test::line(c, b));
    sides.push_back(rng() % 2 ? qv::test::line(c, a) : qv::test::line(a, c));
  }
  std::shuffle(sides.begin(), sides.end(), rng);
  const std::vector<GTypedCurve2d> curves = views(sides);
  const Links l = link(curves);
  EXPECT_EQ(l.status, QV_E_NO_CONFIG);
  ASSERT_GE(l.chains, 2000);
  ASSERT_LE(l.chains, 3000);
  int closed = 0;
  for (int k = 0; k < l.chains; ++k) closed += l.closed[k];
  EXPECT_GE(closed, l.chains - 3);  // only what is left over at the last stays open
  expect_chains(curves, l);
}

TEST(Link, OneChainBecomesAComplexStringOfCopies) {
  qv::test::ToleranceScope tol(kD, 1e-12);
  std::vector<TypedCurve> m;
  m.push_back(qv::test::line({0, 0}, {3, 0}));
  m.push_back(qv::test::line_string({{0, 0}, {0, 2}, {3, 2}}));  // reversed in the chain
  m.push_back(qv::test::arc({3, 1}, {1, 0}, 1.0, 1.5 * std::numbers::pi, 0.5 * std::numbers::pi));
  const std::vector<GTypedCurve2d> curves = views(m);
  qv::test::ComplexString cs;
  int linked = -1, s = -1;
  QVLinkTypedCurves2d(3, curves.data(), &linked, cs.get(), &s);
  ASSERT_EQ(s, QV_OK);
  ASSERT_EQ(linked, 1);
  ASSERT_EQ(cs->numCurves, 3u);
  EXPECT_EQ(cs->pCurves[0].type, QV_TAG_LINE);
  EXPECT_EQ(cs->pCurves[1].type, QV_TAG_ARC);
  EXPECT_EQ(cs->pCurves[2].type, QV_TAG_LINE_STRING);
  EXPECT_NE(cs->pCurves[2].pCurve, m[1]->pCurve);  // copies, not the caller's records
  EXPECT_LE(gap(static_cast<GLineString2d*>(cs->pCurves[2].pCurve)->pPoints[0], {3, 2}), 0);
  EXPECT_GE(cs->form, QV_FORM_CLOSED);
  int valid = 0;
  QVGComplexStringValid2d(cs.get(), &valid, &s);
  EXPECT_EQ(valid, 1);
  // Two chains: nothing built.
  m.push_back(qv::test::line({9, 9}, {10, 9}));
  qv::test::ComplexString none;
  QVLinkTypedCurves2d(4, views(m).data(), &linked, none.get(), &s);
  EXPECT_EQ(s, QV_OK);
  EXPECT_EQ(linked, 0);
  EXPECT_EQ(none->pCurves, nullptr);
}

TEST(Link, LinkingIntoAChainReleasesWhatItTookWhenMemoryRunsOut) {
  qv::test::ToleranceScope tol(kD, 1e-12);
  const std::vector<TypedCurve> sides = polygon(40, 5);
  const std::vector<GTypedCurve2d> curves = views(sides);
  qv::test::for_each_allocation_failure([&](int* status) {
    GComplexString2d cs{};
    int linked = -1;
    QVLinkTypedCurves2d(40, curves.data(), &linked, &cs, status);
    if (*status != QV_OK) {
      EXPECT_EQ(linked, 0);
      EXPECT_EQ(cs.pCurves, nullptr);
    }
    int ignored = 0;
    QVGComplexStringFreeMem2d(&cs, &ignored);
  });
}

}  // namespace

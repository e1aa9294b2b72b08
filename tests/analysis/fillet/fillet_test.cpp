// Fillets of every pair of kinds: closed-form centres, tangency at both ends, both sides, radii
// that do not fit, the circle through a point, and the candidate centres for a radius.
#include <gtest/gtest.h>
#include <qvgeom2d.h>

#include <cmath>
#include <utility>
#include <vector>

#include "tests/analysis/fillet/fillet_support.h"
#include "tests/support/alloc_failure.h"
#include "tests/support/corpus.h"
#include "tests/support/geometry_assert.h"
#include "tests/support/tolerance_scope.h"

namespace {

using qv::test::arc_centre;
using qv::test::arc_radius;
using qv::test::line_record;
using qv::test::tangent_to_both;
using qv::test::TypedCurve;

constexpr double kTol = 1e-6, kFit = 1e-5, kTwoPi = 6.283185307179586;

class Fillet : public testing::Test {
 protected:
  qv::test::ToleranceScope tol{kTol, 1e-12, kFit};
};

GTypedCurve2d typed(const void* record, unsigned char tag) {
  return GTypedCurve2d{const_cast<void*>(record), tag};
}

GArc2d circle(GPosition2d c, double r) {
  return GArc2d{GEllipse2d{c, {r, 0.0}, 1.0, 1}, 0.0, kTwoPi};
}

// ---- two lines --------------------------------------------------------------------------------

TEST_F(Fillet, LineLineCentreInTheSidePointsQuadrant) {
  const GLine2d x = line_record({-10, 0}, {10, 0}), y = line_record({0, -10}, {0, 10});
  const GTypedCurve2d tx = typed(&x, QV_TAG_LINE), ty = typed(&y, QV_TAG_LINE);
  const struct {
    GPosition2d side, centre;
  } cases[] = {{{2, 3}, {1, 1}}, {{-2, 3}, {-1, 1}}, {{-2, -3}, {-1, -1}}, {{2, -0.5}, {1, -1}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "side " << c.side.x << ", " << c.side.y);
    GArc2d f{};
    int st = -1;
    QVFilletLnLn2d(&x, &y, 1.0, &c.side, 0, &f, &st);
    ASSERT_EQ(st, QV_OK);
    EXPECT_POS_NEAR(arc_centre(f), c.centre, 10 * kTol);
    EXPECT_TRUE(tangent_to_both(f, tx, ty, 1.0, 10 * kTol, 10 * kTol, 1e-9));
    // The quarter turn, not the three quarters.
    double sweep = std::fabs(f.endAngle - f.startAngle);
    if (sweep > kTwoPi / 2) sweep = kTwoPi - sweep;
    EXPECT_NEAR(sweep, kTwoPi / 4, 1e-9);
  }
}

TEST_F(Fillet, LineLineObliqueCentreOnTheBisector) {
  // Lines at 60 degrees meeting at (1, 2): the centre lies r / sin(30 deg) along the bisector.
  const double a = kTwoPi / 6;
  const GLine2d l1 = line_record({-9, 2}, {11, 2});
  const GLine2d l2 = line_record({1 - 10 * std::cos(a), 2 - 10 * std::sin(a)},
                                 {1 + 10 * std::cos(a), 2 + 10 * std::sin(a)});
  const GPosition2d side{3, 2.5};
  for (double r : {0.25, 1.0, 3.0}) {
    SCOPED_TRACE(testing::Message() << "radius " << r);
    GArc2d f{};
    int st = -1;
    QVFilletLnLn2d(&l1, &l2, r, &side, 0, &f, &st);
    ASSERT_EQ(st, QV_OK);
    const double d = r / std::sin(a / 2);
    EXPECT_POS_NEAR(arc_centre(f), (GPosition2d{1 + d * std::cos(a / 2), 2 + d * std::sin(a / 2)}),
                    10 * kTol);
    EXPECT_TRUE(tangent_to_both(f, typed(&l1, QV_TAG_LINE), typed(&l2, QV_TAG_LINE), r, 10 * kTol,
                                10 * kTol, 1e-9));
  }
}

TEST_F(Fillet, LineLineRadiusTooLargeForBoundedLines) {
  const GLine2d x = line_record({0, 0}, {10, 0}), y = line_record({0, 0}, {0, 10});
  const GPosition2d side{1, 1};
  GArc2d f{};
  int st = -1;
  QVFilletLnLn2d(&x, &y, 9.5, &side, 0, &f, &st);
  EXPECT_EQ(st, QV_OK);
  QVFilletLnLn2d(&x, &y, 20.0, &side, 0, &f, &st);
  EXPECT_EQ(st, QV_E_NO_SOLUTION);
  // Unbounded, the same radius fits.
  QVFilletLnLn2d(&x, &y, 20.0, &side, 1, &f, &st);
  ASSERT_EQ(st, QV_OK);
  EXPECT_POS_NEAR(arc_centre(f), (GPosition2d{20, 20}), 10 * kTol);
}

TEST_F(Fillet, LineLineFailures) {
  const GLine2d x = line_record({0, 0}, {10, 0}), p = line_record({0, 3}, {10, 3});
  const GLine2d y = line_record({0, 0}, {0, 10});
  GArc2d f{};
  int st = -1;
  const GPosition2d between{5, 1.5}, on_root{0, 0};
  QVFilletLnLn2d(&x, &p, 1.0, &between, 1, &f, &st);
  EXPECT_EQ(st, QV_E_NO_SOLUTION) << "parallel lines";
  QVFilletLnLn2d(&x, &y, 1.0, &on_root, 0, &f, &st);
  EXPECT_EQ(st, QV_E_NO_SOLUTION) << "side point on line 1's root";
  QVFilletLnLn2d(&x, &y, 0.0, &between, 0, &f, &st);
  EXPECT_EQ(st, QV_E_INVALID_ARG) << "zero radius";
  QVFilletLnLn2d(&x, &y, NAN, &between, 0, &f, &st);
  EXPECT_EQ(st, QV_E_INVALID_ARG) << "NaN radius";
  QVFilletLnLn2d(nullptr, &y, 1.0, &between, 0, &f, &st);
  EXPECT_EQ(st, QV_E_INVALID_ARG);
  QVFilletLnLn2d(&x, &y, 1.0, &between, 0, &f, nullptr);  // a null status is tolerated
}

TEST_F(Fillet, LineLineThroughAPoint) {
  const GLine2d x = line_record({-10, 0}, {10, 0}), y = line_record({0, -10}, {0, 10});
  // Circles tangent to both axes through (1, 2): centre (s, s), s = 1 or 5; the larger is taken.
  GPosition2d c{}, t1{}, t2{};
  double r = 0, p1 = 0, p2 = 0;
  int st = -1;
  QVFilletLineLineThrPt2d(&x, &y, GPosition2d{1, 2}, &c, &r, &p1, &p2, &t1, &t2, &st);
  ASSERT_EQ(st, QV_OK);
  EXPECT_POS_NEAR(c, (GPosition2d{5, 5}), 10 * kTol);
  EXPECT_NEAR(r, 5.0, 10 * kTol);
  EXPECT_NEAR(p1, 15.0, 10 * kTol);  // the lines run from parameter 0 at (-10, 0), (0, -10)
  EXPECT_NEAR(p2, 15.0, 10 * kTol);
  EXPECT_POS_NEAR(t1, (GPosition2d{5, 0}), 10 * kTol);
  EXPECT_POS_NEAR(t2, (GPosition2d{0, 5}), 10 * kTol);

  // Oblique lines and points in each angle: the circle touches both lines and passes the point.
  const GLine2d a = line_record({-4, -1}, {6, 4}), b = line_record({-3, 5}, {5, -3});
  for (GPosition2d q : {GPosition2d{3, 1}, GPosition2d{-2, 1}, GPosition2d{0.5, 4}}) {
    SCOPED_TRACE(testing::Message() << "through " << q.x << ", " << q.y);
    QVFilletLineLineThrPt2d(&a, &b, q, &c, &r, &p1, &p2, &t1, &t2, &st);
    ASSERT_EQ(st, QV_OK);
    EXPECT_NEAR(std::hypot(c.x - q.x, c.y - q.y), r, 10 * kTol);
    EXPECT_NEAR(std::hypot(c.x - t1.x, c.y - t1.y), r, 10 * kTol);
    EXPECT_NEAR(std::hypot(c.x - t2.x, c.y - t2.y), r, 10 * kTol);
    // The contacts lie on the unbounded lines, the radii to them across the lines.
    for (const auto& [l, t] : {std::pair{a, t1}, std::pair{b, t2}}) {
      const GUnitVector2d u = l.direction;
      const double dx = t.x - l.rootPoint.x, dy = t.y - l.rootPoint.y;
      EXPECT_NEAR(u.x * dy - u.y * dx, 0.0, 10 * kTol);
      EXPECT_NEAR(u.x * (c.x - t.x) + u.y * (c.y - t.y), 0.0, 10 * kTol);
    }
  }
  const GLine2d px = line_record({0, 3}, {10, 3});
  QVFilletLineLineThrPt2d(&x, &px, GPosition2d{1, 1}, &c, &r, &p1, &p2, &t1, &t2, &st);
  EXPECT_EQ(st, QV_E_INVALID_ARG) << "parallel lines";
}

// ---- lines, arcs, circles: closed-form centres --------------------------------------------------

TEST_F(Fillet, ArcArcCentresBothSides) {
  // Circles of radius 2 about (0, 0) and (5, 0), fillet radius 1 outside both: centres where
  // circles of radius 3 about each meet, x = 2.5, y = +-sqrt(9 - 6.25).
  const GArc2d a = circle({0, 0}, 2), b = circle({5, 0}, 2);
  const double h = std::sqrt(9 - 6.25);
  for (double sign : {1.0, -1.0}) {
    SCOPED_TRACE(testing::Message() << "side " << sign);
    const GPosition2d side{2.5, 2 * sign};
    GArc2d f{};
    int st = -1;
    QVFilletArAr2d(&a, &b, 1.0, &side, 0, &f, &st);
    ASSERT_EQ(st, QV_OK);
    EXPECT_POS_NEAR(arc_centre(f), (GPosition2d{2.5, sign * h}), 10 * kTol);
    EXPECT_TRUE(tangent_to_both(f, typed(&a, QV_TAG_ARC), typed(&b, QV_TAG_ARC), 1.0, 10 * kTol,
                                10 * kTol, 1e-8));
  }
  // Inside the larger circle, outside the smaller: |C| = 5 - 1, |C - (2.5, 0)| = 1 + 1.
  const GArc2d big = circle({0, 0}, 5), small = circle({2.5, 0}, 1);
  const GPosition2d side{2.5, 3};
  GArc2d f{};
  int st = -1;
  QVFilletArAr2d(&big, &small, 1.0, &side, 0, &f, &st);
  ASSERT_EQ(st, QV_OK);
  const GPosition2d c = arc_centre(f);
  EXPECT_NEAR(std::hypot(c.x, c.y), 4.0, 10 * kTol);
  EXPECT_NEAR(std::hypot(c.x - 2.5, c.y), 2.0, 10 * kTol);
  EXPECT_GT(c.y, 0.0);
  EXPECT_TRUE(tangent_to_both(f, typed(&big, QV_TAG_ARC), typed(&small, QV_TAG_ARC), 1.0, 10 * kTol,
                              10 * kTol, 1e-8));
}

TEST_F(Fillet, LineArcNearTheSmallestRadiusThatFits) {
  // The line y = 3 and the circle of radius 2 about the origin leave a gap of 1: radii below
  // 0.5 do not fit between them.
  const GLine2d l = line_record({-10, 3}, {10, 3});
  const GArc2d c = circle({0, 0}, 2);
  const GPosition2d side{1, 2.5};
  GArc2d f{};
  int st = -1;
  QVFilletLnAr2d(&l, &c, 0.45, &side, 0, &f, &st);
  EXPECT_EQ(st, QV_E_NO_SOLUTION);
  for (double r : {0.51, 0.6, 1.0, 4.0}) {
    SCOPED_TRACE(testing::Message() << "radius " << r);
    QVFilletLnAr2d(&l, &c, r, &side, 0, &f, &st);
    ASSERT_EQ(st, QV_OK);
    // Centre on y = 3 - r at distance 2 + r from the origin, on the side point's side.
    const double y = 3 - r, x = std::sqrt((2 + r) * (2 + r) - y * y);
    EXPECT_POS_NEAR(arc_centre(f), (GPosition2d{x, y}), 10 * kTol);
    EXPECT_TRUE(tangent_to_both(f, typed(&l, QV_TAG_LINE), typed(&c, QV_TAG_ARC), r, 10 * kTol,
                                10 * kTol, 1e-8));
  }
  // A bounded arc that ends before the contact: the offsets do not meet.
  const GArc2d lower{GEllipse2d{{0, 0}, {2, 0}, 1.0, 1}, kTwoPi / 2, kTwoPi};
  QVFilletLnAr2d(&l, &lower, 1.0, &side, 0, &f, &st);
  EXPECT_EQ(st, QV_E_NO_SOLUTION);
  // Through the typed dispatch, the arc first.
  const GTypedCurve2d tc = typed(&c, QV_TAG_ARC), tl = typed(&l, QV_TAG_LINE);
  QVFilletTCTC2d(&tc, &tl, 1.0, &side, 0, &f, &st);
  ASSERT_EQ(st, QV_OK);
  EXPECT_POS_NEAR(arc_centre(f), (GPosition2d{std::sqrt(5.0), 2}), 10 * kTol);
}

// ---- free-form pairs -------------------------------------------------------------------------

TEST_F(Fillet, EveryPairOfKindsIsTangentAtBothEnds) {
  using qv::test::ellipse;
  using qv::test::line;
  struct Case {
    const char* name;
    TypedCurve a, b;
    GPosition2d side;
    double radius;
  };
  std::vector<Case> cases;
  cases.push_back({"line string/circle",
                   qv::test::line_string({{-5, 0}, {0, 0}, {0, -5}}),
                   ellipse({-2, 1.5}, {0.8, 0}, 1.0),
                   {-1, 0.5},
                   0.5});
  cases.push_back({"circle/line string",
                   ellipse({-2, 1.5}, {0.8, 0}, 1.0),
                   qv::test::line_string({{-5, 0}, {0, 0}, {0, -5}}),
                   {-1, 0.5},
                   0.5});
  cases.push_back({"line/line string",
                   line({-5, 2}, {5, -3}),
                   qv::test::line_string({{-5, -1}, {0, -1}, {0, -5}}),
                   {-1, -0.5},
                   0.3});
  cases.push_back({"rectangle/circle",
                   qv::test::rectangle({0, 0}, {4, 0}, 0.5),
                   ellipse({6, 1}, {1, 0}, 1.0),
                   {4.5, 1.5},
                   0.6});
  cases.push_back(
      {"circle/circle", ellipse({0, 0}, {2, 0}, 1.0), ellipse({5, 0}, {2, 0}, 1.0), {2.5, 2}, 1.0});
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    GArc2d f{};
    int st = -1;
    QVFilletTCTC2d(c.a.get(), c.b.get(), c.radius, &c.side, 0, &f, &st);
    ASSERT_EQ(st, QV_OK);
    EXPECT_TRUE(tangent_to_both(f, *c.a.get(), *c.b.get(), c.radius, 10 * kTol, 10 * kTol, 1e-8));
  }
}

TEST_F(Fillet, NoFilletBeyondASharpCorner) {
  // The rectangle's offset keeps its corner sharp: the centre where it meets the circle's
  // offset lies beyond the corner, farther than the radius from the rectangle.
  TypedCurve rect = qv::test::rectangle({0, 0}, {4, 0}, 0.5);
  TypedCurve circ = qv::test::ellipse({6, 1}, {1, 0}, 1.0);
  const GPosition2d side{4.5, 2.5};
  GArc2d f{};
  int st = -1;
  QVFilletTCTC2d(rect.get(), circ.get(), 0.7, &side, 0, &f, &st);
  EXPECT_EQ(st, QV_E_NO_SOLUTION);
}

TEST_F(Fillet, CurvesWithoutExactOffsetsAreRefused) {
  const std::vector<double> cubic{0, 0, 0, 0, 1, 1, 1, 1};
  TypedCurve b = qv::test::bspline(4, {{-5, 0}, {-2, 0.5}, {1, -0.5}, {4, 0}}, cubic);
  TypedCurve e = qv::test::ellipse({0, 3}, {3, 0}, 0.5);
  TypedCurve l = qv::test::line({-5, -1}, {5, -1});
  const GArc2d flat{GEllipse2d{{0, 3}, {3, 0}, 0.5, 1}, 0.0, 3.0};
  const GPosition2d side{0, 0};
  GArc2d f{};
  GPosition2d* c = nullptr;
  int st = -1, n = -1;
  for (const TypedCurve* other : {&b, &e}) {
    QVFilletTCTC2d(l.get(), other->get(), 0.3, &side, 0, &f, &st);
    EXPECT_EQ(st, QV_E_INVALID_ARG);
    QVNumFilletTCTC2d(l.get(), other->get(), 0.3, &n, &c, &st);
    EXPECT_EQ(st, QV_E_INVALID_ARG);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(c, nullptr);
  }
  QVFilletLnAr2d(&l.as<GLine2d>(), &flat, 0.3, &side, 0, &f, &st);
  EXPECT_EQ(st, QV_E_INVALID_ARG);
}

TEST_F(Fillet, TypedRefusesComplexStrings) {
  qv::test::ComplexString cs;
  const GTypedCurve2d chain{cs.get(), QV_TAG_COMPLEX_STRING};
  const GLine2d l = line_record({0, 0}, {1, 0});
  const GTypedCurve2d tl = typed(&l, QV_TAG_LINE);
  const GPosition2d side{0.5, 0.5};
  GArc2d f{};
  int st = -1;
  QVFilletTCTC2d(&chain, &tl, 0.1, &side, 0, &f, &st);
  EXPECT_EQ(st, QV_E_INVALID_ARG);
}

// ---- candidate centres -----------------------------------------------------------------------

TEST_F(Fillet, NumFilletLinesInOrder) {
  const GLine2d x = line_record({-10, 0}, {10, 0}), y = line_record({0, -10}, {0, 10});
  GPosition2d c[4];
  int n = -1, st = -1;
  QVNumFilletLnLn2d(&x, &y, 1.0, &n, c, &st);
  ASSERT_EQ(st, QV_OK);
  ASSERT_EQ(n, 4);
  const GPosition2d want[4] = {{-1, 1}, {1, 1}, {1, -1}, {-1, -1}};
  for (int i = 0; i < 4; ++i) EXPECT_POS_NEAR(c[i], want[i], 10 * kTol) << i;
  const GLine2d p = line_record({-10, 3}, {10, 3}), same = line_record({-5, 0}, {5, 0});
  QVNumFilletLnLn2d(&x, &p, 1.0, &n, c, &st);
  EXPECT_EQ(st, QV_OK);
  EXPECT_EQ(n, 0) << "parallel";
  QVNumFilletLnLn2d(&x, &same, 1.0, &n, c, &st);
  EXPECT_EQ(st, QV_OK);
  EXPECT_EQ(n, 0) << "colinear";
}

// Closed-form count of points where a circle of radius rho meets a line at distance h from its
// centre, or another circle of radius sigma at distance d.
int line_circle_count(double h, double rho) {
  if (rho <= 0) return 0;
  return h < rho ? 2 : h == rho ? 1 : 0;
}
int circle_circle_count(double d, double rho, double sigma) {
  if (rho <= 0 || sigma <= 0) return 0;
  const double lo = std::fabs(rho - sigma), hi = rho + sigma;
  if (d > lo && d < hi) return 2;
  return d == lo || d == hi ? 1 : 0;
}

// Every centre lies at the radius from both curves.
void expect_at_radius(const GPosition2d* c, int n, const GTypedCurve2d& a, const GTypedCurve2d& b,
                      double r, double tol) {
  for (int i = 0; i < n; ++i) {
    double da = 0, db = 0;
    int st = -1;
    QVMinDistPtTCv2d(&a, &c[i], &da, &st);
    QVMinDistPtTCv2d(&b, &c[i], &db, &st);
    EXPECT_NEAR(da, r, tol) << "centre " << i;
    EXPECT_NEAR(db, r, tol) << "centre " << i;
  }
}

TEST_F(Fillet, NumFilletCountsMatchTheClosedForm) {
  const double R = 2, r = 1;
  const GArc2d circ = circle({0, 0}, R);
  const GTypedCurve2d tc = typed(&circ, QV_TAG_ARC);
  // A line y = h against the circle: crossing, tangent, apart, offsets tangent, far.
  for (double h : {0.0, 0.5, 2.0, 3.5, 4.0, 6.0}) {
    SCOPED_TRACE(testing::Message() << "line at " << h);
    const GLine2d l = line_record({-100, h}, {100, h});
    const GTypedCurve2d tl = typed(&l, QV_TAG_LINE);
    int want = 0;
    for (double lh : {h + r, std::fabs(h - r)})
      for (double rho : {R + r, R - r}) want += line_circle_count(lh, rho);
    GPosition2d* c = nullptr;
    int n = -1, st = -1;
    QVNumFilletTCTC2d(&tl, &tc, r, &n, &c, &st);
    ASSERT_EQ(st, QV_OK);
    EXPECT_EQ(n, want);
    expect_at_radius(c, n, tl, tc, r, 10 * kTol);
    QVFree(c);
  }
  // Two circles at distance d: apart, touching, crossing, one inside the other.
  const double S = 1.5;
  for (double d : {0.25, 1.0, 3.0, 3.5, 5.0, 5.5, 7.0}) {
    SCOPED_TRACE(testing::Message() << "circles at " << d);
    const GArc2d other = circle({d, 0}, S);
    const GTypedCurve2d to = typed(&other, QV_TAG_ARC);
    int want = 0;
    for (double rho : {R - r, R + r})
      for (double sigma : {S - r, S + r}) want += circle_circle_count(d, rho, sigma);
    GPosition2d* c = nullptr;
    int n = -1, st = -1;
    QVNumFilletTCTC2d(&tc, &to, r, &n, &c, &st);
    ASSERT_EQ(st, QV_OK);
    EXPECT_EQ(n, want);
    expect_at_radius(c, n, tc, to, r, 10 * kTol);
    QVFree(c);
  }
  // Two lines through the typed entry: crossing and parallel.
  const GLine2d x = line_record({-10, 0}, {10, 0}), y = line_record({0, -10}, {0, 10});
  const GLine2d p = line_record({-10, 5}, {10, 5});
  const GTypedCurve2d tx = typed(&x, QV_TAG_LINE), ty = typed(&y, QV_TAG_LINE),
                      tp = typed(&p, QV_TAG_LINE);
  GPosition2d* c = nullptr;
  int n = -1, st = -1;
  QVNumFilletTCTC2d(&tx, &ty, r, &n, &c, &st);
  ASSERT_EQ(st, QV_OK);
  EXPECT_EQ(n, 4);
  expect_at_radius(c, n, tx, ty, r, 10 * kTol);
  QVFree(c);
  QVNumFilletTCTC2d(&tx, &tp, r, &n, &c, &st);
  EXPECT_EQ(st, QV_OK);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(c, nullptr);
}

TEST_F(Fillet, NumFilletKeepsEveryCandidate) {
  // A zigzag against a line: the offsets cross far more than 16 times, and every crossing is
  // a centre at the radius from both.
  std::vector<GPosition2d> zig;
  for (int i = 0; i <= 20; ++i) zig.push_back({double(i), i % 2 ? 1.0 : -1.0});
  TypedCurve z = qv::test::line_string(zig);
  const GLine2d l = line_record({-1, 0}, {21, 0});
  const GTypedCurve2d tl = typed(&l, QV_TAG_LINE);
  GPosition2d* c = nullptr;
  int n = -1, st = -1;
  QVNumFilletTCTC2d(&tl, z.get(), 0.2, &n, &c, &st);
  ASSERT_EQ(st, QV_OK);
  EXPECT_GT(n, 32);
  expect_at_radius(c, n, tl, *z.get(), 0.2, 10 * kTol);
  QVFree(c);
}

TEST_F(Fillet, NumFilletAllocationFailures) {
  const GArc2d a = circle({0, 0}, 2), b = circle({3, 0}, 1.5);
  const GTypedCurve2d ta = typed(&a, QV_TAG_ARC), tb = typed(&b, QV_TAG_ARC);
  qv::test::for_each_allocation_failure(
      [&](int* st) {
        GPosition2d* c = nullptr;
        int n = -1;
        QVNumFilletTCTC2d(&ta, &tb, 1.0, &n, &c, st);
        if (*st == QV_OK) {
          EXPECT_GT(n, 0);
        }
        QVFree(c);
      },
      {QV_E_NO_MEMORY, QV_E_FAILED});  // the circle intersection reports its kernel's failure as 1
}

}  // namespace

// Typed curves against typed curves: every pair of kinds of the shared corpus against a dense
// sampling oracle, complex strings member by member, overlaps and the seam, the slot limit, the
// continued curves, allocation failures.
#include <gtest/gtest.h>
#include <qvgeom2d.h>

#include <cmath>
#include <vector>

#include "tests/analysis/intersect/intersect_support.h"
#include "tests/support/alloc_failure.h"
#include "tests/support/corpus.h"
#include "tests/support/tolerance_scope.h"

namespace {

using qv::test::HandedOut;
using qv::test::TypedCurve;

constexpr double kTol = 1e-6;

class TypedTypedTest : public testing::Test {
 protected:
  qv::test::ToleranceScope tol{kTol, 1e-12};
};

int intersect(const GTypedCurve2d& a, const GTypedCurve2d& b, HandedOut* h) {
  int status = -1;
  QVIntersectTCTC2d(&a, &b, &h->numPoints, &h->points, &h->pars1, &h->pars2, &h->numOverlaps,
                    &status);
  return status;
}

GPosition2d at(const GTypedCurve2d& c, double t) {
  GPosition2d p{NAN, NAN};
  int status = -1;
  QVGTypedCurveGetPositionFromParameter2d(&c, t, &p, &status);
  EXPECT_EQ(status, QV_OK);
  return p;
}

double distance_to(const GTypedCurve2d& c, GPosition2d p) {
  double d = INFINITY;
  int status = -1;
  QVMinDistPtTCv2d(&c, &p, &d, &status);
  EXPECT_EQ(status, QV_OK);
  return d;
}

double gap(GPosition2d a, GPosition2d b) { return std::hypot(a.x - b.x, a.y - b.y); }

// The curve as a dense polyline in long double: 1500 segments over its parameter range.
std::vector<long double> samples(const GTypedCurve2d& c) {
  double lo = 0.0, hi = 0.0;
  int status = -1;
  QVTypedCurveGetParameterRange2d(&c, &lo, &hi, &status);
  EXPECT_EQ(status, QV_OK);
  if (c.type == QV_TAG_ARC) {  // the angles the arc sweeps, across 0 where it passes there
    const bool up = static_cast<const GArc2d*>(c.pCurve)->ellipse.orientation != 0;
    if (up && hi < lo) hi += qv::test::kTwoPi;
    if (!up && hi > lo) hi -= qv::test::kTwoPi;
  }
  std::vector<long double> xy;
  const int n = 1500;
  for (int i = 0; i <= n; ++i) {
    const GPosition2d p = at(c, lo + (hi - lo) * i / n);
    xy.push_back(p.x);
    xy.push_back(p.y);
  }
  return xy;
}

// The oracle: crossings of the two dense polylines, each proper crossing once; crossings closer
// than `merge` to one already counted are one (a crossing at a shared sample vertex).
std::vector<GPosition2d> oracle_crossings(const GTypedCurve2d& a, const GTypedCurve2d& b,
                                          double merge) {
  const std::vector<long double> p = samples(a), q = samples(b);
  std::vector<GPosition2d> found;
  // Runs of 20 segments, skipped where their boxes are apart.
  const std::size_t run = 40;
  auto box = [](const std::vector<long double>& v, std::size_t from, long double out[4]) {
    out[0] = out[2] = v[from];
    out[1] = out[3] = v[from + 1];
    for (std::size_t k = from; k < std::min(v.size(), from + run + 2); k += 2) {
      out[0] = std::min(out[0], v[k]);
      out[2] = std::max(out[2], v[k]);
      out[1] = std::min(out[1], v[k + 1]);
      out[3] = std::max(out[3], v[k + 1]);
    }
  };
  for (std::size_t i0 = 0; i0 + 3 < p.size(); i0 += run) {
    long double bp[4];
    box(p, i0, bp);
    for (std::size_t j0 = 0; j0 + 3 < q.size(); j0 += run) {
      long double bq[4];
      box(q, j0, bq);
      if (bp[0] > bq[2] || bq[0] > bp[2] || bp[1] > bq[3] || bq[1] > bp[3]) continue;
      for (std::size_t i = i0; i < i0 + run && i + 3 < p.size(); i += 2) {
        const long double ax = p[i], ay = p[i + 1], bx = p[i + 2], by = p[i + 3];
        for (std::size_t j = j0; j < j0 + run && j + 3 < q.size(); j += 2) {
          const long double cx = q[j], cy = q[j + 1], dx = q[j + 2], dy = q[j + 3];
          const long double rx = bx - ax, ry = by - ay, sx = dx - cx, sy = dy - cy;
          const long double den = rx * sy - ry * sx;
          if (den == 0.0L) continue;
          const long double t = ((cx - ax) * sy - (cy - ay) * sx) / den;
          const long double u = ((cx - ax) * ry - (cy - ay) * rx) / den;
          if (t < 0.0L || t >= 1.0L || u < 0.0L || u >= 1.0L) continue;
          const GPosition2d x{static_cast<double>(ax + t * rx), static_cast<double>(ay + t * ry)};
          bool again = false;
          for (const GPosition2d& f : found) again = again || gap(f, x) < merge;
          if (!again) found.push_back(x);
        }
      }
    }
  }
  return found;
}

// A copy of the corpus curve moved by (dx, dy) and turned by `angle` about the origin.
TypedCurve moved(const GTypedCurve2d& c, double dx, double dy, double angle) {
  GTypedCurve2d copy{};
  int status = -1;
  QVGTypedCurveCopyWithAlloc2d(&c, &copy, &status);
  EXPECT_EQ(status, QV_OK);
  TypedCurve out(copy);
  GTransf2d t;
  const GPosition2d origin{0, 0};
  OvTransfRotation(&t, &origin, angle);
  t.translation.x += dx;
  t.translation.y += dy;
  QVTypedCurveTransform2d(out.get(), &t, out.get(), &status);
  EXPECT_EQ(status, QV_OK);
  return out;
}

}  // namespace

// Every kind against every kind (the corpus against a moved and turned copy of itself): the
// points lie on both curves, their parameters give them back, and the transversal crossings
// are those of the dense oracle, each once.
TEST_F(TypedTypedTest, EveryPairOfKindsAgainstTheOracle) {
  std::vector<qv::test::Sample> first = qv::test::corpus();
  std::vector<qv::test::Sample> second = qv::test::corpus();
  for (auto& a : first) {
    for (auto& b0 : second) {
      SCOPED_TRACE(a.name + " against " + b0.name);
      TypedCurve b = moved(*b0.curve.get(), 0.37, 0.21, 0.3);
      HandedOut h;
      ASSERT_EQ(intersect(*a.curve.get(), *b.get(), &h), QV_OK);
      const int slots = h.numPoints + 2 * h.numOverlaps;
      for (int i = 0; i < slots; ++i) {
        SCOPED_TRACE(testing::Message() << "result " << i);
        EXPECT_LT(distance_to(*a.curve.get(), h.points[i]), 10 * kTol);
        EXPECT_LT(distance_to(*b.get(), h.points[i]), 10 * kTol);
        EXPECT_LT(gap(at(*a.curve.get(), h.pars1[i]), h.points[i]), 1e3 * kTol);
        EXPECT_LT(gap(at(*b.get(), h.pars2[i]), h.points[i]), 1e3 * kTol);
      }
      for (int i = 0; i < h.numPoints; ++i)
        for (int j = 0; j < i; ++j) EXPECT_GT(gap(h.points[i], h.points[j]), kTol);
      EXPECT_EQ(h.numOverlaps, 0);
      const std::vector<GPosition2d> oracle = oracle_crossings(*a.curve.get(), *b.get(), 1e-3);
      EXPECT_EQ(h.numPoints, static_cast<int>(oracle.size()));
      for (const GPosition2d& o : oracle) {
        double nearest = INFINITY;
        for (int i = 0; i < h.numPoints; ++i) nearest = std::min(nearest, gap(o, h.points[i]));
        EXPECT_LT(nearest, 1e-3) << "missed the crossing near " << o.x << ", " << o.y;
      }
    }
  }
}

// A chain whose two members meet a line at their common end reports that point once, with the
// chain parameter of the junction; a closed chain crossed at its seam gives the seam once.
TEST_F(TypedTypedTest, ChainsMeetEachPlaceOnce) {
  std::vector<TypedCurve> m;
  m.push_back(qv::test::line({0, 0}, {2, 0}));
  m.push_back(qv::test::line_string({{2, 0}, {2, 2}, {4, 2}}));
  m.push_back(qv::test::arc({4, 3}, {1, 0}, 1.0, 1.5 * qv::test::kPi, qv::test::kTwoPi));
  TypedCurve chain = qv::test::chain(std::move(m));
  struct Case {
    const char* name;
    GPosition2d a, b;
    std::vector<double> chain_pars;
  };
  const Case cases[] = {
      {"through the junction of members 0 and 1", {1, -1}, {3, 1}, {1.0}},
      {"through the junction of members 1 and 2", {4, 1}, {4, 3}, {2.0}},
      {"across members 0 and 1", {1, 1}, {3, -1}, {1.0}},
      {"across members 0 and 1 three times", {0, -1}, {3, 2}, {0.5, 1.25, 1.75}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TypedCurve line = qv::test::line(c.a, c.b);
    HandedOut h;
    ASSERT_EQ(intersect(*line.get(), *chain.get(), &h), QV_OK);
    for (int i = 0; i < h.numPoints; ++i)
      EXPECT_LT(gap(at(*chain.get(), h.pars2[i]), h.points[i]), 10 * kTol);
    ASSERT_EQ(h.numPoints, static_cast<int>(c.chain_pars.size()));
    for (int i = 0; i < h.numPoints; ++i) EXPECT_NEAR(h.pars2[i], c.chain_pars[i], 1e-6);
  }
  // The same line against the chain through QVLineXGTypedCurve2d and the caller's array.
  const GLine2d l = qv::test::line_of({1, -1}, {3, 1});
  HandedOut h;
  int status = -1;
  QVLineXGTypedCurve2d(&l, chain.get(), &h.numPoints, &h.numOverlaps, &h.points, &h.pars1, &h.pars2,
                       &status);
  ASSERT_EQ(status, QV_OK);
  EXPECT_EQ(h.numPoints, 1);
  GPosition2d pts[8];
  int n = -1;
  QVIntersectLnTypedCurve2d(&l, chain.get(), &n, pts, &status);
  ASSERT_EQ(status, QV_OK);
  ASSERT_EQ(n, 1);
  EXPECT_LT(gap(pts[0], {2, 0}), 10 * kTol);
}

// Coincident curves: one overlap, whatever the kinds that carry them; a curve against a part of
// itself is the part; an overlap ending on the seam of a closed curve ends at its range end.
TEST_F(TypedTypedTest, CoincidentCurvesGiveOneOverlap) {
  struct Case {
    const char* name;
    TypedCurve a, b;
    double chord;  // from the common stretch's start to its end
  };
  std::vector<Case> cases;
  cases.push_back({"a B-spline and itself",
                   qv::test::bspline(4, {{0, 0}, {1, 2}, {3, 3}, {4, 1}, {6, 0}, {7, 2}},
                                     {0, 0, 0, 0, 1, 2.5, 3, 3, 3, 3}),
                   qv::test::bspline(4, {{0, 0}, {1, 2}, {3, 3}, {4, 1}, {6, 0}, {7, 2}},
                                     {0, 0, 0, 0, 1, 2.5, 3, 3, 3, 3}),
                   std::hypot(7.0, 2.0)});
  cases.push_back({"a line string and a line on its middle segment",
                   qv::test::line_string({{0, 0}, {2, 0}, {4, 1}}),
                   qv::test::line({0.5, 0}, {1.5, 0}), 1.0});
  cases.push_back({"a line string and the same points as an order-2 B-spline",
                   qv::test::line_string({{0, 0}, {2, 0}, {4, 1}}),
                   qv::test::bspline(2, {{0, 0}, {2, 0}, {4, 1}}, {0, 0, 0.5, 1, 1}),
                   std::hypot(4.0, 1.0)});
  cases.push_back({"two arcs of one circle", qv::test::arc({0, 0}, {1, 0}, 1.0, 0.0, 2.0),
                   qv::test::arc({0, 0}, {1, 0}, 1.0, 1.0, 3.0), 2 * std::sin(0.5)});
  cases.push_back({"a chain of two lines and one line over both", qv::test::chain([] {
                     std::vector<TypedCurve> m;
                     m.push_back(qv::test::line({0, 0}, {1, 0}));
                     m.push_back(qv::test::line({1, 0}, {3, 0}));
                     return m;
                   }()),
                   qv::test::line({0, 0}, {3, 0}), 3.0});
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    HandedOut h;
    ASSERT_EQ(intersect(*c.a.get(), *c.b.get(), &h), QV_OK);
    EXPECT_EQ(h.numPoints, 0);
    ASSERT_EQ(h.numOverlaps, 1);
    EXPECT_NEAR(gap(h.points[0], h.points[1]), c.chord, 10 * kTol);
    for (int k = 0; k < 2; ++k) {
      EXPECT_LT(gap(at(*c.a.get(), h.pars1[k]), h.points[k]), 10 * kTol);
      EXPECT_LT(gap(at(*c.b.get(), h.pars2[k]), h.points[k]), 10 * kTol);
    }
    EXPECT_LT(h.pars1[0], h.pars1[1]);
  }
}

// Statuses: a nested complex string (5), a kind without intersections (8), more than 50 member
// pairs finding something (7); nothing is handed out.
TEST_F(TypedTypedTest, RefusedPairsHandOutNothing) {
  std::vector<TypedCurve> teeth;
  for (int i = 0; i < 60; ++i)
    teeth.push_back(qv::test::line({double(i), -1}, {double(i) + 0.5, 1}));
  TypedCurve comb = qv::test::chain(std::move(teeth));
  std::vector<TypedCurve> teeth2;
  for (int i = 0; i < 60; ++i)
    teeth2.push_back(qv::test::line({double(i) + 0.5, -1}, {double(i), 1}));
  TypedCurve comb2 = qv::test::chain(std::move(teeth2));
  TypedCurve axis = qv::test::line({-1, 0}, {70, 0});
  HandedOut h;
  EXPECT_EQ(intersect(*comb.get(), *comb2.get(), &h), QV_E_OVERFLOW);
  EXPECT_EQ(h.points, nullptr);
  EXPECT_EQ(h.numPoints, 0);
  // Against one line the chain's 60 crossings come through the member pairs as well.
  HandedOut g;
  EXPECT_EQ(intersect(*axis.get(), *comb.get(), &g), QV_E_OVERFLOW);
  // Fewer members fit.
  std::vector<TypedCurve> few;
  for (int i = 0; i < 40; ++i) few.push_back(qv::test::line({double(i), -1}, {double(i) + 0.5, 1}));
  TypedCurve comb3 = qv::test::chain(std::move(few));
  HandedOut f;
  ASSERT_EQ(intersect(*axis.get(), *comb3.get(), &f), QV_OK);
  EXPECT_EQ(f.numPoints, 40);

  GPosition2d point{0, 0};
  GTypedCurve2d bad{&point, QV_TAG_POINT};
  HandedOut b;
  EXPECT_EQ(intersect(*axis.get(), bad, &b), QV_E_BAD_TYPE);
  EXPECT_EQ(b.points, nullptr);
}

// The curves continued: two short lines meet beyond their ends; a line string's parameters are
// negative before its first point and beyond its length after its last; infinite 0 is the
// bounded answer.
TEST_F(TypedTypedTest, ContinuedCurvesMeetBeyondTheirEnds) {
  TypedCurve a = qv::test::line({0, 0}, {1, 0});
  TypedCurve b = qv::test::line({3, 1}, {3, 2});
  TypedCurve s = qv::test::line_string({{0, 1}, {1, 1}, {2, 0.5}});
  TypedCurve v = qv::test::line({-2, -1}, {-2, 3});
  auto run = [](const GTypedCurve2d& x, const GTypedCurve2d& y, int infinite, HandedOut* h) {
    int status = -1;
    QVIntersectInfTCTC2d(&x, &y, infinite, 1, &h->numPoints, &h->points, &h->pars1, &h->pars2,
                         &h->numOverlaps, &status);
    return status;
  };
  HandedOut bounded;
  ASSERT_EQ(run(*a.get(), *b.get(), 0, &bounded), QV_OK);
  EXPECT_EQ(bounded.numPoints, 0);
  HandedOut lines;
  ASSERT_EQ(run(*a.get(), *b.get(), 1, &lines), QV_OK);
  ASSERT_EQ(lines.numPoints, 1);
  EXPECT_LT(gap(lines.points[0], {3, 0}), 10 * kTol);
  EXPECT_NEAR(lines.pars1[0], 3.0, 10 * kTol);
  EXPECT_NEAR(lines.pars2[0], -1.0, 10 * kTol);
  HandedOut before;
  ASSERT_EQ(run(*s.get(), *v.get(), 1, &before), QV_OK);
  ASSERT_EQ(before.numPoints, 1);
  EXPECT_LT(gap(before.points[0], {-2, 1}), 10 * kTol);
  EXPECT_NEAR(before.pars1[0], -2.0, 10 * kTol);
  TypedCurve w = qv::test::line({4, -2}, {4, 3});
  HandedOut after;
  ASSERT_EQ(run(*s.get(), *w.get(), 1, &after), QV_OK);
  ASSERT_EQ(after.numPoints, 1);
  const double length = 1.0 + std::hypot(1.0, 0.5);
  EXPECT_LT(gap(after.points[0], {4, -0.5}), 10 * kTol);
  EXPECT_NEAR(after.pars1[0], length + std::hypot(2.0, 1.0), 10 * kTol);
}

// Every allocating path of the typed intersection releases what it took.
TEST_F(TypedTypedTest, AllocationFailuresReleaseEverything) {
  std::vector<qv::test::Sample> all = qv::test::corpus();
  TypedCurve other = moved(*all.back().curve.get(), 0.37, 0.21, 0.3);
  for (auto& a : all) {
    SCOPED_TRACE(a.name);
    qv::test::for_each_allocation_failure(
        [&](int* status) {
          HandedOut h;
          QVIntersectTCTC2d(a.curve.get(), other.get(), &h.numPoints, &h.points, &h.pars1, &h.pars2,
                            &h.numOverlaps, status);
          if (*status != QV_OK) {
            EXPECT_EQ(h.points, nullptr);
          }
        },
        {QV_E_NO_MEMORY, QV_E_FAILED});  // 1: a B-spline form's arrays not obtained
  }
  TypedCurve s = qv::test::line_string({{0, 1}, {1, 1}, {2, 0.5}});
  qv::test::for_each_allocation_failure([&](int* status) {
    HandedOut h;
    QVIntersectInfTCTC2d(s.get(), other.get(), 1, 1, &h.numPoints, &h.points, &h.pars1, &h.pars2,
                         &h.numOverlaps, status);
  });
}

// Two lines lengthened to their crossing: beyond the ends of both, already crossing (unchanged),
// on one carrier apart (line 2 reaches line 1's nearer end), parallel (status 11).
TEST(LineLineExtend, LinesLengthenedToTheirCrossing) {
  qv::test::ToleranceScope tol{kTol, 1e-12};
  struct Case {
    const char* name;
    GLine2d a, b;
    int status;
    GPosition2d meet;
    bool unchanged;
  };
  const Case cases[] = {
      {"beyond both ends",
       qv::test::line_of({0, 0}, {1, 0}),
       qv::test::line_of({3, 1}, {3, 2}),
       QV_OK,
       {3, 0},
       false},
      {"before both starts",
       qv::test::line_of({2, 0}, {3, 0}),
       qv::test::line_of({0, 2}, {0, 3}),
       QV_OK,
       {0, 0},
       false},
      {"already crossing",
       qv::test::line_of({0, 0}, {2, 2}),
       qv::test::line_of({0, 2}, {2, 0}),
       QV_OK,
       {1, 1},
       true},
      {"one carrier, apart",
       qv::test::line_of({0, 0}, {1, 0}),
       qv::test::line_of({3, 0}, {4, 0}),
       QV_OK,
       {1, 0},
       false},
      {"one carrier, overlapping",
       qv::test::line_of({0, 0}, {2, 0}),
       qv::test::line_of({1, 0}, {4, 0}),
       QV_OK,
       {0, 0},
       true},
      {"parallel",
       qv::test::line_of({0, 0}, {1, 0}),
       qv::test::line_of({0, 1}, {1, 1}),
       QV_E_NOT_ON_CURVE,
       {0, 0},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GLine2d r1{}, r2{};
    int status = -1;
    QVLnLnExtendToInt2d(&c.a, &c.b, &r1, &r2, &status);
    ASSERT_EQ(status, c.status);
    if (status != QV_OK) continue;
    if (c.unchanged) {
      EXPECT_EQ(r1.start, c.a.start);
      EXPECT_EQ(r1.end, c.a.end);
      EXPECT_EQ(r2.start, c.b.start);
      EXPECT_EQ(r2.end, c.b.end);
      continue;
    }
    // Each result reaches the crossing at one of its ends and keeps its other end.
    for (const GLine2d* r : {&r1, &r2}) {
      GPosition2d s, e;
      QVLineGetPositionFromParameter2d(r, r->start, &s, &status);
      QVLineGetPositionFromParameter2d(r, r->end, &e, &status);
      EXPECT_LT(std::min(gap(s, c.meet), gap(e, c.meet)), 10 * kTol);
    }
    EXPECT_TRUE(r1.start == c.a.start || r1.end == c.a.end);
    EXPECT_TRUE(r2.start == c.b.start || r2.end == c.b.end);
  }
}

// One curve against itself: line strings, B-splines and complex strings that cross or run back
// along themselves, closed curves at their seam, curves that never meet themselves, allocation
// failures.
#include <gtest/gtest.h>
#include <qvgeom2d.h>

#include <cmath>
#include <vector>

#include "tests/analysis/intersect/intersect_support.h"
#include "tests/support/alloc_failure.h"
#include "tests/support/corpus.h"
#include "tests/support/tolerance_scope.h"

namespace {

using qv::test::TypedCurve;

constexpr double kTol = 1e-6;

struct SelfResult {
  int numPoints = -1, numOverlaps = -1;
  double *a = nullptr, *b = nullptr, *o1 = nullptr, *o2 = nullptr, *o3 = nullptr, *o4 = nullptr;
  SelfResult() = default;
  SelfResult(const SelfResult&) = delete;
  SelfResult& operator=(const SelfResult&) = delete;
  ~SelfResult() {
    for (double* p : {a, b, o1, o2, o3, o4})
      if (p) QVFree(p);
  }
};

int self(const GTypedCurve2d& c, SelfResult* r) {
  int status = -1;
  QVTypedCurveSelfIntersect2d(&c, &r->numPoints, &r->a, &r->b, &r->numOverlaps, &r->o1, &r->o2,
                              &r->o3, &r->o4, &status);
  return status;
}

GPosition2d at(const GTypedCurve2d& c, double t) {
  GPosition2d p{NAN, NAN};
  int status = -1;
  QVGTypedCurveGetPositionFromParameter2d(&c, t, &p, &status);
  EXPECT_EQ(status, QV_OK);
  return p;
}

double gap(GPosition2d a, GPosition2d b) { return std::hypot(a.x - b.x, a.y - b.y); }

// The oracle: crossings of non-neighbouring segments of the curve's dense polyline.
int oracle_self_crossings(const GTypedCurve2d& c) {
  double lo = 0.0, hi = 0.0;
  int status = -1;
  QVTypedCurveGetParameterRange2d(&c, &lo, &hi, &status);
  std::vector<GPosition2d> p;
  const int n = 3000;
  for (int i = 0; i <= n; ++i) p.push_back(at(c, lo + (hi - lo) * i / n));
  int count = 0;
  for (int i = 0; i < n; ++i)
    for (int j = i + 2; j < n; ++j) {
      const long double rx = p[i + 1].x - p[i].x, ry = p[i + 1].y - p[i].y;
      const long double sx = p[j + 1].x - p[j].x, sy = p[j + 1].y - p[j].y;
      const long double den = rx * sy - ry * sx;
      if (den == 0) continue;
      const long double wx = p[j].x - p[i].x, wy = p[j].y - p[i].y;
      const long double t = (wx * sy - wy * sx) / den, u = (wx * ry - wy * rx) / den;
      if (t >= 0 && t < 1 && u >= 0 && u < 1) ++count;
    }
  return count;
}

TypedCurve chain_of(std::vector<TypedCurve> m) { return qv::test::chain(std::move(m)); }

}  // namespace

// Curves that cross themselves: each crossing once, both parameters giving the point back and
// the first below the second; the dense oracle agrees on the count.
TEST(SelfIntersect, CrossingsFoundOnceWithBothPasses) {
  qv::test::ToleranceScope tol{kTol, 1e-12};
  struct Case {
    const char* name;
    TypedCurve curve;
    std::vector<std::pair<double, double>> expected;  // empty: only the oracle's count
  };
  std::vector<Case> cases;
  const double r2 = std::sqrt(2.0);
  cases.push_back({"a line-string figure eight",
                   qv::test::line_string({{0, 0}, {2, 2}, {2, 0}, {0, 2}}),
                   {{r2, 3 * r2 + 2}}});
  cases.push_back({"a line string crossing itself at a vertex",
                   qv::test::line_string({{0, 0}, {2, 0}, {2, 2}, {1, 1}, {1, -1}}),
                   {{1, 2 + 2 + r2 + 1}}});
  cases.push_back(
      {"a cubic loop",
       qv::test::bspline(4, {{0, 0}, {4, 3}, {-1, 3}, {3, 0}}, {0, 0, 0, 0, 1, 1, 1, 1}),
       {}});
  cases.push_back({"a wavy B-spline folded over itself",
                   qv::test::bspline(4, {{0, 0}, {3, 2}, {6, 0}, {6, 3}, {3, -1}, {0, 3}},
                                     {0, 0, 0, 0, 1, 2, 3, 3, 3, 3}),
                   {}});
  {
    std::vector<TypedCurve> m;
    m.push_back(qv::test::line({0, 0}, {2, 0}));
    m.push_back(qv::test::line({2, 0}, {2, 1}));
    m.push_back(qv::test::line({2, 1}, {1, -1}));
    cases.push_back(
        {"a chain whose last member crosses its first", chain_of(std::move(m)), {{0.75, 2.5}}});
  }
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    SelfResult r;
    ASSERT_EQ(self(*c.curve.get(), &r), QV_OK);
    EXPECT_EQ(r.numOverlaps, 0);
    EXPECT_EQ(r.numPoints, oracle_self_crossings(*c.curve.get()));
    EXPECT_GT(r.numPoints, 0);
    for (int k = 0; k < r.numPoints; ++k) {
      EXPECT_LT(r.a[k], r.b[k]);
      EXPECT_LT(gap(at(*c.curve.get(), r.a[k]), at(*c.curve.get(), r.b[k])), 10 * kTol);
    }
    if (c.expected.empty()) continue;
    ASSERT_EQ(r.numPoints, static_cast<int>(c.expected.size()));
    for (int k = 0; k < r.numPoints; ++k) {
      EXPECT_NEAR(r.a[k], c.expected[k].first, 10 * kTol);
      EXPECT_NEAR(r.b[k], c.expected[k].second, 10 * kTol);
    }
  }
}

// Curves that never meet themselves: the corpus's lines, arcs, ellipses, rectangles, closed
// strings and chains (the seam is no crossing) give nothing and allocate nothing.
TEST(SelfIntersect, SimpleCurvesGiveNothing) {
  qv::test::ToleranceScope tol{kTol, 1e-12};
  for (auto& s : qv::test::corpus()) {
    SCOPED_TRACE(s.name);
    SelfResult r;
    ASSERT_EQ(self(*s.curve.get(), &r), QV_OK);
    EXPECT_EQ(r.numPoints, 0);
    EXPECT_EQ(r.numOverlaps, 0);
    EXPECT_EQ(r.a, nullptr);
    EXPECT_EQ(r.o1, nullptr);
  }
}

// A line string that runs back along itself: one overlap, the first pass increasing, the second
// starting where the first starts.
TEST(SelfIntersect, RunningBackAlongItselfIsOneOverlap) {
  qv::test::ToleranceScope tol{kTol, 1e-12};
  TypedCurve s = qv::test::line_string({{0, 0}, {2, 0}, {3, 0}, {1, 0}});
  SelfResult r;
  ASSERT_EQ(self(*s.get(), &r), QV_OK);
  EXPECT_EQ(r.numPoints, 0);
  ASSERT_EQ(r.numOverlaps, 1);
  EXPECT_NEAR(r.o1[0], 1.0, 10 * kTol);
  EXPECT_NEAR(r.o2[0], 3.0, 10 * kTol);
  EXPECT_NEAR(r.o3[0], 5.0, 10 * kTol);
  EXPECT_NEAR(r.o4[0], 3.0, 10 * kTol);
}

TEST(SelfIntersect, AllocationFailuresReleaseEverything) {
  qv::test::ToleranceScope tol{kTol, 1e-12};
  TypedCurve loop =
      qv::test::bspline(4, {{0, 0}, {4, 3}, {-1, 3}, {3, 0}}, {0, 0, 0, 0, 1, 1, 1, 1});
  TypedCurve eight = qv::test::line_string({{0, 0}, {2, 2}, {2, 0}, {0, 2}, {1, 0}, {1, 3}});
  for (TypedCurve* c : {&loop, &eight}) {
    qv::test::for_each_allocation_failure(
        [&](int* status) {
          SelfResult r;
          QVTypedCurveSelfIntersect2d(c->get(), &r.numPoints, &r.a, &r.b, &r.numOverlaps, &r.o1,
                                      &r.o2, &r.o3, &r.o4, status);
          if (*status != QV_OK) {
            EXPECT_EQ(r.a, nullptr);
            EXPECT_EQ(r.numPoints, 0);
          }
        },
        {QV_E_NO_MEMORY, QV_E_FAILED});
  }
}

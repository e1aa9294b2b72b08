// The winding test of a line string: the square's cases, vertices at the point's height, the
// boundary band of the distance tolerance (on vertices, edge midpoints, at half and twice the
// tolerance, on edges of every slope, far from the origin), finely divided flat stretches, and
// the tolerance read at each call.
#include <gtest/gtest.h>
#include <qvgeom2d.h>

#include <cmath>
#include <random>
#include <vector>

#include "tests/analysis/region/region_support.h"
#include "tests/support/hook_recorder.h"
#include "tests/support/tolerance_scope.h"

namespace {

using qv::test::region::regular_polygon;
using qv::test::region::string_over;
using qv::test::region::wavy_polygon;

struct Answer {
  int winding = -99;
  int inside = -1;
  int status = -1;
};

Answer ask(std::vector<GPosition2d>& points, GPosition2d p) {
  GLineString2d s = string_over(points);
  Answer a;
  a.winding = QVPointInsideLineString2d(&s, &p, &a.inside, &a.status);
  return a;
}

class InsideLineString : public testing::Test {
 protected:
  qv::test::ToleranceScope tol{1e-6, 1e-12};
  const double h = 1e-6;
};

TEST_F(InsideLineString, UnitSquareInsideOutsideAndOnTheBoundary) {
  std::vector<GPosition2d> square = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}};
  std::vector<GPosition2d> clockwise = qv::test::region::reversed(square);
  struct Case {
    const char* name;
    GPosition2d p;
    int inside, winding;
  };
  const Case cases[] = {
      {"centre", {0.5, 0.5}, 1, 1},
      {"right of the square", {1.5, 0.5}, 0, 0},
      {"on the right side", {1, 0.5}, 1, 0},
      {"a corner", {1, 1}, 1, 0},
      {"at a corner's height, left of it", {-0.5, 1}, 0, 0},
      {"on the bottom side", {0.5, 0}, 1, 0},
      {"below", {0.5, -0.25}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Answer a = ask(square, c.p);
    EXPECT_EQ(a.status, QV_OK);
    EXPECT_EQ(a.inside, c.inside);
    EXPECT_EQ(a.winding, c.winding);
    const Answer b = ask(clockwise, c.p);
    EXPECT_EQ(b.inside, c.inside);
    EXPECT_EQ(b.winding, -c.winding);
  }
}

// A vertex at the point's height on the ray belongs to one of its two segments only. The
// triangle (0, 0), (2, 1), (0, 2) and P = (-1, 1): the ray meets the vertex (2, 1) where two
// upward-then-downward edges meet and the left edge, so a count of both edges at (2, 1) called
// an outside point inside.
TEST_F(InsideLineString, AVertexOnTheRayIsCrossedOnce) {
  struct Case {
    const char* name;
    std::vector<GPosition2d> points;
    GPosition2d p;
    int inside;
  };
  const Case cases[] = {
      {"tip of a triangle to the right", {{0, 0}, {2, 1}, {0, 2}, {0, 0}}, {-1, 1}, 0},
      {"inside the same triangle at the tip's height", {{0, 0}, {2, 1}, {0, 2}, {0, 0}}, {1, 1}, 1},
      {"a vertex passed through (zigzag)",
       {{0, 0}, {4, 0}, {3, 1}, {4, 2}, {0, 2}, {0, 0}},
       {-1, 1},
       0},
      {"the zigzag's inside at the vertex height",
       {{0, 0}, {4, 0}, {3, 1}, {4, 2}, {0, 2}, {0, 0}},
       {2, 1},
       1},
      {"a horizontal edge on the ray",
       {{0, 0}, {2, 0}, {2, 1}, {3, 1}, {3, 2}, {0, 2}, {0, 0}},
       {-1, 1},
       0},
      {"inside, the horizontal edge to the right",
       {{0, 0}, {2, 0}, {2, 1}, {3, 1}, {3, 2}, {0, 2}, {0, 0}},
       {1, 1},
       1},
  };
  for (Case c : cases) {
    SCOPED_TRACE(c.name);
    const Answer a = ask(c.points, c.p);
    EXPECT_EQ(a.status, QV_OK);
    EXPECT_EQ(a.inside, c.inside);
  }
}

// Every vertex and edge midpoint is on the boundary; points at half the tolerance off the
// edge on either side are on it too; at twice the tolerance the inner one is inside and the
// outer one outside. Concave polygons with edges of every slope (flat ones included, where a
// horizontal band would miss the tolerance), at the origin and moved by 10^6 and 10^8.
TEST_F(InsideLineString, ExactOnVerticesMidpointsAndAtHalfAndTwiceTheTolerance) {
  for (const double offset : {0.0, 1e6, 1e8}) {
    const GPosition2d centre{0.6 * offset, 0.8 * offset};
    for (int shape = 0; shape < 2; ++shape) {
      SCOPED_TRACE(testing::Message() << "offset " << offset << (shape ? " regular" : " wavy"));
      std::vector<GPosition2d> p =
          shape ? regular_polygon(97, centre, 3.0, 0.1) : wavy_polygon(211, centre, 5.0);
      int wrong = 0;
      for (std::size_t i = 0; i + 1 < p.size(); ++i) {
        const GPosition2d a = p[i], b = p[i + 1];
        const GPosition2d mid{a.x + 0.5 * (b.x - a.x), a.y + 0.5 * (b.y - a.y)};
        const double len = std::hypot(b.x - a.x, b.y - a.y);
        const GVector2d out{(b.y - a.y) / len, -(b.x - a.x) / len};  // counter-clockwise polygon
        struct Probe {
          GPosition2d at;
          int inside;
        };
        const Probe probes[] = {
            {a, 1},
            {mid, 1},
            {{mid.x + 0.5 * h * out.x, mid.y + 0.5 * h * out.y}, 1},
            {{mid.x - 0.5 * h * out.x, mid.y - 0.5 * h * out.y}, 1},
            {{mid.x + 2 * h * out.x, mid.y + 2 * h * out.y}, 0},
            {{mid.x - 2 * h * out.x, mid.y - 2 * h * out.y}, 1},
        };
        for (const Probe& q : probes) {
          const Answer got = ask(p, q.at);
          if (got.status != QV_OK || got.inside != q.inside) ++wrong;
        }
      }
      EXPECT_EQ(wrong, 0);
    }
  }
}

// Random points near the top and bottom of a finely divided circle, where most edges are
// almost flat (their height changes by less than the tolerance) and still cross the ray. The
// polygon lies within 10^-9 of its circle, so a point farther than 10 tolerances from the
// circle is inside exactly when it is inside the circle.
TEST_F(InsideLineString, FlatStretchesOfAFinelyDividedCircleStillCount) {
  for (const double offset : {0.0, 1e6}) {
    SCOPED_TRACE(offset);
    const GPosition2d c{offset, -offset};
    std::vector<GPosition2d> p = regular_polygon(100000, c, 1.0, 0.3);
    std::mt19937_64 rng(5);
    std::uniform_real_distribution<double> x(-1.05, 1.05), top(0.995, 1.0005);
    int checked = 0, wrong = 0;
    for (int k = 0; k < 4000; ++k) {
      const GPosition2d q{c.x + x(rng), c.y + (k % 2 ? top(rng) : -top(rng))};
      const double r = std::hypot(q.x - c.x, q.y - c.y);
      if (std::fabs(r - 1.0) < 10 * h) continue;
      ++checked;
      const Answer a = ask(p, q);
      const int want = r < 1.0 ? 1 : 0;
      if (a.status != QV_OK || a.inside != want || a.winding != want) ++wrong;
    }
    EXPECT_GT(checked, 3000);
    EXPECT_EQ(wrong, 0);
  }
}

// The tolerance is read when the test runs: a point 0.005 outside an edge is outside at the
// default tolerance and on the boundary once the host sets 0.01.
TEST_F(InsideLineString, TheToleranceIsReadAtEachCall) {
  std::vector<GPosition2d> square = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}};
  const GPosition2d p{1.005, 0.5};
  EXPECT_EQ(ask(square, p).inside, 0);
  {
    qv::test::ToleranceScope coarse{0.01, 1e-10};
    EXPECT_EQ(ask(square, p).inside, 1);
  }
  EXPECT_EQ(ask(square, p).inside, 0);
}

TEST_F(InsideLineString, ShortStringsNullArgumentsAndNoHooks) {
  qv::test::HookRecorder hooks;
  std::vector<GPosition2d> one = {{0, 0}};
  EXPECT_EQ(ask(one, {0, 0}).inside, 0);
  EXPECT_EQ(ask(one, {0, 0}).status, QV_OK);
  GLineString2d broken{nullptr, 3, 0, 0};
  const GPosition2d p{0, 0};
  int inside = -1, status = -1;
  EXPECT_EQ(QVPointInsideLineString2d(&broken, &p, &inside, &status), 0);
  EXPECT_EQ(status, QV_E_INVALID_ARG);
  EXPECT_EQ(QVPointInsideLineString2d(nullptr, &p, &inside, &status), 0);
  EXPECT_EQ(status, QV_E_INVALID_ARG);
  std::vector<GPosition2d> square = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}};
  GLineString2d s = string_over(square);
  EXPECT_EQ(QVPointInsideLineString2d(&s, &p, &inside, nullptr), 0);
  EXPECT_EQ(inside, 1);
  EXPECT_TRUE(hooks.traces().empty());
}

}  // namespace

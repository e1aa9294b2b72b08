// Rectangles against rectangles and ellipses: crossings of the boundaries, shared sides, corners
// reported once, the quick rejection, the room of the caller's array.
#include <gtest/gtest.h>
#include <qvgeom2d.h>

#include <cmath>
#include <vector>

#include "tests/analysis/intersect/intersect_support.h"
#include "tests/support/geometry_assert.h"
#include "tests/support/tolerance_scope.h"

namespace {

using qv::test::circle_of;
using qv::test::ellipse_of;

// Checks rectangle boundaries against other rectangles and against ellipses through tables of
// cases, each naming the expected count and, where listed, the points. Results go into arrays on
// the stack, so the count is asserted before a point is read. Listed points are looked up in any
// order, which leaves the library free to choose where it starts around the boundary.
class RectTest : public testing::Test {
 protected:
  qv::test::ToleranceScope tol{1e-6, 1e-12};
};

// The second side is the width turned a quarter counterclockwise and scaled by the ratio: {-3, -1}
// with width {6, 0} and ratio 1/3 spans y from -1 to 1.
GRectangle2d rect(GPosition2d anchor, GVector2d width, double ratio) {
  return GRectangle2d{anchor, width, ratio};
}

bool has(const GPosition2d* p, int n, GPosition2d q) {
  for (int i = 0; i < n; ++i)
    if (std::hypot(p[i].x - q.x, p[i].y - q.y) < 1e-9) return true;
  return false;
}

}  // namespace

TEST_F(RectTest, RectangleAgainstRectangle) {
  // Half of the turned square's width component: {2h, -2h} has length 2, so its corners lie
  // sqrt(2) from the centre (1, 1) and cut each side of the other square twice.
  const double h = std::sqrt(0.5);
  struct Case {
    const char* name;
    GRectangle2d a, b;
    // With an overlap, n counts the ends of the shared stretch, not crossings.
    int overlap, n;
    // Left empty, only the counts are checked.
    std::vector<GPosition2d> want;
  };
  const Case cases[] = {
      {"a square and the same square turned 45 degrees about its centre",
       rect({0, 0}, {2, 0}, 1),
       rect({1 - std::sqrt(2.0), 1}, {h * 2, -h * 2}, 1),
       0,
       8,
       {}},
      {"crossing in two points",
       rect({0, 0}, {2, 0}, 1),
       rect({1, 1}, {2, 0}, 1),
       0,
       2,
       {{2, 1}, {1, 2}}},
      {"corner to corner", rect({0, 0}, {1, 0}, 1), rect({1, 1}, {1, 0}, 1), 0, 1, {{1, 1}}},
      {"sharing part of a side",
       rect({0, 0}, {2, 0}, 1),
       rect({1, 2}, {2, 0}, 1),
       1,
       2,
       {{1, 2}, {2, 2}}},
      {"the same rectangle: one closed stretch around",
       rect({0, 0}, {2, 0}, 0.5),
       rect({0, 0}, {2, 0}, 0.5),
       1,
       2,
       {}},
      {"apart", rect({0, 0}, {1, 0}, 1), rect({5, 5}, {1, 0}, 1), 0, 0, {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    int overlap = -1, n = -1, status = -1;
    GPosition2d p[10];
    QVIntersectRectRect2d(k.a, k.b, &overlap, &n, p, &status);
    ASSERT_EQ(status, QV_OK);
    EXPECT_EQ(overlap, k.overlap);
    ASSERT_EQ(n, k.n);
    for (const GPosition2d& q : k.want) EXPECT_TRUE(has(p, n, q)) << q.x << ", " << q.y;
  }
  int overlap = 0, n = 0, status = -1;
  // A null point array is refused even though these rectangles coincide and have results to
  // report.
  QVIntersectRectRect2d(rect({0, 0}, {1, 0}, 1), rect({0, 0}, {1, 0}, 1), &overlap, &n, nullptr,
                        &status);
  EXPECT_EQ(status, QV_E_INVALID_ARG);
}

TEST_F(RectTest, RectangleAgainstEllipse) {
  struct Case {
    const char* name;
    GRectangle2d r;
    GEllipse2d e;
    int n;
    std::vector<GPosition2d> want;
  };
  // Puts the corners at distance sqrt(0.5 + 0.5) = 1, on the unit circle. Two sides share each
  // corner, yet 4 points are expected, not 8.
  const double s = std::sqrt(0.5);
  const Case cases[] = {
      {"a circle crossing every side twice",
       rect({-1, -1}, {2, 0}, 1),
       circle_of({0, 0}, 1.2),
       8,
       {}},
      {"a circle through corner 0 and corner 2: each once",
       rect({-s, -s}, {2 * s, 0}, 1),
       circle_of({0, 0}, 1),
       4,
       {{-s, -s}, {s, -s}, {s, s}, {-s, s}}},
      {"an ellipse inside touching two sides",
       rect({-3, -1}, {6, 0}, 1.0 / 3.0),
       ellipse_of({0, 0}, 3, 1, 0),
       4,
       {{0, -1}, {3, 0}, {0, 1}, {-3, 0}}},
      {"far apart: no side tried", rect({100, 100}, {1, 0}, 1), circle_of({0, 0}, 1), 0, {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    int n = -1, status = -1;
    GPosition2d p[8];
    QVIntersectRectEllipse2d(k.r, k.e, &n, p, &status);
    ASSERT_EQ(status, QV_OK);
    ASSERT_EQ(n, k.n);
    for (const GPosition2d& q : k.want) EXPECT_TRUE(has(p, n, q)) << q.x << ", " << q.y;
    // Catches a doubled point where no points are listed and the count alone could hide it.
    for (int i = 0; i < n; ++i)
      for (int j = i + 1; j < n; ++j)
        EXPECT_GT(std::hypot(p[i].x - p[j].x, p[i].y - p[j].y), 1e-6) << "doubled point";
  }
}

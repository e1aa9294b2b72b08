// Lines through points and the point / line / plane classification of point sets.
#include <gtest/gtest.h>
#include <qvgeom2d.h>

#include <cmath>
#include <vector>

#include "tests/support/geometry_assert.h"
#include "tests/support/tolerance_scope.h"

TEST(FitLine, LeastSquaresLineIsBoundedByTheExtremeProjections) {
  const std::vector<GPosition2d> p = {{0, 0}, {1, 0}, {2, 0}};
  GLine2d line;
  int s = -1;
  QVLeastSquareLineFit2d(3, p.data(), &line, &s);
  ASSERT_EQ(s, QV_OK);
  EXPECT_POS_NEAR(line.rootPoint, (GPosition2d{0, 0}), 1e-15);
  EXPECT_NEAR(line.direction.x, 1, 1e-15);
  EXPECT_NEAR(line.direction.y, 0, 1e-15);
  EXPECT_EQ(line.start, 0);
  EXPECT_NEAR(line.end, 2, 1e-15);

  // Points on a steep line far from the origin: the direction and extent survive to the
  // rounding of the inputs (1e7 holds 0.1 to about 2e-9).
  std::vector<GPosition2d> far;
  for (int i = 0; i < 20; ++i) far.push_back({1e7 + 0.1 * i, -3e7 + 3.0 * i});
  QVLeastSquareLineFit2d(20, far.data(), &line, &s);
  ASSERT_EQ(s, QV_OK);
  const double len = std::sqrt(0.01 + 9.0);
  EXPECT_NEAR(std::fabs(line.direction.x), 0.1 / len, 1e-10);
  EXPECT_NEAR(line.end, 19 * len, 1e-7);

  QVLeastSquareLineFit2d(3, std::vector<GPosition2d>(3, {5, 5}).data(), &line, &s);
  EXPECT_EQ(s, QV_E_NO_SOLUTION);  // no spread, no direction
}

TEST(FitLine, PointLineOrPlane) {
  qv::test::ToleranceScope tol(1e-6, 1e-12);
  const double d = tol.distance();
  struct Case {
    const char* name;
    std::vector<GPosition2d> points;
    int kind;
  };
  const Case cases[] = {
      {"one point", {{3, 4}}, QV_FIT_POINT},
      {"points within d/2", {{3, 4}, {3 + 0.4 * d, 4}, {3, 4 - 0.4 * d}}, QV_FIT_POINT},
      // Three points at the origin and the last one 2.5 d away: the centroid is within d of the
      // first three, but the set is a short segment, not a point.
      {"last point off", {{0, 0}, {0, 0}, {0, 0}, {2.5 * d, 0}}, QV_FIT_LINE},
      {"collinear", {{0, 0}, {1, 1}, {2, 2}, {5, 5}}, QV_FIT_LINE},
      {"collinear within d/2", {{0, 0}, {1, 0.4 * d}, {2, -0.4 * d}, {3, 0}}, QV_FIT_LINE},
      {"a bend of 3 d", {{0, 0}, {1, 3 * d}, {2, 0}}, QV_FIT_PLANE},
      {"square, quick test", {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}, {0.5, 0}}, QV_FIT_PLANE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int kind = -1, s = -1;
    GPosition2d p;
    GVector2d dir{9, 9};
    QVLeastSqPointLinePlane2d(static_cast<int>(c.points.size()), c.points.data(), &kind, &p, &dir,
                              &s);
    ASSERT_EQ(s, QV_OK);
    EXPECT_EQ(kind, c.kind);
    if (kind == QV_FIT_LINE) {
      EXPECT_NEAR(std::hypot(dir.x, dir.y), 1.0, 1e-15);
    }
  }
}

// Bounded lines at tiny angles: parallel when their separation changes by no more than the
// distance tolerance over the longer line, crossing otherwise, whatever the angle.
#include <gtest/gtest.h>
#include <qvgeom2d.h>

#include <cmath>

#include "tests/analysis/intersect/intersect_support.h"
#include "tests/support/geometry_assert.h"
#include "tests/support/tolerance_scope.h"

TEST(LineLineNearParallel, LongLinesAtTinyAnglesCross) {
  qv::test::ToleranceScope tol{1e-6, 1e-12};
  for (const double angle : {9e-7, 1e-9, 1e-12, 1e-15}) {
    for (const double length : {1.0, 100.0, 2e4}) {
      SCOPED_TRACE(testing::Message() << "angle " << angle << ", length " << length);
      // Crossing at their middles.
      const double h = length / 2;
      const GLine2d a = qv::test::line_of({-h, 0}, {h, 0});
      const GLine2d b = qv::test::line_of({-h * std::cos(angle), -h * std::sin(angle)},
                                          {h * std::cos(angle), h * std::sin(angle)});
      int n = -1, overlap = -1, status = -1;
      GPosition2d p[2];
      QVIntersectLnLn2d(&a, &b, &n, p, &overlap, &status);
      ASSERT_EQ(status, QV_OK);
      if (length * std::sin(angle) > 1e-6) {
        ASSERT_EQ(n, 1);
        EXPECT_EQ(overlap, 0);
        EXPECT_NEAR(p[0].x, 0.0, 1e-6 / std::sin(angle));
        EXPECT_NEAR(p[0].y, 0.0, 1e-6);
      } else {
        EXPECT_EQ(n, 2);
        EXPECT_EQ(overlap, 1);
      }
    }
  }
  // Parallel lines a little apart stay apart however long.
  const GLine2d a = qv::test::line_of({0, 0}, {2e4, 0});
  const GLine2d b = qv::test::line_of({0, 1e-3}, {2e4, 1e-3 + 1e-14});
  int n = -1, overlap = -1, status = -1;
  GPosition2d p[2];
  QVIntersectLnLn2d(&a, &b, &n, p, &overlap, &status);
  EXPECT_EQ(status, QV_OK);
  EXPECT_EQ(n, 0);
}

// The plane of a polygon in space: Newell's normal on tilted and far-off polygons, its length
// for collinear points, refusals.
#include "platform/kelbra/core/plane.h"

#include <gtest/gtest.h>
#include <kelbra/base.h>

#include <cmath>

namespace kelbra::test {
namespace {

TEST(KernelPlane, NormalOfTiltedAndDistantPolygons) {
  // The unit square in the plane z = x, counter-clockwise seen from above, moved far off.
  for (double offset : {0.0, 1e6}) {
    SCOPED_TRACE(offset);
    const double pts[4][3] = {{offset, 0, offset},
                              {offset + 1, 0, offset + 1},
                              {offset + 1, 1, offset + 1},
                              {offset, 1, offset}};
    double origin[3], normal[3];
    ASSERT_EQ(fit_plane(4, pts, origin, normal), KB_OK);
    EXPECT_NEAR(origin[0], offset + 0.5, 1e-9);
    EXPECT_NEAR(origin[1], 0.5, 1e-12);
    // Twice the area (2 sqrt 2) along (-1, 0, 1) / sqrt 2.
    EXPECT_NEAR(normal[0], -2.0, 1e-9);
    EXPECT_NEAR(normal[1], 0.0, 1e-9);
    EXPECT_NEAR(normal[2], 2.0, 1e-9);
  }
  const double reversed[3][3] = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}};
  double origin[3], normal[3];
  ASSERT_EQ(fit_plane(3, reversed, origin, normal), KB_OK);
  EXPECT_NEAR(normal[2], -1.0, 1e-15);
}

TEST(KernelPlane, CollinearPointsGiveAVanishingNormalAndBadInputIsRefused) {
  const double line[4][3] = {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {3, 3, 3}};
  double origin[3], normal[3];
  ASSERT_EQ(fit_plane(4, line, origin, normal), KB_OK);
  EXPECT_LT(std::sqrt(normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2]),
            2.220446e-16);
  const double bad[3][3] = {{0, 0, 0}, {1, NAN, 0}, {0, 1, 0}};
  double o2[3] = {7, 7, 7};
  EXPECT_EQ(fit_plane(3, bad, o2, normal), KB_E_INVALID);
  EXPECT_EQ(o2[0], 7.0);
  EXPECT_EQ(fit_plane(2, line, origin, normal), KB_E_INVALID);
}

}  // namespace
}  // namespace kelbra::test

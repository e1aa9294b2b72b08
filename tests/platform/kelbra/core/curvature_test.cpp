// Curvature: radius and centre on circles, straight and degenerate places.
#include "platform/kelbra/core/curvature.h"

#include <gtest/gtest.h>
#include <kelbra/base.h>

#include <cmath>
#include <vector>

#include "tests/platform/kelbra/core/reference.h"

namespace {

using kelbra::test::Curve;

}  // namespace

TEST(KernelCurvature, CircleGivesItsRadiusAndCentre) {
  // Full circle of radius 3 about (1, -2), as 3-D poles weighted.
  const double w = std::sqrt(0.5);
  Curve c;
  c.order = 3;
  c.dim = 3;
  c.knots = {0, 0, 0, 0.25, 0.25, 0.5, 0.5, 0.75, 0.75, 1, 1, 1};
  const double px[] = {1, 1, 0, -1, -1, -1, 0, 1, 1};
  const double py[] = {0, 1, 1, 1, 0, -1, -1, -1, 0};
  for (int i = 0; i < 9; ++i) {
    const double wi = i % 2 ? w : 1.0;
    c.weights.push_back(wi);
    c.poles.insert(c.poles.end(), {wi * (1 + 3 * px[i]), wi * (-2 + 3 * py[i]), 0.0});
  }
  c.homogeneous = true;
  for (double t : {0.0, 0.1, 0.25, 0.6, 1.0}) {
    kelbra::Curvature k;
    ASSERT_EQ(kelbra::curvature_at(c.view(), t, &k), KB_OK);
    EXPECT_NEAR(k.radius, 3.0, 1e-13) << t;
    EXPECT_NEAR(k.curvature, 1.0 / 3.0, 1e-14) << t;
    EXPECT_NEAR(k.centre[0], 1.0, 1e-13) << t;
    EXPECT_NEAR(k.centre[1], -2.0, 1e-13) << t;
    EXPECT_NEAR(k.centre[2], 0.0, 1e-13) << t;
  }
}

TEST(KernelCurvature, ParabolaVertexAndMissingValues) {
  // y = x^2 from x = -1 to 1 (Bezier (-1,1), (0,-1), (1,1)); at the vertex the radius is 1/2.
  Curve p;
  p.order = 3;
  p.knots = {0, 0, 0, 1, 1, 1};
  p.poles = {-1, 1, 0, -1, 1, 1};
  kelbra::Curvature k;
  ASSERT_EQ(kelbra::curvature_at(p.view(), 0.5, &k), KB_OK);
  EXPECT_NEAR(k.radius, 0.5, 1e-14);
  EXPECT_NEAR(k.centre[0], 0.0, 1e-14);
  EXPECT_NEAR(k.centre[1], 0.5, 1e-14);
  EXPECT_NEAR(k.point[1], 0.0, 1e-15);

  Curve line;  // straight cubic: no radius, curvature 0
  line.order = 4;
  line.knots = {0, 0, 0, 0, 1, 1, 1, 1};
  line.poles = {0, 0, 1, 1, 1.5, 1.5, 4, 4};
  ASSERT_EQ(kelbra::curvature_at(line.view(), 0.3, &k), KB_OK);
  EXPECT_EQ(k.radius, -1.0);
  EXPECT_EQ(k.curvature, 0.0);
  EXPECT_EQ(k.centre[0], k.point[0]);

  Curve stall = line;  // first two poles equal: C'(0) = 0, no tangent at the start
  stall.poles = {0, 0, 0, 0, 1, 2, 4, 0};
  ASSERT_EQ(kelbra::curvature_at(stall.view(), 0.0, &k), KB_OK);
  EXPECT_EQ(k.radius, -1.0);
  EXPECT_EQ(k.curvature, -1.0);

  Curve bad = p;
  bad.weights = {1, -4, 1};
  EXPECT_EQ(kelbra::curvature_at(bad.view(), 0.5, &k), KB_E_WEIGHT_SUM);
  EXPECT_EQ(kelbra::curvature_at(p.view(), 0.5, nullptr), KB_E_INVALID);
}

TEST(KernelCurvature, TinyAndHugeCirclesKeepTheirRadius) {
  // A full circle of radius r about the origin: the cube of the speed leaves the range of
  // doubles long before the radius does.
  const double w = std::sqrt(0.5);
  const double px[] = {1, 1, 0, -1, -1, -1, 0, 1, 1};
  const double py[] = {0, 1, 1, 1, 0, -1, -1, -1, 0};
  for (double r : {1.0, 1e-120, 1e-160, 1e110, 1e150}) {
    SCOPED_TRACE(testing::Message() << "radius " << r);
    Curve c;
    c.order = 3;
    c.knots = {0, 0, 0, 0.25, 0.25, 0.5, 0.5, 0.75, 0.75, 1, 1, 1};
    for (int i = 0; i < 9; ++i) {
      const double wi = i % 2 ? w : 1.0;
      c.weights.push_back(wi);
      c.poles.insert(c.poles.end(), {wi * r * px[i], wi * r * py[i]});
    }
    c.homogeneous = true;
    for (double t : {0.1, 0.6}) {
      kelbra::Curvature k;
      ASSERT_EQ(kelbra::curvature_at(c.view(), t, &k), KB_OK);
      EXPECT_NEAR(k.radius, r, 1e-13 * r);
      EXPECT_NEAR(k.curvature * r, 1.0, 1e-13);
      EXPECT_NEAR(k.centre[0], 0.0, 1e-13 * r);
      EXPECT_NEAR(k.centre[1], 0.0, 1e-13 * r);
    }
  }
}

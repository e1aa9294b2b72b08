// One-sided evaluation at knots and the discontinuity search.
#include "platform/kelbra/core/continuity.h"

#include <gtest/gtest.h>
#include <kelbra/base.h>

#include <cmath>
#include <vector>

#include "tests/platform/kelbra/core/reference.h"

namespace {

using kelbra::test::Curve;

// A quadratic with a double knot at 1 (a corner: the legs on both sides turn 90 degrees) and a
// simple knot at 2.
Curve cornered() {
  Curve c;
  c.order = 3;
  c.dim = 2;
  c.knots = {0, 0, 0, 1, 1, 2, 3, 3, 3};
  c.poles = {0, 0, 1, 0, 2, 0, 2, 1, 2, 2, 3, 3};
  return c;
}

TEST(Continuity, OneSidedDerivativesAtAKnot) {
  const Curve c = cornered();
  double left[4], right[4], plain[4];
  ASSERT_EQ(kelbra::evaluate_sided(c.view(), 1.0, 1, -1, left), KB_OK);
  ASSERT_EQ(kelbra::evaluate_sided(c.view(), 1.0, 1, 1, right), KB_OK);
  ASSERT_EQ(kelbra::evaluate(c.view(), 1.0, 1, plain), KB_OK);
  EXPECT_EQ(left[0], 2.0);  // both sides meet at the junction pole (2, 0)
  EXPECT_EQ(right[1], 0.0);
  EXPECT_GT(left[2], 0.0);  // arriving along +x
  EXPECT_EQ(left[3], 0.0);
  EXPECT_EQ(right[2], 0.0);  // leaving along +y
  EXPECT_GT(right[3], 0.0);
  EXPECT_EQ(plain[2], right[2]);
  EXPECT_EQ(plain[3], right[3]);
  // Away from knots both sides are the plain evaluation.
  ASSERT_EQ(kelbra::evaluate_sided(c.view(), 0.5, 1, -1, left), KB_OK);
  ASSERT_EQ(kelbra::evaluate(c.view(), 0.5, 1, plain), KB_OK);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(left[i], plain[i]);
}

TEST(Continuity, FindsTheCornerAndOnlyIt) {
  const Curve c = cornered();
  std::vector<double> found(4);
  std::size_t count = 9;
  ASSERT_EQ(kelbra::find_discontinuities(c.view(), 1, 1e-9, found.data(), found.size(), &count),
            KB_OK);
  ASSERT_EQ(count, 1u);
  EXPECT_EQ(found[0], 1.0);
  ASSERT_EQ(kelbra::find_discontinuities(c.view(), 0, 1e-9, found.data(), found.size(), &count),
            KB_OK);
  EXPECT_EQ(count, 0u);
  // The curvature jumps at the simple knot 2 of a quadratic (its second derivative does).
  ASSERT_EQ(kelbra::find_discontinuities(c.view(), 2, 1e-9, found.data(), found.size(), &count),
            KB_OK);
  EXPECT_EQ(count, 2u);
  EXPECT_EQ(kelbra::find_discontinuities(c.view(), 1, 1e-9, nullptr, 0, &count), KB_E_CAPACITY);
  EXPECT_EQ(count, 1u);
  EXPECT_EQ(kelbra::find_discontinuities(c.view(), 3, 1e-9, nullptr, 0, &count), KB_E_INVALID);
}

}  // namespace

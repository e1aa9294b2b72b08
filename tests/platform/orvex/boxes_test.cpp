// Box union and vector equality.
#include <gtest/gtest.h>
#include <orvex.h>

#include <cmath>
#include <limits>

TEST(OrvexBoxUnion, HoldsBothBoxesAndIgnoresAnEmptyOne) {
  const GBox2d a{{0, 0}, {2, 1}}, b{{-1, 0.5}, {1, 3}};
  GBox2d u;
  OvBoxUnion(&u, &a, &b);
  EXPECT_EQ(u.low.x, -1);
  EXPECT_EQ(u.low.y, 0);
  EXPECT_EQ(u.high.x, 2);
  EXPECT_EQ(u.high.y, 3);
  GBox2d empty;
  OvBoxOfPositions(&empty, 0, nullptr);
  GBox2d v = a;
  OvBoxUnion(&v, &v, &empty);  // in place, with the empty box
  EXPECT_EQ(v.low.x, 0);
  EXPECT_EQ(v.high.y, 1);
}

// A box with low above high on either axis holds nothing, wherever its corners lie: the union
// is the other box, on either side and in place.
TEST(OrvexBoxUnion, AFiniteEmptyBoxAddsNothing) {
  const GBox2d box{{0, 0}, {2, 1}};
  struct Case {
    const char* name;
    GBox2d empty;
  } cases[] = {
      {"inverted beyond the box", {{6, 6}, {5, 5}}},
      {"inverted in x only", {{-3, -3}, {-4, 7}}},
      {"inverted in y only", {{-3, 9}, {8, 7}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int order = 0; order < 2; ++order) {
      GBox2d u{};
      ASSERT_EQ(order == 0 ? OvBoxUnion(&u, &box, &c.empty) : OvBoxUnion(&u, &c.empty, &box), &u);
      EXPECT_EQ(u.low.x, 0);
      EXPECT_EQ(u.low.y, 0);
      EXPECT_EQ(u.high.x, 2);
      EXPECT_EQ(u.high.y, 1);
    }
    GBox2d v = c.empty;
    OvBoxUnion(&v, &v, &box);  // in place, the empty box as the result
    EXPECT_EQ(v.low.x, 0);
    EXPECT_EQ(v.high.x, 2);
  }
}

TEST(OrvexVectorsEqual, SameDirectionWithinTheRelativeTolerance) {
  const double e = static_cast<double>(OvGetRelTol());
  const GVector2d x{1, 0};
  struct Case {
    GVector2d v;
    int equal;
  } cases[] = {
      {{1, 0}, 1},
      {{std::cos(0.1 * e), std::sin(0.1 * e)}, 1},
      {{std::cos(10 * e), std::sin(10 * e)}, 0},
      {{-1, 0}, 0},  // opposite directions are parallel, never equal
      {{0, 0}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.v.x << ", " << c.v.y);
    EXPECT_EQ(OvVectorsEqual(&x, &c.v), c.equal);
    EXPECT_EQ(OvVectorsEqual(&c.v, &x), c.equal);
  }
  const GVector2d zero{0, 0};
  EXPECT_EQ(OvVectorsEqual(&zero, &zero), 1);
}

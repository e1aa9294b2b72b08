/*
 * Exercises three sorts through their C calls: an index sort that leaves its values in place, an
 * in-place sort of doubles, and a sort of 3-coordinate points by angle about a centre. Outputs
 * start from marker values such as -1, 99 or -7.0, so a result that was not written shows up in
 * the comparison. The polar tests with good input go through one helper, which cuts the output
 * buffer to the reported count before it is compared. Refused input and a failed allocation are
 * driven by direct calls, because there the untouched outputs matter.
 */
#include <gtest/gtest.h>
#include <kelbra.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "platform/kelbra/api/kelbra_testing.h"

namespace {

constexpr double kPi = std::numbers::pi;

// atan2 gives -pi to pi; adding 2 pi to the negative half makes the angle grow counter-clockwise
// from +x. A point straight below c has atan2 = -pi/2 and comes out as 3 pi/2, after the one on
// the left at pi.
double angle_of(const double* p, const double* c) {
  double a = std::atan2(p[1] - c[1], p[0] - c[0]);
  return a < 0 ? a + 2 * kPi : a;
}

struct PolarResult {
  std::vector<double> pts;  // 3 coordinates a point
  int num = -1;
  int returned = -1;
  int rc = 99;
};

// The output gets as much room as the input, since the sort can only drop points. A negative num
// means the call reported no count, and then pts keeps its full length of -7.0 markers.
PolarResult polar(const std::vector<double>& pts3, const double centre[3]) {
  PolarResult r;
  r.pts.assign(pts3.size(), -7.0);
  r.returned = KbPolarSortPoints(static_cast<int>(pts3.size() / 3), pts3.data(), centre,
                                 r.pts.data(), &r.num, &r.rc);
  if (r.num >= 0) r.pts.resize(3 * static_cast<std::size_t>(r.num));
  return r;
}

}  // namespace

TEST(KbSortIndex, AscendingStableWithNaNLast) {
  struct Case {
    const char* name;
    std::vector<double> values;
    // order[k] is the input index of the k-th smallest value: for {2, 1, 2, 1, 2} the two ones at
    // 1 and 3 come first, then the twos at 0, 2 and 4.
    std::vector<int> order;
  };
  const Case cases[] = {
      {"one value", {4.0}, {0}},
      {"already sorted", {-1, 0, 2}, {0, 1, 2}},
      {"reversed", {3, 2, 1, 0}, {3, 2, 1, 0}},
      {"ties keep input order", {2, 1, 2, 1, 2}, {1, 3, 0, 2, 4}},
      {"NaN last, in input order", {NAN, 1, NAN, -5}, {3, 1, 0, 2}},
      {"signed zeros are equal", {0.0, -0.0, -1e-300}, {2, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<int> order(c.values.size(), -1);
    int rc = 99;
    KbSortIndex(static_cast<int>(c.values.size()), c.values.data(), order.data(), &rc);
    EXPECT_EQ(rc, KB_OK);
    EXPECT_EQ(order, c.order);
  }
}

TEST(KbSortIndex, RandomValuesWithManyTiesGiveAStableOrder) {
  const unsigned seed = 20240611u;
  SCOPED_TRACE(testing::Message() << "seed " << seed);
  std::mt19937_64 rng(seed);
  std::uniform_int_distribution<int> pick(0, 40);
  std::vector<double> values(5000);
  // Only 41 different values, -5 to 5 in steps of 0.25, fall on 5000 entries, so long runs of ties
  // are certain. Quarters are exact in binary, which makes the ties exact too.
  for (double& v : values) v = pick(rng) * 0.25 - 5.0;
  std::vector<int> order(values.size());
  int rc = 99;
  KbSortIndex(static_cast<int>(values.size()), values.data(), order.data(), &rc);
  ASSERT_EQ(rc, KB_OK);
  std::vector<int> expected(values.size());
  for (std::size_t i = 0; i < expected.size(); ++i) expected[i] = static_cast<int>(i);
  // Stable-sorting the indices 0, 1, 2... by value gives the one order that is both ascending and
  // stable, so the whole vector can be compared. No value is NaN, as the comparison requires.
  std::stable_sort(expected.begin(), expected.end(),
                   [&](int a, int b) { return values[a] < values[b]; });
  EXPECT_EQ(order, expected);
}

TEST(KbSortIndex, RejectsEmptyAndNullInput) {
  double v = 1.0;
  int order = -1, rc = 0;
  KbSortIndex(0, &v, &order, &rc);
  EXPECT_EQ(rc, KB_E_INVALID);
  // rc is put back to 0 before the next call, so an error left by the previous one cannot pass for
  // this one's.
  rc = 0;
  KbSortIndex(1, nullptr, &order, &rc);
  EXPECT_EQ(rc, KB_E_INVALID);
  rc = 0;
  KbSortIndex(1, &v, nullptr, &rc);
  EXPECT_EQ(rc, KB_E_INVALID);
  // The refused calls that were given this output must not have written to it.
  EXPECT_EQ(order, -1);
}

TEST(KbSortDoubles, InPlaceAscendingNaNLast) {
  std::vector<double> v{3, NAN, -1, 2, NAN, -1, 0};
  int rc = 99;
  KbSortDoubles(static_cast<int>(v.size()), v.data(), &rc);
  EXPECT_EQ(rc, KB_OK);
  // NaN compares unequal even to itself, so the five numbers are compared as a vector and the two
  // NaNs at the end are tested with isnan.
  const std::vector<double> head(v.begin(), v.begin() + 5);
  EXPECT_EQ(head, (std::vector<double>{-1, -1, 0, 2, 3}));
  EXPECT_TRUE(std::isnan(v[5]) && std::isnan(v[6]));
  // Zero values are accepted here, even with a null pointer, whereas KbSortIndex refuses a count
  // of 0.
  KbSortDoubles(0, nullptr, &rc);
  EXPECT_EQ(rc, KB_OK);
  KbSortDoubles(-1, v.data(), &rc);
  EXPECT_EQ(rc, KB_E_INVALID);
  KbSortDoubles(2, nullptr, &rc);
  EXPECT_EQ(rc, KB_E_INVALID);
}

TEST(KbPolarSortPoints, CounterClockwiseFromPlusXAboutTheCentre) {
  const double c[3] = {10, -3, 0};
  // Eight points on a circle about c, given out of order; z is carried along.
  const double angles[] = {kPi,       0.25 * kPi, 1.75 * kPi, 0.0,
                           1.5 * kPi, 0.5 * kPi,  1.25 * kPi, 0.75 * kPi};
  std::vector<double> pts;
  for (int i = 0; i < 8; ++i) {
    pts.push_back(c[0] + 2 * std::cos(angles[i]));
    pts.push_back(c[1] + 2 * std::sin(angles[i]));
    // z holds the input index, so expected_z names the input point that must land in each place.
    // Input 3 has angle 0 and comes first, input 1 has pi/4 and comes second.
    pts.push_back(static_cast<double>(i));
  }
  const PolarResult r = polar(pts, c);
  EXPECT_EQ(r.rc, KB_OK);
  ASSERT_EQ(r.num, 8);
  EXPECT_EQ(r.returned, 8);
  const double expected_z[] = {3, 1, 5, 7, 0, 6, 4, 2};
  for (int k = 0; k < 8; ++k) {
    SCOPED_TRACE(k);
    EXPECT_NEAR(angle_of(&r.pts[3 * k], c), k * 0.25 * kPi, 1e-12);
    EXPECT_EQ(r.pts[3 * k + 2], expected_z[k]);
  }
}

TEST(KbPolarSortPoints, EqualAnglesByDistanceThenCentreAndDuplicatesDropped) {
  const double c[3] = {0, 0, 0};
  // The near-duplicates are placed at fractions of the library's own tolerance, so the cases do
  // not depend on its value.
  const double tol = KbGetTolerance(1);
  struct Case {
    const char* name;
    std::vector<double> pts;
    std::vector<double> expected;  // output points
    // KB_E_FEWER goes with a filled output: when fewer than three points remain, they are still
    // sorted, written and counted.
    int rc;
  };
  const Case cases[] = {
      {"same angle: nearer first", {3, 3, 0, 1, 1, 0, 0, 2, 0}, {1, 1, 0, 3, 3, 0, 0, 2, 0}, KB_OK},
      {"the centre itself is dropped",
       {0, 0.5 * tol, 0, 1, 0, 0, -1, 0, 0, 0, -1, 0},
       {1, 0, 0, -1, 0, 0, 0, -1, 0},
       KB_OK},
      {"a point within the tolerance of a kept one is dropped",
       {1, 0, 0, 0, 1, 0, 1 + 0.5 * tol, 0, 0, -1, 0, 0},
       {1, 0, 0, 0, 1, 0, -1, 0, 0},
       KB_OK},
      // Sorted by angle, p = (1, 0) and q = (1, 0.5 tol) have r = (2, 0.7 tol) between them; q
      // is still found as p's duplicate.
      {"a duplicate separated by a farther point",
       {1, 0.5 * tol, 0, 2, 0.7 * tol, 0, 1, 0, 0, 0, 1, 0},
       {1, 0, 0, 2, 0.7 * tol, 0, 0, 1, 0},
       KB_OK},
      // Angles just above 0 and just below 2 pi: neighbours across the seam.
      {"duplicates across the seam",
       {1, 0.3 * tol, 0, 0, 1, 0, -1, 0, 0, 1, -0.3 * tol, 0},
       {1, 0.3 * tol, 0, 0, 1, 0, -1, 0, 0},
       KB_OK},
      {"two points: fewer than three", {0, 1, 0, 1, 0, 0}, {1, 0, 0, 0, 1, 0}, KB_E_FEWER},
      {"three points, one a duplicate",
       {0, 1, 0, 1, 0, 0, 0, 1, 0},
       {1, 0, 0, 0, 1, 0},
       KB_E_FEWER},
  };
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.name);
    const PolarResult r = polar(cs.pts, c);
    EXPECT_EQ(r.rc, cs.rc);
    ASSERT_EQ(r.num, static_cast<int>(cs.expected.size() / 3));
    EXPECT_EQ(r.returned, r.num);
    // Exact comparison: kept points must come out with their input coordinates unchanged,
    // including the 0.5 tol offsets.
    EXPECT_EQ(r.pts, cs.expected);
  }
}

TEST(KbPolarSortPoints, RandomCloudIsOrderedAndCovered) {
  const unsigned seed = 777u;
  SCOPED_TRACE(testing::Message() << "seed " << seed);
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> coord(-5.0, 5.0);
  const double c[3] = {0.5, -0.25, 0};
  std::vector<double> pts;
  for (int i = 0; i < 2000; ++i) {
    pts.insert(pts.end(), {coord(rng), coord(rng), 0.0});
    // Every tenth point is followed by an exact copy of its x and y, 200 in all, so 2200 points go
    // in. The braced values are read before insert changes the vector.
    if (i % 10 == 0) pts.insert(pts.end(), {pts[pts.size() - 3], pts[pts.size() - 2], 0.0});
  }
  const PolarResult r = polar(pts, c);
  ASSERT_EQ(r.rc, KB_OK);
  EXPECT_EQ(r.num, 2000);  // the exact repeats are gone, the random points are far apart
  for (int k = 1; k < r.num; ++k)
    EXPECT_LE(angle_of(&r.pts[3 * (k - 1)], c), angle_of(&r.pts[3 * k], c)) << k;
}

TEST(KbPolarSortPoints, RejectsBadInputAndReportsAllocationFailure) {
  const double c[3] = {0, 0, 0};
  std::vector<double> pts{1, 0, 0, 0, 1, 0, -1, 0, 0};
  std::vector<double> out(9);
  int num = -1, rc = 0;
  // A single point is invalid input and leaves num alone, unlike two points, which give KB_E_FEWER
  // and a result.
  EXPECT_EQ(KbPolarSortPoints(1, pts.data(), c, out.data(), &num, &rc), 0);
  EXPECT_EQ(rc, KB_E_INVALID);
  EXPECT_EQ(num, -1);
  KbPolarSortPoints(3, nullptr, c, out.data(), &num, &rc);
  EXPECT_EQ(rc, KB_E_INVALID);
  KbPolarSortPoints(3, pts.data(), c, nullptr, &num, &rc);
  EXPECT_EQ(rc, KB_E_INVALID);
  // One NaN, in the y of the second point, is enough to refuse the whole set. It is put back to 1
  // below so that the allocation failure is the only thing wrong with the next call.
  pts[4] = NAN;
  KbPolarSortPoints(3, pts.data(), c, out.data(), &num, &rc);
  EXPECT_EQ(rc, KB_E_INVALID);
  pts[4] = 1;

  KbTestFailAllocation(1);
  KbPolarSortPoints(3, pts.data(), c, out.data(), &num, &rc);
  // Confirms that an allocation really was refused during the call. A failed EXPECT does not end
  // the test, so the reset below is still reached.
  EXPECT_NE(KbTestAllocationFailed(), 0);
  KbTestFailAllocation(0);
  EXPECT_EQ(rc, KB_E_NO_MEMORY);
  EXPECT_EQ(num, -1);
}

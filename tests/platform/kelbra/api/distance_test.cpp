// Nearest points through the C entry points: the packed coordinate-major layout, the exchange
// record, the work array of long curves and the refusals.
#include <gtest/gtest.h>
#include <kelbra.h>

#include <climits>
#include <cmath>
#include <vector>

#include "platform/kelbra/api/kelbra_testing.h"

namespace {

// A circle of radius r about (cx, cy), 9 poles, packed as the entry point takes it: all x, all
// y, then the weights, the coordinates multiplied by their weight.
struct PackedCircle {
  // Nine poles of order 3 need 12 knots. Each inner one is doubled, where two quarter arcs meet.
  std::vector<double> poles, knots{0, 0, 0, 0.25, 0.25, 0.5, 0.5, 0.75, 0.75, 1, 1, 1};
  PackedCircle(double r, double cx, double cy) : poles(27) {
    const double w = std::sqrt(0.5);
    const double px[] = {1, 1, 0, -1, -1, -1, 0, 1, 1};
    const double py[] = {0, 1, 1, 1, 0, -1, -1, -1, 0};
    for (int i = 0; i < 9; ++i) {
      // Odd poles are the corners of the enclosing square and carry the weight sqrt(0.5); even
      // ones lie on the circle with weight 1.
      const double wi = i % 2 ? w : 1.0;
      poles[i] = wi * (cx + r * px[i]);
      poles[9 + i] = wi * (cy + r * py[i]);
      poles[18 + i] = wi;
    }
  }
};

}  // namespace

TEST(KbPointCurveMinDist, PackedRationalCircle) {
  const PackedCircle c(3.0, 1.0, -2.0);
  // Five from the centre at an angle of 2 radians, so the nearest point lies at the same angle on
  // the circle of radius 3, a distance of 2 away.
  const double point[2] = {1.0 + 5.0 * std::cos(2.0), -2.0 + 5.0 * std::sin(2.0)};
  double distance = -1, nearest[2] = {0, 0}, u = -1;
  int rc = -1;
  KbPointCurveMinDist(2, 9, 2, 1, c.poles.data(), c.knots.data(), 1, point, 1e-6, &distance,
                      nearest, &u, &rc);
  ASSERT_EQ(rc, KB_OK);
  EXPECT_NEAR(distance, 2.0, 1e-13);
  EXPECT_NEAR(nearest[0], 1.0 + 3.0 * std::cos(2.0), 1e-13);
  EXPECT_NEAR(nearest[1], -2.0 + 3.0 * std::sin(2.0), 1e-13);
  EXPECT_GT(u, 0.25);  // the second quarter holds the angle 2
  EXPECT_LT(u, 0.5);
}

TEST(KbPointCurveMinDist, LongPolynomialCurveUsesAWorkArrayAndFreesIt) {
  // A zigzag of 400 poles (800 coordinates, beyond the local buffer) through (i, i mod 2) at
  // parameter i, order 2: the nearest point to (201, 3) is the peak (201, 1).
  const int n = 400;
  std::vector<double> poles(2 * n), knots;
  for (int i = 0; i < n; ++i) {
    poles[i] = i;
    poles[n + i] = i % 2 ? 1.0 : 0.0;
  }
  // Doubling the first and last knots gives n + 2 = 402 knots for order 2 and makes the curve pass
  // through pole i at parameter i.
  knots.push_back(0);
  for (int i = 0; i < n; ++i) knots.push_back(i);
  knots.push_back(n - 1);
  const double point[2] = {201.0, 3.0};
  double distance = -1, nearest[2], u = -1;
  int rc = -1;
  const int live = KbTestLiveBlocks();
  KbPointCurveMinDist(1, n, 2, 0, poles.data(), knots.data(), 1, point, 0.0, &distance, nearest, &u,
                      &rc);
  ASSERT_EQ(rc, KB_OK);
  EXPECT_EQ(KbTestLiveBlocks(), live);
  EXPECT_NEAR(distance, 2.0, 1e-14);
  EXPECT_NEAR(u, 201.0, 1e-13);

  // Makes the next allocation fail. That the call then reports no memory shows that a curve of
  // this length does allocate.
  KbTestFailAllocation(1);
  KbPointCurveMinDist(1, n, 2, 0, poles.data(), knots.data(), 1, point, 0.0, &distance, nearest, &u,
                      &rc);
  KbTestFailAllocation(0);
  EXPECT_EQ(rc, KB_E_NO_MEMORY);
  EXPECT_EQ(KbTestLiveBlocks(), live);
}

TEST(KbPointCurveMinDist, Refusals) {
  const PackedCircle c(1.0, 0.0, 0.0);
  const double point[2] = {3, 0};
  // Set once before the loop, so the single check after it covers each refused row.
  double distance = -1, nearest[2], u = -1;
  struct Case {
    const char* name;
    int degree, poles, dim, mode;
    double tolerance;
    int rc;
  };
  // In the last two rows there are also fewer poles than the order, yet the order code is
  // expected, so that limit is judged before the pole count. For INT_MAX, degree + 1 would
  // overflow, so the degree has to be compared first.
  const Case cases[] = {
      {"mode 0 is reserved", 2, 9, 2, 0, 1e-6, KB_E_INVALID},
      {"mode 2 is reserved", 2, 9, 2, 2, 1e-6, KB_E_INVALID},
      {"dimension 4", 2, 9, 4, 1, 1e-6, KB_E_INVALID},
      {"fewer poles than the order", 2, 2, 2, 1, 1e-6, KB_E_INVALID},
      {"negative tolerance", 2, 9, 2, 1, -1.0, KB_E_INVALID},
      {"NaN tolerance", 2, 9, 2, 1, std::nan(""), KB_E_INVALID},
      {"order above 50", 50, 9, 2, 1, 1e-6, KB_E_ORDER},
      {"largest degree (its order does not fit an int)", INT_MAX, 9, 2, 1, 1e-6, KB_E_ORDER},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    int rc = 0;
    KbPointCurveMinDist(k.degree, k.poles, k.dim, 1, c.poles.data(), c.knots.data(), k.mode, point,
                        k.tolerance, &distance, nearest, &u, &rc);
    EXPECT_EQ(rc, k.rc);
  }
  EXPECT_EQ(distance, -1.0);  // nothing written on a refusal
  int rc = 0;
  KbPointCurveMinDist(2, 9, 2, 1, nullptr, c.knots.data(), 1, point, 0, &distance, nearest, &u,
                      &rc);
  EXPECT_EQ(rc, KB_E_INVALID);
}

TEST(KbCurveProjectPoint, ExchangeRecordInThreeCoordinates) {
  TAVbsp_curve* c = nullptr;
  int rc = -1;
  KbCurveAlloc(4, 4, 0, 0, &c, &rc);
  ASSERT_EQ(rc, KB_OK);
  // A straight cubic along x with z = 2: the foot of (1.5, 4, 2) is (1.5, 0, 2).
  const double knots[] = {0, 0, 0, 0, 3, 3, 3, 3};
  for (int i = 0; i < 8; ++i) c->knots[i] = knots[i];
  for (int i = 0; i < 4; ++i) {
    c->poles[3 * i] = i;
    c->poles[3 * i + 1] = 0;
    c->poles[3 * i + 2] = 2;
  }
  const double point[3] = {1.5, 4, 2};
  double u = -1, foot[3], distance = -1;
  KbCurveProjectPoint(&rc, c, point, &u, foot, &distance);
  ASSERT_EQ(rc, KB_OK);
  EXPECT_NEAR(u, 1.5, 1e-14);
  EXPECT_NEAR(foot[0], 1.5, 1e-14);
  EXPECT_NEAR(foot[2], 2.0, 1e-14);
  EXPECT_NEAR(distance, 4.0, 1e-14);
  KbCurveProjectPoint(&rc, nullptr, point, &u, foot, &distance);
  EXPECT_EQ(rc, KB_E_INVALID);
  // The parameter output is required: passing null for it is refused like a null record.
  KbCurveProjectPoint(&rc, c, point, nullptr, foot, &distance);
  EXPECT_EQ(rc, KB_E_INVALID);
  KbCurveFree(c, &rc);
}

TEST(KbCurveProjectPoints, ManyPointsAgainstOneRecord) {
  // The circle of radius 3 about (1, -2) as an exchange record; points around it at radius 5.
  const PackedCircle c(3.0, 1.0, -2.0);
  std::vector<double> xyz(27), w(9);
  for (int i = 0; i < 9; ++i) {
    // Rearranges the packed arrays into x, y, z triples. The coordinates stay multiplied by their
    // weights, the form both layouts use.
    xyz[3 * i] = c.poles[i];
    xyz[3 * i + 1] = c.poles[9 + i];
    xyz[3 * i + 2] = 0.0;
    w[i] = c.poles[18 + i];
  }
  std::vector<double> knots = c.knots;
  // Borrows the memory of the vectors above, so it must not outlive them or go to KbCurveFree.
  // Fields not set below stay zero.
  TAVbsp_curve rec{};
  rec.order = 3;
  rec.rational = 1;
  rec.non_uniform = 1;
  rec.num_poles = 9;
  rec.poles = xyz.data();
  rec.num_knots = 12;
  rec.knots = knots.data();
  rec.weights = w.data();
  const int count = 16;
  std::vector<double> pts(3 * count), pars(count), feet(3 * count), dist(count);
  for (int i = 0; i < count; ++i) {
    // The angles run from 0.3 to 5.85, just short of a full turn, so the points are spread over
    // all four arcs.
    const double a = 0.3 + i * 0.37;
    pts[3 * i] = 1.0 + 5.0 * std::cos(a);
    pts[3 * i + 1] = -2.0 + 5.0 * std::sin(a);
  }
  int rc = -1;
  const int live = KbTestLiveBlocks();
  KbCurveProjectPoints(&rc, &rec, count, pts.data(), pars.data(), feet.data(), dist.data());
  ASSERT_EQ(rc, KB_OK);
  EXPECT_EQ(KbTestLiveBlocks(), live);
  for (int i = 0; i < count; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(dist[i], 2.0, 1e-12);
    double one_par = 0, one_foot[3], one_dist = 0;
    KbCurveProjectPoint(&rc, &rec, &pts[3 * i], &one_par, one_foot, &one_dist);
    ASSERT_EQ(rc, KB_OK);
    // Compared exactly: the batch must give the very parameter that a single projection gives.
    EXPECT_EQ(one_par, pars[i]);
  }
  KbCurveProjectPoints(&rc, &rec, 2, nullptr, pars.data(), feet.data(), dist.data());
  EXPECT_EQ(rc, KB_E_INVALID);
  // With a count of 0 nothing is read or written, so null arrays are accepted here though the call
  // above was refused for one.
  KbCurveProjectPoints(&rc, &rec, 0, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(rc, KB_OK);
}

// Nearest point of a B-spline curve record: the packing of rational poles, statuses, the work
// array of long curves.
#include <gtest/gtest.h>
#include <qvgeom2d.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/support/alloc_failure.h"
#include "tests/support/geometry_assert.h"
#include "tests/support/hook_recorder.h"
#include "tests/support/tolerance_scope.h"

namespace {

// Half of the circle of radius 2 about (1, 1), counter-clockwise from (3, 1): two rational
// quadratic segments with Cartesian poles, as the record keeps them.
struct HalfCircle {
  std::vector<GPosition2d> poles{{3, 1}, {3, 3}, {1, 3}, {-1, 3}, {-1, 1}};
  std::vector<double> weights{1, std::sqrt(0.5), 1, std::sqrt(0.5), 1};
  std::vector<double> knots{0, 0, 0, 0.5, 0.5, 1, 1, 1};
  GBspCurve2d record() {
    GBspCurve2d c{};
    c.order = 3;
    c.rational = 1;
    c.numPoles = 5;
    c.numKnots = 8;
    c.pPoles = poles.data();
    c.pWeights = weights.data();
    c.pKnots = knots.data();
    c.length = -1.0;
    return c;
  }
};

}  // namespace

TEST(MinDistPtBspCv, RationalPolesAreWeightedForTheLibrary) {
  qv::test::ToleranceScope tol{1e-6, 1e-12};
  HalfCircle h;
  const GBspCurve2d c = h.record();
  struct Case {
    const char* name;
    GPosition2d point;
    double distance;
    GPosition2d nearest;
  };
  const double a = 2.2;  // radians from (1, 1)
  const Case cases[] = {
      {"outside",
       {1 + 5 * std::cos(a), 1 + 5 * std::sin(a)},
       3,
       {1 + 2 * std::cos(a), 1 + 2 * std::sin(a)}},
      {"inside",
       {1 + 0.5 * std::cos(a), 1 + 0.5 * std::sin(a)},
       1.5,
       {1 + 2 * std::cos(a), 1 + 2 * std::sin(a)}},
      {"below: the nearer end", {2.5, -2}, std::hypot(0.5, 3), {3, 1}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    qv::test::HookRecorder hooks;
    double distance = -1, par = -1;
    GPosition2d nearest{};
    int status = -1;
    QVMinDistPtBspCv2d(&c, 1, &k.point, 1e-6, &distance, &nearest, &par, &status);
    ASSERT_EQ(status, QV_OK);
    EXPECT_EQ(hooks.traces().back(), std::string("QVMDPtCv2d"));
    EXPECT_NEAR(distance, k.distance, 1e-13);
    EXPECT_POS_NEAR(nearest, k.nearest, 1e-13);
    GPosition2d at{};
    QVBspCurveEval2d(c, par, 0, &at, &status);
    EXPECT_POS_NEAR(at, nearest, 1e-13);
  }
}

TEST(MinDistPtBspCv, Statuses) {
  HalfCircle h;
  const GPosition2d p{0, 0};
  double distance = -1, par = -1;
  GPosition2d nearest{};
  struct Case {
    const char* name;
    GBspCurve2d curve;
    int mode;
    int status;
  };
  GBspCurve2d short_knots = h.record();
  short_knots.numKnots = 7;
  GBspCurve2d no_weights = h.record();
  no_weights.pWeights = nullptr;
  GBspCurve2d no_knots = h.record();
  no_knots.pKnots = nullptr;
  const Case cases[] = {
      {"knot count", short_knots, 1, QV_E_INVALID_ARG},
      {"rational without weights", no_weights, 1, QV_E_INVALID_ARG},
      {"no knots", no_knots, 1, QV_E_INVALID_ARG},
      {"reserved mode", h.record(), 0, QV_E_FAILED},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    int status = -1;
    QVMinDistPtBspCv2d(&k.curve, k.mode, &p, 1e-6, &distance, &nearest, &par, &status);
    EXPECT_EQ(status, k.status);
  }
  const GBspCurve2d c = h.record();
  int status = -1;
  QVMinDistPtBspCv2d(&c, 1, nullptr, 1e-6, &distance, &nearest, &par, &status);
  EXPECT_EQ(status, QV_E_INVALID_ARG);
  QVMinDistPtBspCv2d(nullptr, 1, &p, 1e-6, &distance, &nearest, &par, &status);
  EXPECT_EQ(status, QV_E_INVALID_ARG);
}

TEST(MinDistPtBspCv, LongCurvesPackIntoAWorkArray) {
  // 600 poles along a sine wave, cubic: 9,600 bytes of rational packing, beyond the local area.
  const int n = 600;
  std::vector<GPosition2d> poles(n);
  std::vector<double> weights(n, 1.0), knots;
  for (int i = 0; i < n; ++i) poles[i] = {0.1 * i, std::sin(0.1 * i)};
  for (int i = 0; i < 4; ++i) knots.push_back(0);
  for (int i = 1; i <= n - 4; ++i) knots.push_back(i);
  for (int i = 0; i < 4; ++i) knots.push_back(n - 3);
  GBspCurve2d c{};
  c.order = 4;
  c.rational = 1;
  c.numPoles = n;
  c.numKnots = n + 4;
  c.pPoles = poles.data();
  c.pWeights = weights.data();
  c.pKnots = knots.data();
  const GPosition2d p{30.0, 5.0};
  // The least distance over dense samples: the answer is no farther, and hardly nearer.
  double sampled = INFINITY;
  for (int i = 0; i <= 200000; ++i) {
    GPosition2d q{};
    int s = -1;
    QVBspCurveEval2d(c, (n - 3) * (i / 200000.0), 0, &q, &s);
    sampled = std::fmin(sampled, std::hypot(q.x - p.x, q.y - p.y));
  }
  // Our packing failing gives 6; the spline library's own work array failing is a library
  // failure, 1.
  qv::test::for_each_allocation_failure(
      [&](int* status) {
        double distance = -1, par = -1;
        GPosition2d nearest{};
        QVMinDistPtBspCv2d(&c, 1, &p, 1e-6, &distance, &nearest, &par, status);
        if (*status == QV_OK) {
          EXPECT_LE(distance, sampled + 1e-12);
          EXPECT_GT(distance, sampled - 1e-6);
        }
      },
      {QV_E_NO_MEMORY, QV_E_FAILED});
}

TEST(MinDistPtBspCv, PolynomialPolesGoAsTheyAre) {
  // The parabola y = x^2 for x in [-1, 1] as one quadratic segment, x = 2u - 1. Weights left in
  // the record of a curve that is not rational are not applied.
  std::vector<GPosition2d> poles{{-1, 1}, {0, -1}, {1, 1}};
  std::vector<double> stale_weights{5, 0.25, 3};
  std::vector<double> knots{0, 0, 0, 1, 1, 1};
  GBspCurve2d c{};
  c.order = 3;
  c.numPoles = 3;
  c.numKnots = 6;
  c.pPoles = poles.data();
  c.pWeights = stale_weights.data();
  c.pKnots = knots.data();
  c.length = -1.0;
  const double x = std::cbrt(0.75);  // foot of (1.5, 0.5): 4x^3 = 3
  struct Case {
    const char* name;
    GPosition2d point;
    GPosition2d nearest;
    double par;
  };
  const Case cases[] = {
      {"inside the vertex circle", {0, 0.25}, {0, 0}, 0.5},
      {"beside the right arm", {1.5, 0.5}, {x, x * x}, (x + 1) / 2},
      {"off the start", {-2, 0.5}, {-1, 1}, 0.0},
      {"off the end", {2, 0.5}, {1, 1}, 1.0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    double distance = -1, par = -1;
    GPosition2d nearest{};
    int status = -1;
    QVMinDistPtBspCv2d(&c, 1, &k.point, 1e-6, &distance, &nearest, &par, &status);
    ASSERT_EQ(status, QV_OK);
    EXPECT_POS_NEAR(nearest, k.nearest, 1e-12);
    EXPECT_NEAR(par, k.par, 1e-12);
    EXPECT_NEAR(distance, std::hypot(k.point.x - k.nearest.x, k.point.y - k.nearest.y), 1e-12);
  }
}

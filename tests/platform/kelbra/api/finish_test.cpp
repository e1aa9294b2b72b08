// Spline library C interface: the finishing steps of edited records (tidy knot vectors,
// normalized weights) and the extension of a curve to a point.
#include <gtest/gtest.h>
#include <kelbra.h>

#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/kelbra/api/kelbra_testing.h"

namespace {

struct RecordFree {
  void operator()(TAVbsp_curve* r) const { KbCurveFree(r, nullptr); }
};
using Record = std::unique_ptr<TAVbsp_curve, RecordFree>;

// A record of `order` on the (weighted when rational) poles and knots given.
Record make(int order, const std::vector<std::array<double, 2>>& poles,
            const std::vector<double>& knots, const std::vector<double>& weights = {}) {
  TAVbsp_curve* r = nullptr;
  int rc = -1;
  const int n = static_cast<int>(poles.size());
  KbCurveAlloc(order, n, weights.empty() ? 0 : 1, 0, &r, &rc);
  EXPECT_EQ(rc, KB_OK);
  for (int i = 0; i < n; ++i) {
    const double w = weights.empty() ? 1.0 : weights[i];
    r->poles[3 * i] = w * poles[i][0];
    r->poles[3 * i + 1] = w * poles[i][1];
    if (!weights.empty()) r->weights[i] = w;
  }
  for (std::size_t i = 0; i < knots.size(); ++i) r->knots[i] = knots[i];
  return Record(r);
}

std::array<double, 3> point(const TAVbsp_curve* r, double t) {
  std::array<double, 3> p{};
  int rc = -1;
  KbCurveEvalDeriv(r, t, 0, p.data(), &rc);
  EXPECT_EQ(rc, KB_OK);
  return p;
}

double gap(const std::array<double, 3>& a, const std::array<double, 3>& b) {
  return std::hypot(a[0] - b[0], a[1] - b[1]);
}

TEST(KbCurveTidy, AFullKnotWhereThePiecesMeetBecomesAJunction) {
  // Two quadratic pieces meeting at (2, 0), joined by a knot of multiplicity 3 (the order).
  Record c =
      make(3, {{0, 0}, {1, 1}, {2, 0}, {2, 0}, {3, -1}, {4, 0}}, {0, 0, 0, 1, 1, 1, 2, 2, 2});
  Record before =
      make(3, {{0, 0}, {1, 1}, {2, 0}, {2, 0}, {3, -1}, {4, 0}}, {0, 0, 0, 1, 1, 1, 2, 2, 2});
  int rc = -1;
  KbCurveTidy(&rc, c.get());
  ASSERT_EQ(rc, KB_OK);
  EXPECT_EQ(c->num_poles, 5);
  EXPECT_EQ(c->num_knots, 8);
  for (double t = 0; t <= 2; t += 0.125)
    EXPECT_LE(gap(point(c.get(), t), point(before.get(), t)), 1e-14);
  // Pieces that do not meet keep their break.
  Record apart =
      make(3, {{0, 0}, {1, 1}, {2, 0}, {2, 1}, {3, -1}, {4, 0}}, {0, 0, 0, 1, 1, 1, 2, 2, 2});
  KbCurveTidy(&rc, apart.get());
  ASSERT_EQ(rc, KB_OK);
  EXPECT_EQ(apart->num_poles, 6);
}

TEST(KbCurveTidy, RationalPiecesOfDifferentWeightsAndSurplusKnots) {
  // The trailing piece's weights are twice the leading one's at the joint: scaled to meet.
  const std::vector<std::array<double, 2>> poles = {{0, 0}, {1, 1}, {2, 0}, {2, 0}, {3, 1}, {4, 0}};
  const std::vector<double> knots = {0, 0, 0, 1, 1, 1, 2, 2, 2};
  const std::vector<double> weights = {1, 0.5, 1, 2, 3, 2};
  Record c = make(3, poles, knots, weights), before = make(3, poles, knots, weights);
  int rc = -1;
  KbCurveTidy(&rc, c.get());
  ASSERT_EQ(rc, KB_OK);
  EXPECT_EQ(c->num_poles, 5);
  for (double t = 0; t <= 2; t += 0.125)
    EXPECT_LE(gap(point(c.get(), t), point(before.get(), t)), 1e-14);
  // A knot repeated beyond the order: the pole between carries nothing and goes.
  Record surplus = make(2, {{0, 0}, {1, 0}, {7, 7}, {1, 0}, {1, 1}}, {0, 0, 1, 1, 1, 2, 2});
  KbCurveTidy(&rc, surplus.get());
  ASSERT_EQ(rc, KB_OK);
  EXPECT_EQ(surplus->num_poles, 3);
  EXPECT_LE(gap(point(surplus.get(), 1.5), {1, 0.5, 0}), 1e-15);
}

TEST(KbRationalNormalize, TheFirstWeightBecomesOneAndTheCurveStays) {
  const std::vector<double> weights = {4, 2, 4};
  Record c = make(3, {{2, 0}, {2, 2}, {0, 2}}, {0, 0, 0, 1, 1, 1}, weights);
  const std::array<double, 3> mid = point(c.get(), 0.5);
  int rc = -1;
  KbRationalNormalize(&rc, c.get());
  ASSERT_EQ(rc, KB_OK);
  EXPECT_EQ(c->weights[0], 1.0);
  EXPECT_EQ(c->weights[1], 0.5);
  EXPECT_LE(gap(point(c.get(), 0.5), mid), 1e-15);
  c->weights[2] = -1;
  KbRationalNormalize(&rc, c.get());
  EXPECT_EQ(rc, KB_E_BAD_WEIGHT);
}

TEST(KbCurveExtendToPoint, OneSegmentOnToThePointKeepingTheJoinSmooth) {
  Record c = make(4, {{0, 0}, {1, 2}, {3, 3}, {4, 1}}, {0, 0, 0, 0, 1, 1, 1, 1});
  for (const int at_start : {0, 1}) {
    SCOPED_TRACE(at_start);
    TAVbsp_curve* out = nullptr;
    int rc = -1;
    KbCurveAlloc(4, 4 + 3, 0, 0, &out, &rc);
    Record longer(out);
    const double target[3] = {at_start ? -1.0 : 5.0, at_start ? 1.0 : -1.0, 0};
    KbCurveExtendToPoint(&rc, c.get(), at_start, target, longer.get());
    ASSERT_EQ(rc, KB_OK);
    ASSERT_EQ(longer->num_poles, 7);
    const double a = longer->knots[3], b = longer->knots[7];
    EXPECT_LE(gap(point(longer.get(), at_start ? a : b), {target[0], target[1], 0}), 1e-12);
    // The original curve is kept, and the first and second derivatives agree at the join.
    for (double t = 0; t <= 1; t += 0.125)
      EXPECT_LE(gap(point(longer.get(), t), point(c.get(), t)), 1e-12);
    const double u = at_start ? 0.0 : 1.0;
    std::array<double, 9> left{}, right{};
    KbCurveEvalSided(&rc, longer.get(), u, 2, -1, left.data());
    ASSERT_EQ(rc, KB_OK);
    KbCurveEvalSided(&rc, longer.get(), u, 2, 1, right.data());
    ASSERT_EQ(rc, KB_OK);
    for (int i = 3; i < 9; ++i) EXPECT_NEAR(left[i], right[i], 1e-9) << i;
  }
  // A point at the end is no extension; too small a record is refused.
  TAVbsp_curve* out = nullptr;
  int rc = -1;
  KbCurveAlloc(4, 5, 0, 0, &out, &rc);
  Record small(out);
  const double far[3] = {9, 9, 0}, at_end[3] = {4, 1, 0};
  KbCurveExtendToPoint(&rc, c.get(), 0, at_end, small.get());
  EXPECT_EQ(rc, KB_E_INVALID);
  KbCurveExtendToPoint(&rc, c.get(), 0, far, small.get());
  EXPECT_NE(rc, KB_OK);
}

}  // namespace

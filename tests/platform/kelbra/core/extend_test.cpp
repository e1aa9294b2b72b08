// Continuations keep the curve and add the distance asked for; the change through a point
// passes through it and moves only the active poles.
#include "platform/kelbra/core/extend.h"

#include <gtest/gtest.h>
#include <kelbra/base.h>

#include <cmath>
#include <random>
#include <vector>

#include "platform/kelbra/core/arclength.h"
#include "tests/platform/kelbra/core/reference.h"

namespace {

using kelbra::test::Curve;

// A continued curve with its result code; partial is written only by the polynomial continuation
// and stays false for the straight one.
struct Extended {
  Curve curve;
  int rc = KB_OK;
  bool partial = false;
};

// Runs either continuation into arrays owned by the returned curve, then cuts them to the pole
// count reported in out.num_poles.
Extended extended(const Curve& c, bool at_start, double distance, bool straight) {
  Extended e;
  // Leaves room for up to order additional poles; the knot array needs another order entries on
  // top of the capacity.
  const std::size_t cap = c.num_poles() + static_cast<std::size_t>(c.order);
  // The copy carries over the order, the dimension and the way poles are stored; the arrays are
  // replaced below.
  e.curve = c;
  e.curve.poles.assign(cap * static_cast<std::size_t>(c.dim), 0.0);
  if (!c.weights.empty()) e.curve.weights.assign(cap, 0.0);
  e.curve.knots.assign(cap + static_cast<std::size_t>(c.order), 0.0);
  kelbra::CurveArrays out;
  out.capacity = cap;
  out.poles = e.curve.poles.data();
  out.weights = c.weights.empty() ? nullptr : e.curve.weights.data();
  out.knots = e.curve.knots.data();
  e.rc = straight ? kelbra::extend_straight(c.view(), at_start, distance, &out)
                  : kelbra::extend_polynomial(c.view(), at_start, distance, &out, &e.partial);
  // Unused zeros at the tail would spoil both the ascending knots and the rule knots = poles +
  // order.
  e.curve.poles.resize(out.num_poles * static_cast<std::size_t>(c.dim));
  if (!c.weights.empty()) e.curve.weights.resize(out.num_poles);
  e.curve.knots.resize(out.num_poles + static_cast<std::size_t>(c.order));
  return e;
}

// Uses EXPECT because a gtest ASSERT returns without a value and cannot stand in a function
// returning double.
double length(const Curve& c, double a, double b) {
  double l = 0.0;
  EXPECT_EQ(kelbra::arc_length(c.view(), a, b, 1e-13, &l), KB_OK);
  return l;
}

TEST(Extend, PolynomialContinuationAddsTheDistanceAndKeepsTheCurve) {
  std::mt19937_64 rng(77);
  for (int order = 2; order <= 8; ++order) {
    for (const bool rational : {false, true}) {
      for (const bool at_start : {false, true}) {
        SCOPED_TRACE(testing::Message() << "order " << order << (rational ? " rational" : "")
                                        << (at_start ? " at the start" : " at the end"));
        const Curve c = kelbra::test::random_curve(rng, order, static_cast<std::size_t>(order) + 3,
                                                   2, rational, false);
        const Extended e = extended(c, at_start, 0.5, false);
        ASSERT_EQ(e.rc, KB_OK);
        if (e.partial) continue;  // a rational end piece whose weight falls first
        const double a = c.start(), b = c.end();
        const double ea = e.curve.start(), eb = e.curve.end();
        // The added piece lies between the new and the old end: [ea, a] at the start, [b, eb] at
        // the end.
        EXPECT_NEAR(at_start ? length(e.curve, ea, a) : length(e.curve, b, eb), 0.5, 1e-12);
        // The old curve, point for point.
        for (int i = 0; i <= 50; ++i) {
          // The same t goes to both curves, so the continuation must keep the old parameters as
          // well as the shape.
          const double t = a + (b - a) * i / 50;
          double p[2], q[2];
          ASSERT_EQ(kelbra::evaluate(c.view(), t, 0, p), KB_OK);
          ASSERT_EQ(kelbra::evaluate(e.curve.view(), t, 0, q), KB_OK);
          EXPECT_LE(std::hypot(p[0] - q[0], p[1] - q[1]), 1e-12 * 10);
        }
      }
    }
  }
}

TEST(Extend, StraightContinuationAlongTheTangent) {
  Curve c;
  c.order = 3;
  c.dim = 2;
  c.knots = {0, 0, 0, 1, 1, 1};
  // The last leg from (1, 1) to (2, 1) sets the end tangent, so 2 units further on is (4, 1).
  c.poles = {0, 0, 1, 1, 2, 1};
  const Extended e = extended(c, false, 2.0, true);
  ASSERT_EQ(e.rc, KB_OK);
  double end[2];
  ASSERT_EQ(kelbra::evaluate(e.curve.view(), e.curve.end(), 0, end), KB_OK);
  EXPECT_NEAR(end[0], 4.0, 1e-15);  // from (2, 1) along +x
  EXPECT_NEAR(end[1], 1.0, 1e-15);
  EXPECT_NEAR(length(e.curve, 1.0, e.curve.end()), 2.0, 1e-12);
}

TEST(Extend, ChangeThroughAPoint) {
  std::mt19937_64 rng(78);
  for (const bool rational : {false, true}) {
    const Curve c = kelbra::test::random_curve(rng, 4, 9, 2, rational, false);
    const double u = 0.3 * c.start() + 0.7 * c.end();
    const double target[2] = {1.5, -2.5};
    std::vector<double> poles(c.poles.size());
    ASSERT_EQ(kelbra::modify_through_point(c.view(), u, target, true, poles.data()), KB_OK);
    Curve m = c;
    // Order, knots and weights stay as they were; the poles alone have to bring the point at u to
    // the target.
    m.poles = poles;
    double p[2];
    ASSERT_EQ(kelbra::evaluate(m.view(), u, 0, p), KB_OK);
    EXPECT_NEAR(p[0], 1.5, 1e-12);
    EXPECT_NEAR(p[1], -2.5, 1e-12);
    // Compared exactly: the end poles must come back unchanged, not merely close.
    EXPECT_EQ(poles[0], c.poles[0]);
    EXPECT_EQ(poles.back(), c.poles.back());
    double q[2];
    // On a clamped curve the start point is the first pole itself. With that pole held, no other
    // pole has influence there, so the target cannot be reached.
    EXPECT_EQ(kelbra::modify_through_point(c.view(), c.start(), target, true, q), KB_E_FAILED);
  }
}

}  // namespace

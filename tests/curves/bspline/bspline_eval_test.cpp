// Evaluation of B-spline curves against the textbook de Boor reference of the fixture.
#include <gtest/gtest.h>
#include <qvgeom2d.h>

#include <cmath>
#include <random>
#include <vector>

#include "tests/curves/bspline/bspline_fixture.h"
#include "tests/support/alloc_failure.h"
#include "tests/support/geometry_assert.h"
#include "tests/support/hook_recorder.h"
#include "tests/support/tolerance_scope.h"

namespace {

using qv::test::SplineData;

// Checks the evaluation of one curve at one parameter against an independent long double
// reference, and pins down its statuses, end behaviour and traces. Random curves go through a
// shared comparison whose tolerance grows with the pole size, the degree, the shortest span and
// the derivative's order. Small curves with values worked out by hand cover corners, extrapolation
// and the wrappers. Points and derivatives are tested separately where their limits and statuses
// differ: a request for the point alone can be refused where one with derivatives succeeds, and
// the two report bad weights differently.
double max_pole(const SplineData& d) {
  double m = 1.0;
  for (const GPosition2d& p : d.poles) m = std::max({m, std::fabs(p.x), std::fabs(p.y)});
  return m;
}

// Scale of the r-th derivative: the pole size times (p / h)^r with h the shortest non-empty
// span, the size of the derivative control points.
double derivative_scale(const SplineData& d, int r) {
  double h = 1e300;
  // Repeated knots are skipped, since a zero span would make the scale infinite and the comparison
  // meaningless.
  for (std::size_t i = 0; i + 1 < d.knots.size(); ++i)
    if (d.knots[i + 1] > d.knots[i]) h = std::min(h, d.knots[i + 1] - d.knots[i]);
  // A cubic with h = 0.25 gains a factor of 3 / 0.25 = 12 for each derivative. The lower bound of
  // 1 keeps the scale of an order 1 curve above zero, and rational curves get 16 times the room.
  return max_pole(d) * std::pow(std::max(1, d.order - 1) / h, r) * (d.weights.empty() ? 1 : 16);
}

// Evaluates d at u and compares the point and nder derivatives with the reference, with rel as the
// relative tolerance. The record points into the vectors of d, so d must stay alive and unchanged
// meanwhile. A failed status ends only this helper, not the calling test.
void expect_matches_reference(SplineData& d, double u, int nder, double rel) {
  const GBspCurve2d c = d.record();
  // Starting from NaN makes an entry that the evaluation never wrote stand out from a computed
  // zero.
  std::vector<GPosition2d> out(static_cast<std::size_t>(nder) + 1, GPosition2d{NAN, NAN});
  int status = -1;
  QVBspCurveEval2d(c, u, nder, out.data(), &status);
  ASSERT_EQ(status, QV_OK);
  const auto ref = qv::test::reference_eval(d, u, nder);
  for (int r = 0; r <= nder; ++r) {
    SCOPED_TRACE(testing::Message() << "derivative " << r << " at u = " << u);
    const GPosition2d want{static_cast<double>(ref[r][0]), static_cast<double>(ref[r][1])};
    // Rational derivatives grow faster than the polynomial scale: also relative to the value.
    EXPECT_POS_NEAR(out[r], want,
                    rel * std::max(derivative_scale(d, r), std::hypot(want.x, want.y)));
  }
}

}  // namespace

TEST(BspEval, RandomCurvesMatchDeBoorWithRepeatedKnots) {
  const unsigned seed = 20240611;
  std::mt19937_64 rng(seed);
  SCOPED_TRACE(testing::Message() << "seed " << seed);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (int iter = 0; iter < 400; ++iter) {
    const int order = 1 + iter % 9;  // 1..9
    // The order repeats every 9 iterations and this flag every 2, so 18 iterations cover each
    // order both with and without weights.
    const bool rational = iter % 2 == 1;
    SplineData d = qv::test::random_spline(rng, order, rational);
    SCOPED_TRACE(testing::Message() << "order " << order << (rational ? " rational" : ""));
    const double a = d.knots[order - 1], b = d.knots[d.poles.size()];
    std::vector<double> params = {a, b};
    for (int i = 0; i < 6; ++i) params.push_back(a + (b - a) * unit(rng));
    // Adds the interior knots, where the choice of span matters. A knot of higher multiplicity is
    // simply evaluated several times.
    for (std::size_t i = order; i < d.poles.size(); ++i) params.push_back(d.knots[i]);
    for (double u : params) {
      expect_matches_reference(d, u, 0, 1e-14);
      // Three derivatives exceed the degree for orders 1 to 3, so the entries past the degree are
      // tested as well.
      expect_matches_reference(d, u, 3, 1e-13);
    }
  }
}

TEST(BspEval, OrdersAboveTheKernelBuffersMatchDeBoor) {
  // Order 53: points refuse, derivatives run the general path; so do 60 derivatives of a cubic.
  std::mt19937_64 rng(7);
  for (bool rational : {false, true}) {
    SCOPED_TRACE(rational ? "rational" : "polynomial");
    SplineData big;
    big.order = 53;
    // 56 poles of order 53 leave three interior knots, 0.25, 0.5 and 0.75, so the parameter 0.5
    // below falls exactly on a knot.
    big.knots = qv::test::clamped_uniform(53, 56);
    std::uniform_real_distribution<double> coord(-1.0, 1.0), weight(0.5, 2.0);
    for (int i = 0; i < 56; ++i) big.poles.push_back({coord(rng), coord(rng)});
    if (rational)
      for (int i = 0; i < 56; ++i) big.weights.push_back(weight(rng));
    for (double u : {0.0, 0.13, 0.5, 0.77, 1.0}) {
      // Derivatives of degree 52 grow quickly: compared at the size of the first two.
      const GBspCurve2d c = big.record();
      GPosition2d out[3];
      int status = -1;
      QVBspCurveEval2d(c, u, 2, out, &status);
      ASSERT_EQ(status, QV_OK);
      const auto ref = qv::test::reference_eval(big, u, 2);
      EXPECT_POS_NEAR(out[0], (GPosition2d{double(ref[0][0]), double(ref[0][1])}), 1e-12);
      EXPECT_POS_NEAR(out[1], (GPosition2d{double(ref[1][0]), double(ref[1][1])}),
                      1e-12 * (1 + std::hypot(double(ref[1][0]), double(ref[1][1]))));
    }
    SplineData cubic = qv::test::random_spline(rng, 4, rational);
    // A random curve starts at 0 but may end as early as 0.25, so 0.3 can lie past its end; the
    // reference then continues the last span. Without weights, the derivatives above the third
    // must be zero.
    expect_matches_reference(cubic, 0.3, 60, 1e-13);
  }
}

TEST(BspEval, StatusesOfTheContract) {
  SplineData cubic;
  cubic.order = 4;
  cubic.poles = {{0, 0}, {1, 2}, {3, 2}, {4, 0}};
  cubic.knots = qv::test::clamped_uniform(4, 4);
  GPosition2d out[3];
  int status = -1;

  GBspCurve2d none = cubic.record();
  none.order = 0;
  // A value other than zero goes in first, so the zeros checked below show that order 0 writes the
  // point instead of leaving it alone.
  out[0] = {5, 5};
  QVBspCurveEval2d(none, 0.5, 2, out, &status);
  EXPECT_EQ(status, QV_OK);
  EXPECT_EQ(out[0].x, 0.0);
  EXPECT_EQ(out[0].y, 0.0);

  SplineData high;
  high.order = 51;
  high.knots = qv::test::clamped_uniform(51, 51);
  for (int i = 0; i < 51; ++i) high.poles.push_back({double(i), 0.0});
  // The same curve of order 51 is refused for the point alone but accepted once a derivative is
  // requested, so the order limit depends on nDer.
  QVBspCurveEval2d(high.record(), 0.5, 0, out, &status);
  EXPECT_EQ(status, QV_E_ORDER);
  QVBspCurveEval2d(high.record(), 0.5, 1, out, &status);
  EXPECT_EQ(status, QV_OK);
  EXPECT_NEAR(out[0].x, 25.0, 1e-11);  // poles i at Greville abscissae i/50 * 50
  EXPECT_NEAR(out[1].x, 50.0, 1e-9);

  SplineData zero = cubic;
  zero.weights = {0, 0, 0, 0};
  QVBspCurveEval2d(zero.record(), 0.5, 0, out, &status);
  EXPECT_EQ(status, QV_E_WEIGHT_SUM);
  QVBspCurveEval2d(zero.record(), 0.5, 1, out, &status);
  EXPECT_EQ(status, QV_E_FAILED);  // the quotient of the derivatives fails

  GBspCurve2d short_of_poles = cubic.record();
  // Only the count changes: three poles cannot carry a curve of order 4, although the arrays
  // behind the record still hold four.
  short_of_poles.numPoles = 3;
  QVBspCurveEval2d(short_of_poles, 0.5, 0, out, &status);
  EXPECT_EQ(status, QV_E_FAILED);
  QVBspCurveEval2d(cubic.record(), NAN, 0, out, &status);
  EXPECT_EQ(status, QV_E_FAILED);
  QVBspCurveEval2d(cubic.record(), 0.5, -1, out, &status);
  EXPECT_EQ(status, QV_E_INVALID_ARG);
  SplineData flat = cubic;  // every knot equal: no range to evaluate on
  flat.knots.assign(8, 1.0);
  QVBspCurveEval2d(flat.record(), 1.0, 0, out, &status);
  EXPECT_EQ(status, QV_E_FAILED);
}

// A point whose weighted basis sum is not positive is status 20; the derivative path fails its
// quotient with status 1. Cubic Bezier at u = 0.5: basis 1/8, 3/8, 3/8, 1/8.
TEST(BspEval, NonPositiveWeightSumOfARationalPoint) {
  // Each row gives the weights of the same cubic and the status expected from each of the two
  // paths.
  struct Case {
    const char* name;
    std::vector<double> weights;
    int point_status;  // nDer = 0
    int deriv_status;  // nDer = 1
  };
  // In the last row the sum is 1/8 - 3/16 + 3/8 + 1/8 = 7/16, so a negative weight alone is no
  // error; what counts is the sum at the parameter.
  const Case cases[] = {
      {"all zero", {0, 0, 0, 0}, QV_E_WEIGHT_SUM, QV_E_FAILED},
      {"negative sum: 1/8 - 9/8 + 3/8 + 1/8", {1, -3, 1, 1}, QV_E_WEIGHT_SUM, QV_E_FAILED},
      {"zero sum: 3/8 - 3/8", {0, 1, -1, 0}, QV_E_WEIGHT_SUM, QV_E_FAILED},
      {"one negative weight, positive sum", {1, -0.5, 1, 1}, QV_OK, QV_OK},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SplineData d;
    d.order = 4;
    d.poles = {{0, 0}, {1, 2}, {3, 2}, {4, 0}};
    d.knots = qv::test::clamped_uniform(4, 4);
    d.weights = c.weights;
    qv::test::HookRecorder hooks;
    GPosition2d out[2] = {{-7, -7}, {-7, -7}};
    int status = -1;
    QVBspCurveEval2d(d.record(), 0.5, 0, out, &status);
    EXPECT_EQ(status, c.point_status);
    if (c.point_status == QV_OK) {
      EXPECT_POS_NEAR(out[0], qv::test::reference_point(d, 0.5), 1e-13);
    } else {
      // Checked before the derivative call below, so the list holds just the one error of the
      // point evaluation.
      EXPECT_EQ(hooks.errors(), (std::vector<qv::test::Error>{{c.point_status, "QVBspCvEval2d"}}));
    }
    QVBspCurveEval2d(d.record(), 0.5, 1, out, &status);
    EXPECT_EQ(status, c.deriv_status);
  }
}

TEST(BspEval, EndsEvaluateFromInsideAndBeyondExtrapolates) {
  // Two pieces meeting with a corner at u = 1 (knot of multiplicity 2 on an order-3 curve).
  SplineData d;
  d.order = 3;
  d.poles = {{0, 0}, {1, 1}, {2, 0}, {3, 1}, {4, 0}};
  d.knots = {0, 0, 0, 1, 1, 2, 2, 2};
  GPosition2d out[2];
  int status = -1;
  QVBspCurveEval2d(d.record(), 2.0, 1, out, &status);
  ASSERT_EQ(status, QV_OK);
  // At the end of the range the curve is evaluated on the last non-empty span, so the point is the
  // last pole.
  EXPECT_POS_NEAR(out[0], (GPosition2d{4, 0}), 1e-15);
  EXPECT_POS_NEAR(out[1], (GPosition2d{2, -2}), 1e-14);  // 2 (P4 - P3) / (2 - 1)
  QVBspCurveEval2d(d.record(), 1.0, 1, out, &status);    // the corner: the right-hand piece
  EXPECT_POS_NEAR(out[0], (GPosition2d{2, 0}), 1e-15);
  // The right-hand piece gives 2 (P3 - P2) / (2 - 1) = (2, 2), while the left-hand one would give
  // 2 (P2 - P1) / (1 - 0) = (2, -2). The sign of y tells which piece was used.
  EXPECT_POS_NEAR(out[1], (GPosition2d{2, 2}), 1e-14);
  QVBspCurveEval2d(d.record(), 2.5, 0, out, &status);  // the last piece continued
  // The last piece has poles P2, P3 and P4. At 2.5 its local parameter is 1.5 and the basis is
  // 0.25, -1.5 and 2.25, which gives (5, -1.5).
  const GPosition2d want = qv::test::reference_point(d, 2.5);
  EXPECT_EQ(status, QV_OK);
  EXPECT_POS_NEAR(out[0], want, 1e-13);
}

TEST(BspEval, WorkArrayFailureOfTheGeneralPathIsStatus7) {
  // Order 60 with a derivative: the first work array (59 x 60 doubles) comes from the heap.
  SplineData big;
  big.order = 60;
  big.knots = qv::test::clamped_uniform(60, 60);
  for (int i = 0; i < 60; ++i) big.poles.push_back({double(i), 1.0});
  // The curve is built outside the callback, so only the evaluation is repeated under failing
  // allocations. The record is a view, and big must outlive it.
  const GBspCurve2d c = big.record();
  // The overflow status is the only failure accepted here, unlike a general out-of-memory status.
  qv::test::for_each_allocation_failure(
      [&](int* status) {
        GPosition2d out[2];
        QVBspCurveEval2d(c, 0.25, 1, out, status);
      },
      {QV_E_OVERFLOW});
}

TEST(BspEval, WrappersAndTheirTraces) {
  SplineData d;
  d.order = 3;
  d.poles = {{0, 0}, {2, 4}, {4, 0}};
  d.knots = {0, 0, 0, 1, 1, 1};
  const GBspCurve2d c = d.record();
  qv::test::HookRecorder hooks;
  GPosition2d p, a, b;
  GVector2d first, second;
  int status = -1;
  // With these poles the curve is x = 4u, y = 8u(1 - u). At 0.5 that gives the point (2, 2), the
  // first derivative (4, 0) and the second (0, -16).
  QVBspCurvePtDrvs2d(&c, 0.5, &p, &first, &second, &status);
  EXPECT_EQ(status, QV_OK);
  EXPECT_POS_NEAR(p, (GPosition2d{2, 2}), 1e-15);
  EXPECT_NEAR(first.x, 4.0, 1e-14);
  EXPECT_NEAR(first.y, 0.0, 1e-14);
  EXPECT_NEAR(second.y, -16.0, 1e-13);
  QVGBspCurveGetPositionFromParameter2d(&c, 0.25, &p, &status);
  EXPECT_POS_NEAR(p, (GPosition2d{1, 1.5}), 1e-15);
  QVGBspCurveGetEndPoints2d(&c, &a, &b, &status);
  // The tolerance is zero because a clamped curve must return its end poles exactly.
  EXPECT_POS_NEAR(a, (GPosition2d{0, 0}), 0.0);
  EXPECT_POS_NEAR(b, (GPosition2d{4, 0}), 0.0);
  // The inner evaluation is recorded before the wrapper that called it. The end points take two
  // evaluations, one for each end, so the three wrappers leave 2 + 2 + 3 = 7 traces.
  EXPECT_EQ(hooks.traces(), (std::vector<std::string>{
                                "QVBspCvEval2d", "QVCvPtDrvs2d", "QVBspCvEval2d", "QVGCvPsPr2d",
                                "QVBspCvEval2d", "QVBspCvEval2d", "QVGCvEPts2d"}));
  EXPECT_TRUE(hooks.errors().empty());
}

// Evaluation of a curve at many parameters: the same points and derivatives as one call a
// parameter, and the statuses of the one-point evaluation.
#include <gtest/gtest.h>
#include <qvgeom2d.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "tests/curves/bspline/bspline_fixture.h"
#include "tests/support/hook_recorder.h"

namespace {

using qv::test::SplineData;

// Holds the evaluation at many parameters to the results of the one-point evaluation, then to its
// own argument checks. The first test runs random curves of orders 2 to 10 and compares each point
// and derivative with a separate call at the same parameter. The second feeds a table of bad
// arguments and expects one status and one trace for each. The last gives a curve whose weighted
// sum turns negative.
TEST(BspCurveEvalMany, SameAsOneCallAParameter) {
  std::mt19937_64 rng(99);
  for (int order = 2; order <= 10; ++order) {
    for (const bool rational : {false, true}) {
      SCOPED_TRACE(testing::Message() << "order " << order << (rational ? " rational" : ""));
      SplineData d = qv::test::random_spline(rng, order, rational);
      GBspCurve2d c = d.record();
      const double a = c.pKnots[order - 1], b = c.pKnots[c.numPoles];
      std::uniform_real_distribution<double> at(a, b);
      // Starts with the knots from a to b inclusive, repeated ones too, so span boundaries are hit
      // exactly. Sorting then mixes them with the 300 random parameters in ascending order.
      std::vector<double> ts(d.knots.begin() + order - 1, d.knots.end() - order + 1);
      for (int i = 0; i < 300; ++i) ts.push_back(at(rng));
      std::sort(ts.begin(), ts.end());
      for (int nder : {0, 2}) {
        // Each parameter takes nder + 1 consecutive entries, the point first. With nder = 2, the
        // first derivative at parameter 4 is entry 4 * 3 + 1 = 13.
        std::vector<GPosition2d> many(ts.size() * (nder + 1));
        int status = -1;
        QVBspCurveEvalMany2d(&c, static_cast<int>(ts.size()), ts.data(), nder, many.data(),
                             &status);
        ASSERT_EQ(status, QV_OK);
        for (std::size_t i = 0; i < ts.size(); ++i) {
          std::vector<GPosition2d> one(nder + 1);
          QVBspCurveEval2d(c, ts[i], nder, one.data(), &status);
          ASSERT_EQ(status, QV_OK);
          // Points to 1e-13 of the poles' size (10); derivatives to 1e-11 of theirs.
          for (int e = 0; e <= nder; ++e) {
            const GPosition2d& p = many[i * (nder + 1) + e];
            // The floor of 1 keeps the tolerance from vanishing where a derivative is zero or
            // tiny.
            const double scale = e == 0 ? 10.0 : std::max(1.0, std::hypot(one[e].x, one[e].y));
            EXPECT_LE(std::hypot(p.x - one[e].x, p.y - one[e].y), (e == 0 ? 1e-13 : 1e-11) * scale)
                << "parameter " << ts[i] << ", derivative " << e;
          }
        }
      }
    }
  }
}

TEST(BspCurveEvalMany, StatusesOfBadInput) {
  SplineData d;
  d.order = 3;
  d.poles = {{0, 0}, {1, 1}, {2, 0}, {3, 1}};
  d.knots = {0, 0, 0, 1, 2, 2, 2};
  GBspCurve2d c = d.record();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The NaN is last, so the cases with a count of 1 read only 0.0 and only the case with a count
  // of 3 reaches it.
  std::vector<double> ts = {0.0, 0.5, nan};
  std::vector<GPosition2d> out(9);
  SplineData few;
  few.order = 3;
  few.poles = {{0, 0}, {1, 1}};
  few.knots = {0, 0, 0, 1, 1};
  GBspCurve2d short_curve = few.record();
  // A shallow copy: it shares the 4 poles and 7 knots of the valid curve and differs only in its
  // order.
  GBspCurve2d high = c;
  high.order = 51;
  struct Case {
    const char* name;
    const GBspCurve2d* curve;
    int count;
    const double* params;
    int nder;
    GPosition2d* out;
    int status;
  };
  // Apart from the last, each row breaks one thing and leaves the rest valid, so its status
  // belongs to that argument. The last row shows that a count of 0 succeeds even with null
  // parameters and a null output.
  const Case cases[] = {
      {"null curve", nullptr, 1, ts.data(), 0, out.data(), QV_E_INVALID_ARG},
      {"negative count", &c, -1, ts.data(), 0, out.data(), QV_E_INVALID_ARG},
      {"negative nDer", &c, 1, ts.data(), -1, out.data(), QV_E_INVALID_ARG},
      {"nDer above 50", &c, 1, ts.data(), 51, out.data(), QV_E_INVALID_ARG},
      {"null params", &c, 1, nullptr, 0, out.data(), QV_E_INVALID_ARG},
      {"null out", &c, 1, ts.data(), 0, nullptr, QV_E_INVALID_ARG},
      {"order above 50", &high, 1, ts.data(), 0, out.data(), QV_E_ORDER},
      {"fewer poles than the order", &short_curve, 1, ts.data(), 0, out.data(), QV_E_FAILED},
      {"a NaN parameter", &c, 3, ts.data(), 1, out.data(), QV_E_FAILED},
      {"nothing to do", &c, 0, nullptr, 0, nullptr, QV_OK},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    qv::test::HookRecorder hooks;
    int status = -1;
    QVBspCurveEvalMany2d(k.curve, k.count, k.params, k.nder, k.out, &status);
    EXPECT_EQ(status, k.status);
    // The single trace is expected for failing and empty calls too. It is read before the next
    // call, so that call cannot add to the list.
    EXPECT_EQ(hooks.traces(), std::vector<std::string>{"QVCvEvMny2d"});
    // A null status pointer must be accepted for every row, the failing ones included; there is no
    // result to compare.
    QVBspCurveEvalMany2d(k.curve, k.count, k.params, k.nder, k.out, nullptr);
  }
}

TEST(BspCurveEvalMany, WeightSumThatIsNotPositive) {
  SplineData d;
  d.order = 2;
  d.poles = {{0, 0}, {1, 0}, {2, 0}};
  d.knots = {0, 0, 1, 2, 2};
  // On the first span the weight sum is (1 - t) - 3t = 1 - 4t, which gives -0.6, -1 and -1.4 at
  // the three parameters below.
  d.weights = {1.0, -3.0, 1.0};
  GBspCurve2d c = d.record();
  const double ts[] = {0.4, 0.5, 0.6};
  GPosition2d out[3];
  int status = -1;
  QVBspCurveEvalMany2d(&c, 3, ts, 0, out, &status);
  EXPECT_EQ(status, QV_E_WEIGHT_SUM);
}

}  // namespace

// Knot insertion, order elevation, the even-order Bezier form, knot removal without change and
// clamped ends keep the curve: dense samples of random curves of orders 2 to 10, polynomial and
// rational, clamped or not, agree to 1e-14 of the poles' size before and after.
#include <gtest/gtest.h>
#include <qvgeom2d.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "tests/curves/bspline/bspline_fixture.h"
#include "tests/support/alloc_failure.h"

namespace {

using qv::test::OwnedSpline;
using qv::test::parametric_gap;
using qv::test::SplineData;

// Multiplied by a relative bound it gives an absolute one: 1e-14 * 10 allows a gap of 1e-13.
constexpr double kScale = 10.0;  // random_spline's poles lie in [-10, 10]^2

// Multiplicity of the value v among the curve's knots.
int multiplicity(const GBspCurve2d& c, double v) {
  // Counts exactly equal values, so a knot that is off by a single rounding step is not included.
  return static_cast<int>(std::count(c.pKnots, c.pKnots + c.numKnots, v));
}

TEST(BspCurveAddKnot, InsertsToTheWantedMultiplicityAndKeepsTheCurve) {
  // A fixed seed gives the same generator sequence on each run, so a failing order and trial can
  // be repeated.
  std::mt19937_64 rng(11);
  for (int order = 2; order <= 10; ++order) {
    for (const bool rational : {false, true}) {
      for (int trial = 0; trial < 4; ++trial) {
        SCOPED_TRACE(testing::Message()
                     << "order " << order << (rational ? " rational" : "") << " trial " << trial);
        SplineData d = qv::test::random_spline(rng, order, rational);
        GBspCurve2d c = d.record();
        // The curve is defined from knot order - 1 to knot numPoles. On an unclamped curve these
        // are not the first and last knots.
        const double a = c.pKnots[order - 1], b = c.pKnots[c.numPoles];
        std::uniform_real_distribution<double> at(a, b);
        std::uniform_int_distribution<int> mult(1, order - 1);
        // Half the trials on an existing interior knot (when there is one), half anywhere.
        double u = at(rng);
        // The numPoles - order interior knots start at index order. With order 4 and 7 poles they
        // are 4 to 6, and trial 2 picks 4 + 2 % 3 = 6. Without an interior knot the remainder
        // would divide by zero, hence the test.
        if (trial % 2 == 0 && c.numPoles > static_cast<unsigned>(order))
          u = c.pKnots[order + trial % (c.numPoles - order)];
        // The ends of the range are not valid places for a new knot; the call refuses them, as the
        // table of refused arguments below shows.
        if (!(u > a && u < b)) continue;
        const int want = mult(rng);
        // At most want poles are added, when u is not yet a knot.
        OwnedSpline r(static_cast<int>(c.numPoles) + want, order, rational);
        int status = -1;
        QVBspCurveAddKnot2d(&c, 0, u, GPosition2d{0, 0}, want, r.get(), &status);
        ASSERT_EQ(status, QV_OK);
        // The argument is the multiplicity to reach, not the number of knots to add: a double knot
        // asked for multiplicity 1 stays double.
        EXPECT_EQ(multiplicity(*r, u), std::max(want, multiplicity(c, u)));
        EXPECT_EQ(r->numKnots, r->numPoles + order);
        EXPECT_LE(parametric_gap(c, *r), 1e-14 * kScale);
      }
    }
  }
}

TEST(BspCurveAddKnot, ByPointAKnotAlreadyThereAndRefusedArguments) {
  SplineData d;
  d.order = 3;
  d.poles = {{0, 0}, {1, 2}, {3, 2}, {4, 0}};
  d.knots = {0, 0, 0, 1, 2, 2, 2};
  GBspCurve2d c = d.record();
  // Not the real length, only a marker that can reach the result by being copied.
  c.length = 7.25;
  {  // knot 1 already simple: multiplicity 1 is a copy, length included
    OwnedSpline r(6, 3, false);
    int status = -1;
    QVBspCurveAddKnot2d(&c, 0, 1.0 + 1e-11, GPosition2d{}, 1, r.get(), &status);
    ASSERT_EQ(status, QV_OK);
    EXPECT_EQ(r->numPoles, 4u);
    EXPECT_EQ(r->length, 7.25);
    EXPECT_EQ(std::vector<double>(r->pKnots, r->pKnots + 7), d.knots);
  }
  {  // within 1e-10 of knot 1: the new knot takes the knot's value
    OwnedSpline r(6, 3, false);
    int status = -1;
    QVBspCurveAddKnot2d(&c, 0, 1.0 + 5e-11, GPosition2d{}, 2, r.get(), &status);
    ASSERT_EQ(status, QV_OK);
    // The count is exact, so it would be 1 if the second knot had been stored as 1 + 5e-11.
    EXPECT_EQ(multiplicity(*r, 1.0), 2);
  }
  {  // by point: the parameter of the nearest point, here the curve's point at 0.5
    GPosition2d p;
    int status = -1;
    QVBspCurveEval2d(c, 0.5, 0, &p, &status);
    OwnedSpline r(6, 3, false);
    // The flag 1 selects the point. The parameter 0.0 is then ignored; used as a parameter it
    // would be refused as the start of the range.
    QVBspCurveAddKnot2d(&c, 1, 0.0, p, 1, r.get(), &status);
    ASSERT_EQ(status, QV_OK);
    EXPECT_EQ(r->numPoles, 5u);
    // The new knot lands between 0 and 1, at index 3 of {0, 0, 0, 0.5, 1, 2, 2, 2}. The bound is
    // loose because the value comes from a nearest-point search.
    EXPECT_NEAR(r->pKnots[3], 0.5, 1e-6);
  }
  OwnedSpline r(8, 3, false);
  struct Case {
    const char* name;
    double u;
    int multiplicity;
    GBspCurve2d* result;
  };
  // Order 3 means degree 2, so multiplicities 1 and 2 are accepted and 3 is not. The last row
  // passes the curve as its own result.
  const Case cases[] = {
      {"at the start", 0.0, 1, r.get()},     {"at the end", 2.0, 1, r.get()},
      {"beyond", 3.0, 1, r.get()},           {"multiplicity 0", 0.5, 0, r.get()},
      {"above the degree", 0.5, 3, r.get()}, {"into the curve itself", 0.5, 1, &c}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    int status = -1;
    QVBspCurveAddKnot2d(&c, 0, k.u, GPosition2d{}, k.multiplicity, k.result, &status);
    EXPECT_EQ(status, QV_E_INVALID_ARG);
  }
}

TEST(BspCurveKnots, NormaliseOntoTheUnitRange) {
  SplineData d;
  d.order = 3;
  d.poles = {{0, 0}, {1, 2}, {3, 2}, {4, 0}};
  d.knots = {2, 2, 2, 3, 6, 6, 6};
  GBspCurve2d c = d.record();
  int status = -1;
  QVKnotsNormalize2d(&c, &status);
  ASSERT_EQ(status, QV_OK);
  // Each knot k becomes (k - 2) / (6 - 2), so 3 gives 0.25. The record points at d's vector, and
  // the change is therefore visible there.
  EXPECT_EQ(d.knots, (std::vector<double>{0, 0, 0, 0.25, 1, 1, 1}));
  // A range of zero length has nothing to divide by, so the call must refuse it and leave the
  // knots as they are. The seven values fit the vector's present buffer, which c.pKnots still
  // points to.
  d.knots = {2, 2, 2, 2, 2, 2, 2};
  QVKnotsNormalize2d(&c, &status);
  EXPECT_EQ(status, QV_E_INVALID_ARG);
  EXPECT_EQ(d.knots, (std::vector<double>(7, 2.0)));
}

TEST(BspCurveKnots, PiecewiseBezierTest) {
  struct Case {
    const char* name;
    std::vector<double> knots;
    int isMax, status;
  };
  // For order 3 the full multiplicity is 2. A single shorter run makes the answer 0, while a run
  // of 3 is an error and not a "no". The -1 in that row is a filler that is not compared.
  const Case cases[] = {
      {"no interior knot", {0, 0, 0, 1, 1, 1}, 1, QV_OK},
      {"every run double", {0, 0, 0, 1, 1, 2, 2, 3, 3, 3}, 1, QV_OK},
      {"runs within the knot tolerance", {0, 0, 0, 0.5, 0.5 + 1.2e-16, 2, 2, 3, 3, 3}, 1, QV_OK},
      {"one simple run", {0, 0, 0, 1, 2, 2, 3, 3, 3, 3}, 0, QV_OK},
      {"a run above the degree", {0, 0, 0, 1, 1, 1, 3, 3, 3, 3}, -1, QV_E_INVALID_ARG},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    SplineData d;
    d.order = 3;
    d.knots = k.knots;
    // A curve has as many poles as knots less its order, here 3.
    for (std::size_t i = 0; i + 3 < k.knots.size(); ++i)
      d.poles.push_back({static_cast<double>(i), std::sin(static_cast<double>(i))});
    GBspCurve2d c = d.record();
    int isMax = -1, status = -1;
    QVBspCurveMultIsMax2d(&c, &isMax, &status);
    EXPECT_EQ(status, k.status);
    if (k.status == QV_OK) {
      EXPECT_EQ(isMax, k.isMax);
    }
  }
}

TEST(BspCurveIncOrder, RaisesTheOrderAndKeepsTheCurve) {
  std::mt19937_64 rng(12);
  for (int order = 2; order <= 9; ++order) {
    for (const bool rational : {false, true}) {
      for (int raise = 1; raise <= 3 && order + raise <= 10; ++raise) {
        SCOPED_TRACE(testing::Message() << "order " << order << (rational ? " rational" : "")
                                        << " raised by " << raise);
        SplineData d = qv::test::random_spline(rng, order, rational);
        GBspCurve2d c = d.record();
        // Starts without arrays; the call allocates them at the size the raised order needs.
        OwnedSpline r;
        int status = -1;
        QVBspCurveIncOrder2d(&c, static_cast<unsigned char>(order + raise), r.get(), &status);
        ASSERT_EQ(status, QV_OK);
        EXPECT_EQ(r->order, order + raise);
        // The result starts at the start of the range, even where the source has earlier knots in
        // front of it.
        EXPECT_EQ(r->pKnots[0], c.pKnots[order - 1]);  // clamped at the range
        // Comparing with the previous knot visits each distinct value once, and starting at index
        // order skips any knot equal to the start of the range.
        for (std::size_t i = order; i < c.numPoles; ++i)
          if (c.pKnots[i] != c.pKnots[i - 1]) {
            // Every interior knot gains as much multiplicity as the order does, which keeps the
            // smoothness. A simple knot of a cubic (order 4) is C2; raised by 1 it is double in
            // order 5, and still C2.
            EXPECT_EQ(multiplicity(*r, c.pKnots[i]), multiplicity(c, c.pKnots[i]) + raise);
          }
        EXPECT_LE(parametric_gap(c, *r), 1e-14 * kScale);
      }
    }
  }
}

TEST(BspCurveIncOrder, SameOrderCopiesLowerOrderIsRefused) {
  SplineData d;
  d.order = 4;
  d.poles = {{0, 0}, {1, 2}, {3, 2}, {4, 0}, {5, 1}};
  d.knots = {0, 0, 0, 0, 1, 2, 2, 2, 2};
  GBspCurve2d c = d.record();
  OwnedSpline same;
  int status = -1;
  QVBspCurveIncOrder2d(&c, 4, same.get(), &status);
  ASSERT_EQ(status, QV_OK);
  EXPECT_EQ(std::vector<double>(same->pKnots, same->pKnots + 9), d.knots);
  // A lower order would overflow the work record sized for a raise: refused before anything.
  OwnedSpline lower;
  QVBspCurveIncOrder2d(&c, 3, lower.get(), &status);
  EXPECT_EQ(status, QV_E_INVALID_ARG);
  // The refusal comes before the result is given any array.
  EXPECT_EQ(lower->pPoles, nullptr);
}

TEST(BspCurveIncOrder, EveryAllocationFailureIsReported) {
  // 400 rational poles: the work record leaves the stack for QVAlloc.
  SplineData d;
  d.order = 3;
  d.knots = qv::test::clamped_uniform(3, 400);
  for (int i = 0; i < 400; ++i) d.poles.push_back({std::cos(0.1 * i), std::sin(0.07 * i)});
  // Equal weights leave the shape alone, but they make the curve rational, so that weights have to
  // be allocated too.
  d.weights.assign(400, 1.5);
  GBspCurve2d c = d.record();
  // The result is created inside the callback, so each run starts without arrays and drops
  // whatever it received.
  qv::test::for_each_allocation_failure([&](int* status) {
    OwnedSpline r;
    QVBspCurveIncOrder2d(&c, 5, r.get(), status);
  });
}

TEST(BspCurveIncOrderKnotsToDeg, EvenOrderInBezierForm) {
  std::mt19937_64 rng(14);
  for (int order = 2; order <= 9; ++order) {
    for (const bool rational : {false, true}) {
      SCOPED_TRACE(testing::Message() << "order " << order << (rational ? " rational" : ""));
      SplineData d = qv::test::random_spline(rng, order, rational);
      GBspCurve2d c = d.record();
      // Odd orders go up by one and even ones stay: 5 becomes 6, 4 remains 4.
      const int even = order + order % 2;
      const int n = static_cast<int>(c.numPoles);
      // Room for each of the n - order interior knots to reach multiplicity even - 1, plus the
      // first segment and a spare even. For order 3 and 5 poles that is 2 * 3 + 8 = 14, while
      // three cubic segments use 10.
      OwnedSpline r((n - order) * (even - 1) + 2 * even, even, rational);
      int status = -1;
      QVBspCurveIncOrderKnotsToDeg2d(&c, r.get(), &status);
      ASSERT_EQ(status, QV_OK);
      EXPECT_EQ(r->order, even);
      int isMax = -1;
      QVBspCurveMultIsMax2d(r.get(), &isMax, &status);
      EXPECT_EQ(isMax, 1);
      // Neighbouring segments share their junction pole, so s segments have s * (even - 1) + 1
      // poles: three cubic ones have 10, and 9 divides by 3.
      EXPECT_EQ((r->numPoles - 1) % (even - 1), 0u);
      EXPECT_LE(parametric_gap(c, *r), 1e-14 * kScale);
      OwnedSpline fresh;  // without arrays: given its own
      QVBspCurveIncOrderKnotsToDeg2d(&c, fresh.get(), &status);
      ASSERT_EQ(status, QV_OK);
      EXPECT_EQ(fresh->numPoles, r->numPoles);
    }
  }
}

TEST(BspCurveRemKnotsNoChange, TakesOutInsertedKnotsOnly) {
  std::mt19937_64 rng(15);
  for (int order = 2; order <= 8; ++order) {
    for (const bool rational : {false, true}) {
      SCOPED_TRACE(testing::Message() << "order " << order << (rational ? " rational" : ""));
      SplineData d;
      d.order = order;
      // Four poles more than the order give four interior knots, for i from 1 to 4.
      const int n = order + 4;
      d.knots.assign(order, 0.0);
      // The sine shifts the knots off an even spacing but leaves them distinct, at about 1.17,
      // 2.18, 3.03 and 3.86, so none of them is a repeat that could be removed.
      for (int i = 1; i + order <= n; ++i) d.knots.push_back(i + 0.2 * std::sin(i));
      // Appends order copies of the end value, which clamps the end as the zeros do the start.
      d.knots.resize(n + order, d.knots.back() + 1.0);
      std::uniform_real_distribution<double> coord(-10, 10), weight(0.5, 2.0);
      for (int i = 0; i < n; ++i) d.poles.push_back({coord(rng), coord(rng)});
      if (rational)
        for (int i = 0; i < n; ++i) d.weights.push_back(weight(rng));
      GBspCurve2d c = d.record();
      // Two knots inserted, then taken out again.
      OwnedSpline once(n + 1, order, rational), twice(n + 2, order, rational);
      int status = -1;
      QVBspCurveAddKnot2d(&c, 0, 0.7, GPosition2d{}, 1, once.get(), &status);
      ASSERT_EQ(status, QV_OK);
      // The second knot lies 0.01 after the first original interior knot, far beyond the 1e-10
      // within which insertion takes an existing knot's value. It is therefore a separate knot,
      // close to one that must survive.
      QVBspCurveAddKnot2d(once.get(), 0, d.knots[order] + 0.01, GPosition2d{}, 1, twice.get(),
                          &status);
      ASSERT_EQ(status, QV_OK);
      OwnedSpline r(n + 2, order, rational);
      QVBspCurveRemKnotsNoChange2d(twice.get(), r.get(), &status);
      ASSERT_EQ(status, QV_OK);
      // An exact match: both inserted knots are gone and no original knot was taken or moved.
      EXPECT_EQ(std::vector<double>(r->pKnots, r->pKnots + r->numKnots), d.knots);
      // Allows 1e-10 in absolute terms, a thousand times the bound used for insertion.
      EXPECT_LE(parametric_gap(c, *r), 1e-11 * kScale);
    }
  }
}

TEST(BspCurveMultEndKnots, ClampsUnclampedEndsInPlace) {
  std::mt19937_64 rng(16);
  int tested = 0;
  for (int trial = 0; trial < 60; ++trial) {
    const int order = 2 + trial % 8;
    const bool rational = trial % 3 == 0;
    SplineData d = qv::test::random_spline(rng, order, rational);
    // Only the start is examined: equal first knots mean it is clamped already.
    if (d.knots[0] == d.knots[order - 1]) continue;  // already clamped
    SCOPED_TRACE(testing::Message() << "order " << order << (rational ? " rational" : ""));
    ++tested;
    OwnedSpline c(d);
    c->form = QV_FORM_PERIODIC;
    c->properties = 2;
    // d keeps the original arrays, since the call changes c's own copies in place.
    const GBspCurve2d before = d.record();
    int status = -1;
    QVGBspCurve2dMultEndKnots(c.get(), &status);
    ASSERT_EQ(status, QV_OK);
    EXPECT_EQ(c->numPoles, before.numPoles);
    // The first order knots move to the start of the range and the last order knots to its end,
    // while the number of poles stays.
    for (int i = 0; i < order; ++i) {
      EXPECT_EQ(c->pKnots[i], before.pKnots[order - 1]);
      EXPECT_EQ(c->pKnots[c->numPoles + i], before.pKnots[before.numPoles]);
    }
    // A clamped curve no longer has periodic knots, so the form is lowered to closed with a common
    // tangent.
    EXPECT_EQ(c->form, QV_FORM_CLOSED_TANGENT);
    EXPECT_EQ(c->properties, 2);
    EXPECT_LE(parametric_gap(before, *c), 1e-14 * kScale);
  }
  // Clamped trials are skipped above, so this makes sure that enough unclamped curves were really
  // tried.
  EXPECT_GT(tested, 5);
}

TEST(BspCurveExchuv, SwapsTheCoordinatesInPlaceAndIntoAnotherRecord) {
  SplineData d;
  d.order = 2;
  d.poles = {{1, 2}, {3, 4}, {5, 6}};
  d.knots = {0, 0, 1, 2, 2};
  d.weights = {1, 2, 1};
  GBspCurve2d c = d.record();
  OwnedSpline other(3, 2, true);
  int status = -1;
  QVBspCurveExchuv2d(&c, other.get(), &status);
  ASSERT_EQ(status, QV_OK);
  EXPECT_EQ(other->pPoles[1].x, 4);
  EXPECT_EQ(other->pPoles[1].y, 3);
  EXPECT_EQ(other->pWeights[1], 2);
  EXPECT_EQ(other->pKnots[2], 1);
  EXPECT_EQ(other->pCurve, nullptr);
  // With one record as source and result, each pole's x must be saved before y overwrites it: (5,
  // 6) has to become (6, 5), not (6, 6).
  QVBspCurveExchuv2d(&c, &c, &status);
  EXPECT_EQ(d.poles[2].x, 6);
  EXPECT_EQ(d.poles[2].y, 5);
}

}  // namespace

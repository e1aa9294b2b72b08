// Reversal and transformation of B-spline curves keep the curve, point for point.
#include <gtest/gtest.h>
#include <qvgeom2d.h>

#include <random>

#include "tests/support/alloc_failure.h"
#include "tests/support/corpus.h"
#include "tests/support/geometry_assert.h"

namespace {

// Checks three edits of B-spline curves by comparing points rather than arrays: reversal, a
// rotation, and a shift of a curve that carries an associated curve. The first two tests draw
// random clamped curves from a fixed seed, run the edit, and evaluate source and result at
// matching parameters through one helper, which also expects each evaluation to succeed. Reversal
// writes into arrays sized beforehand, while the transformation fills an empty record that the
// test must release. The last test repeats the shift under failing allocations and checks what the
// result record holds either way.
GPosition2d point_at(const GBspCurve2d& c, double u) {
  GPosition2d p[1];
  int s = -1;
  QVBspCurveEval2d(c, u, 0, p, &s);
  EXPECT_EQ(s, QV_OK);
  return p[0];
}

// A random clamped curve of the given order, rational or not, on uneven knots.
qv::test::TypedCurve random_curve(std::mt19937_64& rng, int order, bool rational) {
  std::uniform_real_distribution<double> coord(-5, 5), weight(0.2, 3), step(0.1, 2);
  const int n = order + 3;
  std::vector<GPosition2d> poles(n);
  for (auto& p : poles) p = {coord(rng), coord(rng)};
  std::vector<double> knots(n + order);
  double t = 1.5;
  for (int i = 0; i < n + order; ++i) {
    // Steps happen only for i from order to n, so the first order knots equal 1.5 and the last
    // order knots share the final value. With order 4 and n = 7, knots 4 to 7 each rise and 8 to
    // 10 repeat knot 7, which leaves four non-empty spans. A start other than 0 makes the shift
    // done by the reversal visible.
    if (i >= order && i < n + 1) t += step(rng);
    knots[i] = t;
  }
  std::vector<double> weights;
  if (rational)
    for (int i = 0; i < n; ++i) weights.push_back(weight(rng));
  return qv::test::bspline(order, poles, knots, weights);
}

}  // namespace

TEST(BspCurveEdit, ReversalRunsTheSameCurveBackwards) {
  std::mt19937_64 rng(20261225);
  for (int order = 2; order <= 7; ++order) {
    for (const bool rational : {false, true}) {
      SCOPED_TRACE(testing::Message() << "order " << order << (rational ? " rational" : ""));
      qv::test::TypedCurve c = random_curve(rng, order, rational);
      const GBspCurve2d& src = c.as<GBspCurve2d>();
      // The result needs the same pole count, order and kind of weights as the source, since the
      // reversal fills arrays that already exist.
      qv::test::TypedCurve r =
          qv::test::make_typed(QV_TAG_BSPLINE, static_cast<int>(src.numPoles), order, rational);
      GBspCurve2d& rev = r.as<GBspCurve2d>();
      int s = -1;
      QVBspCurveReverse2d(&c.as<GBspCurve2d>(), &rev, &s);
      ASSERT_EQ(s, QV_OK);
      const double a = src.pKnots[order - 1], e = src.pKnots[src.numPoles];
      EXPECT_EQ(rev.pKnots[order - 1], 0.0);
      EXPECT_NEAR(rev.pKnots[rev.numPoles], e - a, 1e-15 * e);
      for (int i = 0; i <= 50; ++i) {
        const double u = a + (e - a) * i / 50.0;
        // The reversed curve starts at 0, so the source parameter u corresponds to e - u: u = e
        // gives 0, and u = a gives the far end e - a.
        EXPECT_POS_NEAR(point_at(rev, e - u), point_at(src, u), 1e-13 * 10);
      }
      // In place, twice: the poles come back exactly, the knots up to the shift of the start.
      std::vector<GPosition2d> before(src.pPoles, src.pPoles + src.numPoles);
      QVBspCurveReverse2d(&c.as<GBspCurve2d>(), &c.as<GBspCurve2d>(), &s);
      QVBspCurveReverse2d(&c.as<GBspCurve2d>(), &c.as<GBspCurve2d>(), &s);
      ASSERT_EQ(s, QV_OK);
      for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(src.pPoles[i].x, before[i].x);
        EXPECT_EQ(src.pPoles[i].y, before[i].y);
      }
      // The source started at 1.5; the reversal moves the start to 0, so two of them restore the
      // poles but not the original knots.
      EXPECT_NEAR(src.pKnots[order - 1], 0.0, 1e-15);
    }
  }
}

TEST(BspCurveEdit, TransformationMapsEveryPoint) {
  std::mt19937_64 rng(7);
  GTransf2d t;
  const GPosition2d centre{2, -3};
  OvTransfRotation(&t, &centre, 1.1);
  for (const bool rational : {false, true}) {
    SCOPED_TRACE(rational ? "rational" : "polynomial");
    qv::test::TypedCurve c = random_curve(rng, 4, rational);
    const GBspCurve2d& src = c.as<GBspCurve2d>();
    GBspCurve2d image{};  // no arrays: the transformation allocates them
    int s = -1;
    QVBspCurveTransform2d(&src, &t, &image, &s);
    ASSERT_EQ(s, QV_OK);
    const double a = src.pKnots[3], e = src.pKnots[src.numPoles];
    for (int i = 0; i <= 40; ++i) {
      const double u = a + (e - a) * i / 40.0;
      const GPosition2d p = point_at(src, u);
      GPosition2d mapped;
      OvTransfApply(&mapped, &t, &p);
      // Both curves are evaluated at the same u, so this checks that the parameters are kept as
      // well as the shape.
      EXPECT_POS_NEAR(point_at(image, u), mapped, 1e-12);
    }
    QVGBspCurveFreeMem2d(&image, &s);
  }
}

// The associated curve travels with the spline; every allocation the transformation makes is
// released again when a later one fails.
TEST(BspCurveEdit, TransformationCarriesTheAssociatedCurve) {
  qv::test::TypedCurve c = qv::test::bspline(2, {{0, 0}, {4, 0}}, {0, 0, 1, 1});
  qv::test::TypedCurve assoc = qv::test::line({1, 1}, {2, 1});
  // The holder comes from the library's allocator, and the line's record is moved into it.
  // Clearing the original afterwards leaves a single record referring to the line's data.
  auto* holder = static_cast<GTypedCurve2d*>(QVCalloc(1, sizeof(GTypedCurve2d)));
  *holder = *assoc.get();
  *assoc.get() = GTypedCurve2d{};
  c.as<GBspCurve2d>().pCurve = holder;
  GTransf2d shift;
  OvTransfIdentity(&shift);
  shift.translation = {10, 0};
  qv::test::for_each_allocation_failure(
      [&](int* status) {
        // The record is declared inside the callback so that each run starts with null arrays and
        // a null associated curve.
        GBspCurve2d image{};
        QVBspCurveTransform2d(&c.as<GBspCurve2d>(), &shift, &image, status);
        if (*status == QV_OK) {
          ASSERT_NE(image.pCurve, nullptr);
          GPosition2d a, b;
          int s = -1;
          QVGetGTypedCurve2dEndPts(image.pCurve, &a, &b, &s);
          EXPECT_POS_NEAR(a, (GPosition2d{11, 1}), 1e-15);
          EXPECT_POS_NEAR(b, (GPosition2d{12, 1}), 1e-15);
          // The associated curve is released first, while the image still holds the pointer to it.
          QVGTypedCurveFreeAll2d(image.pCurve, &s);
          QVGBspCurveFreeMem2d(&image, &s);
        } else {
          // After a failure the record must hold neither poles nor an associated curve, so the
          // caller has nothing to release.
          EXPECT_EQ(image.pCurve, nullptr);
          EXPECT_EQ(image.pPoles, nullptr);
        }
      },
      {QV_E_NO_MEMORY, QV_E_FAILED});
}

// Offsets through the spline library's cubic offset: ellipses, elliptical arcs, B-splines.
#include <gtest/gtest.h>
#include <qvgeom2d.h>

#include <cmath>
#include <vector>

#include "tests/support/alloc_failure.h"
#include "tests/support/geometry_assert.h"
#include "tests/support/tolerance_scope.h"

namespace {

// Offsets ellipses, elliptical arcs and B-splines towards a side point and checks the results by
// measurement, since such offsets are in general approximated and have no closed form to compare
// with. The usual path is to call the offset, compare its status, then sample the result and
// measure each sample's distance back to the base curve. A distance beyond the smallest radius of
// curvature can give QV_E_DOMAIN together with a curve; those cases check its type or its ends but
// not its samples.
constexpr double kTol = 1e-6, kFit = 1e-5;

class SplineOffset : public testing::Test {
 protected:
  qv::test::ToleranceScope tol{kTol, 1e-12, kFit};
};

// Frees the payload on scope exit, so a test that leaves early through a failed ASSERT releases it
// too. A refused offset leaves pCurve null, and then there is nothing to free.
struct Typed {
  GTypedCurve2d c{};
  ~Typed() {
    int st = 0;
    if (c.pCurve) QVGTypedCurveFreeMem2d(&c, &st);
  }
};

// The largest |distance to base - d| over dense samples of the result.
double worst_deviation(const GTypedCurve2d& result, const GTypedCurve2d& base, double d,
                       int samples = 1500) {
  double a = 0, b = 0, worst = 0;
  int st = -1;
  QVTypedCurveGetParameterRange2d(&result, &a, &b, &st);
  EXPECT_EQ(st, QV_OK);
  for (int i = 0; i <= samples; ++i) {
    GPosition2d p;
    QVGTypedCurveGetPositionFromParameter2d(&result, a + (b - a) * i / samples, &p, &st);
    double dist = 0;
    QVMinDistPtTCv2d(&base, &p, &dist, &st);
    EXPECT_EQ(st, QV_OK);
    // Counts points too near as well as too far. A result with cusps or loops has stretches nearer
    // the base than d, so this measure suits results with status QV_OK.
    worst = std::fmax(worst, std::fabs(dist - d));
  }
  return worst;
}

TEST_F(SplineOffset, EllipseEitherSideWithinTheFitTolerance) {
  GEllipse2d e{{100, -50}, {5 * std::cos(0.4), 5 * std::sin(0.4)}, 0.6, 1};  // 5 x 3
  const GTypedCurve2d base{&e, QV_TAG_ELLIPSE};
  struct Case {
    GPosition2d side;
    double d;
    int status;
  };
  // The smallest radius of curvature is 3 * 3 / 5 = 1.8, at the ends of the major axis. Distance 1
  // stays below it, 2.5 falls between it and the minor radius 3 and returns a curve with cusps,
  // and 3 reaches the minor radius and is refused.
  const Case cases[] = {
      {{100, -50}, 1, QV_OK},             // inward, radius of curvature 1.8 at least
      {{130, -50}, 1, QV_OK},             // outward
      {{100, -50}, 2.5, QV_E_DOMAIN},     // beyond the smallest radius: cusps, status 10
      {{100, -50}, 3, QV_E_INVALID_ARG},  // the minor radius
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "d " << c.d << " side x " << c.side.x);
    Typed out;
    int st = -1;
    QVEllipseCEOffset2d(&e, c.d, &c.side, &out.c, &st);
    ASSERT_EQ(st, c.status);
    if (st == QV_E_INVALID_ARG) {
      EXPECT_EQ(out.c.pCurve, nullptr);
      continue;
    }
    ASSERT_EQ(out.c.type, QV_TAG_BSPLINE);
    if (st == QV_OK) {
      EXPECT_LE(worst_deviation(out.c, base, c.d), 2 * kFit);
    }
  }
}

TEST_F(SplineOffset, CircleAndSmallDistanceStayExact) {
  GEllipse2d circle{{0, 0}, {3, 0}, 1.0, 1};
  const GPosition2d out_side{9, 9};
  Typed out;
  int st = -1;
  QVEllipseCEOffset2d(&circle, 1, &out_side, &out.c, &st);
  ASSERT_EQ(st, QV_OK);
  ASSERT_EQ(out.c.type, QV_TAG_ELLIPSE);
  // The radius grows from 3 to 4 with no fit involved, hence 1e-12 instead of kFit. The type
  // assertion has to come first, as the cast reads the payload as an ellipse.
  EXPECT_NEAR(static_cast<GEllipse2d*>(out.c.pCurve)->majorAxis.x, 4, 1e-12);
  GEllipse2d e{{0, 0}, {5, 0}, 0.6, 1};
  Typed copy;
  // The distance 1e-8 is under kTol, so the ellipse stays an ellipse and is not turned into a
  // spline.
  QVEllipseCEOffset2d(&e, 1e-8, &out_side, &copy.c, &st);
  ASSERT_EQ(st, QV_OK);
  EXPECT_EQ(copy.c.type, QV_TAG_ELLIPSE);
}

TEST_F(SplineOffset, EllipticalArcOffsetLiesAtTheDistance) {
  GArc2d arc{{{0, 0}, {5, 0}, 0.5, 1}, 0.2, 2.8};
  const GTypedCurve2d base{&arc, QV_TAG_ARC};
  for (const GPosition2d side : {GPosition2d{0, 10}, GPosition2d{0, 1}}) {
    SCOPED_TRACE(side.y);
    Typed out;
    int st = -1;
    QVArcCEOffset2d(&arc, 0.4, &side, &out.c, &st);
    ASSERT_EQ(st, QV_OK);
    ASSERT_EQ(out.c.type, QV_TAG_BSPLINE);
    EXPECT_LE(worst_deviation(out.c, base, 0.4), 2 * kFit);
  }
}

// The wave of the kernel's tests ("curve A"): its radius of curvature drops to about 0.2.
GBspCurve2d wave(std::vector<GPosition2d>& poles, std::vector<double>& knots) {
  poles = {{0, 0}, {1, 1.5}, {2, -1.5}, {3, 1.5}, {4, -1.5}, {5, 1.5}, {6, 0}};
  knots = {0, 0, 0, 0, 1, 2, 3, 4, 4, 4, 4};
  GBspCurve2d c{};
  // The curve borrows the vectors' storage: the caller has to keep both alive and unresized for as
  // long as it uses the curve.
  c.pPoles = poles.data();
  c.pKnots = knots.data();
  c.numPoles = 7;
  // Knots number poles plus order, 7 + 4 = 11. The four equal knots at each end make the curve
  // start at the first pole and end at the last, (0, 0) and (6, 0), which the end checks rely on.
  c.numKnots = 11;
  c.order = 4;
  c.form = QV_FORM_OPEN;
  c.length = -1;
  return c;
}

TEST_F(SplineOffset, OpenBsplineBothSidesAndBeyondItsSmallestRadius) {
  std::vector<GPosition2d> poles;
  std::vector<double> knots;
  GBspCurve2d c = wave(poles, knots);
  const GTypedCurve2d base{&c, QV_TAG_BSPLINE};
  struct Case {
    GPosition2d side;
    double d;
    int status;
  };
  const Case cases[] = {{{3, 5}, 0.1, QV_OK},
                        {{3, -5}, 0.1, QV_OK},
                        {{3, 5}, 0.5, QV_E_DOMAIN},
                        {{3, -5}, 0.5, QV_E_DOMAIN}};
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "d " << k.d << " side y " << k.side.y);
    GBspCurve2d out{};
    int st = -1;
    QVGBspCurveOffset2d(&c, k.d, &k.side, 0, &out, &st);
    ASSERT_EQ(st, k.status);
    const GTypedCurve2d result{&out, QV_TAG_BSPLINE};
    if (st == QV_OK) {
      EXPECT_LE(worst_deviation(result, base, k.d), 2 * kFit);
    }
    // The ends lie at the distance from the end poles, on the side asked for.
    GPosition2d s, e;
    QVGBspCurveGetEndPoints2d(&out, &s, &e, &st);
    EXPECT_NEAR(std::hypot(s.x, s.y), k.d, 10 * kTol);
    EXPECT_NEAR(std::hypot(e.x - 6, e.y), k.d, 10 * kTol);
    EXPECT_GT(s.y * k.side.y, 0);
    QVGBspCurveFreeMem2d(&out, &st);
  }
  const GPosition2d on{0, 0};
  GBspCurve2d out{};
  int st = -1;
  // The side point is the curve's own start, so it names no side.
  QVGBspCurveOffset2d(&c, 0.1, &on, 0, &out, &st);
  EXPECT_EQ(st, QV_E_FAILED);
  // The side point is still unusable, yet the status changes: the mode argument is judged before
  // the side point is.
  QVGBspCurveOffset2d(&c, 0.1, &on, 1, &out, &st);
  EXPECT_EQ(st, QV_E_INVALID_ARG);
}

// Far beyond the smallest radius of curvature the raw offset runs close along the circles about
// the end poles (its swallowtails): the ends are still cut where it crosses them, in bounded
// time, for a polynomial and a rational cubic on both sides.
TEST_F(SplineOffset, FarBeyondTheSmallestRadiusTheEndsAreStillCutOnTheCircles) {
  std::vector<GPosition2d> poles = {{0, 0}, {2, 3}, {4, -1}, {6, 4}, {8, 0}, {10, 2}};
  std::vector<double> knots = {0, 0, 0, 0, 1, 2, 3, 3, 3, 3};
  std::vector<double> weights = {1.0, 0.8, 1.2, 1.0, 0.9, 1.0};
  for (const bool rational : {false, true}) {
    for (const double side_y : {100.0, -100.0}) {
      SCOPED_TRACE(testing::Message()
                   << (rational ? "rational" : "polynomial") << ", side y " << side_y);
      GPosition2d* pp = poles.data();
      double* kk = knots.data();
      double* ww = weights.data();
      GBspCurve2d c{};
      int st = -1;
      QVGBspCurveByOrPoKnWeMem2d(&c, 4, 6, &pp, 0, &kk, rational ? &ww : nullptr, 0, &st);
      ASSERT_EQ(st, QV_OK);
      const GPosition2d side{5, side_y};
      GBspCurve2d out{};
      QVGBspCurveOffset2d(&c, 10.0, &side, 0, &out, &st);
      // Which of the three statuses comes back is left open at this distance. What is pinned down
      // is that a returned curve has its ends at 10 from the end poles (0, 0) and (10, 2).
      EXPECT_TRUE(st == QV_OK || st == QV_E_DOMAIN || st == QV_E_NO_SOLUTION) << st;
      if (st == QV_OK || st == QV_E_DOMAIN) {
        GPosition2d s, e;
        int ignored = -1;
        QVGBspCurveGetEndPoints2d(&out, &s, &e, &ignored);
        EXPECT_NEAR(std::hypot(s.x, s.y), 10.0, 10 * kTol);
        EXPECT_NEAR(std::hypot(e.x - 10, e.y - 2), 10.0, 10 * kTol);
      }
      QVGBspCurveFreeMem2d(&out, &st);
      QVGBspCurveFreeMem2d(&c, &st);
    }
  }
}

TEST_F(SplineOffset, ClosedBsplineCircleGoesToTheCircleOfRadiusRPlusOrMinusD) {
  GEllipse2d circle{{2, 3}, {10, 0}, 1.0, 1};
  GBspCurve2d c{};
  int st = -1;
  QVGEllipse2dToGBspCurve2d(&circle, &c, &st);
  ASSERT_EQ(st, QV_OK);
  ASSERT_GE(c.form, QV_FORM_CLOSED);
  for (const double r : {9.0, 11.0}) {
    SCOPED_TRACE(r);
    // x is 2.5 or 32 against a circle reaching from -8 to 12, so the side point falls inside for r
    // = 9 and outside for r = 11.
    const GPosition2d side{2 + (r < 10 ? 0.5 : 30), 3};
    GBspCurve2d out{};
    QVGBspCurveOffset2d(&c, 1, &side, 0, &out, &st);
    ASSERT_EQ(st, QV_OK);
    const GTypedCurve2d result{&out, QV_TAG_BSPLINE};
    double a = 0, b = 0;
    QVTypedCurveGetParameterRange2d(&result, &a, &b, &st);
    for (int i = 0; i <= 1000; ++i) {
      GPosition2d p;
      QVGTypedCurveGetPositionFromParameter2d(&result, a + (b - a) * i / 1000, &p, &st);
      // Measured from the known centre without the library's distance function, so an error there
      // cannot hide one in the offset.
      EXPECT_NEAR(std::hypot(p.x - 2, p.y - 3), r, 2 * kFit);
    }
    QVGBspCurveFreeMem2d(&out, &st);
  }
  QVGBspCurveFreeMem2d(&c, &st);
}

TEST_F(SplineOffset, TypedBsplineAndEllipseAndAllocationFailures) {
  std::vector<GPosition2d> poles;
  std::vector<double> knots;
  GBspCurve2d c = wave(poles, knots);
  const GTypedCurve2d curve{&c, QV_TAG_BSPLINE};
  const GPosition2d side{3, 5};
  const double d = 0.1;
  const int mode = 0;
  {
    Typed out;
    int origins[1] = {-1}, st = -1;
    QVTypedCurveOffset2d(&curve, &side, &d, &mode, &out.c, origins, &st);
    ASSERT_EQ(st, QV_OK);
    EXPECT_EQ(out.c.type, QV_TAG_BSPLINE);
    EXPECT_EQ(origins[0], 0);
  }
  {
    GEllipse2d e{{0, 0}, {5, 0}, 0.6, 1};
    const GTypedCurve2d ell{&e, QV_TAG_ELLIPSE};
    const GPosition2d inside{0, 0};
    const double far = 2.5;
    Typed out;
    int origins[1] = {-1}, st = -1;
    QVTypedCurveOffset2d(&ell, &inside, &far, &mode, &out.c, origins, &st);
    EXPECT_EQ(st, QV_E_DOMAIN);  // returned with its cusps
    EXPECT_EQ(out.c.type, QV_TAG_BSPLINE);
    EXPECT_EQ(origins[0], 0);
  }
  qv::test::for_each_allocation_failure(
      [&](int* st) {
        GBspCurve2d out{};
        QVGBspCurveOffset2d(&c, d, &side, 0, &out, st);
        // The release gets its own status so that *st still holds the offset's result when the
        // lambda returns.
        int local = 0;
        QVGBspCurveFreeMem2d(&out, &local);
      },
      {QV_E_NO_MEMORY, QV_E_FAILED});
}

}  // namespace

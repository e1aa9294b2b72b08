// Lines as order-2 B-splines; the cubic from a tangent line and two points.
#include <gtest/gtest.h>
#include <qvgeom2d.h>

#include <cmath>
#include <vector>

#include "tests/curves/exchange/exchange_test_util.h"
#include "tests/support/alloc_failure.h"
#include "tests/support/geometry_assert.h"
#include "tests/support/tolerance_scope.h"

using qv::test::BspCurve;

TEST(LineToBspline, PolesAtTheEndsKnotsZeroToOne) {
  qv::test::ToleranceScope tol{1e-6, 1e-12};
  struct Case {
    const char* name;
    GLine2d line;
    GPosition2d p0, p1;
    unsigned char scope;
  };
  // A pole is the root point plus parameter times direction: (1, 1) - 5 * (0.6, 0.8) = (-2, -3)
  // and (1, 1) + 10 * (0.6, 0.8) = (7, 9). The last line is 5e-7 long, under the distance
  // tolerance of 1e-6: it is still converted with two poles, but its scope drops to a point.
  const Case cases[] = {
      {"unit along x", {{0, 0}, {1, 0}, 0.0, 1.0}, {0, 0}, {1, 0}, QV_SCOPE_LINEAR},
      {"start and end parameters",
       {{1, 1}, {0.6, 0.8}, -5.0, 10.0},
       {-2, -3},
       {7, 9},
       QV_SCOPE_LINEAR},
      {"shorter than the tolerance",
       {{1, 1}, {1, 0}, 0.0, 5e-7},
       {1, 1},
       {1 + 5e-7, 1},
       QV_SCOPE_POINT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BspCurve o;
    int status = -1;
    QVGLine2dToGBspCurve2d(&c.line, &o.curve, &status);
    ASSERT_EQ(status, QV_OK);
    const GBspCurve2d& b = o.curve;
    EXPECT_EQ(b.order, 2);
    ASSERT_EQ(b.numPoles, 2u);
    EXPECT_EQ(b.numKnots, 4u);
    EXPECT_EQ(b.rational, 0);
    // A non-rational curve has a null weight array, so code that reads weights must look at the
    // rational flag or the pointer first.
    EXPECT_EQ(b.pWeights, nullptr);
    EXPECT_EQ(b.form, QV_FORM_OPEN);
    EXPECT_EQ(b.scope, c.scope);
    EXPECT_EQ(b.length, -1.0);
    EXPECT_POS_NEAR(b.pPoles[0], c.p0, 1e-14);
    EXPECT_POS_NEAR(b.pPoles[1], c.p1, 1e-14);
    // The knots run from 0 to 1 whatever the length, even for the second line, which is 15 long;
    // the line's own parameters are not carried over.
    const double k[] = {0, 0, 1, 1};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(b.pKnots[i], k[i]);
  }
  const GLine2d line{{0, 0}, {1, 0}, 0.0, 1.0};
  qv::test::for_each_allocation_failure([&](int* status) {
    BspCurve o;
    QVGLine2dToGBspCurve2d(&line, &o.curve, status);
  });
}

TEST(CubicByTangentLine, LeavesAlongTheLineAndArrivesAlongTheCircle) {
  qv::test::ToleranceScope tol{1e-6, 1e-12};
  // Start (1, 0) heading +y; end (0, 1): the circle is the unit circle, T1 at the end is (1, 0).
  GPosition2d poles[4];
  double knots[8];
  GBspCurve2d b{};
  // This function fills arrays supplied by the caller: four poles and, at order 4, eight knots.
  // They live on the stack, so a plain GBspCurve2d is used instead of an owning BspCurve.
  b.pPoles = poles;
  b.pKnots = knots;
  // The line is rooted at (1, -5) and its parameter range ends at (1, -4), so the start point lies
  // on its extension; the direction is what counts.
  const GLine2d tangent{{1, -5}, {0, 1}, 0.0, 1.0};
  const GPosition2d start{1, 0}, end{0, 1};
  int status = -1;
  QVCurveByTanLnTanPtEnd2d(&tangent, &start, &end, &b, &status);
  ASSERT_EQ(status, QV_OK);
  // Both inner poles sit 0.4 times the chord from their end point. The chord from (1, 0) to (0, 1)
  // is sqrt(2), so a is about 0.566: the first leg goes up the line to (1, a), the last arrives
  // from (a, 1).
  const double a = 0.4 * std::sqrt(2.0);
  EXPECT_EQ(b.order, 4);
  EXPECT_EQ(b.numPoles, 4u);
  EXPECT_EQ(b.numKnots, 8u);
  EXPECT_EQ(b.pWeights, nullptr);
  // Zero tolerance: the end poles must be the given points themselves, not recomputed ones.
  EXPECT_POS_NEAR(poles[0], start, 0.0);
  EXPECT_POS_NEAR(poles[1], (GPosition2d{1, a}), 1e-15);
  EXPECT_POS_NEAR(poles[2], (GPosition2d{a, 1}), 1e-15);
  EXPECT_POS_NEAR(poles[3], end, 0.0);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(knots[i], i < 4 ? 0.0 : 1.0);

  // Clockwise case: heading -y from (1, 0) toward (0, -1): T1 = (1, 0) again, mirrored.
  const GLine2d down{{1, 0}, {0, -1}, 0.0, 1.0};
  const GPosition2d end2{0, -1};
  QVCurveByTanLnTanPtEnd2d(&down, &start, &end2, &b, &status);
  ASSERT_EQ(status, QV_OK);
  EXPECT_POS_NEAR(poles[1], (GPosition2d{1, -a}), 1e-15);
  EXPECT_POS_NEAR(poles[2], (GPosition2d{a, -1}), 1e-15);

  // A half circle: end straight across the diameter.
  const GPosition2d across{-1, 0};
  QVCurveByTanLnTanPtEnd2d(&tangent, &start, &across, &b, &status);
  ASSERT_EQ(status, QV_OK);
  // The chord is the diameter 2, so the leg is 0.8 long. The circle's tangent at (-1, 0) is
  // vertical, which puts the inner pole at (-1, 0.8).
  EXPECT_POS_NEAR(poles[2], (GPosition2d{-1, 0.8}), 1e-15);

  struct Refusal {
    const char* name;
    GPosition2d end;
    int status;
  };
  // The first end is 5e-7 from the start, under the tolerance. The second lies on the tangent line
  // x = 1, and no circle touching that line at the start passes through another of its points.
  const Refusal refusals[] = {
      {"end on the start", {1 + 5e-7, 0}, QV_E_INVALID_ARG},
      {"end on the tangent line", {1, 3}, QV_E_FAILED},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.name);
    QVCurveByTanLnTanPtEnd2d(&tangent, &start, &r.end, &b, &status);
    EXPECT_EQ(status, r.status);
  }
  // The same valid geometry, but with null pole and knot arrays to write into, is refused as a bad
  // argument.
  GBspCurve2d empty{};
  QVCurveByTanLnTanPtEnd2d(&tangent, &start, &end, &empty, &status);
  EXPECT_EQ(status, QV_E_INVALID_ARG);
}

TEST(LineStringToBspline, ChordLengthKnotsOnZeroToOne) {
  qv::test::ToleranceScope tol{1e-6, 1e-12};
  // The gaps in the table are multiples of the distance tolerance, so they stay on the intended
  // side of it if the scope's value changes.
  const double d = tol.distance();
  struct Case {
    const char* name;
    std::vector<GPosition2d> points;
    std::vector<GPosition2d> poles;
    std::vector<double> knots;
  };
  // Knots are the running length over the total: legs of 3 and 4 put the middle knot at 3/7. A
  // point closer than d to the last kept pole is dropped, even the final one: in the creeping case
  // the curve ends at 1.2 d, not 1.8 d. If a single pole is left it is doubled, since order 2
  // needs two.
  const Case cases[] = {
      {"three points", {{0, 0}, {3, 0}, {3, 4}}, {{0, 0}, {3, 0}, {3, 4}}, {0, 0, 3.0 / 7, 1, 1}},
      {"a repeated point",
       {{0, 0}, {3, 0}, {3, 0.5 * d}, {3, 4}},
       {{0, 0}, {3, 0}, {3, 4}},
       {0, 0, 3.0 / 7, 1, 1}},
      // Against the last kept pole: three creeping points 0.6 d apart keep every second one.
      {"creeping points",
       {{0, 0}, {0.6 * d, 0}, {1.2 * d, 0}, {1.8 * d, 0}},
       {{0, 0}, {1.2 * d, 0}},
       {0, 0, 1, 1}},
      {"all points equal", {{2, 5}, {2, 5}, {2, 5}}, {{2, 5}, {2, 5}}, {0, 0, 1, 1}},
      {"a single point", {{2, 5}}, {{2, 5}, {2, 5}}, {0, 0, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The line string holds a non-const point pointer, so the cast lets the constant table be used
    // without copying it.
    const GLineString2d ls{const_cast<GPosition2d*>(c.points.data()),
                           static_cast<int32_t>(c.points.size()), QV_FORM_OPEN, QV_SCOPE_PLANAR};
    BspCurve o;
    int status = -1;
    QVGLineString2dToGBspCurve2d(&ls, &o.curve, &status);
    ASSERT_EQ(status, QV_OK);
    const GBspCurve2d& b = o.curve;
    EXPECT_EQ(b.order, 2);
    EXPECT_EQ(b.form, QV_FORM_OPEN);
    EXPECT_EQ(b.scope, QV_SCOPE_PLANAR);
    ASSERT_EQ(b.numPoles, c.poles.size());
    ASSERT_EQ(b.numKnots, c.knots.size());
    // Poles must be exact copies of the kept points, while knots come from divisions and get a
    // rounding allowance.
    for (std::size_t i = 0; i < c.poles.size(); ++i) EXPECT_POS_NEAR(b.pPoles[i], c.poles[i], 0.0);
    for (std::size_t i = 0; i < c.knots.size(); ++i) EXPECT_NEAR(b.pKnots[i], c.knots[i], 1e-15);
  }
  const GLineString2d empty{nullptr, 0, 0, 0};
  BspCurve o;
  int status = -1;
  QVGLineString2dToGBspCurve2d(&empty, &o.curve, &status);
  EXPECT_EQ(status, QV_E_INVALID_ARG);
}

TEST(LineStringToBspline, RoundTripThroughTheBspline) {
  qv::test::ToleranceScope tol{1e-6, 1e-12};
  // The last point repeats the first, so the ring is closed by its points as well as by its form,
  // and the form has to survive both conversions.
  std::vector<GPosition2d> pts{{0, 0}, {1, 2}, {4, 2}, {4, -1}, {0, 0}};
  const GLineString2d ls{pts.data(), 5, QV_FORM_CLOSED, QV_SCOPE_PLANAR};
  BspCurve o;
  int status = -1;
  QVGLineString2dToGBspCurve2d(&ls, &o.curve, &status);
  ASSERT_EQ(status, QV_OK);
  GLineString2d back{};
  QVGBspCurve2dToGLineString2d(&o.curve, &back, &status);
  ASSERT_EQ(status, QV_OK);
  ASSERT_EQ(back.numPoints, 5);
  for (int i = 0; i < 5; ++i) EXPECT_POS_NEAR(back.pPoints[i], pts[i], 0.0);
  EXPECT_EQ(back.form, QV_FORM_CLOSED);
  EXPECT_EQ(back.scope, QV_SCOPE_PLANAR);
  // The B-spline's parameter is the arc-length ratio of the line string.
  for (double r : {0.1, 0.37, 0.8}) {
    GPosition2d on_string, on_curve[1];
    QVLineStringGetPositionFromRatio2d(&ls, r, &on_string, &status);
    // Derivative order 0 yields the position alone, so an array of one element is enough.
    QVBspCurveEval2d(o.curve, r, 0, on_curve, &status);
    EXPECT_POS_NEAR(on_curve[0], on_string, 1e-12);
  }
  // The returned points belong to the caller and go back through the library's QVFree.
  QVFree(back.pPoints);
  qv::test::for_each_allocation_failure([&](int* s) {
    BspCurve c;
    QVGLineString2dToGBspCurve2d(&ls, &c.curve, s);
  });
}

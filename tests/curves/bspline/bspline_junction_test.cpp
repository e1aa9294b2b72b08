// Removal of the poles of one junction: two Bezier segments become one with their outer poles,
// an end segment goes, a closed curve has its seam moved first, and a curve in another form is
// refused.
#include <gtest/gtest.h>
#include <qvgeom2d.h>

#include <cmath>
#include <vector>

#include "tests/curves/bspline/bspline_fixture.h"
#include "tests/support/geometry_assert.h"

namespace {

using qv::test::OwnedSpline;
using qv::test::SplineData;

// A cubic of three Bezier segments over [0, 3].
SplineData three_segments() {
  SplineData d;
  d.order = 4;
  d.poles = {{0, 0}, {1, 1}, {2, 1}, {3, 0}, {4, -1}, {5, -1}, {6, 0}, {7, 1}, {8, 1}, {9, 0}};
  d.knots = {0, 0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 3};
  return d;
}

TEST(BspCurveRemoveJunction, InteriorJunctionMergesTwoSegments) {
  SplineData d = three_segments();
  GBspCurve2d c = d.record();
  OwnedSpline r(10, 4, false);
  int s = -1;
  QVBspCurveRemoveOrd1Poles2d(&c, GPosition2d{3.1, 0.1}, r.get(), &s);
  ASSERT_EQ(s, QV_OK);
  ASSERT_EQ(r->numPoles, 7u);
  // The junction pole (3, 0) and its two neighbours are gone; the outer poles stay.
  const std::vector<GPosition2d> expect = {{0, 0}, {1, 1}, {5, -1}, {6, 0}, {7, 1}, {8, 1}, {9, 0}};
  for (std::size_t i = 0; i < expect.size(); ++i) EXPECT_POS_NEAR(r->pPoles[i], expect[i], 0.0);
  EXPECT_EQ(std::vector<double>(r->pKnots, r->pKnots + 11),
            (std::vector<double>{0, 0, 0, 0, 2, 2, 2, 3, 3, 3, 3}));
}

TEST(BspCurveRemoveJunction, EndJunctionDropsTheEndSegment) {
  SplineData d = three_segments();
  GBspCurve2d c = d.record();
  OwnedSpline r(10, 4, false);
  int s = -1;
  QVBspCurveRemoveOrd1Poles2d(&c, GPosition2d{9, 0.2}, r.get(), &s);
  ASSERT_EQ(s, QV_OK);
  ASSERT_EQ(r->numPoles, 7u);
  EXPECT_POS_NEAR(r->pPoles[6], (GPosition2d{6, 0}), 0.0);
  EXPECT_EQ(r->pKnots[r->numKnots - 1], 1.0);  // prepared onto [0, 1]
  EXPECT_EQ(r->pKnots[r->numKnots - 4], 1.0);
}

TEST(BspCurveRemoveJunction, OddOrdersAreRaisedFirst) {
  SplineData d;
  d.order = 3;
  d.poles = {{0, 0}, {1, 1}, {2, 0}, {3, -1}, {4, 0}};
  d.knots = {0, 0, 0, 1, 1, 2, 2, 2};
  GBspCurve2d c = d.record();
  OwnedSpline r(7, 4, false);
  int s = -1;
  QVBspCurveRemoveOrd1Poles2d(&c, GPosition2d{2, 0}, r.get(), &s);
  ASSERT_EQ(s, QV_OK);
  EXPECT_EQ(r->order, 4);
  EXPECT_EQ(r->numPoles, 4u);  // two raised segments of 4 poles became one
  EXPECT_POS_NEAR(r->pPoles[0], (GPosition2d{0, 0}), 1e-15);
  EXPECT_POS_NEAR(r->pPoles[3], (GPosition2d{4, 0}), 1e-15);
}

TEST(BspCurveRemoveJunction, ClosedCurveAtItsSeamAndCurvesInOtherForms) {
  // A closed cubic of four segments (a rounded square): removing at the seam moves it first.
  SplineData d;
  d.order = 4;
  d.poles = {{1, 0},     {1, 0.5},   {0.5, 1}, {0, 1},    {-0.5, 1}, {-1, 0.5}, {-1, 0},
             {-1, -0.5}, {-0.5, -1}, {0, -1},  {0.5, -1}, {1, -0.5}, {1, 0}};
  d.knots = {0, 0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 4};
  GBspCurve2d c = d.record();
  OwnedSpline r(13, 4, false);
  int s = -1;
  QVBspCurveRemoveOrd1Poles2d(&c, GPosition2d{1.1, 0}, r.get(), &s);
  ASSERT_EQ(s, QV_OK);
  EXPECT_EQ(r->numPoles, 10u);
  // The old seam point (1, 0) is no pole any more; the curve is still closed.
  for (std::size_t i = 0; i < r->numPoles; ++i)
    EXPECT_FALSE(r->pPoles[i].x == 1.0 && r->pPoles[i].y == 0.0) << i;
  EXPECT_POS_NEAR(r->pPoles[0], r->pPoles[r->numPoles - 1], 1e-15);
  // Simple knots: not piecewise Bezier form.
  SplineData simple;
  simple.order = 4;
  simple.poles = {{0, 0}, {1, 1}, {2, 1}, {3, 0}, {4, 1}};
  simple.knots = {0, 0, 0, 0, 1, 2, 2, 2, 2};
  GBspCurve2d sc = simple.record();
  OwnedSpline refused(5, 4, false);
  QVBspCurveRemoveOrd1Poles2d(&sc, GPosition2d{0, 0}, refused.get(), &s);
  EXPECT_EQ(s, QV_E_INVALID_ARG);
}

}  // namespace

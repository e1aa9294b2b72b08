// Projections of a point: onto lines, ellipses, arcs (an arc whose angles run below 0, a point
// inside the evolute of an elliptical arc), B-spline curves (feet at an end that are not
// perpendicular), line strings and every typed kind; the distance lines rooted at a point.
#include <gtest/gtest.h>
#include <qvgeom2d.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "tests/support/corpus.h"
#include "tests/support/tolerance_scope.h"

namespace {

constexpr double kPi = std::numbers::pi;

double dist(const GPosition2d& a, const GPosition2d& b) { return std::hypot(a.x - b.x, a.y - b.y); }

class Projection : public testing::Test {
 protected:
  qv::test::ToleranceScope tol_{1e-6, 1e-12};
};

TEST_F(Projection, LineFeetAndTheirRange) {
  GLine2d l{};
  const GPosition2d a{0, 0}, b{4, 0};
  int s = -1;
  QVLineByPtPt2d(&l, &a, &b, &s);
  struct Case {
    GPosition2d point;
    int extended, on;
    GPosition2d foot;
  };
  const Case cases[] = {{{1, 3}, 0, 1, {1, 0}}, {{6, 1}, 0, 0, {6, 0}}, {{6, 1}, 1, 1, {6, 0}}};
  for (const Case& c : cases) {
    int on = -1;
    GPosition2d p{};
    QVProjectPointOnLine2d(&c.point, &l, c.extended, &on, &p, &s);
    ASSERT_EQ(s, QV_OK);
    EXPECT_EQ(on, c.on);
    EXPECT_LT(dist(p, c.foot), 1e-12);
  }
}

TEST_F(Projection, EllipsesAndArcs) {
  int s = -1;
  GPosition2d p{};
  // A circle: a point at the centre goes to the point of angle 0.
  const GEllipse2d circle{{1, 1}, {2, 0}, 1.0, 1};
  const GPosition2d centre{1, 1}, out{1, 5};
  QVProjectPointOnEllipse2d(&centre, &circle, &p, &s);
  ASSERT_EQ(s, QV_OK);
  EXPECT_LT(dist(p, {3, 1}), 1e-12);
  QVProjectPointOnEllipse2d(&out, &circle, &p, &s);
  EXPECT_LT(dist(p, {1, 3}), 1e-12);
  // Not a circle: the centre goes to an end of the minor axis.
  const GEllipse2d flat{{0, 0}, {3, 0}, 0.5, 1};
  const GPosition2d origin{0, 0};
  QVProjectPointOnEllipse2d(&origin, &flat, &p, &s);
  ASSERT_EQ(s, QV_OK);
  EXPECT_LT(dist(p, {0, 1.5}), 1e-12);
  // An arc: a foot off its range is refused unless extended.
  const GArc2d top{circle, 0.0, kPi};
  const GPosition2d below{1, -5};
  QVProjectPointOnArc2d(&below, &top, &p, &s);
  EXPECT_EQ(s, QV_E_NOT_ON_CURVE);
  QVProjectPointOnExtArc2d(&below, &top, 1, &p, &s);
  ASSERT_EQ(s, QV_OK);
  EXPECT_LT(dist(p, {1, -1}), 1e-12);
  QVProjectPointOnExtArc2d(&below, &top, 0, &p, &s);
  EXPECT_EQ(s, QV_E_NOT_ON_CURVE);
}

// An arc from -pi/2 to pi/2: a foot below the x axis has the ellipse angle 6.08, which lies on
// the arc as -0.2.
TEST_F(Projection, ArcWhoseAnglesRunBelowZero) {
  const GArc2d right{{{0, 0}, {1, 0}, 1.0, 1}, -kPi / 2, kPi / 2};
  const GPosition2d p{5 * std::cos(-0.2), 5 * std::sin(-0.2)};
  double angle = 0, d = 0;
  GPosition2d nearest{};
  int s = -1;
  QVMinDistInfArPt2d(&right, &p, 0, &angle, &nearest, &d, &s);
  ASSERT_EQ(s, QV_OK);
  EXPECT_NEAR(d, 4.0, 1e-12);
  EXPECT_LT(dist(nearest, {std::cos(-0.2), std::sin(-0.2)}), 1e-12);
  GPosition2d q{};
  QVProjectPointOnArc2d(&p, &right, &q, &s);
  ASSERT_EQ(s, QV_OK);
  EXPECT_LT(dist(q, nearest), 1e-12);
}

// The same right half written across the seam (from 3 pi / 2 on to pi / 2): a point on the left
// has its circle foot in the gap, so an end is nearest, and the arc refuses the projection.
TEST_F(Projection, ArcAcrossTheSeamKeepsItsGap) {
  const GArc2d right{{{0, 0}, {1, 0}, 1.0, 1}, 1.5 * kPi, kPi / 2};
  const GPosition2d p{-3, 0.5};
  double angle = 0, d = 0;
  GPosition2d nearest{};
  int s = -1;
  QVMinDistInfArPt2d(&right, &p, 0, &angle, &nearest, &d, &s);
  ASSERT_EQ(s, QV_OK);
  EXPECT_NEAR(d, std::hypot(3.0, 0.5), 1e-12);
  EXPECT_LT(dist(nearest, {0, 1}), 1e-12);
  EXPECT_EQ(angle, kPi / 2);
  GPosition2d q{};
  QVProjectPointOnArc2d(&p, &right, &q, &s);
  EXPECT_EQ(s, QV_E_NOT_ON_CURVE);
  // A point on the right still has its foot on the arc.
  const GPosition2d r{3, -0.5};
  QVMinDistInfArPt2d(&right, &r, 0, &angle, &nearest, &d, &s);
  ASSERT_EQ(s, QV_OK);
  EXPECT_NEAR(d, std::hypot(3.0, 0.5) - 1.0, 1e-12);
}

// A point inside the evolute of an elliptical arc: the whole ellipse's nearest point (at the
// top) is off the arc (the bottom half), whose own nearest point lies near its bottom, far
// nearer than either end.
TEST_F(Projection, ElliptialArcHoldsANearerFootThanItsEnds) {
  const GArc2d bottom{{{0, 0}, {4, 0}, 0.25, 1}, kPi, 2 * kPi};
  const GPosition2d p{0.5, 0.2};
  double angle = 0, d = 0;
  GPosition2d nearest{};
  int s = -1;
  QVMinDistInfArPt2d(&bottom, &p, 0, &angle, &nearest, &d, &s);
  ASSERT_EQ(s, QV_OK);
  double truth = 1e300;
  for (int i = 0; i <= 200000; ++i) {
    const double t = kPi + kPi * i / 200000.0;
    truth = std::fmin(truth, std::hypot(4 * std::cos(t) - p.x, std::sin(t) - p.y));
  }
  EXPECT_NEAR(d, truth, 1e-6);
  EXPECT_LT(d, 1.5);  // the nearer end lies 3.5 away
  EXPECT_NEAR(dist(nearest, p), d, 1e-12);
  GPosition2d on{};
  QVArcGetPositionFromParameter2d(&bottom, angle, &on, &s);
  EXPECT_LT(dist(on, nearest), 1e-9);
}

TEST_F(Projection, BsplineFeetAtAnEndMustBePerpendicular) {
  qv::test::TypedCurve c =
      qv::test::bspline(4, {{0, 0}, {1, 1}, {3, 1}, {4, 0}}, {0, 0, 0, 0, 1, 1, 1, 1});
  const GBspCurve2d& b = c.as<GBspCurve2d>();
  GPosition2d p{};
  int s = -1;
  // The end tangent runs along (1, -1): a point on its normal near the end projects there.
  const GPosition2d normal{4.5, 0.5};
  QVProjectPointOnCurve2d(&normal, &b, &p, &s);
  ASSERT_EQ(s, QV_OK);
  EXPECT_LT(dist(p, {4, 0}), 1e-9);
  // Beyond the end, off that normal: no perpendicular foot.
  const GPosition2d beyond{7, -2};
  QVProjectPointOnCurve2d(&beyond, &b, &p, &s);
  EXPECT_EQ(s, QV_E_NOT_ON_CURVE);
  // An interior foot.
  const GPosition2d above{2, 3};
  QVProjectPointOnCurve2d(&above, &b, &p, &s);
  ASSERT_EQ(s, QV_OK);
  EXPECT_NEAR(p.x, 2.0, 1e-9);
}

// Every kind through the one typed interface: the projection lies on the curve at its
// parameter; a line refuses a foot beyond its ends, a line string keeps its parameter in range.
TEST_F(Projection, EveryTypedKind) {
  const GPosition2d probes[] = {{2.5, 1.5}, {-3, -2}, {9, 4}};
  for (qv::test::Sample& sample : qv::test::corpus()) {
    SCOPED_TRACE(sample.name);
    for (const GPosition2d& probe : probes) {
      GPosition2d proj{};
      double par = 0;
      int s = -1;
      QVProjectPointOnTypeCurve2d(probe, sample.curve.get(), &proj, &par, &s);
      if (s == QV_E_NOT_ON_CURVE) {
        const unsigned char t = sample.curve->type;
        EXPECT_TRUE(t == QV_TAG_LINE || t == QV_TAG_ARC || t == QV_TAG_BSPLINE);
        continue;
      }
      ASSERT_EQ(s, QV_OK);
      double lo = 0, hi = 0;
      QVTypedCurveGetParameterRange2d(sample.curve.get(), &lo, &hi, &s);
      GPosition2d at{};
      QVGTypedCurveGetPositionFromParameter2d(sample.curve.get(), par, &at, &s);
      ASSERT_EQ(s, QV_OK);
      EXPECT_LT(dist(at, proj), 1e-6);
      double d = 0;
      QVMinDistPtTCv2d(sample.curve.get(), &proj, &d, &s);
      EXPECT_LT(d, 1e-6);
      const unsigned char t = sample.curve->type;
      if (t != QV_TAG_ELLIPSE && t != QV_TAG_ARC) {
        EXPECT_GE(par, lo - 1e-9);
        EXPECT_LE(par, hi + 1e-9);
      }
      // Polygons and chains go from the position to the parameter and back: the point found
      // is still the nearest one (outside a corner too), not a foot on a segment's line.
      if (t == QV_TAG_LINE_STRING || t == QV_TAG_RECTANGLE || t == QV_TAG_COMPLEX_STRING) {
        double least = 0;
        QVMinDistPtTCv2d(sample.curve.get(), &probe, &least, &s);
        ASSERT_EQ(s, QV_OK);
        EXPECT_NEAR(dist(probe, proj), least, 1e-6);
      }
    }
  }
  // Beyond the end of an open line string: its end point and end parameter.
  qv::test::TypedCurve ls = qv::test::line_string({{0, 0}, {2, 0}, {2, 2}});
  GPosition2d proj{};
  double par = 0;
  int s = -1;
  QVProjectPointOnTypeCurve2d(GPosition2d{2.5, 5}, ls.get(), &proj, &par, &s);
  ASSERT_EQ(s, QV_OK);
  EXPECT_LT(dist(proj, {2, 2}), 1e-12);
  EXPECT_NEAR(par, 4.0, 1e-12);
  // A line: a foot beyond its end is refused; another tag is refused as unsupported.
  qv::test::TypedCurve l = qv::test::line({0, 0}, {1, 0});
  QVProjectPointOnTypeCurve2d(GPosition2d{3, 1}, l.get(), &proj, &par, &s);
  EXPECT_EQ(s, QV_E_NOT_ON_CURVE);
  GPoint2d pt{};
  const GTypedCurve2d point{&pt, QV_TAG_POINT};
  QVProjectPointOnTypeCurve2d(GPosition2d{3, 1}, &point, &proj, &par, &s);
  EXPECT_EQ(s, QV_E_BAD_TYPE);
}

TEST_F(Projection, DistanceLinesRootedAtThePoint) {
  int s = -1;
  GLine2d r{};
  const GArc2d top{{{0, 0}, {2, 0}, 1.0, 1}, 0.0, kPi};
  const GPosition2d p{0, 5}, on{2, 0};
  QVMinDistLnArPt2d(&top, &p, &r, &s);
  ASSERT_EQ(s, QV_OK);
  EXPECT_LT(dist(r.rootPoint, p), 1e-15);
  EXPECT_NEAR(r.end, 3.0, 1e-12);
  EXPECT_NEAR(r.direction.y, -1.0, 1e-12);
  // On the curve: no direction.
  QVMinDistLnArPt2d(&top, &on, &r, &s);
  ASSERT_EQ(s, QV_OK);
  EXPECT_EQ(r.end, 0.0);
  EXPECT_EQ(r.direction.x, 1.0);
  const GEllipse2d flat{{0, 0}, {3, 0}, 0.5, 1};
  QVMinDistLnElPt2d(&flat, &p, &r, &s);
  ASSERT_EQ(s, QV_OK);
  EXPECT_NEAR(r.end, 3.5, 1e-12);
  qv::test::TypedCurve c = qv::test::line_string({{-1, 0}, {1, 0}});
  QVMinDistLnPtTCv2d(c.get(), &p, &r, &s);
  ASSERT_EQ(s, QV_OK);
  EXPECT_NEAR(r.end, 5.0, 1e-12);
  // A line string of one point: its only segment index is 0.
  const GPosition2d one[1] = {{1, 1}};
  GLineString2d single{};
  single.numPoints = 1;
  single.pPoints = const_cast<GPosition2d*>(one);
  int segment = -1;
  double d = 0;
  QVLineStringMinDist2Pt2d(&single, &p, &segment, &d, &s);
  ASSERT_EQ(s, QV_OK);
  EXPECT_EQ(segment, 0);
  EXPECT_NEAR(d, std::hypot(1.0, 4.0), 1e-12);
}

}  // namespace

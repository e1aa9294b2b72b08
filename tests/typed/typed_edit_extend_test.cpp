// Extensions and end-point moves of typed curves: lines run on straight, arcs become their
// ellipses, line strings move their end points along their end segments, B-splines continue as
// their mode says (straight along the end tangent, along the circle of curvature, or by the end
// polynomial); the original curve stays part of every extension.
#include <gtest/gtest.h>
#include <qvgeom2d.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "tests/support/corpus.h"
#include "tests/support/tolerance_scope.h"
#include "tests/typed/edit_checks.h"

namespace {

using qv::test::ends_of;
using qv::test::farthest;
using qv::test::gap;
using qv::test::length_of;
using qv::test::TypedCurve;

constexpr double kD = 1e-6;

// The polynomial of span `span` of a polynomial B-spline at u, by de Boor's algorithm (which
// carries the span's polynomial on outside its knot interval).
GPosition2d span_polynomial(const GBspCurve2d& c, int span, double u) {
  const int p = c.order - 1;
  std::vector<GPosition2d> d(c.pPoles + span - p, c.pPoles + span + 1);
  const double* t = c.pKnots;
  for (int r = 1; r <= p; ++r) {
    for (int j = p; j >= r; --j) {
      const int i = j + span - p;
      const double a = (u - t[i]) / (t[i + 1 + p - r] - t[i]);
      d[j] = {(1 - a) * d[j - 1].x + a * d[j].x, (1 - a) * d[j - 1].y + a * d[j].y};
    }
  }
  return d[p];
}

double distance_to_line(const GPosition2d& p, const GPosition2d& a, const GVector2d& dir) {
  const double len = std::hypot(dir.x, dir.y);
  return std::fabs((p.x - a.x) * dir.y - (p.y - a.y) * dir.x) / len;
}

class Extend : public testing::Test {
 protected:
  qv::test::ToleranceScope tol{kD, 1e-12};
  TypedCurve line = qv::test::line({1, 2}, {4, 6});
  TypedCurve string = qv::test::line_string({{0, 0}, {2, 0}, {3, 1}, {3, 3}});
  TypedCurve arc = qv::test::arc({0, 0}, {2, 0}, 1.0, 0.25, 2.0);
  TypedCurve cubic = qv::test::bspline(4, {{0, 0}, {1, 2}, {3, 3}, {4, 1}, {6, 0}, {7, 2}},
                                       {0, 0, 0, 0, 1, 2.5, 3, 3, 3, 3});
  TypedCurve quarter =
      qv::test::bspline(3, {{2, 0}, {2, 2}, {0, 2}}, {0, 0, 0, 1, 1, 1}, {1, std::sqrt(0.5), 1});
};

TEST_F(Extend, ALineRunsOnStraightByTheDistanceAtEitherEnd) {
  for (const int at_start : {1, 0}) {
    TypedCurve longer;
    int s = -1;
    QVTypedCurveExtendByDist2d(line.get(), 2.5, 0, at_start, longer.get(), &s);
    ASSERT_EQ(s, QV_OK);
    ASSERT_EQ(longer->type, QV_TAG_LINE);
    EXPECT_NEAR(length_of(*longer.get()), 5.0 + 2.5, 1e-12);
    EXPECT_LE(farthest(*line.get(), *longer.get()), kD);
    const GLine2d& l = line.as<GLine2d>();
    for (const GPosition2d& p : qv::test::samples(*longer.get(), 20))
      EXPECT_LE(distance_to_line(p, l.rootPoint, {l.direction.x, l.direction.y}), kD);
    const auto [a, b] = ends_of(*longer.get());
    EXPECT_LE(gap(at_start ? b : a, at_start ? GPosition2d{4, 6} : GPosition2d{1, 2}), kD);
  }
  // Without bound: 1000 times its length at each end.
  TypedCurve unbounded;
  int s = -1;
  QVTypedCurveExtendByInfOrDist2d(line.get(), 0, 1.0, unbounded.get(), &s);
  ASSERT_EQ(s, QV_OK);
  EXPECT_NEAR(length_of(*unbounded.get()), 2001 * 5.0, 1e-9);
}

TEST_F(Extend, AnArcBecomesItsEllipse) {
  for (const bool unbounded : {false, true}) {
    TypedCurve e;
    int s = -1;
    if (unbounded)
      QVTypedCurveExtendByInfOrDist2d(arc.get(), 0, 1.0, e.get(), &s);
    else
      QVTypedCurveExtendByDist2d(arc.get(), 0.1, 0, 1, e.get(), &s);
    ASSERT_EQ(s, QV_OK);
    ASSERT_EQ(e->type, QV_TAG_ELLIPSE);
    const GEllipse2d& got = e.as<GEllipse2d>();
    const GEllipse2d& want = arc.as<GArc2d>().ellipse;
    EXPECT_EQ(got.center.x, want.center.x);
    EXPECT_EQ(got.majorAxis.x, want.majorAxis.x);
    EXPECT_EQ(got.minorMajorRatio, want.minorMajorRatio);
    EXPECT_EQ(got.orientation, want.orientation);
  }
}

TEST_F(Extend, ALineStringMovesItsEndPointAlongItsEndSegment) {
  TypedCurve longer;
  int s = -1;
  QVTypedCurveExtendByDist2d(string.get(), 1.5, 0, 0, longer.get(), &s);
  ASSERT_EQ(s, QV_OK);
  const GLineString2d& ls = longer.as<GLineString2d>();
  ASSERT_EQ(ls.numPoints, 4);
  EXPECT_LE(gap(ls.pPoints[3], {3, 4.5}), 1e-12);
  EXPECT_LE(farthest(*string.get(), *longer.get()), kD);
  // Repeated end points give no direction: the first distinct neighbour does.
  TypedCurve repeated = qv::test::line_string({{0, 0}, {0, 0}, {1, 0}, {1, 1}});
  TypedCurve back;
  QVTypedCurveExtendByDist2d(repeated.get(), 1.0, 0, 1, back.get(), &s);
  ASSERT_EQ(s, QV_OK);
  EXPECT_LE(gap(back.as<GLineString2d>().pPoints[0], {-1, 0}), 1e-12);
  // A negative distance is twice the approximate length (0.7 of |dx| + |dy| summed: 4.2).
  TypedCurve twice;
  QVTypedCurveExtendByDist2d(string.get(), -1.0, 0, 0, twice.get(), &s);
  ASSERT_EQ(s, QV_OK);
  EXPECT_NEAR(twice.as<GLineString2d>().pPoints[3].y, 3 + 2 * 0.7 * 6, 1e-12);
}

TEST_F(Extend, ABsplineContinuesStraightAlongItsEndTangent) {
  const GBspCurve2d& c = cubic.as<GBspCurve2d>();
  for (const int mode : {0, 1}) {
    for (const int at_start : {1, 0}) {
      SCOPED_TRACE(testing::Message() << "mode " << mode << " at start " << at_start);
      TypedCurve longer;
      int s = -1;
      QVTypedCurveExtendByDist2d(cubic.get(), 1.25, mode, at_start, longer.get(), &s);
      ASSERT_EQ(s, QV_OK);
      EXPECT_NEAR(length_of(*longer.get()), length_of(*cubic.get()) + 1.25, 10 * kD);
      EXPECT_LE(farthest(*cubic.get(), *longer.get()), kD);
      const GPosition2d end = at_start ? c.pPoles[0] : c.pPoles[5];
      const GVector2d leg = at_start ? GVector2d{c.pPoles[1].x - end.x, c.pPoles[1].y - end.y}
                                     : GVector2d{end.x - c.pPoles[4].x, end.y - c.pPoles[4].y};
      // Every point of the result off the original lies on the tangent line at the end.
      for (const GPosition2d& p : qv::test::samples(*longer.get(), 400)) {
        if (qv::test::distance_to(*cubic.get(), p) > 10 * kD) {
          EXPECT_LE(distance_to_line(p, end, leg), kD);
        }
      }
    }
  }
}

TEST_F(Extend, ABsplineContinuesAlongItsCircleOfCurvature) {
  const GBspCurve2d& c = cubic.as<GBspCurve2d>();
  double radius = 0;
  GEllipse2d circle{};
  int s = -1;
  QVGBspCurve2dRadCenCrv(&c, 3.0, &radius, &circle, &s);
  ASSERT_EQ(s, QV_OK);
  ASSERT_GT(radius, 0);
  TypedCurve longer;
  QVTypedCurveExtendByDist2d(cubic.get(), 0.8, 2, 0, longer.get(), &s);
  ASSERT_EQ(s, QV_OK);
  EXPECT_NEAR(length_of(*longer.get()), length_of(*cubic.get()) + 0.8, 1e-4);
  EXPECT_LE(farthest(*cubic.get(), *longer.get()), kD);
  int off = 0;
  for (const GPosition2d& p : qv::test::samples(*longer.get(), 400)) {
    if (qv::test::distance_to(*cubic.get(), p) <= 10 * kD) continue;
    ++off;
    EXPECT_NEAR(gap(p, circle.center), radius, 1e-4);
  }
  EXPECT_GT(off, 10);
}

TEST_F(Extend, ABsplineCarriesItsEndPolynomialOn) {
  const GBspCurve2d& c = cubic.as<GBspCurve2d>();
  for (const int at_start : {1, 0}) {
    SCOPED_TRACE(at_start);
    TypedCurve longer;
    int s = -1;
    QVTypedCurveExtendByDist2d(cubic.get(), 1.0, 3, at_start, longer.get(), &s);
    ASSERT_EQ(s, QV_OK);
    EXPECT_NEAR(length_of(*longer.get()), length_of(*cubic.get()) + 1.0, 1e-4);
    const GBspCurve2d& l = longer.as<GBspCurve2d>();
    const double a = l.pKnots[l.order - 1], b = l.pKnots[l.numPoles];
    // The parameter runs on beyond the old range, along the end span's polynomial.
    const double from = at_start ? a : 3.0, to = at_start ? 0.0 : b;
    ASSERT_GT(to - from, 0.01);
    for (int i = 0; i <= 20; ++i) {
      const double u = from + (to - from) * i / 20;
      GPosition2d got;
      QVGBspCurveGetPositionFromParameter2d(&l, u, &got, &s);
      ASSERT_EQ(s, QV_OK);
      EXPECT_LE(gap(got, span_polynomial(c, at_start ? 3 : 5, u)), 1e-9) << u;
    }
  }
  // A rational quadratic's end polynomial is its conic: the quarter circle runs on round.
  TypedCurve longer;
  int s = -1;
  QVTypedCurveExtendByDist2d(quarter.get(), 1.0, 3, 0, longer.get(), &s);
  ASSERT_EQ(s, QV_OK);
  for (const GPosition2d& p : qv::test::samples(*longer.get(), 100))
    EXPECT_NEAR(std::hypot(p.x, p.y), 2.0, kD);
  EXPECT_NEAR(length_of(*longer.get()), std::numbers::pi + 1.0, 1e-4);
}

// An order-2 B-spline has no curvature: its circular extension runs on straight.
TEST_F(Extend, APolylineBsplineAskedForACircularExtensionRunsOnStraight) {
  TypedCurve polyline = qv::test::bspline(2, {{0, 0}, {1, 1}, {3, 1}}, {0, 0, 1, 2, 2});
  TypedCurve longer;
  int s = -1;
  QVTypedCurveExtendByDist2d(polyline.get(), 1.5, 2, 0, longer.get(), &s);
  ASSERT_EQ(s, QV_OK);
  EXPECT_NEAR(length_of(*longer.get()), length_of(*polyline.get()) + 1.5, 10 * kD);
  EXPECT_LE(gap(ends_of(*longer.get()).second, {4.5, 1}), kD);
}

TEST_F(Extend, ClosedCurvesAndTinyDistancesGiveCopies) {
  std::vector<qv::test::Sample> corpus = qv::test::corpus();
  for (qv::test::Sample& sample : corpus) {
    SCOPED_TRACE(sample.name);
    for (const double distance : {sample.closed ? 3.0 : 0.1 * kD}) {
      TypedCurve copy;
      int s = -1;
      QVTypedCurveExtendByDist2d(sample.curve.get(), distance, 3, 0, copy.get(), &s);
      ASSERT_EQ(s, QV_OK);
      EXPECT_TRUE(qv::test::same_curve(*copy.get(), *sample.curve.get(), 0));
      if (!sample.closed) continue;
      TypedCurve both;
      QVTypedCurveExtendByInfOrDist2d(sample.curve.get(), 3, 2.0, both.get(), &s);
      ASSERT_EQ(s, QV_OK);
      EXPECT_TRUE(qv::test::same_curve(*both.get(), *sample.curve.get(), 0));
    }
  }
  // An open chain has no extension of its own.
  for (qv::test::Sample& sample : corpus) {
    if (sample.name != "chain of four kinds") continue;
    TypedCurve none;
    int s = -1;
    QVTypedCurveExtendByDist2d(sample.curve.get(), 1.0, 3, 0, none.get(), &s);
    EXPECT_EQ(s, QV_E_INVALID_ARG);
    EXPECT_EQ(none->pCurve, nullptr);
  }
}

TEST_F(Extend, BothEndsOfABsplineAndALineString) {
  for (TypedCurve* c : {&cubic, &string}) {
    TypedCurve both;
    int s = -1;
    QVTypedCurveExtendByInfOrDist2d(c->get(), 0, 0.75, both.get(), &s);
    ASSERT_EQ(s, QV_OK);
    EXPECT_NEAR(length_of(*both.get()), length_of(*c->get()) + 1.5, 10 * kD);
    EXPECT_LE(farthest(*c->get(), *both.get()), kD);
  }
}

TEST_F(Extend, ToAPoint) {
  int s = -1;
  {  // a line to the foot of the point
    TypedCurve longer;
    const GPosition2d p{7 + 0.8, 10 - 0.6};  // foot (7, 10), 1 off the line
    QVTypedCurveExtendToPoint2d(line.get(), 0, 0, &p, longer.get(), &s);
    ASSERT_EQ(s, QV_OK);
    EXPECT_LE(gap(ends_of(*longer.get()).second, {7, 10}), 1e-9);
  }
  {  // a line string's end point along its end segment, as far from its neighbour as the point
    TypedCurve longer;
    const GPosition2d p{3, 5};
    QVTypedCurveExtendToPoint2d(string.get(), 0, 0, &p, longer.get(), &s);
    ASSERT_EQ(s, QV_OK);
    EXPECT_LE(gap(longer.as<GLineString2d>().pPoints[3], p), 1e-12);
  }
  {  // an arc to the point's angle
    TypedCurve longer;
    const GPosition2d p{0, 2};
    QVTypedCurveExtendToPoint2d(arc.get(), 0, 0, &p, longer.get(), &s);
    ASSERT_EQ(s, QV_OK);
    EXPECT_NEAR(longer.as<GArc2d>().endAngle, 0.5 * std::numbers::pi, 1e-12);
  }
  // A B-spline, by each mode, ends at the point on its continuation.
  const GBspCurve2d& c = cubic.as<GBspCurve2d>();
  const GPosition2d end = c.pPoles[5];
  const GVector2d leg{end.x - c.pPoles[4].x, end.y - c.pPoles[4].y};
  const double len = std::hypot(leg.x, leg.y);
  const GPosition2d on_tangent{end.x + 0.9 * leg.x / len, end.y + 0.9 * leg.y / len};
  for (const int mode : {1, 3}) {
    SCOPED_TRACE(mode);
    TypedCurve longer;
    const GPosition2d target = mode == 1 ? on_tangent : qv::test::point_at(*cubic.get(), 3.0);
    if (mode == 3) {  // a point on the polynomial's continuation
      const GPosition2d q = span_polynomial(c, 5, 3.2);
      QVTypedCurveExtendToPoint2d(cubic.get(), 3, 0, &q, longer.get(), &s);
      ASSERT_EQ(s, QV_OK);
      EXPECT_LE(gap(ends_of(*longer.get()).second, q), 1e-6);
    } else {
      QVTypedCurveExtendToPoint2d(cubic.get(), mode, 0, &target, longer.get(), &s);
      ASSERT_EQ(s, QV_OK);
      EXPECT_LE(gap(ends_of(*longer.get()).second, target), 1e-6);
      // Cut from twice its length: knots on [0, 1].
      EXPECT_EQ(longer.as<GBspCurve2d>().pKnots[0], 0.0);
    }
    EXPECT_LE(farthest(*cubic.get(), *longer.get()), kD);
  }
  {  // a point at an end: a copy; a curve whose ends meet: refused
    TypedCurve copy;
    const GPosition2d at_start{1, 2};
    QVTypedCurveExtendToPoint2d(line.get(), 0, 0, &at_start, copy.get(), &s);
    ASSERT_EQ(s, QV_OK);
    EXPECT_TRUE(qv::test::same_curve(*copy.get(), *line.get(), 0));
    TypedCurve loop = qv::test::line_string({{0, 0}, {1, 0}, {1, 1}, {0, 0}});
    TypedCurve none;
    const GPosition2d p{5, 5};
    QVTypedCurveExtendToPoint2d(loop.get(), 0, 0, &p, none.get(), &s);
    EXPECT_EQ(s, QV_E_INVALID_ARG);
    EXPECT_EQ(none->pCurve, nullptr);
  }
}

TEST_F(Extend, ToAPointOnTheCurvesOwnContinuation) {
  int s = -1;
  {  // on the line's extension: the end there; off it: refused
    TypedCurve longer, refused;
    const GPosition2d on{7, 10}, off{7, 11};
    QVTypedCurveExtendToPointOnElement2d(line.get(), 0, &on, longer.get(), &s);
    ASSERT_EQ(s, QV_OK);
    EXPECT_LE(gap(ends_of(*longer.get()).second, on), kD);
    QVTypedCurveExtendToPointOnElement2d(line.get(), 0, &off, refused.get(), &s);
    EXPECT_EQ(s, QV_E_NO_SOLUTION);
    EXPECT_EQ(refused->pCurve, nullptr);
  }
  {  // on the arc's circle; off it
    TypedCurve longer, refused;
    const GPosition2d on{-2, 0}, off{-2.5, 0};
    QVTypedCurveExtendToPointOnElement2d(arc.get(), 0, &on, longer.get(), &s);
    ASSERT_EQ(s, QV_OK);
    EXPECT_NEAR(longer.as<GArc2d>().endAngle, std::numbers::pi, 1e-12);
    QVTypedCurveExtendToPointOnElement2d(arc.get(), 0, &off, refused.get(), &s);
    EXPECT_EQ(s, QV_E_NO_SOLUTION);
    EXPECT_EQ(refused->pCurve, nullptr);
  }
  // A B-spline through the exchange record: a point on its end polynomial's continuation is
  // reached along it.
  const GBspCurve2d& c = cubic.as<GBspCurve2d>();
  for (const int at_start : {1, 0}) {
    SCOPED_TRACE(at_start);
    const GPosition2d q = at_start ? span_polynomial(c, 3, -0.3) : span_polynomial(c, 5, 3.3);
    TypedCurve longer;
    QVTypedCurveExtendToPointOnElement2d(cubic.get(), at_start, &q, longer.get(), &s);
    ASSERT_EQ(s, QV_OK);
    ASSERT_EQ(longer->type, QV_TAG_BSPLINE);
    const auto [a, b] = ends_of(*longer.get());
    EXPECT_LE(gap(at_start ? a : b, q), kD);
    EXPECT_LE(farthest(*cubic.get(), *longer.get()), kD);
    for (const GPosition2d& p : qv::test::samples(*longer.get(), 200)) {
      if (qv::test::distance_to(*cubic.get(), p) <= 10 * kD) continue;
      // Off the original, the points lie on the end polynomial's continuation.
      double best = 1e9;
      for (int i = 0; i <= 2000; ++i) {
        const double u = at_start ? -0.3 * i / 2000 : 3.0 + 0.3 * i / 2000;
        best = std::min(best, gap(p, span_polynomial(c, at_start ? 3 : 5, u)));
      }
      EXPECT_LE(best, 1e-3 * 0.3);
    }
  }
  {  // a rational quadratic's continuation is its circle: a point further round is reached
    TypedCurve longer;
    const GPosition2d q{-std::sqrt(2.0), std::sqrt(2.0)};
    QVTypedCurveExtendToPointOnElement2d(quarter.get(), 0, &q, longer.get(), &s);
    ASSERT_EQ(s, QV_OK);
    EXPECT_LE(gap(ends_of(*longer.get()).second, q), kD);
    EXPECT_EQ(longer.as<GBspCurve2d>().pWeights[0], 1.0);
    for (const GPosition2d& p : qv::test::samples(*longer.get(), 100))
      EXPECT_NEAR(std::hypot(p.x, p.y), 2.0, kD);
  }
  {  // a point off the continuation: one segment on to it, ending there
    TypedCurve longer;
    const GPosition2d p{8, 4};
    QVTypedCurveExtendToPointOnElement2d(cubic.get(), 0, &p, longer.get(), &s);
    ASSERT_EQ(s, QV_OK);
    EXPECT_LE(gap(ends_of(*longer.get()).second, p), kD);
    EXPECT_LE(farthest(*cubic.get(), *longer.get()), kD);
  }
  {  // a line string along its last segment, through the exchange record
    TypedCurve longer;
    const GPosition2d p{3, 4.25};
    QVTypedCurveExtendToPointOnElement2d(string.get(), 0, &p, longer.get(), &s);
    ASSERT_EQ(s, QV_OK);
    ASSERT_EQ(longer->type, QV_TAG_LINE_STRING);
    EXPECT_LE(gap(ends_of(*longer.get()).second, p), kD);
    EXPECT_LE(farthest(*longer.get(), *string.get()) - 1.25, kD);
  }
  // Closed curves are refused, a chain cannot come back from the exchange record.
  std::vector<qv::test::Sample> corpus = qv::test::corpus();
  for (qv::test::Sample& sample : corpus) {
    if (!sample.closed && sample.name != "chain of four kinds") continue;
    SCOPED_TRACE(sample.name);
    TypedCurve none;
    const GPosition2d p{20, 20};
    QVTypedCurveExtendToPointOnElement2d(sample.curve.get(), 0, &p, none.get(), &s);
    EXPECT_EQ(s, sample.closed ? QV_E_INVALID_ARG : QV_E_BAD_TYPE);
    EXPECT_EQ(none->pCurve, nullptr);
  }
}

TEST_F(Extend, ModifyingAnEndPoint) {
  int s = -1;
  const GPosition2d p{-1, -1};
  {  // a line through the end that stays
    TypedCurve moved = qv::test::make_typed(QV_TAG_LINE);
    QVTypedCurveModifyEndPoint2d(line.get(), p, 0, moved.get(), &s);
    ASSERT_EQ(s, QV_OK);
    EXPECT_LE(gap(ends_of(*moved.get()).first, p), 1e-12);
    EXPECT_LE(gap(ends_of(*moved.get()).second, {4, 6}), 1e-12);
  }
  {  // a line string's last point, in place
    TypedCurve moved;
    QVGTypedCurveCopyWithAlloc2d(string.get(), moved.get(), &s);
    QVTypedCurveModifyEndPoint2d(moved.get(), p, 1, moved.get(), &s);
    ASSERT_EQ(s, QV_OK);
    EXPECT_LE(gap(ends_of(*moved.get()).second, p), 0);
  }
  {  // a B-spline's end pole; an unclamped end is clamped first
    TypedCurve moved;
    QVTypedCurve2dAllocWithCurve(cubic.get(), moved.get(), &s);
    QVTypedCurveModifyEndPoint2d(cubic.get(), p, 1, moved.get(), &s);
    ASSERT_EQ(s, QV_OK);
    EXPECT_LE(gap(ends_of(*moved.get()).second, p), 1e-12);
    TypedCurve open = qv::test::bspline(3, {{0, 0}, {1, 1}, {2, 0}, {3, 1}}, {0, 1, 2, 3, 4, 5, 6});
    QVTypedCurveModifyEndPoint2d(open.get(), p, 0, open.get(), &s);
    ASSERT_EQ(s, QV_OK);
    EXPECT_LE(gap(ends_of(*open.get()).first, p), 1e-9);
  }
  {  // a rectangle moves its anchor, whichever end
    for (const int at_end : {0, 1}) {
      TypedCurve r = qv::test::rectangle({1, 1}, {3, 1}, 0.5);
      QVTypedCurveModifyEndPoint2d(r.get(), p, at_end, r.get(), &s);
      ASSERT_EQ(s, QV_OK);
      EXPECT_EQ(r.as<GRectangle2d>().anchorPoint.x, -1);
      EXPECT_EQ(r.as<GRectangle2d>().widthVector.x, 3);
    }
  }
  {  // an arc: a point on its circle moves the angle, the arc stays on the circle
    TypedCurve moved = qv::test::make_typed(QV_TAG_ARC);
    const GPosition2d on{0, -2};
    QVTypedCurveModifyEndPoint2d(arc.get(), on, 1, moved.get(), &s);
    ASSERT_EQ(s, QV_OK);
    EXPECT_NEAR(moved.as<GArc2d>().endAngle, 1.5 * std::numbers::pi, 1e-12);
    EXPECT_EQ(moved.as<GArc2d>().ellipse.majorAxis.x, 2.0);
    // Off the circle: the end pole of its B-spline form, recognised again as an arc through the
    // point and the end that stays.
    const GPosition2d off{-1.5, 1.5};
    QVTypedCurveModifyEndPoint2d(arc.get(), off, 1, moved.get(), &s);
    ASSERT_EQ(s, QV_OK);
    EXPECT_LE(gap(ends_of(*moved.get()).second, off), 1e-9);
    EXPECT_LE(gap(ends_of(*moved.get()).first, ends_of(*arc.get()).first), 1e-9);
  }
  {  // a chain's first member
    std::vector<qv::test::Sample> corpus = qv::test::corpus();
    for (qv::test::Sample& sample : corpus) {
      if (sample.name != "chain of four kinds") continue;
      QVTypedCurveModifyEndPoint2d(sample.curve.get(), p, 0, sample.curve.get(), &s);
      ASSERT_EQ(s, QV_OK);
      EXPECT_LE(gap(ends_of(*sample.curve.get()).first, p), 1e-12);
      EXPECT_EQ(sample.curve.as<GComplexString2d>().pCurves[0].type, QV_TAG_LINE);
    }
  }
}

}  // namespace

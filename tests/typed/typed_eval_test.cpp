// Uniform evaluation against each kind's own functions, on every curve of the corpus: a table
// of kinds by operations.
#include <gtest/gtest.h>
#include <qvgeom2d.h>

#include <cmath>
#include <numbers>

#include "tests/support/corpus.h"
#include "tests/support/tolerance_scope.h"

namespace {

using qv::test::TypedCurve;

double dist(const GPosition2d& a, const GPosition2d& b) { return std::hypot(a.x - b.x, a.y - b.y); }

// The kind's own position at t (the oracle the typed layer must agree with).
GPosition2d own_position(const GTypedCurve2d& c, double t) {
  // NaN makes a comparison with an upper bound false, so a position that was never written cannot
  // pass as a match.
  GPosition2d p{NAN, NAN};
  int s = -1;
  // The tag decides which struct pCurve points to, so each case must cast to the type that belongs
  // to its tag.
  switch (c.type) {
    case QV_TAG_LINE:
      QVLineGetPositionFromParameter2d(static_cast<GLine2d*>(c.pCurve), t, &p, &s);
      break;
    case QV_TAG_LINE_STRING:
      QVLineStringGetPositionFromParameter2d(static_cast<GLineString2d*>(c.pCurve), t, &p, &s);
      break;
    case QV_TAG_RECTANGLE:
      QVRectangleGetPositionFromParameter2d(static_cast<GRectangle2d*>(c.pCurve), t, &p, &s);
      break;
    case QV_TAG_COMPLEX_STRING:
      QVComplexStringGetPositionFromParameter2d(static_cast<GComplexString2d*>(c.pCurve), t, &p,
                                                &s);
      break;
    case QV_TAG_ELLIPSE:
      QVEllipseGetPositionFromParameter2d(static_cast<GEllipse2d*>(c.pCurve), t, &p, &s);
      break;
    case QV_TAG_ARC:
      QVArcGetPositionFromParameter2d(static_cast<GArc2d*>(c.pCurve), t, &p, &s);
      break;
    case QV_TAG_BSPLINE:
      QVGBspCurveGetPositionFromParameter2d(static_cast<GBspCurve2d*>(c.pCurve), t, &p, &s);
      break;
    // A kind without a case leaves s at -1, and the check after the switch reports it.
    default:
      break;
  }
  // A non-fatal check, since the fatal ASSERT macros cannot be used in a function that returns a
  // value.
  EXPECT_EQ(s, QV_OK) << "own position";
  return p;
}

double own_length(const GTypedCurve2d& c) {
  // The variable a only takes the start of the rectangle's range, which is not used further.
  double l = NAN, a = 0;
  int s = -1;
  switch (c.type) {
    case QV_TAG_LINE:
      QVLineGetLength2d(static_cast<GLine2d*>(c.pCurve), &l, &s);
      break;
    case QV_TAG_LINE_STRING:
      QVLineStringGetLength2d(static_cast<GLineString2d*>(c.pCurve), &l, &s);
      break;
    case QV_TAG_RECTANGLE:
      // Takes the end of the parameter range as the length, which relies on a rectangle's
      // parameter measuring distance along its sides from 0.
      QVRectangleGetParameterRange2d(static_cast<GRectangle2d*>(c.pCurve), &a, &l, &s);
      break;
    case QV_TAG_COMPLEX_STRING:
      QVArcLengthComplexString2d(static_cast<GComplexString2d*>(c.pCurve), &l, &s);
      break;
    case QV_TAG_ELLIPSE:
      // The length over one full turn, from 0 to 2 pi, is the whole ellipse.
      QVArcLengthOfEllipseParameter2d(static_cast<GEllipse2d*>(c.pCurve), 0, 2 * std::numbers::pi,
                                      &l, &s);
      break;
    case QV_TAG_ARC:
      QVArcGetLength2d(static_cast<GArc2d*>(c.pCurve), &l, &s);
      break;
    case QV_TAG_BSPLINE:
      QVArcLengthGBspline2d(static_cast<GBspCurve2d*>(c.pCurve), &l, &s);
      break;
    default:
      break;
  }
  EXPECT_EQ(s, QV_OK) << "own length";
  return l;
}

// The typed parameter at a ratio of the range (the kind's own ratio for conics and splines).
double at_ratio(const GTypedCurve2d& c, double r) {
  double s = 0, e = 0, t = 0;
  int st = -1;
  // The range has to be read first, because the ratio is then taken between its two ends.
  QVTypedCurveGetParameterRange2d(&c, &s, &e, &st);
  EXPECT_EQ(st, QV_OK);
  QVTypedCurveGetParameterFromRatio2d(&c, s, e, r, &t, &st);
  EXPECT_EQ(st, QV_OK);
  return t;
}

}  // namespace

TEST(TypedEvaluation, AgreesWithEachKindsOwnFunctions) {
  qv::test::ToleranceScope tol(1e-6, 1e-12);
  const double d = 1e-6;
  // The vector returned here lives until the loop ends, so the reference to each sample's curve
  // stays valid through the body.
  for (qv::test::Sample& sample : qv::test::corpus()) {
    SCOPED_TRACE(sample.name);
    const GTypedCurve2d& c = *sample.curve.get();
    const double length = own_length(c);
    double l = 0;
    int s = -1;
    QVTypedCurveLength2d(&c, &l, &s);
    ASSERT_EQ(s, QV_OK);
    EXPECT_NEAR(l, length, 10 * d) << "length";
    QVTypedCurveApproxLength2d(&c, &l, &s);
    ASSERT_EQ(s, QV_OK);
    // The approximate length only has to come within 35 percent: for a length of 10, anything from
    // 6.5 to 13.5 passes.
    EXPECT_NEAR(l, length, 0.35 * length) << "approximate length";

    GBox2d box;
    QVTypedCurveRangeBox2d(&c, &box, &s);
    ASSERT_EQ(s, QV_OK);
    // Twenty-one ratios from 0 to 1 in steps of 0.05, both ends included.
    for (int i = 0; i <= 20; ++i) {
      const double r = i / 20.0, t = at_ratio(c, r);
      SCOPED_TRACE(testing::Message() << "ratio " << r << " parameter " << t);
      // This point is the reference for the position, the evaluation, the range box and the way
      // back from point to parameter.
      const GPosition2d own = own_position(c, t);
      GPosition2d p, q;
      GVector2d der[2];
      QVGTypedCurveGetPositionFromParameter2d(&c, t, &p, &s);
      ASSERT_EQ(s, QV_OK);
      EXPECT_LE(dist(p, own), 10 * d);
      QVTypedCurveEvaluation2d(&c, t, &q, der, &s);
      ASSERT_EQ(s, QV_OK);
      EXPECT_LE(dist(q, own), 10 * d) << "evaluation";
      // The box is widened by d on each side, so a point on its border does not fail through
      // rounding.
      EXPECT_TRUE(box.low.x - d <= own.x && own.x <= box.high.x + d && box.low.y - d <= own.y &&
                  own.y <= box.high.y + d)
          << "range box";
      // The tangent runs with the first derivative (a line's as stored, which is unit here).
      GVector2d tan, nor;
      QVTCvTanVec2d(&c, t, &tan, &s);
      ASSERT_EQ(s, QV_OK);
      EXPECT_NEAR(std::hypot(tan.x, tan.y), 1.0, 1e-9);
      if (c.type != QV_TAG_COMPLEX_STRING) {  // a chain's derivatives are its member's
        const double dl = std::hypot(der[0].x, der[0].y);
        // With a unit tangent the dot product is the derivative's length times the cosine of the
        // angle between them. Reaching nearly the full length means the same direction and not the
        // opposite one. The comparison is strict, so a zero derivative fails too.
        EXPECT_GT(tan.x * der[0].x + tan.y * der[0].y, (1 - 1e-9) * dl) << "tangent sense";
      }
      QVTCvNorVec2d(&c, t, &nor, &s);
      ASSERT_EQ(s, QV_OK);
      // A zero dot product means perpendicular, whichever side of the curve the normal points to.
      EXPECT_NEAR(nor.x * tan.x + nor.y * tan.y, 0.0, 1e-12) << "normal";
      // The ratio comes back from the parameter.
      double back = -1;
      QVGTypedCurveGetRatioFromParameter2d(&c, t, &back, &s);
      ASSERT_EQ(s, QV_OK);
      EXPECT_NEAR(back, r, 1e-9) << "ratio";
      // The parameter of the point is the point's parameter, away from a closed curve's seam.
      if (!sample.closed || (r > 0.01 && r < 0.99)) {
        // At the seam the start and end are one point with two valid parameters, so closed curves
        // skip ratios 0 and 1 and are checked from 0.05 to 0.95.
        double t2 = 0;
        QVGTypedCurveGetParameterFromPosition2d(&c, &own, &t2, &s);
        ASSERT_EQ(s, QV_OK);
        // Turns the found parameter back into a point and compares distances, so one bound serves
        // kinds whose parameter ranges differ.
        EXPECT_LE(dist(own_position(c, t2), own), 10 * d) << "parameter from position";
      }
    }
    // Half the length along from the start: the middle point, at half the length.
    GPosition2d mid, start, end;
    double tm = 0, along = 0;
    QVTypedCurveArcLengthMidPtPar2d(&c, &mid, &tm, &s);
    ASSERT_EQ(s, QV_OK);
    // Shows only that the returned point and parameter belong together; that the point lies at
    // half the length is checked below, for open curves.
    EXPECT_LE(dist(mid, own_position(c, tm)), 10 * d) << "middle point";
    QVGetGTypedCurve2dEndPts(&c, &start, &end, &s);
    ASSERT_EQ(s, QV_OK);
    if (!sample.closed) {
      // Only one path joins two points of an open curve, so none has to be chosen; mid merely
      // fills the argument that picks the path on a closed curve.
      QVFindDistanceOfTwoPointsOnTcv2d(&c, start, mid, 0, mid, &along, &s);
      ASSERT_EQ(s, QV_OK);
      EXPECT_NEAR(along, 0.5 * length, 100 * d) << "distance to the middle";
      GPosition2d p;
      double tp = 0;
      int beyond = -1;
      // Walks a quarter of the length from the start, which stays within the curve, so beyond must
      // come back as 0. Measuring from the start to the found point then has to give that quarter
      // again.
      QVFindPointAlongTypeCurve2d(&c, start, 1, 0.25 * length, &p, &tp, &beyond, &s);
      ASSERT_EQ(s, QV_OK);
      EXPECT_EQ(beyond, 0);
      QVFindDistanceOfTwoPointsOnTcv2d(&c, start, p, 0, p, &along, &s);
      ASSERT_EQ(s, QV_OK);
      EXPECT_NEAR(along, 0.25 * length, 100 * d) << "point a quarter along";
    }
  }
}

TEST(TypedEvaluation, ClosedCurvesMeasureThePathThroughTheGivenPoint) {
  qv::test::ToleranceScope tol(1e-6, 1e-12);
  // Each case owns its curve, which is released together with the array.
  struct Case {
    const char* name;
    TypedCurve curve;
  };
  const double h = std::sqrt(0.5);
  Case cases[] = {
      {"square", qv::test::line_string({{0, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}})},
      {"rectangle", qv::test::rectangle({0, 0}, {2, 0}, 1.0)},
      {"circle", qv::test::ellipse({0, 0}, {1, 0}, 1.0)},
      {"rational circle",
       qv::test::bspline(3, {{1, 0}, {1, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {1, -1}, {1, 0}},
                         {0, 0, 0, 0.25, 0.5, 0.5, 0.75, 1, 1, 1}, {1, 0.5, 0.5, 1, 0.5, 0.5, 1})},
  };
  (void)h;
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    double total = 0, a = 0, b = 0;
    int s = -1;
    QVTypedCurveLength2d(c.curve.get(), &total, &s);
    ASSERT_EQ(s, QV_OK);
    GPosition2d p, q, m1, m2;
    // The points p and q sit at ratios 0.2 and 0.45. Of the two path points, m1 at 0.3 lies
    // between them and m2 at 0.8 lies on the other side, over the seam.
    const double r1 = 0.2, r2 = 0.45;
    QVGTypedCurveGetPositionFromParameter2d(c.curve.get(), at_ratio(*c.curve.get(), r1), &p, &s);
    QVGTypedCurveGetPositionFromParameter2d(c.curve.get(), at_ratio(*c.curve.get(), r2), &q, &s);
    QVGTypedCurveGetPositionFromParameter2d(c.curve.get(), at_ratio(*c.curve.get(), 0.3), &m1, &s);
    QVGTypedCurveGetPositionFromParameter2d(c.curve.get(), at_ratio(*c.curve.get(), 0.8), &m2, &s);
    // The 1 makes the path point count. On the square p is (1.6, 0), q is (2, 1.6) and m1 is (2,
    // 0.4), so this path is 0.4 + 1.6 = 2 long; the one through m2 takes the other 6 of the total
    // 8.
    QVFindDistanceOfTwoPointsOnTcv2d(c.curve.get(), p, q, 1, m1, &a, &s);
    ASSERT_EQ(s, QV_OK);
    QVFindDistanceOfTwoPointsOnTcv2d(c.curve.get(), p, q, 1, m2, &b, &s);
    ASSERT_EQ(s, QV_OK);
    EXPECT_NEAR(a + b, total, 1e-5) << "the two paths make the whole curve";
    // The sum would be the same with the two paths swapped, so the order is checked as well: the
    // path through m1 is the shorter one.
    EXPECT_LT(a, b);
  }
}

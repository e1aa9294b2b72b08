// Exchange records read back: B-spline curves, ellipses and arcs by conic analysis; the arc and
// ellipse round trips through B-spline form; conics from implicit coefficients.
#include <gtest/gtest.h>
#include <kelbra/conic.h>
#include <qvgeom2d.h>

#include <climits>
#include <cmath>
#include <vector>

#include "tests/curves/exchange/exchange_test_util.h"
#include "tests/support/alloc_failure.h"
#include "tests/support/geometry_assert.h"
#include "tests/support/message_capture.h"
#include "tests/support/numbers.h"
#include "tests/support/tolerance_scope.h"

using qv::test::BspCurve;
using qv::test::raised_quarter;
using qv::test::RecordPtr;

namespace {

using qv::test::kPi;

// The point at a ratio along the arc. Comparing points this way lets two arcs agree even when
// their axes and angles are written differently.
GPosition2d arc_at(const GArc2d& a, double ratio) {
  GPosition2d p;
  int status = -1;
  QVArcGetPositionFromRatio2d(&a, ratio, &p, &status);
  EXPECT_EQ(status, QV_OK);
  return p;
}

// Starts from 0, which matches none of the sweeps compared here, the smallest being 0.0001.
double sweep_of(const GArc2d& a) {
  double s = 0;
  int status = -1;
  QVArcGetSweepAngle2d(&a, &s, &status);
  return s;
}

}  // namespace

TEST(ArcRoundTrip, ArcToBsplineToArcIsTheSameArc) {
  qv::test::ToleranceScope tol{1e-6, 1e-12, 1e-4};
  const double d = tol.distance();
  const GVector2d tilted{3 * std::cos(0.4), 3 * std::sin(0.4)};
  struct Case {
    const char* name;
    GArc2d arc;
  };
  // Orientation 1 runs from the start angle up to the end angle, and 0 runs down. When the end is
  // behind the start, the arc goes on through the seam: 5.0 to 4.5 counter-clockwise is a sweep of
  // 2 pi - 0.5, about 5.78 rad.
  const Case cases[] = {
      {"quarter circle ccw", {{{0, 0}, {1, 0}, 1.0, 1}, 0.0, kPi / 2}},
      {"quarter circle cw", {{{2, 3}, {1, 0}, 1.0, 0}, kPi / 2, 0.0}},
      {"half circle across the seam", {{{-5, 1}, {2, 0}, 1.0, 1}, 1.5 * kPi, 0.5 * kPi}},
      {"three segments cw", {{{0, 0}, {4, 0}, 1.0, 0}, 5.0, 0.5}},
      {"whole circle", {{{1e3, -2e3}, {7, 0}, 1.0, 1}, 0.0, 2 * kPi}},
      {"whole circle cw", {{{0, 0}, {7, 0}, 1.0, 0}, 2 * kPi, 0.0}},
      {"ellipse arc ccw", {{{1, 1}, tilted, 0.4, 1}, 0.3, 2.0}},
      {"ellipse arc cw, two segments", {{{1, 1}, tilted, 0.4, 0}, 4.0, 1.0}},
      {"ellipse arc across the seam, three segments", {{{0, -4}, tilted, 0.6, 1}, 5.0, 4.5}},
      // Short arcs: the centre read back from the weight is as good as the weight, so the
      // weight must be exact to rounding (about eps / h^2 is lost on the way back).
      {"0.01 rad", {{{1, 1}, {2, 0}, 1.0, 1}, 0.3, 0.31}},
      {"0.001 rad cw", {{{1, 1}, {2, 0}, 1.0, 0}, 0.301, 0.3}},
      {"0.0001 rad", {{{-3, 2}, {0, 2}, 1.0, 1}, 0.3, 0.3001}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BspCurve b;
    int status = -1;
    QVGArc2dToGBspCurve2d(&c.arc, &b.curve, &status);
    ASSERT_EQ(status, QV_OK);
    GArc2d back{};
    QVGBspCurve2dToGArc2d(&b.curve, &back, &status);
    ASSERT_EQ(status, QV_OK);
    EXPECT_POS_NEAR(back.ellipse.center, c.arc.ellipse.center, d);
    // Only the length of the major axis is compared. On a circle any direction describes the same
    // shape, so the direction is left to the point checks below, which would show a wrong one on
    // an ellipse.
    EXPECT_NEAR(std::hypot(back.ellipse.majorAxis.x, back.ellipse.majorAxis.y),
                std::hypot(c.arc.ellipse.majorAxis.x, c.arc.ellipse.majorAxis.y), d);
    EXPECT_NEAR(back.ellipse.minorMajorRatio, c.arc.ellipse.minorMajorRatio, 1e-9);
    EXPECT_EQ(back.ellipse.orientation, c.arc.ellipse.orientation);
    EXPECT_NEAR(sweep_of(back), sweep_of(c.arc), 1e-9);
    // The end points alone would also fit the other part of the same ellipse, so points in between
    // are needed to show that the right part came back.
    for (double r : {0.0, 0.25, 0.5, 0.75, 1.0})
      EXPECT_POS_NEAR(arc_at(back, r), arc_at(c.arc, r), d) << "ratio " << r;
  }
}

TEST(EllipseRoundTrip, EllipseToBsplineToEllipse) {
  qv::test::ToleranceScope tol{1e-6, 1e-12, 1e-4};
  // The first row is a circle, where the shape does not fix an axis direction. The major axis
  // vector is still expected back as given, which is stricter than the arc test above.
  const GEllipse2d cases[] = {
      {{0, 0}, {2, 0}, 1.0, 1},
      {{3, -1}, {1, 2}, 0.5, 0},
      {{-7, 4}, {0, -3}, 0.2, 1},
  };
  for (const GEllipse2d& e : cases) {
    BspCurve b;
    int status = -1;
    QVGEllipse2dToGBspCurve2d(&e, &b.curve, &status);
    ASSERT_EQ(status, QV_OK);
    GEllipse2d back{};
    QVGBspCurve2dToGEllipse2d(&b.curve, &back, &status);
    ASSERT_EQ(status, QV_OK);
    EXPECT_POS_NEAR(back.center, e.center, 1e-9);
    EXPECT_NEAR(back.majorAxis.x, e.majorAxis.x, 1e-9);
    EXPECT_NEAR(back.majorAxis.y, e.majorAxis.y, 1e-9);
    EXPECT_NEAR(back.minorMajorRatio, e.minorMajorRatio, 1e-12);
    EXPECT_EQ(back.orientation, e.orientation);
  }
}

TEST(ArcRecognition, ReducedFromARaisedRecordAndRefusals) {
  qv::test::ToleranceScope tol{1e-6, 1e-12, 1e-4};
  {
    // A quarter circle of radius 2 held at a higher order than it needs still has to be read as
    // that arc.
    RecordPtr raised = raised_quarter(2.0);
    GArc2d arc{};
    int status = -1;
    QVTAVbsp_curveToGArc2d(raised.get(), &arc, &status);
    ASSERT_EQ(status, QV_OK);
    EXPECT_POS_NEAR(arc.ellipse.center, (GPosition2d{0, 0}), 1e-9);
    EXPECT_NEAR(arc.ellipse.majorAxis.x, 2.0, 1e-9);
    EXPECT_EQ(arc.ellipse.orientation, 1);
    EXPECT_NEAR(sweep_of(arc), kPi / 2, 1e-9);
  }
  struct Case {
    const char* name;
    int order;
    std::vector<double> poles, weights;
    int status;
  };
  // The parabola and the hyperbola have the same control points (0, 0), (1, 2), (2, 0), the
  // hyperbola's middle one being stored as (3, 6) with weight 3. With end weights of 1, a middle
  // weight below 1 gives an ellipse, 1 a parabola and more than 1 a hyperbola. The cubic bends
  // both ways, which no conic does, and it is refused with a different status.
  const Case cases[] = {
      {"S-shaped polynomial cubic", 4, {0, 0, 0, 1, 2, 0, 2, -2, 0, 3, 0, 0}, {}, QV_E_FAILED},
      {"collinear quadratic", 3, {0, 0, 0, 1, 1, 0, 2, 2, 0}, {}, QV_E_INVALID_ARG},
      {"parabola", 3, {0, 0, 0, 1, 2, 0, 2, 0, 0}, {}, QV_E_INVALID_ARG},
      {"hyperbola", 3, {0, 0, 0, 3, 6, 0, 2, 0, 0}, {1, 3, 1}, QV_E_INVALID_ARG},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TAVbsp_curve* rec = nullptr;
    int rc = -1;
    const int n = static_cast<int>(c.poles.size() / 3);
    KbCurveAlloc(c.order, n, c.weights.empty() ? 0 : 1, 0, &rec, &rc);
    RecordPtr owner(rec);
    for (int i = 0; i < 3 * n; ++i) rec->poles[i] = c.poles[i];
    // Runs no passes for a polynomial case, whose record was allocated without weights.
    for (std::size_t i = 0; i < c.weights.size(); ++i) rec->weights[i] = c.weights[i];
    // Each case has as many poles as its order, so this gives a single piece: for the cubic, four
    // zeros and then four ones.
    for (int i = 0; i < n + c.order; ++i) rec->knots[i] = i < c.order ? 0.0 : 1.0;
    GArc2d arc{};
    int status = -1;
    QVTAVbsp_curveToGArc2d(rec, &arc, &status);
    EXPECT_EQ(status, c.status);
  }
}

TEST(ArcRecognition, FarCentresAreRefusedOnEitherSide) {
  qv::test::ToleranceScope tol{1e-6, 1e-12, 1e-4};  // 10 d / r = 1e7
  // Both signs are tried, because a limit applied to the signed centre coordinate would catch 1e8
  // and let -1e8 through.
  for (double side : {-1.0, 1.0}) {
    SCOPED_TRACE(side);
    // A radius of 1e8 bulging away from its centre on the given side.
    const GArc2d flat{{{side * 1e8, 0}, {1e8, 0}, 1.0, 1},
                      side > 0 ? kPi - 5e-4 : -5e-4 + 2 * kPi,
                      side > 0 ? kPi + 5e-4 : 5e-4};
    BspCurve b;
    int status = -1;
    QVGArc2dToGBspCurve2d(&flat, &b.curve, &status);
    // Converting such an arc is allowed; only reading it back is refused.
    ASSERT_EQ(status, QV_OK);
    GArc2d back{};
    QVGBspCurve2dToGArc2d(&b.curve, &back, &status);
    EXPECT_EQ(status, QV_E_NO_SOLUTION);
  }
}

TEST(ArcRecognition, LengthDisagreementAndClosedRecords) {
  qv::test::ToleranceScope tol{1e-6, 1e-12, 1e-4};
  // A half ellipse marked closed: read as the whole turn, twice the record's length.
  const GArc2d half{{{0, 0}, {3, 0}, 0.5, 1}, 0.0, kPi};
  TAVbsp_curve* rec = nullptr;
  int status = -1;
  QVGArc2dToTAVbsp_curveOpt(&half, 1, &rec, &status);
  ASSERT_EQ(status, QV_OK);
  RecordPtr owner(rec);
  // Set by hand: the ends are really at (3, 0) and (-3, 0). The reader follows the flag, and it is
  // the comparison of lengths that then rejects the result.
  rec->closed = 1;
  GArc2d arc{};
  QVTAVbsp_curveToGArc2d(rec, &arc, &status);
  EXPECT_EQ(status, QV_E_NO_SOLUTION);

  // A full circle record marked closed: angles 0 and 2 pi.
  const GArc2d whole{{{1, 1}, {2, 0}, 1.0, 1}, 0.0, 2 * kPi};
  TAVbsp_curve* full = nullptr;
  QVGArc2dToTAVbsp_curveOpt(&whole, 1, &full, &status);
  ASSERT_EQ(status, QV_OK);
  RecordPtr full_owner(full);
  ASSERT_EQ(full->closed, 1);
  QVTAVbsp_curveToGArc2d(full, &arc, &status);
  ASSERT_EQ(status, QV_OK);
  // Compared exactly: a closed record gives precisely 0 and 2 pi, not angles with rounding in
  // them.
  EXPECT_EQ(arc.startAngle, 0.0);
  EXPECT_EQ(arc.endAngle, 2 * kPi);
  EXPECT_NEAR(arc.ellipse.majorAxis.x, 2.0, 1e-12);

  qv::test::for_each_allocation_failure(
      [&](int* s) {
        BspCurve b;
        QVGArc2dToGBspCurve2d(&half, &b.curve, s);
        // Stops at the first failure, so that the second call cannot overwrite the status being
        // tested.
        if (*s != QV_OK) return;
        GArc2d out{};
        QVGBspCurve2dToGArc2d(&b.curve, &out, s);
      },
      {QV_E_NO_MEMORY, QV_E_FAILED});
}

// Records that do not hold what their counts claim are refused with status 5 before anything
// is read, by the recognitions and the read-back alike; counts near INT_MAX do not overflow.
TEST(RecordReading, RecordsThatCannotBeRead) {
  qv::test::ToleranceScope tol{1e-6, 1e-12, 1e-4};
  const GArc2d quarter{{{0, 0}, {1, 0}, 1.0, 1}, 0.0, kPi / 2};
  struct Case {
    const char* name;
    // A plain function pointer is enough, since the lambdas below capture nothing.
    void (*spoil)(TAVbsp_curve&);
  };
  const Case cases[] = {
      {"no knots", [](TAVbsp_curve& r) { r.knots = nullptr; }},
      {"no poles", [](TAVbsp_curve& r) { r.poles = nullptr; }},
      {"rational without weights", [](TAVbsp_curve& r) { r.weights = nullptr; }},
      {"order 0", [](TAVbsp_curve& r) { r.order = 0; }},
      {"negative order", [](TAVbsp_curve& r) { r.order = -3; }},
      {"no poles counted", [](TAVbsp_curve& r) { r.num_poles = 0; }},
      {"negative pole count", [](TAVbsp_curve& r) { r.num_poles = -3; }},
      {"knot count off by one", [](TAVbsp_curve& r) { r.num_knots = 7; }},
      {"order + poles beyond an int",
       [](TAVbsp_curve& r) {
         // The order is 3, so a sum of order and poles that wrapped round would match this knot
         // count, and the record would look consistent. The counts have to be compared in a way
         // that cannot overflow.
         r.num_poles = INT_MAX;
         r.num_knots = INT_MIN + 2;  // what INT_MAX + 3 wraps to
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TAVbsp_curve* rec = nullptr;
    int status = -1;
    QVGArc2dToTAVbsp_curveOpt(&quarter, 1, &rec, &status);
    ASSERT_EQ(status, QV_OK);
    RecordPtr owner(rec);
    // A shallow copy: it shares the arrays with the good record, and spoiling it changes only its
    // own fields. The owner therefore still releases a record whose pointers and counts are
    // intact.
    TAVbsp_curve spoilt = *rec;
    c.spoil(spoilt);
    GArc2d arc{};
    QVTAVbsp_curveToGArc2d(&spoilt, &arc, &status);
    EXPECT_EQ(status, QV_E_INVALID_ARG);
    GEllipse2d ellipse{};
    QVTAVbsp_curveToGEllipse2d(&spoilt, &ellipse, &status);
    EXPECT_EQ(status, QV_E_INVALID_ARG);
    BspCurve b;
    QVTAVbsp_curveToGBspCurve2d(&spoilt, &b.curve, &status);
    EXPECT_EQ(status, QV_E_INVALID_ARG);
    // Still null, so nothing was allocated for the curve before the refusal.
    EXPECT_EQ(b.curve.pPoles, nullptr);
  }
}

TEST(BsplineReadBack, WeightsDividedOutAndKnotCountChecked) {
  qv::test::ToleranceScope tol{1e-6, 1e-12, 1e-4};
  const GArc2d quarter{{{0, 0}, {1, 0}, 1.0, 1}, 0.0, kPi / 2};
  TAVbsp_curve* rec = nullptr;
  int status = -1;
  QVGArc2dToTAVbsp_curveOpt(&quarter, 1, &rec, &status);
  ASSERT_EQ(status, QV_OK);
  RecordPtr owner(rec);
  {
    BspCurve b;
    QVTAVbsp_curveToGBspCurve2d(rec, &b.curve, &status);
    ASSERT_EQ(status, QV_OK);
    EXPECT_EQ(b.curve.rational, 1);
    // The record stores this pole multiplied by its weight, as (sqrt(0.5), sqrt(0.5)). Dividing by
    // sqrt(0.5) gives (1, 1), the corner where the tangents at both ends of the quarter meet.
    EXPECT_POS_NEAR(b.curve.pPoles[1], (GPosition2d{1, 1}), 1e-15);
    EXPECT_NEAR(b.curve.pWeights[1], std::sqrt(0.5), 1e-15);
    EXPECT_EQ(b.curve.numKnots, 6u);
    EXPECT_EQ(b.curve.scope, QV_SCOPE_PLANAR);
    EXPECT_EQ(b.curve.form, QV_FORM_OPEN);
    EXPECT_EQ(b.curve.length, -1.0);
  }
  // Three poles at order 3 need exactly six knots.
  rec->num_knots = 7;  // a count the arrays are not sized for
  BspCurve b;
  QVTAVbsp_curveToGBspCurve2d(rec, &b.curve, &status);
  EXPECT_EQ(status, QV_E_INVALID_ARG);
  EXPECT_EQ(b.curve.pPoles, nullptr);
  // Put back, so that the zero weight set next is the only thing wrong with the record. A pole
  // cannot be divided by it, and this has a status of its own.
  rec->num_knots = 6;
  rec->weights[1] = 0.0;
  QVTAVbsp_curveToGBspCurve2d(rec, &b.curve, &status);
  EXPECT_EQ(status, QV_E_BAD_WEIGHT);
}

TEST(ConicToBspline, CircleAndParabolaPieces) {
  qv::test::ToleranceScope tol{1e-6, 1e-12, 1e-4};
  qv::test::ValidationScope validation{true, true};
  qv::test::MessageCapture messages;
  // The coefficients belong to x^2, xy, y^2, x, y and 1 in that order, so the circle expands to
  // x^2 + y^2 - 2x - 3 = 0. The arc goes from angle 0 to 90 degrees about (1, 0) with radius 2,
  // and its middle pole is (3, 2), where the end tangents meet.
  const double sx = 3, sy = 0, ex = 1, ey = 2;  // (x - 1)^2 + y^2 = 4, a quarter ccw
  double cx = 0, cy = 0, a = 0, b = 0;
  int type = -1, status = -1;
  BspCurve o;
  QVConicToBspline2d(1, 0, 1, -2, 0, -3, &sx, &sy, &ex, &ey, &cx, &cy, &a, &b, &o.curve, &type, 0.0,
                     &status);
  ASSERT_EQ(status, QV_OK);
  EXPECT_EQ(type, KB_CONIC_CIRCLE);
  EXPECT_EQ(o.curve.numPoles, 3u);
  EXPECT_NEAR(o.curve.pWeights[1], std::sqrt(0.5), 1e-15);
  EXPECT_POS_NEAR(o.curve.pPoles[1], (GPosition2d{3, 2}), 1e-14);

  const double px = -1, py = 1, qx = 2, qy = 4;  // y = x^2
  BspCurve p;
  QVConicToBspline2d(1, 0, 0, 0, -1, 0, &px, &py, &qx, &qy, &cx, &cy, &a, &b, &p.curve, &type, 1e-9,
                     &status);
  ASSERT_EQ(status, QV_OK);
  EXPECT_EQ(type, KB_CONIC_PARABOLA);
  // A parabola needs no weights, but the piece still comes back as rational with every weight 1,
  // so the weights array must be there.
  EXPECT_EQ(p.curve.rational, 1);
  ASSERT_NE(p.curve.pWeights, nullptr);
  for (uint32_t i = 0; i < p.curve.numPoles; ++i) EXPECT_EQ(p.curve.pWeights[i], 1.0);
  int valid = 0;
  QVBspCurveValid2d(&p.curve, &valid, &status);
  EXPECT_EQ(valid, 1);
  // Covers the circle and the parabola, as the capture was set up before either was converted.
  EXPECT_TRUE(messages.messages().empty());

  BspCurve none;
  // x^2 + y^2 + 1 = 0 has no real points, so there is no curve to build.
  QVConicToBspline2d(1, 0, 1, 0, 0, 1, &px, &py, &qx, &qy, &cx, &cy, &a, &b, &none.curve, &type,
                     1e-9, &status);
  EXPECT_EQ(status, QV_E_FAILED);
}

// Filling a curve's own arrays, sized for more than the record: a polynomial record leaves the
// weights array the caller gave the curve in place (it stays the caller's to release).
TEST(BsplineReadBack, FillModeKeepsTheCallersArrays) {
  qv::test::ToleranceScope tol{1e-6, 1e-12, 1e-4};
  // The direction has unit length, so the line ends at (1 + 5 * 0.6, 2 + 5 * 0.8) = (4, 6).
  const GLine2d line{{1, 2}, {0.6, 0.8}, 0.0, 5.0};
  TAVbsp_curve* rec = nullptr;
  int status = -1;
  QVGLine2dToTAVbsp_curve(&line, &rec, &status);
  ASSERT_EQ(status, QV_OK);
  RecordPtr owner(rec);
  BspCurve b;
  QVGBspCurve2dAllocMem(4, 3, 1, &b.curve, &status);  // rational arrays, room for more
  ASSERT_EQ(status, QV_OK);
  // Remembered before the call, to show afterwards that the arrays were filled where they are and
  // not replaced.
  GPosition2d* poles = b.curve.pPoles;
  double* knots = b.curve.pKnots;
  double* weights = b.curve.pWeights;
  QVTAVbsp_curveToGBspCurveAllocOpt2d(rec, 0, &b.curve, &status);
  ASSERT_EQ(status, QV_OK);
  EXPECT_EQ(b.curve.pPoles, poles);
  EXPECT_EQ(b.curve.pKnots, knots);
  EXPECT_EQ(b.curve.pWeights, weights);
  // The flag is cleared while pWeights stays set, so in this mode the flag, and not the pointer,
  // tells whether the weights apply.
  EXPECT_EQ(b.curve.rational, 0);
  EXPECT_EQ(b.curve.order, 2);
  ASSERT_EQ(b.curve.numPoles, 2u);
  // The counts now describe the record, 2 poles + order 2 = 4 knots, and no longer the larger size
  // the arrays were allocated with.
  EXPECT_EQ(b.curve.numKnots, 4u);
  EXPECT_POS_NEAR(b.curve.pPoles[0], (GPosition2d{1, 2}), 1e-15);
  EXPECT_POS_NEAR(b.curve.pPoles[1], (GPosition2d{4, 6}), 1e-14);
  EXPECT_EQ(b.curve.scope, QV_SCOPE_LINEAR);
  EXPECT_EQ(b.curve.form, QV_FORM_OPEN);
}

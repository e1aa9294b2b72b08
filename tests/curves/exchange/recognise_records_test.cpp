// Elementary curves from the spline library's records: each kind from its exact conversion,
// rotated and far from the origin, and near misses that are not recognised.
#include <gtest/gtest.h>
#include <qvgeom2d.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "tests/curves/exchange/exchange_test_util.h"
#include "tests/support/geometry_assert.h"
#include "tests/support/tolerance_scope.h"

using qv::test::RecordPtr;

namespace {

constexpr double kPi = std::numbers::pi;

// Starts the near-miss and typed-curve tests from a genuine rectangle record. The failure check is
// an EXPECT, since a function that returns a value cannot use ASSERT.
RecordPtr record_of(const GRectangle2d& r) {
  TAVbsp_curve* rec = nullptr;
  int s = -1;
  QVGRectangle2dToTAVbsp_curve(&r, &rec, &s);
  EXPECT_EQ(s, QV_OK);
  return RecordPtr(rec);
}

TEST(RecogniseRecords, RectanglesBothWaysRoundRotatedAndFar) {
  qv::test::ToleranceScope tol{1e-6, 1e-12};
  struct Case {
    const char* name;
    GRectangle2d r;
  };
  // The sign of the ratio carries the direction: -0.5 with a width of (3, 0) puts the height 1.5
  // below the width side, so the corners run clockwise and the sign has to survive the round trip.
  const Case cases[] = {
      {"unit square", {{0, 0}, {1, 0}, 1.0}},
      {"clockwise", {{2, 1}, {3, 0}, -0.5}},
      {"rotated far away", {{1e6, -3e6}, {2 * std::cos(0.7), 2 * std::sin(0.7)}, 0.25}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordPtr rec = record_of(c.r);
    GRectangle2d back{};
    int s = -1;
    QVTAVbsp_curveToGRectangle2d(rec.get(), &back, &s);
    ASSERT_EQ(s, QV_OK);
    EXPECT_POS_NEAR(back.anchorPoint, c.r.anchorPoint, 1e-9);
    EXPECT_NEAR(back.widthVector.x, c.r.widthVector.x, 1e-9);
    EXPECT_NEAR(back.widthVector.y, c.r.widthVector.y, 1e-9);
    // Coordinates near 1e6 carry rounding of about 1e-10, over sides of length 2.
    EXPECT_NEAR(back.heightWidthRatio, c.r.heightWidthRatio, 1e-9);
  }
  // Near misses, each a little more than the distance tolerance off.
  const double off = 3e-6;
  struct Miss {
    const char* name;
    int pole;
    double dx, dy;
  };
  // Pole 4 repeats pole 0 in a closed rectangle, so moving it alone by 3e-6 opens a gap wider than
  // the distance tolerance of 1e-6.
  const Miss misses[] = {{"not closed", 4, off, 0},
                         {"opposite sides of different lengths", 2, off, 0},
                         {"a corner that is not square", 2, 0, 1e-3}};
  for (const Miss& m : misses) {
    SCOPED_TRACE(m.name);
    // A new record for each case, because the poles are changed in place and one case's shift must
    // not carry over to the next.
    RecordPtr rec = record_of({{0, 0}, {1, 0}, 1.0});
    // Poles are stored three doubles apart, so pole 4 has its x at index 12 and its y at index 13.
    rec->poles[3 * m.pole] += m.dx;
    rec->poles[3 * m.pole + 1] += m.dy;
    if (m.pole == 2) {  // keep the record closed
      rec->poles[3 * 3] += m.dx;
    }
    GRectangle2d back{};
    int s = -1;
    QVTAVbsp_curveToGRectangle2d(rec.get(), &back, &s);
    EXPECT_EQ(s, QV_E_INVALID_ARG);
  }
}

// A closed record of five poles whose first side has no length has no width to divide by: it is
// refused, never a rectangle with an infinite or NaN ratio.
TEST(RecogniseRecords, RectangleWithoutWidthIsRefused) {
  qv::test::ToleranceScope tol{1e-6, 1e-12};
  // Five poles at order 2 need seven knots. The end knots are doubled, so the curve starts on the
  // first pole and ends on the last.
  double knots[] = {0, 0, 1, 2, 3, 4, 4};
  struct Case {
    const char* name;
    double poles[15];
  };
  // The last case has a width of 5e-7, which is not zero but is below the tolerance of 1e-6.
  // Dividing would give a finite ratio of 2e6, so a test against zero alone would let it through.
  const Case cases[] = {
      {"no width, height 1", {0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0}},
      {"five coincident poles", {2, 3, 0, 2, 3, 0, 2, 3, 0, 2, 3, 0, 2, 3, 0}},
      {"a width within the tolerance", {0, 0, 0, 5e-7, 0, 0, 5e-7, 1, 0, 0, 1, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    double poles[15];
    // The record's pole pointer is not const, so the const table row is copied to a local array
    // first.
    std::copy(std::begin(c.poles), std::end(c.poles), poles);
    // Zeroed, so the record is polynomial and has no weights. It borrows the arrays on the stack,
    // which is why it gets no RecordPtr.
    TAVbsp_curve rec{};
    rec.order = 2;
    rec.num_poles = 5;
    rec.poles = poles;
    rec.num_knots = 7;
    rec.knots = knots;
    // Filled with sevens so that a write made before the refusal would show.
    GRectangle2d back{{7, 7}, {7, 7}, 7};
    int s = -1;
    QVTAVbsp_curveToGRectangle2d(&rec, &back, &s);
    EXPECT_EQ(s, QV_E_INVALID_ARG);
    EXPECT_EQ(back.heightWidthRatio, 7.0);  // nothing written
  }
}

TEST(RecogniseRecords, LinesAndLineStringsDivideByTheWeights) {
  // Records hold each pole already multiplied by its weight, so the last one, stored as (9, 3)
  // with weight 3, stands for (3, 1).
  double poles[] = {2, 4, 0, 3, 3, 0, 9, 3, 0};  // (1, 2), (3, 3), (3, 1) weighted 2, 1, 3
  double knots[] = {0, 0, 0.5, 1, 1};
  double weights[] = {2, 1, 3};
  TAVbsp_curve rec{};
  rec.order = 2;
  rec.num_poles = 3;
  rec.poles = poles;
  rec.num_knots = 5;
  rec.knots = knots;
  rec.rational = 1;
  rec.weights = weights;
  GLine2d line;
  int s = -1;
  // The line runs from the first pole to the last. The middle pole (3, 3) does not lie on it, and
  // the call succeeds all the same, so success does not mean that the poles are collinear.
  QVTAVbsp_curveToGLine2d(&rec, &line, &s);
  ASSERT_EQ(s, QV_OK);
  EXPECT_POS_NEAR(line.rootPoint, (GPosition2d{1, 2}), 1e-15);
  GPosition2d end;
  // The end is found by evaluating at line.end, so the check does not depend on how the length is
  // split between the direction and the parameter.
  QVLineGetPositionFromParameter2d(&line, line.end, &end, &s);
  EXPECT_POS_NEAR(end, (GPosition2d{3, 1}), 1e-14);
  GLineString2d ls{};
  // The same record read as a line string keeps the middle pole that the line passes over.
  QVTAVbsp_curveToGLineString2d(&rec, &ls, &s);
  ASSERT_EQ(s, QV_OK);
  ASSERT_EQ(ls.numPoints, 3);
  EXPECT_POS_NEAR(ls.pPoints[1], (GPosition2d{3, 3}), 1e-15);
  EXPECT_EQ(ls.form, QV_FORM_OPEN);
  // The read-back allocated the points, and the caller has to release them.
  QVFree(ls.pPoints);
}

TEST(RecogniseRecords, EllipseAndArcRecords) {
  // An ellipse of semi-axes 4 and 1 about (10, -20), its primary axis at 30 degrees.
  const double c = std::cos(kPi / 6), s6 = std::sin(kPi / 6);
  TAVellipse e{};
  e.major_radius = 4;
  e.minor_radius = 1;
  e.center[0] = 10;
  e.center[1] = -20;
  // Stored row by row, with the axes in the columns: the primary axis is (m[0], m[4]) = (c, s6).
  // Reading a row instead would give (c, -s6), a turn of -30 degrees, which the majorAxis.y check
  // would catch.
  const double m[16] = {c, -s6, 0, 0, s6, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  for (int i = 0; i < 16; ++i) e.matrix[i] = m[i];
  GEllipse2d el{};
  int s = -1;
  QVTAVellipseToGEllipse2d(&e, &el, &s);
  ASSERT_EQ(s, QV_OK);
  EXPECT_POS_NEAR(el.center, (GPosition2d{10, -20}), 0.0);
  EXPECT_NEAR(el.majorAxis.x, 4 * c, 1e-15);
  EXPECT_NEAR(el.majorAxis.y, 4 * s6, 1e-15);
  EXPECT_EQ(el.minorMajorRatio, 0.25);
  EXPECT_EQ(el.orientation, 1);
  TAVarc a{};
  a.ellipse = e;
  a.start_angle = 0.5;
  a.sweep_angle = 2.0;
  GArc2d arc{};
  QVTAVarcToGArc2d(&a, &arc, &s);
  ASSERT_EQ(s, QV_OK);
  EXPECT_NEAR(arc.startAngle, 0.5, 1e-12);
  EXPECT_NEAR(arc.endAngle, 2.5, 1e-12);
  // The sweep now ends at 0.5 - 2.0 = -1.5, which is expected back as 2 pi - 1.5. The direction
  // moves from the sign of the sweep into the orientation, which becomes 0.
  a.sweep_angle = -2.0;  // the other way round
  QVTAVarcToGArc2d(&a, &arc, &s);
  ASSERT_EQ(s, QV_OK);
  EXPECT_EQ(arc.ellipse.orientation, 0);
  EXPECT_NEAR(arc.endAngle, 2 * kPi - 1.5, 1e-12);
  // The arc record holds its own copy of the ellipse, so only e changes. With no major radius
  // there is nothing to divide the minor one by.
  e.major_radius = 0;
  QVTAVellipseToGEllipse2d(&e, &el, &s);
  EXPECT_EQ(s, QV_E_INVALID_ARG);
}

TEST(RecogniseRecords, ANearMissOfAnArcStaysUnrecognised) {
  qv::test::ToleranceScope tol{1e-6, 1e-12, 1e-4};
  const GArc2d arc{{{1e5, 2e5}, {3 * std::cos(1.0), 3 * std::sin(1.0)}, 1.0, 1}, 0.2, 2.5};
  TAVbsp_curve* raw = nullptr;
  int s = -1;
  QVGArc2dToTAVbsp_curveOpt(&arc, 1, &raw, &s);
  ASSERT_EQ(s, QV_OK);
  RecordPtr rec(raw);
  GArc2d back{};
  // The untouched record must be recognised first, so that the refusal below can only be due to
  // the moved pole.
  QVTAVbsp_curveToGArc2d(rec.get(), &back, &s);
  ASSERT_EQ(s, QV_OK);
  EXPECT_POS_NEAR(back.ellipse.center, arc.ellipse.center, 1e-7);
  // One middle pole moved by 20 distance tolerances: no longer one circle.
  const double w = rec->weights[1];
  // Stored poles carry their weight, so the shift is scaled by it to move the actual point by
  // 2e-5. Index 3 is the x of pole 1.
  rec->poles[3] += 2e-5 * w;
  QVTAVbsp_curveToGArc2d(rec.get(), &back, &s);
  EXPECT_NE(s, QV_OK);
}

TEST(RecogniseRecords, TypedCurvesOfEveryKindAskedFor) {
  RecordPtr square = record_of({{0, 0}, {2, 0}, 0.5});
  struct Case {
    unsigned char tag;
    int status;
  };
  // One closed record of five poles is read as each kind in turn. The line succeeds although its
  // first and last poles coincide, and the three refusals each have a status of their own.
  const Case cases[] = {{QV_TAG_LINE, QV_OK},
                        {QV_TAG_LINE_STRING, QV_OK},
                        {QV_TAG_RECTANGLE, QV_OK},
                        {QV_TAG_BSPLINE, QV_OK},
                        {QV_TAG_ELLIPSE, QV_E_FAILED},
                        {QV_TAG_COMPLEX_STRING, QV_E_BAD_TYPE},
                        {QV_TAG_FIT_CURVE, QV_E_INVALID_ARG}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.tag));
    GTypedCurve2d typed{};
    int s = -1;
    QVTAVbsp_curveToGTypedCurve2d(square.get(), c.tag, &typed, &s);
    EXPECT_EQ(s, c.status);
    EXPECT_NE(typed.pCurve, nullptr);  // the payload stays for the caller's release
    if (s == QV_OK) {
      EXPECT_EQ(typed.type, c.tag);
    }
    if (c.tag == QV_TAG_RECTANGLE) {
      EXPECT_EQ(static_cast<GRectangle2d*>(typed.pCurve)->heightWidthRatio, 0.5);
    }
    // Released on every pass, including refused ones, since the payload is there in both cases.
    QVGTypedCurveFreeMem2d(&typed, &s);
  }
}

}  // namespace

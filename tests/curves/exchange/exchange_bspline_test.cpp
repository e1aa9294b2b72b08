// B-spline curve into the exchange record: fields, homogeneous poles, flags, fill mode.
#include <gtest/gtest.h>
#include <kelbra/record.h>
#include <qvgeom2d.h>

#include <vector>

#include "tests/curves/exchange/exchange_test_util.h"
#include "tests/support/alloc_failure.h"
#include "tests/support/hook_recorder.h"

namespace {

using qv::test::RecordPtr;
using qv::test::Spline;

// Unit quarter circle as one rational quadratic. The middle weight is cos 45°, which puts the
// curve on the circle: at u = 0.5 the weighted x and y are 0.25 + 0.5 * 0.7071 = 0.6036, the
// weight is 0.5 + 0.5 * 0.7071 = 0.8536, and the quotient is 0.7071 for both coordinates.
Spline quarter_circle() {
  const double h = 0.7071067811865476;
  return Spline(3, {{1, 0}, {1, 1}, {0, 1}}, {0, 0, 0, 1, 1, 1}, {1, h, 1});
}

// Runs the allocating conversion and hands the result to an owner, so tests may leave early
// through ASSERT. The start pointer is not a real record; if the conversion left it in place, the
// owner would be given an address that it cannot release.
RecordPtr convert(const GBspCurve2d& c, int* status) {
  TAVbsp_curve* rec = reinterpret_cast<TAVbsp_curve*>(0x1);  // must be reset to null first
  QVGBspCurve2dToTAVbsp_curve(&c, &rec, status);
  return RecordPtr(rec);
}

}  // namespace

TEST(ExchangeFromBspline, RationalPolesAreStoredWeighted) {
  // Three different weights, so a pole multiplied by its neighbour's weight would show up in the
  // products.
  Spline s(3, {{3, 4}, {1, 2}, {-1, 5}}, {0, 0, 0, 1, 1, 1}, {2, 0.5, 1});
  int status = -1;
  RecordPtr rec = convert(s.curve, &status);
  ASSERT_EQ(status, QV_OK);
  ASSERT_TRUE(rec);
  EXPECT_EQ(rec->order, 3);
  EXPECT_EQ(rec->num_poles, 3);
  EXPECT_EQ(rec->num_knots, 6);
  EXPECT_EQ(rec->rational, 1);
  EXPECT_EQ(rec->non_uniform, 1);
  EXPECT_EQ(rec->num_boundaries, 0);
  EXPECT_EQ(rec->boundaries, nullptr);
  // Poles take three doubles each, with x and y multiplied by the weight and z zero: (3, 4) with
  // weight 2 becomes 6, 8, 0, and (1, 2) with weight 0.5 becomes 0.5, 1, 0. These products are
  // exact in binary, so the loop compares without a tolerance.
  const double expected[] = {6, 8, 0, 0.5, 1, 0, -1, 5, 0};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(rec->poles[i], expected[i]) << i;
  for (int i = 0; i < 3; ++i) EXPECT_EQ(rec->weights[i], s.weights[i]);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(rec->knots[i], s.knots[i]);
}

TEST(ExchangeFromBspline, RationalFieldOtherThanOneConvertsAsPolynomial) {
  for (int field : {0, 2, -1}) {
    SCOPED_TRACE(field);
    // The Spline helper reads -1 as "derive the flag from the weights", which would give 1 here,
    // so -1 is swapped for 7. The flags really tested are therefore 0, 2 and 7, and the last one
    // is traced as -1.
    Spline s(2, {{3, 4}, {1, 2}}, {0, 0, 1, 1}, {2, 3}, field == -1 ? 7 : field);
    int status = -1;
    RecordPtr rec = convert(s.curve, &status);
    ASSERT_EQ(status, QV_OK);
    EXPECT_EQ(rec->rational, 0);
    EXPECT_EQ(rec->weights, nullptr);
    // The weights 2 and 3 are present but ignored: the first pole stays (3, 4), where a rational
    // curve would store (6, 8).
    EXPECT_EQ(rec->poles[0], 3.0);
    EXPECT_EQ(rec->poles[1], 4.0);
    EXPECT_EQ(rec->poles[2], 0.0);
  }
}

TEST(ExchangeFromBspline, FlagsFollowFormAndScope) {
  struct Case {
    unsigned char form, scope;
    int periodic, closed, planar;
  };
  // The periodic form sets both periodic and closed, and the other closed forms set closed alone.
  // Planar follows the planar scope and nothing else, so linear and point scopes give 0 although
  // such curves do lie in a plane.
  const Case cases[] = {
      {QV_FORM_UNCLASSIFIED, QV_SCOPE_PLANAR, 0, 0, 1},
      {QV_FORM_OPEN, QV_SCOPE_LINEAR, 0, 0, 0},
      {QV_FORM_CLOSED, QV_SCOPE_POINT, 0, 1, 0},
      {QV_FORM_CLOSED_TANGENT, QV_SCOPE_UNCLASSIFIED, 0, 1, 0},
      {QV_FORM_CLOSED_CURVATURE, QV_SCOPE_NONPLANAR, 0, 1, 0},
      {QV_FORM_PERIODIC, QV_SCOPE_PLANAR, 1, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "form " << int(c.form) << " scope " << int(c.scope));
    Spline s = quarter_circle();
    s.curve.form = c.form;
    s.curve.scope = c.scope;
    int status = -1;
    RecordPtr rec = convert(s.curve, &status);
    ASSERT_EQ(status, QV_OK);
    EXPECT_EQ(rec->periodic, c.periodic);
    EXPECT_EQ(rec->closed, c.closed);
    EXPECT_EQ(rec->planar, c.planar);
  }
}

TEST(ExchangeFromBspline, KnotCountComesFromOrderAndPoles) {
  Spline s = quarter_circle();
  // A count above order + poles = 3 + 3 = 6 is accepted and the record still gets 6. A count below
  // it is refused, as the table in RefusedInputs shows with 5.
  s.curve.numKnots = 99;  // not consulted
  int status = -1;
  RecordPtr rec = convert(s.curve, &status);
  ASSERT_EQ(status, QV_OK);
  EXPECT_EQ(rec->num_knots, 6);
}

TEST(ExchangeFromBspline, FillModeWritesIntoALargerRecord) {
  // A record sized for order 4 and 10 rational poles receives a 3-pole quadratic.
  TAVbsp_curve* big = nullptr;
  int rc = -1;
  KbCurveAlloc(4, 10, 1, 0, &big, &rc);
  ASSERT_EQ(rc, KB_OK);
  RecordPtr owner(big);
  // Remembered so the checks after the fill can tell writing into the existing arrays from
  // replacing them.
  double* poles = big->poles;
  double* knots = big->knots;
  // Ten poles of three doubles are marked with a value the quarter circle does not contain, which
  // makes a write past its nine doubles visible.
  for (int i = 0; i < 30; ++i) poles[i] = 123.0;
  Spline s = quarter_circle();
  int status = -1;
  TAVbsp_curve* rec = big;
  // The 0 selects fill mode: the record that rec already points to is written, and rec must still
  // point to it afterwards.
  QVGBspCurve2dToTAVbsp_curveAllocOpt(&s.curve, 0, &rec, &status);
  ASSERT_EQ(status, QV_OK);
  EXPECT_EQ(rec, big);
  EXPECT_EQ(big->poles, poles);  // the caller's arrays are kept
  EXPECT_EQ(big->knots, knots);
  EXPECT_EQ(big->order, 3);
  EXPECT_EQ(big->num_poles, 3);
  EXPECT_EQ(big->num_knots, 6);
  // Index 3 is the x of pole 1, stored weighted: 1 * 0.7071.
  EXPECT_NEAR(big->poles[3], 0.7071067811865476, 1e-16);
  EXPECT_EQ(big->poles[9], 123.0);  // beyond the curve: untouched

  // A polynomial fill overwrites the weights pointer with null; the test keeps the block.
  double* weights = big->weights;
  Spline line(2, {{0, 0}, {1, 1}}, {0, 0, 1, 1});
  QVGBspCurve2dToTAVbsp_curveAllocOpt(&line.curve, 0, &rec, &status);
  ASSERT_EQ(status, QV_OK);
  EXPECT_EQ(big->weights, nullptr);
  EXPECT_EQ(big->rational, 0);
  // Put back before the owner goes out of scope, so the record is released with the arrays it was
  // allocated with.
  big->weights = weights;
}

TEST(ExchangeFromBspline, FillModeSharingArraysSkipsTheCopy) {
  TAVbsp_curve* rec = nullptr;
  int rc = -1;
  KbCurveAlloc(3, 3, 1, 0, &rec, &rc);
  ASSERT_EQ(rc, KB_OK);
  RecordPtr owner(rec);
  Spline s = quarter_circle();
  // The values go into the record first and the curve is then pointed at the record's arrays, so
  // source and target are the same memory for weights and knots. The poles stay separate, since
  // the record holds weighted triples and the curve plain pairs.
  for (int i = 0; i < 3; ++i) rec->weights[i] = s.weights[i];
  for (int i = 0; i < 6; ++i) rec->knots[i] = s.knots[i];
  s.curve.pWeights = rec->weights;
  s.curve.pKnots = rec->knots;
  int status = -1;
  QVGBspCurve2dToTAVbsp_curveAllocOpt(&s.curve, 0, &rec, &status);
  ASSERT_EQ(status, QV_OK);
  // Converting the arrays onto themselves must leave their values intact.
  EXPECT_EQ(rec->knots[3], 1.0);
  EXPECT_NEAR(rec->weights[1], 0.7071067811865476, 1e-16);
}

TEST(ExchangeFromBspline, RefusedInputs) {
  Spline s = quarter_circle();
  int status = -1;
  TAVbsp_curve* rec = nullptr;
  QVGBspCurve2dToTAVbsp_curveAllocOpt(nullptr, 1, &rec, &status);
  EXPECT_EQ(status, QV_E_INVALID_ARG);
  // Fill mode needs a record, and rec is still null here.
  QVGBspCurve2dToTAVbsp_curveAllocOpt(&s.curve, 0, &rec, &status);  // nothing to fill
  EXPECT_EQ(status, QV_E_INVALID_ARG);
  QVGBspCurve2dToTAVbsp_curve(&s.curve, nullptr, &status);
  EXPECT_EQ(status, QV_E_INVALID_ARG);

  Spline missing = quarter_circle();
  missing.curve.pWeights = nullptr;  // rational without weights
  QVGBspCurve2dToTAVbsp_curve(&missing.curve, &rec, &status);
  EXPECT_EQ(status, QV_E_INVALID_ARG);
  EXPECT_EQ(rec, nullptr);

  GBspCurve2d empty{};
  empty.order = 3;
  // The result differs from the null-array rows below: there the curve claims three poles and is
  // an invalid argument, while with a pole count of zero the call gets as far as the allocation.
  QVGBspCurve2dToTAVbsp_curve(&empty, &rec, &status);  // no poles: the allocation is refused
  EXPECT_EQ(status, QV_E_FAILED);
  EXPECT_EQ(rec, nullptr);

  // Records whose arrays cannot hold what the conversion reads: refused before any is read.
  struct Case {
    const char* name;
    void (*spoil)(GBspCurve2d&);
  };
  // Each row spoils one field of a good quarter circle, which needs 3 + 3 = 6 knots. A count of 5
  // is one short, and order 255 would need 255 + 3 = 258.
  const Case cases[] = {
      {"no poles", [](GBspCurve2d& c) { c.pPoles = nullptr; }},
      {"no knots", [](GBspCurve2d& c) { c.pKnots = nullptr; }},
      {"knot array shorter than order + poles", [](GBspCurve2d& c) { c.numKnots = 5; }},
      {"an order beyond the knot array", [](GBspCurve2d& c) { c.order = 255; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Spline bad = quarter_circle();
    c.spoil(bad.curve);
    for (const int alloc : {1, 0}) {
      // The temporary spline lives until the end of this statement, long enough for the conversion
      // to read its arrays. The resulting record is owned by target, so into only borrows it.
      RecordPtr target = convert(quarter_circle().curve, &status);  // room for the fill
      TAVbsp_curve* into = alloc ? nullptr : target.get();
      QVGBspCurve2dToTAVbsp_curveAllocOpt(&bad.curve, alloc, &into, &status);
      EXPECT_EQ(status, QV_E_INVALID_ARG);
      // A refusal leaves the pointer as it was: null when allocating, the caller's record when
      // filling.
      EXPECT_EQ(into, alloc ? nullptr : target.get());
    }
  }
}

TEST(ExchangeFromBspline, TraceNamesAndAllocationFailure) {
  Spline s = quarter_circle();
  {
    qv::test::HookRecorder hooks;
    int status = -1;
    RecordPtr rec = convert(s.curve, &status);
    ASSERT_EQ(status, QV_OK);
    // The plain conversion goes through the AllocOpt one, and the inner name is recorded before
    // the outer.
    EXPECT_EQ(hooks.traces(), (std::vector<std::string>{"QVGCv2dICvOp", "QVGCv2dIcv"}));
  }
  qv::test::for_each_allocation_failure(
      [&](int* status) {
        TAVbsp_curve* rec = nullptr;
        QVGBspCurve2dToTAVbsp_curve(&s.curve, &rec, status);
        // A failed run must hand back null, so the owner below can take rec after a failure as
        // well as after a success.
        if (*status != QV_OK) {
          EXPECT_EQ(rec, nullptr);
        }
        RecordPtr owner(rec);
      },
      {QV_E_FAILED});
}

// Call frame of the conversions: a rejected call reports once under its trace name, and a null
// status pointer is tolerated. Also the exchange record's field order.
#include <gtest/gtest.h>
#include <kelbra/record.h>
#include <qvgeom2d.h>

#include <cstddef>
#include <string>
#include <vector>

#include "tests/support/hook_recorder.h"
#include "tests/support/tolerance_scope.h"

// Checks two contracts the conversion tests lean on. A table pairs trace names with small calls
// that pass unusable arguments, and a loop runs each call twice: once with a status variable while
// a recorder listens, once with no status at all. The recorder is created before the first call
// and compared straight after it, so the expected trace and error lists hold exactly one entry. A
// second, independent test reads the record's layout through offsetof and sizeof and calls no
// conversion.
TEST(ConversionFrame, RejectedCallsReportOnceUnderTheirTraceName) {
  qv::test::ToleranceScope tol{1e-6, 1e-12};
  struct Case {
    const char* trace;
    // A plain function pointer, so the table's lambdas must not capture anything; a capturing
    // lambda would not convert to it.
    void (*call)(int* status);
  };
  // Order 3 is set and the other fields are zero, so the curve has no poles and null arrays.
  // Static storage lets a captureless lambda in the table refer to it by name.
  static const GBspCurve2d cubic_two_poles = [] {
    GBspCurve2d c{};
    c.order = 3;
    return c;
  }();
  const Case cases[] = {
      {"QVGCv2dICvOp", [](int* s) { QVGBspCurve2dToTAVbsp_curveAllocOpt(nullptr, 1, nullptr, s); }},
      {"QVGCv2dIcv", [](int* s) { QVGBspCurve2dToTAVbsp_curve(nullptr, nullptr, s); }},
      {"QVGLn2dIcvOp", [](int* s) { QVGLine2dToTAVbsp_curveOpt(nullptr, 1, nullptr, s); }},
      {"QVGAr2dIcvOp", [](int* s) { QVGArc2dToTAVbsp_curveOpt(nullptr, 1, nullptr, s); }},
      {"QVGEl2dIcv", [](int* s) { QVGEllipse2dToTAVbsp_curve(nullptr, nullptr, s); }},
      {"QVGRc2dIcv", [](int* s) { QVGRectangle2dToTAVbsp_curve(nullptr, nullptr, s); }},
      {"QVGLS2dIcv", [](int* s) { QVGLineString2dToTAVbsp_curve(nullptr, nullptr, s); }},
      {"QVGCS2dIcv", [](int* s) { QVGComplexString2dToTAVbsp_curve(nullptr, nullptr, s); }},
      {"QVGTC2dIcv", [](int* s) { QVGTypedCurve2dToTAVbsp_curve(nullptr, nullptr, s); }},
      {"QVICvGCvOp2d", [](int* s) { QVTAVbsp_curveToGBspCurveAllocOpt2d(nullptr, 1, nullptr, s); }},
      {"QVIcvGCv2d", [](int* s) { QVTAVbsp_curveToGBspCurve2d(nullptr, nullptr, s); }},
      {"QVIcvGEl2d", [](int* s) { QVTAVbsp_curveToGEllipse2d(nullptr, nullptr, s); }},
      {"QVIcvGAr2d", [](int* s) { QVTAVbsp_curveToGArc2d(nullptr, nullptr, s); }},
      {"QVLn2dCv2d", [](int* s) { QVGLine2dToGBspCurve2d(nullptr, nullptr, s); }},
      {"QVLS2dCv2d", [](int* s) { QVGLineString2dToGBspCurve2d(nullptr, nullptr, s); }},
      {"QVAr2dCv2d", [](int* s) { QVGArc2dToGBspCurve2d(nullptr, nullptr, s); }},
      {"QVEl2dCv2d", [](int* s) { QVGEllipse2dToGBspCurve2d(nullptr, nullptr, s); }},
      {"QVArToPCv2d", [](int* s) { QVGArcToPolyBspCurve2d(nullptr, 4, nullptr, s); }},
      {"QVCvTTE2d",
       [](int* s) { QVCurveByTanLnTanPtEnd2d(nullptr, nullptr, nullptr, nullptr, s); }},
      {"QVConicBsp2d",
       [](int* s) {
         // The ten pointer arguments are all null; between the two runs of this row only the
         // status pointer differs.
         QVConicToBspline2d(1, 0, 1, 0, 0, -1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                            nullptr, nullptr, nullptr, nullptr, 0.0, s);
       }},
      {"QVCv2dLn2d", [](int* s) { QVGBspCurve2dToGLine2d(nullptr, nullptr, s); }},
      {"QVCv2dLS2d",
       [](int* s) {
         // Both the curve and the target are real objects here, unlike in the other rows, so the
         // refusal has to come from the curve's contents: order 3 without a pole.
         GLineString2d ls{};
         QVGBspCurve2dToGLineString2d(&cubic_two_poles, &ls, s);
       }},
      {"QVCv2dAr2d", [](int* s) { QVGBspCurve2dToGArc2d(nullptr, nullptr, s); }},
      {"QVCv2dEl2d", [](int* s) { QVGBspCurve2dToGEllipse2d(nullptr, nullptr, s); }},
      {"QVArcSpline2d",
       [](int* s) { QVApproxGBspCurveByArcLine2d(nullptr, 1e-3, nullptr, nullptr, s); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.trace);
    // A new recorder for each row keeps earlier rows out of the exact list comparisons below.
    qv::test::HookRecorder hooks;
    int status = -1;
    c.call(&status);
    EXPECT_EQ(status, QV_E_INVALID_ARG);
    EXPECT_EQ(hooks.traces(), std::vector<std::string>{c.trace});
    EXPECT_EQ(hooks.errors(), (std::vector<qv::test::Error>{{QV_E_INVALID_ARG, c.trace}}));
    // Comes after the comparisons because it may report to the recorder again. Nothing is
    // asserted: the row passes if the call returns without writing through the null pointer.
    c.call(nullptr);
  }
}

TEST(ExchangeRecordLayout, FieldsInTheirOrder) {
  // Only the order and the integer widths are fixed on a 64-bit build; the offsets are the
  // platform's.
  EXPECT_LT(offsetof(TAVbsp_curve, order), offsetof(TAVbsp_curve, periodic));
  // Neighbouring fields are compared pairwise, so the twelve strict comparisons together fix the
  // order of all thirteen fields. Padding may differ between platforms without breaking them.
  EXPECT_LT(offsetof(TAVbsp_curve, periodic), offsetof(TAVbsp_curve, non_uniform));
  EXPECT_LT(offsetof(TAVbsp_curve, non_uniform), offsetof(TAVbsp_curve, num_poles));
  EXPECT_LT(offsetof(TAVbsp_curve, num_poles), offsetof(TAVbsp_curve, poles));
  EXPECT_LT(offsetof(TAVbsp_curve, poles), offsetof(TAVbsp_curve, num_knots));
  EXPECT_LT(offsetof(TAVbsp_curve, num_knots), offsetof(TAVbsp_curve, knots));
  EXPECT_LT(offsetof(TAVbsp_curve, knots), offsetof(TAVbsp_curve, rational));
  EXPECT_LT(offsetof(TAVbsp_curve, rational), offsetof(TAVbsp_curve, weights));
  EXPECT_LT(offsetof(TAVbsp_curve, weights), offsetof(TAVbsp_curve, planar));
  EXPECT_LT(offsetof(TAVbsp_curve, planar), offsetof(TAVbsp_curve, closed));
  EXPECT_LT(offsetof(TAVbsp_curve, closed), offsetof(TAVbsp_curve, num_boundaries));
  EXPECT_LT(offsetof(TAVbsp_curve, num_boundaries), offsetof(TAVbsp_curve, boundaries));
  // The two 16-bit counts and the 32-bit pole count are part of the layout; widening one would
  // shift the fields after it or eat into their padding.
  EXPECT_EQ(sizeof(TAVbsp_curve::order), 2u);
  EXPECT_EQ(sizeof(TAVbsp_curve::num_poles), 4u);
  EXPECT_EQ(sizeof(TAVbsp_curve::num_boundaries), 2u);
  EXPECT_EQ(sizeof(TAVbsp_curve::poles), sizeof(void*));
}

// Each intersection refuses a null required pointer with status 5, reports once under its trace
// name, and tolerates a null status pointer.
#include <gtest/gtest.h>
#include <qvgeom2d.h>

#include "tests/analysis/intersect/intersect_support.h"
#include "tests/support/hook_recorder.h"

TEST(IntersectFrame, RefusedCallsReportOnceUnderTheirTraceName) {
  // The curves are static because the table below stores captureless lambdas as plain function
  // pointers, and such a lambda may name a static local but could not capture an automatic one.
  static const GLine2d l = qv::test::line_of({0, 0}, {1, 0});
  static const GArc2d a = qv::test::arc_of(qv::test::circle_of({0, 0}, 1), 0, 1);
  static const GEllipse2d e = qv::test::circle_of({0, 0}, 1);
  // typed() keeps the address of the record it is given, so l and a have to stay in place for as
  // long as tl and ta are used.
  static const GTypedCurve2d tl = qv::test::typed(l), ta = qv::test::typed(a);
  static const GPosition2d pick{0, 0};
  struct Case {
    const char* trace;
    void (*call)(int* status);
  };
  const Case cases[] = {
      {"QVXILnAr2d",
       [](int* s) {
         int n;
         GPosition2d p[2];
         double q[2];
         QVIntersectInfLnAr2d(&tl, nullptr, 0, &n, p, q, q, s);
       }},
      {"QVXLnAr2d",
       [](int* s) {
         int n;
         // Both curves and the pick are valid here and the null is the output point, so an output
         // counts as a required pointer too.
         QVIntersectLnAr2d(&l, &a, &pick, &n, nullptr, s);
       }},
      {"QVXArAr2d",
       [](int* s) {
         int n;
         GPosition2d p;
         QVIntersectArAr2d(nullptr, &a, &pick, &n, &p, s);
       }},
      {"QVXElEl2d",
       [](int* s) {
         int n;
         GPosition2d p[4];
         double q[4];
         QVIntersectElEl2d(&e, &e, &n, p, q, q, nullptr, s);
       }},
      {"QVXIArEl2d",
       [](int* s) {
         int n, o;
         GPosition2d* p;
         double* q;
         QVIntersectInfArEl2d(&ta, &ta, 0, &n, &p, &q, nullptr, &o, s);
       }},
      {"QVXCvCv2d",
       [](int* s) {
         int n, o;
         GPosition2d* p;
         double* q;
         QVIntersectCvCv2d(nullptr, nullptr, &n, &p, &q, &q, &o, s);
       }},
      {"QVXRcRc2d",
       [](int* s) {
         int n;
         GPosition2d p[10];
         QVIntersectRectRect2d(GRectangle2d{}, GRectangle2d{}, nullptr, &n, p, s);
       }},
      {"QVXRcEl2d",
       [](int* s) {
         int n;
         QVIntersectRectEllipse2d(GRectangle2d{}, e, &n, nullptr, s);
       }},
      {"QVXTCTC2d",
       [](int* s) {
         int n, o;
         GPosition2d* p;
         double* q;
         QVIntersectTCTC2d(&tl, nullptr, &n, &p, &q, &q, &o, s);
       }},
      {"QVXTCTC2d_2",
       [](int* s) {
         int n, o;
         GPosition2d* p;
         double* q;
         QVIntersectTCTC2d_2(&tl, &ta, 1e-6, &n, &p, nullptr, &q, &o, s);
       }},
      {"QVXITCTC2d",
       [](int* s) {
         int n;
         GPosition2d* p;
         double* q;
         QVIntersectInfTCTC2d(&tl, &ta, 1, 1, &n, &p, &q, &q, nullptr, s);
       }},
      {"QVXLnTC2d",
       [](int* s) {
         int n, o;
         GPosition2d* p;
         double* q;
         QVLineXGTypedCurve2d(nullptr, &ta, &n, &o, &p, &q, &q, s);
       }},
      {"QVXLnTcv2d",
       [](int* s) {
         int n;
         QVIntersectLnTypedCurve2d(&l, &ta, &n, nullptr, s);
       }},
      {"QVXLnLnStr2d",
       [](int* s) {
         int n;
         GPosition2d p[2];
         double q[2];
         // Two pointers are null at once, and the shared checks still demand a single error entry.
         QVIntersectLnLineString2d(&l, nullptr, nullptr, &n, p, q, q, s);
       }},
      {"QVXLnLS2d",
       [](int* s) {
         int n;
         GPosition2d* p;
         double* q;
         QVLineXGLineString2d(&l, nullptr, nullptr, &n, &p, &q, &q, s);
       }},
      {"QVXLsLs2d",
       [](int* s) {
         int n;
         GPosition2d* p;
         double* q;
         QVLineStringXLineString2d(nullptr, nullptr, &n, &p, &q, &q, s);
       }},
      {"QVLSXTC2d",
       [](int* s) {
         int n, o;
         GPosition2d* p;
         double* q;
         QVGLineStringXGTypedCurve2d(nullptr, &ta, &n, &o, &p, &q, &q, s);
       }},
      {"QVTCSlfInt2d",
       [](int* s) {
         int n, o;
         double* q;
         // One q serves for several outputs at once, which is enough because the results of a
         // refused call are not looked at, only its status and the recorded hooks.
         QVTypedCurveSelfIntersect2d(&ta, &n, &q, &q, &o, &q, &q, &q, nullptr, s);
       }},
      {"QVTCTCExX2d",
       [](int* s) {
         GTypedCurve2d r1{}, r2{};
         QVTCTCExtendToInt2d(&tl, nullptr, &r1, &r2, s);
       }},
      {"QVLnLnExX2d",
       [](int* s) {
         GLine2d r;
         QVLnLnExtendToInt2d(&l, &l, &r, nullptr, s);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.trace);
    // Each case gets a new recorder, set up before the call, so that the exact comparisons below
    // see this case's entries alone.
    qv::test::HookRecorder hooks;
    // Starts at a value the check below rejects, so a call that leaves the status unwritten fails.
    int status = -1;
    c.call(&status);
    EXPECT_EQ(status, QV_E_INVALID_ARG);
    // Compares the whole list, so a second report or a traced inner call fails the case just as a
    // wrong name does.
    EXPECT_EQ(hooks.traces(), std::vector<std::string>{c.trace});
    EXPECT_EQ(hooks.errors(), (std::vector<qv::test::Error>{{QV_E_INVALID_ARG, c.trace}}));
    // Comes after the comparisons because this second refusal may add entries to the same
    // recorder. Nothing is compared afterwards: the call only has to return.
    c.call(nullptr);
  }
}

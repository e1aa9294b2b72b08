// The call frame and the validation frame, observed through lines.
#include <gtest/gtest.h>
#include <qvgeom2d.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/hook_recorder.h"
#include "tests/support/message_capture.h"
#include "tests/support/tolerance_scope.h"

using qv::test::Error;
using qv::test::HookRecorder;

namespace {
// Runs from the origin along +x with parameters 0 to 1. The rejection cases depend on these
// bounds: 2.0 is refused as a start because it passes the end 1.0, and -1.0 as an end because it
// falls below the start 0.0.
const GLine2d kUnitLine{{0, 0}, {1, 0}, 0.0, 1.0};
}

// The table holds plain function pointers, so its lambdas capture nothing and each builds its own
// records. A new case needs a call that fails by itself, without an inner traced call, since
// exactly one trace and one error are compared.
TEST(Frame, RejectedCallsReportOnceUnderTheirTraceName) {
  struct Case {
    const char* trace;
    int status;
    void (*call)(int* status);
  };
  const Case cases[] = {
      {"QVLnStSPr2d", QV_E_INVALID_ARG,
       [](int* s) {
         // The setter writes to its line, so it gets a copy and the shared constant stays as it
         // is.
         GLine2d l = kUnitLine;
         QVLineSetStartParameter2d(&l, 2.0, s);
       }},
      {"QVLnStEPr2d", QV_E_INVALID_ARG,
       [](int* s) {
         GLine2d l = kUnitLine;
         QVLineSetEndParameter2d(&l, -1.0, s);
       }},
      {"QVLnPDSE2d", QV_E_INVALID_ARG,
       [](int* s) {
         GLine2d l;
         const GPosition2d p{0, 0};
         const GUnitVector2d u{1, 0};
         QVLineByPtDirStEnd2d(&l, &p, &u, 2.0, 1.0, s);
       }},
      {"QVLnSEPts2d", QV_E_DOMAIN,
       [](int* s) {
         GLine2d l;
         const GPosition2d a{0, 0}, b{2e8, 0};
         QVLineSetEndPoints2d(&l, &a, &b, s);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.trace);
    // A fresh recorder per case keeps one case's trace and error out of the next comparison.
    HookRecorder hooks;
    int status = -1;
    c.call(&status);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(hooks.traces(), std::vector<std::string>{c.trace});
    EXPECT_EQ(hooks.errors(), (std::vector<Error>{{c.status, c.trace}}));
    // Comes last, so whatever this second failure reports cannot enter the comparisons above.
    c.call(nullptr);  // a null status pointer is tolerated
  }
}

TEST(Frame, StatusClearedAndSuccessTracedWithoutError) {
  HookRecorder hooks;
  GLine2d l = kUnitLine;
  // A value no success would leave behind: reading QV_OK afterwards proves the call wrote the
  // status.
  int status = 12345;
  QVLineSetStartParameter2d(&l, 0.5, &status);
  EXPECT_EQ(status, QV_OK);
  EXPECT_EQ(hooks.trace_calls(), (std::vector<qv::test::Trace>{{"QVLnStSPr2d", 0}}));
  EXPECT_TRUE(hooks.errors().empty());
  // Without this the setter's trace would still be listed when the getter's silence is checked.
  hooks.clear();
  double start = -1;
  QVLineGetStartParameter2d(&l, &start, &status);  // a plain accessor calls no hooks
  EXPECT_EQ(start, 0.5);
  EXPECT_TRUE(hooks.traces().empty());
}

TEST(Frame, NestedFailureIsReportedAtEveryLevel) {
  // QVLineByPtPtAng2d builds through QVLineSetEndPoints2d; an end point beyond the working
  // domain fails the inner call, and both levels report it, inner first.
  HookRecorder hooks;
  // Left uninitialised: the check of its end parameter at the bottom relies on the outer call
  // filling it in even though it reports a failure.
  GLine2d l;
  const GPosition2d a{0, 0}, b{3e8, 0};
  int status = -1;
  QVLineByPtPtAng2d(&l, &a, &b, 0.0, &status);
  EXPECT_EQ(status, QV_E_DOMAIN);
  EXPECT_EQ(hooks.traces(), (std::vector<std::string>{"QVLnSEPts2d", "QVLnSEALn2d"}));
  EXPECT_EQ(hooks.errors(),
            (std::vector<Error>{{QV_E_DOMAIN, "QVLnSEPts2d"}, {QV_E_DOMAIN, "QVLnSEALn2d"}}));
  // The end parameter is the distance between the points, from (0, 0) to (3e8, 0).
  EXPECT_EQ(l.end, 3e8);  // still built
}

TEST(PostValidation, ProducesMessagesButNeverChangesStatusOrResult) {
  // The first flag switches validation as a whole, the second the check made on a result after a
  // call. Both are needed for the copy below to produce a message.
  qv::test::ValidationScope on(true, true);
  qv::test::MessageCapture messages;
  const GLine2d bad{{0, 0}, {2, 0}, 0.0, 1.0};  // direction not unit
  GLine2d copy;
  int status = -1;
  QVLineCopy2d(&bad, &copy, &status);
  EXPECT_EQ(status, QV_OK);
  // The faulty direction is copied as it stands, not scaled to length 1.
  EXPECT_EQ(copy.direction.x, 2.0);
  EXPECT_EQ(messages.messages(),
            std::vector<std::string>{"GLine2d: direction vector is not a unit vector"});
  messages.clear();
  {
    // Only the second flag differs from the outer scope, so the silence here is due to it alone.
    qv::test::ValidationScope off(true, false);
    QVLineCopy2d(&bad, &copy, &status);
    EXPECT_TRUE(messages.messages().empty());
  }
}

TEST(ValidationFrame, SwitchedOffAnswersValidWithoutHooks) {
  qv::test::ValidationScope off(false, false);
  HookRecorder hooks;
  qv::test::MessageCapture messages;
  // Wrong twice over, with a direction of length 2 and a start 1.0 above the end 0.0, so a verdict
  // of 1 can only mean that no check ran.
  const GLine2d bad{{0, 0}, {2, 0}, 1.0, 0.0};
  int valid = -1, status = -1;
  QVLineValid2d(&bad, &valid, &status);
  EXPECT_EQ(valid, 1);
  EXPECT_EQ(status, QV_OK);
  EXPECT_TRUE(hooks.traces().empty());
  EXPECT_TRUE(messages.messages().empty());
}

TEST(ValidationFrame, BusyKindSkipsChecksButLeavesTheGuard) {
  HookRecorder hooks;
  qv::test::MessageCapture messages;
  const GLine2d bad{{0, 0}, {2, 0}, 1.0, 0.0};
  // Marks the line kind as already being checked, as it would be inside a running validation. The
  // test makes no leave call itself; the validator's own one must clear the mark, or later line
  // checks would be skipped too.
  OvTypeCheckEnter(QV_TAG_LINE);
  int valid = -1, status = -1;
  QVLineValid2d(&bad, &valid, &status);
  EXPECT_EQ(valid, 1);
  EXPECT_TRUE(messages.messages().empty());
  EXPECT_EQ(OvTypeCheckBusy(QV_TAG_LINE), 0);  // the leave call is made on this path too
  // The trace tells this path from validation being switched off, which also answers 1 but calls
  // no hooks.
  EXPECT_EQ(hooks.traces(), std::vector<std::string>{"QVLnVal2d"});
}

TEST(ValidationFrame, InvalidRecordIsDumpedWithADateHeaderAtLevelThree) {
  FILE* log = std::tmpfile();
  ASSERT_NE(log, nullptr);
  qv::test::MessageCapture messages;
  // The direction is sound here; the record fails because its start 1.0 lies above its end 0.0.
  const GLine2d bad{{0, 0}, {1, 0}, 1.0, 0.0};
  int valid = -1, status = -1;
  OvSetValidationLog(log, 2);
  QVLineValid2d(&bad, &valid, &status);
  EXPECT_EQ(std::ftell(log), 0);  // below level 3: no dump
  OvSetValidationLog(log, 3);
  QVLineValid2d(&bad, &valid, &status);
  // Detaches the stream before it is read and closed, so that the library does not keep a pointer
  // to a closed file.
  OvSetValidationLog(nullptr, 0);
  EXPECT_EQ(valid, 0);
  EXPECT_EQ(status, QV_OK);
  // Besides going back to the start, this is the repositioning that C requires between writing to
  // a stream and reading from it.
  std::rewind(log);
  char text[256] = {};
  // Reads at most 255 bytes. A longer dump is cut, which is enough as only the header is examined.
  const size_t n = std::fread(text, 1, sizeof text - 1, log);
  std::fclose(log);
  ASSERT_GT(n, 0u);
  const std::string dump(text, n);
  // With a start position of 0, rfind can match only at the very beginning, so this is a prefix
  // test.
  EXPECT_EQ(dump.rfind("#-#\n#-# Date: ", 0), 0u) << dump;
  // asctime's own newline ends the date, then the closing marker.
  EXPECT_NE(dump.find("\n#-#\n", 10), std::string::npos) << dump;
}

namespace {

// One call of each kind's validation on a sound record of that kind, or on no record.
struct Validation {
  const char* trace;
  void (*call)(bool no_record, int* valid, int* status);
};

// Record is deduced from both the function and the record, so pairing a validator with another
// kind's record does not compile.
template <class Record>
void validate_one(void (*fn)(const Record*, int*, int*), const Record& record, bool no_record,
                  int* valid, int* status) {
  fn(no_record ? nullptr : &record, valid, status);
}

const Validation kValidations[] = {
    {"QVLnVal2d",
     [](bool none, int* v, int* s) { validate_one(QVLineValid2d, kUnitLine, none, v, s); }},
    {"QVElVal2d",
     [](bool none, int* v, int* s) {
       static const GEllipse2d e{{0, 0}, {2, 0}, 0.5, 1};
       validate_one(QVEllipseValid2d, e, none, v, s);
     }},
    {"QVArVal2d",
     [](bool none, int* v, int* s) {
       static const GArc2d a{{{0, 0}, {1, 0}, 1.0, 1}, 0.0, 1.0};
       validate_one(QVArcValid2d, a, none, v, s);
     }},
    {"QVRcVal2d",
     [](bool none, int* v, int* s) {
       static const GRectangle2d r{{0, 0}, {2, 0}, 0.5};
       validate_one(QVRectangleValid2d, r, none, v, s);
     }},
    {"QVLSVal2d",
     [](bool none, int* v, int* s) {
       static GPosition2d pts[3] = {{0, 0}, {1, 0}, {1, 1}};
       static const GLineString2d ls{pts, 3, QV_FORM_OPEN, QV_SCOPE_PLANAR};
       validate_one(QVLineStringValid2d, ls, none, v, s);
     }},
    {"QVCvVal2d",
     [](bool none, int* v, int* s) {
       static GPosition2d poles[2] = {{0, 0}, {1, 0}};
       // The knot count is the number of poles plus the order, 2 + 2 = 4, so poles, knots and the
       // counts in the record must change together.
       static double knots[4] = {0, 0, 1, 1};
       static const GBspCurve2d c{poles, nullptr,      knots,           -1.0, 2, 4, 0, nullptr,
                                  2,     QV_FORM_OPEN, QV_SCOPE_LINEAR, 0};
       validate_one(QVBspCurveValid2d, c, none, v, s);
     }},
};

}  // namespace

// A null record or a null verdict pointer is refused with status 5 before anything is read, in
// every kind and whether validation is on or off; the hooks see the refusal as any failure.
TEST(ValidationFrame, NullRecordOrVerdictIsInvalidArgumentOnAndOff) {
  for (const bool on : {true, false}) {
    qv::test::ValidationScope scope(on, false);
    for (const Validation& k : kValidations) {
      SCOPED_TRACE(std::string(k.trace) + (on ? ", validation on" : ", validation off"));
      const std::vector<Error> refused{{QV_E_INVALID_ARG, k.trace}};
      {
        // Each block has its own recorder, so its lists hold the reports of that block's call
        // alone.
        HookRecorder hooks;
        int status = -1;
        k.call(false, nullptr, &status);
        EXPECT_EQ(status, QV_E_INVALID_ARG);
        EXPECT_EQ(hooks.traces(), std::vector<std::string>{k.trace});  // no check ran
        EXPECT_EQ(hooks.errors(), refused);
      }
      {
        HookRecorder hooks;
        // Starting from -1 shows that the refusal really writes 0 to the verdict.
        int valid = -1, status = -1;
        k.call(true, &valid, &status);
        EXPECT_EQ(status, QV_E_INVALID_ARG);
        EXPECT_EQ(valid, 0);  // an absent record is not a valid one
        EXPECT_EQ(hooks.errors(), refused);
      }
      {
        int status = -1;
        k.call(true, nullptr, &status);
        EXPECT_EQ(status, QV_E_INVALID_ARG);
        k.call(false, nullptr, nullptr);  // nor does a null status pointer crash
      }
      // The sound record: valid, and without hooks when validation is off.
      HookRecorder hooks;
      int valid = -1, status = -1;
      k.call(false, &valid, &status);
      EXPECT_EQ(status, QV_OK);
      EXPECT_EQ(valid, 1);
      if (on) {
        // Has to be an ASSERT, since back() on an empty vector is undefined. Only the last trace
        // is compared, which leaves room for inner calls, as those are traced before the outer
        // one.
        ASSERT_FALSE(hooks.traces().empty());
        EXPECT_EQ(hooks.traces().back(), k.trace);
      } else {
        EXPECT_TRUE(hooks.traces().empty());
      }
      EXPECT_TRUE(hooks.errors().empty());
    }
  }
}

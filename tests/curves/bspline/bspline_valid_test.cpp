// Validation of B-spline records: messages in their order, the verdict, the switches.
#include <gtest/gtest.h>
#include <qvgeom2d.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "tests/curves/bspline/bspline_fixture.h"
#include "tests/support/corpus.h"
#include "tests/support/hook_recorder.h"
#include "tests/support/message_capture.h"
#include "tests/support/tolerance_scope.h"

namespace {

using qv::test::SplineData;
using Messages = std::vector<std::string>;

// The counts agree: order 4 plus 5 poles gives 9 knots, with one weight per pole. Each test
// damages a fresh copy, so a message can be traced to that damage.
SplineData valid_cubic() {
  SplineData d;
  d.order = 4;
  d.poles = {{0, 0}, {1, 2}, {2, 2}, {3, 0}, {4, 1}};
  d.knots = {0, 0, 0, 0, 1, 2, 2, 2, 2};
  d.weights = {1, 2, 1, 2, 1};
  return d;
}

}  // namespace

TEST(BspValid, MessagesInOrder) {
  // The first flag switches the checks on; with it off, a damaged record would pass as valid.
  qv::test::ValidationScope on(true, false);
  struct Case {
    const char* name;
    // Receives both the vectors and the record that points into them. Changing an element of d
    // shows through the record, but a change that may move a vector's storage needs the pointer in
    // the record set again.
    std::function<void(SplineData&, GBspCurve2d&)> spoil;
    Messages messages;
  };
  const Case cases[] = {
      {"valid", [](SplineData&, GBspCurve2d&) {}, {}},
      {"null poles: only that message",
       [](SplineData&, GBspCurve2d& c) {
         // The bad form set next would give a message of its own; its absence from the expected
         // list shows that a null array ends the checks.
         c.pPoles = nullptr;
         c.form = 9;
       },
       {"GBspCurve2d: NULL pointer"}},
      {"null knots",
       [](SplineData&, GBspCurve2d& c) { c.pKnots = nullptr; },
       {"GBspCurve2d: NULL pointer"}},
      {"rational without weights",
       [](SplineData&, GBspCurve2d& c) { c.pWeights = nullptr; },
       {"GBspCurve2d: NULL pointer"}},
      {"one knot too many, the other checks go on",
       [](SplineData& d, GBspCurve2d& c) {
         // push_back may move the storage, so pKnots is taken again. The count is now 10 where
         // order 4 plus 5 poles asks for 9.
         d.knots.push_back(2);
         c.pKnots = d.knots.data();
         c.numKnots = 10;
         // Scope 5 is refused although 6 is accepted in the last case, so the check is not a plain
         // upper limit.
         c.scope = 5;
       },
       {"GBspCurve2d: numKnots != order + numPoles", "GBspCurve2d: scope out of range"}},
      {"counts",
       [](SplineData&, GBspCurve2d& c) {
         // One pole is not fewer than an order of 1, so the message about fewer poles than the
         // order stays out; 1 + 1 = 2 differs from 5 knots.
         c.numPoles = 1;
         c.order = 1;
         c.numKnots = 5;
       },
       {"GBspCurve2d: numPoles < 2", "GBspCurve2d: order < 2",
        "GBspCurve2d: numKnots != order + numPoles"}},
      {"fewer poles than the order",
       [](SplineData&, GBspCurve2d& c) {
         // Since 4 + 3 = 7, the knot count still agrees and only the comparison of poles with
         // order fails.
         c.numPoles = 3;
         c.numKnots = 7;
       },
       {"GBspCurve2d: numPoles < order"}},
      // A count stored negative reads no array (under the sanitizers a read would show).
      {"a negative pole count",
       [](SplineData& d, GBspCurve2d& c) {
         // As an unsigned number this is 4294967295, which is not below 2, so the expected
         // messages require the count to be read as signed. The NaN in pole 0 is a probe: a
         // message about it would mean the poles had been read.
         c.numPoles = static_cast<uint32_t>(-1);
         d.poles[0].x = NAN;
       },
       {"GBspCurve2d: numPoles < 2", "GBspCurve2d: numPoles < order",
        "GBspCurve2d: numKnots != order + numPoles"}},
      // More poles than the knots hold: only the poles both counts cover are read.
      {"more poles than the knots hold",
       [](SplineData& d, GBspCurve2d& c) {
         // Nine knots less order 4 cover 5 poles, so reading stops after pole 4. The NaN sits in
         // that last covered pole and must still be found.
         c.numPoles = 1000000;
         d.poles[4].y = NAN;
       },
       {"GBspCurve2d: numKnots != order + numPoles", "GBspCurve2d: pole value is NAN"}},
      {"NaN poles and weight, one message each",
       [](SplineData& d, GBspCurve2d&) {
         // Poles 1, 3 and 4 give one message each, even though pole 4 has two NaN coordinates. The
         // weight gives the fourth, under the same text as a pole.
         d.poles[1].x = NAN;
         d.poles[3].y = NAN;
         d.poles[4] = {NAN, NAN};
         d.weights[2] = NAN;
       },
       {"GBspCurve2d: pole value is NAN", "GBspCurve2d: pole value is NAN",
        "GBspCurve2d: pole value is NAN", "GBspCurve2d: pole value is NAN"}},
      {"interior run of order knots",
       [](SplineData& d, GBspCurve2d& c) {
         // Eight poles and order 4 match the 12 knots, so only the run of four 1s is wrong: an
         // interior knot may repeat at most order - 1 = 3 times. The record is rebuilt because the
         // vectors have grown.
         d.knots = {0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2};
         d.poles.resize(8, GPosition2d{5, 5});
         d.weights.resize(8, 1.0);
         c = d.record();
       },
       {"GBspCurve2d: Invalid knots"}},
      {"decreasing knots",
       [](SplineData& d, GBspCurve2d&) { d.knots[4] = 3; },
       {"GBspCurve2d: Invalid knots"}},
      {"scope, form and properties",
       [](SplineData&, GBspCurve2d& c) {
         c.scope = 7;
         c.form = 7;
         c.properties = 4;
       },
       {"GBspCurve2d: scope out of range", "GBspCurve2d: form out of range",
        "GBspCurve2d: properties out of range"}},
      {"scope 6 and form 6 are accepted",
       [](SplineData&, GBspCurve2d& c) {
         c.scope = 6;
         c.form = 6;
         c.properties = 3;
       },
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SplineData d = valid_cubic();
    // The record is taken before spoil runs, so that a case can change the record itself as well
    // as the data behind it.
    GBspCurve2d curve = d.record();
    c.spoil(d, curve);
    qv::test::MessageCapture messages;
    qv::test::HookRecorder hooks;
    int valid = -1, status = -1;
    QVBspCurveValid2d(&curve, &valid, &status);
    // An invalid curve is not a failed call: the verdict goes into valid, while status stays QV_OK
    // and no error hook runs.
    EXPECT_EQ(status, QV_OK);
    EXPECT_EQ(valid, c.messages.empty() ? 1 : 0);
    EXPECT_EQ(messages.messages(), c.messages);
    // Calling back() on an empty vector is undefined, so the test stops here when no trace was
    // recorded.
    ASSERT_FALSE(hooks.traces().empty());
    EXPECT_EQ(hooks.traces().back(), "QVCvVal2d");
    EXPECT_TRUE(hooks.errors().empty());
  }
}

TEST(BspValid, EachNanKnotIsReportedFirst) {
  qv::test::ValidationScope on(true, false);
  SplineData d = valid_cubic();
  // Two knots and one pole are NaN. Both knot messages must come before the pole message, so the
  // knots are scanned in full first.
  d.knots[4] = NAN;
  d.knots[8] = NAN;
  d.poles[0].y = NAN;
  GBspCurve2d c = d.record();
  qv::test::MessageCapture messages;
  int valid = -1, status = -1;
  QVBspCurveValid2d(&c, &valid, &status);
  EXPECT_EQ(valid, 0);
  EXPECT_EQ(status, QV_OK);
  // What the knot check makes of NaN is its own affair: only the first three are fixed.
  const Messages& m = messages.messages();
  // The slice below reads three elements, so a shorter list must end the test here.
  ASSERT_GE(m.size(), 3u);
  EXPECT_EQ(Messages(m.begin(), m.begin() + 3),
            (Messages{"GBspCurve2d: knot value is NAN", "GBspCurve2d: knot value is NAN",
                      "GBspCurve2d: pole value is NAN"}));
}

TEST(BspValid, KnotsCloserThanTheKnotToleranceCountAsEqual) {
  qv::test::ToleranceScope tol(1e-6, 1e-12);
  qv::test::ValidationScope on(true, false);
  // Interior knots one unit in the last place apart (below 2^-52, so they do not shrink the
  // knot tolerance) are one run: three on a cubic are allowed, four are one too many.
  const double a = 0.5, b = std::nextafter(a, 1.0), e = std::nextafter(b, 1.0),
               f = std::nextafter(e, 1.0);
  SplineData d = valid_cubic();
  d.poles.push_back({5, 0});
  d.poles.push_back({6, 1});
  // Without weights the curve is polynomial. Seven poles and order 4 match the 11 knots that
  // follow.
  d.weights = {};
  d.knots = {0, 0, 0, 0, a, b, e, 2, 2, 2, 2};
  qv::test::MessageCapture messages;
  GBspCurve2d c = d.record();
  int valid = -1, status = -1;
  QVBspCurveValid2d(&c, &valid, &status);
  EXPECT_EQ(valid, 1);
  // One more pole keeps the counts in step with the longer knot vector: 8 + 4 = 12. The run of
  // near-equal knots is then the only thing left to report.
  d.poles.push_back({7, 0});
  d.knots = {0, 0, 0, 0, a, b, e, f, 2, 2, 2, 2};
  c = d.record();
  QVBspCurveValid2d(&c, &valid, &status);
  EXPECT_EQ(valid, 0);
  // The capture spans both calls, so a single message also shows that the run of three was
  // accepted silently.
  EXPECT_EQ(messages.messages(), Messages{"GBspCurve2d: Invalid knots"});
}

TEST(BspValid, SwitchedOffReturnsValidWithoutHooks) {
  qv::test::ValidationScope off(false, false);
  SplineData d = valid_cubic();
  GBspCurve2d c = d.record();
  // With the checks on, this null pointer would be reported.
  c.pPoles = nullptr;
  qv::test::MessageCapture messages;
  qv::test::HookRecorder hooks;
  int valid = -1, status = -1;
  QVBspCurveValid2d(&c, &valid, &status);
  EXPECT_EQ(valid, 1);
  EXPECT_EQ(status, QV_OK);
  EXPECT_TRUE(messages.messages().empty());
  EXPECT_TRUE(hooks.traces().empty());
}

TEST(BspValid, ReentryGuardSkipsTheChecks) {
  qv::test::ValidationScope on(true, false);
  SplineData d = valid_cubic();
  GBspCurve2d c = d.record();
  c.form = 9;
  // Marks the B-spline check as already running. The next call then returns valid without looking
  // at the bad form, and the call after it, with the guard free again, finds it.
  OvTypeCheckEnter(QV_TAG_BSPLINE);
  qv::test::MessageCapture messages;
  int valid = -1, status = -1;
  QVBspCurveValid2d(&c, &valid, &status);  // leaves the guard once, as every exit does
  EXPECT_EQ(valid, 1);
  EXPECT_TRUE(messages.messages().empty());
  EXPECT_EQ(OvTypeCheckBusy(QV_TAG_BSPLINE), 0);
  QVBspCurveValid2d(&c, &valid, &status);
  EXPECT_EQ(valid, 0);
}

// The associated curve is validated as a typed curve: a good one passes, an empty one is
// invalid, and so is the spline that carries it.
TEST(BspValid, TheAssociatedCurveIsCheckedToo) {
  qv::test::ValidationScope on(true, false);
  SplineData d = valid_cubic();
  qv::test::TypedCurve good = qv::test::line({0, 0}, {1, 1});
  GBspCurve2d c = d.record();
  c.pCurve = good.get();
  qv::test::MessageCapture messages;
  int valid = -1, status = -1;
  QVBspCurveValid2d(&c, &valid, &status);
  EXPECT_EQ(status, QV_OK);
  EXPECT_EQ(valid, 1);
  // The tag names a line, but the pointer to it is null.
  GTypedCurve2d empty{nullptr, QV_TAG_LINE};
  c.pCurve = &empty;
  QVBspCurveValid2d(&c, &valid, &status);
  EXPECT_EQ(status, QV_OK);
  EXPECT_EQ(valid, 0);
  // The good curve gave no message, and the spline becomes invalid without adding one of its own.
  EXPECT_EQ(messages.messages(), std::vector<std::string>{"GTypedCurve2d: zero pointer"});
}

TEST(BspValid, InvalidCurveIsDumpedOnlyWhenItsArraysExist) {
  qv::test::ValidationScope on(true, false);
  std::FILE* log = std::tmpfile();
  ASSERT_NE(log, nullptr);
  FILE* old_log = nullptr;
  // The previous log and level are kept so that they can be put back at the end.
  const int old_level = OvGetValidationLog(&old_log, 3);
  OvSetValidationLog(log, 3);
  SplineData d = valid_cubic();
  GBspCurve2d c = d.record();
  // With null knots there is no complete set of arrays to print, so the file position must stay at
  // 0.
  c.pKnots = nullptr;
  int valid = -1, status = -1;
  {
    qv::test::MessageCapture quiet;
    QVBspCurveValid2d(&c, &valid, &status);
  }
  EXPECT_EQ(std::ftell(log), 0L);  // nothing printable
  // Taking the record again restores the knot pointer. Form 8 still makes the curve invalid, but
  // now its arrays can be dumped.
  c = d.record();
  c.form = 8;
  {
    qv::test::MessageCapture quiet;
    QVBspCurveValid2d(&c, &valid, &status);
  }
  EXPECT_GT(std::ftell(log), 0L);
  // The old log goes back before fclose, so the library is not left holding a closed stream.
  OvSetValidationLog(old_log, old_level);
  std::fclose(log);
}

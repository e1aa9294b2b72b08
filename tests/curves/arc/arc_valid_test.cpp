/*
 * Runs the arc validity check over hand-made arcs and compares its verdict, its status and the
 * exact text of its messages. Arcs come from circle_arc, or are written out as records where the
 * ellipse itself must be at fault. The fixture switches validation on for each test; a test then
 * installs its recorders before the call, because they have to be in place to see its messages and
 * traces.
 */
#include <gtest/gtest.h>
#include <qvgeom2d.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/curves/arc/arc_support.h"
#include "tests/support/hook_recorder.h"
#include "tests/support/message_capture.h"
#include "tests/support/tolerance_scope.h"

using namespace qv::test::arc;

namespace {

class ArcValid : public testing::Test {
 protected:
  qv::test::ToleranceScope tol{1e-6, 1e-12};
  // The first flag turns the checks on; with both flags false the call reports every arc here as
  // valid, as the test of the switched-off state relies on.
  qv::test::ValidationScope on{true, false};
};

}  // namespace

TEST_F(ArcValid, MessagesOfEachCheck) {
  const std::string same = "GArc2d: start point and end point are the same";
  struct Case {
    const char* name;
    GArc2d arc;
    int valid;
    std::vector<std::string> messages;
  };
  // A full circle and two equal angles both begin and end at one point, yet only the equal angles
  // are refused: 0 to 2 pi is valid, 2 to 2 is not.
  const Case cases[] = {
      {"a valid quarter", circle_arc({0, 0}, 1, 1, 0, 0.5 * kPi), 1, {}},
      {"a full circle 0 -> 2 pi", circle_arc({0, 0}, 1, 1, 0, kTwoPi), 1, {}},
      {"a clockwise full circle 2 pi -> 0", circle_arc({0, 0}, 1, 0, kTwoPi, 0), 1, {}},
      {"end angle NaN", circle_arc({0, 0}, 1, 1, 0, NAN), 0, {"GArc2d: end angle is NaN"}},
      {"both angles NaN",
       circle_arc({0, 0}, 1, 1, NAN, NAN),
       0,
       {"GArc2d: end angle is NaN", "GArc2d: start angle is NaN"}},
      {"a sweep of 1e-12", circle_arc({0, 0}, 1, 1, 1, 1 + 1e-12), 0, {same}},
      // Angles 1e-12 apart the other way round: almost a full circle, which is fine.
      {"almost a full circle", circle_arc({0, 0}, 1, 1, 1, 1 - 1e-12), 1, {}},
      {"clockwise, a sweep of 1e-12", circle_arc({0, 0}, 1, 0, 1 + 1e-12, 1), 0, {same}},
      {"clockwise almost a full circle", circle_arc({0, 0}, 1, 0, 1, 1 + 1e-12), 1, {}},
      {"equal angles", circle_arc({0, 0}, 1, 1, 2, 2), 0, {same}},
      {"an ellipse fault",
       GArc2d{{{0, 0}, {1, 0}, NAN, 1}, 0, 1},
       0,
       {"GEllipse2d: minorMajorRatio is NaN"}},
      {"a circle with its axis off x",
       GArc2d{{{0, 0}, {0, 1}, 1.0, 1}, 0, 1},
       0,
       {"GEllipse2d: majorAxis is not along x axis"}},
      {"orientation 2",
       GArc2d{{{0, 0}, {1, 0}, 1.0, 2}, 0, 1},
       0,
       {"GEllipse2d: orientation out of range"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    qv::test::MessageCapture messages;
    int valid = -1, status = -1;
    QVArcValid2d(&c.arc, &valid, &status);
    // An invalid arc is a result, not an error, so the status stays QV_OK for the bad cases too.
    EXPECT_EQ(status, QV_OK);
    EXPECT_EQ(valid, c.valid);
    // The whole list is compared, so order counts: with both angles NaN the end angle is reported
    // first.
    EXPECT_EQ(messages.messages(), c.messages);
  }
}

TEST_F(ArcValid, SwitchedOffValidationReturnsAtOnce) {
  qv::test::ValidationScope off(false, false);
  // With validation on, this arc yields verdict 0 and two messages, so a verdict of 1 shows that
  // no check ran.
  const GArc2d bad = circle_arc({0, 0}, 1, 1, NAN, NAN);
  qv::test::HookRecorder hooks;
  qv::test::MessageCapture messages;
  int valid = -1, status = -1;
  QVArcValid2d(&bad, &valid, &status);
  EXPECT_EQ(valid, 1);
  EXPECT_EQ(status, QV_OK);
  EXPECT_TRUE(hooks.traces().empty());
  EXPECT_TRUE(messages.messages().empty());
}

TEST_F(ArcValid, TracesTheInnerCalls) {
  const GArc2d a = circle_arc({0, 0}, 1, 1, 0, 1);
  qv::test::HookRecorder hooks;
  int valid = -1, status = -1;
  QVArcValid2d(&a, &valid, &status);
  // The outer call's name comes last, after those of the calls it makes.
  EXPECT_EQ(hooks.traces(), (std::vector<std::string>{"QVArGEPts2d", "QVElVal2d", "QVArVal2d"}));
  QVArcValid2d(&a, nullptr, &status);  // the verdict is required
  EXPECT_EQ(status, QV_E_INVALID_ARG);
}

/*
 * Checks where the tolerance setters put their values: in the vector library, read back through
 * the OvGet calls, and in the spline library's kbSettings array. The fixture sets known distance,
 * relative and fit tolerances before the body of each test, so a test can name the exact values
 * that must survive a refused call. Where hooks matter, a HookRecorder is made shortly before the
 * call under test, so the traces and errors it holds belong to that call.
 */
#include <gtest/gtest.h>
#include <kelbra/settings.h>
#include <qvgeom2d.h>

#include <array>
#include <cmath>
#include <cstring>

#include "platform/kelbra/api/kelbra_testing.h"
#include "tests/support/hook_recorder.h"
#include "tests/support/tolerance_scope.h"

namespace {

using qv::test::Error;
using qv::test::HookRecorder;
using qv::test::Trace;

// Copies the array by value, so a snapshot taken before a call stays as it was and can be compared
// whole afterwards.
std::array<double, KB_NUM_SETTINGS> settings() {
  std::array<double, KB_NUM_SETTINGS> s{};
  std::memcpy(s.data(), kbSettings, sizeof kbSettings);
  return s;
}

class ToleranceSetters : public testing::Test {
 protected:
  // The order is distance, relative, fit; the refusal test below expects these same three numbers
  // back.
  qv::test::ToleranceScope tol{1e-6, 1e-12, 1e-4};
};

}  // namespace

TEST_F(ToleranceSetters, DistanceGoesToBothLibraries) {
  HookRecorder hooks;
  int status = -1;
  QVSetDistanceTolerance(2.5e-5, &status);
  EXPECT_EQ(status, QV_OK);
  EXPECT_EQ(static_cast<double>(OvGetDistTol()), 2.5e-5);
  EXPECT_EQ(kbSettings[1], 2.5e-5);
  EXPECT_EQ(kbSettings[2], 2.5e-5 * 2.5e-5);  // the spline library's squared copy follows
  EXPECT_EQ(hooks.trace_calls(), (std::vector<Trace>{{"QVSDstTol", 0}}));
  EXPECT_TRUE(hooks.errors().empty());
}

TEST_F(ToleranceSetters, FitGoesToNumberTenOnly) {
  const auto before = settings();
  int status = -1;
  QVSetFitTolerance(3e-3, &status);
  EXPECT_EQ(status, QV_OK);
  EXPECT_EQ(static_cast<double>(OvGetFitTol()), 3e-3);
  auto expected = before;
  // Slots 9 and 15, which QVSetBspTol also fills with the fit tolerance, must stay as they were,
  // so the whole array is compared with only slot 10 changed.
  expected[10] = 3e-3;
  EXPECT_EQ(settings(), expected);
}

TEST_F(ToleranceSetters, RelativeStaysInTheVectorLibrary) {
  const auto before = settings();
  HookRecorder hooks;
  int status = -1;
  QVSetRelativeTolerance(1e-10, &status);
  EXPECT_EQ(status, QV_OK);
  EXPECT_EQ(static_cast<double>(OvGetRelTol()), 1e-10);
  EXPECT_EQ(settings(), before);
  EXPECT_EQ(hooks.traces(), (std::vector<std::string>{"QVSRelTol"}));
}

// A value the vector library refuses changes nothing anywhere: status 3, both hooks.
TEST_F(ToleranceSetters, RefusedValuesChangeNeitherLibrary) {
  using Setter = void (*)(double, int*);
  struct Case {
    const char* name;
    Setter set;
    const char* trace;
    double value;
  };
  const Case cases[] = {
      {"distance 0", QVSetDistanceTolerance, "QVSDstTol", 0.0},
      {"distance negative", QVSetDistanceTolerance, "QVSDstTol", -1e-6},
      {"distance NaN", QVSetDistanceTolerance, "QVSDstTol", NAN},
      {"distance infinite", QVSetDistanceTolerance, "QVSDstTol", INFINITY},
      {"fit 0", QVSetFitTolerance, "QVSFitTol", 0.0},
      {"fit negative", QVSetFitTolerance, "QVSFitTol", -2.0},
      {"fit NaN", QVSetFitTolerance, "QVSFitTol", NAN},
      {"relative 0", QVSetRelativeTolerance, "QVSRelTol", 0.0},
      {"relative negative", QVSetRelativeTolerance, "QVSRelTol", -1e-12},
      {"relative NaN", QVSetRelativeTolerance, "QVSRelTol", NAN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto before = settings();
    HookRecorder hooks;
    int status = -1;
    c.set(c.value, &status);
    EXPECT_EQ(status, QV_E_TOLERANCE);
    EXPECT_EQ(static_cast<double>(OvGetDistTol()), 1e-6);
    EXPECT_EQ(static_cast<double>(OvGetRelTol()), 1e-12);
    EXPECT_EQ(static_cast<double>(OvGetFitTol()), 1e-4);
    // A NaN that reached a slot would fail here too, since NaN never equals itself.
    EXPECT_EQ(settings(), before);
    EXPECT_EQ(hooks.errors(), (std::vector<Error>{{QV_E_TOLERANCE, c.trace}}));
  }
}

TEST_F(ToleranceSetters, BspTolPushesDistanceThenFitAsTenFifteenNine) {
  int rc = 0;
  OvSetDistTol(4e-6, &rc);
  OvSetFitTol(2e-3, &rc);
  ASSERT_EQ(rc, 0);
  // Stale copies in the spline library, different from everything pushed.
  for (const int n : {1, 2, 9, 10, 15}) kbSettings[n] = 0.125;
  kbSettings[3] = 0.5;  // not a pushed number: must survive
  HookRecorder hooks;
  int status = -1;
  QVSetBspTol(&status);
  EXPECT_EQ(status, QV_OK);
  EXPECT_EQ(kbSettings[1], 4e-6);
  // Pushing the distance also refreshes slot 2, here 4e-6 squared or 1.6e-11, so the stale 0.125
  // must go from there as well.
  EXPECT_EQ(kbSettings[2], 4e-6 * 4e-6);
  EXPECT_EQ(kbSettings[10], 2e-3);
  EXPECT_EQ(kbSettings[15], 2e-3);
  EXPECT_EQ(kbSettings[9], 2e-3);
  EXPECT_EQ(kbSettings[3], 0.5);
  EXPECT_EQ(hooks.trace_calls(), (std::vector<Trace>{{"QVStBspTol", 0}}));
}

TEST_F(ToleranceSetters, NullStatusIsTolerated) {
  // A refused value first, then an accepted one, so both paths run with no status to write to.
  QVSetDistanceTolerance(-1.0, nullptr);
  QVSetDistanceTolerance(3e-6, nullptr);
  EXPECT_EQ(kbSettings[1], 3e-6);
  QVSetBspTol(nullptr);
  EXPECT_EQ(kbSettings[15], 1e-4);
}

// The vector library accepts the value and keeps it; the spline library refuses: status 1.
TEST_F(ToleranceSetters, SplineLibraryRefusalIsStatusOne) {
  struct Case {
    const char* trace;
    void (*call)(int*);
  };
  // Order matters: the first two cases leave 3e-6 and 3e-3 in the vector library, which the last
  // case tries to push and the checks after the loop read.
  const Case cases[] = {
      {"QVSDstTol", [](int* s) { QVSetDistanceTolerance(3e-6, s); }},
      {"QVSFitTol", [](int* s) { QVSetFitTolerance(3e-3, s); }},
      {"QVStBspTol", [](int* s) { QVSetBspTol(s); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.trace);
    const auto before = settings();
    HookRecorder hooks;
    KbTestRefuseTolerances(1);
    int status = -1;
    c.call(&status);
    // Switched off before the checks, so the next case and later tests start with a spline library
    // that accepts tolerances.
    KbTestRefuseTolerances(0);
    EXPECT_EQ(status, QV_E_FAILED);
    EXPECT_EQ(settings(), before);
    EXPECT_EQ(hooks.errors(), (std::vector<Error>{{QV_E_FAILED, c.trace}}));
  }
  EXPECT_EQ(static_cast<double>(OvGetDistTol()), 3e-6);  // the vector library kept its value
  EXPECT_EQ(static_cast<double>(OvGetFitTol()), 3e-3);
}

#include <gtest/gtest.h>
#include <qvgeom2d/memory.h>

#include <climits>
#include <map>

#include "tests/support/hook_recorder.h"

// The whole spline-code map, -20..70: listed codes have their own status, the rest of -16..63
// is 1, and codes outside the spline library's set are a failure too (1), never a silent 0.
TEST(StatusMap, EveryCode) {
  const std::map<int, int> listed = {{-16, 15}, {-14, 21}, {-13, 6}, {-12, 11}, {-6, 14}, {-5, 20},
                                     {-2, 5},   {0, 0},    {4, 19},  {5, 10},   {9, 16},  {33, 7},
                                     {35, 35},  {36, 36},  {46, 9},  {47, 47},  {48, 8},  {49, 49},
                                     {50, 50},  {60, 60},  {61, 61}, {62, 62},  {63, 63}};
  qv::test::HookRecorder hooks;
  for (int code = -20; code <= 70; ++code) {
    int status = -99;
    QVmapBStoQVerror(code, &status);
    const auto it = listed.find(code);
    EXPECT_EQ(status, it != listed.end() ? it->second : 1) << "code " << code;
  }
  EXPECT_TRUE(hooks.traces().empty());  // the map calls no hooks
  QVmapBStoQVerror(-13, nullptr);       // a null status is tolerated
}

// Codes at the far ends of int are outside the set too; finding that out must not overflow
// the offset into the table.
TEST(StatusMap, ExtremeCodesAreFailures) {
  for (const int code : {INT_MAX, INT_MAX - 15, INT_MAX - 16, INT_MIN, INT_MIN + 15, 64, -17}) {
    int status = -99;
    QVmapBStoQVerror(code, &status);
    EXPECT_EQ(status, QV_E_FAILED) << "code " << code;
  }
}

TEST(MemoryFlag, OnlyZeroAndOneAreStored) {
  int status = -1;
  EXPECT_EQ(QVSetMemoryFunctionFlag(1, &status), 1);
  EXPECT_EQ(status, QV_OK);
  EXPECT_EQ(QVSetMemoryFunctionFlag(2, &status), 2);
  EXPECT_EQ(status, QV_E_INVALID_ARG);
  EXPECT_EQ(QVGetMemoryFunctionFlag(&status), 1);
  EXPECT_EQ(status, QV_OK);
  QVSetMemoryFunctionFlag(0, &status);
  EXPECT_EQ(QVGetMemoryFunctionFlag(nullptr), 0);
}

TEST(MemoryEntryPoints, RefuseNegativeAndOverflowingSizes) {
  EXPECT_EQ(QVAlloc(-8), nullptr);
  EXPECT_EQ(QVCalloc(-1, 8), nullptr);
  EXPECT_EQ(QVCalloc(1 << 16, 1 << 16), nullptr);
  void* b = QVAlloc(8);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(QVRealloc(b, -1), nullptr);  // refused; the block stays valid
  void* c = QVRealloc(b, 64);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(QVFree(c), 0);
}

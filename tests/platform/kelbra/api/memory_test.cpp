/*
 * Checks the library's block allocator and the small services around it: size headers, the table
 * of live blocks, injected failures, trace and error hooks, tolerance settings, curve records and
 * 3-D vectors. Much of this is state that outlives a test, such as the diagnostics, the hooks, the
 * settings and the failure mark. Tests that change it therefore put it back before they end, and
 * new ones must do the same. Leaks are found by comparing KbTestLiveBlocks before and after a
 * call.
 */
#include <gtest/gtest.h>
#include <kelbra.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/kelbra/api/kelbra_testing.h"

namespace {

// Reads the four-byte size stored 16 bytes ahead of the block. It is copied out byte by byte
// instead of being read through a cast pointer. The block must come from the library and still be
// live.
int32_t header_size(const void* block) {
  int32_t size;
  std::memcpy(&size, static_cast<const unsigned char*>(block) - 16, sizeof size);
  return size;
}

// Gives each test an empty live-block table of size 4 with growth 2, small enough for a handful of
// blocks to outgrow it.
class DiagnosticsTable : public testing::Test {
 protected:
  void SetUp() override {
    kbAllocDiagnostics = {};
    ASSERT_EQ(KbDiagSetTableSize(4), 0);
    ASSERT_EQ(KbDiagSetTableGrowth(2), 0);
  }
  // The diagnostics are global, so without this the table and its counters would carry over into
  // the next test.
  void TearDown() override { kbAllocDiagnostics = {}; }
};

}  // namespace

TEST(KbMemory, BlocksCarryTheirSizeSixteenBytesAhead) {
  void* a = KbAlloc(24);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(a) % 16, 0u);
  EXPECT_EQ(header_size(a), 24);
  // From here on `a` belongs to the reallocation: only `b` is released at the end, and its header
  // must show the new size.
  void* b = KbRealloc(a, 100);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(header_size(b), 100);
  auto* z = static_cast<unsigned char*>(KbCalloc(10, 7));
  ASSERT_NE(z, nullptr);
  EXPECT_EQ(header_size(z), 70);
  for (int i = 0; i < 70; ++i) ASSERT_EQ(z[i], 0);
  EXPECT_EQ(KbFree(b), 0);
  EXPECT_EQ(KbFree(z), 0);
}

TEST(KbMemory, RefusesNonsenseSizes) {
  EXPECT_EQ(KbAlloc(-1), nullptr);
  EXPECT_EQ(KbCalloc(-1, 8), nullptr);
  // The product is 2^32, whose low 32 bits are all zero, so a wrapped multiplication would look
  // like a request for nothing.
  EXPECT_EQ(KbCalloc(1 << 20, 1 << 12), nullptr);  // overflows an int
  // INT_MAX is a valid int by itself, but no longer fits one once the 16 bytes ahead of the block
  // are added.
  EXPECT_EQ(KbAlloc(INT_MAX), nullptr);
}

TEST_F(DiagnosticsTable, TracksLiveBlocksAndFlags) {
  void* blocks[7];
  for (void*& b : blocks) b = KbAlloc(8);
  EXPECT_EQ(kbAllocDiagnostics.live.count, 7);  // grew past its first capacity
  // Blocks are released out of order, the third before the first. The loop below searches the
  // whole table for them, so it does not depend on how the remaining entries are arranged.
  KbFree(blocks[2]);
  KbFree(blocks[0]);
  EXPECT_EQ(kbAllocDiagnostics.live.count, 5);
  for (int i = 0; i < kbAllocDiagnostics.live.count; ++i) {
    EXPECT_NE(kbAllocDiagnostics.live.blocks[i], blocks[0]);
    EXPECT_NE(kbAllocDiagnostics.live.blocks[i], blocks[2]);
  }
  // Growing to 4096 bytes may move the block. The table must then list the new address in place of
  // the old one, which is why the count stays at 5.
  void* moved = KbRealloc(blocks[6], 4096);
  bool listed = false;
  for (int i = 0; i < kbAllocDiagnostics.live.count; ++i)
    listed = listed || kbAllocDiagnostics.live.blocks[i] == moved;
  EXPECT_TRUE(listed);
  EXPECT_EQ(kbAllocDiagnostics.live.count, 5);
  for (void* b : {blocks[1], blocks[3], blocks[4], blocks[5], moved}) KbFree(b);
  EXPECT_EQ(kbAllocDiagnostics.live.count, 0);

  EXPECT_EQ(kbAllocDiagnostics.zeroSizeAlloc, 0);
  EXPECT_EQ(KbAlloc(0), nullptr);
  EXPECT_EQ(kbAllocDiagnostics.zeroSizeAlloc, 1);
  // Releasing null returns 1, where a normal release returns 0, and is counted apart from the
  // zero-size requests.
  EXPECT_EQ(KbFree(nullptr), 1);
  EXPECT_EQ(kbAllocDiagnostics.nullFree, 1);
}

TEST_F(DiagnosticsTable, BlocksOfAnEarlierTableAreForgotten) {
  void* old = KbAlloc(16);
  // Setting the size again starts an empty table while `old` is still allocated.
  ASSERT_EQ(KbDiagSetTableSize(4), 0);
  EXPECT_EQ(kbAllocDiagnostics.live.count, 0);
  void* fresh = KbAlloc(16);
  KbFree(old);  // not in this table: the new table is untouched
  EXPECT_EQ(kbAllocDiagnostics.live.count, 1);
  EXPECT_EQ(kbAllocDiagnostics.live.blocks[0], fresh);
  KbFree(fresh);
}

TEST(KbMemory, FailureInjectionHitsTheNthRequestOnly) {
  // Requests are counted from this call on, and the mark is used up once hit: the second request
  // fails and the third succeeds. The flag still reports the failure after that success.
  KbTestFailAllocation(2);
  void* a = KbAlloc(8);
  void* b = KbAlloc(8);
  void* c = KbAlloc(8);
  EXPECT_NE(a, nullptr);
  EXPECT_EQ(b, nullptr);
  EXPECT_NE(c, nullptr);
  EXPECT_EQ(KbTestAllocationFailed(), 1);
  KbTestFailAllocation(0);
  KbFree(a);
  KbFree(c);
}

// The test controls' library chose the heap when it was loaded: every block goes through it,
// and the heap cannot be chosen again.
TEST(KbMemory, TheHeapIsChosenBeforeTheFirstBlock) {
  const int live = KbTestLiveBlocks();
  void* a = KbAlloc(8);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(KbTestLiveBlocks(), live + 1);
  // A reallocation replaces one block by another, so the live count does not change even if the
  // address does.
  void* b = KbRealloc(a, 4096);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(KbTestLiveBlocks(), live + 1);
  // Each attempt returns 1: a complete set of functions, a request with all three null, and an
  // incomplete set.
  EXPECT_EQ(KbSetMemoryFunctions(std::malloc, std::realloc, std::free), 1);
  EXPECT_EQ(KbSetMemoryFunctions(nullptr, nullptr, nullptr), 1);
  EXPECT_EQ(KbSetMemoryFunctions(std::malloc, nullptr, std::free), 1);
  KbFree(b);
  EXPECT_EQ(KbTestLiveBlocks(), live);
}

TEST(KbMemory, FailureInjectionCountsTheCallingThreadOnly) {
  KbTestFailAllocation(1);
  void* other = nullptr;
  int other_requests = -1;
  // The thread allocates while this thread's mark is still pending. Joining it before the checks
  // makes its results visible here without a race.
  std::thread([&] {
    other = KbAlloc(8);
    other_requests = KbTestAllocationRequests();
  }).join();
  EXPECT_NE(other, nullptr);
  EXPECT_EQ(other_requests, 1);  // the other thread's own count, which has no mark
  EXPECT_EQ(KbTestAllocationRequests(), 0);
  // This is the first request of the marking thread itself, so the mark is hit only now.
  EXPECT_EQ(KbAlloc(8), nullptr);
  EXPECT_EQ(KbTestAllocationFailed(), 1);
  KbTestFailAllocation(0);
  KbFree(other);
}

TEST(KbHooks, ForwardNameAndStatus) {
  // The starting values -1 and 0 differ from the status 7 used below, so a hook that never ran
  // would show.
  struct Seen {
    std::string trace;
    int traced = -1;
    int error = 0;
    std::string errorName;
  } seen;
  // The lambdas capture nothing, so that they can be passed as plain function pointers; they reach
  // `seen` through the context argument instead.
  KbSetTraceHook(
      [](const char* n, const int* s, void* c) {
        static_cast<Seen*>(c)->trace = n;
        static_cast<Seen*>(c)->traced = *s;
      },
      &seen);
  KbSetErrorHook(
      [](int s, const char* n, void* c) {
        static_cast<Seen*>(c)->error = s;
        static_cast<Seen*>(c)->errorName = n;
      },
      &seen);
  int status = 7;
  KbTraceExit("QVX2d", &status);
  EXPECT_EQ(KbReportError(7, "QVX2d"), 7);
  // The hooks hold a pointer to the local `seen`, so they are removed before it goes out of scope.
  // A later report would otherwise write into a dead object.
  KbSetTraceHook(nullptr, nullptr);
  KbSetErrorHook(nullptr, nullptr);
  EXPECT_EQ(seen.trace, "QVX2d");
  EXPECT_EQ(seen.traced, 7);
  EXPECT_EQ(seen.error, 7);
  EXPECT_EQ(seen.errorName, "QVX2d");
  const char* name = nullptr;
  // The last error is kept by the library itself and can still be read after the hooks are gone.
  EXPECT_EQ(KbLastError(&name), 7);
  EXPECT_STREQ(name, "QVX2d");
}

TEST(KbSettings, ToleranceNumbersSitAtEightBytesEach) {
  // The settings are shared by the whole process; the three entries that change here are saved and
  // written back at the end.
  const double saved[3] = {kbSettings[1], kbSettings[2], kbSettings[15]};
  int rc = -1;
  KbSetDistTolerance(1e-5, &rc);
  EXPECT_EQ(rc, 0);
  double at8;
  std::memcpy(&at8, reinterpret_cast<const unsigned char*>(kbSettings) + 8, sizeof at8);
  EXPECT_EQ(at8, 1e-5);
  EXPECT_DOUBLE_EQ(KbGetTolerance(2), 1e-10);  // squared distance follows
  KbSetTolerance(&rc, 15, 1e-9);
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(KbGetTolerance(15), 1e-9);
  KbSetTolerance(&rc, 40, 1.0);
  EXPECT_NE(rc, 0);
  KbSetDistTolerance(-1.0, &rc);
  EXPECT_NE(rc, 0);
  // The refused negative distance must leave the earlier value in place.
  EXPECT_EQ(KbGetTolerance(1), 1e-5);
  kbSettings[1] = saved[0];
  kbSettings[2] = saved[1];
  kbSettings[15] = saved[2];
}

TEST(KbRecord, AllocCopyFreeAndFailurePaths) {
  TAVbsp_curve* c = nullptr;
  int rc = -1;
  KbCurveAlloc(3, 4, 1, 0, &c, &rc);
  ASSERT_EQ(rc, 0);
  EXPECT_EQ(c->order, 3);
  EXPECT_EQ(c->num_poles, 4);
  EXPECT_EQ(c->num_knots, 7);
  EXPECT_EQ(c->rational, 1);
  EXPECT_EQ(c->non_uniform, 1);
  ASSERT_NE(c->weights, nullptr);
  for (int i = 0; i < 12; ++i) c->poles[i] = i;
  // Integer division gives the knots 0, 0, 1, 1, 2, 2, 3, so the last one, checked in the copy, is
  // 3.
  for (int i = 0; i < 7; ++i) c->knots[i] = i / 2;
  for (int i = 0; i < 4; ++i) c->weights[i] = 1 + i;
  TAVbsp_curve* d = nullptr;
  KbCurveCopy(&rc, c, &d);
  ASSERT_EQ(rc, 0);
  // The copy must have arrays of its own, since both records are released separately below.
  EXPECT_NE(d->poles, c->poles);
  EXPECT_EQ(d->poles[11], 11);
  EXPECT_EQ(d->knots[6], 3);
  EXPECT_EQ(d->weights[3], 4);
  KbCurveFree(d, &rc);
  KbCurveFree(c, &rc);
  EXPECT_EQ(rc, 0);

  KbCurveAlloc(0, 4, 0, 0, &c, &rc);
  EXPECT_EQ(rc, KB_E_INVALID);
  for (int n = 1; n <= 4; ++n) {  // record, poles, knots, weights
    const int live = KbTestLiveBlocks();
    KbTestFailAllocation(n);
    c = nullptr;
    KbCurveAlloc(2, 3, 1, 0, &c, &rc);
    KbTestFailAllocation(0);
    EXPECT_EQ(rc, KB_E_NO_MEMORY) << n;
    EXPECT_EQ(c, nullptr);
    // Whatever was allocated before the failing request must have been released again by the call
    // itself, because the caller gets only a null pointer.
    EXPECT_EQ(KbTestLiveBlocks(), live) << n;
  }
}

TEST(KbVector3, NormaliseDotCrossDistance) {
  int rc = -1;
  // The length is 5, so the last component becomes 4 / 5. The zero vector below has no direction
  // and must report an error.
  double v[3] = {0, 3, 4};
  KbNormalize3d(&rc, v);
  EXPECT_EQ(rc, 0);
  EXPECT_DOUBLE_EQ(v[2], 0.8);
  double zero[3] = {0, 0, 0};
  KbNormalize3d(&rc, zero);
  EXPECT_NE(rc, 0);
  const double x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
  double z[3];
  KbCross3d(&rc, x, y, z);
  EXPECT_EQ(z[2], 1.0);
  EXPECT_EQ(static_cast<double>(KbDot3d(&rc, x, y)), 0.0);
  // The points differ by (0, 3, 4), which gives a distance of 5 and a square of 25.
  const double p[3] = {1, 2, 3}, q[3] = {1, 5, 7};
  EXPECT_EQ(static_cast<double>(KbDistance3d(&rc, p, q)), 5.0);
  EXPECT_EQ(static_cast<double>(KbSquaredDistance3d(&rc, p, q)), 25.0);
  EXPECT_NE(KbIsNaN(NAN), 0);
  EXPECT_EQ(KbIsNaN(1.0), 0);
}

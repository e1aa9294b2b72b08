// Allocation-failure injection for the project's tests.
#include "platform/kelbra/api/allocator.h"
#include "platform/kelbra/api/kelbra_testing.h"

namespace {
// Counts allocation requests and fails the one whose number was set; setting it also restarts the
// count.
int g_fail_at = 0;
int g_requests = 0;
int g_failed = 0;
}  // namespace

namespace kelbra::api {
bool allocation_should_fail() noexcept {
  ++g_requests;
  // The test is for equality, so only one request fails: with 2 set, the third succeeds again.
  if (g_fail_at > 0 && g_requests == g_fail_at) {
    g_failed = 1;
    return true;
  }
  return false;
}
}  // namespace kelbra::api

extern "C" {
KB_API void KbTestFailAllocation(int n) noexcept {
  g_fail_at = n > 0 ? n : 0;
  g_requests = 0;
  g_failed = 0;
}
KB_API int KbTestAllocationRequests(void) noexcept { return g_requests; }
KB_API int KbTestAllocationFailed(void) noexcept { return g_failed; }
KB_API int KbTestLiveBlocks(void) noexcept { return kelbra::api::live_blocks(); }
}

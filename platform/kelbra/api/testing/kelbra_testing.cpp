// The test controls of the spline library (kelbra_testing.h), outside the library itself.
//
// Allocation failures come from the heap this library hands to the spline library when it is
// loaded: each request that reaches it is counted on the calling thread and fails when the
// count reaches the thread's mark. Refused tolerances come from the two setters exported here:
// a program linked with this library ahead of the spline library (and every library it loads)
// reaches these first, and they pass on to the spline library's own (the next definition).
#include "platform/kelbra/api/kelbra_testing.h"

#include <dlfcn.h>
#include <kelbra/memory.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace {

thread_local int t_fail_at = 0;
thread_local int t_requests = 0;
thread_local int t_failed = 0;
std::atomic<int> g_live{0};
std::atomic<bool> g_refuse{false};

bool request_fails() {
  ++t_requests;
  if (t_fail_at > 0 && t_requests == t_fail_at) {
    t_failed = 1;
    return true;
  }
  return false;
}

void* counted_malloc(size_t bytes) {
  if (request_fails()) return nullptr;
  void* block = std::malloc(bytes);
  if (block) g_live.fetch_add(1, std::memory_order_relaxed);
  return block;
}

void* counted_realloc(void* block, size_t bytes) {
  return request_fails() ? nullptr : std::realloc(block, bytes);
}

void counted_free(void* block) {
  std::free(block);
  g_live.fetch_sub(1, std::memory_order_relaxed);
}

[[noreturn]] void give_up(const char* why) {
  std::fprintf(stderr, "kelbra_testing: %s\n", why);
  std::abort();
}

using DistSetter = void (*)(double, int*);
using NumberSetter = void (*)(int*, int, double);
DistSetter g_next_dist = nullptr;
NumberSetter g_next_number = nullptr;

// Runs when the library is loaded, after the spline library and before the program's own code.
__attribute__((constructor)) void install() {
  if (KbSetMemoryFunctions(counted_malloc, counted_realloc, counted_free) != 0)
    give_up("the spline library's heap was chosen or in use before this library loaded");
  g_next_dist = reinterpret_cast<DistSetter>(dlsym(RTLD_NEXT, "KbSetDistTolerance"));
  g_next_number = reinterpret_cast<NumberSetter>(dlsym(RTLD_NEXT, "KbSetTolerance"));
  if (!g_next_dist || !g_next_number) give_up("the spline library's tolerance setters not found");
}

}  // namespace

extern "C" {

KB_API void KbTestFailAllocation(int n) noexcept {
  t_fail_at = n > 0 ? n : 0;
  t_requests = 0;
  t_failed = 0;
}
KB_API int KbTestAllocationRequests(void) noexcept { return t_requests; }
KB_API int KbTestAllocationFailed(void) noexcept { return t_failed; }
KB_API int KbTestLiveBlocks(void) noexcept { return g_live.load(std::memory_order_relaxed); }

KB_API void KbTestRefuseTolerances(int on) noexcept { g_refuse.store(on != 0); }

KB_API void KbSetDistTolerance(double value, int* rc) noexcept {
  if (g_refuse.load()) {
    if (rc) *rc = KB_E_INVALID;
    return;
  }
  g_next_dist(value, rc);
}

KB_API void KbSetTolerance(int* rc, int number, double value) noexcept {
  if (g_refuse.load()) {
    if (rc) *rc = KB_E_INVALID;
    return;
  }
  g_next_number(rc, number, value);
}

}  // extern "C"

/* Test controls of the spline library: allocation-failure injection, the count of live blocks
   and refused tolerances. They live in libkelbra_testing, a library of the project's own tests
   that is never installed: it gives the spline library its heap through KbSetMemoryFunctions
   when it is loaded, and stands in front of the two tolerance setters below. A test program
   links it ahead of the spline library. */
#ifndef KELBRA_TESTING_H
#define KELBRA_TESTING_H

#include <kelbra/base.h>

KB_BEGIN_C_DECLS

/* On the calling thread, the n-th allocation request from now (1 = the next) fails, and every
   later one succeeds; 0 turns injection off. Counts KbAlloc, KbCalloc, KbRealloc and
   KbWorkAlloc requests that reach the heap (sizes the allocator refuses itself do not count).
   Requests on other threads are neither counted nor failed. */
KB_API void KbTestFailAllocation(int n) KB_NOEXCEPT;
/* Requests counted on the calling thread since its last KbTestFailAllocation call. */
KB_API int KbTestAllocationRequests(void) KB_NOEXCEPT;
/* Nonzero once the injected failure has happened on the calling thread. */
KB_API int KbTestAllocationFailed(void) KB_NOEXCEPT;
/* Blocks of the spline library's allocator alive now, on all threads, whether or not the
   live-block table is set up. */
KB_API int KbTestLiveBlocks(void) KB_NOEXCEPT;

/* While on, KbSetDistTolerance and KbSetTolerance refuse every value (rc nonzero, nothing
   changed), so callers' handling of a refused tolerance can be tested. */
KB_API void KbTestRefuseTolerances(int on) KB_NOEXCEPT;
/* The two setters as this library exports them: each refuses while KbTestRefuseTolerances is
   on, and otherwise hands its arguments to the spline library's own. */
KB_API void KbSetDistTolerance(double value, int* rc) KB_NOEXCEPT;
KB_API void KbSetTolerance(int* rc, int number, double value) KB_NOEXCEPT;

KB_END_C_DECLS

#endif

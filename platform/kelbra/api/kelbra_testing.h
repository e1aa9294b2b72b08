/* Test control of the spline library: allocation-failure injection. Exported for the project's
   own tests and never installed. */
#ifndef KELBRA_TESTING_H
#define KELBRA_TESTING_H

#include <kelbra/base.h>

KB_BEGIN_C_DECLS

/* The n-th allocation request from now (1 = the next) fails, and every later one succeeds;
   0 turns injection off. Counts KbAlloc, KbCalloc, KbRealloc and KbWorkAlloc requests. */
KB_API void KbTestFailAllocation(int n) KB_NOEXCEPT;
/* Requests counted since the last KbTestFailAllocation call. */
KB_API int KbTestAllocationRequests(void) KB_NOEXCEPT;
/* Nonzero once the injected failure has happened. */
KB_API int KbTestAllocationFailed(void) KB_NOEXCEPT;
/* Blocks of this allocator alive now, whether or not the live-block table is set up. */
KB_API int KbTestLiveBlocks(void) KB_NOEXCEPT;

/* While on, KbSetDistTolerance and KbSetTolerance refuse every value (rc nonzero, nothing
   changed), so callers' handling of a refused tolerance can be tested. */
KB_API void KbTestRefuseTolerances(int on) KB_NOEXCEPT;

KB_END_C_DECLS

#endif

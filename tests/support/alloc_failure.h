// Systematic allocation-failure injection: run `body` with the n-th allocation failing, for
// n = 1, 2, ... until a run finishes without reaching the injected failure. A run that met the
// failure must report one of `failure_statuses` (status 6 by default); the last run must
// succeed; every run must leave no allocator block alive once the body's own cleanup is done.
#pragma once

#include <gtest/gtest.h>
#include <qvgeom2d/status.h>

#include <initializer_list>

#include "platform/kelbra/api/kelbra_testing.h"

namespace qv::test {

template <class Body>
void for_each_allocation_failure(Body&& body,
                                 std::initializer_list<int> failure_statuses = {QV_E_NO_MEMORY},
                                 int limit = 10000) {
  for (int n = 1; n <= limit; ++n) {
    SCOPED_TRACE(testing::Message() << "allocation " << n << " fails");
    const int live = KbTestLiveBlocks();
    KbTestFailAllocation(n);
    int status = -1;
    body(&status);
    const bool injected = KbTestAllocationFailed() != 0;
    KbTestFailAllocation(0);
    EXPECT_EQ(KbTestLiveBlocks(), live) << "blocks left alive";
    if (!injected) {
      EXPECT_EQ(status, QV_OK) << "the run without an injected failure must succeed";
      return;
    }
    bool expected = false;
    for (int s : failure_statuses) expected = expected || s == status;
    EXPECT_TRUE(expected) << "status " << status << " after an injected allocation failure";
  }
  ADD_FAILURE() << "the body never ran without reaching an injected failure";
}

}  // namespace qv::test

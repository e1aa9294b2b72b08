// Assertions on geometry: points are compared by their distance, with the tolerance stated.
#pragma once

#include <gtest/gtest.h>
#include <orvex.h>

#include <cmath>

namespace qv::test {

// The parameter order is what EXPECT_PRED_FORMAT3 calls with: three expression texts, then three
// values. The tolerance's text is unnamed because the message prints its value.
inline testing::AssertionResult positions_near(const char* a_expr, const char* b_expr, const char*,
                                               const GPosition2d& a, const GPosition2d& b,
                                               double tol) {
  const double d = std::hypot(a.x - b.x, a.y - b.y);
  // A distance equal to tol passes; a NaN distance compares false and so fails.
  if (d <= tol) return testing::AssertionSuccess();
  return testing::AssertionFailure()
         << a_expr << " = (" << a.x << ", " << a.y << ") and " << b_expr << " = (" << b.x << ", "
         << b.y << ") are " << d << " apart, more than " << tol;
}

}  // namespace qv::test

#define EXPECT_POS_NEAR(a, b, tol) EXPECT_PRED_FORMAT3(::qv::test::positions_near, a, b, tol)
// Ends the current function on failure, for checks that later steps rely on.
#define ASSERT_POS_NEAR(a, b, tol) ASSERT_PRED_FORMAT3(::qv::test::positions_near, a, b, tol)

// The kernel's fence test: a triangle fence (open, and closed with a repeated pole, and as a
// rational polyline stored weighted) against curves inside, across, touching and outside it;
// the refusals; allocation failures that leave no block.
#include "platform/kelbra/core/fence.h"

#include <gtest/gtest.h>
#include <kelbra/base.h>

#include <vector>

#include "tests/platform/kelbra/core/heap.h"
#include "tests/platform/kelbra/core/reference.h"

namespace kelbra::test {
namespace {

// Builds small clamped curves as fences and as targets, runs each pair through fence_locate, and
// checks the return code and the reported place. The locate helper makes the call on a Heap whose
// live count must be back at zero afterwards, so every query is also a leak check. The allocation
// test passes in its own Heap, to choose which request fails and to see whether it did.
constexpr double kTol = 1e-6;

// A clamped uniform curve of `order` on the xy poles.
Curve clamped(int order, std::vector<double> xy) {
  Curve c;
  c.order = order;
  c.poles = std::move(xy);
  const int n = static_cast<int>(c.poles.size() / 2);
  // Gives n + order knots, each end value repeated order times: three poles at order 2 yield 0 0 1
  // 2 2.
  for (int i = 0; i < n + order; ++i)
    c.knots.push_back(i < order ? 0.0 : (i >= n ? n - order + 1.0 : i - order + 1.0));
  return c;
}

int locate(const Curve& fence, const Curve& curve, int* rc, Heap* heap = nullptr) {
  Heap own;
  Heap& h = heap ? *heap : own;
  int located = -1;
  *rc = fence_locate(fence.view(), curve.view(), kTol, h.allocator(), &located);
  EXPECT_EQ(h.live, 0) << "work arrays left allocated";
  return located;
}

TEST(KernelFence, TriangleAgainstCurvesOfEveryPlace) {
  const Curve open = clamped(2, {0, 0, 10, 0, 5, 10});
  const Curve closed = clamped(2, {0, 0, 10, 0, 5, 10, 0, 0});
  Curve heavy = clamped(2, {0, 0, 20, 0, 5, 10});  // (10, 0) stored with weight 2
  heavy.weights = {1.0, 2.0, 1.0};
  // The flag marks the poles as already multiplied by their weights. Read as plain poles, the
  // right edge would run through (8, 8), where the outside segment starts.
  heavy.homogeneous = true;
  const Curve& weighted = heavy;
  // Contact counts as crossing: the curve with pole heights 1, -1, 1 has its midpoint at 0.25 -
  // 0.5 + 0.25 = 0, exactly on the base.
  const struct {
    const char* name;
    Curve curve;
    int located;
  } cases[] = {
      {"segment inside", clamped(2, {4, 2, 6, 3}), kFenceInside},
      {"segment across the closing edge", clamped(2, {-2, 2, 3, 2}), kFenceCrossing},
      {"segment through the apex", clamped(2, {5, 12, 5, 8}), kFenceCrossing},
      {"segment along the base", clamped(2, {2, 0, 8, 0}), kFenceCrossing},
      {"segment outside", clamped(2, {8, 8, 12, 6}), kFenceOutside},
      {"cubic inside", clamped(4, {3, 1, 4, 4, 6, 4, 7, 1}), kFenceInside},
      {"cubic touching the base from above", clamped(3, {3, 1, 5, -1, 7, 1}), kFenceCrossing},
      {"cubic crossing the base", clamped(3, {3, 1, 5, -3, 7, 1}), kFenceCrossing},
      {"cubic around the fence", clamped(4, {-5, -5, -5, 20, 20, 20, 20, -5}), kFenceOutside},
  };
  for (const Curve* fence : {&open, &closed, &weighted}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      int rc = -1;
      EXPECT_EQ(locate(*fence, c.curve, &rc), c.located);
      EXPECT_EQ(rc, KB_OK);
    }
  }
}

TEST(KernelFence, RefusesFencesThatEncloseNothing) {
  const Curve segment = clamped(2, {4, 2, 6, 3});
  const Curve cases[] = {
      clamped(2, {0, 0, 10, 0}),
      clamped(2, {0, 0, 10, 0, 0, 0}),
      clamped(2, {0, 0, 10, 0, 10, 0.5 * kTol}),
      clamped(3, {0, 0, 10, 0, 5, 10}),
  };
  for (const Curve& fence : cases) {
    int rc = -1;
    // The place is checked on refusal too, not just the return code.
    EXPECT_EQ(locate(fence, segment, &rc), kFenceOutside);
    EXPECT_EQ(rc, KB_E_INVALID);
  }
  Curve bad_weight = clamped(2, {0, 0, 10, 0, 5, 10});
  bad_weight.weights = {1.0, 0.0, 1.0};
  int rc = -1;
  (void)locate(bad_weight, segment, &rc);
  EXPECT_EQ(rc, KB_E_INVALID);
}

TEST(KernelFence, AllocationFailures) {
  const Curve fence = clamped(2, {0, 0, 10, 0, 5, 10});
  const Curve curve = clamped(4, {-2, 2, 3, 8, 6, -4, 12, 5});
  // Each pass fails one later request on a fresh heap. The first pass in which nothing failed has
  // gone beyond the last request and must give the normal answer.
  for (int n = 1;; ++n) {
    SCOPED_TRACE(n);
    Heap heap;
    heap.fail_at = n;
    int rc = -1;
    const int located = locate(fence, curve, &rc, &heap);
    if (!heap.failed) {
      EXPECT_EQ(rc, KB_OK);
      EXPECT_EQ(located, kFenceCrossing);
      break;
    }
    EXPECT_EQ(rc, KB_E_NO_MEMORY);
    ASSERT_LT(n, 1000);
  }
}

}  // namespace
}  // namespace kelbra::test

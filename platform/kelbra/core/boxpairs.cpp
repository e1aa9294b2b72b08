// The sort behind the box sweep.
#include "platform/kelbra/core/boxpairs.h"

#include <algorithm>

namespace kelbra::detail {

// Packs both sets' boxes into one array ordered by low x, which box_pairs then walks from left to
// right.
int sort_sweep_entries(const Box2* first, std::size_t n, const Box2* second, std::size_t m,
                       Buffer<SweepEntry>* out) noexcept {
  if (!out->resize(n + m)) return KB_E_NO_MEMORY;
  SweepEntry* e = out->data();
  for (std::size_t i = 0; i < n; ++i) e[i] = {first[i].lo[0], i, 0};
  for (std::size_t j = 0; j < m; ++j) e[n + j] = {second[j].lo[0], j, 1};
  std::sort(e, e + n + m, [](const SweepEntry& a, const SweepEntry& b) {
    if (a.lo != b.lo) return a.lo < b.lo;
    // Set and then index break ties, so no two entries compare equal and the order is repeatable
    // although std::sort is not stable.
    if (a.set != b.set) return a.set < b.set;
    return a.index < b.index;
  });
  return KB_OK;
}

}  // namespace kelbra::detail

// All pairs of overlapping boxes between two sets, by sorting and sweeping along x: the cost
// grows like (n + m) log(n + m) + k for k pairs found, not like n m.
#pragma once

#include <kelbra/base.h>

#include <cstddef>

#include "platform/kelbra/core/intersect.h"

namespace kelbra {

struct Box2 {
  double lo[2] = {0.0, 0.0};
  double hi[2] = {0.0, 0.0};
};

// Calls visit(i, j) (returning true to go on) for every box i of `first` and j of `second`
// whose closed boxes, each widened by `margin`, overlap. Pairs come in no particular order.
// KB_E_NO_MEMORY when the work arrays cannot be had; KB_E_FAILED when visit stopped the sweep.
template <class Visit>
[[nodiscard]] int box_pairs(const Box2* first, std::size_t n, const Box2* second, std::size_t m,
                            double margin, const Allocator& mem, Visit&& visit) noexcept;

namespace detail {

// Entries of both sets sorted by their low x: index, and which set (0 first, 1 second).
struct SweepEntry {
  double lo;
  std::size_t index;
  int set;
};
[[nodiscard]] int sort_sweep_entries(const Box2* first, std::size_t n, const Box2* second,
                                     std::size_t m, Buffer<SweepEntry>* out) noexcept;

}  // namespace detail

template <class Visit>
int box_pairs(const Box2* first, std::size_t n, const Box2* second, std::size_t m, double margin,
              const Allocator& mem, Visit&& visit) noexcept {
  if (n == 0 || m == 0) return KB_OK;
  const Box2* sets[2] = {first, second};
  // Few boxes: every pair, which is cheaper than sorting.
  if (n * m <= 64) {
    for (std::size_t i = 0; i < n; ++i)
      for (std::size_t j = 0; j < m; ++j) {
        const Box2& a = first[i];
        const Box2& b = second[j];
        if (a.lo[0] - margin > b.hi[0] + margin || b.lo[0] - margin > a.hi[0] + margin) continue;
        if (a.lo[1] - margin > b.hi[1] + margin || b.lo[1] - margin > a.hi[1] + margin) continue;
        if (!visit(i, j)) return KB_E_FAILED;
      }
    return KB_OK;
  }
  Buffer<detail::SweepEntry> entries(mem);
  if (const int rc = detail::sort_sweep_entries(first, n, second, m, &entries); rc != KB_OK)
    return rc;
  // The boxes of each set whose x range may still reach the sweep line.
  Buffer<std::size_t> active[2] = {Buffer<std::size_t>(mem), Buffer<std::size_t>(mem)};
  for (const detail::SweepEntry& e : entries) {
    const Box2& box = sets[e.set][e.index];
    const double x = box.lo[0] - 2.0 * margin;
    Buffer<std::size_t>& other = active[1 - e.set];
    std::size_t kept = 0;
    for (std::size_t k = 0; k < other.size(); ++k) {
      const std::size_t j = other[k];
      const Box2& o = sets[1 - e.set][j];
      if (o.hi[0] < x) continue;  // behind the sweep line for good
      other[kept++] = j;
      if (box.lo[1] - margin > o.hi[1] + margin || o.lo[1] - margin > box.hi[1] + margin) continue;
      const bool go_on = e.set == 0 ? visit(e.index, j) : visit(j, e.index);
      if (!go_on) return KB_E_FAILED;
    }
    other.truncate(kept);
    if (!active[e.set].push(e.index)) return KB_E_NO_MEMORY;
  }
  return KB_OK;
}

}  // namespace kelbra

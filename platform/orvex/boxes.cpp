// Box union and the vector equality test.
#include <orvex.h>

#include <algorithm>
#include <cmath>

namespace {

// Low above high on either axis: a box that holds nothing.
bool empty(const GBox2d& b) noexcept { return b.low.x > b.high.x || b.low.y > b.high.y; }

}  // namespace

extern "C" {

OV_API GBox2d* OvBoxUnion(GBox2d* result, const GBox2d* a, const GBox2d* b) noexcept {
  if (!result || !a || !b) return nullptr;
  if (empty(*a) || empty(*b)) {
    *result = empty(*a) ? *b : *a;
    return result;
  }
  const GBox2d u{{std::min(a->low.x, b->low.x), std::min(a->low.y, b->low.y)},
                 {std::max(a->high.x, b->high.x), std::max(a->high.y, b->high.y)}};
  *result = u;
  return result;
}

OV_API int OvVectorsEqual(const GVector2d* a, const GVector2d* b) noexcept {
  if (!a || !b) return 0;
  const double e = static_cast<double>(OvGetRelTol());
  const double gap = std::hypot(a->x - b->x, a->y - b->y);
  return gap <= e * std::max(std::hypot(a->x, a->y), std::hypot(b->x, b->y));
}

}  // extern "C"

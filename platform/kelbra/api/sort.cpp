// C interface of the sorts. The polar sort takes its key array from the allocator; the other
// two sort without work memory.
#include "platform/kelbra/core/sort.h"

#include <kelbra/memory.h>
#include <kelbra/settings.h>
#include <kelbra/sort.h>

#include <cmath>

#include "platform/kelbra/api/work_buffer.h"

namespace {

// Checks the arguments of three sorts, passes the caller's arrays on to the kernel with their
// lengths, and reports through an rc that may be null.
void put(int* rc, int code) {
  if (rc) *rc = code;
}

bool finite_points(const double* pts3, int count) {
  // The index is a long long because 3 * count overflows an int once count passes 715827882.
  for (long long i = 0; i < 3LL * count; ++i)
    if (!std::isfinite(pts3[i])) return false;
  return true;
}

}  // namespace

extern "C" {

KB_API int KbPolarSortPoints(int count, const double* pts3, const double centre[3], double* sorted3,
                             int* numOut, int* rc) noexcept {
  // The count and pointer tests must come before finite_points, which reads the array. Only the
  // first two coordinates of centre are checked.
  if (count < 2 || !pts3 || !centre || !sorted3 || !finite_points(pts3, count) ||
      !std::isfinite(centre[0]) || !std::isfinite(centre[1])) {
    put(rc, KB_E_INVALID);
    return 0;
  }
  const std::size_t n = static_cast<std::size_t>(count);
  const kelbra::api::WorkBuffer<kelbra::PolarKey, 0> keys(n);  // always a KbAlloc block
  if (!keys.data()) {
    put(rc, KB_E_NO_MEMORY);
    return 0;
  }
  // The distance tolerance is read at each call, so a change made through the setters applies to
  // the next sort.
  const std::size_t kept =
      kelbra::polar_sort({pts3, 3 * n}, centre, kbSettings[1], {keys.data(), n}, {sorted3, 3 * n});
  const int num = static_cast<int>(kept);
  if (numOut) *numOut = num;
  // With fewer than three points kept, the points and their number are still returned alongside
  // KB_E_FEWER.
  put(rc, num < 3 ? KB_E_FEWER : KB_OK);
  return num;
}

KB_API void KbSortIndex(int count, const double* values, int* order, int* rc) noexcept {
  if (count < 1 || !values || !order) {
    put(rc, KB_E_INVALID);
    return;
  }
  const std::size_t n = static_cast<std::size_t>(count);
  kelbra::sort_index({values, n}, {order, n});
  put(rc, KB_OK);
}

KB_API void KbSortDoubles(int count, double* values, int* rc) noexcept {
  // An empty array is accepted here, even as a null pointer, whereas KbSortIndex needs at least
  // one value.
  if (count < 0 || (count > 0 && !values)) {
    put(rc, KB_E_INVALID);
    return;
  }
  if (count > 0) kelbra::sort_values({values, static_cast<std::size_t>(count)});
  put(rc, KB_OK);
}

}  // extern "C"

// A malloc allocator for the kernel's tests that counts its live blocks and can fail the n-th
// request.
#pragma once

#include <cstdlib>

#include "platform/kelbra/core/allocator.h"

namespace kelbra::test {

struct Heap {
  int live = 0;
  int requests = 0;
  int fail_at = 0;  // 0: never
  bool failed = false;
  Allocator allocator() {
    return Allocator{[](void* c, std::size_t n) noexcept -> void* {
                       Heap& h = *static_cast<Heap*>(c);
                       if (h.fail_at > 0 && ++h.requests == h.fail_at) {
                         h.failed = true;
                         return nullptr;
                       }
                       ++h.live;
                       return std::malloc(n);
                     },
                     [](void* c, void* p) noexcept {
                       --static_cast<Heap*>(c)->live;
                       std::free(p);
                     },
                     this};
  }
};

}  // namespace kelbra::test

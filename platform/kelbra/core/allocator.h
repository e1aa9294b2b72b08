// The memory the kernel draws its work arrays and results from. The spline library passes its
// own allocators (its general heap, or the heap of work arrays); the kernel's tests pass a plain,
// a counting or a failing one.
#pragma once

#include <cstddef>

namespace kelbra {

struct Allocator {
  void* (*allocate)(void* context, std::size_t bytes) noexcept = nullptr;
  void (*release)(void* context, void* block) noexcept = nullptr;
  void* context = nullptr;

  void* get(std::size_t bytes) const noexcept { return allocate(context, bytes); }
  void put(void* block) const noexcept { release(context, block); }
};

}  // namespace kelbra

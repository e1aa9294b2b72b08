// The library's allocator handed to the kernel for its work arrays and results: KbAlloc and
// KbFree, so the allocation diagnostics and the failure injection see every block.
#pragma once

#include <kelbra/memory.h>

#include <climits>
#include <cstddef>

#include "platform/kelbra/core/intersect.h"

namespace kelbra::api {

inline void* kernel_allocate(void*, std::size_t bytes) noexcept {
  return bytes <= static_cast<std::size_t>(INT_MAX) ? KbAlloc(static_cast<int>(bytes)) : nullptr;
}
inline void kernel_release(void*, void* block) noexcept { KbFree(block); }

inline constexpr Allocator kKernelMemory{kernel_allocate, kernel_release, nullptr};

}  // namespace kelbra::api

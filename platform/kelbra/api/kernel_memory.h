// The library's allocators handed to the kernel for its work arrays and results: KbAlloc and
// KbFree, or the work-array heap, so the allocation diagnostics and the failure injection see
// every block.
#pragma once

#include <kelbra/memory.h>

#include <climits>
#include <cstddef>

#include "platform/kelbra/core/allocator.h"

namespace kelbra::api {

inline void* kernel_allocate(void*, std::size_t bytes) noexcept {
  return bytes <= static_cast<std::size_t>(INT_MAX) ? KbAlloc(static_cast<int>(bytes)) : nullptr;
}
inline void kernel_release(void*, void* block) noexcept { KbFree(block); }

inline constexpr Allocator kKernelMemory{kernel_allocate, kernel_release, nullptr};

// The heap of work arrays (KbWorkAlloc, KbWorkFree) for arrays that live within one call.
inline void* work_allocate(void*, std::size_t bytes) noexcept {
  return bytes <= static_cast<std::size_t>(INT_MAX) ? KbWorkAlloc(static_cast<int>(bytes))
                                                    : nullptr;
}
inline void work_release(void*, void* block) noexcept { KbWorkFree(block); }

inline constexpr Allocator kWorkMemory{work_allocate, work_release, nullptr};

}  // namespace kelbra::api

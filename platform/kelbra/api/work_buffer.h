// Work arrays of the spline library's C interface: the elements live in the object while the
// count is at most `Local`, beyond that in a KbAlloc block (so the allocation diagnostics and
// the failure injection see it), released with KbFree on every path. The kernel allocates
// nothing; its callers here hand it these arrays.
#pragma once

#include <kelbra/memory.h>

#include <climits>
#include <cstddef>
#include <new>
#include <type_traits>

namespace kelbra::api {

// Asks a WorkBuffer to start with every element value-initialised.
inline constexpr struct Zeroed {
} zeroed{};

template <class T, std::size_t Local>
class WorkBuffer {
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

 public:
  // Empty (data() null) when the block cannot be had or its size exceeds an int.
  explicit WorkBuffer(std::size_t count) noexcept {
    if (count <= Local) {
      data_ = reinterpret_cast<T*>(local_);
    } else if (count <= static_cast<std::size_t>(INT_MAX) / sizeof(T)) {
      data_ = static_cast<T*>(KbAlloc(static_cast<int>(count * sizeof(T))));
      on_heap_ = data_ != nullptr;
    }
    if (data_) count_ = count;
  }
  WorkBuffer(std::size_t count, Zeroed) noexcept : WorkBuffer(count) {
    for (std::size_t i = 0; i < count_; ++i) new (data_ + i) T();
  }
  ~WorkBuffer() {
    if (on_heap_) KbFree(data_);
  }
  WorkBuffer(const WorkBuffer&) = delete;
  WorkBuffer& operator=(const WorkBuffer&) = delete;

  [[nodiscard]] T* data() const noexcept { return data_; }
  [[nodiscard]] std::size_t size() const noexcept { return count_; }

 private:
  alignas(T) unsigned char local_[Local > 0 ? Local * sizeof(T) : 1];
  T* data_ = nullptr;
  std::size_t count_ = 0;
  bool on_heap_ = false;
};

}  // namespace kelbra::api

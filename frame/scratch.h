// Temporary arrays: a fixed local area while small (below 4092 bytes), QVAlloc above.
// Sizes are checked against INT_MAX before they reach QVAlloc(int).
#pragma once

#include <qvgeom2d/memory.h>

#include <climits>
#include <cstddef>
#include <span>
#include <type_traits>

namespace qv {

inline constexpr std::size_t kStackScratchBytes = 4092;

// Bytes for `count` elements of `size` bytes, or -1 when negative or beyond an int.
[[nodiscard]] constexpr long long checked_bytes(long long count, std::size_t size) noexcept {
  if (count < 0) return -1;
  if (size != 0 && count > static_cast<long long>(INT_MAX / size)) return -1;
  return count * static_cast<long long>(size);
}

template <class T>
class Scratch {
  static_assert(std::is_trivially_copyable_v<T>);

 public:
  explicit Scratch(long long count) noexcept {
    const long long bytes = checked_bytes(count, sizeof(T));
    if (bytes < 0) return;
    count_ = static_cast<std::size_t>(count);
    if (static_cast<std::size_t>(bytes) < kStackScratchBytes) {
      data_ = reinterpret_cast<T*>(local_);
    } else {
      data_ = static_cast<T*>(QVAlloc(static_cast<int>(bytes)));
      heap_ = data_ != nullptr;
      if (!data_) count_ = 0;
    }
  }
  ~Scratch() {
    if (heap_) QVFree(data_);
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;

  [[nodiscard]] bool ok() const noexcept { return data_ != nullptr; }
  [[nodiscard]] T* data() noexcept { return data_; }
  [[nodiscard]] std::size_t size() const noexcept { return count_; }
  [[nodiscard]] std::span<T> span() noexcept { return {data_, count_}; }
  T& operator[](std::size_t i) noexcept { return data_[i]; }

 private:
  alignas(std::max_align_t) unsigned char local_[kStackScratchBytes];
  T* data_ = nullptr;
  std::size_t count_ = 0;
  bool heap_ = false;
};

// A block from QVAlloc released with QVFree unless handed on with release().
template <class T>
class Owned {
 public:
  Owned() noexcept = default;
  explicit Owned(T* block) noexcept : block_(block) {}
  // `count` elements, or null when the size is negative, too large or memory runs out.
  static Owned alloc(long long count) noexcept {
    const long long bytes = checked_bytes(count, sizeof(T));
    return Owned(bytes > 0 ? static_cast<T*>(QVAlloc(static_cast<int>(bytes))) : nullptr);
  }
  ~Owned() {
    if (block_) QVFree(block_);
  }
  Owned(Owned&& other) noexcept : block_(other.release()) {}
  Owned& operator=(Owned&& other) noexcept {
    if (this != &other) {
      if (block_) QVFree(block_);
      block_ = other.release();
    }
    return *this;
  }
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;

  [[nodiscard]] T* get() const noexcept { return block_; }
  [[nodiscard]] explicit operator bool() const noexcept { return block_ != nullptr; }
  T* release() noexcept {
    T* b = block_;
    block_ = nullptr;
    return b;
  }
  T& operator[](std::size_t i) const noexcept { return block_[i]; }

 private:
  T* block_ = nullptr;
};

// A span over a record's array; empty for a null pointer or a negative count.
template <class T, class N>
[[nodiscard]] std::span<T> view(T* data, N count) noexcept {
  if (!data || count <= 0) return {};
  return {data, static_cast<std::size_t>(count)};
}

}  // namespace qv

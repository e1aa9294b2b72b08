// Temporary arrays: a fixed local area while small (below 4092 bytes unless a caller's contract
// gives an element count), QVAlloc above. Sizes are checked against INT_MAX before they reach
// QVAlloc(int).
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

// The heap beyond a Scratch's local area: QVAlloc and QVFree.
struct QvHeap {
  [[nodiscard]] void* alloc(int bytes) noexcept { return QVAlloc(bytes); }
  void free(void* block) noexcept { QVFree(block); }
};

// Asks a Scratch to start with every element value-initialised (zero, null).
inline constexpr struct Zeroed {
} zeroed{};

// A temporary array of `count` elements: in the object's local area while the count is at most
// `Local` (by default the most that stays below 4092 bytes), otherwise in a block from `Heap`,
// released on every path. A failed or oversized request leaves it empty (ok() false).
template <class T, std::size_t Local = (kStackScratchBytes - 1) / sizeof(T), class Heap = QvHeap>
class Scratch {
  static_assert(std::is_trivially_copyable_v<T>);

 public:
  explicit Scratch(long long count) noexcept {
    const long long bytes = checked_bytes(count, sizeof(T));
    if (bytes < 0) return;
    if (static_cast<unsigned long long>(count) <= Local) {
      data_ = reinterpret_cast<T*>(local_);
    } else {
      data_ = static_cast<T*>(heap_.alloc(static_cast<int>(bytes)));
      on_heap_ = data_ != nullptr;
    }
    if (data_) count_ = static_cast<std::size_t>(count);
  }
  Scratch(long long count, Zeroed) noexcept : Scratch(count) {
    for (std::size_t i = 0; i < count_; ++i) data_[i] = T{};
  }
  ~Scratch() {
    if (on_heap_) heap_.free(data_);
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;

  [[nodiscard]] bool ok() const noexcept { return data_ != nullptr; }
  [[nodiscard]] T* data() const noexcept { return data_; }
  [[nodiscard]] std::size_t size() const noexcept { return count_; }
  [[nodiscard]] std::span<T> span() const noexcept { return {data_, count_}; }
  T& operator[](std::size_t i) const noexcept { return data_[i]; }

 private:
  alignas(T) alignas(std::max_align_t) unsigned char local_[Local > 0 ? Local * sizeof(T) : 1];
  T* data_ = nullptr;
  std::size_t count_ = 0;
  bool on_heap_ = false;
  [[no_unique_address]] Heap heap_{};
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

// The byte-level steps every stream reader and writer shares: one Read or Write call per item,
// the limits a count must respect before anything is allocated from it, arrays read in calls
// that never claim memory far ahead of the bytes that arrived, and the nesting count of typed
// curves.
#pragma once

#include <qvgeom2d/stream.h>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

#include "frame/frame.h"
#include "frame/scratch.h"

namespace qv::io {

// The layout is the records' little-endian binary64 memory image; records and arrays move as
// they lie in memory.
static_assert(std::endian::native == std::endian::little, "the stream layout is little-endian");
static_assert(std::numeric_limits<double>::is_iec559 && sizeof(double) == 8);
static_assert(sizeof(GPosition2d) == 16 && sizeof(GLine2d) == 48);

// Counts no real record reaches. Points of a line string or a fit curve and poles of a B-spline:
// 2^24 (256 MiB of positions); curves of a complex string and loops of a boundaries record: 2^20.
inline constexpr uint32_t kMaxPoints = 1u << 24;
inline constexpr uint32_t kMaxMembers = 1u << 20;
// The order is one byte; a B-spline of n > 0 poles has n + order knots, order >= 1.
inline constexpr uint32_t kMaxOrder = 255;
// A fit curve's knots are the whole knot vector of a curve fitted to its points, which has at
// most max(numPoints + 2, order) poles (periodic: numPoints + order - 2) and order knots more
// than poles: at most numPoints + 2 order + 2 knots.
[[nodiscard]] constexpr bool fit_knots_plausible(uint32_t points, unsigned order,
                                                 int32_t knots) noexcept {
  return points <= kMaxPoints && knots >= 0 &&
         static_cast<uint32_t>(knots) <= points + 2 * order + 2;
}

// Typed curves open at once, through complex strings and associated curves.
inline constexpr int kMaxNesting = 64;
// Arrays up to this size are allocated whole and moved in one call; a reader takes a larger
// array in pieces, doubling the block as the bytes arrive.
inline constexpr std::size_t kWholeArrayBytes = std::size_t{1} << 16;

// The stream when it offers the operation, else null (for the frame's pointer check).
[[nodiscard]] inline IStream* readable(IStream* s) noexcept { return s && s->Read ? s : nullptr; }
[[nodiscard]] inline IStream* writable(IStream* s) noexcept { return s && s->Write ? s : nullptr; }

// A B-spline's counts as a reader can judge them before the order byte arrives: at most
// numPoles + 255 knots, at least numPoles + 1 when there are poles.
[[nodiscard]] constexpr bool knots_plausible(uint32_t poles, uint32_t knots) noexcept {
  return poles <= kMaxPoints && knots <= poles + kMaxOrder && (poles == 0 || knots > poles);
}
// ... and once it has: numKnots == numPoles + order, order >= 1, for a curve with poles.
[[nodiscard]] constexpr bool counts_agree(uint32_t poles, uint32_t knots, int order) noexcept {
  return knots_plausible(poles, knots) && (poles == 0 || (order >= 1 && knots == poles + order));
}

// Counts typed curves open on this thread; refuses (status `code`) the one that would open more
// than kMaxNesting.
class Nesting {
 public:
  Nesting(Frame& frame, int code) noexcept;
  ~Nesting();
  Nesting(const Nesting&) = delete;
  Nesting& operator=(const Nesting&) = delete;
  [[nodiscard]] bool ok() const noexcept { return entered_; }

 private:
  bool entered_ = false;
};

// Writes items to a stream; the first failed call sets status 4 and every later call does
// nothing.
class Out {
 public:
  Out(Frame& frame, IStream* stream) noexcept : frame_(frame), stream_(stream) {}
  bool bytes(const void* data, std::size_t count) noexcept;
  template <class T>
  bool value(const T& v) noexcept {
    static_assert(std::is_trivially_copyable_v<T>);
    return bytes(&v, sizeof v);
  }
  bool u8(unsigned char v) noexcept { return value(v); }
  bool u32(uint32_t v) noexcept { return value(v); }
  bool f64(double v) noexcept { return value(v); }
  // An array of `count` elements in one call; nothing for 0.
  template <class T>
  bool array(const T* data, uint32_t count) noexcept {
    return count == 0 || bytes(data, static_cast<std::size_t>(count) * sizeof(T));
  }
  // The same array, one call an element.
  template <class T>
  bool elements(const T* data, uint32_t count) noexcept {
    for (uint32_t i = 0; i < count; ++i)
      if (!value(data[i])) return false;
    return true;
  }

 private:
  Frame& frame_;
  IStream* stream_;
};

// Reads items from a stream. An item lands in its field only once all its bytes have arrived,
// so a short read leaves the field as it was.
class In {
 public:
  In(Frame& frame, IStream* stream) noexcept : frame_(frame), stream_(stream) {}
  // Exactly `count` bytes into `data`, in one call; status 4 otherwise (`data` may then hold
  // part of them).
  bool bytes(void* data, std::size_t count) noexcept;
  template <class T>
  bool value(T* field) noexcept {
    static_assert(std::is_trivially_copyable_v<T>);
    unsigned char raw[sizeof(T)];
    if (!bytes(raw, sizeof raw)) return false;
    std::memcpy(field, raw, sizeof raw);
    return true;
  }
  // What the stream says makes the record unusable: status 4.
  bool require(bool usable) noexcept {
    if (!usable) frame_.fail(QV_E_NO_SOLUTION);
    return usable;
  }

  // A fresh, zero-filled array of `count` elements attached at *slot and filled from the stream
  // (nothing for 0: *slot stays null). Up to kWholeArrayBytes the array is allocated at once,
  // attached, then read, so a short read leaves it attached and partly filled. A larger one is
  // read into a block that doubles as its bytes arrive and is attached once complete; a short
  // read releases that block and leaves *slot null. `array` moves the bytes in one call (a
  // larger array: one call a block), `elements` in one call an element.
  template <class T>
  bool array(T** slot, uint32_t count) noexcept {
    return take(slot, count, false);
  }
  template <class T>
  bool elements(T** slot, uint32_t count) noexcept {
    return take(slot, count, true);
  }

  // `count` records of T, each filled by `fill(T&)` (an exported reader; false when it failed),
  // in a zero-filled array attached at *slot whose live length is *length: the whole array up to
  // kWholeArrayBytes, else a block that doubles as its members arrive. *length never counts an
  // entry the array does not hold, so the record's free function can walk it at any failure.
  template <class T, class Fill>
  bool records(T** slot, uint32_t* length, uint32_t count, Fill fill) noexcept {
    *slot = nullptr;
    *length = 0;
    if (count == 0) return true;
    uint32_t held = first_block(count, sizeof(T));
    *slot = static_cast<T*>(QVCalloc(static_cast<int>(held), sizeof(T)));
    if (!frame_.allocated(*slot)) return false;
    *length = held;
    for (uint32_t i = 0; i < count; ++i) {
      if (i == held) {
        const uint32_t more = next_block(held, count);
        const long long bytes_needed = checked_bytes(more, sizeof(T));
        T* grown = bytes_needed < 0
                       ? nullptr
                       : static_cast<T*>(QVRealloc(*slot, static_cast<int>(bytes_needed)));
        if (!frame_.allocated(grown)) return false;  // the old block stays attached
        std::memset(static_cast<void*>(grown + held), 0, (more - held) * sizeof(T));
        *slot = grown;
        *length = held = more;
      }
      if (!fill((*slot)[i])) return false;
    }
    return true;
  }

 private:
  template <class T>
  bool take(T** slot, uint32_t count, bool each) noexcept {
    static_assert(std::is_trivially_copyable_v<T>);
    *slot = nullptr;
    if (count == 0) return true;
    const long long total = checked_bytes(count, sizeof(T));
    if (total < 0) {
      frame_.fail(QV_E_NO_MEMORY);
      return false;
    }
    if (static_cast<std::size_t>(total) <= kWholeArrayBytes) {
      *slot = static_cast<T*>(QVCalloc(static_cast<int>(count), sizeof(T)));
      return frame_.allocated(*slot) && fill(*slot, count, sizeof(T), each);
    }
    return grow(reinterpret_cast<void**>(slot), count, sizeof(T), each);
  }
  // `count` elements of `size` bytes into `data`: in one call, or with `each` one call an
  // element.
  bool fill(void* data, std::size_t count, std::size_t size, bool each) noexcept;
  bool grow(void** slot, uint32_t count, std::size_t size, bool each) noexcept;
  static uint32_t first_block(uint32_t count, std::size_t size) noexcept {
    const auto fit = static_cast<uint32_t>(kWholeArrayBytes / size);
    return count < fit ? count : fit;
  }
  static uint32_t next_block(uint32_t held, uint32_t count) noexcept {
    return held > count / 2 ? count : 2 * held;
  }

  Frame& frame_;
  IStream* stream_;
};

}  // namespace qv::io

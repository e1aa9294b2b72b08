// Where two curves meet in the xy plane (z ignored): the B-spline curve/curve intersection with
// its isolated points and overlap stretches, and the closed-form circle/circle and arc/arc
// cases.
//
// Everything is decided against one distance tolerance `tol`:
// - an isolated point lies within tol of both curves; two found points closer than tol to each
//   other, on stretches of both curves no longer than about tol, are one point (the two ends of
//   a closed curve count as one place, so a crossing at its seam is found once);
// - an overlap is a stretch along which the curves stay within tol of each other, reported by
//   its start and end (parameters on both curves, increasing on the first). The curves coincide
//   along it rather than touch when the stretch runs from a curve end to a curve end (either
//   curve's), or when the curves stay within tol / 16 of each other over its middle 80 percent;
//   otherwise the stretch is the neighbourhood of crossings or of a tangential contact, and
//   gives points: each crossing, and for a contact that does not cross the one point where the
//   curves come nearest, reported once however slowly they part. A stretch shorter than tol is
//   a point. An overlap ends at a curve end, at the seam of a closed curve, or where the curves
//   part by tol.
// - results do not depend on how the curves are parameterised: a curve against a
//   reparameterised copy of itself is one overlap (one a seam for closed curves).
//
// The kernel keeps no state and draws its work arrays and results from the caller's Allocator.
#pragma once

#include <cstddef>
#include <cstring>
#include <type_traits>

#include "platform/kelbra/core/allocator.h"
#include "platform/kelbra/core/eval.h"

namespace kelbra {

// A growable array of trivially copyable values drawn from an Allocator. Growth doubles the
// capacity (or reaches the size asked for, when larger) and reports an exhausted allocator or
// an overflowing size with false, leaving the contents as they were.
template <class T>
class Buffer {
  static_assert(std::is_trivially_copyable_v<T>);

 public:
  explicit Buffer(const Allocator& mem) noexcept : mem_(&mem) {}
  ~Buffer() { reset(); }
  Buffer(const Buffer&) = delete;
  Buffer& operator=(const Buffer&) = delete;

  [[nodiscard]] bool reserve(std::size_t n) noexcept {
    if (n <= capacity_) return true;
    std::size_t grown = capacity_ > kMaxCount / 2 ? kMaxCount : 2 * capacity_;
    if (grown < n) grown = n;
    if (grown < 8) grown = 8;
    if (grown > kMaxCount) return false;
    T* bigger = static_cast<T*>(mem_->allocate(mem_->context, grown * sizeof(T)));
    if (!bigger) return false;
    if (size_ > 0) std::memcpy(static_cast<void*>(bigger), data_, size_ * sizeof(T));
    if (data_) mem_->release(mem_->context, data_);
    data_ = bigger;
    capacity_ = grown;
    return true;
  }
  [[nodiscard]] bool push(const T& v) noexcept {
    if (size_ == capacity_ && !reserve(size_ + 1)) return false;
    data_[size_++] = v;
    return true;
  }
  // n values, uninitialised beyond the current size.
  [[nodiscard]] bool resize(std::size_t n) noexcept {
    if (!reserve(n)) return false;
    size_ = n;
    return true;
  }
  void truncate(std::size_t n) noexcept {
    if (n < size_) size_ = n;
  }
  void clear() noexcept { size_ = 0; }
  void reset() noexcept {
    if (data_) mem_->release(mem_->context, data_);
    data_ = nullptr;
    size_ = capacity_ = 0;
  }
  [[nodiscard]] std::size_t size() const noexcept { return size_; }
  [[nodiscard]] bool empty() const noexcept { return size_ == 0; }
  [[nodiscard]] T* data() noexcept { return data_; }
  [[nodiscard]] const T* data() const noexcept { return data_; }
  T& operator[](std::size_t i) noexcept { return data_[i]; }
  const T& operator[](std::size_t i) const noexcept { return data_[i]; }
  T* begin() noexcept { return data_; }
  T* end() noexcept { return data_ + size_; }
  const T* begin() const noexcept { return data_; }
  const T* end() const noexcept { return data_ + size_; }

 private:
  static constexpr std::size_t kMaxCount = (std::size_t{1} << 40) / sizeof(T);
  const Allocator* mem_;
  T* data_ = nullptr;
  std::size_t size_ = 0, capacity_ = 0;
};

// How the curves meet at an isolated point.
enum class Contact : unsigned char {
  crossing,  // the curves cross (or meet at an end of one of them)
  touching   // the curves come within tol of each other and part on the same side
};

struct MeetPoint {
  double s = 0.0, t = 0.0;  // parameters on the first and the second curve
  double x = 0.0, y = 0.0;  // the point: the middle of the two curves' points
  Contact contact = Contact::crossing;
};

struct OverlapEnd {
  double s = 0.0, t = 0.0;
  double x = 0.0, y = 0.0;
};

// A stretch the curves share: start.s < end.s; t runs either way.
struct Overlap {
  OverlapEnd start, end;
};

struct Intersections {
  explicit Intersections(const Allocator& mem) noexcept : points(mem), overlaps(mem) {}
  Buffer<MeetPoint> points;  // by increasing s
  Buffer<Overlap> overlaps;  // by increasing start.s
};

// The intersection of two B-spline curves (views of dim 2 or 3, polynomial or rational with
// positive weights). Points near an overlap's ends or on the stretch itself are not reported.
// KB_E_INVALID for a view evaluate() refuses, decreasing or non-finite knots, poles that are not
// finite or exceed 1e150 in magnitude, or a tol that is not finite and positive; KB_E_ORDER above
// order 50; KB_E_BAD_WEIGHT for a weight that is not positive; KB_E_NO_MEMORY when the allocator
// runs out (out is then empty).
[[nodiscard]] int intersect_curves(const CurveView& a, const CurveView& b, double tol,
                                   const Allocator& mem, Intersections* out) noexcept;

// ---- circles and circular arcs, in closed form -------------------------------------------------

// Points of two circles: none when they are apart or nested by more than tol; one, on the line
// of the centres, when they touch within tol (|d - (r1 + r2)| <= tol or |d - |r1 - r2|| <= tol);
// else the two points of the radical line, the first to the left of the line from centre 1 to
// centre 2. Coincident circles (centres and radii within tol) give count -1 and no point.
// KB_E_INVALID for a radius that is not finite and positive or a non-finite centre.
[[nodiscard]] int intersect_circles(const double c1[2], double r1, const double c2[2], double r2,
                                    double tol, int* count, double points[2][2]) noexcept;

// A circular arc: centre, radius, the angle of its start point about the centre (from +x), its
// sweep in (0, 2 pi] and its sense (true: counter-clockwise). A full circle has sweep 2 pi.
struct CircleArc {
  double cx = 0.0, cy = 0.0, radius = 0.0;
  double start = 0.0, sweep = 0.0;
  bool ccw = true;
};

// The intersection of two arcs. Parameters are the angles swept from each arc's start in its
// own sense (0 to sweep). Crossings of the circles count on an arc when they lie within tol of
// it; coincident circles give the common stretches (at most two), ordered along the first arc,
// each from its start to its end in the first arc's sense; a common stretch shorter than tol is
// a point. KB_E_INVALID as intersect_circles, or for a sweep outside (0, 2 pi].
[[nodiscard]] int intersect_arcs(const CircleArc& a, const CircleArc& b, double tol,
                                 Intersections* out) noexcept;

}  // namespace kelbra

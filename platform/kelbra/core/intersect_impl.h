// Shared pieces of the curve/curve intersection: a curve as its Bezier pieces, evaluation and
// nearest points on them, and the two phases of the algorithm.
//
// 1. Isolation (intersect_isolate.cpp): the pieces of both curves are paired by their boxes and
//    each pair is cut in halves until it is rejected (boxes, or the bands around either piece's
//    chord, farther apart than tol), or shown to hold at most one crossing (no tangent direction
//    of one piece parallel to one of the other, so Newton's method from the chords' crossing
//    finds it), or both pieces are flat with parallel tangents: a near pair, where the curves
//    may touch, cross at a small angle or coincide. Near pairs are passed on as parameter boxes.
// 2. Tracing (intersect_trace.cpp): connected near pairs are followed along the first curve,
//    with the signed distance to the second curve (through its nearest point) sampled and its
//    zeros and extrema solved for; the stretches where the curves stay within tol become
//    overlaps or points by the rules of intersect.h.
#pragma once

#include <kelbra/base.h>

#include <cmath>
#include <cstddef>

#include "platform/kelbra/core/intersect.h"

namespace kelbra::isect {

// Coordinates above this are refused, so that squared distances never overflow.
inline constexpr double kMaxCoordinate = 1e150;

// |(x, y)| without hypot's care for overflow: coordinates stay far inside the double range.
[[nodiscard]] inline double hyp(double x, double y) noexcept { return std::sqrt(x * x + y * y); }

// Homogeneous coordinates a Bezier pole: (w x, w y, w).
inline constexpr int kStride = 3;

// Position and first and second derivatives: x, y, x', y', x'', y''.
struct Jet {
  double p[2] = {0.0, 0.0};
  double d1[2] = {0.0, 0.0};
  double d2[2] = {0.0, 0.0};
};

// Position and derivatives (up to nder <= 2, with respect to u) of a Bezier segment of `order`
// homogeneous poles at u (u may lie a little outside [0, 1]).
void bezier_jet(const double* h, int order, bool rational, double u, int nder, Jet* out) noexcept;

// De Casteljau at u = 1/2 in homogeneous coordinates: the two halves.
void bezier_halves(const double* h, int order, double* left, double* right) noexcept;
// The part of a Bezier segment over [u0, u1] (0 <= u0 < u1 <= 1), homogeneous.
void bezier_part(const double* h, int order, double u0, double u1, double* out) noexcept;
// The parameter in [0, 1] of the segment's point nearest to p (Newton's method from the
// nearest control point's abscissa), and the distance.
double bezier_nearest(const double* h, int order, bool rational, const double p[2],
                      double* distance) noexcept;

// A curve as its Bezier pieces, one a non-empty span, with their parameter intervals.
class Pieces {
 public:
  explicit Pieces(const Allocator& mem) noexcept : data_(mem) {}

  // KB_OK; KB_E_INVALID for non-finite knots or poles; KB_E_BAD_WEIGHT for a weight that is
  // not positive; KB_E_NO_MEMORY. The view must pass check_view with non-decreasing knots.
  [[nodiscard]] int build(const CurveView& c) noexcept;

  [[nodiscard]] int order() const noexcept { return order_; }
  [[nodiscard]] bool rational() const noexcept { return rational_; }
  [[nodiscard]] std::size_t count() const noexcept { return count_; }
  [[nodiscard]] const double* poles(std::size_t i) const noexcept {
    return data_.data() + i * stride_ + 2;
  }
  [[nodiscard]] double lo(std::size_t i) const noexcept { return data_[i * stride_]; }
  [[nodiscard]] double hi(std::size_t i) const noexcept { return data_[i * stride_ + 1]; }
  [[nodiscard]] double start() const noexcept { return lo(0); }
  [[nodiscard]] double end() const noexcept { return hi(count_ - 1); }
  // Half the diagonal of the poles' box: the curve's size, for relative thresholds.
  [[nodiscard]] double size() const noexcept { return size_; }
  // The largest coordinate magnitude of the poles: distances computed between points of this
  // curve carry rounding of about eps times it.
  [[nodiscard]] double magnitude() const noexcept { return magnitude_; }
  // True when the two ends lie within tol of each other.
  [[nodiscard]] bool closed() const noexcept { return closed_; }
  void set_closed(double tol) noexcept;

  // The piece holding s (the last one from its start on; s outside the domain: the end piece).
  [[nodiscard]] std::size_t piece_of(double s) const noexcept;
  // Position and derivatives with respect to the curve's parameter at s, on piece i.
  void jet(std::size_t i, double s, int nder, Jet* out) const noexcept;
  void jet(double s, int nder, Jet* out) const noexcept { jet(piece_of(s), s, nder, out); }

 private:
  Buffer<double> data_;  // per piece: lo, hi, then order * kStride coordinates
  std::size_t count_ = 0, stride_ = 0;
  int order_ = 0;
  bool rational_ = false, closed_ = false;
  double size_ = 0.0, magnitude_ = 0.0;
};

// The nearest point of `curve` to p, by Newton's method from `seed`, kept within [lo, hi]
// (inside the domain). `at_bound` is -1 or +1 when the foot stopped at lo or hi with the
// distance still falling beyond it, else 0.
struct Foot {
  double t = 0.0;
  Jet jet;
  int at_bound = 0;
};
Foot nearest(const Pieces& curve, const double p[2], double seed, double lo, double hi) noexcept;

// A pair of parameter intervals where the curves are near and nearly parallel; `same` when
// the pieces are shown to be one segment of one curve (then they coincide all along).
struct NearBox {
  double s0, s1, t0, t1;
  bool same = false;
};

// Phase 1: crossings found in simple pairs go to `points`, near pairs to `near`.
[[nodiscard]] int isolate(const Pieces& a, const Pieces& b, double tol, const Allocator& mem,
                          Buffer<MeetPoint>* points, Buffer<NearBox>* near) noexcept;

// Phase 2: the near pairs followed along the first curve into points and overlaps.
[[nodiscard]] int trace(const Pieces& a, const Pieces& b, double tol, const Allocator& mem,
                        const Buffer<NearBox>& near, Buffer<MeetPoint>* points,
                        Buffer<Overlap>* overlaps) noexcept;

}  // namespace kelbra::isect

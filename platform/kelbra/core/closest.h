// The point of a B-spline curve nearest to a given point: the global minimum of the distance
// over the bounded curve.
//
// The half squared distance |C(u) - P|^2 / 2 has the derivative f(u) = (C(u) - P) . C'(u); its
// minima are where f goes from negative to non-negative, or at the ends of the domain.
// On a span of order up to 16 whose weights are positive the signs of f are those of a
// polynomial g in Bernstein form (g = D . D' for a polynomial span, D = C - P; for a rational
// one g = D . (D' W - D W') with D = A - P W, A the weighted poles), and a Bernstein polynomial
// has no more roots in its interval than its coefficients have sign changes: the span is halved
// (de Casteljau, on the curve and on g together, in place on a stack sized by the order) until
// each piece shows at most one sign change, and a change from - to + is solved by Newton on f
// (evaluated on the span's Bezier form) with bisection as the safeguard. This finds every local
// minimum whatever the weights. Pieces whose poles' box lies farther than the best point so
// far are dropped.
// Spans are visited nearest box first: each span's box (of its B-spline poles, which hold the
// span) is computed once per curve; above a few spans the boxes sit under a tree of their
// unions, so that a query visits the spans near the point and not the others, and a projector
// built once answers many points at a cost that grows with the work near each, not with the
// curve's length. A span's poles are read straight from the caller's arrays (interleaved or
// coordinate-major) when it is searched, and only then.
// Spans of higher order, or with a weight that is not positive, are sampled instead at
// 4 * order + 4 equal steps, a step being halved while the tangent turns more than 45 degrees or
// the speed changes more than fourfold across it, and each sign change refined the same way.
// Offsets from the target are scaled by a power of two near the size of the coordinates, so tiny
// and huge curves compare their squared distances without underflow or overflow.
// The nearest candidate wins, the smaller parameter on a tie.
#pragma once

#include <cstddef>
#include <span>

#include "platform/kelbra/core/eval.h"
#include "platform/kelbra/core/intersect.h"

namespace kelbra {

struct ClosestPoint {
  double parameter = 0.0;
  double distance = 0.0;
  double point[3] = {0.0, 0.0, 0.0};  // view.dim coordinates
};

// The poles of a curve as the caller keeps them: interleaved (pole i's coordinates together,
// as CurveView has them) or coordinate-major (all x, then all y[, then all z]).
struct PoleLayout {
  const double* poles = nullptr;
  const double* weights = nullptr;  // null: polynomial
  bool homogeneous = false;         // coordinates stored multiplied by their weight
  bool coordinate_major = false;
};

// A box of a span's B-spline poles (Cartesian), or of a node of the tree over them.
struct SpanBox {
  double lo[3] = {0.0, 0.0, 0.0};
  double hi[3] = {0.0, 0.0, 0.0};
  std::size_t span = 0;  // a span: its index; a node: its first child, the last in `end`
  std::size_t end = 0;
};

// Answers the nearest point of one curve to many points. build() checks the curve and computes
// the span boxes; nearest() may then be called any number of times.
class PointProjector {
 public:
  // Work arrays beyond a small local area come from `mem`; without one, a curve of more spans
  // than the local area holds is searched without stored boxes (two passes over its poles).
  explicit PointProjector(const Allocator* mem = nullptr) noexcept : mem_(mem) {}
  ~PointProjector() { release(); }
  PointProjector(const PointProjector&) = delete;
  PointProjector& operator=(const PointProjector&) = delete;

  // The curve: order, dim, num_poles and knots of `c` (its pole pointers are not read), the
  // poles as `layout` says. KB_E_INVALID for a bad view or a decreasing knot vector;
  // KB_E_ORDER above order 50; KB_E_NO_MEMORY.
  [[nodiscard]] int build(const CurveView& c, const PoleLayout& layout) noexcept;
  // A CurveView as it is.
  [[nodiscard]] int build(const CurveView& c) noexcept;

  // The nearest point to `target` (dim coordinates). A foot beyond an end of the domain gives
  // that end. KB_E_INVALID for a non-finite target or poles whose distance is not finite;
  // KB_E_WEIGHT_SUM when the weight sum is not positive at a sample.
  [[nodiscard]] int nearest(std::span<const double> target, ClosestPoint* out) const noexcept;

  // The curve's pole i, coordinate d, as stored, and its weight (1 when polynomial).
  [[nodiscard]] double pole(std::size_t i, int d) const noexcept {
    return layout_.coordinate_major ? layout_.poles[static_cast<std::size_t>(d) * c_.num_poles + i]
                                    : layout_.poles[i * static_cast<std::size_t>(c_.dim) + d];
  }
  [[nodiscard]] double weight(std::size_t i) const noexcept {
    return layout_.weights ? layout_.weights[i] : 1.0;
  }
  [[nodiscard]] const CurveView& view() const noexcept { return c_; }
  [[nodiscard]] const PoleLayout& layout() const noexcept { return layout_; }

 private:
  static constexpr std::size_t kLocalSpans = 64;
  void release() noexcept;
  [[nodiscard]] int span_box(std::size_t s, SpanBox* box) const noexcept;

  const Allocator* mem_;
  CurveView c_;
  PoleLayout layout_;
  SpanBox local_[2 * kLocalSpans + 64];
  SpanBox* boxes_ = nullptr;  // the spans, then the tree's nodes; the root last
  std::size_t spans_ = 0;     // non-empty spans
  std::size_t nodes_ = 0;     // boxes in all
  bool streamed_ = false;     // too many spans for the local area and no allocator
  double magnitude_ = 0.0;    // the largest Cartesian pole coordinate
};

// The nearest point of the curve to `target` (view.dim coordinates), as one query of a
// PointProjector without an allocator. Codes as build() and nearest().
[[nodiscard]] int closest_point(const CurveView& c, std::span<const double> target,
                                ClosestPoint* out) noexcept;

}  // namespace kelbra

// What the intersection functions share: the result gathering (isolated points and overlaps
// kept apart, points merged and dropped by the distance tolerance, the caller's arrays filled
// by one rule), the spline library's results released on every path, the parameters of a point
// on a line, arc or ellipse given as a typed curve, and the circular-arc record.
#pragma once

#include <kelbra/intersect.h>
#include <qvgeom2d/intersect.h>

#include "frame/frame.h"
#include "platform/kelbra/core/intersect.h"

namespace qv::isect {

// A result point: the position and its parameters on both curves.
struct Hit {
  GPosition2d at;
  double par1, par2;
};

// An overlap: its start and end.
struct Stretch {
  Hit start, end;
};

// QVAlloc behind the kernel's growable arrays.
[[nodiscard]] const kelbra::Allocator& memory() noexcept;

// Results gathered from one or more intersections before they go to the caller.
class Hits {
 public:
  Hits() noexcept : points_(memory()), overlaps_(memory()) {}

  [[nodiscard]] bool add_point(const Hit& h) noexcept { return points_.push(h); }
  [[nodiscard]] bool add_overlap(const Stretch& s) noexcept { return overlaps_.push(s); }
  // Adds the point unless one already stored lies closer than tol (status-free: false only
  // when memory runs out).
  [[nodiscard]] bool add_point_unique(const Hit& h, double tol) noexcept;
  // Drops the points whose squared distance to an end of an overlap is below tol^2.
  void drop_points_near_overlap_ends(double tol) noexcept;
  // Joins overlaps where one ends where another starts (the points within tol, the parameters
  // on each curve within `k1` and `k2`), keeping the first one's start.
  void join_abutting_overlaps(double tol, double k1, double k2) noexcept;
  // Everything found in `other` (points unique within tol), then points near overlap ends
  // dropped; false when memory runs out.
  [[nodiscard]] bool merge(const Hits& other, double tol) noexcept;
  void clear() noexcept {
    points_.clear();
    overlaps_.clear();
  }

  [[nodiscard]] std::size_t num_points() const noexcept { return points_.size(); }
  [[nodiscard]] std::size_t num_overlaps() const noexcept { return overlaps_.size(); }
  Hit& point(std::size_t i) noexcept { return points_[i]; }
  Stretch& overlap(std::size_t i) noexcept { return overlaps_[i]; }
  [[nodiscard]] const Hit& point(std::size_t i) const noexcept { return points_[i]; }
  [[nodiscard]] const Stretch& overlap(std::size_t i) const noexcept { return overlaps_[i]; }
  // Every parameter on the first curve (points, overlap starts and ends) passed through f, and
  // the same on the second curve through g.
  template <class F, class G>
  void map_parameters(F&& f, G&& g) noexcept {
    for (Hit& h : points_) {
      h.par1 = f(h.par1);
      h.par2 = g(h.par2);
    }
    for (Stretch& s : overlaps_) {
      for (Hit* h : {&s.start, &s.end}) {
        h->par1 = f(h->par1);
        h->par2 = g(h->par2);
      }
    }
  }
  // The parameters of every entry exchanged (the curves' roles swapped).
  void swap_curves() noexcept;

  // The caller's three arrays, allocated with QVAlloc: points (isolated points first, then
  // each overlap's start and end), pars1 and pars2. Nothing is allocated and the pointers stay
  // as they were when there is nothing to hand out; when an allocation fails none is handed
  // out, the pointers are set to null and the counts to 0: QV_E_NO_MEMORY.
  [[nodiscard]] int hand_out(int* numPoints, GPosition2d** points, double** pars1, double** pars2,
                             int* numOverlaps) noexcept;

 private:
  kelbra::Buffer<Hit> points_;
  kelbra::Buffer<Stretch> overlaps_;
};

// A result of the spline library's intersections, its arrays released when it goes out of
// scope.
class SplineHits {
 public:
  SplineHits() noexcept { result_ = KbIntersectResult{}; }
  ~SplineHits() { KbIntersectResultFree(&result_); }
  SplineHits(const SplineHits&) = delete;
  SplineHits& operator=(const SplineHits&) = delete;
  KbIntersectResult* get() noexcept { return &result_; }
  const KbIntersectResult& operator*() const noexcept { return result_; }

 private:
  KbIntersectResult result_;
};

// The three arrays an intersection handed out (points, pars1, pars2), released with QVFree when
// it goes out of scope unless passed on.
struct Received {
  int numPoints = 0, numOverlaps = 0;
  GPosition2d* points = nullptr;
  double* pars1 = nullptr;
  double* pars2 = nullptr;
  Received() noexcept = default;
  ~Received();
  Received(const Received&) = delete;
  Received& operator=(const Received&) = delete;
  [[nodiscard]] long long slots() const noexcept {
    return static_cast<long long>(numPoints) + 2LL * numOverlaps;
  }
  // The entry in slot i, its parameters exchanged when `swap`.
  [[nodiscard]] Hit at(long long i, bool swap = false) const noexcept {
    return swap ? Hit{points[i], pars2[i], pars1[i]} : Hit{points[i], pars1[i], pars2[i]};
  }
  // Every point (unless one already stored lies within `tol`) and every overlap into `hits`;
  // false when memory runs out.
  [[nodiscard]] bool into(Hits* hits, double tol, bool swap = false) const noexcept;
};

// Squared distance of two positions.
[[nodiscard]] inline double squared(const GPosition2d& a, const GPosition2d& b) noexcept {
  const double dx = a.x - b.x, dy = a.y - b.y;
  return dx * dx + dy * dy;
}

[[nodiscard]] inline GPosition2d point_of(const double* xyz) noexcept { return {xyz[0], xyz[1]}; }

// The spline library's answer gathered: its isolated points, then (when it gives them whole)
// its overlaps, with the library's parameters; points within the distance tolerance of an
// overlap's end dropped. False when memory runs out.
[[nodiscard]] bool gather(const KbIntersectResult& r, Hits* hits) noexcept;

// ---- typed curves ------------------------------------------------------------------------------

// Two curves, neither a complex string, by their kinds, into `hits` (cleared first): false with
// the frame's status on failure (8 for a kind without a method, 5 for a complex string).
[[nodiscard]] bool intersect_pair(Frame& frame, const GTypedCurve2d& c1, const GTypedCurve2d& c2,
                                  Hits* hits) noexcept;
// Any two curves as QVIntersectTCTC2d_2 takes them, added to `all`.
[[nodiscard]] bool intersect_typed(Frame& frame, const GTypedCurve2d& c1, const GTypedCurve2d& c2,
                                   double boxTolerance, Hits* all) noexcept;

// ---- lines, arcs and ellipses as typed curves ------------------------------------------------

// The parameter of a position on a line (103), ellipse (115) or arc (116), by the kind's own
// function; status 4 for another kind.
void parameter_of(const GTypedCurve2d& curve, const GPosition2d& at, double* par,
                  Frame& frame) noexcept;
// The parameter range: a line's [start, end], an ellipse's [0, 2 pi] (orientation 0: [2 pi,
// 0]), an arc's [startAngle, endAngle].
void range_of(const GTypedCurve2d& curve, double range[2]) noexcept;
// Whether a parameter lies in the range within `tolerance`: an arc by its own in-range test,
// an ellipse of orientation 0 on its descending range, anything else on [range[0], range[1]].
[[nodiscard]] bool in_range(const GTypedCurve2d& curve, double par, double tolerance,
                            const double range[2], Frame& frame) noexcept;

// The parameter step on the curve that a step of the distance tolerance makes, ten times over
// (QVTypedCurveGetKnotTolerance2d): how far apart the parameters of one place may come back
// from two pieces of work.
[[nodiscard]] double parameter_gap(const GTypedCurve2d& curve) noexcept;

// The circular-arc record of an arc (kind 6) or of a circle given as an ellipse (kind 2),
// carrying its exchange record. Status 1 when a direction cannot be normalised.
void circular_arc_of(const GTypedCurve2d& curve, TAVbsp_curve* record, TAVcirc_arc* out,
                     Frame& frame) noexcept;

}  // namespace qv::isect

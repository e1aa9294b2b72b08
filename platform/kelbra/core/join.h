// Records end to end: Bezier segments of a span, degree elevation, the join of an ordered list
// of curves into one, knot-vector preparation and the degeneracy test.
//
// Curves are read through CurveView with dim 3; a rational curve (weights present) has its
// poles stored weighted (homogeneous = true). Internally every pole is a homogeneous 4-D point
// (w x, w y, w z, w), polynomial poles taking w = 1. Nothing here allocates: callers size the
// outputs from the layout functions.
#pragma once

#include <cstddef>
#include <span>

#include "platform/kelbra/core/eval.h"

namespace kelbra {

// Number of non-empty spans of the domain [knots[order-1], knots[num_poles]].
[[nodiscard]] std::size_t count_spans(const CurveView& c) noexcept;

// The `order` Bezier poles of span s (knots[s] < knots[s+1]) as homogeneous 4-D points; out
// holds 4 * order values. Exact (blossom evaluation), so the segment is the curve on the span.
void bezier_of_span(const CurveView& c, std::size_t s, double* out) noexcept;

// Degree elevation of a Bezier segment: `order` points of `dim` coordinates in, order + times
// points out (out must not overlap in).
void elevate_bezier(int order, int dim, const double* in, int times, double* out) noexcept;

struct JoinLayout {
  int order = 0;              // the highest member order
  bool rational = false;      // any member rational
  std::size_t num_poles = 0;  // junction poles shared
};

// Layout of the join of the members. KB_E_INVALID for no member, a member that is not a usable
// view (check_view), whose domain is empty or whose knots decrease; KB_E_ORDER above kMaxOrder.
[[nodiscard]] int join_layout(std::span<const CurveView> members, JoinLayout* layout) noexcept;

// The members joined end to end into one curve of layout.order (members of lower order are
// raised through their Bezier segments; a member already of that order and clamped keeps its
// knots). Each member keeps the length of its domain and starts where the previous one ended;
// junctions are knots of multiplicity order - 1. A rational member's weights are scaled so the
// junction weight agrees; the junction pole is the leading member's end pole. Outputs: poles
// 3 * num_poles (weighted when rational), weights num_poles (only when rational), knots
// order + num_poles. KB_E_FAILED when an end and the next start are farther apart than
// gap_tol; KB_E_BAD_WEIGHT for a weight that is not positive.
[[nodiscard]] int join_curves(std::span<const CurveView> members, double gap_tol,
                              const JoinLayout& layout, double* poles, double* weights,
                              double* knots) noexcept;

// Knot-vector preparation in place: the vector must be non-decreasing with a non-empty domain
// and no interior multiplicity above order (KB_E_INVALID otherwise); knots closer than 1e-12
// of the domain length are made equal (to the domain end when near one, so the ends never move),
// and the whole vector is mapped affinely so the domain becomes exactly [0, 1]. End knots are
// not overwritten: clamping by assignment would change the curve.
[[nodiscard]] int prepare_knots(int order, std::size_t num_poles, std::span<double> knots) noexcept;

// True when every pole (divided by its weight) lies within tol of the first pole.
[[nodiscard]] bool is_degenerate(const CurveView& c, double tol) noexcept;

}  // namespace kelbra

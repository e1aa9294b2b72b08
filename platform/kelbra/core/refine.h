// The same curve on another knot vector: knot refinement, piecewise Bezier form, clamped ends
// and order elevation, all by blossoming.
//
// A pole of a curve of degree q on knots V is the blossom of any of its polynomial pieces under
// it at the pole's knot window V[i+1..i+q]; a piece of degree p < q is raised by averaging its
// blossom over the p-subsets of the window. Every new pole is computed on its own from the
// original poles (nothing accumulates from one insertion to the next), on the piece nearest the
// middle of its window. When the order is raised, a window that holds only the two ends a < b of
// one span of the curve is a Bezier pole of that span's piece raised to degree q (by the
// closed-form raise of the Bezier poles): the poles of the usual order elevation, where every
// breakpoint keeps its multiplicity plus the raise, are mostly of that kind.
#pragma once

#include <cstddef>
#include <span>

#include "platform/kelbra/core/eval.h"

namespace kelbra {

// Output arrays in the input's convention: dim coordinates a pole (weighted when the input is
// homogeneous, Cartesian otherwise) and, when the input is rational, one weight a pole.
struct PoleOut {
  double* poles = nullptr;    // num_poles * dim
  double* weights = nullptr;  // num_poles, required when the input has weights
};

// The poles of the curve `c` on `knots` of order `order` (num_poles = knots.size() - order):
// the knot vector must not decrease, must have the domain of `c` ([knots[order-1],
// knots[num_poles]] equal to c's, compared exactly), order >= c.order, and each interior
// breakpoint of c's domain must appear with at least its multiplicity in c plus
// order - c.order. Returns KB_OK; the codes of check_view; KB_E_INVALID otherwise;
// KB_E_ORDER for an order above kMaxOrder.
[[nodiscard]] int refit_poles(const CurveView& c, int order, std::span<const double> knots,
                              const PoleOut& out) noexcept;

// ---- knot vectors for the usual rebuilds (write into `knots`, return the knot count) ----------

// Number of non-empty spans in the domain.
[[nodiscard]] std::size_t domain_spans(const CurveView& c) noexcept;

// Piecewise Bezier form: the domain's breakpoints, the ends `order` times and every interior
// one order - 1 times: order + spans * (order - 1) + 1 knots.
[[nodiscard]] std::size_t bezier_knots(const CurveView& c, double* knots) noexcept;
[[nodiscard]] inline std::size_t bezier_knot_count(const CurveView& c) noexcept {
  return static_cast<std::size_t>(c.order) + domain_spans(c) * (c.order - 1) + 1;
}

// Clamped ends: the domain ends `order` times each, the interior knots kept; the pole count does
// not change.
[[nodiscard]] std::size_t clamped_knots(const CurveView& c, double* knots) noexcept;

// Order raised by `times`: every interior breakpoint's multiplicity (within the domain) plus
// `times`, the ends clamped at the new order. elevated_knot_count gives the size first.
[[nodiscard]] std::size_t elevated_knot_count(const CurveView& c, int times) noexcept;
[[nodiscard]] std::size_t elevated_knots(const CurveView& c, int times, double* knots) noexcept;

}  // namespace kelbra

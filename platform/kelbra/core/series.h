// Chebyshev series of plane curves on [-1, 1]: nodes, coefficients, evaluation, and the
// economised piecewise-polynomial (Bezier) form of a series within a tolerance.
#pragma once

namespace kelbra {

inline constexpr int kMaxSeries = 64;  // coefficients a series may have

// Chebyshev nodes of the first kind, t_i = cos((2 i + 1) pi / (2 n)), i = 0..n-1 (decreasing).
void chebyshev_nodes(int n, double* t) noexcept;
// Coefficients c_0..c_{n-1} of the series sum c_j T_j(t) that interpolates values[i] at the
// nodes t_i (the discrete cosine transform).
void chebyshev_coefficients(int n, const double* values, double* coeffs) noexcept;
// The series at t (Clenshaw).
[[nodiscard]] double chebyshev_value(int n, const double* c, double t) noexcept;

// Splits [-1, 1] by halving until, on every span, the series re-expanded on the span and
// truncated to degree order - 1, with its end values moved onto the series' (span_bezier), is
// within tol of the series: the dropped terms' total length plus the larger end correction. breaks
// receives spans + 1 increasing values from -1 to 1 (room for max_spans + 1). KB_E_INVALID for
// order < 2, order > n or n > kMaxSeries; KB_E_FAILED when more than max_spans spans would be
// needed.
[[nodiscard]] int economize_spans(int n, const double* cx, const double* cy, int order, double tol,
                                  int max_spans, double* breaks, int* spans) noexcept;

// The `order` Bezier poles (x in px, y in py) of the series on [ta, tb] truncated to degree
// order - 1; the end poles are the full series' values at ta and tb, so neighbouring spans meet.
void span_bezier(int n, const double* cx, const double* cy, int order, double ta, double tb,
                 double* px, double* py) noexcept;

}  // namespace kelbra

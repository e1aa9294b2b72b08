// Composite series: curves stored as chains of polynomial or rational segments, each in the
// power basis of a local parameter u in [-1, 1] (segment i is mapped onto [knots[i],
// knots[i + 1]] of the chain). A segment of degree p holds p + 1 coefficient rows, the constant
// row first; a row holds the spatial coordinates and, for a rational segment, the weight
// coordinate last (homogeneous: the point is (X / W, Y / W[, Z / W])).
//
// Segment codes (the series' rational flags): 0 polynomial, 1 rational; with two dimensions
// also 2 polynomial and 3 rational with a third coordinate stored in each row, which the plane
// drops (the segment lies in z = 0). So a row holds 2, 3, 3 or 4 values in two dimensions and
// 3 or 4 in three.
//
// The Bezier form of a segment is its `degree + 1` control points on its interval, as
// homogeneous 4-D points (w x, w y, w z, w), as join.h writes them; polynomial points have
// w = 1. Nothing here allocates.
#pragma once

#include <cstddef>

#include "platform/kelbra/core/basis.h"

namespace kelbra {

inline constexpr int kMaxSegmentDegree = kMaxOrder - 1;

// Values a coefficient row holds for `code` in `dimension` (2 or 3), or -1 when the pair is
// no segment code.
[[nodiscard]] int row_width(int dimension, int code) noexcept;

struct Segment {
  int degree = 0;
  int coords = 2;         // spatial coordinates a row holds: 2 or 3
  bool rational = false;  // a weight after them
  const double* coefficients = nullptr;
  bool flat = false;  // the third coordinate is stored but dropped: the segment lies in z = 0
};

// Values the segment's rows hold together.
[[nodiscard]] inline std::size_t segment_values(const Segment& s) noexcept {
  return static_cast<std::size_t>(s.degree + 1) *
         static_cast<std::size_t>(s.coords + (s.rational ? 1 : 0));
}

// The segment of a series' fields. KB_E_INVALID for a degree outside 0..kMaxSegmentDegree, a
// code that row_width refuses, a basis code other than 1 or null coefficients.
[[nodiscard]] int make_segment(int dimension, int degree, int code, int basis,
                               const double* coefficients, Segment* out) noexcept;

// The point at local parameter u: x, y and z (0 without a third coordinate or when it is
// dropped). KB_E_WEIGHT_SUM when the weight is 0 there.
[[nodiscard]] int segment_point(const Segment& s, double u, double out[3]) noexcept;

// The Bezier form of the segment: 4 (degree + 1) values.
void segment_bezier(const Segment& s, double* out) noexcept;

// The inverse of segment_bezier: the power coefficients, rows of `coords` values (and the
// weight when `rational`), of a Bezier segment of `order` homogeneous points. A polynomial
// segment takes the points divided by their weights.
void bezier_segment(int order, const double* bezier, int coords, bool rational,
                    double* coefficients) noexcept;

// The part of a Bezier segment between its parameters a and b (0 <= a < b <= 1, as fractions
// of its interval), in place: `order` homogeneous points.
void bezier_part(int order, double* bezier, double a, double b) noexcept;

// The smallest box, in x and y, holding the segment (its extremes found by subdividing its
// Bezier form until the control points' hull meets the curve's values to rounding). Rational
// segments need a weight that keeps its sign on [-1, 1]: KB_E_BAD_WEIGHT when it vanishes or
// changes sign; KB_E_INVALID for a coefficient that is not finite.
[[nodiscard]] int segment_box(const Segment& s, double low[2], double high[2]) noexcept;

}  // namespace kelbra

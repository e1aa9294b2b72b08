// The Bezier segment of one knot span of a B-spline curve given as packed arrays: `dim` rows of
// num_poles values (coordinate-major: all x, then all y, ...; for a rational curve the last row
// holds the weights and the rows before it the coordinates multiplied by their weight). No state
// and no allocation.
#pragma once

#include <cstddef>
#include <span>

namespace kelbra {

// The `order` Bezier poles of span s, knots[s] < knots[s + 1] with order - 1 <= s <= num_poles -
// 1, into `out` as `dim` rows of `order` values (the same packing); the segment's own parameter
// runs over [0, 1] from knots[s] to knots[s + 1]. Each pole is the curve's blossom at the span's
// two knots, so unclamped knot vectors serve as well. KB_E_INVALID for an order below 2, a
// dimension below 1, too few poles, knots or room in `out`, a span out of that range or empty;
// KB_E_ORDER above order 50.
[[nodiscard]] int extract_bezier_span(int order, std::size_t num_poles, int dim,
                                      std::span<const double> poles, std::span<const double> knots,
                                      std::size_t s, std::span<double> out) noexcept;

}  // namespace kelbra

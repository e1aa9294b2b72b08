// Sorting: an index order of doubles, doubles in place, and points by polar angle about a
// centre. No state and no allocation: callers pass every work array.
#pragma once

#include <cstddef>
#include <span>

namespace kelbra {

// order[i] = i, then sorted so that values[order[0]] <= values[order[1]] <= ...; equal values
// keep their input order and NaN values come last. order.size() == values.size().
void sort_index(std::span<const double> values, std::span<int> order) noexcept;

// Ascending in place; NaN values come last.
void sort_values(std::span<double> values) noexcept;

// The sort key of one point about the centre.
struct PolarKey {
  double angle;   // atan2 of the offset from the centre, lifted into [0, 2 pi)
  double radius;  // planar distance from the centre
  int index;      // input position
};

// Points of three coordinates, sorted counter-clockwise by their angle about the centre in the
// x-y plane from the +x direction (z is carried along); equal angles by distance from the
// centre, then by input order. A point closer than `tol` to the centre has no angle and is
// dropped, and so is a point closer than `tol` to one already kept (the first one met in the
// sorted order stays). `keys` holds at least pts3.size() / 3 entries; `sorted3` receives the
// kept points. Returns their count.
[[nodiscard]] std::size_t polar_sort(std::span<const double> pts3, const double centre[3],
                                     double tol, std::span<PolarKey> keys,
                                     std::span<double> sorted3) noexcept;

}  // namespace kelbra

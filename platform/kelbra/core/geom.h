// Elementary constructions in the xy plane and in space: the crossing of two lines and the
// centres of the circles of a given radius through two points.
#pragma once

namespace kelbra {

// Largest |d1 x d2| / (|d1| |d2|) at which two directions count as parallel.
inline constexpr double kParallelSine = 2.22e-15;

// Crossing of the lines p1 + s d1 and p2 + t d2 in the xy plane (z ignored; x[2] = 0).
// KB_E_PARALLEL when the directions are parallel (|sin| <= kParallelSine); KB_E_INVALID for a
// zero direction or a non-finite input.
[[nodiscard]] int intersect_lines_xy(const double p1[3], const double d1[3], const double p2[3],
                                     const double d2[3], double x[3]) noexcept;

// Centres of the circles of `radius` through p1 and p2 whose plane has the normal `normal`:
// none when the chord exceeds the diameter by more than tol; one, the chord's midpoint, when
// the chord is within tol of the diameter; otherwise two, the first to the left of p1 -> p2
// about the normal (midpoint + h * unit(normal x chord)), the second to the right.
// KB_E_INVALID for points closer than tol, a radius that is not finite and positive, or a
// normal parallel to the chord.
[[nodiscard]] int circles_through_two_points(const double p1[3], const double p2[3], double radius,
                                             const double normal[3], double tol, int* count,
                                             double centres[2][3]) noexcept;

}  // namespace kelbra

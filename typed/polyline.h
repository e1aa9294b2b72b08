// The polyline walk shared by the line-string and rectangle rows: the parameter is the arc
// length along the points, segment by segment.
#pragma once

#include <orvex.h>

#include <cstddef>

namespace qv::typed {

// Position and derivatives at `parameter` (first derivative the unit vector of the segment
// that holds it, second 0). The segment is the first one whose end reaches the parameter;
// segments shorter than 2^-52 are passed over (the next one serves), and a string whose
// segments are all that short is its first point with zero derivatives. A negative parameter
// extrapolates the first segment backwards. Status 5 for fewer than 2 points or a parameter
// beyond the last segment.
void polyline_evaluate(const GPosition2d* points, std::size_t n, double parameter,
                       GPosition2d* position, GVector2d derivatives[2], int* status) noexcept;

// The unit vector of the segment that holds `parameter` (the first whose end reaches it); a
// parameter beyond the end within the distance tolerance counts as on the last segment.
// Status 5 for fewer than 2 points or a parameter farther beyond; 14 when that segment is not
// longer than the distance tolerance.
void polyline_tangent(const GPosition2d* points, std::size_t n, double parameter,
                      GVector2d* tangent, int* status) noexcept;

// A rectangle's outline: its four corners and the first again.
struct Outline {
  GPosition2d points[5];
};

}  // namespace qv::typed

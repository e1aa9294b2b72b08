// What the kinds' relation columns share: closeness of two numbers and of two points within a
// tolerance, as the field-by-field equality compares them.
#pragma once

#include <orvex.h>
#include <qvgeom2d/base.h>
#include <qvgeom2d/ellipse.h>

#include <cmath>

namespace qv::relation {

// |a - b| <= tolerance.
[[nodiscard]] inline bool close(double a, double b, double tolerance) noexcept {
  return std::fabs(a - b) <= tolerance;
}
// The two points no farther apart than the tolerance.
[[nodiscard]] inline bool close(const GPosition2d& a, const GPosition2d& b,
                                double tolerance) noexcept {
  return std::hypot(a.x - b.x, a.y - b.y) <= tolerance;
}
// The two vectors' difference no longer than the tolerance.
[[nodiscard]] inline bool close(const GVector2d& a, const GVector2d& b, double tolerance) noexcept {
  return std::hypot(a.x - b.x, a.y - b.y) <= tolerance;
}

// The sine of the angle between the vectors (0 when either vanishes).
[[nodiscard]] inline double sine(const GVector2d& a, const GVector2d& b) noexcept {
  const double n = std::hypot(a.x, a.y) * std::hypot(b.x, b.y);
  return n > 0.0 ? (a.x * b.y - a.y * b.x) / n : 0.0;
}

// The two points of the ellipse whose tangent is parallel to the direction, the nearer to
// `near` first.
void ellipse_tangent_points(const GEllipse2d& e, const GPosition2d& near,
                            const GVector2d& direction, GPosition2d points[2],
                            int* status) noexcept;

// The point nearest to `near` among those where the curve's first derivative (the `evaluate`
// of its row, over [start, end]) turns parallel to the direction, found by `intervals` even
// steps in parameter and bisection of each sign change. False when there is none.
[[nodiscard]] bool searched_tangent_point(
    void (*evaluate)(const void*, double, GPosition2d*, GVector2d[2], int*) noexcept,
    const void* record, double start, double end, long long intervals, const GPosition2d& near,
    const GVector2d& direction, GPosition2d* point, int* status) noexcept;

// The rectangle's column: the side that runs along the direction (status 5 when none does),
// the near point's foot on its line, kept between the side's corners.
void rectangle_tangent_point(const void* record, const GPosition2d* nearPoint,
                             const GVector2d* direction, int* found, GPosition2d* point,
                             int* status) noexcept;

}  // namespace qv::relation

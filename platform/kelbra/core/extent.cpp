/*
 * Finds the two end points of a curve that runs along a straight line, by turning the task into
 * two nearest-point searches. The poles give the line's direction and a length that bounds them
 * all. From these come two targets outside the poles, one on each side, and closest_point does the
 * rest.
 */
#include "platform/kelbra/core/extent.h"

#include <kelbra/base.h>

#include <array>
#include <cmath>

#include "platform/kelbra/core/closest.h"

namespace kelbra {

namespace {

// Pole i as Cartesian coordinates.
std::array<double, 3> pole(const CurveView& c, std::size_t i) noexcept {
  std::array<double, 3> p{0.0, 0.0, 0.0};
  const double w = c.weights && c.homogeneous ? c.weights[i] : 1.0;
  for (int d = 0; d < c.dim; ++d) p[d] = c.poles[i * c.dim + d] / w;
  return p;
}

double distance(const std::array<double, 3>& a, const std::array<double, 3>& b) noexcept {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                   (a[2] - b[2]) * (a[2] - b[2]));
}

}  // namespace

int linear_extent(const CurveView& c, double* first, double* second) noexcept {
  if (const int rc = check_view(c); rc != KB_OK) return rc;
  // The line: through the first pole, towards the pole farthest from it.
  const std::array<double, 3> p0 = pole(c, 0);
  std::array<double, 3> far = p0;
  double reach = 0.0;
  for (std::size_t i = 1; i < c.num_poles; ++i) {
    const std::array<double, 3> p = pole(c, i);
    const double r = distance(p, p0);
    // A NaN distance would fail the comparison below and the pole would be passed over unnoticed.
    if (!std::isfinite(r)) return KB_E_INVALID;
    if (r > reach) {
      reach = r;
      far = p;
    }
  }
  // Also keeps the division by reach below from dividing by zero.
  if (reach == 0.0) {
    for (int d = 0; d < c.dim; ++d) first[d] = second[d] = p0[d];
    return KB_OK;
  }
  // Two points of the line a whole reach beyond every pole on either side.
  std::array<double, 3> before{}, beyond{};
  for (int d = 0; d < 3; ++d) {
    const double u = (far[d] - p0[d]) / reach;
    // With poles at x = 0, 4 and -3, reach is 4 and the targets are -8 and 8.
    before[d] = p0[d] - 2.0 * reach * u;
    beyond[d] = p0[d] + 2.0 * reach * u;
  }
  ClosestPoint low, high;
  if (const int rc = closest_point(c, std::span<const double>(before.data(), c.dim), &low);
      rc != KB_OK)
    return rc;
  if (const int rc = closest_point(c, std::span<const double>(beyond.data(), c.dim), &high);
      rc != KB_OK)
    return rc;
  // Written only once both searches have succeeded, so a failed search leaves the caller's arrays
  // untouched.
  for (int d = 0; d < c.dim; ++d) {
    first[d] = low.point[d];
    second[d] = high.point[d];
  }
  return KB_OK;
}

}  // namespace kelbra

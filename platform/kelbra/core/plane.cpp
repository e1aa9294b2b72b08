// Newell's normal of a polygon about its centroid.
#include "platform/kelbra/core/plane.h"

#include <kelbra/base.h>

#include <cmath>

namespace kelbra {

// Averages the points while checking them, then sums cross products around the closed loop; origin
// and normal are written only after both passes, so a refused call leaves them untouched.
int fit_plane(std::size_t count, const double (*points)[3], double origin[3],
              double normal[3]) noexcept {
  if (count < 3 || !points) return KB_E_INVALID;
  double c[3] = {0.0, 0.0, 0.0};
  for (std::size_t i = 0; i < count; ++i)
    for (int k = 0; k < 3; ++k) {
      if (!std::isfinite(points[i][k])) return KB_E_INVALID;
      c[k] += points[i][k];
    }
  for (double& v : c) v /= static_cast<double>(count);
  double n[3] = {0.0, 0.0, 0.0};
  for (std::size_t i = 0; i < count; ++i) {
    const double* p = points[i];
    // The modulo closes the loop: with 4 points, i = 3 pairs point 3 with point 0.
    const double* q = points[(i + 1) % count];
    // Offsets from the centroid keep the products small, so a polygon far from the origin loses
    // fewer digits to cancellation.
    const double a[3] = {p[0] - c[0], p[1] - c[1], p[2] - c[2]};
    const double b[3] = {q[0] - c[0], q[1] - c[1], q[2] - c[2]};
    // A counter-clockwise unit square in the xy plane adds 0.5 to n[2] per edge, 2 in all.
    n[0] += a[1] * b[2] - a[2] * b[1];
    n[1] += a[2] * b[0] - a[0] * b[2];
    n[2] += a[0] * b[1] - a[1] * b[0];
  }
  for (int k = 0; k < 3; ++k) {
    origin[k] = c[k];
    normal[k] = n[k];
  }
  return KB_OK;
}

}  // namespace kelbra

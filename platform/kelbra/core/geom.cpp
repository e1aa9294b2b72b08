// Line crossings and circles through two points.
#include "platform/kelbra/core/geom.h"

#include <kelbra/base.h>

#include <cmath>

namespace kelbra {

namespace {

bool finite3(const double v[3]) noexcept {
  return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
}

}  // namespace

int intersect_lines_xy(const double p1[3], const double d1[3], const double p2[3],
                       const double d2[3], double x[3]) noexcept {
  if (!finite3(p1) || !finite3(d1) || !finite3(p2) || !finite3(d2)) return KB_E_INVALID;
  const double l1 = std::hypot(d1[0], d1[1]), l2 = std::hypot(d2[0], d2[1]);
  if (!(l1 > 0.0) || !(l2 > 0.0)) return KB_E_INVALID;
  // Unit directions keep the parallel test and Cramer's rule independent of their lengths.
  const double u1x = d1[0] / l1, u1y = d1[1] / l1, u2x = d2[0] / l2, u2y = d2[1] / l2;
  const double cross = u1x * u2y - u1y * u2x;
  if (std::fabs(cross) <= kParallelSine) return KB_E_PARALLEL;
  const double wx = p2[0] - p1[0], wy = p2[1] - p1[1];
  const double s = (wx * u2y - wy * u2x) / cross;  // distance along line 1
  x[0] = p1[0] + s * u1x;
  x[1] = p1[1] + s * u1y;
  x[2] = 0.0;
  return KB_OK;
}

int circles_through_two_points(const double p1[3], const double p2[3], double radius,
                               const double normal[3], double tol, int* count,
                               double centres[2][3]) noexcept {
  *count = 0;
  if (!finite3(p1) || !finite3(p2) || !finite3(normal) || !std::isfinite(radius) || !(radius > 0.0))
    return KB_E_INVALID;
  const double v[3] = {p2[0] - p1[0], p2[1] - p1[1], p2[2] - p1[2]};
  const double chord = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  if (!(chord >= tol) || chord == 0.0) return KB_E_INVALID;
  double n[3] = {normal[1] * v[2] - normal[2] * v[1], normal[2] * v[0] - normal[0] * v[2],
                 normal[0] * v[1] - normal[1] * v[0]};
  const double nl = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  if (!(nl > 0.0)) return KB_E_INVALID;
  for (double& c : n) c /= nl;
  const double m[3] = {0.5 * (p1[0] + p2[0]), 0.5 * (p1[1] + p2[1]), 0.5 * (p1[2] + p2[2])};
  const double half = 0.5 * chord;
  if (chord > 2.0 * radius + tol) return KB_OK;  // no circle that small reaches both points
  if (chord >= 2.0 * radius - tol) {             // the chord is a diameter
    for (int k = 0; k < 3; ++k) centres[0][k] = m[k];
    *count = 1;
    return KB_OK;
  }
  // (r - c/2)(r + c/2) loses no digits when the chord is nearly the diameter.
  const double h = std::sqrt((radius - half) * (radius + half));
  for (int k = 0; k < 3; ++k) {
    centres[0][k] = m[k] + h * n[k];
    centres[1][k] = m[k] - h * n[k];
  }
  *count = 2;
  return KB_OK;
}

}  // namespace kelbra

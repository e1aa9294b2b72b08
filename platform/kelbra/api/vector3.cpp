// Three-coordinate vector helpers.
#include <kelbra/vector3.h>

#include <cmath>

#include "platform/kelbra/api/null_args.h"

namespace {
using kelbra::api::kNoValue;
using kelbra::api::refuse_null;

void ok(int* rc) {
  if (rc) *rc = KB_OK;
}

// Divides a finite nonzero v whose squared length under- or overflows (beyond about 1e154 or
// below 1e-154) by its length, scaling it by its largest magnitude first. False for a zero
// vector or one with a coordinate that is not finite.
bool normalize_scaled(double v[3]) {
  if (!std::isfinite(v[0]) || !std::isfinite(v[1]) || !std::isfinite(v[2])) return false;
  const double m = std::fmax(std::fabs(v[0]), std::fmax(std::fabs(v[1]), std::fabs(v[2])));
  if (m == 0.0) return false;
  const double s[3] = {v[0] / m, v[1] / m, v[2] / m};
  const double len = std::sqrt(s[0] * s[0] + s[1] * s[1] + s[2] * s[2]);
  for (int i = 0; i < 3; ++i) v[i] = s[i] / len;
  return true;
}
}  // namespace

extern "C" {

KB_API int KbIsNaN(double value) noexcept { return std::isnan(value) ? 1 : 0; }

KB_API long double KbSquaredDistance3d(int* rc, const double p[3], const double q[3]) noexcept {
  if (refuse_null(rc, p, q)) return kNoValue;
  ok(rc);
  const double dx = q[0] - p[0], dy = q[1] - p[1], dz = q[2] - p[2];
  return dx * dx + dy * dy + dz * dz;
}

KB_API long double KbDistance3d(int* rc, const double p[3], const double q[3]) noexcept {
  return std::sqrt(static_cast<double>(KbSquaredDistance3d(rc, p, q)));
}

KB_API void KbNormalize3d(int* rc, double v[3]) noexcept {
  if (refuse_null(rc, v)) return;
  const double len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  if (!(len > 0.0) || !std::isfinite(len)) {
    const bool scaled = normalize_scaled(v);
    if (rc) *rc = scaled ? KB_OK : KB_E_INVALID;
    return;
  }
  v[0] /= len;
  v[1] /= len;
  v[2] /= len;
  ok(rc);
}

KB_API long double KbDot3d(int* rc, const double u[3], const double v[3]) noexcept {
  if (refuse_null(rc, u, v)) return kNoValue;
  ok(rc);
  return u[0] * v[0] + u[1] * v[1] + u[2] * v[2];
}

KB_API void KbCross3d(int* rc, const double u[3], const double v[3], double w[3]) noexcept {
  if (refuse_null(rc, u, v, w)) return;
  const double x = u[1] * v[2] - u[2] * v[1];
  const double y = u[2] * v[0] - u[0] * v[2];
  const double z = u[0] * v[1] - u[1] * v[0];
  w[0] = x;
  w[1] = y;
  w[2] = z;
  ok(rc);
}

KB_API long double KbLength3d(int* rc, const double v[3]) noexcept {
  if (refuse_null(rc, v)) return kNoValue;
  ok(rc);
  return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
}

}  // extern "C"

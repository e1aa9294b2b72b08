// Curvature from the first two derivatives: kappa = |C' x C''| / |C'|^3, the principal normal
// along (C' x C'') x C'.
#include "platform/kelbra/core/curvature.h"

#include <kelbra/base.h>

#include <array>
#include <cmath>

namespace kelbra {
namespace {

void cross(const double* a, const double* b, double* out) noexcept {
  out[0] = a[1] * b[2] - a[2] * b[1];
  out[1] = a[2] * b[0] - a[0] * b[2];
  out[2] = a[0] * b[1] - a[1] * b[0];
}

double norm(const double* a) noexcept { return std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]); }

}  // namespace

int curvature_at(const CurveView& c, double t, Curvature* out) noexcept {
  if (!out) return KB_E_INVALID;
  std::array<double, 9> raw{};
  const int rc = evaluate(c, t, 2, raw.data());
  if (rc != KB_OK) return rc;
  // Lift to three coordinates.
  std::array<double, 9> v{};
  for (int e = 0; e < 3; ++e)
    for (int d = 0; d < c.dim; ++d) v[e * 3 + d] = raw[e * c.dim + d];
  const double* p = v.data();
  *out = Curvature{};
  for (int d = 0; d < 3; ++d) out->point[d] = out->centre[d] = p[d];
  // Both derivatives divided by a power of two near |C'|: kappa = |C' x C''| / |C'|^3 keeps its
  // value, its parts stay in range for tiny and huge curves, and the scaling is exact.
  double top = 0.0;
  for (int d = 0; d < 3; ++d) top = std::fmax(top, std::fabs(v[3 + d]));
  if (!(top > 0.0)) return KB_OK;
  int e = 0;
  (void)std::frexp(top, &e);
  std::array<double, 3> d1{}, d2{};
  for (int d = 0; d < 3; ++d) {
    d1[d] = std::ldexp(v[3 + d], -e);
    d2[d] = std::ldexp(v[6 + d], -e);
  }
  const double speed = norm(d1.data());
  if (!(speed > 0.0)) return KB_OK;
  std::array<double, 3> b{};
  cross(d1.data(), d2.data(), b.data());
  const double bn = norm(b.data());
  if (!(bn > kStraight * speed * norm(d2.data()))) {
    out->curvature = 0.0;
    return KB_OK;
  }
  out->curvature = std::ldexp(bn / (speed * speed * speed), -e);
  out->radius = 1.0 / out->curvature;
  // Principal normal (C' x C'') x C', of length bn * speed in the scaled derivatives.
  std::array<double, 3> nrm{};
  cross(b.data(), d1.data(), nrm.data());
  const double len = bn * speed;
  for (int d = 0; d < 3; ++d) out->centre[d] = p[d] + out->radius * (nrm[d] / len);
  return KB_OK;
}

}  // namespace kelbra

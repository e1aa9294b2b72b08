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
  const double* d1 = v.data() + 3;
  const double* d2 = v.data() + 6;
  *out = Curvature{};
  for (int d = 0; d < 3; ++d) out->point[d] = out->centre[d] = p[d];
  const double speed = norm(d1);
  if (!(speed > 0.0)) return KB_OK;
  std::array<double, 3> b{};
  cross(d1, d2, b.data());
  const double bn = norm(b.data());
  if (!(bn > kStraight * speed * norm(d2))) {
    out->curvature = 0.0;
    return KB_OK;
  }
  out->curvature = bn / (speed * speed * speed);
  out->radius = 1.0 / out->curvature;
  // Principal normal (C' x C'') x C', of length bn * speed.
  std::array<double, 3> nrm{};
  cross(b.data(), d1, nrm.data());
  const double f = out->radius / (bn * speed);
  for (int d = 0; d < 3; ++d) out->centre[d] = p[d] + f * nrm[d];
  return KB_OK;
}

}  // namespace kelbra

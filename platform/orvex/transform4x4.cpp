// Vectors under a transformation, and 4x4 matrices applied to row vectors.
#include <orvex.h>

#include <cmath>

#include "transform_formula.h"

extern "C" {

OV_API GVector2d* OvTransfApplyVector(GVector2d* result, const GTransf2d* t,
                                      const GVector2d* v) noexcept {
  if (!result || !t || !v) return nullptr;
  *result = ov::transform_vector(*t, *v);  // result may be v
  return result;
}

OV_API void OvTransf4x4Apply(const double m[16], const GPosition2d* p, GPosition2d* result,
                             int* rc) noexcept {
  if (!m || !p || !result) {
    if (rc) *rc = 1;
    return;
  }
  const double x = p->x * m[0] + p->y * m[4] + m[12];
  const double y = p->x * m[1] + p->y * m[5] + m[13];
  const double w = p->x * m[3] + p->y * m[7] + 1.0;
  const bool ok = std::fabs(w) >= 0x1p-52 && std::isfinite(x / w) && std::isfinite(y / w);
  if (ok) *result = GPosition2d{x / w, y / w};
  if (rc) *rc = ok ? 0 : 1;
}

OV_API void OvTransfFrom4x4(const double m[16], GTransf2d* result, int* rc) noexcept {
  if (!m || !result) {
    if (rc) *rc = 1;
    return;
  }
  // X = a x + c y, Y = b x + d y in the vector library's storage order.
  const double a = m[0], b = m[1], c = m[4], d = m[5];
  const double s = std::sqrt(a * a + c * c);
  const bool ok = s > 0.0 && std::isfinite(s);
  if (ok) {
    const unsigned char mirror = a * d - b * c < 0.0 ? 1 : 0;
    *result = GTransf2d{{a / s, b / s, c / s, d / s}, {m[12], m[13]}, s, {0, mirror, 0}};
  }
  if (rc) *rc = ok ? 0 : 1;
}

}  // extern "C"

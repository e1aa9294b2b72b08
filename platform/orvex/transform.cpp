// Transformations: a position maps to scale * (matrix * p) + translation.
#include <orvex.h>

#include <cmath>

#include "null_args.h"
#include "transform_formula.h"

extern "C" {

OV_API GTransf2d* OvTransfIdentity(GTransf2d* result) noexcept {
  if (!result) return nullptr;
  *result = GTransf2d{{1.0, 0.0, 0.0, 1.0}, {0.0, 0.0}, 1.0, {0, 0, 0}};
  return result;
}

OV_API GTransf2d* OvTransfRotation(GTransf2d* result, const GPosition2d* centre,
                                   double angle) noexcept {
  if (ov::any_null(result, centre)) return nullptr;
  const double c = std::cos(angle), s = std::sin(angle);
  // p' = R (p - centre) + centre, with R = [c -s; s c] stored column-wise as (a, b, c, d).
  const GMatrix2d m{c, s, -s, c};
  const GVector2d t{centre->x - (m.a * centre->x + m.c * centre->y),
                    centre->y - (m.b * centre->x + m.d * centre->y)};
  *result = GTransf2d{m, t, 1.0, {0, 0, 0}};
  return result;
}

OV_API void OvTransfInverse(const GTransf2d* t, GTransf2d* result, int* rc) noexcept {
  if (ov::any_null(t, result)) {
    if (rc) *rc = 1;
    return;
  }
  const GMatrix2d& m = t->matrix;
  const double det = m.a * m.d - m.b * m.c;
  if (!(det != 0.0) || !(t->scale != 0.0) || !std::isfinite(det) || !std::isfinite(t->scale)) {
    if (rc) *rc = 1;
    return;
  }
  // p = M^-1 (p' - tr) / s  =  (1/s) M^-1 p' - (1/s) M^-1 tr
  const GMatrix2d inv{m.d / det, -m.b / det, -m.c / det, m.a / det};
  const double s = 1.0 / t->scale;
  const GVector2d tr{-s * (inv.a * t->translation.x + inv.c * t->translation.y),
                     -s * (inv.b * t->translation.x + inv.d * t->translation.y)};
  GTransf2d out{inv, tr, s, {t->flags[0], t->flags[1], t->flags[2]}};
  *result = out;
  if (rc) *rc = 0;
}

OV_API GPosition2d* OvTransfApply(GPosition2d* result, const GTransf2d* t,
                                  const GPosition2d* p) noexcept {
  if (ov::any_null(result, t, p)) return nullptr;
  *result = ov::transform_point(*t, *p);  // result may be p
  return result;
}

}  // extern "C"

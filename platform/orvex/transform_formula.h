// The formulas of a transformation, written once for the vector library's exported functions and
// for the geometry library's curves (inline, so a loop over many points makes no call per point).
// A position maps to scale * (matrix * p) + translation, a vector to scale * (matrix * v) and a
// unit direction to matrix * u (the matrix is a rotation or reflection, so u stays unit). The
// order of the operations is part of the result: every caller gets the same bits.
#pragma once

#include <orvex.h>

namespace ov {

[[nodiscard]] inline GPosition2d transform_point(const GTransf2d& t,
                                                 const GPosition2d& p) noexcept {
  const GMatrix2d& m = t.matrix;
  return {t.scale * (m.a * p.x + m.c * p.y) + t.translation.x,
          t.scale * (m.b * p.x + m.d * p.y) + t.translation.y};
}

[[nodiscard]] inline GVector2d transform_vector(const GTransf2d& t, const GVector2d& v) noexcept {
  const GMatrix2d& m = t.matrix;
  return {t.scale * (m.a * v.x + m.c * v.y), t.scale * (m.b * v.x + m.d * v.y)};
}

[[nodiscard]] inline GUnitVector2d transform_direction(const GTransf2d& t,
                                                       const GUnitVector2d& u) noexcept {
  const GMatrix2d& m = t.matrix;
  return {m.a * u.x + m.c * u.y, m.b * u.x + m.d * u.y};
}

}  // namespace ov

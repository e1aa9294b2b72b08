// Curvature of a curve at a parameter: radius, curvature and centre of curvature.
#pragma once

#include "platform/kelbra/core/eval.h"

namespace kelbra {

// `radius` -1 when the curve is straight at t (|C' x C''| <= kStraight |C'| |C''|) or has no
// tangent there (C' = 0); `curvature` 0 when straight, -1 without tangent; `centre` = C(t) +
// radius * principal normal, C(t) itself when the radius is missing. Coordinates beyond the
// view's dim are 0.
struct Curvature {
  double radius = -1.0;
  double curvature = -1.0;
  double point[3] = {0.0, 0.0, 0.0};
  double centre[3] = {0.0, 0.0, 0.0};
};

inline constexpr double kStraight = 1e-14;

// Codes of evaluate().
[[nodiscard]] int curvature_at(const CurveView& c, double t, Curvature* out) noexcept;

}  // namespace kelbra

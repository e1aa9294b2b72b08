// The largest distance between two curves that share a parameter: dense samples on every span of
// either curve, then golden-section refinement around the worst of them, so a maximum between
// two samples is found to the refinement's accuracy rather than missed.
#pragma once

#include "platform/kelbra/core/eval.h"

namespace kelbra {

struct Deviation {
  double distance = 0.0;  // largest |a(t) - b(t)| found (Cartesian)
  double at = 0.0;        // its parameter
};

// Over [t0, t1] (t0 <= t1; both curves are evaluated at every parameter of it, beyond their
// domains by extension). Both views must be usable (check_view) and of the same dimension.
// Returns KB_OK, the codes of evaluate, or KB_E_INVALID.
[[nodiscard]] int parametric_deviation(const CurveView& a, const CurveView& b, double t0, double t1,
                                       Deviation* out) noexcept;

}  // namespace kelbra

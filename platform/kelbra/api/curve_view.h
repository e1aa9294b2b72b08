// The exchange record seen by the kernel: a checked view of its arrays. Internal to the spline
// library.
#pragma once

#include <kelbra/record.h>

#include "platform/kelbra/core/eval.h"

namespace kelbra::api {

// KB_OK and the view (three coordinates a pole, weighted when rational) of a usable record;
// KB_E_INVALID for a null or inconsistent record, KB_E_ORDER for an order above 50.
[[nodiscard]] int view_of(const TAVbsp_curve* curve, CurveView* view) noexcept;

// The arc-length tolerance: `tol` itself when positive, settings number 15 when 0; -1 for a
// negative or non-finite value (refused).
[[nodiscard]] double arc_tolerance(double tol) noexcept;

}  // namespace kelbra::api

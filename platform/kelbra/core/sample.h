// Samples of a curve dense enough for its chords to stay within a tolerance: each span is cut
// into equal parameter steps, as many as a bound M of its second derivative asks for
// (a chord over a step h stays within M h^2 / 8 of the curve).
#pragma once

#include <cstddef>

#include "platform/kelbra/core/eval.h"

namespace kelbra {

// Steps of each non-empty span of the domain (steps[i] for the i-th one, at least 1), written
// when `steps` is not null; *spans is their number and *points the sample count (the sum of the
// steps plus one). M is the Bezier form's bound p (p - 1) max |second difference| / h^2 for a
// polynomial curve and 1.5 times the largest |C''| of 4 order + 1 samples for a rational one.
// KB_E_INVALID for a tolerance that is not finite and positive; codes of evaluate.
[[nodiscard]] int span_steps(const CurveView& c, double tol, std::size_t* steps, std::size_t* spans,
                             std::size_t* points) noexcept;

// The samples for the given steps: points (dim coordinates each) and parameters (may be null),
// the domain's start first and its end last.
[[nodiscard]] int sample_spans(const CurveView& c, const std::size_t* steps, double* points,
                               double* params) noexcept;

}  // namespace kelbra

// Evaluation at many parameters: the spans are walked instead of searched, and a span that takes
// several parameters in a row is turned once into its Taylor polynomial about the span's middle,
// which is then summed by Horner's rule for each of them.
#pragma once

#include <cstddef>
#include <span>

#include "platform/kelbra/core/eval.h"

namespace kelbra {

// Position and derivatives 0..nder at every parameter, in the order given: out holds
// params.size() * (nder + 1) * dim values, parameter i at out[i * (nder + 1) * dim], position
// first. The parameters may come in any order; ascending runs are the fast path. Parameters
// outside the domain extend the end pieces, as evaluate() does. Returns KB_OK; the codes of
// check_view; KB_E_INVALID for nder outside 0..kMaxDeriv, a null out with parameters, or a
// parameter that is not finite (the values before it are written); KB_E_WEIGHT_SUM when a
// rational weight sum is not positive where it is needed.
[[nodiscard]] int evaluate_many(const CurveView& c, std::span<const double> params, int nder,
                                double* out) noexcept;

}  // namespace kelbra

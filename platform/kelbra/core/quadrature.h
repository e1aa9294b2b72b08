// Gauss-Legendre rules on [0, 1] and the weighted sums of integrand values at their abscissae,
// for integrals over the Bezier segments of a curve. No state and no allocation: the rules of
// the counts the integrations use are tables made at compile time, any other count is computed
// into the caller's arrays.
#pragma once

#include <cstddef>
#include <span>

namespace kelbra {

// The largest point count a rule is computed for.
inline constexpr int kMaxGaussPoints = 100;

// The rule of `n` points on [0, 1] (1 <= n <= kMaxGaussPoints): abscissae ascending in
// (0, 1), symmetric about 1/2, weights positive and summing to 1; it integrates polynomials of
// degree up to 2n - 1 exactly. The counts 4, 12, 20, 40 and 80 come from the tables. Each array
// holds at least n values. KB_E_INVALID for another n or short arrays.
[[nodiscard]] int gauss_legendre(int n, std::span<double> abscissae,
                                 std::span<double> weights) noexcept;

// sums[j] = sum over i of weights[i] * values[j * n + i] (n = weights.size()), each sum
// compensated (Neumaier), for the sums.size() rows of values. KB_E_INVALID when `values` holds
// fewer than n * sums.size() values.
[[nodiscard]] int weighted_sums(std::span<const double> weights, std::span<const double> values,
                                std::span<double> sums) noexcept;

}  // namespace kelbra

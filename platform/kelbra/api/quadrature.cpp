// C interface of the Bezier-segment integration pieces: argument checks around the kernel.
#include "platform/kelbra/core/quadrature.h"

#include <kelbra/quadrature.h>

#include <climits>
#include <cstddef>

#include "platform/kelbra/core/bezier_span.h"

namespace {

void put(int* rc, int code) {
  if (rc) *rc = code;
}

}  // namespace

extern "C" {

// Turns the raw pointers into sized spans for the kernel, so the caller's arrays must really hold
// dim * numPoles poles values, order + numPoles knots and dim * order segment values.
KB_API void KbExtractBezierSegment(int order, int numPoles, int dim, const double* poles,
                                   const double* knots, int span, double* segment,
                                   int* rc) noexcept {
  // The limits keep the knot count and the number of pole values within int; the product is formed
  // in long long so that it cannot wrap before the comparison.
  if (!poles || !knots || !segment || order < 2 || dim < 1 || numPoles < order || span < 0 ||
      numPoles > INT_MAX - order || static_cast<long long>(dim) * numPoles > INT_MAX) {
    // The order only selects the code here; it is not one of the conditions that lead to this
    // branch.
    put(rc, order > 50 ? KB_E_ORDER : KB_E_INVALID);
    return;
  }
  // For order 4, 10 poles and dim 3 this gives 30 pole values, 14 knots and 12 segment values.
  const auto n = static_cast<std::size_t>(numPoles), d = static_cast<std::size_t>(dim),
             k = static_cast<std::size_t>(order);
  put(rc, kelbra::extract_bezier_span(order, n, dim, {poles, d * n}, {knots, n + k},
                                      static_cast<std::size_t>(span), {segment, d * k}));
}

KB_API void KbGaussLegendre(int count, double* abscissae, double* weights, int* rc) noexcept {
  if (!abscissae || !weights || count < 1) {
    put(rc, KB_E_INVALID);
    return;
  }
  const auto n = static_cast<std::size_t>(count);
  put(rc, kelbra::gauss_legendre(count, {abscissae, n}, {weights, n}));
}

// values must hold count * numSums numbers and sums has room for numSums; weights holds count.
KB_API void KbWeightedSums(int count, const double* weights, int numSums, const double* values,
                           double* sums, int* rc) noexcept {
  if (!weights || !values || !sums || count < 1 || numSums < 1 ||
      static_cast<long long>(count) * numSums > INT_MAX) {
    put(rc, KB_E_INVALID);
    return;
  }
  const auto n = static_cast<std::size_t>(count), k = static_cast<std::size_t>(numSums);
  put(rc, kelbra::weighted_sums({weights, n}, {values, n * k}, {sums, k}));
}

}  // extern "C"

// Inline forms of the span search and the basis triangle, shared by the kernel files that
// loop over many parameters (evaluation, arc length). Internal to the kernel.
#pragma once

#include <array>
#include <cstddef>

#include "platform/kelbra/core/basis.h"

namespace kelbra::detail {

// Orders with an unrolled instantiation of their own.
inline constexpr int kFixedOrders = 6;

// Span of t (see kelbra::find_span): a branch-free binary search for the last knot index in
// [order-1, num_poles-1] with knots[s] <= t, then a step off an empty span.
[[nodiscard]] inline std::size_t find_span(const double* u, int order, std::size_t n,
                                           double t) noexcept {
  const std::size_t first = static_cast<std::size_t>(order) - 1;
  const double* base = u + first;
  std::size_t len = n - first;
  while (len > 1) {
    const std::size_t half = len >> 1;
    base = base[half] <= t ? base + half : base;
    len -= half;
  }
  std::size_t s = static_cast<std::size_t>(base - u);
  if (!(u[s] < u[s + 1])) {
    // Only the ends can land here: below a repeated start knot, or at a repeated end knot.
    if (s == first) {
      while (s + 1 < n && !(u[s] < u[s + 1])) ++s;
    } else {
      while (s > first && !(u[s] < u[s + 1])) --s;
    }
  }
  return s;
}

// Reciprocals of the knot differences of span s, level j = 1..p: inv[j*B + r] =
// 1 / (u[s+r+1] - u[s+1+r-j]) for r = 0..j-1. Every difference covers the span, so all are
// positive on a non-empty span.
template <int B>
inline void reciprocals(const double* u, int k, std::size_t s, double* inv) noexcept {
  for (int j = 1; j < k; ++j)
    for (int r = 0; r < j; ++r)
      inv[j * B + r] = 1.0 / (u[s + static_cast<std::size_t>(r) + 1] -
                              u[s + 1 + static_cast<std::size_t>(r) - static_cast<std::size_t>(j)]);
}

// The k nonzero basis values at t on span s. KC > 0: the order is the constant KC.
template <int KC>
inline void basis_k(const double* u, int order, std::size_t s, double t, double* n) noexcept {
  constexpr int B = KC > 0 ? KC : kMaxOrder;
  const int k = KC > 0 ? KC : order;
  std::array<double, B> left;
  std::array<double, B> right;
  std::array<double, B * B> inv;
  reciprocals<B>(u, k, s, inv.data());
  for (int j = 1; j < k; ++j) {
    left[j] = t - u[s + 1 - static_cast<std::size_t>(j)];
    right[j] = u[s + static_cast<std::size_t>(j)] - t;
  }
  n[0] = 1.0;
  for (int j = 1; j < k; ++j) {
    double saved = 0.0;
    for (int r = 0; r < j; ++r) {
      const double temp = n[r] * inv[j * B + r];
      n[r] = saved + right[r + 1] * temp;
      saved = left[j - r] * temp;
    }
    n[j] = saved;
  }
}

inline void basis(const double* u, int order, std::size_t s, double t, double* n) noexcept {
  switch (order) {
    case 1: n[0] = 1.0; return;
    case 2: basis_k<2>(u, 2, s, t, n); return;
    case 3: basis_k<3>(u, 3, s, t, n); return;
    case 4: basis_k<4>(u, 4, s, t, n); return;
    case 5: basis_k<5>(u, 5, s, t, n); return;
    case 6: basis_k<6>(u, 6, s, t, n); return;
    default: basis_k<0>(u, order, s, t, n); return;
  }
}

// Values and derivatives 0..nder of the nonzero basis functions, out[d*k + j]; rows above the
// degree are zero. The triangle of values is the one of basis_k, kept whole (ndu[r][j], upper
// part) so that the derivative coefficients can be formed from it.
template <int KC>
inline void basis_derivatives_k(const double* u, int order, std::size_t s, double t, int nder,
                                double* out) noexcept {
  constexpr int B = KC > 0 ? KC : kMaxOrder;
  const int k = KC > 0 ? KC : order;
  const int p = k - 1;
  std::array<double, B> left;
  std::array<double, B> right;
  std::array<double, B * B> inv;
  std::array<double, B * B> ndu;
  std::array<double, 2 * B> a;
  reciprocals<B>(u, k, s, inv.data());
  ndu[0] = 1.0;
  for (int j = 1; j <= p; ++j) {
    left[j] = t - u[s + 1 - static_cast<std::size_t>(j)];
    right[j] = u[s + static_cast<std::size_t>(j)] - t;
    double saved = 0.0;
    for (int r = 0; r < j; ++r) {
      const double temp = ndu[r * B + j - 1] * inv[j * B + r];
      ndu[r * B + j] = saved + right[r + 1] * temp;
      saved = left[j - r] * temp;
    }
    ndu[j * B + j] = saved;
  }
  for (int j = 0; j <= p; ++j) out[j] = ndu[j * B + p];
  const int top = nder < p ? nder : p;
  for (int r = 0; r <= p; ++r) {
    double* a1 = a.data();
    double* a2 = a.data() + B;
    a1[0] = 1.0;
    for (int d = 1; d <= top; ++d) {
      double sum = 0.0;
      const int rk = r - d;
      const int pk = p - d;
      // inv at level pk+1, index i: 1 / (knot difference ndu[pk+1][i] of the full table).
      const double* level = inv.data() + (pk + 1) * B;
      if (r >= d) {
        a2[0] = a1[0] * level[rk];
        sum = a2[0] * ndu[rk * B + pk];
      }
      const int j1 = rk >= -1 ? 1 : -rk;
      const int j2 = r - 1 <= pk ? d - 1 : p - r;
      for (int j = j1; j <= j2; ++j) {
        a2[j] = (a1[j] - a1[j - 1]) * level[rk + j];
        sum += a2[j] * ndu[(rk + j) * B + pk];
      }
      if (r <= pk) {
        a2[d] = -a1[d - 1] * level[r];
        sum += a2[d] * ndu[r * B + pk];
      }
      out[d * k + r] = sum;
      double* swap = a1;
      a1 = a2;
      a2 = swap;
    }
  }
  double factor = p;
  for (int d = 1; d <= top; ++d) {
    for (int j = 0; j <= p; ++j) out[d * k + j] *= factor;
    factor *= p - d;
  }
  for (int d = top + 1; d <= nder; ++d)
    for (int j = 0; j <= p; ++j) out[d * k + j] = 0.0;
}

inline void basis_derivatives(const double* u, int order, std::size_t s, double t, int nder,
                              double* out) noexcept {
  switch (order) {
    case 1:
      out[0] = 1.0;
      for (int d = 1; d <= nder; ++d) out[d] = 0.0;
      return;
    case 2: basis_derivatives_k<2>(u, 2, s, t, nder, out); return;
    case 3: basis_derivatives_k<3>(u, 3, s, t, nder, out); return;
    case 4: basis_derivatives_k<4>(u, 4, s, t, nder, out); return;
    case 5: basis_derivatives_k<5>(u, 5, s, t, nder, out); return;
    case 6: basis_derivatives_k<6>(u, 6, s, t, nder, out); return;
    default: basis_derivatives_k<0>(u, order, s, t, nder, out); return;
  }
}

}  // namespace kelbra::detail

// Inline forms of the span search and the basis triangle, shared by the kernel files that
// loop over many parameters (evaluation, arc length). Internal to the kernel.
#pragma once

#include <array>
#include <cstddef>
#include <limits>

#include "platform/kelbra/core/basis.h"

namespace kelbra::detail {

// Orders with an unrolled instantiation of their own.
inline constexpr int kFixedOrders = 6;
// Full unrolling of the short fixed-order loops keeps the triangle in registers.
#define KELBRA_UNROLL _Pragma("GCC unroll 16")

inline constexpr double kSmallestNormal = std::numeric_limits<double>::min();
inline constexpr double kLargestFinite = std::numeric_limits<double>::max();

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
inline void reciprocals_direct(const double* u, int k, std::size_t s, double* inv) noexcept {
  KELBRA_UNROLL
  for (int j = 1; j < k; ++j) KELBRA_UNROLL
  for (int r = 0; r < j; ++r)
    inv[j * B + r] = 1.0 / (u[s + static_cast<std::size_t>(r) + 1] -
                            u[s + 1 + static_cast<std::size_t>(r) - static_cast<std::size_t>(j)]);
}

// The same for a fixed small order B, with one division: the running products of the
// differences are inverted once and unwound (each reciprocal within a few ulps). Products
// that leave the normal range fall back to one division each.
template <int B>
inline void reciprocals(const double* u, int k, std::size_t s, double* inv) noexcept {
  if constexpr (B > kFixedOrders || B < 3) {
    reciprocals_direct<B>(u, k, s, inv);
  } else {
    constexpr int m = B * (B - 1) / 2;
    std::array<double, m> d;
    std::array<double, m> run;
    int i = 0;
    KELBRA_UNROLL
    for (int j = 1; j < B; ++j) KELBRA_UNROLL
    for (int r = 0; r < j; ++r, ++i)
      d[i] = u[s + static_cast<std::size_t>(r) + 1] -
             u[s + 1 + static_cast<std::size_t>(r) - static_cast<std::size_t>(j)];
    run[0] = d[0];
    // Bitwise on purpose (no branches in the unrolled loop); unsigned keeps compilers quiet.
    unsigned normal = unsigned{run[0] >= kSmallestNormal} & unsigned{run[0] <= kLargestFinite};
    KELBRA_UNROLL
    for (i = 1; i < m; ++i) {
      run[i] = run[i - 1] * d[i];
      normal &= unsigned{run[i] >= kSmallestNormal} & unsigned{run[i] <= kLargestFinite};
    }
    if (!normal) {
      reciprocals_direct<B>(u, k, s, inv);
      return;
    }
    std::array<double, m> out;
    double rest = 1.0 / run[m - 1];  // 1 / (d[0] ... d[i]) as i goes down
    KELBRA_UNROLL
    for (i = m - 1; i > 0; --i) {
      out[i] = rest * run[i - 1];
      rest *= d[i];
    }
    out[0] = rest;
    i = 0;
    KELBRA_UNROLL
    for (int j = 1; j < B; ++j) KELBRA_UNROLL
    for (int r = 0; r < j; ++r, ++i) inv[j * B + r] = out[i];
  }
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
  KELBRA_UNROLL
  for (int j = 1; j < k; ++j) {
    left[j] = t - u[s + 1 - static_cast<std::size_t>(j)];
    right[j] = u[s + static_cast<std::size_t>(j)] - t;
  }
  n[0] = 1.0;
  KELBRA_UNROLL
  for (int j = 1; j < k; ++j) {
    double saved = 0.0;
    KELBRA_UNROLL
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
    case 1:
      n[0] = 1.0;
      return;
    case 2:
      basis_k<2>(u, 2, s, t, n);
      return;
    case 3:
      basis_k<3>(u, 3, s, t, n);
      return;
    case 4:
      basis_k<4>(u, 4, s, t, n);
      return;
    case 5:
      basis_k<5>(u, 5, s, t, n);
      return;
    case 6:
      basis_k<6>(u, 6, s, t, n);
      return;
    default:
      basis_k<0>(u, order, s, t, n);
      return;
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
  KELBRA_UNROLL
  for (int j = 1; j <= p; ++j) {
    left[j] = t - u[s + 1 - static_cast<std::size_t>(j)];
    right[j] = u[s + static_cast<std::size_t>(j)] - t;
    double saved = 0.0;
    KELBRA_UNROLL
    for (int r = 0; r < j; ++r) {
      const double temp = ndu[r * B + j - 1] * inv[j * B + r];
      ndu[r * B + j] = saved + right[r + 1] * temp;
      saved = left[j - r] * temp;
    }
    ndu[j * B + j] = saved;
  }
  KELBRA_UNROLL
  for (int j = 0; j <= p; ++j) out[j] = ndu[j * B + p];
  const int top = nder < p ? nder : p;
  KELBRA_UNROLL
  for (int r = 0; r <= p; ++r) {
    double* a1 = a.data();
    double* a2 = a.data() + B;
    a1[0] = 1.0;
    KELBRA_UNROLL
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
      KELBRA_UNROLL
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
  KELBRA_UNROLL
  for (int d = 1; d <= top; ++d) {
    KELBRA_UNROLL
    for (int j = 0; j <= p; ++j) out[d * k + j] *= factor;
    factor *= p - d;
  }
  KELBRA_UNROLL
  for (int d = top + 1; d <= nder; ++d) KELBRA_UNROLL
  for (int j = 0; j <= p; ++j) out[d * k + j] = 0.0;
}

inline void basis_derivatives(const double* u, int order, std::size_t s, double t, int nder,
                              double* out) noexcept {
  switch (order) {
    case 1:
      out[0] = 1.0;
      KELBRA_UNROLL
      for (int d = 1; d <= nder; ++d) out[d] = 0.0;
      return;
    case 2:
      basis_derivatives_k<2>(u, 2, s, t, nder, out);
      return;
    case 3:
      basis_derivatives_k<3>(u, 3, s, t, nder, out);
      return;
    case 4:
      basis_derivatives_k<4>(u, 4, s, t, nder, out);
      return;
    case 5:
      basis_derivatives_k<5>(u, 5, s, t, nder, out);
      return;
    case 6:
      basis_derivatives_k<6>(u, 6, s, t, nder, out);
      return;
    default:
      basis_derivatives_k<0>(u, order, s, t, nder, out);
      return;
  }
}

// de Boor's algorithm in place on the k active poles of span s (G coordinates each, row by
// row): the point at t ends in row k - 1. Each level blends neighbours with
// alpha = (t - u[i]) / (u[i+p+1-r] - u[i]); the divisions of one level are independent.
template <int KC, int G>
inline void de_boor(const double* u, int order, std::size_t s, double t, double* d) noexcept {
  const int p = (KC > 0 ? KC : order) - 1;
  const std::size_t base = s - static_cast<std::size_t>(p);
  KELBRA_UNROLL
  for (int r = 1; r <= p; ++r) {
    KELBRA_UNROLL
    for (int j = p; j >= r; --j) {
      const std::size_t i = base + static_cast<std::size_t>(j);
      const double a = (t - u[i]) / (u[i + static_cast<std::size_t>(p + 1 - r)] - u[i]);
      double* hi = d + j * G;
      const double* lo = hi - G;
      KELBRA_UNROLL
      for (int g = 0; g < G; ++g) hi[g] = lo[g] + a * (hi[g] - lo[g]);
    }
  }
}

// Derivatives 0..nder at t of the curve on span s whose k active poles (G coordinates each,
// homogeneous when rational) are `local`, row by row: out[e*G + g]. The derivative poles of
// the span are formed level by level (forward differences scaled by the reciprocals of the
// triangle), and level e is summed with the degree p - e basis values, which the triangle
// leaves on its way to degree p. Rows above the degree are zero.
template <int KC, int G>
inline void span_derivatives(const double* u, int order, std::size_t s, double t, int nder,
                             const double* local, double* out) noexcept {
  constexpr int B = KC > 0 ? KC : kMaxOrder;
  const int k = KC > 0 ? KC : order;
  const int p = k - 1;
  std::array<double, B> left;
  std::array<double, B> right;
  std::array<double, B * B> inv;
  std::array<double, B * B> level;  // level[j*B + r]: degree-j basis value r on the span
  std::array<double, B * G> q;
  reciprocals<B>(u, k, s, inv.data());
  KELBRA_UNROLL
  for (int j = 1; j <= p; ++j) {
    left[j] = t - u[s + 1 - static_cast<std::size_t>(j)];
    right[j] = u[s + static_cast<std::size_t>(j)] - t;
  }
  level[0] = 1.0;
  KELBRA_UNROLL
  for (int j = 1; j <= p; ++j) {
    double saved = 0.0;
    KELBRA_UNROLL
    for (int r = 0; r < j; ++r) {
      const double temp = level[(j - 1) * B + r] * inv[j * B + r];
      level[j * B + r] = saved + right[r + 1] * temp;
      saved = left[j - r] * temp;
    }
    level[j * B + j] = saved;
  }
  KELBRA_UNROLL
  for (int i = 0; i < k * G; ++i) q[i] = local[i];
  const int top = nder < p ? nder : p;
  KELBRA_UNROLL
  for (int e = 0; e <= top; ++e) {
    if (e > 0) {
      const double f = p - e + 1;
      const double* rec = inv.data() + (p - e + 1) * B;
      KELBRA_UNROLL
      for (int j = 0; j <= p - e; ++j) KELBRA_UNROLL
      for (int g = 0; g < G; ++g) q[j * G + g] = f * (q[(j + 1) * G + g] - q[j * G + g]) * rec[j];
    }
    const double* n = level.data() + (p - e) * B;
    KELBRA_UNROLL
    for (int g = 0; g < G; ++g) {
      double sum = 0.0;
      KELBRA_UNROLL
      for (int j = 0; j <= p - e; ++j) sum += n[j] * q[j * G + g];
      out[e * G + g] = sum;
    }
  }
  KELBRA_UNROLL
  for (int i = (top + 1) * G; i < (nder + 1) * G; ++i) out[i] = 0.0;
}

}  // namespace kelbra::detail

// Chebyshev series: discrete transform, Clenshaw evaluation, economisation by halving and the
// change to the Bernstein basis (through the monomial basis; degrees stay below kMaxSeries).
#include "platform/kelbra/core/series.h"

#include <kelbra/base.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace kelbra {

namespace {

constexpr double kPi = 3.141592653589793;

// Series of f re-expanded on [ta, tb] in the local variable s = (2 t - ta - tb) / (tb - ta).
void re_expand(int n, const double* c, double ta, double tb, double* out) {
  std::array<double, kMaxSeries> t{}, v{};
  chebyshev_nodes(n, t.data());
  for (int i = 0; i < n; ++i)
    v[i] = chebyshev_value(n, c, 0.5 * (ta + tb) + 0.5 * (tb - ta) * t[i]);
  chebyshev_coefficients(n, v.data(), out);
}

// Bound on the distance of a span's Bezier form from its series: the dropped terms (|T_j| <= 1)
// plus the larger of the end corrections, since span_bezier moves the end poles by the dropped
// terms' values at s = -1 and s = 1 and the two end basis functions sum to at most 1.
double economy_error(int n, const double* cx, const double* cy, int order) {
  double e = 0.0, lo_x = 0.0, lo_y = 0.0, hi_x = 0.0, hi_y = 0.0;
  for (int j = order; j < n; ++j) {
    e += std::hypot(cx[j], cy[j]);
    const double sign = j % 2 == 0 ? 1.0 : -1.0;
    lo_x += sign * cx[j];
    lo_y += sign * cy[j];
    hi_x += cx[j];
    hi_y += cy[j];
  }
  return e + std::max(std::hypot(lo_x, lo_y), std::hypot(hi_x, hi_y));
}

// Bernstein coefficients on u in [0, 1] of sum_{j < order} c_j T_j(2 u - 1).
void to_bernstein(const double* c, int order, double* b) {
  const int p = order - 1;
  std::array<double, kMaxSeries> mono{}, tprev{}, tcur{}, tnext{};
  // Monomial coefficients in s of T_0 and T_1, then the recurrence T_{j+1} = 2 s T_j - T_{j-1}.
  tprev[0] = 1.0;
  mono[0] += c[0];
  if (p >= 1) {
    tcur[1] = 1.0;
    mono[1] += c[1];
  }
  for (int j = 1; j < p; ++j) {
    tnext.fill(0.0);
    for (int k = 0; k <= j; ++k) tnext[k + 1] += 2.0 * tcur[k];
    for (int k = 0; k <= j - 1; ++k) tnext[k] -= tprev[k];
    for (int k = 0; k <= j + 1; ++k) mono[k] += c[j + 1] * tnext[k];
    tprev = tcur;
    tcur = tnext;
  }
  // s = 2 u - 1: sum_k m_k (2u - 1)^k = sum_i a_i u^i.
  std::array<double, kMaxSeries> a{};
  for (int k = 0; k <= p; ++k) {
    // (2u - 1)^k = sum_i C(k, i) 2^i u^i (-1)^(k - i)
    double binom = 1.0;
    for (int i = 0; i <= k; ++i) {
      const double sign = ((k - i) % 2 == 0) ? 1.0 : -1.0;
      a[i] += mono[k] * binom * std::ldexp(1.0, i) * sign;
      binom = binom * (k - i) / (i + 1);
    }
  }
  // b_i = sum_{j <= i} C(i, j) / C(p, j) a_j
  for (int i = 0; i <= p; ++i) {
    double sum = 0.0, cij = 1.0, cpj = 1.0;
    for (int j = 0; j <= i; ++j) {
      sum += cij / cpj * a[j];
      cij = cij * (i - j) / (j + 1);
      cpj = cpj * (p - j) / (j + 1);
    }
    b[i] = sum;
  }
}

}  // namespace

void chebyshev_nodes(int n, double* t) noexcept {
  for (int i = 0; i < n; ++i) t[i] = std::cos((2 * i + 1) * kPi / (2 * n));
}

void chebyshev_coefficients(int n, const double* values, double* coeffs) noexcept {
  for (int j = 0; j < n; ++j) {
    double s = 0.0;
    for (int i = 0; i < n; ++i) s += values[i] * std::cos(j * (2 * i + 1) * kPi / (2 * n));
    coeffs[j] = (j == 0 ? 1.0 : 2.0) * s / n;
  }
}

double chebyshev_value(int n, const double* c, double t) noexcept {
  double b1 = 0.0, b2 = 0.0;
  for (int j = n - 1; j >= 1; --j) {
    const double b0 = 2.0 * t * b1 - b2 + c[j];
    b2 = b1;
    b1 = b0;
  }
  return t * b1 - b2 + c[0];
}

int economize_spans(int n, const double* cx, const double* cy, int order, double tol, int max_spans,
                    double* breaks, int* spans) noexcept {
  if (order < 2 || order > n || n > kMaxSeries || max_spans < 1) return KB_E_INVALID;
  // Depth-first halving keeps the spans in order: a stack of pending right ends.
  std::array<double, 64> pending{};
  int top = 0;
  double a = -1.0, b = 1.0;
  int count = 0;
  breaks[0] = -1.0;
  std::array<double, kMaxSeries> lx{}, ly{};
  for (;;) {
    re_expand(n, cx, a, b, lx.data());
    re_expand(n, cy, a, b, ly.data());
    if (economy_error(n, lx.data(), ly.data(), order) <= tol) {
      if (count == max_spans) return KB_E_FAILED;
      breaks[++count] = b;
      if (top == 0) break;
      a = b;
      b = pending[--top];
      continue;
    }
    if (top == static_cast<int>(pending.size())) return KB_E_FAILED;
    pending[top++] = b;
    b = 0.5 * (a + b);
  }
  breaks[count] = 1.0;
  *spans = count;
  return KB_OK;
}

void span_bezier(int n, const double* cx, const double* cy, int order, double ta, double tb,
                 double* px, double* py) noexcept {
  std::array<double, kMaxSeries> lx{}, ly{};
  re_expand(n, cx, ta, tb, lx.data());
  re_expand(n, cy, ta, tb, ly.data());
  to_bernstein(lx.data(), order, px);
  to_bernstein(ly.data(), order, py);
  px[0] = chebyshev_value(n, cx, ta);
  py[0] = chebyshev_value(n, cy, ta);
  px[order - 1] = chebyshev_value(n, cx, tb);
  py[order - 1] = chebyshev_value(n, cy, tb);
}

}  // namespace kelbra

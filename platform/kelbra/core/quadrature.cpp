// Gauss-Legendre rules: the roots of the Legendre polynomial P_n by Newton's method on its
// three-term recurrence, in long double, from the asymptotic guess of each root; the weights
// from the derivative at the root. The same code makes the tables at compile time.
#include "platform/kelbra/core/quadrature.h"

#include <kelbra/base.h>

#include <array>
#include <cmath>

namespace kelbra {

namespace {

using Wide = long double;
constexpr Wide kPiWide = 3.141592653589793238462643383279502884L;

constexpr Wide magnitude(Wide x) noexcept { return x < 0 ? -x : x; }

// cos x for 0 <= x <= pi by its Taylor series (enough terms for long double there).
constexpr Wide cosine(Wide x) noexcept {
  const Wide x2 = x * x;
  Wide term = 1, sum = 1;
  for (int k = 1; k <= 30; ++k) {
    term *= -x2 / static_cast<Wide>((2 * k - 1) * (2 * k));
    sum += term;
  }
  return sum;
}

struct Legendre {
  Wide value;       // P_n(x)
  Wide derivative;  // P_n'(x)
};

constexpr Legendre legendre(int n, Wide x) noexcept {
  Wide before = 1, p = x;  // P_0, P_1
  for (int k = 2; k <= n; ++k) {
    const Wide next = (static_cast<Wide>(2 * k - 1) * x * p - static_cast<Wide>(k - 1) * before) /
                      static_cast<Wide>(k);
    before = p;
    p = next;
  }
  return {p, static_cast<Wide>(n) * (x * p - before) / (x * x - 1)};
}

// The rule of n points mapped onto [0, 1], into t[0..n) and w[0..n).
template <class Out>
constexpr void make_rule(int n, Out& t, Out& w) noexcept {
  const Wide nn = static_cast<Wide>(n);
  for (int i = 0; i < (n + 1) / 2; ++i) {
    // Root i counted from the largest (near 1): Tricomi's guess, then Newton.
    Wide x = (1 - (nn - 1) / (8 * nn * nn * nn)) *
             cosine(kPiWide * (static_cast<Wide>(i) + 0.75L) / (nn + 0.5L));
    Legendre at = legendre(n, x);
    for (int iteration = 0; iteration < 30; ++iteration) {
      const Wide step = at.value / at.derivative;
      x -= step;
      at = legendre(n, x);
      if (magnitude(step) < 1e-17L) break;
    }
    const Wide weight = 1 / ((1 - x * x) * at.derivative * at.derivative);  // half of 2/(...)
    t[i] = static_cast<double>((1 - x) / 2);
    t[n - 1 - i] = static_cast<double>((1 + x) / 2);
    w[i] = w[n - 1 - i] = static_cast<double>(weight);
  }
}

template <int N>
struct Table {
  std::array<double, N> t{};
  std::array<double, N> w{};
  constexpr Table() noexcept { make_rule(N, t, w); }
};

constexpr Table<4> kRule4;
constexpr Table<12> kRule12;
constexpr Table<20> kRule20;
constexpr Table<40> kRule40;
constexpr Table<80> kRule80;

template <int N>
void copy_rule(const Table<N>& table, std::span<double> t, std::span<double> w) noexcept {
  for (int i = 0; i < N; ++i) {
    t[static_cast<std::size_t>(i)] = table.t[static_cast<std::size_t>(i)];
    w[static_cast<std::size_t>(i)] = table.w[static_cast<std::size_t>(i)];
  }
}

}  // namespace

int gauss_legendre(int n, std::span<double> abscissae, std::span<double> weights) noexcept {
  if (n < 1 || n > kMaxGaussPoints || abscissae.size() < static_cast<std::size_t>(n) ||
      weights.size() < static_cast<std::size_t>(n))
    return KB_E_INVALID;
  switch (n) {
    case 4:
      copy_rule(kRule4, abscissae, weights);
      break;
    case 12:
      copy_rule(kRule12, abscissae, weights);
      break;
    case 20:
      copy_rule(kRule20, abscissae, weights);
      break;
    case 40:
      copy_rule(kRule40, abscissae, weights);
      break;
    case 80:
      copy_rule(kRule80, abscissae, weights);
      break;
    default:
      make_rule(n, abscissae, weights);
      break;
  }
  return KB_OK;
}

int weighted_sums(std::span<const double> weights, std::span<const double> values,
                  std::span<double> sums) noexcept {
  const std::size_t n = weights.size();
  if (values.size() < n * sums.size()) return KB_E_INVALID;
  for (std::size_t j = 0; j < sums.size(); ++j) {
    double sum = 0.0, carry = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
      const double term = weights[i] * values[j * n + i];
      const double next = sum + term;
      carry += std::fabs(sum) >= std::fabs(term) ? (sum - next) + term : (term - next) + sum;
      sum = next;
    }
    sums[j] = sum + carry;
  }
  return KB_OK;
}

}  // namespace kelbra

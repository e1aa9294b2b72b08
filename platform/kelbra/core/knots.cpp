// Boehm knot insertion, all `times` copies at once: the poles away from the span are kept,
// the p - s affected ones are replaced by the triangle of repeated single insertions.
#include "platform/kelbra/core/knots.h"

#include <kelbra/base.h>

#include <array>
#include <cmath>
#include <cstring>

#include "platform/kelbra/core/basis_impl.h"

namespace kelbra {

int knot_multiplicity(std::span<const double> knots, double t) noexcept {
  int m = 0;
  for (const double k : knots) m += k == t ? 1 : 0;
  return m;
}

int insert_knot(const InsertInput& in, double t, int times, double* out_knots, double* out_poles,
                double* out_weights) noexcept {
  if (in.order > kMaxOrder) return KB_E_ORDER;
  const int k = in.order;
  const std::size_t n = in.num_poles;
  if (k < 1 || (in.dim != 2 && in.dim != 3) || !in.poles || n < static_cast<std::size_t>(k) ||
      in.knots.size() != n + static_cast<std::size_t>(k) || !out_knots || !out_poles ||
      (in.weights && !out_weights) || times < 0 || !std::isfinite(t))
    return KB_E_INVALID;
  const double* u = in.knots.data();
  const int p = k - 1;
  if (!(u[p] < t && t < u[n])) return KB_E_INVALID;
  const int s = knot_multiplicity(in.knots, t);
  if (s + times > p) return KB_E_INVALID;
  // Coordinates of one homogeneous pole: dim, plus the weight.
  const int g = in.dim + (in.weights ? 1 : 0);
  auto load = [&](std::size_t i, double* dst) {
    for (int d = 0; d < in.dim; ++d) dst[d] = in.poles[i * in.dim + d];
    if (in.weights) dst[in.dim] = in.weights[i];
  };
  auto store = [&](std::size_t i, const double* src) {
    for (int d = 0; d < in.dim; ++d) out_poles[i * in.dim + d] = src[d];
    if (in.weights) out_weights[i] = src[in.dim];
  };
  // Span with u[span] <= t < u[span + 1] (t is interior, so the span is inside the domain).
  const std::size_t span = detail::find_span(u, k, n, t);
  const std::size_t r = static_cast<std::size_t>(times);
  const std::size_t total = n + static_cast<std::size_t>(k);
  for (std::size_t i = 0; i <= span; ++i) out_knots[i] = u[i];
  for (std::size_t i = 1; i <= r; ++i) out_knots[span + i] = t;
  for (std::size_t i = span + 1; i < total; ++i) out_knots[i + r] = u[i];
  std::array<double, 4> tmp;
  if (r == 0) {
    for (std::size_t i = 0; i < n; ++i) {
      load(i, tmp.data());
      store(i, tmp.data());
    }
    return KB_OK;
  }
  const std::size_t ps = static_cast<std::size_t>(p);
  const std::size_t ss = static_cast<std::size_t>(s);
  for (std::size_t i = 0; i + ps <= span; ++i) {
    load(i, tmp.data());
    store(i, tmp.data());
  }
  for (std::size_t i = span - ss; i < n; ++i) {
    load(i, tmp.data());
    store(i + r, tmp.data());
  }
  // The triangle of the p - s + 1 poles that the insertions touch.
  std::array<double, kMaxOrder * 4> rw;
  for (std::size_t i = 0; i <= ps - ss; ++i) load(span - ps + i, rw.data() + i * 4);
  std::size_t l = 0;
  for (std::size_t j = 1; j <= r; ++j) {
    l = span - ps + j;
    for (std::size_t i = 0; i + j + ss <= ps; ++i) {
      const double alpha = (t - u[l + i]) / (u[i + span + 1] - u[l + i]);
      double* a = rw.data() + i * 4;
      const double* b = rw.data() + (i + 1) * 4;
      for (int d = 0; d < g; ++d) a[d] = alpha * b[d] + (1.0 - alpha) * a[d];
    }
    store(l, rw.data());
    store(span + r - j - ss, rw.data() + (ps - j - ss) * 4);
  }
  for (std::size_t i = l + 1; i + ss < span; ++i) store(i, rw.data() + (i - l) * 4);
  return KB_OK;
}

}  // namespace kelbra

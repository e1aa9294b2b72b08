// Point and derivative evaluation: the basis of the span times the poles, and for a rational
// curve the quotient rule on the homogeneous sums.
#include "platform/kelbra/core/eval.h"

#include <kelbra/base.h>

#include <array>
#include <cmath>

#include "platform/kelbra/core/basis_impl.h"

namespace kelbra {
namespace {

// Position of a curve of the constant order KC (0: run-time order) and dimension D.
template <int KC, int D>
int point_k(const CurveView& c, std::size_t s, double t, double* out) noexcept {
  constexpr int B = KC > 0 ? KC : kMaxOrder;
  const int k = KC > 0 ? KC : c.order;
  std::array<double, B> n;
  detail::basis_k<KC>(c.knots.data(), k, s, t, n.data());
  const std::size_t first = s + 1 - static_cast<std::size_t>(k);
  const double* p = c.poles + first * D;
  std::array<double, D> sum{};
  if (!c.weights) {
    for (int j = 0; j < k; ++j)
      for (int d = 0; d < D; ++d) sum[d] += n[j] * p[j * D + d];
    for (int d = 0; d < D; ++d) out[d] = sum[d];
    return KB_OK;
  }
  const double* w = c.weights + first;
  double wsum = 0.0;
  if (c.homogeneous) {
    for (int j = 0; j < k; ++j) {
      for (int d = 0; d < D; ++d) sum[d] += n[j] * p[j * D + d];
      wsum += n[j] * w[j];
    }
  } else {
    for (int j = 0; j < k; ++j) {
      const double nw = n[j] * w[j];
      for (int d = 0; d < D; ++d) sum[d] += nw * p[j * D + d];
      wsum += nw;
    }
  }
  if (!(wsum > 0.0)) return KB_E_WEIGHT_SUM;
  const double inv = 1.0 / wsum;
  for (int d = 0; d < D; ++d) out[d] = sum[d] * inv;
  return KB_OK;
}

template <int D>
int point_d(const CurveView& c, std::size_t s, double t, double* out) noexcept {
  switch (c.order) {
    case 2: return point_k<2, D>(c, s, t, out);
    case 3: return point_k<3, D>(c, s, t, out);
    case 4: return point_k<4, D>(c, s, t, out);
    case 5: return point_k<5, D>(c, s, t, out);
    case 6: return point_k<6, D>(c, s, t, out);
    default: return point_k<0, D>(c, s, t, out);
  }
}

// Position and derivatives 1..nder with the order KC (0: run-time order).
template <int KC>
int derivs_k(const CurveView& c, std::size_t s, double t, int nder, double* out) noexcept {
  constexpr int B = KC > 0 ? KC : kMaxOrder;
  const int k = KC > 0 ? KC : c.order;
  const int dim = c.dim;
  const int top = nder < k - 1 ? nder : k - 1;  // higher basis derivatives vanish
  std::array<double, B * B> nd;
  detail::basis_derivatives_k<KC>(c.knots.data(), k, s, t, top, nd.data());
  const std::size_t first = s + 1 - static_cast<std::size_t>(k);
  const double* p = c.poles + first * static_cast<std::size_t>(dim);
  if (!c.weights) {
    for (int e = 0; e <= nder; ++e) {
      double* o = out + e * dim;
      for (int d = 0; d < dim; ++d) o[d] = 0.0;
      if (e > top) continue;
      const double* row = nd.data() + e * k;
      for (int j = 0; j < k; ++j)
        for (int d = 0; d < dim; ++d) o[d] += row[j] * p[j * dim + d];
    }
    return KB_OK;
  }
  // Homogeneous sums A^(e) (into out) and W^(e), then C^(e) = (A^(e) - sum_{i=1..e}
  // binom(e, i) W^(i) C^(e-i)) / W.
  const double* w = c.weights + first;
  std::array<double, kMaxDeriv + 1> ws{};
  for (int e = 0; e <= nder; ++e) {
    double* o = out + e * dim;
    for (int d = 0; d < dim; ++d) o[d] = 0.0;
    if (e > top) continue;
    const double* row = nd.data() + e * k;
    double we = 0.0;
    for (int j = 0; j < k; ++j) {
      const double nw = row[j] * w[j];
      const double f = c.homogeneous ? row[j] : nw;
      for (int d = 0; d < dim; ++d) o[d] += f * p[j * dim + d];
      we += nw;
    }
    ws[e] = we;
  }
  if (!(ws[0] > 0.0)) return KB_E_WEIGHT_SUM;
  const double inv = 1.0 / ws[0];
  std::array<double, kMaxDeriv + 1> binom{};
  binom[0] = 1.0;
  for (int e = 0; e <= nder; ++e) {
    // binom holds row e of Pascal's triangle.
    if (e > 0) {
      binom[e] = 1.0;
      for (int i = e - 1; i > 0; --i) binom[i] += binom[i - 1];
    }
    double* o = out + e * dim;
    for (int i = 1; i <= e && i <= top; ++i) {
      const double f = binom[i] * ws[i];
      const double* prev = out + (e - i) * dim;
      for (int d = 0; d < dim; ++d) o[d] -= f * prev[d];
    }
    for (int d = 0; d < dim; ++d) o[d] *= inv;
  }
  return KB_OK;
}

}  // namespace

int check_view(const CurveView& c) noexcept {
  if (c.order > kMaxOrder) return KB_E_ORDER;
  if (c.order < 1 || (c.dim != 2 && c.dim != 3) || !c.poles ||
      c.num_poles < static_cast<std::size_t>(c.order) ||
      c.knots.size() != c.num_poles + static_cast<std::size_t>(c.order) || !c.knots.data())
    return KB_E_INVALID;
  if (!(domain_start(c) < domain_end(c))) return KB_E_INVALID;
  return KB_OK;
}

int evaluate_point_on_span(const CurveView& c, std::size_t s, double t, double* out) noexcept {
  if (c.order == 1) {
    // Piecewise constant: the pole of the span, divided by its weight when stored weighted.
    const double* p = c.poles + s * static_cast<std::size_t>(c.dim);
    const double f = c.weights && c.homogeneous ? c.weights[s] : 1.0;
    if (!(f > 0.0) || (c.weights && !(c.weights[s] > 0.0))) return KB_E_WEIGHT_SUM;
    for (int d = 0; d < c.dim; ++d) out[d] = p[d] / f;
    return KB_OK;
  }
  return c.dim == 2 ? point_d<2>(c, s, t, out) : point_d<3>(c, s, t, out);
}

int evaluate_on_span(const CurveView& c, std::size_t s, double t, int nder,
                     double* out) noexcept {
  if (nder == 0) return evaluate_point_on_span(c, s, t, out);
  switch (c.order) {
    case 1: {
      const int rc = evaluate_point_on_span(c, s, t, out);
      for (int i = c.dim; i < (nder + 1) * c.dim; ++i) out[i] = 0.0;
      return rc;
    }
    case 2: return derivs_k<2>(c, s, t, nder, out);
    case 3: return derivs_k<3>(c, s, t, nder, out);
    case 4: return derivs_k<4>(c, s, t, nder, out);
    case 5: return derivs_k<5>(c, s, t, nder, out);
    case 6: return derivs_k<6>(c, s, t, nder, out);
    default: return derivs_k<0>(c, s, t, nder, out);
  }
}

int evaluate(const CurveView& c, double t, int nder, double* out) noexcept {
  const int rc = check_view(c);
  if (rc != KB_OK) return rc;
  if (!out || nder < 0 || nder > kMaxDeriv || !std::isfinite(t)) return KB_E_INVALID;
  const std::size_t s = detail::find_span(c.knots.data(), c.order, c.num_poles, t);
  return evaluate_on_span(c, s, t, nder, out);
}

}  // namespace kelbra

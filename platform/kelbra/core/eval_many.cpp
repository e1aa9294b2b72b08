// Evaluation at many parameters. A span that takes three or more parameters in a row is cached
// as its Taylor polynomial in s = (t - m) / h about the span's middle m (h the half width), so
// |s| <= 1 on the span and every power stays of the size of the curve; each parameter then
// costs one Horner sum per coordinate (homogeneous when rational, divided afterwards). Shorter
// runs, and derivative counts above kCachedDerivs, are evaluated on their span directly.
#include "platform/kelbra/core/eval_many.h"

#include <kelbra/base.h>

#include <array>
#include <cmath>
#include <limits>

#include "platform/kelbra/core/basis_impl.h"

namespace kelbra {
namespace {

constexpr int kCachedDerivs = 3;
constexpr int kCachedOrder = 10;
constexpr int kMinRun = 3;  // parameters a span must take before it is cached

// The Taylor form of one span: coef[(e * B + j) * G + g] is the coefficient of s^j of the e-th
// derivative with respect to t, for e = 0..top.
template <int KC, int D, bool R>
class SpanPolynomial {
  static constexpr int B = KC > 0 ? KC : kCachedOrder;
  static constexpr int G = R ? D + 1 : D;

 public:
  void build(const CurveView& c, std::size_t s, int nder) noexcept {
    const int k = KC > 0 ? KC : c.order;
    p_ = k - 1;
    top_ = nder < p_ ? nder : p_;
    const double* u = c.knots.data();
    mid_ = 0.5 * (u[s] + u[s + 1]);
    const double half = 0.5 * (u[s + 1] - u[s]);
    inv_half_ = 1.0 / half;
    std::array<double, B * G> local;
    const std::size_t first = s + 1 - static_cast<std::size_t>(k);
    for (int j = 0; j < k; ++j) {
      const double* q = c.poles + (first + static_cast<std::size_t>(j)) * D;
      const double w = R ? c.weights[first + static_cast<std::size_t>(j)] : 1.0;
      const double f = R && !c.homogeneous ? w : 1.0;
      for (int d = 0; d < D; ++d) local[j * G + d] = f * q[d];
      if constexpr (R) local[j * G + D] = w;
    }
    std::array<double, B * G> h;
    detail::span_derivatives<KC, G>(u, k, s, mid_, p_, local.data(), h.data());
    double scale = 1.0;  // h^j / j!
    for (int j = 0; j <= p_; ++j) {
      if (j > 0) scale *= half / j;
      for (int g = 0; g < G; ++g) coef_[j * G + g] = h[j * G + g] * scale;
    }
    for (int e = 1; e <= top_; ++e)
      for (int j = 0; j + e <= p_; ++j)
        for (int g = 0; g < G; ++g)
          coef_[(e * B + j) * G + g] = coef_[((e - 1) * B + j + 1) * G + g] * (j + 1) * inv_half_;
  }

  // out: (nder + 1) * D Cartesian values.
  [[nodiscard]] int eval(double t, int nder, double* out) const noexcept {
    const double s = (t - mid_) * inv_half_;
    std::array<double, (kCachedDerivs + 1) * G> hom;
    // The point first, unconditionally, then the derivatives the degree has.
    for (int g = 0; g < G; ++g) {
      double v = coef_[p_ * G + g];
      for (int j = p_ - 1; j >= 0; --j) v = v * s + coef_[j * G + g];
      hom[g] = v;
    }
    for (int e = 1; e <= top_; ++e) {
      const double* c = coef_.data() + e * B * G;
      for (int g = 0; g < G; ++g) {
        double v = c[(p_ - e) * G + g];
        for (int j = p_ - e - 1; j >= 0; --j) v = v * s + c[j * G + g];
        hom[e * G + g] = v;
      }
    }
    for (int e = top_ + 1; e <= nder; ++e)
      for (int g = 0; g < G; ++g) hom[e * G + g] = 0.0;
    if constexpr (!R) {
      for (int i = 0; i < (nder + 1) * D; ++i) out[i] = hom[i];
      return KB_OK;
    } else {
      const double w0 = hom[D];
      if (!(w0 > 0.0)) return KB_E_WEIGHT_SUM;
      const double inv = 1.0 / w0;
      for (int e = 0; e <= nder; ++e) {
        double binom = 1.0;
        for (int d = 0; d < D; ++d) out[e * D + d] = hom[e * G + d];
        for (int i = 1; i <= e; ++i) {
          binom = binom * (e - i + 1) / i;
          const double f = binom * hom[i * G + D];
          for (int d = 0; d < D; ++d) out[e * D + d] -= f * out[(e - i) * D + d];
        }
        for (int d = 0; d < D; ++d) out[e * D + d] *= inv;
      }
      return KB_OK;
    }
  }

 private:
  int p_ = 0, top_ = 0;
  double mid_ = 0.0, inv_half_ = 0.0;
  std::array<double, (kCachedDerivs + 1) * B * G> coef_{};
};

// Walks the parameters span by span; KC, D and R fix the order (0: any cached order), the
// dimension and rationality for the cached path.
template <int KC, int D, bool R>
int walk(const CurveView& c, std::span<const double> params, int nder, double* out) noexcept {
  const double* u = c.knots.data();
  const std::size_t n = c.num_poles;
  const std::size_t first = detail::find_span(u, c.order, n, -std::numeric_limits<double>::max());
  const std::size_t last = detail::find_span(u, c.order, n, std::numeric_limits<double>::max());
  const bool cacheable = c.order >= 2 && c.order <= kCachedOrder && nder <= kCachedDerivs;
  const std::size_t stride = static_cast<std::size_t>(nder + 1) * static_cast<std::size_t>(D);
  constexpr double kInf = std::numeric_limits<double>::infinity();
  SpanPolynomial<KC, D, R> poly;
  std::size_t s = first;
  std::size_t i = 0;
  while (i < params.size()) {
    const double t = params[i];
    if (!std::isfinite(t)) return KB_E_INVALID;
    double lo = s == first ? -kInf : u[s];
    double hi = s == last ? kInf : u[s + 1];
    if (!(lo <= t && t < hi)) {
      s = detail::find_span(u, c.order, n, t);
      lo = s == first ? -kInf : u[s];
      hi = s == last ? kInf : u[s + 1];
    }
    std::size_t j = i + 1;
    while (j < params.size() && std::isfinite(params[j]) && lo <= params[j] && params[j] < hi) ++j;
    if (cacheable && j - i >= kMinRun) {
      poly.build(c, s, nder);
      for (; i < j; ++i)
        if (const int rc = poly.eval(params[i], nder, out + i * stride); rc != KB_OK) return rc;
    } else {
      for (; i < j; ++i) {
        if (const int rc = evaluate_on_span(c, s, params[i], nder, out + i * stride); rc != KB_OK)
          return rc;
      }
    }
  }
  return KB_OK;
}

template <int D, bool R>
int walk_order(const CurveView& c, std::span<const double> params, int nder, double* out) noexcept {
  switch (c.order) {
    case 2:
      return walk<2, D, R>(c, params, nder, out);
    case 3:
      return walk<3, D, R>(c, params, nder, out);
    case 4:
      return walk<4, D, R>(c, params, nder, out);
    case 5:
      return walk<5, D, R>(c, params, nder, out);
    case 6:
      return walk<6, D, R>(c, params, nder, out);
    default:
      return walk<0, D, R>(c, params, nder, out);
  }
}

}  // namespace

int evaluate_many(const CurveView& c, std::span<const double> params, int nder,
                  double* out) noexcept {
  if (const int rc = check_view(c); rc != KB_OK) return rc;
  if (nder < 0 || nder > kMaxDeriv || (!out && !params.empty())) return KB_E_INVALID;
  if (params.empty()) return KB_OK;
  if (c.dim == 2)
    return c.weights ? walk_order<2, true>(c, params, nder, out)
                     : walk_order<2, false>(c, params, nder, out);
  return c.weights ? walk_order<3, true>(c, params, nder, out)
                   : walk_order<3, false>(c, params, nder, out);
}

}  // namespace kelbra

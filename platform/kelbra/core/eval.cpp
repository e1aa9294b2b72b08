// Point and derivative evaluation: the basis of the span times the poles, and for a rational
// curve the quotient rule on the homogeneous sums.
#include "platform/kelbra/core/eval.h"

#include <kelbra/base.h>

#include <array>
#include <cmath>

#include "platform/kelbra/core/basis_impl.h"

namespace kelbra {
namespace {

// Position of a curve of the constant order KC (0: run-time order) and dimension D: de Boor
// on the active poles, homogeneous when rational, then the division by the weight.
template <int KC, int D, bool Rational>
int point_k(const CurveView& c, std::size_t s, double t, double* out) noexcept {
  // Capacity of the local array in poles: the order itself when it is a template constant,
  // otherwise the largest order check_view admits. The loops below run over k, so with KC = 0 the
  // unused tail stays uninitialised and must not be read.
  constexpr int B = KC > 0 ? KC : kMaxOrder;
  constexpr int G = Rational ? D + 1 : D;
  const int k = KC > 0 ? KC : c.order;
  // A span s is influenced by the k poles s - k + 1 to s; order 4 on span 3 takes poles 0 to 3.
  const std::size_t first = s + 1 - static_cast<std::size_t>(k);
  const double* p = c.poles + first * D;
  std::array<double, B * G> d;
  if constexpr (Rational) {
    const double* w = c.weights + first;
    KELBRA_UNROLL
    for (int j = 0; j < k; ++j) {
      // Homogeneous storage already carries the weight in the coordinates, so multiplying again
      // would count it twice; the weight itself goes in slot D either way.
      const double f = c.homogeneous ? 1.0 : w[j];
      KELBRA_UNROLL
      for (int e = 0; e < D; ++e) d[j * G + e] = f * p[j * D + e];
      d[j * G + D] = w[j];
    }
  } else {
    KELBRA_UNROLL
    for (int i = 0; i < k * D; ++i) d[i] = p[i];
  }
  detail::de_boor<KC, G>(c.knots.data(), k, s, t, d.data());
  // The triangle is worked in place and leaves its result in the last of the k slots.
  const double* r = d.data() + (k - 1) * G;
  if constexpr (Rational) {
    // Written as a negation so that a NaN weight sum is refused too; out is still untouched at
    // this return.
    if (!(r[D] > 0.0)) return KB_E_WEIGHT_SUM;
    const double inv = 1.0 / r[D];
    KELBRA_UNROLL
    for (int e = 0; e < D; ++e) out[e] = r[e] * inv;
  } else {
    KELBRA_UNROLL
    for (int e = 0; e < D; ++e) out[e] = r[e];
  }
  return KB_OK;
}

// Turns the run-time order and the presence of weights into template arguments, so that orders 2
// to 6 run with constant loop counts. Higher orders share the KC = 0 instance, which reads the
// order from the view.
template <int D>
int point_d(const CurveView& c, std::size_t s, double t, double* out) noexcept {
  if (c.weights) {
    switch (c.order) {
      case 2:
        return point_k<2, D, true>(c, s, t, out);
      case 3:
        return point_k<3, D, true>(c, s, t, out);
      case 4:
        return point_k<4, D, true>(c, s, t, out);
      case 5:
        return point_k<5, D, true>(c, s, t, out);
      case 6:
        return point_k<6, D, true>(c, s, t, out);
      default:
        return point_k<0, D, true>(c, s, t, out);
    }
  }
  switch (c.order) {
    case 2:
      return point_k<2, D, false>(c, s, t, out);
    case 3:
      return point_k<3, D, false>(c, s, t, out);
    case 4:
      return point_k<4, D, false>(c, s, t, out);
    case 5:
      return point_k<5, D, false>(c, s, t, out);
    case 6:
      return point_k<6, D, false>(c, s, t, out);
    default:
      return point_k<0, D, false>(c, s, t, out);
  }
}

// Position and derivatives 1..nder with the order KC (0: run-time order), dimension D, and
// rational or not: the derivative pyramid on the active poles (homogeneous when rational),
// then for a rational curve C^(e) = (A^(e) - sum_{i=1..e} binom(e, i) W^(i) C^(e-i)) / W.
template <int KC, int D, bool Rational>
int derivs_k(const CurveView& c, std::size_t s, double t, int nder, double* out) noexcept {
  constexpr int B = KC > 0 ? KC : kMaxOrder;
  constexpr int G = Rational ? D + 1 : D;
  const int k = KC > 0 ? KC : c.order;
  const std::size_t first = s + 1 - static_cast<std::size_t>(k);
  const double* p = c.poles + first * D;
  std::array<double, B * G> local;
  if constexpr (Rational) {
    const double* w = c.weights + first;
    for (int j = 0; j < k; ++j) {
      const double f = c.homogeneous ? 1.0 : w[j];
      for (int d = 0; d < D; ++d) local[j * G + d] = f * p[j * D + d];
      local[j * G + D] = w[j];
    }
  } else {
    for (int i = 0; i < k * D; ++i) local[i] = p[i];
  }
  // Without weights the pyramid's values are already the Cartesian derivatives and go straight to
  // out; a rational curve needs them in h first, because each row there has an extra weight
  // column.
  if constexpr (!Rational) {
    detail::span_derivatives<KC, G>(c.knots.data(), k, s, t, nder, local.data(), out);
    return KB_OK;
  } else {
    std::array<double, (kMaxDeriv + 1) * G> h;
    detail::span_derivatives<KC, G>(c.knots.data(), k, s, t, nder, local.data(), h.data());
    const double w0 = h[D];
    if (!(w0 > 0.0)) return KB_E_WEIGHT_SUM;
    const double inv = 1.0 / w0;
    // The weight function has degree k - 1. With k = 3 and nder = 5, top is 2, and the sums below
    // stop at W''.
    const int top = nder < k - 1 ? nder : k - 1;  // weight derivatives above vanish
    std::array<double, kMaxDeriv + 1> binom;
    binom[0] = 1.0;
    // Rows must be built in ascending e: row e subtracts multiples of the rows before it, which
    // have already been divided by W. For e = 2 this gives C'' = (A'' - 2 W' C' - W'' C) / W.
    for (int e = 0; e <= nder; ++e) {
      if (e > 0) {  // binom becomes row e of Pascal's triangle
        binom[e] = 1.0;
        // Runs downwards so that binom[i - 1] still belongs to the previous row: 1 2 1 becomes 1 3
        // 3 1.
        for (int i = e - 1; i > 0; --i) binom[i] += binom[i - 1];
      }
      double* o = out + e * D;
      for (int d = 0; d < D; ++d) o[d] = h[e * G + d];
      for (int i = 1; i <= e && i <= top; ++i) {
        const double f = binom[i] * h[i * G + D];
        const double* prev = out + (e - i) * D;
        for (int d = 0; d < D; ++d) o[d] -= f * prev[d];
      }
      for (int d = 0; d < D; ++d) o[d] *= inv;
    }
    return KB_OK;
  }
}

// Fixes the dimension and rationality once the order is chosen. Any dim other than 2 is taken as
// 3, which relies on check_view having run.
template <int KC>
int derivs_dispatch(const CurveView& c, std::size_t s, double t, int nder, double* out) noexcept {
  if (c.dim == 2)
    return c.weights ? derivs_k<KC, 2, true>(c, s, t, nder, out)
                     : derivs_k<KC, 2, false>(c, s, t, nder, out);
  return c.weights ? derivs_k<KC, 3, true>(c, s, t, nder, out)
                   : derivs_k<KC, 3, false>(c, s, t, nder, out);
}

}  // namespace

// Reads the whole knot vector, whereas check_view compares just the two ends of the domain, so a
// view may pass check_view and still fail here.
bool knots_non_decreasing(const CurveView& c) noexcept {
  for (std::size_t i = 1; i < c.knots.size(); ++i)
    if (!(c.knots[i - 1] <= c.knots[i])) return false;
  return true;
}

int check_view(const CurveView& c) noexcept {
  // Tested before the rest, so too high an order gives KB_E_ORDER even if other fields are bad as
  // well.
  if (c.order > kMaxOrder) return KB_E_ORDER;
  if (c.order < 1 || (c.dim != 2 && c.dim != 3) || !c.poles ||
      c.num_poles < static_cast<std::size_t>(c.order) ||
      c.knots.size() != c.num_poles + static_cast<std::size_t>(c.order) || !c.knots.data())
    return KB_E_INVALID;
  // Must follow the size tests, since both ends are read by index from the knots. It rejects an
  // empty or reversed domain and NaN at either end.
  if (!(domain_start(c) < domain_end(c))) return KB_E_INVALID;
  return KB_OK;
}

int evaluate_point_on_span(const CurveView& c, std::size_t s, double t, double* out) noexcept {
  if (c.order == 1) {
    // Piecewise constant: the pole of the span, divided by its weight when stored weighted.
    const double* p = c.poles + s * static_cast<std::size_t>(c.dim);
    // Stored weighted, a pole (6, 4) of weight 2 is the point (3, 2). Cartesian poles are not
    // divided, but their weight must still be positive to pass the next test.
    const double f = c.weights && c.homogeneous ? c.weights[s] : 1.0;
    if (!(f > 0.0) || (c.weights && !(c.weights[s] > 0.0))) return KB_E_WEIGHT_SUM;
    for (int d = 0; d < c.dim; ++d) out[d] = p[d] / f;
    return KB_OK;
  }
  return c.dim == 2 ? point_d<2>(c, s, t, out) : point_d<3>(c, s, t, out);
}

int evaluate_on_span(const CurveView& c, std::size_t s, double t, int nder, double* out) noexcept {
  if (nder == 0) return evaluate_point_on_span(c, s, t, out);
  switch (c.order) {
    case 1: {
      const int rc = evaluate_point_on_span(c, s, t, out);
      // All derivatives of a constant piece are zero; they are filled in even when the position
      // failed, and rc reports that failure.
      for (int i = c.dim; i < (nder + 1) * c.dim; ++i) out[i] = 0.0;
      return rc;
    }
    case 2:
      return derivs_dispatch<2>(c, s, t, nder, out);
    case 3:
      return derivs_dispatch<3>(c, s, t, nder, out);
    case 4:
      return derivs_dispatch<4>(c, s, t, nder, out);
    case 5:
      return derivs_dispatch<5>(c, s, t, nder, out);
    case 6:
      return derivs_dispatch<6>(c, s, t, nder, out);
    default:
      return derivs_dispatch<0>(c, s, t, nder, out);
  }
}

int evaluate(const CurveView& c, double t, int nder, double* out) noexcept {
  const int rc = check_view(c);
  if (rc != KB_OK) return rc;
  if (!out || nder < 0 || nder > kMaxDeriv || !std::isfinite(t)) return KB_E_INVALID;
  // A finite t outside the domain is not an error: it gets an end span, whose polynomial is then
  // evaluated beyond its interval.
  const std::size_t s = detail::find_span(c.knots.data(), c.order, c.num_poles, t);
  return evaluate_on_span(c, s, t, nder, out);
}

}  // namespace kelbra

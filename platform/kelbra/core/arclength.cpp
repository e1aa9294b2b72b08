// Arc length: the speed of each knot span integrated by the Gauss-Kronrod 7/15 pair with
// bisection until the two rules agree (see arclength.h for the acceptance rule).
#include "platform/kelbra/core/arclength.h"

#include <kelbra/base.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "platform/kelbra/core/arclength_impl.h"
#include "platform/kelbra/core/basis_impl.h"

namespace kelbra::detail {
namespace {

// Kronrod nodes on [-1, 1] (positive half, the centre last) and weights; the Gauss 7-point
// rule uses the odd-numbered nodes and the centre.
constexpr std::array<double, 8> kNode = {
    0.991455371120812639206854697526329, 0.949107912342758524526189684047851,
    0.864864423359769072789712788640926, 0.741531185599394439863864773280788,
    0.586087235467691130294144845693013, 0.405845151377397166906606412076961,
    0.207784955007898467600689403773245, 0.0};
constexpr std::array<double, 8> kKronrod = {
    0.022935322010529224963732008058970, 0.063092092629978553290700663189204,
    0.104790010322250183839876322541518, 0.140653259715525918745189590510238,
    0.169004726639267902826583426598550, 0.190350578064785409913256402421014,
    0.204432940075298892414161999234649, 0.209482141084727828012999174891714};
constexpr std::array<double, 4> kGauss = {
    0.129484966168869693270611432679082, 0.279705391489276667901467771423780,
    0.381830050505118944950369775488975, 0.417959183673469387755102040816327};

constexpr double kEps = std::numeric_limits<double>::epsilon();
// Bisection depth of one span, and the pieces one span may take in all.
constexpr int kMaxDepth = 48;
constexpr long kMaxPieces = 1L << 14;

}  // namespace

namespace {

// Homogeneous derivatives 0..p at t (G coordinates a pole) for the orders of the Taylor path.
template <int G>
void span_taylor_derivatives(const CurveView& c, std::size_t s, double t, const double* local,
                             double* out) noexcept {
  const double* u = c.knots.data();
  const int p = c.order - 1;
  switch (c.order) {
    case 2:
      span_derivatives<2, G>(u, 2, s, t, p, local, out);
      return;
    case 3:
      span_derivatives<3, G>(u, 3, s, t, p, local, out);
      return;
    case 4:
      span_derivatives<4, G>(u, 4, s, t, p, local, out);
      return;
    case 5:
      span_derivatives<5, G>(u, 5, s, t, p, local, out);
      return;
    case 6:
      span_derivatives<6, G>(u, 6, s, t, p, local, out);
      return;
    default:
      span_derivatives<0, G>(u, c.order, s, t, p, local, out);
      return;
  }
}

}  // namespace

int SpanSpeed::prepare(const CurveView& c, std::size_t s) noexcept {
  curve_ = &c;
  span_ = s;
  const double a = c.knots[s];
  const double b = c.knots[s + 1];
  mid_ = 0.5 * (a + b);
  half_ = 0.5 * (b - a);
  degree_ = c.order - 1;
  dim_ = c.dim;
  rational_ = c.weights != nullptr;
  taylor_ = c.order >= 2 && c.order <= kTaylorOrders;
  if (!taylor_) {
    // Noise scale from the span's first derivative poles p (P[j+1] - P[j]) / du, Cartesian.
    const int k = c.order;
    const std::size_t first = s + 1 - static_cast<std::size_t>(k);
    double size = 0.0;
    for (int j = 0; j + 1 < k; ++j) {
      const std::size_t i = first + static_cast<std::size_t>(j);
      const double du = c.knots[i + static_cast<std::size_t>(k)] - c.knots[i + 1];
      double diff = 0.0;
      for (int d = 0; d < dim_; ++d) {
        double p0 = c.poles[i * static_cast<std::size_t>(dim_) + static_cast<std::size_t>(d)];
        double p1 = c.poles[(i + 1) * static_cast<std::size_t>(dim_) + static_cast<std::size_t>(d)];
        if (rational_ && c.homogeneous) {
          p0 /= c.weights[i];
          p1 /= c.weights[i + 1];
        }
        diff = std::max(diff, std::fabs(p1 - p0) + std::fabs(p0));
      }
      if (du > 0.0) size = std::max(size, diff / du);
    }
    noise_ = kEps * (c.order - 1) * size * half_ * c.order;
    return KB_OK;
  }
  // The active poles (homogeneous when rational) and the derivatives 0..p at the middle.
  const int k = c.order;
  const int g = dim_ + (rational_ ? 1 : 0);
  const std::size_t first = s + 1 - static_cast<std::size_t>(k);
  const double* p = c.poles + first * static_cast<std::size_t>(dim_);
  // A rational span is first moved so that its first Cartesian pole is the origin: the speed
  // does not change, and the quotient rule no longer takes the difference of two products as
  // large as the curve's distance from the origin.
  std::array<double, 3> origin{};
  if (rational_) {
    const double w0 = c.weights[first];
    for (int d = 0; d < dim_; ++d) origin[d] = c.homogeneous && w0 > 0.0 ? p[d] / w0 : p[d];
    if (c.homogeneous && !(w0 > 0.0)) origin = {};
  }
  std::array<double, kTaylorOrders * 4> local;
  for (int j = 0; j < k; ++j) {
    const double w = rational_ ? c.weights[first + static_cast<std::size_t>(j)] : 1.0;
    const double f = rational_ && !c.homogeneous ? w : 1.0;
    for (int d = 0; d < dim_; ++d)
      local[j * g + d] = rational_ && !c.homogeneous ? f * (p[j * dim_ + d] - origin[d])
                                                     : p[j * dim_ + d] - w * origin[d];
    if (rational_) local[j * g + dim_] = w;
  }
  std::array<double, kTaylorOrders * 4> der;
  switch (g) {
    case 2:
      span_taylor_derivatives<2>(c, s, mid_, local.data(), der.data());
      break;
    case 3:
      span_taylor_derivatives<3>(c, s, mid_, local.data(), der.data());
      break;
    default:
      span_taylor_derivatives<4>(c, s, mid_, local.data(), der.data());
      break;
  }
  // a_j = D_j h^j / j!; the polynomial path keeps the derivative's coefficients j a_j.
  double scale = 1.0;
  for (int j = 0; j <= degree_; ++j) {
    for (int d = 0; d < g; ++d) {
      const double aj = der[j * g + d] * scale;
      if (rational_)
        coef_[d * kTaylorOrders + j] = aj;
      else if (j > 0)
        coef_[d * kTaylorOrders + j - 1] = j * aj;
    }
    scale *= half_ / (j + 1);
  }
  if (rational_ && !(coef_[dim_ * kTaylorOrders] > 0.0)) return KB_E_WEIGHT_SUM;
  // Noise: eps times the sums of the coefficients' sizes (quotient rule terms over W^2).
  double value = 0.0;
  double slope = 0.0;
  for (int d = 0; d < dim_; ++d) {
    const double* cd = coef_.data() + d * kTaylorOrders;
    for (int j = 0; j <= degree_; ++j) {
      value += std::fabs(cd[j]);
      slope += j * std::fabs(cd[j]);
    }
  }
  if (!rational_) {
    noise_ = kEps * value * degree_;  // value summed the derivative's coefficients
  } else {
    const double* w = coef_.data() + dim_ * kTaylorOrders;
    double wv = 0.0;
    double ws = 0.0;
    for (int j = 0; j <= degree_; ++j) {
      wv += std::fabs(w[j]);
      ws += j * std::fabs(w[j]);
    }
    noise_ = kEps * degree_ * (slope * wv + value * ws) / (w[0] * w[0]);
  }
  return KB_OK;
}

int SpanSpeed::speeds(const double* u, int count, double* v) const noexcept {
  if (!taylor_) {
    for (int i = 0; i < count; ++i) {
      std::array<double, 6> out;
      const int rc = evaluate_on_span(*curve_, span_, to_t(u[i]), 1, out.data());
      if (rc != KB_OK) return rc;
      double sq = 0.0;
      for (int d = 0; d < dim_; ++d) sq += out[dim_ + d] * out[dim_ + d];
      v[i] = std::sqrt(sq) * half_;
    }
    return KB_OK;
  }
  const int p = degree_;
  std::array<double, kMaxNodes> sq{};
  if (!rational_) {
    // dC/du by Horner on the derivative's coefficients, all nodes at once.
    for (int d = 0; d < dim_; ++d) {
      const double* b = coef_.data() + d * kTaylorOrders;
      std::array<double, kMaxNodes> acc;
      for (int i = 0; i < count; ++i) acc[i] = b[p - 1];
      for (int j = p - 2; j >= 0; --j)
        for (int i = 0; i < count; ++i) acc[i] = acc[i] * u[i] + b[j];
      for (int i = 0; i < count; ++i) sq[i] += acc[i] * acc[i];
    }
    for (int i = 0; i < count; ++i) v[i] = std::sqrt(sq[i]);
    return KB_OK;
  }
  // Value and derivative of every homogeneous coordinate by Horner; then
  // dC/du = (A' W - A W') / W^2.
  std::array<double, kMaxNodes> w0;
  std::array<double, kMaxNodes> w1;
  auto horner = [&](const double* a, double* f0, double* f1) {
    for (int i = 0; i < count; ++i) {
      f0[i] = a[p];
      f1[i] = 0.0;
    }
    for (int j = p - 1; j >= 0; --j)
      for (int i = 0; i < count; ++i) {
        f1[i] = f1[i] * u[i] + f0[i];
        f0[i] = f0[i] * u[i] + a[j];
      }
  };
  horner(coef_.data() + dim_ * kTaylorOrders, w0.data(), w1.data());
  bool positive = true;
  for (int i = 0; i < count; ++i) positive &= w0[i] > 0.0;
  if (!positive) return KB_E_WEIGHT_SUM;
  for (int d = 0; d < dim_; ++d) {
    std::array<double, kMaxNodes> a0;
    std::array<double, kMaxNodes> a1;
    horner(coef_.data() + d * kTaylorOrders, a0.data(), a1.data());
    for (int i = 0; i < count; ++i) {
      const double q = a1[i] * w0[i] - a0[i] * w1[i];
      sq[i] += q * q;
    }
  }
  for (int i = 0; i < count; ++i) v[i] = std::sqrt(sq[i]) / (w0[i] * w0[i]);
  return KB_OK;
}

int kronrod_piece(const SpanSpeed& speed, double ua, double ub, double* kronrod,
                  double* gauss) noexcept {
  const double c = 0.5 * (ua + ub);
  const double r = 0.5 * (ub - ua);
  // Nodes: the centre, then the pairs c -+ r x_i.
  std::array<double, 15> u;
  std::array<double, 15> v;
  u[0] = c;
  for (int i = 0; i < 7; ++i) {
    u[1 + 2 * i] = c - r * kNode[i];
    u[2 + 2 * i] = c + r * kNode[i];
  }
  const int rc = speed.speeds(u.data(), 15, v.data());
  if (rc != KB_OK) return rc;
  double k = kKronrod[7] * v[0];
  double g = kGauss[3] * v[0];
  for (int i = 0; i < 7; ++i) {
    const double pair = v[1 + 2 * i] + v[2 + 2 * i];
    k += kKronrod[i] * pair;
    if (i & 1) g += kGauss[i >> 1] * pair;
  }
  *kronrod = k * r;
  *gauss = g * r;
  return KB_OK;
}

int integrate_speed(const SpanSpeed& speed, double ua, double ub, double tol_density,
                    double* result) noexcept {
  struct Piece {
    double a, b;
    int depth;
  };
  std::array<Piece, kMaxDepth + 2> stack;
  int top = 0;
  stack[top++] = {ua, ub, 0};
  double sum = 0.0;
  double carry = 0.0;  // Neumaier compensation
  long pieces = 0;
  while (top > 0) {
    const Piece piece = stack[--top];
    double k = 0.0;
    double g = 0.0;
    const int rc = kronrod_piece(speed, piece.a, piece.b, &k, &g);
    if (rc != KB_OK) return rc;
    if (!std::isfinite(k) || !std::isfinite(g)) return KB_E_INVALID;
    const double share = tol_density * speed.half() * (piece.b - piece.a);
    const double width = piece.b - piece.a;
    const double allowed = std::max(
        {std::min(share, kArcLengthRelative * k), 8.0 * kEps * k, 64.0 * speed.noise() * width});
    if (std::fabs(k - g) <= allowed || piece.depth >= kMaxDepth ||
        !(piece.a < 0.5 * (piece.a + piece.b) && 0.5 * (piece.a + piece.b) < piece.b)) {
      const double next = sum + k;
      carry += std::fabs(sum) >= std::fabs(k) ? (sum - next) + k : (k - next) + sum;
      sum = next;
      continue;
    }
    if (++pieces > kMaxPieces) return KB_E_FAILED;
    const double m = 0.5 * (piece.a + piece.b);
    stack[top++] = {m, piece.b, piece.depth + 1};
    stack[top++] = {piece.a, m, piece.depth + 1};
  }
  *result = sum + carry;
  return KB_OK;
}

}  // namespace kelbra::detail

namespace kelbra {

int arc_length(const CurveView& c, double t0, double t1, double tol, double* length) noexcept {
  int rc = check_view(c);
  if (rc != KB_OK) return rc;
  if (!length || !(tol > 0.0) || !std::isfinite(t0) || !std::isfinite(t1) ||
      !knots_non_decreasing(c))
    return KB_E_INVALID;
  if (t1 < t0) std::swap(t0, t1);
  const double lo = domain_start(c);
  const double hi = domain_end(c);
  t0 = std::clamp(t0, lo, hi);
  t1 = std::clamp(t1, lo, hi);
  const double tol_density = std::isfinite(tol) ? tol / (hi - lo) : 1.0;
  const std::size_t first = detail::find_span(c.knots.data(), c.order, c.num_poles, t0);
  double sum = 0.0;
  for (std::size_t s = first; s + 1 <= c.num_poles && c.knots[s] < t1; ++s) {
    const double a = std::max(t0, c.knots[s]);
    const double b = std::min(t1, c.knots[s + 1]);
    if (!(a < b)) continue;
    detail::SpanSpeed speed;
    if ((rc = speed.prepare(c, s)) != KB_OK) return rc;
    double piece = 0.0;
    rc = detail::integrate_speed(speed, speed.to_u(a), speed.to_u(b), tol_density, &piece);
    if (rc != KB_OK) return rc;
    sum += piece;
  }
  *length = sum;
  return KB_OK;
}

}  // namespace kelbra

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
constexpr long kMaxPieces = 1L << 20;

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
  taylor_ = c.order <= kTaylorOrders;
  if (!taylor_) return KB_OK;
  // Derivatives 0..p of the (homogeneous) sums at the middle, scaled to u: a_j = D_j h^j / j!.
  const int k = c.order;
  std::array<double, kTaylorOrders * kTaylorOrders> nd;
  detail::basis_derivatives(c.knots.data(), k, s, mid_, degree_, nd.data());
  const std::size_t first = s + 1 - static_cast<std::size_t>(k);
  const double* p = c.poles + first * static_cast<std::size_t>(dim_);
  const double* w = rational_ ? c.weights + first : nullptr;
  double scale = 1.0;
  for (int j = 0; j <= degree_; ++j) {
    const double* row = nd.data() + j * k;
    double* aj = a_.data() + j * dim_;
    for (int d = 0; d < dim_; ++d) aj[d] = 0.0;
    double wj = 0.0;
    for (int i = 0; i < k; ++i) {
      const double f = rational_ && !c.homogeneous ? row[i] * w[i] : row[i];
      for (int d = 0; d < dim_; ++d) aj[d] += f * p[i * dim_ + d];
      if (rational_) wj += row[i] * w[i];
    }
    for (int d = 0; d < dim_; ++d) aj[d] *= scale;
    w_[j] = wj * scale;
    scale *= half_ / (j + 1);
  }
  if (rational_ && !(w_[0] > 0.0)) return KB_E_WEIGHT_SUM;
  return KB_OK;
}

int SpanSpeed::speed(double u, double* v) const noexcept {
  if (!taylor_) {
    std::array<double, 6> out;
    const int rc = evaluate_on_span(*curve_, span_, to_t(u), 1, out.data());
    if (rc != KB_OK) return rc;
    double sq = 0.0;
    for (int d = 0; d < dim_; ++d) sq += out[dim_ + d] * out[dim_ + d];
    *v = std::sqrt(sq) * half_;
    return KB_OK;
  }
  const int p = degree_;
  if (!rational_) {
    // dC/du = sum_{j>=1} j a_j u^(j-1), by Horner.
    std::array<double, 3> d1{};
    for (int j = p; j >= 1; --j)
      for (int d = 0; d < dim_; ++d) d1[d] = d1[d] * u + j * a_[j * dim_ + d];
    double sq = 0.0;
    for (int d = 0; d < dim_; ++d) sq += d1[d] * d1[d];
    *v = std::sqrt(sq);
    return KB_OK;
  }
  // A, A', W, W' by Horner; dC/du = (A' W - A W') / W^2.
  std::array<double, 3> a0{};
  std::array<double, 3> a1{};
  double w0 = 0.0;
  double w1 = 0.0;
  for (int j = p; j >= 0; --j) {
    for (int d = 0; d < dim_; ++d) {
      a1[d] = a1[d] * u + a0[d];
      a0[d] = a0[d] * u + a_[j * dim_ + d];
    }
    w1 = w1 * u + w0;
    w0 = w0 * u + w_[j];
  }
  if (!(w0 > 0.0)) return KB_E_WEIGHT_SUM;
  double sq = 0.0;
  for (int d = 0; d < dim_; ++d) {
    const double q = a1[d] * w0 - a0[d] * w1;
    sq += q * q;
  }
  *v = std::sqrt(sq) / (w0 * w0);
  return KB_OK;
}

int kronrod_piece(const SpanSpeed& speed, double ua, double ub, double* kronrod,
                  double* gauss) noexcept {
  const double c = 0.5 * (ua + ub);
  const double r = 0.5 * (ub - ua);
  double centre = 0.0;
  int rc = speed.speed(c, &centre);
  if (rc != KB_OK) return rc;
  double k = kKronrod[7] * centre;
  double g = kGauss[3] * centre;
  for (int i = 0; i < 7; ++i) {
    double lo = 0.0;
    double hi = 0.0;
    if ((rc = speed.speed(c - r * kNode[i], &lo)) != KB_OK) return rc;
    if ((rc = speed.speed(c + r * kNode[i], &hi)) != KB_OK) return rc;
    k += kKronrod[i] * (lo + hi);
    if (i & 1) g += kGauss[i >> 1] * (lo + hi);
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
    const double allowed = std::max(std::min(share, kArcLengthRelative * k), 8.0 * kEps * k);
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

bool knots_non_decreasing(const CurveView& c) noexcept {
  for (std::size_t i = 1; i < c.knots.size(); ++i)
    if (!(c.knots[i - 1] <= c.knots[i])) return false;
  return true;
}

}  // namespace kelbra::detail

namespace kelbra {

int arc_length(const CurveView& c, double t0, double t1, double tol, double* length) noexcept {
  int rc = check_view(c);
  if (rc != KB_OK) return rc;
  if (!length || !(tol > 0.0) || !std::isfinite(t0) || !std::isfinite(t1) ||
      !detail::knots_non_decreasing(c))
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

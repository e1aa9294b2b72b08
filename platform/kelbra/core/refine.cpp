// The same curve on another knot vector by blossoming. Poles are handled as homogeneous 4-D
// points (w x, w y, w z, w); a polynomial curve takes w = 1 and its weights are dropped again.
#include "platform/kelbra/core/refine.h"

#include <kelbra/base.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/kelbra/core/basis_impl.h"

namespace kelbra {
namespace {

constexpr int kHom = 4;
using Column = std::array<double, kHom * kMaxOrder>;

void load_pole(const CurveView& c, std::size_t j, double* q) noexcept {
  const double* p = c.poles + j * static_cast<std::size_t>(c.dim);
  const double w = c.weights ? c.weights[j] : 1.0;
  const double f = c.weights && !c.homogeneous ? w : 1.0;
  q[0] = p[0] * f;
  q[1] = p[1] * f;
  q[2] = c.dim > 2 ? p[2] * f : 0.0;
  q[3] = w;
}

void store_pole(const CurveView& c, const double* q, std::size_t i, const PoleOut& out) noexcept {
  double* p = out.poles + i * static_cast<std::size_t>(c.dim);
  if (c.weights) {
    out.weights[i] = q[3];
    const double f = c.homogeneous ? 1.0 : 1.0 / q[3];
    for (int d = 0; d < c.dim; ++d) p[d] = q[d] * f;
  } else {
    for (int d = 0; d < c.dim; ++d) p[d] = q[d];
  }
}

// The blossom of one polynomial piece (span s), raised from its degree p to degree q by
// averaging over the p-subsets of the q arguments. The piece's poles and the knot differences of
// its de Boor triangle are kept for the next pole on the same piece: level r of the triangle with
// argument x makes entries j = p .. r (1 - a) col[j-1] + a col[j], a = (x - u[s-p+j]) * inv with
// inv = 1 / (u[s+1+j-r] - u[s-p+j]), independent of x.
class PieceBlossom {
 public:
  explicit PieceBlossom(const CurveView& c) noexcept : c_(c), p_(c.order - 1) {}

  void set(std::size_t s) noexcept {
    if (s == s_) return;
    s_ = s;
    const double* u = c_.knots.data();
    const std::size_t first = s - static_cast<std::size_t>(p_);
    for (int j = 0; j <= p_; ++j)
      load_pole(c_, first + static_cast<std::size_t>(j), base_.data() + j * kHom);
    for (int r = 1; r <= p_; ++r)
      for (int j = r; j <= p_; ++j) {
        const double lo = u[first + static_cast<std::size_t>(j)];
        lo_[r * kMaxOrder + j] = lo;
        inv_[r * kMaxOrder + j] = 1.0 / (u[s + 1 + static_cast<std::size_t>(j - r)] - lo);
      }
  }

  // sums[r] holds, after each argument, the sum of the level-r columns over the subsets of size r
  // of the arguments so far (each level is linear in its column, so the sums run through the
  // triangle like single columns); a plain blossom (q == p) takes the arguments one level each.
  void eval(const double* x, int q, double* result) noexcept {
    switch (p_) {
      case 1:
        return eval_p<1>(x, q, result);
      case 2:
        return eval_p<2>(x, q, result);
      case 3:
        return eval_p<3>(x, q, result);
      case 4:
        return eval_p<4>(x, q, result);
      case 5:
        return eval_p<5>(x, q, result);
      default:
        return eval_p<0>(x, q, result);
    }
  }

 private:
  // PC > 0: the degree is the constant PC (the loops unroll); 0: p_.
  template <int PC>
  void eval_p(const double* x, int q, double* result) noexcept {
    const int p = PC > 0 ? PC : p_, width = (p + 1) * kHom;
    double* col0 = sums_.data();
    for (int i = 0; i < width; ++i) col0[i] = base_[static_cast<std::size_t>(i)];
    if (p == q) {
      for (int r = 1; r <= p; ++r) level<PC>(r, x[r - 1], col0, col0);
      for (int g = 0; g < kHom; ++g) result[g] = col0[p * kHom + g];
      return;
    }
    for (int i = width; i < (p + 1) * width; ++i) sums_[static_cast<std::size_t>(i)] = 0.0;
    std::array<double, kHom * kMaxOrder> step;
    for (int m = 1; m <= q; ++m) {
      const int top = m < p ? m : p;
      for (int r = top; r >= 1; --r) {
        level<PC>(r, x[m - 1], sums_.data() + (r - 1) * width, step.data());
        double* acc = sums_.data() + r * width;
        for (int i = r * kHom; i < width; ++i) acc[i] += step[static_cast<std::size_t>(i)];
      }
    }
    double subsets = 1.0;  // C(q, p)
    for (int i = 1; i <= p; ++i) subsets = subsets * (q - p + i) / i;
    for (int g = 0; g < kHom; ++g)
      result[g] = sums_[static_cast<std::size_t>(p * width + p * kHom + g)] / subsets;
  }

  template <int PC>
  void level(int r, double x, const double* in, double* out) const noexcept {
    const int p = PC > 0 ? PC : p_;
    for (int j = p; j >= r; --j) {
      const double a = (x - lo_[r * kMaxOrder + j]) * inv_[r * kMaxOrder + j];
      for (int g = 0; g < kHom; ++g)
        out[j * kHom + g] = (1.0 - a) * in[(j - 1) * kHom + g] + a * in[j * kHom + g];
    }
  }

  const CurveView& c_;
  int p_;
  std::size_t s_ = static_cast<std::size_t>(-1);
  std::array<double, kHom * kMaxOrder> base_;
  std::array<double, kMaxOrder * kMaxOrder> lo_, inv_;
  std::array<double, kHom * kMaxOrder * kMaxOrder> sums_;
};

// The Bezier poles of one span's piece, raised to degree q. With the piece's de Boor poles
// d_j = f(u[s-p+j+1], .., u[s+j]) (f its blossom, a = u[s], b = u[s+1]), the triangle at a
// leaves in its last column E_r = f(a^r, u[s+1], .., u[s+p-r]); the triangle at b over
// G_m = E_{p-m} = f(a^{p-m}, u[s+1], .., u[s+m]) leaves in its first column the Bezier poles
// f(a^{p-r}, b^r). Both triangles are convex combinations. The poles are then raised one
// degree at a time (P'_i = i / (d + 1) P_{i-1} + (1 - i / (d + 1)) P_i). A pole of the raised
// curve whose knot window holds only a and b is the raised Bezier pole with as many b as the
// window.
class RaisedBezier {
 public:
  RaisedBezier(const CurveView& c, int q) noexcept : c_(c), p_(c.order - 1), q_(q) {}

  void set(std::size_t s) noexcept {
    if (s == s_) return;
    s_ = s;
    const double* u = c_.knots.data();
    const double a = u[s], b = u[s + 1];
    const std::size_t first = s - static_cast<std::size_t>(p_);
    double* d = poles_.data();
    double* g = g_.data();
    for (int j = 0; j <= p_; ++j) load_pole(c_, first + static_cast<std::size_t>(j), d + j * kHom);
    copy(d + p_ * kHom, g + p_ * kHom);
    for (int r = 1; r <= p_; ++r) {
      for (int j = p_; j >= r; --j) {
        const double lo = u[first + static_cast<std::size_t>(j)];
        const double alpha = (a - lo) / (u[s + 1 + static_cast<std::size_t>(j - r)] - lo);
        lerp(d + (j - 1) * kHom, d + j * kHom, alpha, d + j * kHom);
      }
      copy(d + p_ * kHom, g + (p_ - r) * kHom);
    }
    // The de Boor poles are spent: the Bezier poles take their place.
    copy(g, d);
    for (int r = 1; r <= p_; ++r) {
      for (int m = p_; m >= r; --m) {
        const double alpha = (b - a) / (u[s + static_cast<std::size_t>(m - r + 1)] - a);
        lerp(g + (m - 1) * kHom, g + m * kHom, alpha, g + m * kHom);
      }
      copy(g + r * kHom, d + r * kHom);
    }
    for (int deg = p_; deg < q_; ++deg) {
      copy(d + deg * kHom, d + (deg + 1) * kHom);
      for (int i = deg; i >= 1; --i)
        lerp(d + i * kHom, d + (i - 1) * kHom, static_cast<double>(i) / (deg + 1), d + i * kHom);
    }
  }
  [[nodiscard]] const double* pole(std::size_t j) const noexcept {
    return poles_.data() + j * kHom;
  }

 private:
  static void copy(const double* from, double* to) noexcept {
    for (int k = 0; k < kHom; ++k) to[k] = from[k];
  }
  // out = (1 - t) x + t y (out may be x or y).
  static void lerp(const double* x, const double* y, double t, double* out) noexcept {
    for (int k = 0; k < kHom; ++k) out[k] = (1.0 - t) * x[k] + t * y[k];
  }

  const CurveView& c_;
  int p_, q_;
  std::size_t s_ = static_cast<std::size_t>(-1);
  std::array<double, kHom * kMaxOrder> poles_, g_;
};

// Each interior breakpoint of c's domain [a, e] appears in `knots` at least `raise` times more
// often than in c (both non-decreasing): one walk through both.
bool multiplicities_kept(const CurveView& c, std::span<const double> knots, std::size_t raise,
                         double a, double e) noexcept {
  std::size_t j = 0;
  for (std::size_t i = 0; i < c.knots.size();) {
    const double v = c.knots[i];
    std::size_t run = 0;
    while (i < c.knots.size() && c.knots[i] == v) {
      ++i;
      ++run;
    }
    if (!(v > a && v < e)) continue;
    while (j < knots.size() && knots[j] < v) ++j;
    std::size_t have = 0;
    while (j + have < knots.size() && knots[j + have] == v) ++have;
    if (have < run + raise) return false;
  }
  return true;
}

}  // namespace

int refit_poles(const CurveView& c, int order, std::span<const double> knots,
                const PoleOut& out) noexcept {
  if (const int rc = check_view(c); rc != KB_OK) return rc;
  if (order > kMaxOrder) return KB_E_ORDER;
  const std::size_t k2 = static_cast<std::size_t>(order);
  if (order < c.order || knots.size() < 2 * k2 || !out.poles || (c.weights && !out.weights) ||
      !knots_non_decreasing(c))
    return KB_E_INVALID;
  const std::size_t n2 = knots.size() - k2;
  for (std::size_t i = 0; i < knots.size(); ++i)
    if (!std::isfinite(knots[i]) || (i > 0 && !(knots[i - 1] <= knots[i]))) return KB_E_INVALID;
  const double a = domain_start(c), e = domain_end(c);
  if (knots[k2 - 1] != a || knots[n2] != e) return KB_E_INVALID;
  const std::size_t raise = k2 - static_cast<std::size_t>(c.order);
  std::size_t run = 0;
  for (std::size_t i = 0; i < knots.size(); ++i) {
    run = i > 0 && knots[i] == knots[i - 1] ? run + 1 : 1;
    if (knots[i] > a && knots[i] < e && run > k2) return KB_E_INVALID;
  }
  if (!multiplicities_kept(c, knots, raise, a, e)) return KB_E_INVALID;
  const std::size_t q = k2 - 1;
  const double* u = c.knots.data();
  std::array<double, kHom> pole;
  PieceBlossom piece(c);
  RaisedBezier bezier(c, static_cast<int>(q));
  std::size_t s = static_cast<std::size_t>(c.order) - 1, sb = s;
  for (std::size_t i = 0; i < n2; ++i) {
    // Raising the order: a window of two knot values that bound one span of c is a Bezier pole
    // of that span's raised piece. The window ascends: the run of its first value and the run
    // of its last fill it exactly when it holds no third value.
    if (raise > 0 && knots[i + 1] < knots[i + q]) {
      const double lo = knots[i + 1], hi = knots[i + q];
      std::size_t nlo = 1, nhi = 1;
      while (knots[i + 1 + nlo] == lo) ++nlo;
      while (knots[i + q - nhi] == hi) ++nhi;
      if (nlo + nhi == q) {
        while (sb + 1 < c.num_poles && u[sb + 1] <= lo) ++sb;
        if (!(u[sb] == lo && u[sb + 1] == hi)) sb = detail::find_span(u, c.order, c.num_poles, lo);
        if (u[sb] == lo && u[sb + 1] == hi) {
          bezier.set(sb);
          store_pole(c, bezier.pole(nhi), i, out);
          continue;
        }
      }
    }
    // The longest piece under the pole's support (spans i .. i + q) inside the domain: the
    // window's knots then lie nearest to it, relative to its length. Failing one (a support
    // outside the domain, possible only at unclamped ends), the longest span of the domain.
    auto longest = [&](std::size_t from, std::size_t to, std::size_t* j) {
      double best = 0.0;
      for (std::size_t cand = from; cand <= to; ++cand) {
        const double len = knots[cand + 1] - knots[cand];
        if (len > best) {
          best = len;
          *j = cand;
        }
      }
      return best > 0.0;
    };
    std::size_t j = q;
    const std::size_t from = i > q ? i : q, to = i + q < n2 - 1 ? i + q : n2 - 1;
    if (from > to || !longest(from, to, &j)) (void)longest(q, n2 - 1, &j);
    const double mid = 0.5 * (knots[j] + knots[j + 1]);
    // The pieces come in order: the next one or two before a search.
    for (int step = 0; step < 3 && !(u[s] <= mid && mid < u[s + 1]) && s + 1 < c.num_poles; ++step)
      ++s;
    if (!(u[s] <= mid && mid < u[s + 1])) s = detail::find_span(u, c.order, c.num_poles, mid);
    piece.set(s);
    // The window's knots, farthest from the piece first: the far ones meet the wide knot
    // differences of the triangle's first levels, the near ones its last, narrow ones.
    // The window is ascending, so its knots taken from both ends inward come farthest first.
    std::array<double, kMaxOrder> args;
    std::size_t lo = i + 1, hi = i + q;
    for (std::size_t m = 0; m < q; ++m)
      args[m] =
          std::fabs(knots[lo] - mid) >= std::fabs(knots[hi] - mid) ? knots[lo++] : knots[hi--];
    piece.eval(args.data(), static_cast<int>(q), pole.data());
    store_pole(c, pole.data(), i, out);
  }
  return KB_OK;
}

std::size_t domain_spans(const CurveView& c) noexcept {
  std::size_t count = 0;
  for (std::size_t s = static_cast<std::size_t>(c.order) - 1; s < c.num_poles; ++s)
    if (c.knots[s] < c.knots[s + 1]) ++count;
  return count;
}

std::size_t bezier_knots(const CurveView& c, double* knots) noexcept {
  const int k = c.order;
  std::size_t at = 0;
  for (int i = 0; i < k; ++i) knots[at++] = domain_start(c);
  bool first = true;
  for (std::size_t s = static_cast<std::size_t>(k) - 1; s < c.num_poles; ++s) {
    if (!(c.knots[s] < c.knots[s + 1])) continue;
    if (!first)
      for (int i = 0; i + 1 < k; ++i) knots[at++] = c.knots[s];
    first = false;
  }
  for (int i = 0; i < k; ++i) knots[at++] = domain_end(c);
  return at;
}

std::size_t clamped_knots(const CurveView& c, double* knots) noexcept {
  const std::size_t k = static_cast<std::size_t>(c.order), n = c.num_poles;
  for (std::size_t i = 0; i < n + k; ++i) {
    if (i < k) {
      knots[i] = domain_start(c);
    } else if (i >= n) {
      knots[i] = domain_end(c);
    } else {
      knots[i] = c.knots[i];
    }
  }
  return n + k;
}

std::size_t elevated_knot_count(const CurveView& c, int times) noexcept {
  const std::size_t k = static_cast<std::size_t>(c.order + times);
  const double a = domain_start(c), e = domain_end(c);
  std::size_t count = 2 * k;
  for (std::size_t i = 0; i < c.knots.size(); ++i) {
    const double v = c.knots[i];
    if (!(v > a && v < e)) continue;
    ++count;
    if (i == 0 || c.knots[i - 1] != v) count += static_cast<std::size_t>(times);
  }
  return count;
}

std::size_t elevated_knots(const CurveView& c, int times, double* knots) noexcept {
  const int k = c.order + times;
  const double a = domain_start(c), e = domain_end(c);
  std::size_t at = 0;
  for (int i = 0; i < k; ++i) knots[at++] = a;
  for (std::size_t i = 0; i < c.knots.size(); ++i) {
    const double v = c.knots[i];
    if (!(v > a && v < e)) continue;
    knots[at++] = v;
    if (i == 0 || c.knots[i - 1] != v)
      for (int r = 0; r < times; ++r) knots[at++] = v;
  }
  for (int i = 0; i < k; ++i) knots[at++] = e;
  return at;
}

}  // namespace kelbra

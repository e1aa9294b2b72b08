// The nearest point of a B-spline curve: pruned span sampling, then Newton on (C - P) . C'.
#include "platform/kelbra/core/closest.h"

#include <kelbra/base.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "platform/kelbra/core/join.h"

namespace kelbra {

namespace {

constexpr double kEps = std::numeric_limits<double>::epsilon();
constexpr double kSmallest = std::numeric_limits<double>::min();
constexpr int kMaxNewton = 100;

// The best candidate so far: squared distance (in the search's scaled units), parameter and
// the span it was evaluated on (at a knot of full multiplicity the curve jumps, and the point
// belongs to that span). Nearer wins; on a tie, the smaller parameter. The first offer is
// always taken, so the span is one that was searched; a NaN distance counts as infinite.
struct Best {
  bool found = false;
  double d2 = std::numeric_limits<double>::infinity();
  double u = 0.0;
  std::size_t span = 0;
  void offer(double cand_d2, double cand_u, std::size_t cand_span) noexcept {
    if (std::isnan(cand_d2)) cand_d2 = std::numeric_limits<double>::infinity();
    if (!found || cand_d2 < d2 || (cand_d2 == d2 && cand_u < u)) {
      found = true;
      d2 = cand_d2;
      u = cand_u;
      span = cand_span;
    }
  }
};

// One sample of a span: the parameter, f = (C - P) . C' (scaled) and the tangent C' (scaled).
struct Sample {
  double u = 0.0;
  double f = 0.0;
  double tangent[3] = {0.0, 0.0, 0.0};
};

// True when the tangent turns by more than kTurn between two samples: then a step may hold
// more than one root of f, and it is split before its sign change is trusted. A vanishing
// tangent tells nothing and does not split.
constexpr double kTurnCos = 0.7071067811865476;  // 45 degrees
// Likewise when the speed changes by more than this factor: the parameter is squeezed there
// (large weight ratios), and a turn may lie between the samples.
constexpr double kSpeedRatio = 4.0;
constexpr int kMaxSplitDepth = 48;
constexpr int kMaxSplitsPerSpan = 1 << 12;

bool turns(const Sample& a, const Sample& b, int dim) noexcept {
  double ma = 0.0, mb = 0.0;
  for (int d = 0; d < dim; ++d) {
    ma = std::fmax(ma, std::fabs(a.tangent[d]));
    mb = std::fmax(mb, std::fabs(b.tangent[d]));
  }
  if (!(ma > 0.0) || !(mb > 0.0) || !std::isfinite(ma) || !std::isfinite(mb)) return false;
  if (ma > kSpeedRatio * mb || mb > kSpeedRatio * ma) return true;
  double dot = 0.0, na = 0.0, nb = 0.0;
  for (int d = 0; d < dim; ++d) {
    const double x = a.tangent[d] / ma, y = b.tangent[d] / mb;
    dot += x * y;
    na += x * x;
    nb += y * y;
  }
  return dot < kTurnCos * std::sqrt(na * nb);
}

// ---- root isolation on a Bezier span ------------------------------------------------------
//
// On a span whose weights are all positive the sign of f = (C - P) . C' is the sign of
//     g = D . (D' W - D W'),   D = A - P W,
// with A the weighted poles and W the weight of the span's Bezier form: f = g / W^3. g is a
// polynomial of degree 3p - 1 whose Bernstein coefficients follow from products of those of D,
// D' and W, and a Bernstein polynomial has no more roots in its interval than its coefficients
// have sign changes. So the span is halved (de Casteljau, on the curve and on g together) until
// each piece shows at most one sign change: a change from - to + holds exactly one minimum,
// solved by the Newton iteration below; a piece without one holds none. Pieces whose poles' box
// lies farther than the best point so far are dropped. This finds the global minimum whatever
// the weights; spans of higher order, or with weights that are not positive, are sampled.

constexpr int kExactMaxOrder = 16;  // g of degree 3p - 1 = 44 at most
constexpr int kMaxIsolationDepth = 44;
constexpr int kMaxG = 3 * (kExactMaxOrder - 1);  // coefficients of g: 3p

// Binomial coefficients C(n, k) for n <= kMaxG.
struct Binomials {
  std::array<double, (kMaxG + 1) * (kMaxG + 1)> v{};
  constexpr Binomials() {
    for (int n = 0; n <= kMaxG; ++n) {
      v[static_cast<std::size_t>(n * (kMaxG + 1))] = 1.0;
      for (int k = 1; k <= n; ++k)
        v[static_cast<std::size_t>(n * (kMaxG + 1) + k)] =
            v[static_cast<std::size_t>((n - 1) * (kMaxG + 1) + k - 1)] +
            (k < n ? v[static_cast<std::size_t>((n - 1) * (kMaxG + 1) + k)] : 0.0);
    }
  }
  [[nodiscard]] constexpr double operator()(int n, int k) const {
    return v[static_cast<std::size_t>(n * (kMaxG + 1) + k)];
  }
};
constexpr Binomials kBinom{};

// c (degree m + n) += a (degree m) * b (degree n), in Bernstein form; a and b strided.
void add_product(const double* a, int sa, int m, const double* b, int sb, int n, double sign,
                 double* c) noexcept {
  for (int i = 0; i <= m; ++i)
    for (int j = 0; j <= n; ++j)
      c[i + j] += sign * kBinom(m, i) * kBinom(n, j) / kBinom(m + n, i + j) * a[i * sa] * b[j * sb];
}

// Halves Bernstein coefficients (count values of `width` doubles each) at t = 1/2 (de
// Casteljau): the left half into `left`, the right half into `right`.
void halve(const double* in, int count, int width, double* left, double* right) noexcept {
  std::array<double, (kMaxG + 1) * 4> w{};
  std::copy(in, in + count * width, w.begin());
  for (int k = 0; k < width; ++k) left[k] = w[static_cast<std::size_t>(k)];
  for (int r = 1; r < count; ++r) {
    for (int j = 0; j < count - r; ++j)
      for (int k = 0; k < width; ++k)
        w[static_cast<std::size_t>(j * width + k)] =
            0.5 * (w[static_cast<std::size_t>(j * width + k)] +
                   w[static_cast<std::size_t>((j + 1) * width + k)]);
    for (int k = 0; k < width; ++k) left[r * width + k] = w[static_cast<std::size_t>(k)];
  }
  // In place, entry j ends at level count - 1 - j: the right half's poles.
  std::copy(w.begin(), w.begin() + count * width, right);
}

// A piece of a span in the isolation: its parameter interval, its homogeneous Bezier poles
// (offsets from the target, scaled) and the coefficients of g with their rounding bounds.
struct BezierPiece {
  double ua = 0.0, ub = 0.0;
  int depth = 0;
  std::array<double, kExactMaxOrder * 4> poles{};
  std::array<double, 2 * kMaxG> g{};  // coefficient and its rounding bound, interleaved
};

class Search {
 public:
  // inv_scale (a power of two) divides every offset from the target, so that squared distances
  // neither overflow nor underflow whatever the size of the coordinates.
  Search(const CurveView& c, const double* target, double inv_scale) noexcept
      : c_(c), p_(target), inv_(inv_scale) {}

  // Scaled squared distance, f = (C - P) . C' and the tangent at u on span s.
  int sample(std::size_t s, double u, double* d2, Sample* out) const noexcept {
    double e[6];
    const int rc = evaluate_on_span(c_, s, u, 1, e);
    if (rc != KB_OK) return rc;
    double sum = 0.0, slope = 0.0;
    for (int d = 0; d < c_.dim; ++d) {
      const double r = (e[d] - p_[d]) * inv_;
      const double t = e[c_.dim + d] * inv_;
      sum += r * r;
      slope += r * t;
      out->tangent[d] = t;
    }
    out->u = u;
    out->f = slope;
    *d2 = sum;
    return KB_OK;
  }

  // Scaled squared distance from the target to the box of the Cartesian poles of span s: no
  // point of the span is nearer. 0 when a weight there is not positive (no hull to rely on).
  double hull_bound(std::size_t s) const noexcept {
    const std::size_t first = s + 1 - static_cast<std::size_t>(c_.order);
    double lo[3], hi[3];
    for (int d = 0; d < c_.dim; ++d) {
      lo[d] = std::numeric_limits<double>::infinity();
      hi[d] = -lo[d];
    }
    for (std::size_t i = first; i <= s; ++i) {
      const double w = c_.weights ? c_.weights[i] : 1.0;
      if (!(w > 0.0)) return 0.0;
      const double scale = c_.weights && c_.homogeneous ? 1.0 / w : 1.0;
      for (int d = 0; d < c_.dim; ++d) {
        const double x = c_.poles[i * static_cast<std::size_t>(c_.dim) + d] * scale;
        lo[d] = std::fmin(lo[d], x);
        hi[d] = std::fmax(hi[d], x);
      }
    }
    double sum = 0.0;
    for (int d = 0; d < c_.dim; ++d) {
      const double gap = p_[d] < lo[d] ? lo[d] - p_[d] : (p_[d] > hi[d] ? p_[d] - hi[d] : 0.0);
      sum += (gap * inv_) * (gap * inv_);
    }
    return sum;
  }

  // The local minimum of the distance in [lo, hi], where f(lo) < 0 <= f(hi): Newton on f with
  // f' = C' . C' + (C - P) . C'', a bisection whenever the step leaves the bracket.
  int refine(std::size_t s, double lo, double hi, double* u_out) const noexcept {
    double u = 0.5 * (lo + hi);
    for (int it = 0; it < kMaxNewton; ++it) {
      double e[9];
      const int rc = evaluate_on_span(c_, s, u, 2, e);
      if (rc != KB_OK) return rc;
      double f = 0.0, fp = 0.0;
      for (int d = 0; d < c_.dim; ++d) {
        const double r = (e[d] - p_[d]) * inv_, d1 = e[c_.dim + d] * inv_,
                     d2 = e[2 * c_.dim + d] * inv_;
        f += r * d1;
        fp += d1 * d1 + r * d2;
      }
      if (f == 0.0) break;
      (f < 0.0 ? lo : hi) = u;
      double next = u - f / fp;
      if (!(fp > 0.0) || !(next > lo && next < hi)) next = 0.5 * (lo + hi);
      const double step = std::fabs(next - u);
      u = next;
      if (step <= 4.0 * kEps * std::fmax(std::fabs(lo), std::fabs(hi)) || !(lo < hi)) break;
    }
    *u_out = u;
    return KB_OK;
  }

  // Samples span s at equal steps; a step over which the tangent turns much is halved until it
  // does not (or it is too short to split), and every sign change of f from negative to
  // non-negative in the pieces is refined. All samples and solutions are offered.
  int search_span(std::size_t s, Best* best) const noexcept {
    const double a = c_.knots[s], b = c_.knots[s + 1];
    const int steps = 4 * c_.order + 4;
    Sample prev;
    double d2 = 0.0;
    int rc = sample(s, a, &d2, &prev);
    if (rc != KB_OK) return rc;
    best->offer(d2, a, s);
    if (c_.order <= kExactMaxOrder) {
      Sample end;
      if ((rc = sample(s, b, &d2, &end)) != KB_OK) return rc;
      best->offer(d2, b, s);
      bool done = false;
      if ((rc = isolate_span(s, best, &done)) != KB_OK || done) return rc;
    }
    int splits = 0;
    for (int i = 1; i <= steps; ++i) {
      const double u = i == steps ? b : a + (b - a) * (static_cast<double>(i) / steps);
      Sample cur;
      rc = sample(s, u, &d2, &cur);
      if (rc != KB_OK) return rc;
      best->offer(d2, u, s);
      if ((rc = search_step(s, prev, cur, &splits, best)) != KB_OK) return rc;
      prev = cur;
    }
    return KB_OK;
  }

  // The root isolation on span s (order <= kExactMaxOrder); false in *done when the span has a
  // weight that is not positive, which the sampling search then takes.
  int isolate_span(std::size_t s, Best* best, bool* done) const noexcept {
    *done = false;
    const int order = c_.order, p = order - 1, dim = c_.dim, hd = dim + 1;
    std::array<double, 4 * kExactMaxOrder> hom{};
    bezier_of_span(c_, s, hom.data());
    double wmax = 0.0;
    for (int i = 0; i < order; ++i) {
      const double w = hom[static_cast<std::size_t>(4 * i + 3)];
      if (!(w > 0.0) || !std::isfinite(w)) return KB_OK;
      wmax = std::fmax(wmax, w);
    }
    *done = true;
    // Root piece: D = (A - P W) * inv and W, both divided by the largest weight.
    BezierPiece root;
    root.ua = c_.knots[s];
    root.ub = c_.knots[s + 1];
    for (int i = 0; i < order; ++i) {
      const double w = hom[static_cast<std::size_t>(4 * i + 3)];
      for (int d = 0; d < dim; ++d)
        root.poles[static_cast<std::size_t>(i * hd + d)] =
            (hom[static_cast<std::size_t>(4 * i + d)] - p_[d] * w) * inv_ / wmax;
      root.poles[static_cast<std::size_t>(i * hd + dim)] = w / wmax;
    }
    // g = sum over d of D_d (D_d' W - D_d W'), each coefficient with a bound of the absolute
    // values summed into it: a coefficient within rounding of that bound carries no sign (the
    // bound scales with the weights where they are, so a part of the span where the weights are
    // tiny keeps its signs).
    const double* D = root.poles.data();
    const double* W = root.poles.data() + dim;
    const int ng = 3 * p;  // coefficients of g
    std::array<double, kExactMaxOrder> dd{}, dd_abs{}, dw{}, dw_abs{}, d_abs{}, w_abs{};
    std::array<double, 2 * kExactMaxOrder> h{}, h_abs{};
    std::array<double, kMaxG> g{}, g_abs{};
    for (int i = 0; i < order; ++i) w_abs[static_cast<std::size_t>(i)] = std::fabs(W[i * hd]);
    for (int i = 0; i < p; ++i) {
      dw[static_cast<std::size_t>(i)] = p * (W[(i + 1) * hd] - W[i * hd]);
      dw_abs[static_cast<std::size_t>(i)] = p * (std::fabs(W[(i + 1) * hd]) + std::fabs(W[i * hd]));
    }
    for (int d = 0; d < dim; ++d) {
      for (int i = 0; i < order; ++i) d_abs[static_cast<std::size_t>(i)] = std::fabs(D[i * hd + d]);
      for (int i = 0; i < p; ++i) {
        dd[static_cast<std::size_t>(i)] = p * (D[(i + 1) * hd + d] - D[i * hd + d]);
        dd_abs[static_cast<std::size_t>(i)] =
            p * (std::fabs(D[(i + 1) * hd + d]) + std::fabs(D[i * hd + d]));
      }
      std::fill(h.begin(), h.end(), 0.0);
      std::fill(h_abs.begin(), h_abs.end(), 0.0);
      add_product(dd.data(), 1, p - 1, W, hd, p, 1.0, h.data());
      add_product(D + d, hd, p, dw.data(), 1, p - 1, -1.0, h.data());
      add_product(dd_abs.data(), 1, p - 1, w_abs.data(), 1, p, 1.0, h_abs.data());
      add_product(d_abs.data(), 1, p, dw_abs.data(), 1, p - 1, 1.0, h_abs.data());
      add_product(D + d, hd, p, h.data(), 1, 2 * p - 1, 1.0, g.data());
      add_product(d_abs.data(), 1, p, h_abs.data(), 1, 2 * p - 1, 1.0, g_abs.data());
    }
    for (int k = 0; k < ng; ++k) {
      root.g[static_cast<std::size_t>(2 * k)] = g[static_cast<std::size_t>(k)];
      root.g[static_cast<std::size_t>(2 * k + 1)] = g_abs[static_cast<std::size_t>(k)];
    }
    const double noise_factor = 64.0 * kEps * ng;

    BezierPiece stack[kMaxIsolationDepth + 2];
    int top = 0;
    stack[top++] = root;
    while (top > 0) {
      const BezierPiece piece = stack[--top];
      if (box_bound(piece.poles.data(), order) > best->d2) continue;
      int changes = 0, first_sign = 0, last_sign = 0;
      for (int k = 0; k < ng; ++k) {
        const double v = piece.g[static_cast<std::size_t>(2 * k)];
        if (!(std::fabs(v) >
              noise_factor * piece.g[static_cast<std::size_t>(2 * k + 1)] + kSmallest))
          continue;
        const int sign = v < 0.0 ? -1 : 1;
        if (first_sign == 0) first_sign = sign;
        if (last_sign != 0 && sign != last_sign) ++changes;
        last_sign = sign;
      }
      if (changes == 0) continue;  // no minimum inside; the ends are offered already
      const double mid = 0.5 * (piece.ua + piece.ub);
      const bool can_split = piece.depth < kMaxIsolationDepth && piece.ua < mid && mid < piece.ub;
      if (changes >= 2 && can_split) {
        BezierPiece right;
        right.ua = mid;
        right.ub = piece.ub;
        right.depth = piece.depth + 1;
        BezierPiece left_copy;
        halve(piece.poles.data(), order, hd, left_copy.poles.data(), right.poles.data());
        halve(piece.g.data(), ng, 2, left_copy.g.data(), right.g.data());
        // The split point is a curve point: offer it.
        const double* q = right.poles.data();
        double d2 = 0.0;
        for (int d = 0; d < dim; ++d) d2 += (q[d] / q[dim]) * (q[d] / q[dim]);
        best->offer(d2, mid, s);
        left_copy.ua = piece.ua;
        left_copy.ub = mid;
        left_copy.depth = piece.depth + 1;
        stack[top++] = right;
        stack[top++] = left_copy;
        continue;
      }
      if (first_sign < 0 && last_sign > 0) {
        double u = piece.ub;
        if (const int rc = refine(s, piece.ua, piece.ub, &u); rc != KB_OK) return rc;
        Sample at;
        double d2 = 0.0;
        if (const int rc = sample(s, u, &d2, &at); rc != KB_OK) return rc;
        best->offer(d2, u, s);
      }
    }
    return KB_OK;
  }

 private:
  // Squared distance from the target (the origin of the offsets) to the box of the Cartesian
  // poles of a piece.
  double box_bound(const double* poles, int order) const noexcept {
    const int dim = c_.dim, hd = dim + 1;
    double sum = 0.0;
    for (int d = 0; d < dim; ++d) {
      double lo = std::numeric_limits<double>::infinity(), hi = -lo;
      for (int i = 0; i < order; ++i) {
        const double x = poles[i * hd + d] / poles[i * hd + dim];
        lo = std::fmin(lo, x);
        hi = std::fmax(hi, x);
      }
      const double gap = lo > 0.0 ? lo : (hi < 0.0 ? -hi : 0.0);
      sum += gap * gap;
    }
    return sum;
  }

  int search_step(std::size_t s, const Sample& lo, const Sample& hi, int* splits,
                  Best* best) const noexcept {
    struct Piece {
      Sample lo, hi;
      int depth;
    };
    Piece stack[kMaxSplitDepth + 2];
    int top = 0;
    stack[top++] = {lo, hi, 0};
    while (top > 0) {
      const Piece piece = stack[--top];
      const double mid = 0.5 * (piece.lo.u + piece.hi.u);
      if (piece.depth < kMaxSplitDepth && *splits < kMaxSplitsPerSpan && piece.lo.u < mid &&
          mid < piece.hi.u && turns(piece.lo, piece.hi, c_.dim)) {
        ++*splits;
        Sample m;
        double d2 = 0.0;
        const int rc = sample(s, mid, &d2, &m);
        if (rc != KB_OK) return rc;
        best->offer(d2, mid, s);
        stack[top++] = {m, piece.hi, piece.depth + 1};
        stack[top++] = {piece.lo, m, piece.depth + 1};
        continue;
      }
      if (piece.lo.f < 0.0 && piece.hi.f >= 0.0) {
        double root = piece.hi.u;
        int rc = refine(s, piece.lo.u, piece.hi.u, &root);
        if (rc != KB_OK) return rc;
        Sample at;
        double root_d2 = 0.0;
        if ((rc = sample(s, root, &root_d2, &at)) != KB_OK) return rc;
        best->offer(root_d2, root, s);
      }
    }
    return KB_OK;
  }

  const CurveView& c_;
  const double* p_;
  double inv_;
};

// A power of two near the largest coordinate of the target and of the Cartesian poles: offsets
// divided by it are at most about 2, and no smaller than the rounding of the coordinates.
double inverse_scale(const CurveView& c, const double* target) noexcept {
  double m = 0.0;
  for (int d = 0; d < c.dim; ++d) m = std::fmax(m, std::fabs(target[d]));
  for (std::size_t i = 0; i < c.num_poles; ++i) {
    const double w = c.weights && c.homogeneous ? c.weights[i] : 1.0;
    for (int d = 0; d < c.dim; ++d) {
      const double x = c.poles[i * static_cast<std::size_t>(c.dim) + d];
      m = std::fmax(m, std::fabs(w > 0.0 ? x / w : x));
    }
  }
  if (!(m > 0.0) || !std::isfinite(m)) return 1.0;
  int e = 0;
  (void)std::frexp(m, &e);
  return std::ldexp(1.0, -e);
}

}  // namespace

int closest_point(const CurveView& c, std::span<const double> target, ClosestPoint* out) noexcept {
  int rc = check_view(c);
  if (rc != KB_OK) return rc;
  if (!out || target.size() < static_cast<std::size_t>(c.dim) || !knots_non_decreasing(c))
    return KB_E_INVALID;
  for (int d = 0; d < c.dim; ++d)
    if (!std::isfinite(target[d])) return KB_E_INVALID;

  const double inv_scale = inverse_scale(c, target.data());
  const Search search(c, target.data(), inv_scale);
  const std::size_t first = static_cast<std::size_t>(c.order) - 1, last = c.num_poles - 1;
  // The span whose hull lies nearest goes first: its points make the bound that prunes the
  // others.
  std::size_t nearest = first;
  double nearest_bound = std::numeric_limits<double>::infinity();
  for (std::size_t s = first; s <= last; ++s) {
    if (!(c.knots[s] < c.knots[s + 1])) continue;
    const double bound = search.hull_bound(s);
    if (bound < nearest_bound) {
      nearest_bound = bound;
      nearest = s;
    }
  }
  Best best;
  rc = search.search_span(nearest, &best);
  if (rc != KB_OK) return rc;
  for (std::size_t s = first; s <= last; ++s) {
    if (s == nearest || !(c.knots[s] < c.knots[s + 1]) || search.hull_bound(s) > best.d2) continue;
    rc = search.search_span(s, &best);
    if (rc != KB_OK) return rc;
  }

  double e[3];
  rc = evaluate_point_on_span(c, best.span, best.u, e);
  if (rc != KB_OK) return rc;
  double sum = 0.0;
  for (int d = 0; d < c.dim; ++d) {
    const double r = (e[d] - target[d]) * inv_scale;
    sum += r * r;
  }
  const double distance = std::sqrt(sum) / inv_scale;
  if (!std::isfinite(distance)) return KB_E_INVALID;  // poles that are not finite
  out->parameter = best.u;
  for (int d = 0; d < c.dim; ++d) out->point[d] = e[d];
  out->distance = distance;
  return KB_OK;
}

}  // namespace kelbra

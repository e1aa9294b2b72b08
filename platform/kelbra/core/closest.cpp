// The nearest point of a B-spline curve: span boxes (under a tree of their unions), root
// isolation on the Bezier form of the spans near the point, Newton on (C - P) . C'.
#include "platform/kelbra/core/closest.h"

#include <kelbra/base.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/kelbra/core/join.h"

namespace kelbra {

namespace {

constexpr double kEps = std::numeric_limits<double>::epsilon();
constexpr double kSmallest = std::numeric_limits<double>::min();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr int kMaxNewton = 100;

// The best candidate so far: squared distance (in the search's scaled units), parameter and
// the span it was evaluated on (at a knot of full multiplicity the curve jumps, and the point
// belongs to that span). Nearer wins; on a tie, the smaller parameter. The first offer is
// always taken, so the span is one that was searched; a NaN distance counts as infinite.
struct Best {
  bool found = false;
  double d2 = kInf;
  double u = 0.0;
  std::size_t span = 0;
  void offer(double cand_d2, double cand_u, std::size_t cand_span) noexcept {
    if (std::isnan(cand_d2)) cand_d2 = kInf;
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
    ma = std::max(ma, std::fabs(a.tangent[d]));
    mb = std::max(mb, std::fabs(b.tangent[d]));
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

constexpr int kExactMaxOrder = 16;  // g of degree 3p - 1 = 44 at most
constexpr int kMaxIsolationDepth = 44;
constexpr int kMaxG = 3 * (kExactMaxOrder - 1);  // coefficients of g: 3p (rational), 2p
constexpr int kMaxHd = 4;                        // homogeneous width: dim + 1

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
  for (int i = 0; i <= m; ++i) {
    const double ai = sign * kBinom(m, i) * a[i * sa];
    for (int j = 0; j <= n; ++j) c[i + j] += ai * kBinom(n, j) / kBinom(m + n, i + j) * b[j * sb];
  }
}

// Halves Bernstein coefficients (count values of `width` doubles each) at t = 1/2 (de
// Casteljau): the left half into `left`, the right half into `right`; `in` may be `right`.
void halve(const double* in, int count, int width, double* left, double* right) noexcept {
  double w[(kMaxG + 1) * 4];
  std::memcpy(w, in, sizeof(double) * static_cast<std::size_t>(count * width));
  for (int k = 0; k < width; ++k) left[k] = w[k];
  for (int r = 1; r < count; ++r) {
    for (int j = 0; j < count - r; ++j)
      for (int k = 0; k < width; ++k)
        w[j * width + k] = 0.5 * (w[j * width + k] + w[(j + 1) * width + k]);
    for (int k = 0; k < width; ++k) left[r * width + k] = w[k];
  }
  // In place, entry j ends at level count - 1 - j: the right half's poles.
  std::memcpy(right, w, sizeof(double) * static_cast<std::size_t>(count * width));
}

// Position and first and second derivatives of D / W at t, D the first `dim` and W the last
// of `hd` homogeneous coordinates of `order` Bernstein poles.
void rational_jet(const double* h, int order, int dim, double t, double* r, double* r1,
                  double* r2) noexcept {
  const int hd = dim + 1;
  double q[kExactMaxOrder * kMaxHd];
  std::memcpy(q, h, sizeof(double) * static_cast<std::size_t>(order * hd));
  const double v = 1.0 - t;
  int m = order;
  for (; m > 3; --m)
    for (int i = 0; i + 1 < m; ++i)
      for (int c = 0; c < hd; ++c) q[hd * i + c] = v * q[hd * i + c] + t * q[hd * (i + 1) + c];
  const double n = order - 1;
  double H[kMaxHd], H1[kMaxHd], H2[kMaxHd];
  for (int c = 0; c < hd; ++c) {
    if (m == 3) {
      H2[c] = n * (n - 1.0) * (q[2 * hd + c] - 2.0 * q[hd + c] + q[c]);
      const double a = v * q[c] + t * q[hd + c], b = v * q[hd + c] + t * q[2 * hd + c];
      H1[c] = n * (b - a);
      H[c] = v * a + t * b;
    } else if (m == 2) {
      H2[c] = 0.0;
      H1[c] = n * (q[hd + c] - q[c]);
      H[c] = v * q[c] + t * q[hd + c];
    } else {
      H2[c] = H1[c] = 0.0;
      H[c] = q[c];
    }
  }
  const double w = H[dim], w1 = H1[dim], w2 = H2[dim];
  for (int c = 0; c < dim; ++c) {
    const double x = H[c] / w;
    const double x1 = (H1[c] - w1 * x) / w;
    r[c] = x;
    r1[c] = x1;
    r2[c] = (H2[c] - 2.0 * w1 * x1 - w2 * x) / w;
  }
}

// A piece of a span in the isolation, in a flat stack slot: its local interval, depth, then the
// homogeneous poles of D / W (offsets from the target, scaled) and the coefficients of g with
// their rounding bounds, interleaved.
struct Slot {
  double* at;
  int poles_size;
  [[nodiscard]] double& ua() const noexcept { return at[0]; }
  [[nodiscard]] double& ub() const noexcept { return at[1]; }
  [[nodiscard]] double& depth() const noexcept { return at[2]; }
  [[nodiscard]] double* poles() const noexcept { return at + 3; }
  [[nodiscard]] double* g() const noexcept { return at + 3 + poles_size; }
};

constexpr int kSlotDoubles = 3 + kExactMaxOrder * kMaxHd + 2 * kMaxG;

// The search of one span, on a small view of its own poles (read from the caller's arrays).
class SpanSearch {
 public:
  SpanSearch(const PointProjector& proj, std::size_t s, const double* target,
             double inv_scale) noexcept
      : p_(target), inv_(inv_scale), s_(s) {
    const CurveView& c = proj.view();
    const int order = c.order, p = order - 1, dim = c.dim;
    const std::size_t first = s - static_cast<std::size_t>(p);
    const bool rational = proj.layout().weights != nullptr;
    for (int i = 0; i < order; ++i) {
      const std::size_t j = first + static_cast<std::size_t>(i);
      for (int d = 0; d < dim; ++d) poles_[i * dim + d] = proj.pole(j, d);
      if (rational) weights_[i] = proj.weight(j);
    }
    for (int i = 0; i < 2 * order; ++i) knots_[i] = c.knots[first + static_cast<std::size_t>(i)];
    v_.order = order;
    v_.dim = dim;
    v_.num_poles = static_cast<std::size_t>(order);
    v_.poles = poles_;
    v_.weights = rational ? weights_ : nullptr;
    v_.homogeneous = proj.layout().homogeneous;
    v_.knots = std::span<const double>(knots_, static_cast<std::size_t>(2 * order));
    local_ = static_cast<std::size_t>(p);
    a_ = knots_[p];
    b_ = knots_[order];
  }

  // The point at u on this span (dim coordinates).
  int point(double u, double* out) const noexcept {
    return evaluate_point_on_span(v_, local_, u, out);
  }

  int search(Best* best) const noexcept {
    if (v_.order <= kExactMaxOrder) {
      bool done = false;
      if (const int rc = isolate(best, &done); rc != KB_OK || done) return rc;
    }
    return sample_search(best);
  }

 private:
  // Scaled squared distance, f = (C - P) . C' and the tangent at u.
  int sample(double u, double* d2, Sample* out) const noexcept {
    double e[6];
    const int rc = evaluate_on_span(v_, local_, u, 1, e);
    if (rc != KB_OK) return rc;
    double sum = 0.0, slope = 0.0;
    for (int d = 0; d < v_.dim; ++d) {
      const double r = (e[d] - p_[d]) * inv_;
      const double t = e[v_.dim + d] * inv_;
      sum += r * r;
      slope += r * t;
      out->tangent[d] = t;
    }
    out->u = u;
    out->f = slope;
    *d2 = sum;
    return KB_OK;
  }

  // The local minimum in [lo, hi] (local parameters), where f(lo) < 0 <= f(hi), on the Bezier
  // form `h`. Returns the local parameter and the scaled squared distance there.
  double refine(const double* h, double lo, double hi, double* d2) const noexcept {
    const int dim = v_.dim;
    double r[3], r1[3], r2[3];
    const double t = newton(lo, hi, [&](double x, double* f, double* fp) -> int {
      rational_jet(h, v_.order, dim, x, r, r1, r2);
      *f = *fp = 0.0;
      for (int d = 0; d < dim; ++d) {
        *f += r[d] * r1[d];
        *fp += r1[d] * r1[d] + r[d] * r2[d];
      }
      return KB_OK;
    });
    rational_jet(h, v_.order, dim, t, r, r1, r2);
    double sum = 0.0;
    for (int d = 0; d < dim; ++d) sum += r[d] * r[d];
    *d2 = sum;
    return t;
  }

  // Newton's method on f with f' = C' . C' + (C - P) . C'' from the middle of [lo, hi], where
  // f(lo) < 0 <= f(hi), a bisection whenever the step leaves the bracket. `eval` gives f and f'
  // at a parameter (and a result code).
  template <class Eval>
  static double newton(double lo, double hi, Eval&& eval, int* rc = nullptr) noexcept {
    double u = 0.5 * (lo + hi);
    for (int it = 0; it < kMaxNewton; ++it) {
      double f = 0.0, fp = 0.0;
      if (const int code = eval(u, &f, &fp); code != KB_OK) {
        if (rc) *rc = code;
        return u;
      }
      if (f == 0.0) break;
      (f < 0.0 ? lo : hi) = u;
      double next = u - f / fp;
      if (!(fp > 0.0) || !(next > lo && next < hi)) next = 0.5 * (lo + hi);
      const double step = std::fabs(next - u);
      u = next;
      if (step <= 4.0 * kEps * std::max(std::fabs(lo), std::fabs(hi)) || !(lo < hi)) break;
    }
    return u;
  }

  [[nodiscard]] double global(double t) const noexcept {
    return t <= 0.0 ? a_ : (t >= 1.0 ? b_ : a_ + (b_ - a_) * t);
  }

  // Squared distance from the origin of the offsets (the target) to the box of a piece's
  // Cartesian poles.
  double box_bound(const double* poles, int order, int hd) const noexcept {
    const int dim = v_.dim;
    double sum = 0.0;
    for (int d = 0; d < dim; ++d) {
      double lo = kInf, hi = -kInf;
      for (int i = 0; i < order; ++i) {
        const double x = poles[i * hd + d] / poles[i * hd + dim];
        lo = x < lo ? x : lo;
        hi = x > hi ? x : hi;
      }
      const double gap = lo > 0.0 ? lo : (hi < 0.0 ? -hi : 0.0);
      sum += gap * gap;
    }
    return sum;
  }

  // The root isolation (order <= kExactMaxOrder); false in *done when the span has a weight
  // that is not positive, which the sampling search then takes.
  int isolate(Best* best, bool* done) const noexcept {
    *done = false;
    const int order = v_.order, p = order - 1, dim = v_.dim, hd = dim + 1;
    double hom[4 * kExactMaxOrder];
    bezier_of_span(v_, local_, hom);
    double wmax = 0.0;
    for (int i = 0; i < order; ++i) {
      const double w = hom[4 * i + 3];
      if (!(w > 0.0) || !std::isfinite(w)) return KB_OK;
      wmax = std::max(wmax, w);
    }
    *done = true;
    const bool rational = v_.weights != nullptr;
    const int ng = rational ? 3 * p : 2 * p;  // coefficients of g
    const int poles_size = order * hd;
    double stack[(kMaxIsolationDepth + 2) * kSlotDoubles];  // filled as it is used
    const int slot_size = 3 + poles_size + 2 * ng;
    auto slot = [&](int i) { return Slot{stack + i * slot_size, poles_size}; };
    // Root piece: D = (A - P W) * inv and W, both divided by the largest weight.
    // The whole span's form stays here for Newton's method; the stack's pieces are halved in
    // place.
    double D[kExactMaxOrder * kMaxHd];
    for (int i = 0; i < order; ++i) {
      const double w = hom[4 * i + 3];
      for (int d = 0; d < dim; ++d) D[i * hd + d] = (hom[4 * i + d] - p_[d] * w) * inv_ / wmax;
      D[i * hd + dim] = w / wmax;
    }
    // The ends of the span.
    for (int e = 0; e < 2; ++e) {
      const double* q = D + (e == 0 ? 0 : p) * hd;
      double d2 = 0.0;
      for (int d = 0; d < dim; ++d) d2 += (q[d] / q[dim]) * (q[d] / q[dim]);
      best->offer(d2, e == 0 ? a_ : b_, s_);
    }
    // g with a bound of the absolute values summed into each coefficient: a coefficient within
    // rounding of that bound carries no sign.
    double g[kMaxG], g_abs[kMaxG];
    std::fill(g, g + ng, 0.0);
    std::fill(g_abs, g_abs + ng, 0.0);
    double dd[kExactMaxOrder], dd_abs[kExactMaxOrder], d_abs[kExactMaxOrder];
    if (!rational) {
      // g = D . D' (W = 1).
      for (int d = 0; d < dim; ++d) {
        for (int i = 0; i < order; ++i) d_abs[i] = std::fabs(D[i * hd + d]);
        for (int i = 0; i < p; ++i) {
          dd[i] = p * (D[(i + 1) * hd + d] - D[i * hd + d]);
          dd_abs[i] = p * (d_abs[i + 1] + d_abs[i]);
        }
        add_product(D + d, hd, p, dd, 1, p - 1, 1.0, g);
        add_product(d_abs, 1, p, dd_abs, 1, p - 1, 1.0, g_abs);
      }
    } else {
      // g = D . (D' W - D W').
      const double* W = D + dim;
      double dw[kExactMaxOrder], dw_abs[kExactMaxOrder], w_abs[kExactMaxOrder];
      double h[2 * kExactMaxOrder], h_abs[2 * kExactMaxOrder];
      for (int i = 0; i < order; ++i) w_abs[i] = std::fabs(W[i * hd]);
      for (int i = 0; i < p; ++i) {
        dw[i] = p * (W[(i + 1) * hd] - W[i * hd]);
        dw_abs[i] = p * (w_abs[i + 1] + w_abs[i]);
      }
      for (int d = 0; d < dim; ++d) {
        for (int i = 0; i < order; ++i) d_abs[i] = std::fabs(D[i * hd + d]);
        for (int i = 0; i < p; ++i) {
          dd[i] = p * (D[(i + 1) * hd + d] - D[i * hd + d]);
          dd_abs[i] = p * (d_abs[i + 1] + d_abs[i]);
        }
        std::fill(h, h + 2 * p, 0.0);
        std::fill(h_abs, h_abs + 2 * p, 0.0);
        add_product(dd, 1, p - 1, W, hd, p, 1.0, h);
        add_product(D + d, hd, p, dw, 1, p - 1, -1.0, h);
        add_product(dd_abs, 1, p - 1, w_abs, 1, p, 1.0, h_abs);
        add_product(d_abs, 1, p, dw_abs, 1, p - 1, 1.0, h_abs);
        add_product(D + d, hd, p, h, 1, 2 * p - 1, 1.0, g);
        add_product(d_abs, 1, p, h_abs, 1, 2 * p - 1, 1.0, g_abs);
      }
    }
    const Slot root = slot(0);
    root.ua() = 0.0;
    root.ub() = 1.0;
    root.depth() = 0.0;
    std::memcpy(root.poles(), D, sizeof(double) * static_cast<std::size_t>(poles_size));
    for (int k = 0; k < ng; ++k) {
      root.g()[2 * k] = g[k];
      root.g()[2 * k + 1] = g_abs[k];
    }
    const double noise_factor = 64.0 * kEps * ng;

    int top = 1;
    while (top > 0) {
      const Slot piece = slot(top - 1);
      if (box_bound(piece.poles(), order, hd) > best->d2) {
        --top;
        continue;
      }
      int changes = 0, first_sign = 0, last_sign = 0;
      const double* pg = piece.g();
      for (int k = 0; k < ng; ++k) {
        const double v = pg[2 * k];
        if (!(std::fabs(v) > noise_factor * pg[2 * k + 1] + kSmallest)) continue;
        const int sign = v < 0.0 ? -1 : 1;
        if (first_sign == 0) first_sign = sign;
        if (last_sign != 0 && sign != last_sign) ++changes;
        last_sign = sign;
      }
      if (changes == 0) {  // no minimum inside; the ends are offered already
        --top;
        continue;
      }
      const double ua = piece.ua(), ub = piece.ub(), mid = 0.5 * (ua + ub);
      const int depth = static_cast<int>(piece.depth());
      if (changes >= 2 && depth < kMaxIsolationDepth && ua < mid && mid < ub) {
        // In place: the right half stays in this slot, the left half goes on top of it.
        const Slot left = slot(top);
        halve(piece.poles(), order, hd, left.poles(), piece.poles());
        halve(piece.g(), ng, 2, left.g(), piece.g());
        left.ua() = ua;
        left.ub() = mid;
        left.depth() = piece.depth() = depth + 1;
        piece.ua() = mid;
        // The split point is a curve point: offer it.
        const double* q = piece.poles();
        double d2 = 0.0;
        for (int d = 0; d < dim; ++d) d2 += (q[d] / q[dim]) * (q[d] / q[dim]);
        best->offer(d2, global(mid), s_);
        ++top;
        continue;
      }
      --top;
      if (first_sign < 0 && last_sign > 0) {
        if (rational) {
          // Weights over many orders of magnitude squeeze the parameter: Newton runs on the
          // curve's own parameter there, through the span's evaluation.
          double u = global(ub), d2 = 0.0;
          if (const int rc = refine_sampled(global(ua), global(ub), &u); rc != KB_OK) return rc;
          Sample at;
          if (const int rc = sample(u, &d2, &at); rc != KB_OK) return rc;
          best->offer(d2, u, s_);
        } else {
          double d2 = 0.0;
          const double t = refine(D, ua, ub, &d2);
          best->offer(d2, global(t), s_);
        }
      }
    }
    return KB_OK;
  }

  // Samples the span at equal steps; a step over which the tangent turns much is halved until
  // it does not (or it is too short to split), and every sign change of f from negative to
  // non-negative in the pieces is refined. All samples and solutions are offered.
  int sample_search(Best* best) const noexcept {
    const int steps = 4 * v_.order + 4;
    Sample prev;
    double d2 = 0.0;
    int rc = sample(a_, &d2, &prev);
    if (rc != KB_OK) return rc;
    best->offer(d2, a_, s_);
    int splits = 0;
    for (int i = 1; i <= steps; ++i) {
      const double u = i == steps ? b_ : a_ + (b_ - a_) * (static_cast<double>(i) / steps);
      Sample cur;
      rc = sample(u, &d2, &cur);
      if (rc != KB_OK) return rc;
      best->offer(d2, u, s_);
      if ((rc = search_step(prev, cur, &splits, best)) != KB_OK) return rc;
      prev = cur;
    }
    return KB_OK;
  }

  // The same Newton's method on the curve's own parameter, evaluated through the view.
  int refine_sampled(double lo, double hi, double* u_out) const noexcept {
    int rc = KB_OK;
    *u_out = newton(
        lo, hi,
        [&](double u, double* f, double* fp) -> int {
          double e[9];
          const int code = evaluate_on_span(v_, local_, u, 2, e);
          if (code != KB_OK) return code;
          *f = *fp = 0.0;
          for (int d = 0; d < v_.dim; ++d) {
            const double r = (e[d] - p_[d]) * inv_, d1 = e[v_.dim + d] * inv_,
                         d2 = e[2 * v_.dim + d] * inv_;
            *f += r * d1;
            *fp += d1 * d1 + r * d2;
          }
          return KB_OK;
        },
        &rc);
    return rc;
  }

  int search_step(const Sample& lo, const Sample& hi, int* splits, Best* best) const noexcept {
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
          mid < piece.hi.u && turns(piece.lo, piece.hi, v_.dim)) {
        ++*splits;
        Sample m;
        double d2 = 0.0;
        const int rc = sample(mid, &d2, &m);
        if (rc != KB_OK) return rc;
        best->offer(d2, mid, s_);
        stack[top++] = {m, piece.hi, piece.depth + 1};
        stack[top++] = {piece.lo, m, piece.depth + 1};
        continue;
      }
      if (piece.lo.f < 0.0 && piece.hi.f >= 0.0) {
        double root = piece.hi.u;
        int rc = refine_sampled(piece.lo.u, piece.hi.u, &root);
        if (rc != KB_OK) return rc;
        Sample at;
        double root_d2 = 0.0;
        if ((rc = sample(root, &root_d2, &at)) != KB_OK) return rc;
        best->offer(root_d2, root, s_);
      }
    }
    return KB_OK;
  }

  double poles_[kMaxOrder * 3];
  double weights_[kMaxOrder];
  double knots_[2 * kMaxOrder];
  CurveView v_;
  const double* p_;
  double inv_;
  std::size_t s_;      // the span in the whole curve
  std::size_t local_;  // the span in the small view
  double a_ = 0.0, b_ = 0.0;
};

// Scaled squared distance from the target to a box.
double box_d2(const SpanBox& b, const double* target, int dim, double inv) noexcept {
  double sum = 0.0;
  for (int d = 0; d < dim; ++d) {
    const double x = target[d];
    const double gap = x < b.lo[d] ? b.lo[d] - x : (x > b.hi[d] ? x - b.hi[d] : 0.0);
    sum += (gap * inv) * (gap * inv);
  }
  return sum;
}

// A power of two near the largest coordinate of the target and of the Cartesian poles: offsets
// divided by it are at most about 2, and no smaller than the rounding of the coordinates.
double inverse_scale(double magnitude, const double* target, int dim) noexcept {
  double m = magnitude;
  for (int d = 0; d < dim; ++d) m = std::max(m, std::fabs(target[d]));
  if (!(m > 0.0) || !std::isfinite(m)) return 1.0;
  int e = 0;
  (void)std::frexp(m, &e);
  return std::ldexp(1.0, -e);
}

}  // namespace

void PointProjector::release() noexcept {
  if (boxes_ && boxes_ != local_ && mem_) mem_->release(mem_->context, boxes_);
  boxes_ = nullptr;
  spans_ = nodes_ = 0;
}

int PointProjector::span_box(std::size_t s, SpanBox* box) const noexcept {
  const int dim = c_.dim;
  const std::size_t first = s + 1 - static_cast<std::size_t>(c_.order), n = c_.num_poles;
  // Coordinate d of pole i at base[d] + i * step.
  const std::size_t step = layout_.coordinate_major ? 1 : static_cast<std::size_t>(dim);
  box->span = s;
  box->end = s;
  const double* w = layout_.weights;
  if (w) {
    for (std::size_t i = first; i <= s; ++i)
      if (!(w[i] > 0.0)) {  // no hull to rely on: a box that bounds nothing
        for (int d = 0; d < dim; ++d) {
          box->lo[d] = -kInf;
          box->hi[d] = kInf;
        }
        return KB_OK;
      }
  }
  const bool divide = w && layout_.homogeneous;
  for (int d = 0; d < dim; ++d) {
    const double* x = layout_.poles + (layout_.coordinate_major ? static_cast<std::size_t>(d) * n
                                                                : static_cast<std::size_t>(d));
    double lo = kInf, hi = -kInf;
    for (std::size_t i = first; i <= s; ++i) {
      const double v = divide ? x[i * step] / w[i] : x[i * step];
      lo = v < lo ? v : lo;
      hi = v > hi ? v : hi;
    }
    box->lo[d] = lo;
    box->hi[d] = hi;
  }
  return KB_OK;
}

int PointProjector::build(const CurveView& c, const PoleLayout& layout) noexcept {
  release();
  CurveView check = c;
  check.poles = layout.poles;
  check.weights = layout.weights;
  if (const int rc = check_view(check); rc != KB_OK) return rc;
  if (!knots_non_decreasing(check)) return KB_E_INVALID;
  c_ = check;
  layout_ = layout;
  std::size_t m = 0;
  for (std::size_t s = static_cast<std::size_t>(c.order) - 1; s < c.num_poles; ++s)
    if (c.knots[s] < c.knots[s + 1]) ++m;
  if (m == 0) return KB_E_INVALID;
  // The spans, then each level of the tree above them (pairs of the level below, an odd one
  // out carried up alone), the root last: fewer than 2m + 64 boxes.
  streamed_ = false;
  const std::size_t capacity = 2 * m + 64;
  if (capacity <= sizeof local_ / sizeof local_[0]) {
    boxes_ = local_;
  } else if (mem_) {
    boxes_ = static_cast<SpanBox*>(mem_->allocate(mem_->context, capacity * sizeof(SpanBox)));
    if (!boxes_) return KB_E_NO_MEMORY;
  } else {
    streamed_ = true;
  }
  spans_ = m;
  double magnitude = 0.0;
  std::size_t k = 0;
  SpanBox scratch;
  for (std::size_t s = static_cast<std::size_t>(c.order) - 1; s < c.num_poles; ++s) {
    if (!(c.knots[s] < c.knots[s + 1])) continue;
    SpanBox& b = streamed_ ? scratch : boxes_[k];
    (void)span_box(s, &b);
    for (int d = 0; d < c.dim; ++d) {
      const double x = std::max(-b.lo[d], b.hi[d]);
      if (x < kInf) magnitude = x > magnitude ? x : magnitude;  // NaN and the open box left out
    }
    ++k;
  }
  magnitude_ = magnitude;
  if (streamed_) return KB_OK;
  std::size_t level = 0, count = m;
  nodes_ = m;
  while (count > 1) {
    const std::size_t next = (count + 1) / 2;
    for (std::size_t j = 0; j < next; ++j) {
      const std::size_t l = level + 2 * j, r = std::min(l + 1, level + count - 1);
      SpanBox& n = boxes_[nodes_ + j];
      for (int d = 0; d < c.dim; ++d) {
        n.lo[d] = std::min(boxes_[l].lo[d], boxes_[r].lo[d]);
        n.hi[d] = std::max(boxes_[l].hi[d], boxes_[r].hi[d]);
      }
      n.span = l;
      n.end = r;
    }
    level = nodes_;
    nodes_ += next;
    count = next;
  }
  return KB_OK;
}

int PointProjector::build(const CurveView& c) noexcept {
  PoleLayout layout;
  layout.poles = c.poles;
  layout.weights = c.weights;
  layout.homogeneous = c.homogeneous;
  return build(c, layout);
}

int PointProjector::nearest(std::span<const double> target, ClosestPoint* out) const noexcept {
  const int dim = c_.dim;
  if (!out || spans_ == 0 || target.size() < static_cast<std::size_t>(dim)) return KB_E_INVALID;
  for (int d = 0; d < dim; ++d)
    if (!std::isfinite(target[d])) return KB_E_INVALID;
  const double* p = target.data();
  const double inv = inverse_scale(magnitude_, p, dim);
  Best best;
  auto search = [&](std::size_t s) {
    const SpanSearch span(*this, s, p, inv);
    return span.search(&best);
  };
  if (streamed_) {
    // No stored boxes: the span whose box lies nearest first, then every other span whose box
    // may beat the best.
    std::size_t nearest_span = 0;
    double nearest_bound = kInf;
    for (std::size_t s = static_cast<std::size_t>(c_.order) - 1; s < c_.num_poles; ++s) {
      if (!(c_.knots[s] < c_.knots[s + 1])) continue;
      SpanBox b;
      (void)span_box(s, &b);
      const double bound = box_d2(b, p, dim, inv);
      if (!(bound >= nearest_bound)) {
        nearest_bound = bound;
        nearest_span = s;
      }
    }
    if (const int rc = search(nearest_span); rc != KB_OK) return rc;
    for (std::size_t s = static_cast<std::size_t>(c_.order) - 1; s < c_.num_poles; ++s) {
      if (s == nearest_span || !(c_.knots[s] < c_.knots[s + 1])) continue;
      SpanBox b;
      (void)span_box(s, &b);
      if (box_d2(b, p, dim, inv) > best.d2) continue;
      if (const int rc = search(s); rc != KB_OK) return rc;
    }
  } else {
    // Down the tree, the nearer child first; a node whose box cannot beat the best is dropped.
    struct Entry {
      std::size_t node;
      double bound;
    };
    Entry stack[160];
    int top = 0;
    stack[top++] = {nodes_ - 1, box_d2(boxes_[nodes_ - 1], p, dim, inv)};
    while (top > 0) {
      const Entry e = stack[--top];
      if (e.bound > best.d2) continue;
      if (e.node < spans_) {
        if (const int rc = search(boxes_[e.node].span); rc != KB_OK) return rc;
        continue;
      }
      const SpanBox& n = boxes_[e.node];
      Entry l{n.span, box_d2(boxes_[n.span], p, dim, inv)};
      if (n.end == n.span) {
        stack[top++] = l;
        continue;
      }
      Entry r{n.end, box_d2(boxes_[n.end], p, dim, inv)};
      if (l.bound < r.bound || (l.bound == r.bound)) std::swap(l, r);
      if (l.bound <= best.d2) stack[top++] = l;  // the farther one below
      if (r.bound <= best.d2) stack[top++] = r;
    }
  }
  if (!best.found) return KB_E_INVALID;
  double e[3];
  const SpanSearch span(*this, best.span, p, inv);
  if (const int rc = span.point(best.u, e); rc != KB_OK) return rc;
  double sum = 0.0;
  for (int d = 0; d < dim; ++d) {
    const double r = (e[d] - p[d]) * inv;
    sum += r * r;
  }
  const double distance = std::sqrt(sum) / inv;
  if (!std::isfinite(distance)) return KB_E_INVALID;  // poles that are not finite
  out->parameter = best.u;
  for (int d = 0; d < dim; ++d) out->point[d] = e[d];
  out->distance = distance;
  return KB_OK;
}

int closest_point(const CurveView& c, std::span<const double> target, ClosestPoint* out) noexcept {
  if (!out) return KB_E_INVALID;
  PointProjector projector;
  if (const int rc = projector.build(c); rc != KB_OK) return rc;
  return projector.nearest(target, out);
}

}  // namespace kelbra

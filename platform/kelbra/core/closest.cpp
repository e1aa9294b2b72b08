// The nearest point of a B-spline curve: pruned span sampling, then Newton on (C - P) . C'.
#include "platform/kelbra/core/closest.h"

#include <kelbra/base.h>

#include <cmath>
#include <limits>

namespace kelbra {

namespace {

constexpr double kEps = std::numeric_limits<double>::epsilon();
constexpr int kMaxNewton = 100;

// The best candidate so far: squared distance, parameter and the span it was evaluated on (at
// a knot of full multiplicity the curve jumps, and the point belongs to that span). Nearer
// wins; on a tie, the smaller parameter.
struct Best {
  double d2 = std::numeric_limits<double>::infinity();
  double u = 0.0;
  std::size_t span = 0;
  void offer(double cand_d2, double cand_u, std::size_t cand_span) noexcept {
    if (cand_d2 < d2 || (cand_d2 == d2 && cand_u < u)) {
      d2 = cand_d2;
      u = cand_u;
      span = cand_span;
    }
  }
};

class Search {
 public:
  Search(const CurveView& c, const double* target) noexcept : c_(c), p_(target) {}

  // Squared distance and f = (C - P) . C' at u on span s.
  int sample(std::size_t s, double u, double* d2, double* f) const noexcept {
    double e[6];
    const int rc = evaluate_on_span(c_, s, u, 1, e);
    if (rc != KB_OK) return rc;
    double sum = 0.0, slope = 0.0;
    for (int d = 0; d < c_.dim; ++d) {
      const double r = e[d] - p_[d];
      sum += r * r;
      slope += r * e[c_.dim + d];
    }
    *d2 = sum;
    *f = slope;
    return KB_OK;
  }

  // Squared distance from the target to the box of the Cartesian poles of span s: no point of
  // the span is nearer. 0 when a weight there is not positive (no hull to rely on).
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
      sum += gap * gap;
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
        const double r = e[d] - p_[d], d1 = e[c_.dim + d], d2 = e[2 * c_.dim + d];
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

  // Samples span s, refines every local minimum and offers all candidates.
  int search_span(std::size_t s, Best* best) const noexcept {
    const double a = c_.knots[s], b = c_.knots[s + 1];
    const int steps = 4 * c_.order + 4;
    double prev_u = a, prev_f = 0.0, d2 = 0.0;
    int rc = sample(s, a, &d2, &prev_f);
    if (rc != KB_OK) return rc;
    best->offer(d2, a, s);
    for (int i = 1; i <= steps; ++i) {
      const double u = i == steps ? b : a + (b - a) * (static_cast<double>(i) / steps);
      double f = 0.0;
      rc = sample(s, u, &d2, &f);
      if (rc != KB_OK) return rc;
      best->offer(d2, u, s);
      if (prev_f < 0.0 && f >= 0.0) {
        double root = u;
        rc = refine(s, prev_u, u, &root);
        if (rc != KB_OK) return rc;
        double root_d2 = 0.0, root_f = 0.0;
        rc = sample(s, root, &root_d2, &root_f);
        if (rc != KB_OK) return rc;
        best->offer(root_d2, root, s);
      }
      prev_u = u;
      prev_f = f;
    }
    return KB_OK;
  }

 private:
  const CurveView& c_;
  const double* p_;
};

}  // namespace

int closest_point(const CurveView& c, std::span<const double> target, ClosestPoint* out) noexcept {
  int rc = check_view(c);
  if (rc != KB_OK) return rc;
  if (!out || target.size() < static_cast<std::size_t>(c.dim) || !knots_non_decreasing(c))
    return KB_E_INVALID;
  for (int d = 0; d < c.dim; ++d)
    if (!std::isfinite(target[d])) return KB_E_INVALID;

  const Search search(c, target.data());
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
  out->parameter = best.u;
  double sum = 0.0;
  for (int d = 0; d < c.dim; ++d) {
    out->point[d] = e[d];
    sum += (e[d] - target[d]) * (e[d] - target[d]);
  }
  out->distance = std::sqrt(sum);
  return KB_OK;
}

}  // namespace kelbra

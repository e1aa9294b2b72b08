// Independent references for the kernel tests: the textbook de Boor recursion on homogeneous
// poles, derivative curves by differencing poles, and random curves with repeated knots.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <random>
#include <span>
#include <vector>

#include "platform/kelbra/core/eval.h"

namespace kelbra::test {

// A curve owning its arrays; view() sees them. Poles are Cartesian unless `homogeneous`.
struct Curve {
  int order = 0;
  int dim = 2;
  std::vector<double> knots;
  std::vector<double> poles;
  std::vector<double> weights;  // empty: polynomial
  bool homogeneous = false;

  std::size_t num_poles() const { return poles.size() / static_cast<std::size_t>(dim); }
  CurveView view() const {
    CurveView v;
    v.order = order;
    v.dim = dim;
    v.num_poles = num_poles();
    v.poles = poles.data();
    v.weights = weights.empty() ? nullptr : weights.data();
    v.homogeneous = homogeneous;
    v.knots = std::span<const double>(knots);
    return v;
  }
  double start() const { return knots[static_cast<std::size_t>(order) - 1]; }
  double end() const { return knots[num_poles()]; }
};

// Homogeneous pole rows of a curve: dim coordinates then the weight (1 when polynomial).
inline std::vector<std::vector<double>> homogeneous_rows(const Curve& c) {
  const std::size_t n = c.num_poles();
  std::vector<std::vector<double>> rows(n,
                                        std::vector<double>(static_cast<std::size_t>(c.dim) + 1));
  for (std::size_t i = 0; i < n; ++i) {
    const double w = c.weights.empty() ? 1.0 : c.weights[i];
    for (int d = 0; d < c.dim; ++d) {
      const double x = c.poles[i * c.dim + d];
      rows[i][d] = c.homogeneous || c.weights.empty() ? x : x * w;
    }
    rows[i][c.dim] = w;
  }
  return rows;
}

// de Boor's algorithm: the point of the B-spline of degree p with the given knots and pole
// rows at t, in span s (knots[s] <= t < knots[s+1]).
inline std::vector<double> de_boor(int p, const std::vector<double>& knots,
                                   const std::vector<std::vector<double>>& rows, std::size_t s,
                                   double t) {
  std::vector<std::vector<double>> d(static_cast<std::size_t>(p) + 1);
  for (int j = 0; j <= p; ++j) d[j] = rows[s - p + j];
  for (int r = 1; r <= p; ++r) {
    for (int j = p; j >= r; --j) {
      const std::size_t i = s - p + j;
      const double alpha = (t - knots[i]) / (knots[i + p + 1 - r] - knots[i]);
      for (std::size_t k = 0; k < d[j].size(); ++k)
        d[j][k] = (1.0 - alpha) * d[j - 1][k] + alpha * d[j][k];
    }
  }
  return d[p];
}

// The span by a linear scan: the last s in [p, n-1] with knots[s] <= t and a non-empty span,
// the last non-empty one for t at or past the end.
inline std::size_t scan_span(int order, const std::vector<double>& knots, std::size_t n, double t) {
  const std::size_t p = static_cast<std::size_t>(order) - 1;
  std::size_t s = p;
  for (std::size_t i = p; i < n; ++i)
    if (knots[i] <= t && knots[i] < knots[i + 1]) s = i;
  return s;
}

// Homogeneous derivatives 0..nder at t by differencing the pole rows (derivative curves) and
// de Boor on each, then the quotient rule. Returns (nder + 1) * dim Cartesian values.
inline std::vector<double> reference_derivatives(const Curve& c, double t, int nder) {
  const int dim = c.dim;
  std::size_t n = c.num_poles();
  int p = c.order - 1;
  std::vector<double> knots = c.knots;
  std::vector<std::vector<double>> rows = homogeneous_rows(c);
  std::vector<std::vector<double>> h;  // homogeneous derivatives, dim + 1 each
  std::size_t first = 0;               // knot offset of the current derivative curve
  for (int e = 0; e <= nder; ++e) {
    if (p < 0) {
      h.emplace_back(static_cast<std::size_t>(dim) + 1, 0.0);
      continue;
    }
    std::vector<double> sub(knots.begin() + static_cast<std::ptrdiff_t>(first),
                            knots.end() - static_cast<std::ptrdiff_t>(first));
    const std::size_t s = scan_span(p + 1, sub, n, t);
    h.push_back(de_boor(p, sub, rows, s, t));
    // Derivative curve: rows Q_i = p (P_{i+1} - P_i) / (u_{i+p+1} - u_{i+1}), knots without
    // the first and the last.
    std::vector<std::vector<double>> next;
    for (std::size_t i = 0; i + 1 < n; ++i) {
      const double du = sub[i + p + 1] - sub[i + 1];
      std::vector<double> q(rows[i].size(), 0.0);
      if (du > 0)
        for (std::size_t k = 0; k < q.size(); ++k) q[k] = p * (rows[i + 1][k] - rows[i][k]) / du;
      next.push_back(q);
    }
    rows = next;
    --n;
    --p;
    ++first;
  }
  std::vector<double> out(static_cast<std::size_t>((nder + 1) * dim));
  const double w = h[0][dim];
  for (int e = 0; e <= nder; ++e) {
    // C^(e) = (A^(e) - sum_{i=1..e} binom(e,i) W^(i) C^(e-i)) / W
    for (int d = 0; d < dim; ++d) {
      double v = h[e][d];
      double binom = 1.0;
      for (int i = 1; i <= e; ++i) {
        binom = binom * (e - i + 1) / i;
        v -= binom * h[i][dim] * out[(e - i) * dim + d];
      }
      out[e * dim + d] = v / w;
    }
  }
  return out;
}

// A random clamped curve: `order`, n poles in [-10, 10]^dim, interior knots with random
// multiplicities up to order - 1 on [0, span], weights in [0.3, 3] when rational.
inline Curve random_curve(std::mt19937_64& rng, int order, std::size_t n, int dim, bool rational,
                          bool homogeneous) {
  Curve c;
  c.order = order;
  c.dim = dim;
  std::uniform_real_distribution<double> coord(-10.0, 10.0);
  std::uniform_real_distribution<double> weight(0.3, 3.0);
  std::uniform_real_distribution<double> gap(0.05, 2.0);
  std::uniform_int_distribution<int> mult(1, std::max(1, order - 1));
  const std::size_t k = static_cast<std::size_t>(order);
  const double t0 = coord(rng);
  c.knots.assign(k, t0);
  double t = t0;
  while (c.knots.size() < n) {
    t += gap(rng);
    const int m = mult(rng);
    for (int i = 0; i < m && c.knots.size() < n; ++i) c.knots.push_back(t);
  }
  t += gap(rng);
  for (std::size_t i = 0; i < k; ++i) c.knots.push_back(t);
  for (std::size_t i = 0; i < n * static_cast<std::size_t>(dim); ++i) c.poles.push_back(coord(rng));
  if (rational) {
    for (std::size_t i = 0; i < n; ++i) c.weights.push_back(weight(rng));
    c.homogeneous = homogeneous;
    if (homogeneous)
      for (std::size_t i = 0; i < n; ++i)
        for (int d = 0; d < dim; ++d) c.poles[i * dim + d] *= c.weights[i];
  }
  return c;
}

// Largest absolute value of a range: the scale for relative comparisons.
inline double max_abs(std::span<const double> v) {
  double m = 0.0;
  for (double x : v) m = std::max(m, std::fabs(x));
  return m;
}

}  // namespace kelbra::test

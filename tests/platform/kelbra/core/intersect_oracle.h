// An independent oracle for curve intersections: the textbook de Boor recursion in long double,
// both curves cut into dense polylines span by span, every pair of segments crossed, and each
// crossing refined by Newton's method in long double with derivatives by central differences.
// It finds transversal crossings only; contacts and overlaps are known in closed form by the
// tests that need them.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <random>
#include <vector>

#include "tests/platform/kelbra/core/reference.h"

namespace kelbra::test {

using ld = long double;

// The point of the curve at t in long double (rational by the quotient).
inline void point_ld(const Curve& c, ld t, ld out[2]) {
  const int p = c.order - 1;
  const std::size_t n = c.num_poles();
  std::size_t s = static_cast<std::size_t>(p);
  for (std::size_t i = static_cast<std::size_t>(p); i < n; ++i)
    if (static_cast<ld>(c.knots[i]) <= t && c.knots[i] < c.knots[i + 1]) s = i;
  std::vector<std::vector<ld>> d(static_cast<std::size_t>(p) + 1, std::vector<ld>(3));
  for (int j = 0; j <= p; ++j) {
    const std::size_t i = s - static_cast<std::size_t>(p) + static_cast<std::size_t>(j);
    const ld w = c.weights.empty() ? 1.0L : static_cast<ld>(c.weights[i]);
    const ld f = (c.weights.empty() || c.homogeneous) ? 1.0L : w;
    d[j][0] = f * static_cast<ld>(c.poles[i * c.dim]);
    d[j][1] = f * static_cast<ld>(c.poles[i * c.dim + 1]);
    d[j][2] = w;
  }
  for (int r = 1; r <= p; ++r)
    for (int j = p; j >= r; --j) {
      const std::size_t i = s - static_cast<std::size_t>(p) + static_cast<std::size_t>(j);
      const ld lo = c.knots[i], hi = c.knots[i + static_cast<std::size_t>(p + 1 - r)];
      const ld a = (t - lo) / (hi - lo);
      for (int k = 0; k < 3; ++k) d[j][k] = (1.0L - a) * d[j - 1][k] + a * d[j][k];
    }
  out[0] = d[p][0] / d[p][2];
  out[1] = d[p][1] / d[p][2];
}

struct OraclePoint {
  ld s, t, x, y;
};

// Distance from a point to the curve in long double, by dense sampling and golden sections.
inline ld distance_ld(const Curve& c, ld x, ld y) {
  const ld a = c.start(), b = c.end();
  const int n = 4000;
  ld best = INFINITY, bt = a;
  for (int i = 0; i <= n; ++i) {
    const ld t = a + (b - a) * i / n;
    ld p[2];
    point_ld(c, t, p);
    const ld d = std::hypot(p[0] - x, p[1] - y);
    if (d < best) {
      best = d;
      bt = t;
    }
  }
  ld lo = std::max(a, bt - (b - a) / n), hi = std::min(b, bt + (b - a) / n);
  const ld r = (std::sqrt(5.0L) - 1.0L) / 2.0L;
  for (int it = 0; it < 120; ++it) {
    const ld x1 = hi - r * (hi - lo), x2 = lo + r * (hi - lo);
    ld p1[2], p2[2];
    point_ld(c, x1, p1);
    point_ld(c, x2, p2);
    if (std::hypot(p1[0] - x, p1[1] - y) <= std::hypot(p2[0] - x, p2[1] - y)) {
      hi = x2;
    } else {
      lo = x1;
    }
  }
  ld p[2];
  point_ld(c, 0.5L * (lo + hi), p);
  return std::min(best, std::hypot(p[0] - x, p[1] - y));
}

// Transversal crossings of the two curves, `per_span` polyline segments a span, merged when
// closer than `tol`.
inline std::vector<OraclePoint> oracle_crossings(const Curve& a, const Curve& b, double tol,
                                                 int per_span = 256) {
  auto polyline = [&](const Curve& c) {
    std::vector<std::pair<ld, std::array<ld, 2>>> pts;
    for (std::size_t i = static_cast<std::size_t>(c.order) - 1; i < c.num_poles(); ++i) {
      if (!(c.knots[i] < c.knots[i + 1])) continue;
      for (int k = pts.empty() ? 0 : 1; k <= per_span; ++k) {
        const ld t = c.knots[i] + (static_cast<ld>(c.knots[i + 1]) - c.knots[i]) * k / per_span;
        std::array<ld, 2> p;
        point_ld(c, t, p.data());
        pts.push_back({t, p});
      }
    }
    return pts;
  };
  const auto pa = polyline(a), pb = polyline(b);
  // Segment boxes of b sorted by x low for a sweep.
  struct Seg {
    ld lo, hi, ylo, yhi;
    std::size_t i;
  };
  std::vector<Seg> sb;
  for (std::size_t j = 0; j + 1 < pb.size(); ++j) {
    const auto& p = pb[j].second;
    const auto& q = pb[j + 1].second;
    sb.push_back({std::min(p[0], q[0]), std::max(p[0], q[0]), std::min(p[1], q[1]),
                  std::max(p[1], q[1]), j});
  }
  std::sort(sb.begin(), sb.end(), [](const Seg& x, const Seg& y) { return x.lo < y.lo; });
  std::vector<OraclePoint> found;
  for (std::size_t i = 0; i + 1 < pa.size(); ++i) {
    const auto& p0 = pa[i].second;
    const auto& p1 = pa[i + 1].second;
    const ld xlo = std::min(p0[0], p1[0]), xhi = std::max(p0[0], p1[0]);
    const ld ylo = std::min(p0[1], p1[1]), yhi = std::max(p0[1], p1[1]);
    for (const Seg& g : sb) {
      if (g.lo > xhi) break;
      if (g.hi < xlo || g.ylo > yhi || g.yhi < ylo) continue;
      const auto& q0 = pb[g.i].second;
      const auto& q1 = pb[g.i + 1].second;
      const ld dx = p1[0] - p0[0], dy = p1[1] - p0[1];
      const ld ex = q1[0] - q0[0], ey = q1[1] - q0[1];
      const ld den = dx * ey - dy * ex;
      if (den == 0) continue;
      const ld ox = q0[0] - p0[0], oy = q0[1] - p0[1];
      const ld u = (ox * ey - oy * ex) / den, v = (ox * dy - oy * dx) / den;
      // Half-open in both so that a crossing at a vertex is found once.
      const bool last_a = i + 2 == pa.size(), last_b = g.i + 2 == pb.size();
      if (u < 0 || v < 0 || (last_a ? u > 1 : u >= 1) || (last_b ? v > 1 : v >= 1)) continue;
      ld s = pa[i].first + u * (pa[i + 1].first - pa[i].first);
      ld t = pb[g.i].first + v * (pb[g.i + 1].first - pb[g.i].first);
      // Newton in long double.
      for (int it = 0; it < 30; ++it) {
        const ld hs = 1e-9L * (a.end() - a.start()), ht = 1e-9L * (b.end() - b.start());
        ld A[2], B[2], Ap[2], Am[2], Bp[2], Bm[2];
        point_ld(a, s, A);
        point_ld(b, t, B);
        point_ld(a, std::min<ld>(s + hs, a.end()), Ap);
        point_ld(a, std::max<ld>(s - hs, a.start()), Am);
        point_ld(b, std::min<ld>(t + ht, b.end()), Bp);
        point_ld(b, std::max<ld>(t - ht, b.start()), Bm);
        const ld das = std::min<ld>(s + hs, a.end()) - std::max<ld>(s - hs, a.start());
        const ld dbt = std::min<ld>(t + ht, b.end()) - std::max<ld>(t - ht, b.start());
        const ld a1[2] = {(Ap[0] - Am[0]) / das, (Ap[1] - Am[1]) / das};
        const ld b1[2] = {(Bp[0] - Bm[0]) / dbt, (Bp[1] - Bm[1]) / dbt};
        const ld fx = A[0] - B[0], fy = A[1] - B[1];
        const ld det = a1[0] * b1[1] - a1[1] * b1[0];
        if (det == 0) break;
        const ld ds = -(fx * b1[1] - fy * b1[0]) / det, dt = -(fx * a1[1] - fy * a1[0]) / det;
        s = std::clamp<ld>(s + ds, a.start(), a.end());
        t = std::clamp<ld>(t + dt, b.start(), b.end());
        if (std::fabs(ds) < 1e-18L && std::fabs(dt) < 1e-18L) break;
      }
      ld A[2];
      point_ld(a, s, A);
      bool dup = false;
      for (const OraclePoint& o : found)
        if (std::hypot(o.x - A[0], o.y - A[1]) < tol) dup = true;
      if (!dup) found.push_back({s, t, A[0], A[1]});
    }
  }
  std::sort(found.begin(), found.end(),
            [](const OraclePoint& x, const OraclePoint& y) { return x.s < y.s; });
  return found;
}

// A clamped curve of the given order on the poles (x, y pairs), knots uniform on [0, n - k + 1].
inline Curve clamped(int order, const std::vector<double>& xy) {
  Curve c;
  c.order = order;
  c.dim = 2;
  c.poles = xy;
  const int n = static_cast<int>(xy.size() / 2);
  for (int i = 0; i < order; ++i) c.knots.push_back(0.0);
  for (int i = 1; i < n - order + 1; ++i) c.knots.push_back(i);
  for (int i = 0; i < order; ++i) c.knots.push_back(n - order + 1);
  return c;
}

// The curve (Cartesian poles) mapped by x' = s (R x) + (dx, dy), R a rotation by `angle`.
inline Curve moved(Curve c, double angle, double scale, double dx = 0.0, double dy = 0.0) {
  const double co = std::cos(angle), si = std::sin(angle);
  for (std::size_t i = 0; i < c.num_poles(); ++i) {
    double& x = c.poles[i * c.dim];
    double& y = c.poles[i * c.dim + 1];
    const double rx = scale * (co * x - si * y) + dx, ry = scale * (si * x + co * y) + dy;
    x = rx;
    y = ry;
  }
  return c;
}

}  // namespace kelbra::test

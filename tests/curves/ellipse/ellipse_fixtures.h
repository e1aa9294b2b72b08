// Small builders and independent oracles for the ellipse tests.
#pragma once

#include <gtest/gtest.h>
#include <qvgeom2d.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "tests/support/numbers.h"

namespace ellipse_test {

using qv::test::kPi;
using qv::test::kTwoPi;

// An ellipse with semi-axes a (along `angle`) and a * ratio.
inline GEllipse2d make(GPosition2d c, double a, double angle, double ratio,
                       unsigned char orientation) {
  return GEllipse2d{c, {a * std::cos(angle), a * std::sin(angle)}, ratio, orientation};
}

// P(t) written out from the definition, independently of the library.
inline GPosition2d point_at(const GEllipse2d& e, double t) {
  const double mx = -e.minorMajorRatio * e.majorAxis.y, my = e.minorMajorRatio * e.majorAxis.x;
  return {e.center.x + std::cos(t) * e.majorAxis.x + std::sin(t) * mx,
          e.center.y + std::cos(t) * e.majorAxis.y + std::sin(t) * my};
}

inline double dist(GPosition2d a, GPosition2d b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Distance of two angles on the circle of angles, in [0, pi].
inline double angle_gap(double a, double b) {
  double d = std::fmod(std::fabs(a - b), kTwoPi);
  return d > kPi ? kTwoPi - d : d;
}

// |dP/dt| from the definition.
inline double speed(const GEllipse2d& e, double t) {
  const double R = std::hypot(e.majorAxis.x, e.majorAxis.y), r = R * e.minorMajorRatio;
  return std::hypot(R * std::sin(t), r * std::cos(t));
}

// Length of the ellipse from t0 up to t1 (t1 >= t0) by composite 20-point Gauss-Legendre on
// panels no wider than a 64th of a radian and a quarter of the flatness min(ratio, 1 / ratio)
// (the speed has complex singularities that far from the real axis), with the sum in long
// double: far below 1e-13 relative.
inline double length_between(const GEllipse2d& e, double t0, double t1) {
  static const double x[10] = {0.0765265211334973, 0.2277858511416451, 0.3737060887154195,
                               0.5108670019508271, 0.6360536807265150, 0.7463319064601508,
                               0.8391169718222188, 0.9122344282513259, 0.9639719272779138,
                               0.9931285991850949};
  static const double w[10] = {0.1527533871307258, 0.1491729864726037, 0.1420961093183820,
                               0.1316886384491766, 0.1181945319615184, 0.1019301198172404,
                               0.0832767415767048, 0.0626720483341091, 0.0406014298003869,
                               0.0176140071391521};
  const double q = std::fabs(e.minorMajorRatio), flat = q < 1 ? q : 1 / q;
  const double per_radian = std::max(64.0, 4.0 / flat);
  const int panels = std::max(1, static_cast<int>(std::ceil((t1 - t0) * per_radian)));
  const double h = (t1 - t0) / panels;
  long double sum = 0;
  for (int p = 0; p < panels; ++p) {
    const double mid = t0 + (p + 0.5) * h, half = h / 2;
    for (int i = 0; i < 10; ++i) {
      sum += static_cast<long double>(w[i]) * half *
             (speed(e, mid - half * x[i]) + speed(e, mid + half * x[i]));
    }
  }
  return static_cast<double>(sum);
}

// The sweep of the piece from t1 to t2 in the running sense, by the arcs' rule (equal angles,
// and angles a whole turn apart to within `whole`: a whole turn).
inline double running_sweep(double t1, double t2, unsigned char orientation, double whole = 1e-12) {
  if (std::fabs(std::fabs(t2 - t1) - kTwoPi) < whole) return kTwoPi;
  if (orientation != 0) return t2 > t1 ? t2 - t1 : kTwoPi - (t1 - t2);
  return t2 < t1 ? t1 - t2 : kTwoPi - (t2 - t1);
}

// Length of the ellipse from `low` upward over `sweep`, in long double: adaptive Gauss-Kronrod
// 7/15 on each quarter between multiples of pi / 2, the speed evaluated at the offset u from
// the quarter's start (so that near a turning point of a flat ellipse u keeps its digits; the
// quarter's start itself is as exact as long double pi). The tolerance of each quarter is
// 1e-17 of a first estimate of the whole, shared in proportion to its width.
inline double reference_length(const GEllipse2d& e, long double low, long double sweep) {
  using L = long double;
  static const L node[8] = {
      0.991455371120812639206854697526329L, 0.949107912342758524526189684047851L,
      0.864864423359769072789712788640926L, 0.741531185599394439863864773280788L,
      0.586087235467691130294144845693013L, 0.405845151377397166906606412076961L,
      0.207784955007898467600689403773245L, 0.0L};
  static const L kronrod[8] = {
      0.022935322010529224963732008058970L, 0.063092092629978553290700663189204L,
      0.104790010322250183839876322541518L, 0.140653259715525918745189590510238L,
      0.169004726639267902826583426598550L, 0.190350578064785409913256402421014L,
      0.204432940075298892414161999234649L, 0.209482141084727828012999174891714L};
  static const L gauss[4] = {
      0.129484966168869693270611432679082L, 0.279705391489276667901467771423780L,
      0.381830050505118944950369775488975L, 0.417959183673469387755102040816327L};
  const L a = std::hypot(static_cast<L>(e.majorAxis.x), static_cast<L>(e.majorAxis.y));
  const L b = a * std::fabs(static_cast<L>(e.minorMajorRatio));
  struct Quarter {
    bool odd;  // sin and cos exchange their roles on odd quarters
    L from, width;
  };
  // speed at offset u into a quarter: |(a sin t, b cos t)| with t = m pi / 2 + u
  const auto speed = [&](const Quarter& q, L u) {
    L s = std::sin(u), c = std::cos(u);
    if (q.odd) std::swap(s, c);
    return std::hypot(a * s, b * c);
  };
  const auto adapt = [&](auto&& self, const Quarter& q, L lo, L hi, L tol, int depth) -> L {
    const L mid = (lo + hi) / 2, half = (hi - lo) / 2;
    L k = kronrod[7] * speed(q, mid), g = gauss[3] * speed(q, mid);
    for (int i = 0; i < 7; ++i) {
      const L sum = speed(q, mid - half * node[i]) + speed(q, mid + half * node[i]);
      k += kronrod[i] * sum;
      if (i % 2 == 1) g += gauss[i / 2] * sum;
    }
    k *= half;
    g *= half;
    if (std::fabs(k - g) <= tol || depth >= 200) return k;
    return self(self, q, lo, mid, tol / 2, depth + 1) + self(self, q, mid, hi, tol / 2, depth + 1);
  };
  const L quarter = std::numbers::pi_v<L> / 2;
  Quarter parts[8];
  int count = 0;
  L m = std::floor(low / quarter), u = low - m * quarter, rest = sweep;
  while (rest > 0 && count < 8) {
    const L w = std::min(rest, quarter - u);
    parts[count++] = {std::fmod(m, 2.0L) != 0, u, w};
    rest -= w;
    u = 0;
    m += 1;
  }
  L estimate = 0, sum = 0;
  for (int i = 0; i < count; ++i)
    estimate += adapt(adapt, parts[i], parts[i].from, parts[i].from + parts[i].width,
                      1e-3L * a * parts[i].width, 150);
  for (int i = 0; i < count; ++i)
    sum += adapt(adapt, parts[i], parts[i].from, parts[i].from + parts[i].width,
                 1e-17L * estimate * parts[i].width / sweep, 0);
  return static_cast<double>(sum);
}

// The length of the piece from t1 to t2 in the running sense by reference_length.
inline double reference_piece(const GEllipse2d& e, double t1, double t2) {
  const double sweep = running_sweep(t1, t2, e.orientation);
  return reference_length(e, e.orientation != 0 ? t1 : t2, sweep);
}

// A quarter of the ellipse with semi-axes a and k a (0 < k <= 1), a E(1 - k^2), the complete
// elliptic integral of the second kind by the arithmetic-geometric mean in long double:
// E = K (1 - sum 2^(n-1) c_n^2), K = pi / (2 AGM(1, k)), c_0^2 = 1 - k^2.
inline double agm_quarter(double a, double k) {
  using L = long double;
  L x = 1, y = k, sum = 0.5L * (1 - static_cast<L>(k) * k), p = 0.5L;
  for (int i = 0; i < 100 && x - y > 1e-19L * x; ++i) {
    const L c = (x - y) / 2, nx = (x + y) / 2;
    y = std::sqrt(x * y);
    x = nx;
    p *= 2;
    sum += p * c * c;
  }
  return static_cast<double>(a * std::numbers::pi_v<L> / (2 * x) * (1 - sum));
}

}  // namespace ellipse_test

// Small builders and independent oracles for the ellipse tests.
#pragma once

#include <gtest/gtest.h>
#include <qvgeom2d.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ellipse_test {

inline constexpr double kPi = std::numbers::pi;
inline constexpr double kTwoPi = 6.283185307179586;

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

}  // namespace ellipse_test

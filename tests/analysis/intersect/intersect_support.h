// Shared pieces of the intersection tests: curve builders, the allocated result arrays released
// on scope exit, and the check that a point lies on a curve.
#pragma once

#include <gtest/gtest.h>
#include <qvgeom2d.h>

#include <cmath>
#include <vector>

#include "tests/curves/bspline/bspline_fixture.h"
#include "tests/support/numbers.h"

namespace qv::test {

inline GLine2d line_of(GPosition2d a, GPosition2d b) {
  GLine2d l;
  int status = -1;
  QVLineByPtPt2d(&l, &a, &b, &status);
  EXPECT_EQ(status, QV_OK);
  return l;
}

inline GEllipse2d circle_of(GPosition2d c, double r, unsigned char orientation = 1) {
  return GEllipse2d{c, {r, 0.0}, 1.0, orientation};
}

inline GEllipse2d ellipse_of(GPosition2d c, double a, double b, double angle,
                             unsigned char orientation = 1) {
  return GEllipse2d{c, {a * std::cos(angle), a * std::sin(angle)}, b / a, orientation};
}

inline GArc2d arc_of(const GEllipse2d& e, double start, double end) {
  return GArc2d{e, start, end};
}

inline GTypedCurve2d typed(const GLine2d& l) {
  return GTypedCurve2d{const_cast<GLine2d*>(&l), QV_TAG_LINE};
}
inline GTypedCurve2d typed(const GArc2d& a) {
  return GTypedCurve2d{const_cast<GArc2d*>(&a), QV_TAG_ARC};
}
inline GTypedCurve2d typed(const GEllipse2d& e) {
  return GTypedCurve2d{const_cast<GEllipse2d*>(&e), QV_TAG_ELLIPSE};
}

// Distance from a point to an ellipse (dense sampling refined by golden sections).
inline double distance_to(const GEllipse2d& e, GPosition2d p) {
  double best = INFINITY, bt = 0.0;
  const int n = 3600;
  auto at = [&](double t) {
    GPosition2d q;
    int s = 0;
    QVEllipseGetPositionFromParameter2d(&e, t, &q, &s);
    return std::hypot(q.x - p.x, q.y - p.y);
  };
  for (int i = 0; i < n; ++i) {
    const double d = at(2 * kPi * i / n);
    if (d < best) {
      best = d;
      bt = 2 * kPi * i / n;
    }
  }
  double lo = bt - 2 * kPi / n, hi = bt + 2 * kPi / n;
  const double r = 0.5 * (std::sqrt(5.0) - 1.0);
  for (int it = 0; it < 100; ++it) {
    const double a = hi - r * (hi - lo), b = lo + r * (hi - lo);
    if (at(a) <= at(b)) {
      hi = b;
    } else {
      lo = a;
    }
  }
  return std::min(best, at(0.5 * (lo + hi)));
}

// The three arrays an allocating intersection hands out, released with QVFree on scope exit.
struct HandedOut {
  int numPoints = -1, numOverlaps = -1;
  GPosition2d* points = nullptr;
  double* pars1 = nullptr;
  double* pars2 = nullptr;
  HandedOut() = default;
  HandedOut(const HandedOut&) = delete;
  HandedOut& operator=(const HandedOut&) = delete;
  ~HandedOut() { release(); }
  void release() {
    for (void* p :
         {static_cast<void*>(points), static_cast<void*>(pars1), static_cast<void*>(pars2)})
      if (p) QVFree(p);
    points = nullptr;
    pars1 = pars2 = nullptr;
  }
};

// Seven crossings: a wave of six half periods against a gently tilted cubic.
inline SplineData wave_data() {
  SplineData d;
  d.order = 4;
  d.poles = {{0, 1.5}, {1, -1.5}, {2, 1.5}, {3, -1.5}, {4, 1.5}, {5, -1.5}, {6, 1.5}, {7, -1.5}};
  d.knots = {0, 0, 0, 0, 1, 2, 3, 4, 5, 5, 5, 5};
  return d;
}
inline SplineData tilted_data() {
  SplineData d;
  d.order = 4;
  d.poles = {{-0.2, 0.4}, {2.0, 0.1}, {4.5, -0.15}, {7.2, -0.35}};
  d.knots = {0, 0, 0, 0, 1, 1, 1, 1};
  return d;
}
// y = sign x^2 + gap over [-1, 1], a quadratic Bezier.
inline SplineData parabola_data(double sign, double gap = 0.0) {
  SplineData d;
  d.order = 3;
  d.poles = {{-1, sign + gap}, {0, -sign + gap}, {1, sign + gap}};
  d.knots = {0, 0, 0, 1, 1, 1};
  return d;
}

}  // namespace qv::test

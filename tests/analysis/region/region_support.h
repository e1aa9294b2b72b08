// Shapes and oracles of the region tests: regular and wavy polygons placed far from the origin,
// their exact area and first moments in long double (about the first vertex, where the local
// coordinates of these points are exact), and the typed views the region functions take.
#pragma once

#include <gtest/gtest.h>
#include <qvgeom2d.h>

#include <cmath>
#include <vector>

#include "tests/support/corpus.h"
#include "tests/support/numbers.h"

namespace qv::test::region {

// n vertices on the circle of `radius` about `centre`, counter-clockwise from angle `phase`,
// the first repeated at the end (a region's line string).
inline std::vector<GPosition2d> regular_polygon(int n, GPosition2d centre, double radius,
                                                double phase = 0.0) {
  std::vector<GPosition2d> p;
  for (int i = 0; i < n; ++i) {
    const double a = phase + kTwoPi * i / n;
    p.push_back({centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)});
  }
  p.push_back(p.front());
  return p;
}

// A star-like polygon whose radius ripples between 0.6 and 1.4 times `radius`: concave, with
// edges of every direction.
inline std::vector<GPosition2d> wavy_polygon(int n, GPosition2d centre, double radius) {
  std::vector<GPosition2d> p;
  for (int i = 0; i < n; ++i) {
    const double a = kTwoPi * i / n, r = radius * (1 + 0.4 * std::sin(7 * a));
    p.push_back({centre.x + r * std::cos(a), centre.y + r * std::sin(a)});
  }
  p.push_back(p.front());
  return p;
}

inline std::vector<GPosition2d> reversed(std::vector<GPosition2d> p) {
  return {p.rbegin(), p.rend()};
}

// Area and first moments (integrals of x and y) of the closed polygon, in long double with
// compensation, about the first vertex; the moments are then moved to the coordinate axes.
// The second moments are central (about the centroid, along the coordinate axes).
struct Exact {
  long double area = 0, mx = 0, my = 0;
  long double ixx = 0, iyy = 0, ixy = 0;
  GPosition2d centroid() const {
    return {static_cast<double>(mx / area), static_cast<double>(my / area)};
  }
};
inline Exact exact_moments(const std::vector<GPosition2d>& p) {
  const long double ox = p[0].x, oy = p[0].y;
  struct Sum {
    long double s = 0, c = 0;
    void add(long double v) {
      const long double t = s + v;
      c += std::fabs(s) >= std::fabs(v) ? (s - t) + v : (v - t) + s;
      s = t;
    }
    long double value() const { return s + c; }
  } a, sx, sy, syy, sxx, sxy;
  for (std::size_t i = 0; i + 1 < p.size(); ++i) {
    const long double x1 = p[i].x - ox, y1 = p[i].y - oy;
    const long double x2 = p[i + 1].x - ox, y2 = p[i + 1].y - oy;
    const long double c = x1 * y2 - x2 * y1;
    a.add(c);
    sx.add((x1 + x2) * c);
    sy.add((y1 + y2) * c);
    syy.add(c * (y1 * y1 + y1 * y2 + y2 * y2));
    sxx.add(c * (x1 * x1 + x1 * x2 + x2 * x2));
    sxy.add(c * (x1 * (2 * y1 + y2) + x2 * (y1 + 2 * y2)));
  }
  Exact e;
  e.area = a.value() / 2;
  const long double lx = sx.value() / 6 / e.area, ly = sy.value() / 6 / e.area;
  e.ixx = syy.value() / 12 - ly * ly * e.area;
  e.iyy = sxx.value() / 12 - lx * lx * e.area;
  e.ixy = sxy.value() / 24 - lx * ly * e.area;
  e.mx = (lx + ox) * e.area;
  e.my = (ly + oy) * e.area;
  return e;
}

// The circle of `radius` about `centre` as the rational quadratic of four quarters on the
// square's corners (9 poles, weights 1 and sqrt(1/2)): with a centre and radius of few
// significant bits every pole is exact, so the curve far from the origin is exactly the
// translate of the one at the origin. Counter-clockwise unless `clockwise`.
inline qv::test::TypedCurve exact_circle(GPosition2d centre, double radius,
                                         bool clockwise = false) {
  const double h = std::sqrt(0.5);
  const double x[] = {1, 1, 0, -1, -1, -1, 0, 1, 1}, y[] = {0, 1, 1, 1, 0, -1, -1, -1, 0};
  std::vector<GPosition2d> poles;
  std::vector<double> weights;
  for (int i = 0; i < 9; ++i) {
    poles.push_back({centre.x + radius * x[i], centre.y + radius * (clockwise ? -y[i] : y[i])});
    weights.push_back(i % 2 ? h : 1.0);
  }
  return qv::test::bspline(3, poles, {0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 4}, weights);
}

// Typed views of records the test owns.
inline GTypedCurve2d view(GLineString2d& s) { return {&s, QV_TAG_LINE_STRING}; }
inline GTypedCurve2d view(GRectangle2d& r) { return {&r, QV_TAG_RECTANGLE}; }
inline GTypedCurve2d view(GEllipse2d& e) { return {&e, QV_TAG_ELLIPSE}; }
inline GTypedCurve2d view(GArc2d& a) { return {&a, QV_TAG_ARC}; }
inline GTypedCurve2d view(GLine2d& l) { return {&l, QV_TAG_LINE}; }
inline GTypedCurve2d view(GBspCurve2d& b) { return {&b, QV_TAG_BSPLINE}; }
inline GTypedCurve2d view(GComplexString2d& c) { return {&c, QV_TAG_COMPLEX_STRING}; }

// A line string over the caller's points (not the library's memory: never freed).
inline GLineString2d string_over(std::vector<GPosition2d>& p) {
  return GLineString2d{p.data(), static_cast<int32_t>(p.size()), 0, 0};
}

// The lamina of one loop of typed curves.
struct Lamina {
  GPosition2d centroid{};
  double area = 0, ixx = 0, iyy = 0, ixy = 0, i1 = 0, i2 = 0;
  GVector2d axis1{}, axis2{};
  int status = -1;
};
inline Lamina lamina(const std::vector<GTypedCurve2d>& members, double tolerance = 1e-13) {
  std::vector<GTypedGeometry2d> loop;
  for (const GTypedCurve2d& c : members) loop.push_back({c.pCurve, c.type});
  const int count = static_cast<int>(loop.size());
  Lamina l;
  QVClosedCurvesCenterAreaInertia2d(1, &count, loop.data(), tolerance, &l.centroid, &l.area, &l.ixx,
                                    &l.iyy, &l.ixy, &l.i1, &l.i2, &l.axis1, &l.axis2, &l.status);
  return l;
}

}  // namespace qv::test::region

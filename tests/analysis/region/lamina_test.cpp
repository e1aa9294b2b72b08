// QVBspLamina2d: the signed area and moments about the coordinate axes of regions bounded by
// B-splines: exact for polygons as order-2 curves, closed forms for circles and ellipses in
// rational form (far from the origin too), dense polygons for a free cubic; its refusals, the
// quadrature that does not settle, and the work array beyond the local area.
#include <gtest/gtest.h>
#include <qvgeom2d.h>

#include <cmath>
#include <vector>

#include "tests/analysis/region/region_support.h"
#include "tests/support/alloc_failure.h"
#include "tests/support/corpus.h"
#include "tests/support/hook_recorder.h"
#include "tests/support/tolerance_scope.h"

namespace {

using qv::test::kPi;

struct Sums {
  double area = -1, first[2] = {-1, -1}, second[3] = {-1, -1, -1};
  int status = -1;
};

Sums lamina_of(const GBspCurve2d& c, double tolerance = 1e-14) {
  Sums s;
  QVBspLamina2d(&c, tolerance, &s.area, s.first, s.second, &s.status);
  return s;
}

class BspLamina : public testing::Test {
 protected:
  qv::test::ToleranceScope tol{1e-6, 1e-12};
};

// The rectangle [1, 3] x [2, 3] as an order-2 B-spline: every integral exactly.
TEST_F(BspLamina, PolygonAsAnOrderTwoCurveIsExact) {
  std::vector<GPosition2d> p = {{1, 2}, {3, 2}, {3, 3}, {1, 3}, {1, 2}};
  for (bool clockwise : {false, true}) {
    SCOPED_TRACE(clockwise ? "clockwise" : "counter-clockwise");
    std::vector<GPosition2d> q = clockwise ? qv::test::region::reversed(p) : p;
    GLineString2d ls = qv::test::region::string_over(q);
    qv::test::BspCurve c;
    int status = -1;
    QVGLineString2dToGBspCurve2d(&ls, &c.curve, &status);
    ASSERT_EQ(status, QV_OK);
    const Sums s = lamina_of(c.curve);
    ASSERT_EQ(s.status, QV_OK);
    const double sign = clockwise ? -1 : 1;
    EXPECT_NEAR(s.area, sign * 2, 1e-14);
    EXPECT_NEAR(s.first[0], sign * 5, 1e-14);          // integral of y
    EXPECT_NEAR(s.first[1], sign * 4, 1e-14);          // integral of x
    EXPECT_NEAR(s.second[0], sign * 38.0 / 3, 1e-13);  // Ixx, integral of y^2
    EXPECT_NEAR(s.second[1], sign * 26.0 / 3, 1e-13);  // Iyy, integral of x^2
    EXPECT_NEAR(s.second[2], sign * 10, 1e-13);        // Ixy
  }
}

// Circles and a rotated ellipse in their exact rational form, and an exact circle moved by
// 10^6 (its poles the exact translates of those at the origin): every output within 1e-12 of
// the closed form, relative to its size.
TEST_F(BspLamina, ConicsInRationalFormAgainstClosedForms) {
  struct Case {
    const char* name;
    GPosition2d c;
    double a, b, phi;
    unsigned char orientation;
    bool exact;  // the nine-pole circle (else the library's conversion of the ellipse)
  };
  const Case cases[] = {
      {"circle", {-3, 1}, 2.5, 2.5, 0.0, 1, false},
      {"clockwise ellipse", {-3, 1}, 2.5, 0.8, 0.4, 0, false},
      {"ellipse", {0.25, -7}, 1.5, 1.2, 2.0, 1, false},
      {"circle moved by 10^6", {1e6 - 3, 5e5 + 1}, 2.5, 2.5, 0.0, 1, true},
      {"clockwise circle moved by 10^6", {1e6 - 3, -5e5 + 1}, 2.5, 2.5, 0.0, 0, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const GPosition2d c = k.c;
    const double a = k.a, b = k.b, phi = k.phi;
    qv::test::BspCurve converted;
    qv::test::TypedCurve exact;
    const GBspCurve2d* curve = &converted.curve;
    if (k.exact) {
      exact = qv::test::region::exact_circle(c, a, k.orientation == 0);
      curve = &exact.as<GBspCurve2d>();
    } else {
      GEllipse2d e{c, {a * std::cos(phi), a * std::sin(phi)}, b / a, k.orientation};
      int status = -1;
      QVGEllipse2dToGBspCurve2d(&e, &converted.curve, &status);
      ASSERT_EQ(status, QV_OK);
    }
    const Sums s = lamina_of(*curve);
    ASSERT_EQ(s.status, QV_OK);
    const double sign = k.orientation ? 1 : -1, area = sign * kPi * a * b;
    const double cu = std::cos(phi), su = std::sin(phi);
    const double ixx = area / 4 * (a * a * su * su + b * b * cu * cu) + area * c.y * c.y;
    const double iyy = area / 4 * (a * a * cu * cu + b * b * su * su) + area * c.x * c.x;
    const double ixy = area / 4 * (a * a - b * b) * su * cu + area * c.x * c.y;
    auto near = [](double got, double want, double size) {
      return std::fabs(got - want) <= 1e-12 * std::fabs(size);
    };
    EXPECT_TRUE(near(s.area, area, area)) << s.area << " " << area;
    EXPECT_TRUE(near(s.first[0], area * c.y, area * (std::fabs(c.y) + a)));
    EXPECT_TRUE(near(s.first[1], area * c.x, area * (std::fabs(c.x) + a)));
    EXPECT_TRUE(near(s.second[0], ixx, std::fabs(ixx) + std::fabs(area) * a * a));
    EXPECT_TRUE(near(s.second[1], iyy, std::fabs(iyy) + std::fabs(area) * a * a));
    EXPECT_TRUE(near(s.second[2], ixy, std::fabs(area) * (std::fabs(c.x * c.y) + a * a)));
  }
}

// An open piece integrates as its own path: the quarter circle from (1, 0) to (0, 1) gives the
// line integrals of the fields along it, whatever point the integration runs about inside.
TEST_F(BspLamina, OpenPathsGiveTheirOwnLineIntegrals) {
  const double h = std::sqrt(0.5);
  for (const GPosition2d shift : {GPosition2d{0, 0}, GPosition2d{3, -2}}) {
    SCOPED_TRACE(testing::Message() << "moved by (" << shift.x << ", " << shift.y << ")");
    qv::test::TypedCurve quarter = qv::test::bspline(
        3, {{1 + shift.x, shift.y}, {1 + shift.x, 1 + shift.y}, {shift.x, 1 + shift.y}},
        {0, 0, 0, 1, 1, 1}, {1, h, 1});
    const Sums s = lamina_of(quarter.as<GBspCurve2d>());
    ASSERT_EQ(s.status, QV_OK);
    // Along x = sx + cos t, y = sy + sin t, t from 0 to pi / 2, by the closed forms.
    const double sx = shift.x, sy = shift.y;
    const double area = kPi / 4 + sy;                              // -integral of y dx
    const double ix = (1.0 / 3 + sx * kPi / 4 + sx * sx / 2);      // integral of x^2/2 dy
    const double iy = -(-(1.0 / 3) - sy * kPi / 4 - sy * sy / 2);  // -integral of y^2/2 dx
    EXPECT_NEAR(s.area, area, 1e-14);
    EXPECT_NEAR(s.first[1], ix, 1e-14);
    EXPECT_NEAR(s.first[0], iy, 1e-14);
  }
}

// A closed cubic with uneven knots against the polygons of its points.
TEST_F(BspLamina, FreeCubicAgainstADensePolygon) {
  qv::test::TypedCurve curve =
      qv::test::bspline(4, {{0, 0}, {2, -1}, {4, 1}, {3, 3}, {1, 4}, {-1, 2}, {0, 0}},
                        {0, 0, 0, 0, 0.7, 1.1, 2.5, 3, 3, 3, 3});
  const GBspCurve2d& c = curve.as<GBspCurve2d>();
  // The polygons of 10^5 and 2 10^5 points, their chord errors extrapolated away.
  auto polygon = [&](int n) {
    std::vector<double> params(static_cast<std::size_t>(n) + 1);
    for (int i = 0; i <= n; ++i) params[static_cast<std::size_t>(i)] = 3.0 * i / n;
    std::vector<GPosition2d> points(params.size());
    int status = -1;
    QVBspCurveEvalMany2d(&c, n + 1, params.data(), 0, points.data(), &status);
    EXPECT_EQ(status, QV_OK);
    points.back() = points.front();
    return qv::test::region::exact_moments(points);
  };
  const qv::test::region::Exact coarse = polygon(100000), fine = polygon(200000);
  qv::test::region::Exact e;
  auto richardson = [](long double f, long double g) { return (4 * f - g) / 3; };
  e.area = richardson(fine.area, coarse.area);
  e.mx = richardson(fine.mx, coarse.mx);
  e.my = richardson(fine.my, coarse.my);
  e.ixx = richardson(fine.ixx, coarse.ixx);
  e.iyy = richardson(fine.iyy, coarse.iyy);
  e.ixy = richardson(fine.ixy, coarse.ixy);
  const Sums s = lamina_of(c);
  ASSERT_EQ(s.status, QV_OK);
  EXPECT_NEAR(s.area, static_cast<double>(e.area), 1e-11);
  EXPECT_NEAR(s.first[1], static_cast<double>(e.mx), 1e-11);
  EXPECT_NEAR(s.first[0], static_cast<double>(e.my), 1e-11);
  // Central moments from the lamina's moments about the axes.
  const double xc = s.first[1] / s.area, yc = s.first[0] / s.area;
  EXPECT_NEAR(s.second[0] - yc * yc * s.area, static_cast<double>(e.ixx), 1e-10);
  EXPECT_NEAR(s.second[1] - xc * xc * s.area, static_cast<double>(e.iyy), 1e-10);
  EXPECT_NEAR(s.second[2] - xc * yc * s.area, static_cast<double>(e.ixy), 1e-10);
}

TEST_F(BspLamina, RefusedRecordsAndUnsettledQuadrature) {
  qv::test::TypedCurve curve =
      qv::test::bspline(3, {{1, 0}, {1, 1}, {0, 1}, {0, 0}, {1, 0}}, {0, 0, 0, 1, 2, 3, 3, 3});
  GBspCurve2d c = curve.as<GBspCurve2d>();
  struct Case {
    const char* name;
    GBspCurve2d record;
    double tolerance;
    int status;
  };
  GBspCurve2d no_knots = c, short_knots = c, no_weights = c, order_one = c;
  no_knots.pKnots = nullptr;
  short_knots.numKnots -= 1;
  no_weights.rational = 1;
  no_weights.pWeights = nullptr;
  order_one.order = 1;
  const Case cases[] = {
      {"without knots", no_knots, 1e-14, QV_E_INVALID_ARG},
      {"a knot short", short_knots, 1e-14, QV_E_INVALID_ARG},
      {"rational without weights", no_weights, 1e-14, QV_E_INVALID_ARG},
      {"order 1", order_one, 1e-14, QV_E_INVALID_ARG},
      {"tolerance 0: never settles", c, 0.0, QV_E_NO_SOLUTION},
      {"NaN tolerance", c, std::nan(""), QV_E_NO_SOLUTION},
      {"a valid curve", c, 1e-14, QV_OK},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    qv::test::HookRecorder hooks;
    const Sums s = lamina_of(k.record, k.tolerance);
    EXPECT_EQ(s.status, k.status);
    EXPECT_EQ(hooks.traces().back(), "QVBspLamina2d");
    if (k.status != QV_OK) {
      EXPECT_EQ(s.area, 0.0);
      EXPECT_EQ(s.second[2], 0.0);
    }
  }
}

// More than 1000 values of work array (600 poles) come from the heap; when it cannot be had
// the status is 33 and nothing stays allocated.
TEST_F(BspLamina, WorkArrayBeyondTheLocalArea) {
  std::vector<GPosition2d> poles = qv::test::region::wavy_polygon(599, {0, 0}, 3.0);
  std::vector<double> knots(3, 0.0);
  for (int i = 1; i < 598; ++i) knots.push_back(i);
  for (int i = 0; i < 3; ++i) knots.push_back(598);
  qv::test::TypedCurve big = qv::test::bspline(3, poles, knots);
  qv::test::for_each_allocation_failure(
      [&](int* status) { *status = lamina_of(big.as<GBspCurve2d>()).status; }, {QV_E_WORK_ARRAY});
  const Sums s = lamina_of(big.as<GBspCurve2d>());
  ASSERT_EQ(s.status, QV_OK);
  EXPECT_GT(s.area, 0.0);
}

}  // namespace

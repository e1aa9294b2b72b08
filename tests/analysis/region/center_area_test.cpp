// Centroid, area and inertia of regions: the exact answers of squares, rectangles and circles;
// polygons of 10^5 vertices far from the origin against a long double oracle; ellipse and
// B-spline circle boundaries against their closed forms; principal axes at every scale; holes,
// mixed chains, degenerate regions and the kinds each function refuses.
#include <gtest/gtest.h>
#include <qvgeom2d.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/analysis/region/region_support.h"
#include "tests/support/alloc_failure.h"
#include "tests/support/corpus.h"
#include "tests/support/geometry_assert.h"
#include "tests/support/hook_recorder.h"
#include "tests/support/tolerance_scope.h"

namespace {

using qv::test::kPi;
using qv::test::kTwoPi;
using qv::test::region::Exact;
using qv::test::region::exact_moments;
using qv::test::region::lamina;
using qv::test::region::Lamina;
using qv::test::region::regular_polygon;
using qv::test::region::string_over;
using qv::test::region::view;
using qv::test::region::wavy_polygon;

class CenterArea : public testing::Test {
 protected:
  qv::test::ToleranceScope tol{1e-6, 1e-12};
};

// The diagonal of the points' box.
double size_of(const std::vector<GPosition2d>& p) {
  double lx = p[0].x, hx = p[0].x, ly = p[0].y, hy = p[0].y;
  for (const GPosition2d& q : p) {
    lx = std::min(lx, q.x), hx = std::max(hx, q.x), ly = std::min(ly, q.y), hy = std::max(hy, q.y);
  }
  return std::hypot(hx - lx, hy - ly);
}

double relative(double got, long double want) {
  return static_cast<double>(std::fabs(got - want) / std::fabs(want));
}

struct CentreArea {
  GPosition2d centroid{};
  double area = 0;
  int status = -1;
};
CentreArea centre_area(const std::vector<GTypedCurve2d>& curves, double tolerance = 1e-13) {
  CentreArea r;
  QVTypedCurvesCenterArea2d(static_cast<int>(curves.size()), curves.data(), tolerance, &r.centroid,
                            &r.area, &r.status);
  return r;
}

TEST_F(CenterArea, UnitSquareInBothSensesAndTheTwoByOneRectangle) {
  for (bool clockwise : {false, true}) {
    SCOPED_TRACE(clockwise ? "clockwise" : "counter-clockwise");
    std::vector<GPosition2d> p = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}};
    if (clockwise) p = qv::test::region::reversed(p);
    GLineString2d s = string_over(p);
    const Lamina l = lamina({view(s)});
    ASSERT_EQ(l.status, QV_OK);
    EXPECT_POS_NEAR(l.centroid, (GPosition2d{0.5, 0.5}), 1e-15);
    EXPECT_NEAR(l.area, 1.0, 1e-15);
    EXPECT_NEAR(l.ixx, 1.0 / 12, 1e-16);
    EXPECT_NEAR(l.iyy, 1.0 / 12, 1e-16);
    EXPECT_NEAR(l.ixy, 0.0, 1e-16);
    EXPECT_NEAR(l.i1, 1.0 / 12, 1e-16);
    EXPECT_NEAR(l.i2, 1.0 / 12, 1e-16);
    EXPECT_NEAR(l.axis1.x, 1.0, 1e-15);
    EXPECT_NEAR(l.axis1.y, 0.0, 1e-15);
    const CentreArea c = centre_area({view(s)});
    ASSERT_EQ(c.status, QV_OK);
    EXPECT_NEAR(c.area, 1.0, 1e-15);
    EXPECT_POS_NEAR(c.centroid, (GPosition2d{0.5, 0.5}), 1e-15);
  }
  GRectangle2d r{{0, 0}, {2, 0}, 0.5};
  const Lamina l = lamina({view(r)});
  ASSERT_EQ(l.status, QV_OK);
  EXPECT_NEAR(l.ixx, 1.0 / 6, 1e-15);
  EXPECT_NEAR(l.iyy, 2.0 / 3, 1e-15);
  EXPECT_NEAR(l.ixy, 0.0, 1e-15);
  EXPECT_NEAR(l.i1, 2.0 / 3, 1e-15);
  EXPECT_NEAR(l.i2, 1.0 / 6, 1e-15);
  EXPECT_NEAR(std::fabs(l.axis1.y), 1.0, 1e-15);  // the axis of the larger moment runs along y
  EXPECT_NEAR(l.axis1.x * l.axis2.x + l.axis1.y * l.axis2.y, 0.0, 1e-15);
}

// Area and centroid of polygons of 10^5 vertices moved by 10^6 and 10^8 from the origin,
// relative to the exact values of the same points: 1e-13 and 1e-10 are the targets; the
// central second moments hold 1e-12 and 1e-9 of their size (about the origin and then shifted
// by yc^2 A they would be noise at 10^8).
TEST_F(CenterArea, PolygonsFarFromTheOriginKeepTheirDigits) {
  struct Case {
    double offset, bound, inertia_bound;
  };
  const Case cases[] = {{0.0, 1e-14, 1e-13}, {1e6, 1e-13, 1e-12}, {1e8, 1e-10, 1e-9}};
  for (const Case& c : cases) {
    for (int shape = 0; shape < 2; ++shape) {
      SCOPED_TRACE(testing::Message() << "offset " << c.offset << (shape ? " wavy" : " regular"));
      const GPosition2d centre{0.6 * c.offset, 0.8 * c.offset};
      std::vector<GPosition2d> p =
          shape ? wavy_polygon(100000, centre, 7.0) : regular_polygon(100000, centre, 1.0, 0.2);
      const Exact e = exact_moments(p);
      const GPosition2d want = e.centroid();
      GLineString2d s = string_over(p);
      const CentreArea ca = centre_area({view(s)});
      ASSERT_EQ(ca.status, QV_OK);
      EXPECT_LE(relative(ca.area, e.area), c.bound);
      EXPECT_LE(std::hypot(ca.centroid.x - want.x, ca.centroid.y - want.y),
                c.bound * std::hypot(want.x, want.y) + 1e-14 * size_of(p));
      const Lamina l = lamina({view(s)});
      ASSERT_EQ(l.status, QV_OK);
      EXPECT_LE(relative(l.area, e.area), c.bound);
      EXPECT_LE(std::hypot(l.centroid.x - want.x, l.centroid.y - want.y),
                c.bound * std::hypot(want.x, want.y) + 1e-14 * size_of(p));
      const double size = static_cast<double>(e.ixx + e.iyy);
      EXPECT_LE(std::fabs(l.ixx - static_cast<double>(e.ixx)), c.inertia_bound * size);
      EXPECT_LE(std::fabs(l.iyy - static_cast<double>(e.iyy)), c.inertia_bound * size);
      EXPECT_LE(std::fabs(l.ixy - static_cast<double>(e.ixy)), c.inertia_bound * size);
    }
  }
}

// A unit square moved by 10^6 and 10^8 has the square's own central moments, exactly as at
// the origin.
TEST_F(CenterArea, SecondMomentsAreTakenAboutTheRegionNotTheOrigin) {
  for (const double offset : {1e6, 1e8 - 10}) {
    SCOPED_TRACE(offset);
    std::vector<GPosition2d> p = {{offset, offset},
                                  {offset + 1, offset},
                                  {offset + 1, offset + 1},
                                  {offset, offset + 1},
                                  {offset, offset}};
    GLineString2d s = string_over(p);
    const Lamina l = lamina({view(s)});
    ASSERT_EQ(l.status, QV_OK);
    EXPECT_EQ(l.area, 1.0);
    EXPECT_NEAR(l.ixx, 1.0 / 12, 1e-16);
    EXPECT_NEAR(l.iyy, 1.0 / 12, 1e-16);
    EXPECT_NEAR(l.ixy, 0.0, 1e-16);
    EXPECT_POS_NEAR(l.centroid, (GPosition2d{offset + 0.5, offset + 0.5}), 0.0);
  }
}

// Ellipses in closed form and circles as exact rational B-splines (and as arcs), at the origin
// and far from it: area, centroid and central moments within 1e-12 of the closed forms.
TEST_F(CenterArea, EllipseAndBsplineCircleBoundariesAgainstClosedForms) {
  for (const double offset : {0.0, 1e6}) {
    SCOPED_TRACE(offset);
    const double a = 3.0, b = 1.2, phi = 0.7;
    const GPosition2d c{offset + 1.5, -2 * offset - 0.5};
    GEllipse2d e{c, {a * std::cos(phi), a * std::sin(phi)}, b / a, 1};
    const double area = kPi * a * b;
    const double cu = std::cos(phi), su = std::sin(phi);
    const double ixx = area / 4 * (a * a * su * su + b * b * cu * cu);
    const double iyy = area / 4 * (a * a * cu * cu + b * b * su * su);
    const double ixy = area / 4 * (a * a - b * b) * su * cu;
    const double r = 2.0;
    // Clockwise: the same positive results.
    qv::test::TypedCurve form = qv::test::region::exact_circle(c, r, true);
    GArc2d half1{{c, {r, 0}, 1.0, 1}, 0, kPi}, half2{{c, {r, 0}, 1.0, 1}, kPi, kTwoPi};
    const double disc = kPi * r * r, disc_i = kPi * r * r * r * r / 4;
    struct Case {
      const char* name;
      std::vector<GTypedCurve2d> loop;
      double area, ixx, iyy, ixy;
    };
    const Case cases[] = {
        {"ellipse", {view(e)}, area, ixx, iyy, ixy},
        {"circle as a B-spline", {*form.get()}, disc, disc_i, disc_i, 0.0},
        {"circle as two arcs", {view(half1), view(half2)}, disc, disc_i, disc_i, 0.0},
    };
    for (const Case& k : cases) {
      SCOPED_TRACE(k.name);
      const Lamina l = lamina(k.loop);
      ASSERT_EQ(l.status, QV_OK);
      EXPECT_LE(relative(l.area, k.area), 1e-12);
      EXPECT_LE(std::hypot(l.centroid.x - c.x, l.centroid.y - c.y),
                1e-12 * (std::hypot(c.x, c.y) + r));
      const double size = k.ixx + k.iyy;
      EXPECT_LE(std::fabs(l.ixx - k.ixx), 1e-12 * size);
      EXPECT_LE(std::fabs(l.iyy - k.iyy), 1e-12 * size);
      EXPECT_LE(std::fabs(l.ixy - k.ixy), 1e-12 * size);
      EXPECT_NEAR(l.i1 + l.i2, k.ixx + k.iyy, 1e-12 * size);
      const CentreArea ca = centre_area(k.loop);
      ASSERT_EQ(ca.status, QV_OK);
      EXPECT_LE(relative(ca.area, k.area), 1e-12);
      EXPECT_LE(std::hypot(ca.centroid.x - c.x, ca.centroid.y - c.y),
                1e-12 * (std::hypot(c.x, c.y) + r));
    }
  }
}

// The axis of the larger moment, for rotated rectangles from 10^-4 to 10^3 wide: it is
// perpendicular to the long side, and the moment about it is I1.
TEST_F(CenterArea, PrincipalAxesAtEveryScale) {
  for (const double w : {1e-4, 1e-2, 1.0, 1e3}) {
    for (const double angle : {0.0, kPi / 6, kPi / 4, 2.0, -1.0}) {
      SCOPED_TRACE(testing::Message() << "width " << w << ", angle " << angle);
      GRectangle2d r{{3 * w, -w}, {w * std::cos(angle), w * std::sin(angle)}, 0.4};
      const Lamina l = lamina({view(r)});
      ASSERT_EQ(l.status, QV_OK);
      const double h = 0.4 * w, area = w * h;
      const double along = area * h * h / 12, across = area * w * w / 12;  // about the long axis
      EXPECT_NEAR(l.area, area, 1e-14 * area);
      EXPECT_NEAR(l.i1, across, 1e-12 * across);
      EXPECT_NEAR(l.i2, along, 1e-12 * across);
      // axis1 runs across the long side: perpendicular to the width vector.
      EXPECT_NEAR(l.axis1.x * std::cos(angle) + l.axis1.y * std::sin(angle), 0.0, 1e-9);
      EXPECT_NEAR(std::hypot(l.axis1.x, l.axis1.y), 1.0, 1e-15);
      EXPECT_NEAR(l.axis1.x * l.axis2.y - l.axis1.y * l.axis2.x, 1.0, 1e-15);
    }
  }
}

// A square with a square hole running the other way; a D of a line and a half circle; a mixed
// chain whose pieces sum to a known area.
TEST_F(CenterArea, HolesAndMixedChains) {
  std::vector<GPosition2d> outer = {{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}};
  std::vector<GPosition2d> hole = {{1, 1}, {1, 3}, {3, 3}, {3, 1}, {1, 1}};
  GLineString2d so = string_over(outer), sh = string_over(hole);
  const GTypedGeometry2d loops[] = {{&so, QV_TAG_LINE_STRING}, {&sh, QV_TAG_LINE_STRING}};
  const int counts[] = {1, 1};
  Lamina l;
  QVClosedCurvesCenterAreaInertia2d(2, counts, loops, 1e-13, &l.centroid, &l.area, &l.ixx, &l.iyy,
                                    &l.ixy, &l.i1, &l.i2, &l.axis1, &l.axis2, &l.status);
  ASSERT_EQ(l.status, QV_OK);
  EXPECT_NEAR(l.area, 12.0, 1e-14);
  EXPECT_POS_NEAR(l.centroid, (GPosition2d{2, 2}), 1e-14);
  EXPECT_NEAR(l.ixx, (4 * 64.0 - 2 * 8.0) / 12, 1e-13);

  // The D: the line from (0, -1) to (0, 1), then the clockwise half circle back to (0, -1).
  GLine2d back = qv::test::line_record({5, -1}, {5, 1});
  GArc2d bow{{{5, 0}, {1, 0}, 1.0, 0}, kPi / 2, 3 * kPi / 2};
  const Lamina d = lamina({view(back), view(bow)});
  ASSERT_EQ(d.status, QV_OK);
  EXPECT_NEAR(d.area, kPi / 2, 1e-13);
  EXPECT_POS_NEAR(d.centroid, (GPosition2d{5 + 4 / (3 * kPi), 0}), 1e-13);
  EXPECT_NEAR(d.iyy, kPi / 8 - kPi / 2 * std::pow(4 / (3 * kPi), 2), 1e-13);
  EXPECT_NEAR(d.ixx, kPi / 8, 1e-13);
  const CentreArea dc = centre_area({view(back), view(bow)});
  ASSERT_EQ(dc.status, QV_OK);
  EXPECT_NEAR(dc.area, kPi / 2, 1e-13);
  EXPECT_POS_NEAR(dc.centroid, d.centroid, 1e-13);

  // A quarter disc: two lines and a B-spline quarter circle; as a complex string too.
  const double h = std::sqrt(0.5);
  qv::test::TypedCurve quarter =
      qv::test::bspline(3, {{1, 0}, {1, 1}, {0, 1}}, {0, 0, 0, 1, 1, 1}, {1, h, 1});
  GLine2d down = qv::test::line_record({0, 1}, {0, 0}),
          right = qv::test::line_record({0, 0}, {1, 0});
  const std::vector<GTypedCurve2d> piece = {view(right), *quarter.get(), view(down)};
  const Lamina q = lamina(piece);
  ASSERT_EQ(q.status, QV_OK);
  EXPECT_NEAR(q.area, kPi / 4, 1e-14);
  EXPECT_POS_NEAR(q.centroid, (GPosition2d{4 / (3 * kPi), 4 / (3 * kPi)}), 1e-14);
  const CentreArea qc = centre_area(piece);
  ASSERT_EQ(qc.status, QV_OK);
  EXPECT_NEAR(qc.area, kPi / 4, 1e-14);
  GComplexString2d cs{const_cast<GTypedCurve2d*>(piece.data()), 3, 0, 0};
  const CentreArea csa = centre_area({view(cs)});
  ASSERT_EQ(csa.status, QV_OK);
  EXPECT_EQ(csa.area, qc.area);
}

// A loop with no area (there and back, or a figure eight whose lobes cancel) has no centroid:
// status 13 and every output 0, never NaN with status 0.
TEST_F(CenterArea, RegionsWithoutAreaAreDegenerate) {
  std::vector<GPosition2d> there_and_back = {{0, 0}, {2, 1}, {4, 2}, {0, 0}};
  std::vector<GPosition2d> eight = {{0, 0}, {1, 1}, {1, 0}, {0, 1}, {-1, 0}, {-1, 1}, {0, 0}};
  for (auto* p : {&there_and_back, &eight}) {
    GLineString2d s = string_over(*p);
    qv::test::HookRecorder hooks;
    const Lamina l = lamina({view(s)});
    EXPECT_EQ(l.status, QV_E_DEGENERATE);
    for (double v : {l.area, l.ixx, l.iyy, l.ixy, l.i1, l.i2, l.centroid.x, l.centroid.y, l.axis1.x,
                     l.axis1.y, l.axis2.x, l.axis2.y})
      EXPECT_EQ(v, 0.0);
    EXPECT_EQ(hooks.errors(), (std::vector<qv::test::Error>{{QV_E_DEGENERATE, "QVCCsCnArIn2d"}}));
    const CentreArea c = centre_area({view(s)});
    EXPECT_EQ(c.status, QV_OK);
    EXPECT_NEAR(c.area, 0.0, 1e-15);
  }
}

TEST_F(CenterArea, KindsEachFunctionRefuses) {
  GLine2d line = qv::test::line_record({0, 0}, {1, 0});
  GArc2d circle{{{0, 0}, {1, 0}, 1.0, 1}, 0, kTwoPi};
  GEllipse2d e{{0, 0}, {1, 0}, 0.5, 1};
  GRectangle2d r{{0, 0}, {1, 0}, 1.0};
  GPoint2d pt{{1, 1}};
  struct Case {
    const char* name;
    std::vector<GTypedCurve2d> curves;
    int status;
  };
  const Case cases[] = {
      {"one line", {view(line)}, QV_E_BAD_TYPE},
      {"one whole-turn arc", {view(circle)}, QV_E_BAD_TYPE},
      {"an ellipse in a chain", {view(line), view(e)}, QV_E_BAD_TYPE},
      {"a rectangle in a chain", {view(r), view(line)}, QV_E_BAD_TYPE},
      {"a point", {{&pt, QV_TAG_POINT}}, QV_E_BAD_TYPE},
      {"a member without payload", {view(line), {nullptr, QV_TAG_LINE}}, QV_E_INVALID_ARG},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CentreArea got = centre_area(c.curves);
    EXPECT_EQ(got.status, c.status);
    EXPECT_EQ(got.area, 0.0);
  }
  // The lamina takes lines, arcs, ellipses and rectangles as members, but not points.
  const GTypedGeometry2d loops[] = {{&pt, QV_TAG_POINT}};
  const int one = 1, negative = -1;
  Lamina l;
  QVClosedCurvesCenterAreaInertia2d(1, &one, loops, 1e-13, &l.centroid, &l.area, &l.ixx, &l.iyy,
                                    &l.ixy, &l.i1, &l.i2, &l.axis1, &l.axis2, &l.status);
  EXPECT_EQ(l.status, QV_E_INVALID_ARG);
  QVClosedCurvesCenterAreaInertia2d(1, &negative, loops, 1e-13, &l.centroid, &l.area, &l.ixx,
                                    &l.iyy, &l.ixy, &l.i1, &l.i2, &l.axis1, &l.axis2, &l.status);
  EXPECT_EQ(l.status, QV_E_INVALID_ARG);
  QVClosedCurvesCenterAreaInertia2d(0, &one, loops, 1e-13, &l.centroid, &l.area, &l.ixx, &l.iyy,
                                    &l.ixy, &l.i1, &l.i2, &l.axis1, &l.axis2, &l.status);
  EXPECT_EQ(l.status, QV_E_INVALID_ARG);
}

// An arc whose quadrature cannot settle (a negative tolerance) is taken as the polyline of 30
// points along it by the centre-and-area rule, and the call succeeds; a B-spline gives status 4.
TEST_F(CenterArea, UnsettledQuadratureOfArcsAndBsplines) {
  GLine2d back = qv::test::line_record({0, -1}, {0, 1});
  GArc2d bow{{{0, 0}, {1, 0}, 1.0, 0}, kPi / 2, 3 * kPi / 2};
  const CentreArea c = centre_area({view(back), view(bow)}, -1.0);
  ASSERT_EQ(c.status, QV_OK);
  const double polygon = 29 * std::sin(kPi / 29) / 2;  // 29 chords of the half circle
  EXPECT_NEAR(c.area, polygon, 1e-13);
  qv::test::TypedCurve quarter =
      qv::test::bspline(3, {{1, 0}, {1, 1}, {0, 1}}, {0, 0, 0, 1, 1, 1}, {1, std::sqrt(0.5), 1});
  GLine2d down = qv::test::line_record({0, 1}, {0, 0}),
          right = qv::test::line_record({0, 0}, {1, 0});
  const CentreArea b = centre_area({view(right), *quarter.get(), view(down)}, -1.0);
  EXPECT_EQ(b.status, QV_E_NO_SOLUTION);
  const Lamina l = lamina({view(back), view(bow)}, -1.0);
  EXPECT_EQ(l.status, QV_E_NO_SOLUTION);
}

// Every allocating path releases what it took: a B-spline of 600 poles (its moved copy and
// the lamina's work array on the heap), an arc's B-spline form, the area quadrature's pole
// array beyond 300 values.
TEST_F(CenterArea, AllocationFailuresLeaveNothingAlive) {
  std::vector<GPosition2d> poles = wavy_polygon(599, {0, 0}, 3.0);
  std::vector<double> knots(4, 0.0);
  for (int i = 1; i < 597; ++i) knots.push_back(i);
  for (int i = 0; i < 4; ++i) knots.push_back(597);
  qv::test::TypedCurve big = qv::test::bspline(4, poles, knots);
  GArc2d half{{{0, 0}, {1, 0}, 1.0, 1}, 0, kPi};
  GLine2d close = qv::test::line_record({-1, 0}, {1, 0});
  qv::test::for_each_allocation_failure(
      [&](int* status) {
        Lamina l = lamina({*big.get()});
        *status = l.status;
      },
      {QV_E_NO_MEMORY, QV_E_WORK_ARRAY});
  qv::test::for_each_allocation_failure([&](int* status) {
    Lamina l = lamina({view(half), view(close)});
    *status = l.status;
  });
  qv::test::for_each_allocation_failure([&](int* status) {
    CentreArea c = centre_area({*big.get()});
    *status = c.status;
  });
  qv::test::for_each_allocation_failure([&](int* status) {
    CentreArea c = centre_area({view(half), view(close)});
    *status = c.status;
  });
}

}  // namespace

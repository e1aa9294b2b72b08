// Inside tests of rectangles, ellipses, B-splines and chains, each kind through its own function
// and through the typed dispatch, with the boundary band of the distance tolerance on every kind
// and the corners where a chain's tangent does not tell the side.
#include <gtest/gtest.h>
#include <qvgeom2d.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/analysis/region/region_support.h"
#include "tests/support/alloc_failure.h"
#include "tests/support/corpus.h"
#include "tests/support/hook_recorder.h"
#include "tests/support/tolerance_scope.h"

namespace {

using qv::test::kPi;
using qv::test::kTwoPi;
using qv::test::region::view;

class InsideCurves : public testing::Test {
 protected:
  qv::test::ToleranceScope tol{1e-6, 1e-12};
  const double h = 1e-6;
};

struct Probe {
  const char* name;
  GPosition2d p;
  int inside;
};

// Each probe through the kind's own test and through QVTypedCurvesIsPointInside2d.
template <class Own>
void check(const char* kind, GTypedCurve2d curve, const std::vector<Probe>& probes, Own own) {
  for (const Probe& c : probes) {
    SCOPED_TRACE(std::string(kind) + ": " + c.name);
    int inside = -1, status = -1;
    own(c.p, &inside, &status);
    EXPECT_EQ(status, QV_OK);
    EXPECT_EQ(inside, c.inside);
    int typed = -1;
    QVTypedCurvesIsPointInside2d(1, &curve, c.p, &typed, &status);
    EXPECT_EQ(status, QV_OK);
    EXPECT_EQ(typed, c.inside);
  }
}

// A rectangle 2 wide and 1 high from (1, 1), in both senses: the band within the tolerance is
// inside on every side, as for the other kinds.
TEST_F(InsideCurves, RectangleWithTheToleranceBandInBothSenses) {
  const std::vector<Probe> probes = {
      {"centre", {2, 1.5}, 1},
      {"outside to the right", {3.5, 1.5}, 0},
      {"on the top side", {2, 2}, 1},
      {"a corner", {3, 2}, 1},
      {"beyond a corner, diagonally", {3.1, 2.1}, 0},
      {"half the tolerance above the top", {2, 2 + 0.5 * h}, 1},
      {"twice the tolerance above the top", {2, 2 + 2 * h}, 0},
      {"twice the tolerance below the top", {2, 2 - 2 * h}, 1},
      {"half the tolerance beyond a corner", {3 + 0.3 * h, 2 + 0.3 * h}, 1},
  };
  GRectangle2d ccw{{1, 1}, {2, 0}, 0.5};
  GRectangle2d cw{{1, 2}, {2, 0}, -0.5};  // the same rectangle, running clockwise
  for (GRectangle2d* r : {&ccw, &cw})
    check("rectangle", view(*r), probes,
          [&](GPosition2d p, int* in, int* s) { QVIsPtInsideRectangle2d(r, p, in, s); });
  // Rotated by 30 degrees about its anchor, far from the origin.
  const double c = std::cos(kPi / 6), s = std::sin(kPi / 6);
  GRectangle2d far{{1e6, -2e6}, {2 * c, 2 * s}, 0.5};
  auto at = [&](double u, double v) {
    return GPosition2d{1e6 + u * c - v * s, -2e6 + u * s + v * c};
  };
  check("rotated rectangle", view(far),
        {{"inside", at(1, 0.5), 1},
         {"outside", at(2.5, 0.5), 0},
         {"half the tolerance outside", at(1, 1 + 0.5 * h), 1},
         {"twice the tolerance outside", at(1, 1 + 2 * h), 0}},
        [&](GPosition2d p, int* in, int* st) { QVIsPtInsideRectangle2d(&far, p, in, st); });
}

// An ellipse with radii 2 and 1: each step of the test decides some point.
TEST_F(InsideCurves, EllipseEveryStepInBothSenses) {
  const double a = kPi / 5;  // the major axis direction
  const GVector2d major{2 * std::cos(a), 2 * std::sin(a)};
  const GPosition2d centre{-3, 4};
  auto at = [&](double t, double scale) {
    // The point at eccentric angle t scaled from the centre.
    const double x = 2 * std::cos(t), y = std::sin(t);
    return GPosition2d{centre.x + scale * (x * std::cos(a) - y * std::sin(a)),
                       centre.y + scale * (x * std::sin(a) + y * std::cos(a))};
  };
  auto along_normal = [&](double t, double offset) {
    const GPosition2d q = at(t, 1);
    const double nx = std::cos(t) / 2, ny = std::sin(t);  // gradient of (x/2)^2 + y^2 in frame
    const double gx = nx * std::cos(a) - ny * std::sin(a), gy = nx * std::sin(a) + ny * std::cos(a);
    const double len = std::hypot(gx, gy);
    return GPosition2d{q.x + offset * gx / len, q.y + offset * gy / len};
  };
  const std::vector<Probe> probes = {
      {"0.5 from the centre (step 1)", {centre.x + 0.3, centre.y + 0.4}, 1},
      {"2.5 from the centre (step 2)", {centre.x + 1.5, centre.y + 2.0}, 0},
      {"on the curve (step 3)", at(1.0, 1), 1},
      {"half the tolerance outside (step 3)", along_normal(2.0, 0.5 * h), 1},
      {"twice the tolerance outside (step 4)", along_normal(2.0, 2 * h), 0},
      {"twice the tolerance inside (step 4)", along_normal(2.0, -2 * h), 1},
      {"between the radii, inside (step 4)", at(0.3, 0.9), 1},
      {"between the radii, outside (step 4)", at(1.2, 1.1), 0},
  };
  for (unsigned char orientation : {1, 0}) {
    GEllipse2d e{centre, major, 0.5, orientation};
    check("ellipse", view(e), probes,
          [&](GPosition2d p, int* in, int* s) { QVIsPtInsideEllipse2d(&e, p, in, s); });
  }
}

// A circle's exact B-spline form in both senses, and a square as an order-2 B-spline whose
// corners are cusps: a point beyond a corner has the corner as its nearest point, where only
// the chord across the corner tells the side.
TEST_F(InsideCurves, BsplineCircleAndSquareWithCorners) {
  for (const double offset : {0.0, 1e6}) {
    SCOPED_TRACE(offset);
    for (unsigned char orientation : {1, 0}) {
      GEllipse2d circle{{1 + offset, -1}, {2, 0}, 1.0, orientation};
      qv::test::BspCurve form;
      int status = -1;
      QVGEllipse2dToGBspCurve2d(&circle, &form.curve, &status);
      ASSERT_EQ(status, QV_OK);
      const GPosition2d c = circle.center;
      check("circle as a B-spline", view(form.curve),
            {{"centre", c, 1},
             {"outside", {c.x + 2.5, c.y}, 0},
             {"on the curve", {c.x, c.y + 2}, 1},
             {"at the seam", {c.x + 2, c.y}, 1},
             {"half the tolerance outside",
              {c.x + (2 + 0.5 * h) * 0.6, c.y + (2 + 0.5 * h) * 0.8},
              1},
             {"twice the tolerance outside", {c.x + (2 + 2 * h) * 0.6, c.y + (2 + 2 * h) * 0.8}, 0},
             {"twice the tolerance inside", {c.x - (2 - 2 * h) * 0.8, c.y + (2 - 2 * h) * 0.6}, 1},
             {"outside near the seam", {c.x + 2.01, c.y + 0.001}, 0}},
            [&](GPosition2d p, int* in, int* s) {
              QVPointInsideGBspCurve2d(&form.curve, &p, in, s);
            });
    }
    std::vector<GPosition2d> square = {
        {offset, 0}, {offset + 2, 0}, {offset + 2, 2}, {offset, 2}, {offset, 0}};
    GLineString2d ls = qv::test::region::string_over(square);
    qv::test::BspCurve polygon;
    int status = -1;
    QVGLineString2dToGBspCurve2d(&ls, &polygon.curve, &status);
    ASSERT_EQ(status, QV_OK);
    check("square as an order-2 B-spline", view(polygon.curve),
          {{"inside", {offset + 0.5, 1.5}, 1},
           {"beyond a corner", {offset + 2.5, 2.3}, 0},
           {"beyond the seam corner", {offset - 0.3, -0.4}, 0},
           {"inside near a corner", {offset + 1.9, 1.95}, 1},
           {"inside near the seam", {offset + 0.05, 0.1}, 1},
           {"on a side", {offset + 2, 1}, 1}},
          [&](GPosition2d p, int* in, int* s) {
            QVPointInsideGBspCurve2d(&polygon.curve, &p, in, s);
          });
  }
}

TEST_F(InsideCurves, OpenBsplineIsRefused) {
  qv::test::TypedCurve open =
      qv::test::bspline(4, {{0, 0}, {1, 2}, {3, 3}, {4, 1}}, {0, 0, 0, 0, 1, 1, 1, 1});
  const GPosition2d p{1, 1};
  int inside = -1, status = -1;
  QVPointInsideGBspCurve2d(&open.as<GBspCurve2d>(), &p, &inside, &status);
  EXPECT_EQ(status, QV_E_INVALID_ARG);
  EXPECT_EQ(inside, 0);
}

// Chains: a square of four lines, a "D" of a line and a half circle, a mixed chain of a line
// string, an arc and a B-spline, each at the origin and far from it. Points beyond corners and
// junctions go to the chain's B-spline form; points on smooth stretches are decided by the
// side of the tangent.
TEST_F(InsideCurves, ChainsOfCurvesInsideOutsideAndAtTheirCorners) {
  for (const double offset : {0.0, 1e6}) {
    SCOPED_TRACE(offset);
    auto o = [&](double x, double y) { return GPosition2d{offset + x, y}; };
    {
      GLine2d sides[4] = {
          qv::test::line_record(o(0, 0), o(2, 0)), qv::test::line_record(o(2, 0), o(2, 2)),
          qv::test::line_record(o(2, 2), o(0, 2)), qv::test::line_record(o(0, 2), o(0, 0))};
      std::vector<GTypedCurve2d> chain;
      for (GLine2d& l : sides) chain.push_back(view(l));
      const Probe probes[] = {
          {"inside", o(1, 1), 1},
          {"outside", o(3, 1), 0},
          {"outside the box", o(5, 5), 0},
          {"on a side", o(2, 0.5), 1},
          {"a corner", o(2, 2), 1},
          {"beyond a corner", o(2.2, 2.3), 0},
          {"beyond the seam corner", o(-0.2, -0.1), 0},
          {"inside near a corner", o(1.95, 1.9), 1},
          {"half the tolerance outside a side", o(1, -0.5 * h), 1},
          {"twice the tolerance outside a side", o(1, -2 * h), 0},
      };
      for (const Probe& c : probes) {
        SCOPED_TRACE(c.name);
        int inside = -1, status = -1;
        QVTypedCurvesIsPointInside2d(4, chain.data(), c.p, &inside, &status);
        EXPECT_EQ(status, QV_OK);
        EXPECT_EQ(inside, c.inside);
      }
    }
    {
      // The D: from (0, -1) up to (0, 1), then the right half circle back down.
      GLine2d back = qv::test::line_record(o(0, -1), o(0, 1));
      GArc2d bow{{o(0, 0), {1, 0}, 1.0, 0}, kPi / 2, 3 * kPi / 2};  // clockwise, through (1, 0)
      std::vector<GTypedCurve2d> chain = {view(back), view(bow)};
      const Probe probes[] = {
          {"inside", o(0.5, 0), 1},
          {"left of the back", o(-0.5, 0), 0},
          {"beyond the bow", o(1.2, 0.1), 0},
          {"just inside the bow", o(0.99, 0.0), 1},
          {"beyond a junction", o(-0.1, 1.1), 0},
          {"on the bow", o(std::cos(0.4), std::sin(0.4)), 1},
      };
      for (const Probe& c : probes) {
        SCOPED_TRACE(std::string("D: ") + c.name);
        int inside = -1, status = -1;
        QVTypedCurvesIsPointInside2d(2, chain.data(), c.p, &inside, &status);
        EXPECT_EQ(status, QV_OK);
        EXPECT_EQ(inside, c.inside);
      }
    }
  }
}

// A complex string of one member is that member; a closed corpus chain is decided as a chain.
TEST_F(InsideCurves, TypedDispatchOfComplexStrings) {
  std::vector<qv::test::TypedCurve> one;
  one.push_back(qv::test::ellipse({0, 0}, {2, 0}, 0.5));
  qv::test::TypedCurve single = qv::test::chain(std::move(one));
  std::vector<qv::test::TypedCurve> members;
  members.push_back(qv::test::line({0, 0}, {3, 0}));
  members.push_back(qv::test::arc({3, 1}, {1, 0}, 1.0, 1.5 * kPi, 0.5 * kPi));
  members.push_back(qv::test::line_string({{3, 2}, {0, 2}, {0, 0}}));
  qv::test::TypedCurve loop = qv::test::chain(std::move(members));
  struct Case {
    const char* name;
    GTypedCurve2d* curve;
    GPosition2d p;
    int inside;
  };
  const Case cases[] = {
      {"one member: inside", single.get(), {1.5, 0.2}, 1},
      {"one member: outside", single.get(), {1.5, 0.9}, 0},
      {"chain: inside the bow", loop.get(), {3.5, 1.0}, 1},
      {"chain: beyond the bow", loop.get(), {4.2, 1.0}, 0},
      {"chain: left of it", loop.get(), {-0.5, 1.0}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int inside = -1, status = -1;
    QVTypedCurvesIsPointInside2d(1, c.curve, c.p, &inside, &status);
    EXPECT_EQ(status, QV_OK);
    EXPECT_EQ(inside, c.inside);
  }
}

TEST_F(InsideCurves, KindsAndChainsTheTestRefuses) {
  qv::test::TypedCurve line = qv::test::line({0, 0}, {1, 0});
  qv::test::TypedCurve full_arc = qv::test::arc({0, 0}, {1, 0}, 1.0, 0, kTwoPi);
  GLine2d a = qv::test::line_record({0, 0}, {1, 0}), b = qv::test::line_record({1, 0}, {1, 1});
  GTypedCurve2d open[2] = {view(a), view(b)};
  GTypedCurve2d missing[2] = {view(a), {nullptr, QV_TAG_LINE}};
  struct Case {
    const char* name;
    int count;
    const GTypedCurve2d* curves;
  };
  const Case cases[] = {
      {"a line alone", 1, line.get()},
      {"an arc alone", 1, full_arc.get()},
      {"an open chain", 2, open},
      {"no curves", 0, open},
      {"a member without payload", 2, missing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    qv::test::HookRecorder hooks;
    int inside = -1, status = -1;
    QVTypedCurvesIsPointInside2d(c.count, c.curves, GPosition2d{0.5, 0.5}, &inside, &status);
    EXPECT_EQ(status, QV_E_INVALID_ARG);
    EXPECT_EQ(inside, 0);
    ASSERT_FALSE(hooks.errors().empty());
    EXPECT_EQ(hooks.errors().back(), (qv::test::Error{QV_E_INVALID_ARG, "QVTCsPtIn2d"}));
  }
}

// The chain test's B-spline form is allocated and released on every path.
TEST_F(InsideCurves, ChainFallbackReleasesItsTemporariesWhenMemoryRunsOut) {
  GLine2d sides[4] = {qv::test::line_record({0, 0}, {2, 0}), qv::test::line_record({2, 0}, {2, 2}),
                      qv::test::line_record({2, 2}, {0, 2}), qv::test::line_record({0, 2}, {0, 0})};
  std::vector<GTypedCurve2d> chain;
  for (GLine2d& l : sides) chain.push_back(view(l));
  qv::test::for_each_allocation_failure([&](int* status) {
    int inside = -1;
    QVTypedCurvesIsPointInside2d(4, chain.data(), GPosition2d{2.2, 2.3}, &inside, status);
    if (*status == QV_OK) {
      EXPECT_EQ(inside, 0);
    }
  });
}

}  // namespace

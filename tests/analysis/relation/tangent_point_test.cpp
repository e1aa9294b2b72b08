// The point where a curve's tangent has a given direction: rectangles by their sides, lines,
// ellipses and arcs in closed form, B-splines by search, each checked by its tangent there.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/analysis/relation/relation_support.h"
#include "tests/support/corpus.h"
#include "tests/support/geometry_assert.h"

namespace qv::test {
namespace {

// point_given_tangent() wraps the query and returns what it wrote in a Found, whose -1 and -99
// presets show up if an output is left alone. The answer depends on both inputs: the direction
// decides which points qualify, and the near point picks among them or is projected onto a
// straight side. In `found`, 0 means no such point, 1 a point on the curve, and 2 a point on an
// arc's ellipse but outside the arc. The tests go from straight shapes through ellipses to
// B-splines, then to refused input.
struct Found {
  int found = -1, status = -1;
  GPosition2d point{-99, -99};
};

Found point_given_tangent(const GTypedCurve2d& c, GPosition2d near, GVector2d direction) {
  Found f;
  QVTypedCurvePtGivenTangent2d(&c, &near, &direction, &f.found, &f.point, &f.status);
  return f;
}

// The sides run counterclockwise, so the sense of the direction, not closeness, chooses between
// two parallel sides: for (3, 0) the near point (1.5, 7) is closer to the top, yet the bottom
// answers. The near point is then projected onto that side and held within its ends, so y = -3
// becomes 0 and y = 3 becomes 1. The direction's length has no effect.
TEST(PointGivenTangent, RectangleUsesTheSideAlongTheDirection) {
  const GRectangle2d r{{0, 0}, {2, 0}, 0.5};  // 2 x 1, corners (0,0) (2,0) (2,1) (0,1)
  struct Case {
    const char* name;
    GPosition2d near;
    GVector2d direction;
    GPosition2d expected;
  } cases[] = {
      {"up: the right side", {5, 0.4}, {0, 1}, {2, 0.4}},
      {"up, below the side: its start corner", {5, -3}, {0, 1}, {2, 0}},
      {"up, above the side: its end corner", {5, 3}, {0, 1}, {2, 1}},
      {"down: the left side", {-5, 0.4}, {0, -1}, {0, 0.4}},
      {"right: the bottom side", {1.5, 7}, {3, 0}, {1.5, 0}},
      {"left: the top side", {0.5, -7}, {-1, 0}, {0.5, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Found f = point_given_tangent(typed(r), c.near, c.direction);
    ASSERT_EQ(f.status, QV_OK);
    EXPECT_EQ(f.found, 1);
    EXPECT_POS_NEAR(f.point, c.expected, 10 * dist_tol());
  }
  // No side runs this way. A rectangle treats that as a bad argument, while a line that is not
  // parallel reports QV_OK with nothing found.
  const Found slanted = point_given_tangent(typed(r), {0, 0}, {1, 1});
  EXPECT_EQ(slanted.status, QV_E_INVALID_ARG);
  EXPECT_EQ(slanted.found, 0);
}

TEST(PointGivenTangent, LinesAnswerOnlyWhenParallel) {
  const GLine2d l = line_of({0, 0}, {4, 0});
  // The direction is opposite to the line's and still counts as parallel; (1, 3) drops straight
  // down to (1, 0).
  Found f = point_given_tangent(typed(l), {1, 3}, {-1, 0});
  EXPECT_EQ(f.found, 1);
  EXPECT_POS_NEAR(f.point, (GPosition2d{1, 0}), 10 * dist_tol());
  // A slope of 0.5e-6 still passes as parallel and 2e-6 below does not. These limits are written
  // out here, not derived from dist_tol().
  f = point_given_tangent(typed(l), {9, 3}, {1, 0.5e-6});
  EXPECT_EQ(f.found, 1);
  EXPECT_POS_NEAR(f.point, (GPosition2d{4, 0}), 10 * dist_tol()) << "kept within the ends";
  f = point_given_tangent(typed(l), {1, 3}, {1, 2e-6});
  EXPECT_EQ(f.status, QV_OK);
  EXPECT_EQ(f.found, 0);
}

TEST(PointGivenTangent, EllipsesAndArcsInClosedForm) {
  const GEllipse2d e = ellipse_of({1, 2}, 3.0, 1.0, 0.4);
  const GArc2d upper = arc_of(circle_of({0, 0}, 1.0), 0.0, kPi);
  struct Case {
    const char* name;
    GTypedCurve2d curve;
    GPosition2d near;
    GVector2d direction;
    int found;
  } cases[] = {
      {"ellipse, along x", typed(e), {1, 10}, {1, 0}, 1},
      {"ellipse, slanted", typed(e), {-5, 2}, {1, 2}, 1},
      {"arc, top", typed(upper), {0, 5}, {1, 0}, 1},
      {"arc, bottom off the arc", typed(upper), {0, -5}, {1, 0}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Found f = point_given_tangent(c.curve, c.near, c.direction);
    ASSERT_EQ(f.status, QV_OK);
    EXPECT_EQ(f.found, c.found);
    // On the (whole) ellipse, with the tangent along the direction, on the near side.
    const GEllipse2d& whole = c.curve.type == QV_TAG_ARC
                                  ? static_cast<const GArc2d*>(c.curve.pCurve)->ellipse
                                  : *static_cast<const GEllipse2d*>(c.curve.pCurve);
    EXPECT_NEAR(distance_to(whole, f.point), 0.0, 10 * dist_tol());
    const GTypedCurve2d full = typed(whole);
    double t = 0.0;
    GVector2d tangent{0, 0};
    int s = -1;
    QVGTypedCurveGetParameterFromPosition2d(&full, &f.point, &t, &s);
    QVTCvTanVec2d(&full, t, &tangent, &s);
    ASSERT_EQ(s, QV_OK);
    const double n = std::hypot(c.direction.x, c.direction.y);
    // The cross product over the direction's length is the part of the tangent at right angles to
    // it. It vanishes for either sense, so a tangent pointing backwards passes too.
    EXPECT_NEAR((tangent.x * c.direction.y - tangent.y * c.direction.x) / n, 0.0, 1e-9);
    // The other point with that tangent is farther from the near point.
    const GPosition2d other{2 * whole.center.x - f.point.x, 2 * whole.center.y - f.point.y};
    EXPECT_LT(std::hypot(f.point.x - c.near.x, f.point.y - c.near.y),
              std::hypot(other.x - c.near.x, other.y - c.near.y));
  }
  EXPECT_POS_NEAR(point_given_tangent(typed(upper), {0, 5}, {1, 0}).point, (GPosition2d{0, 1}),
                  10 * dist_tol());
}

TEST(PointGivenTangent, BSplineBySearch) {
  // y = x (2 - x) as a quadratic Bezier over [0, 2]: the tangent is horizontal at (1, 1) and
  // of slope 1 at (0.5, 0.75).
  const TypedCurve b = bspline(3, {{0, 0}, {1, 2}, {2, 0}}, {0, 0, 0, 1, 1, 1});
  Found f = point_given_tangent(*b.get(), {1, 5}, {1, 0});
  ASSERT_EQ(f.status, QV_OK);
  EXPECT_EQ(f.found, 1);
  EXPECT_POS_NEAR(f.point, (GPosition2d{1, 1}), 1e-9);
  // Direction (-2, -2) runs against the curve and is not of unit length, yet must find the place
  // of slope 1: y' = 2 - 2x is 1 at x = 0.5.
  f = point_given_tangent(*b.get(), {0, 0}, {-2, -2});
  EXPECT_EQ(f.found, 1);
  EXPECT_POS_NEAR(f.point, (GPosition2d{0.5, 0.75}), 1e-9);
  // x grows at a constant rate of 2 along the curve, so no tangent is vertical; a search without a
  // result is not an error.
  f = point_given_tangent(*b.get(), {0, 0}, {0, 1});
  EXPECT_EQ(f.status, QV_OK);
  EXPECT_EQ(f.found, 0) << "never vertical";
}

TEST(PointGivenTangent, RefusedArguments) {
  const GLine2d l = line_of({0, 0}, {4, 0});
  EXPECT_EQ(point_given_tangent(typed(l), {0, 0}, {0, 0}).status, QV_E_INVALID_ARG);
  const TypedCurve s = line_string({{0, 0}, {1, 0}, {1, 1}});
  // A kind the query does not handle gets its own status, distinct from the one for a zero
  // direction or a null pointer.
  EXPECT_EQ(point_given_tangent(*s.get(), {0, 0}, {1, 0}).status, QV_E_BAD_TYPE);
  int found = -1, status = -1;
  GPosition2d p;
  const GVector2d v{1, 0};
  const GTypedCurve2d c = typed(l);
  QVTypedCurvePtGivenTangent2d(&c, nullptr, &v, &found, &p, &status);
  EXPECT_EQ(status, QV_E_INVALID_ARG);
}

}  // namespace
}  // namespace qv::test

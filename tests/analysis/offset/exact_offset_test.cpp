// Exact offsets of lines, circles, circular arcs and rectangles.
#include <gtest/gtest.h>
#include <qvgeom2d.h>

#include <cmath>
#include <numbers>

#include "tests/support/geometry_assert.h"
#include "tests/support/tolerance_scope.h"

namespace {

// Checks offsets that stay within their own kind of curve, so the expected root points, radii,
// angles and corners are known numbers and the comparisons can be tight. Most tests walk a table
// of cases: call the offset, compare the status, and look at the result just where one is
// expected. Refusals are covered beside the successes, with separate statuses for a distance that
// leaves no valid shape and for input that is already degenerate. Lines, arcs and the turned
// rectangle are also measured point by point against the distance or radius asked for.
constexpr double kTol = 1e-6;

class ExactOffset : public testing::Test {
 protected:
  qv::test::ToleranceScope tol{kTol, 1e-12};
};

TEST_F(ExactOffset, LineMovesTowardsTheSidePointAndEverySampleIsAtTheDistance) {
  struct Case {
    GLine2d line;
    GPosition2d side;
    double distance;
    GPosition2d root;
  };
  // (r, r) is the unit direction at 45 degrees and (-r, r) its left normal, so the last case moves
  // its root by exactly that vector for distance 1.
  const double r = std::sqrt(0.5);
  const Case cases[] = {
      {{{0, 0}, {1, 0}, 0, 10}, {0, 5}, 2, {0, 2}},
      {{{0, 0}, {1, 0}, 0, 10}, {0, -5}, 2, {0, -2}},
      {{{0, 0}, {1, 0}, 0, 10}, {3, -5}, -2, {0, -2}},  // the magnitude counts
      {{{1e6, 1e6}, {r, r}, -3, 7}, {1e6 - 1, 1e6 + 1}, 1, {1e6 - r, 1e6 + r}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "side (" << c.side.x << ", " << c.side.y << ")");
    GLine2d out{};
    int st = -1;
    QVLineGetOffset2d(&c.line, &c.side, c.distance, &out, &st);
    ASSERT_EQ(st, QV_OK);
    // The slack grows with the coordinates: 1e-9 at the origin, about 1e-3 at 1e6.
    EXPECT_POS_NEAR(out.rootPoint, c.root, 1e-9 * (1 + std::fabs(c.root.x)));
    EXPECT_EQ(out.start, c.line.start);
    EXPECT_EQ(out.end, c.line.end);
    for (int k = 0; k <= 10; ++k) {
      GPosition2d p, foot;
      double d = 0;
      QVLineGetPositionFromParameter2d(&out, out.start + k * (out.end - out.start) / 10, &p, &st);
      QVLineGetDistancePtToLine2d(&c.line, &p, &foot, &d, &st);
      EXPECT_NEAR(d, std::fabs(c.distance), 10 * kTol);
    }
  }
}

TEST_F(ExactOffset, LineRefusesASidePointOnIt) {
  const GLine2d line{{0, 0}, {1, 0}, 0, 10};
  // The point is past the end parameter 10, so it is off the bounded piece. It is refused all the
  // same, because the side is judged from the unbounded line and there it lies on neither.
  const GPosition2d side{20, 0};  // on the unbounded line
  GLine2d out{};
  int st = -1;
  QVLineGetOffset2d(&line, &side, 1, &out, &st);
  EXPECT_EQ(st, QV_E_FAILED);
}

TEST_F(ExactOffset, CircleGrowsOrShrinksByTheSidePoint) {
  const GEllipse2d circle{{1, 2}, {3, 0}, 1.0, 1};
  struct Case {
    GPosition2d side;
    double distance;
    int status;
    double radius;
  };
  // The side point's distance from the centre (1, 2) is held against radius 3: 0.5 is inside and
  // gives 3 - 1 = 2, 9 is outside and gives 3 + 1 = 4, and (4, 2) is at exactly 3 and names no
  // side.
  const Case cases[] = {
      {{1, 2.5}, 1, QV_OK, 2},
      {{1, 2.5}, 3, QV_E_INVALID_ARG, 0},  // radius 0 is below the tolerance
      {{10, 2}, 1, QV_OK, 4},
      {{4, 2}, 1, QV_E_INVALID_ARG, 0},  // on the circle
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "distance " << c.distance << " side x " << c.side.x);
    GEllipse2d out{};
    int st = -1;
    QVEllipseOffset2d(&circle, c.distance, &c.side, &out, &st);
    ASSERT_EQ(st, c.status);
    if (st != QV_OK) continue;
    EXPECT_NEAR(std::hypot(out.majorAxis.x, out.majorAxis.y), c.radius, 1e-12);
    EXPECT_EQ(out.center.x, 1);
    EXPECT_EQ(out.orientation, 1);
  }
  // The curve parallel to a true ellipse is not itself an ellipse, so this function cannot express
  // it in its result type and refuses.
  const GEllipse2d ellipse{{0, 0}, {3, 0}, 0.5, 1};
  GEllipse2d out{};
  int st = -1;
  const GPosition2d far{10, 10};
  QVEllipseOffset2d(&ellipse, 1, &far, &out, &st);
  EXPECT_EQ(st, QV_E_INVALID_ARG);
}

TEST_F(ExactOffset, ArcKeepsItsAnglesAndEverySampleIsAtTheDistance) {
  const GArc2d arc{{{0, 0}, {5, 0}, 1.0, 0}, 0.5, 2.5};
  for (const GPosition2d side : {GPosition2d{0, 9}, GPosition2d{0.5, 0.5}}) {
    SCOPED_TRACE(testing::Message() << "side (" << side.x << ", " << side.y << ")");
    GArc2d out{};
    int st = -1;
    QVArcGetOffsetArc2d(&arc, 2, &side, &out, &st);
    ASSERT_EQ(st, QV_OK);
    EXPECT_EQ(out.startAngle, arc.startAngle);
    EXPECT_EQ(out.endAngle, arc.endAngle);
    EXPECT_EQ(out.ellipse.orientation, 0);
    const double expected = side.y > 5 ? 7 : 3;
    for (int k = 0; k <= 8; ++k) {
      GPosition2d p;
      QVArcGetPositionFromRatio2d(&out, k / 8.0, &p, &st);
      EXPECT_NEAR(std::hypot(p.x, p.y), expected, 1e-12);
    }
  }
  const GArc2d elliptical{{{0, 0}, {5, 0}, 0.5, 1}, 0.5, 2.5};
  // The axis is far below the tolerances, so the arc counts as a point and gets a status of its
  // own, apart from the non-circular case.
  const GArc2d point{{{0, 0}, {1e-17, 0}, 1.0, 1}, 0.5, 2.5};
  const GPosition2d side{0, 9};
  GArc2d out{};
  int st = -1;
  QVArcGetOffsetArc2d(&elliptical, 1, &side, &out, &st);
  EXPECT_EQ(st, QV_E_INVALID_ARG);
  QVArcGetOffsetArc2d(&point, 1, &side, &out, &st);
  EXPECT_EQ(st, QV_E_DEGENERATE);
  QVArcGetOffsetArc2d(&arc, 6, &side, &out, &st);  // outward: radius 11
  EXPECT_EQ(st, QV_OK);
  const GPosition2d inside{0, 1};
  QVArcGetOffsetArc2d(&arc, 6, &inside, &out, &st);  // inward beyond the centre
  EXPECT_EQ(st, QV_E_INVALID_ARG);
}

// The rectangle's own width, height and unit axes.
struct Frame2 {
  double w, h;
  GPosition2d anchor;
};
// The height is the width times the ratio. The ratio's sign only tells on which side of the width
// the height runs, so it is dropped here: (10, 0) with 0.4 or -0.4 gives 10 x 4.
Frame2 frame_of(const GRectangle2d& r) {
  const double w = std::hypot(r.widthVector.x, r.widthVector.y);
  return {w, w * std::fabs(r.heightWidthRatio), r.anchorPoint};
}

TEST_F(ExactOffset, RectangleInwardAndOutwardWithSharpCorners) {
  const GRectangle2d rect{{0, 0}, {10, 0}, 0.4};  // 10 x 4
  struct Case {
    GPosition2d side;
    double distance;
    int status;
    double w, h;
    GPosition2d anchor;
  };
  // Opposite sides both move, so each dimension changes by twice the distance. From 10 x 4,
  // distance 2 inward leaves 6 x 0, which is still accepted; 2.5 would make the height -1 and is
  // refused; 1 outward gives 12 x 6.
  const Case cases[] = {
      {{5, 2}, 2, QV_OK, 6, 0, {2, 2}},  // a rectangle of no height
      {{5, 2}, 2.5, QV_E_INVALID_ARG, 0, 0, {0, 0}},
      {{5, 2}, 1, QV_OK, 8, 2, {1, 1}},
      {{-3, -3}, 1, QV_OK, 12, 6, {-1, -1}},
      {{10, 2}, 1, QV_E_INVALID_ARG, 0, 0, {0, 0}},  // on a side
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "side (" << c.side.x << ", " << c.side.y << ") distance " << c.distance);
    GTypedCurve2d out{};
    const int mode = 0;
    int st = -1;
    QVRectangleOffset2d(&rect, &c.side, &c.distance, &mode, &out, &st);
    ASSERT_EQ(st, c.status);
    if (st != QV_OK) {
      EXPECT_EQ(out.pCurve, nullptr);
      continue;
    }
    ASSERT_EQ(out.type, QV_TAG_RECTANGLE);
    const auto* r = static_cast<const GRectangle2d*>(out.pCurve);
    const Frame2 f = frame_of(*r);
    EXPECT_NEAR(f.w, c.w, 1e-12);
    EXPECT_NEAR(f.h, c.h, 1e-12);
    EXPECT_POS_NEAR(f.anchor, c.anchor, 1e-12);
    EXPECT_GE(r->heightWidthRatio, 0.0);
    QVGTypedCurveFreeMem2d(&out, &st);
  }
}

TEST_F(ExactOffset, RectangleTurnedClockwiseKeepsItsSenseAndSidesAtTheDistance) {
  // Width along (0, 1) turned, ratio negative: the height runs to the right of the width.
  const double a = 0.3, c = std::cos(a), s = std::sin(a);
  const GRectangle2d rect{{100, -50}, {6 * c, 6 * s}, -0.5};  // 6 x 3, clockwise
  GTypedCurve2d out{};
  const double distance = 0.5;
  const int mode = 0;
  int st = -1;
  GPosition2d corners[4];
  QVRectGetCorners2d(&rect, corners, &st);
  const GPosition2d centre{(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
  for (const bool inward : {true, false}) {
    SCOPED_TRACE(inward ? "inward" : "outward");
    // A shift of 20 is well beyond the half diagonal of a 6 x 3 rectangle, about 3.35, so this
    // point is outside whatever the turn.
    const GPosition2d side = inward ? centre : GPosition2d{centre.x + 20, centre.y};
    QVRectangleOffset2d(&rect, &side, &distance, &mode, &out, &st);
    ASSERT_EQ(st, QV_OK);
    const auto* r = static_cast<const GRectangle2d*>(out.pCurve);
    EXPECT_LT(r->heightWidthRatio, 0.0);
    GPosition2d oc[4];
    QVRectGetCorners2d(r, oc, &st);
    // Each side's midpoint lies at the distance from the given boundary.
    for (int i = 0; i < 4; ++i) {
      const GPosition2d m{(oc[i].x + oc[(i + 1) % 4].x) / 2, (oc[i].y + oc[(i + 1) % 4].y) / 2};
      double best = 1e300;
      for (int j = 0; j < 4; ++j) {
        const GPosition2d p = corners[j], q = corners[(j + 1) % 4];
        const double ex = q.x - p.x, ey = q.y - p.y, ll = ex * ex + ey * ey;
        double t = ((m.x - p.x) * ex + (m.y - p.y) * ey) / ll;
        // Clamping keeps the foot on the side itself. Without it the distance would be to the
        // side's unbounded line, which can pass nearer than the boundary does.
        t = std::fmax(0.0, std::fmin(1.0, t));
        best = std::fmin(best, std::hypot(m.x - p.x - t * ex, m.y - p.y - t * ey));
      }
      EXPECT_NEAR(best, distance, 1e-9);
    }
  }
  QVGTypedCurveFreeMem2d(&out, &st);  // the second result went into the first's payload
}

TEST_F(ExactOffset, RectangleRefusesOtherModesAndDegenerateWidths) {
  const GRectangle2d rect{{0, 0}, {10, 0}, 0.4};
  const GRectangle2d flat{{0, 0}, {1e-17, 0}, 0.4};
  const GPosition2d side{20, 20};
  const double distance = 1;
  GTypedCurve2d out{};
  int st = -1;
  const int one = 1, zero = 0;
  QVRectangleOffset2d(&rect, &side, &distance, &one, &out, &st);
  EXPECT_EQ(st, QV_E_INVALID_ARG);
  QVRectangleOffset2d(&flat, &side, &distance, &zero, &out, &st);
  EXPECT_EQ(st, QV_E_DEGENERATE);
  // Distance 2 takes both dimensions of the 4 x 4 square to zero, which is degenerate, while the
  // 10 x 4 rectangle above kept a width of 6 at the same distance and was accepted.
  const GRectangle2d square{{0, 0}, {4, 0}, 1.0};
  const GPosition2d centre{2, 2};
  const double half = 2;
  QVRectangleOffset2d(&square, &centre, &half, &zero, &out, &st);  // nothing left of it
  EXPECT_EQ(st, QV_E_DEGENERATE);
  EXPECT_EQ(out.pCurve, nullptr);
}

}  // namespace

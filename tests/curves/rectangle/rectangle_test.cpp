/*
 * Exercises rectangles stored as an anchor point, a width vector and a signed height-to-width
 * ratio: how they are built, measured, walked along by perimeter parameter, reversed, transformed,
 * edited and validated. The height vector is the left normal of the width vector times the ratio,
 * so a negative ratio means clockwise corners, and many expected values follow from that. The
 * helpers turn a rectangle into its corners or its perimeter, which several tests compare instead
 * of the stored fields. Rejected calls are checked by status, and some also by an output that must
 * keep its earlier value.
 */
#include <gtest/gtest.h>
#include <qvgeom2d.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "tests/support/geometry_assert.h"
#include "tests/support/hook_recorder.h"
#include "tests/support/message_capture.h"
#include "tests/support/numbers.h"
#include "tests/support/tolerance_scope.h"
#include "tests/support/verdict.h"

namespace {

using qv::test::kPi;

class RectangleTest : public testing::Test {
 protected:
  qv::test::ToleranceScope tol{1e-6, 1e-12};
  // Initialised from tol, so it has to stay declared after it. Tests build lengths just inside or
  // outside the tolerance from it, such as 0.5 * d and 2 * d.
  const double d = tol.distance();
};

// The order is c0 at the anchor, c1 at the end of the width vector, c2 opposite c0, and c3 beside
// c0. Tests index the result by these positions.
std::array<GPosition2d, 4> corners(const GRectangle2d& r) {
  std::array<GPosition2d, 4> c{};
  int status = -1;
  QVRectGetCorners2d(&r, c.data(), &status);
  EXPECT_EQ(status, QV_OK);
  return c;
}

// Twice the signed area of the corner polygon: positive for counter-clockwise order.
double signed_area2(const std::array<GPosition2d, 4>& c) {
  double a = 0;
  // The index modulo 4 closes the polygon from c3 back to c0. For (0, 0), (-2, 0), (-2, 1), (0, 1)
  // the terms are 0, -2, -2, 0, giving -4: area 2, clockwise.
  for (int i = 0; i < 4; ++i) a += c[i].x * c[(i + 1) % 4].y - c[(i + 1) % 4].x * c[i].y;
  return a;
}

// Builds an axis-aligned rectangle with a as c0 and b as the opposite corner c2. A failed status
// is reported but does not stop the test.
GRectangle2d by_pt_pt(GPosition2d a, GPosition2d b) {
  GRectangle2d r{};
  int status = -1;
  QVRectByPtPt2d(&r, &a, &b, &status);
  EXPECT_EQ(status, QV_OK);
  return r;
}

// The range starts at 0, so its end is the perimeter length itself.
double perimeter(const GRectangle2d& r) {
  double s = -1, e = -1;
  int status = -1;
  QVRectangleGetParameterRange2d(&r, &s, &e, &status);
  EXPECT_EQ(s, 0.0);
  return e;
}

}  // namespace

TEST_F(RectangleTest, ByTwoCornersIsAxisAlignedWithTheSenseOfTheDiagonal) {
  const GRectangle2d r = by_pt_pt({0, 0}, {-2, 1});
  EXPECT_EQ(r.widthVector.x, -2.0);
  EXPECT_EQ(r.widthVector.y, 0.0);
  // The left normal of (-2, 0) is (0, -2); times -0.5 it gives the height vector (0, 1), which
  // leads up to the second point.
  EXPECT_EQ(r.heightWidthRatio, -0.5);
  const auto c = corners(r);
  const GPosition2d expected[4] = {{0, 0}, {-2, 0}, {-2, 1}, {0, 1}};
  for (int i = 0; i < 4; ++i) EXPECT_POS_NEAR(c[i], expected[i], 0.0) << i;
  EXPECT_LT(signed_area2(c), 0.0);  // clockwise, as the negative ratio says
  GBox2d box;
  int status = -1;
  QVRectangleRangeBox2d(&r, &box, &status);
  EXPECT_POS_NEAR(box.low, (GPosition2d{-2, 0}), 0.0);
  EXPECT_POS_NEAR(box.high, (GPosition2d{0, 1}), 0.0);

  // The box's low corner becomes the anchor and its high corner c2, so width and height both run
  // in the positive direction and the ratio is positive.
  const GBox2d b{{1, 2}, {4, 3}};
  GRectangle2d fromBox{};
  QVBox2dToRectangle2d(&b, &fromBox, &status);
  EXPECT_EQ(status, QV_OK);
  EXPECT_GT(fromBox.heightWidthRatio, 0.0);
  EXPECT_POS_NEAR(corners(fromBox)[2], b.high, 0.0);

  GRectangle2d thin{};
  // Both second points are about 5 away from a, yet one leaves a height and the other a width of
  // half the distance tolerance. Each side has to be long enough, not just the diagonal.
  const GPosition2d a{0, 0}, e{5, 0.5 * d}, f{0.5 * d, 5};
  QVRectByPtPt2d(&thin, &a, &e, &status);
  EXPECT_EQ(status, QV_E_INVALID_ARG);
  QVRectByPtPt2d(&thin, &a, &f, &status);
  EXPECT_EQ(status, QV_E_INVALID_ARG);
}

// c0 and c1 fix the width, and the side of that line on which p2 lies gives the ratio its sign.
// For p2 = (0, 3) over a width of 2 the ratio is 3 / 2 = 1.5; in the rotated case p2 is 1 to the
// left of an upward width of 2, so 0.5.
TEST_F(RectangleTest, ByThreePoints) {
  struct Case {
    const char* name;
    GPosition2d c0, c1, p2;
    double ratio;
    int status;
  };
  const Case cases[] = {
      {"p2 next to c1, left", {0, 0}, {2, 0}, {2, 1}, 0.5, QV_OK},
      {"p2 next to c1, right", {0, 0}, {2, 0}, {2, -1}, -0.5, QV_OK},
      {"p2 next to c0, left", {0, 0}, {2, 0}, {0, 3}, 1.5, QV_OK},
      {"rotated", {1, 1}, {1, 3}, {0, 3}, 0.5, QV_OK},
      {"p2 on the line of c0 and c1", {0, 0}, {2, 0}, {5, 0}, 0, QV_E_INVALID_ARG},
      {"p2 at c0", {0, 0}, {2, 0}, {0, 0}, 0, QV_E_INVALID_ARG},
      {"c0 and c1 within d", {0, 0}, {0.5e-6, 0}, {0, 1}, 0, QV_E_INVALID_ARG},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GRectangle2d r{};
    int status = -1;
    QVRectBy3Pts2d(&c.c0, &c.c1, &c.p2, &r, &status);
    EXPECT_EQ(status, c.status);
    if (c.status != QV_OK) continue;
    EXPECT_NEAR(r.heightWidthRatio, c.ratio, 1e-15);
    EXPECT_POS_NEAR(r.anchorPoint, c.c0, 0.0);
    const auto k = corners(r);
    EXPECT_POS_NEAR(k[1], c.c1, 0.0);
    // p2 is one of the corners next to c0 or c1.
    const double miss = std::fmin(std::hypot(k[2].x - c.p2.x, k[2].y - c.p2.y),
                                  std::hypot(k[3].x - c.p2.x, k[3].y - c.p2.y));
    EXPECT_LT(miss, 1e-14);
  }
}

// The width is the diagonal's projection on the angle's line. With diagonal (2, 3), angle 0 gives
// width (2, 0) and ratio 1.5, while pi/2 gives width (0, 3) with c2 on its right, so ratio -2/3.
// At angle pi the projection is negative and the width vector is again (2, 0), which is why only
// its line is compared with the angle.
TEST_F(RectangleTest, ByTwoCornersAndAnAngleHasTheSecondCornerOpposite) {
  // For every angle, the given second point is the corner c2 opposite c1, whichever way the
  // angle's direction points relative to the diagonal.
  const GPosition2d c1{1, -1}, c2{3, 2};
  for (double angle : {0.0, 0.3, kPi / 2, 2.0, kPi, 3.9, 1.5 * kPi, 5.9, -0.7}) {
    SCOPED_TRACE(angle);
    GRectangle2d r{};
    int status = -1;
    QVRectByPtPtAngle2d(&r, &c1, &c2, angle, &status);
    ASSERT_EQ(status, QV_OK);
    const auto k = corners(r);
    EXPECT_POS_NEAR(k[0], c1, 0.0);
    EXPECT_POS_NEAR(k[2], c2, 1e-14);
    // The width vector lies along the angle's line.
    EXPECT_NEAR(r.widthVector.x * std::sin(angle) - r.widthVector.y * std::cos(angle), 0.0, 1e-14);
    // The sense follows the corner order, and the ratio sign says the same.
    EXPECT_EQ(signed_area2(k) > 0, r.heightWidthRatio > 0);
  }
  GRectangle2d r{};
  int status = -1;
  // Same y as c1, so the diagonal is (4, 0). At pi/2 its projection is not exactly 0 but about
  // 2.4e-16 through rounding, so the rejection has to rest on a tolerance.
  const GPosition2d on_line{5, -1};
  QVRectByPtPtAngle2d(&r, &c1, &on_line, 0.0, &status);
  EXPECT_EQ(status, QV_E_INVALID_ARG);  // no height
  QVRectByPtPtAngle2d(&r, &c1, &on_line, kPi / 2, &status);
  EXPECT_EQ(status, QV_E_INVALID_ARG);  // no width
}

// Expected c2 is the anchor plus both side vectors. For 2 by 1 at pi/2 the width runs (0, 2) and
// the height (-1, 0), so (1, 1) leads to (0, 3). The last two cases have one side of half the
// tolerance each.
TEST_F(RectangleTest, ByWidthHeightAngle) {
  struct Case {
    double width, height, angle;
    GPosition2d c2;
    int status;
  };
  const Case cases[] = {
      {2, 1, 0, {3, 2}, QV_OK},
      {-2, 1, 0, {3, 2}, QV_OK},  // the width is taken as |width|
      {2, -1, 0, {3, 0}, QV_OK},  // a negative height runs clockwise
      {2, 1, kPi / 2, {0, 3}, QV_OK},
      {0.5e-6, 1, 0, {}, QV_E_INVALID_ARG},
      {2, -0.5e-6, 0, {}, QV_E_INVALID_ARG},
  };
  const GPosition2d anchor{1, 1};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " " << c.height << " " << c.angle);
    GRectangle2d r{};
    int status = -1;
    QVRectByPtWidthHeightAngle2d(&r, &anchor, c.width, c.height, c.angle, &status);
    EXPECT_EQ(status, c.status);
    if (c.status != QV_OK) continue;
    EXPECT_POS_NEAR(corners(r)[2], c.c2, 1e-15);
  }
}

TEST_F(RectangleTest, PerimeterParameterOnBothSenses) {
  struct Case {
    const char* name;
    GRectangle2d r;
  };
  const Case cases[] = {
      {"counter-clockwise 2 x 1", by_pt_pt({0, 0}, {2, 1})},
      {"clockwise 2 x 1", by_pt_pt({0, 0}, {-2, 1})},
      {"rotated clockwise", {{1, 2}, {0.6, 0.8}, -3.0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const GRectangle2d& r = c.r;
    // Both lengths come back positive even for a clockwise rectangle; the perimeter formula below
    // relies on it. The rotated case has w = 1 and h = 3, so its perimeter is 8.
    double w = 0, h = 0;
    int status = -1;
    QVRectGetWidth2d(&r, &w, &status);
    QVRectGetHeight2d(&r, &h, &status);
    const double p = perimeter(r);
    EXPECT_NEAR(p, 2 * (w + h), 1e-14);
    const auto k = corners(r);
    // Corners at 0, W, W + H, 2W + H; the perimeter's end is c0 again.
    const double at[5] = {0, w, w + h, 2 * w + h, p};
    for (int i = 0; i < 5; ++i) {
      GPosition2d q;
      QVRectangleGetPositionFromParameter2d(&r, at[i], &q, &status);
      EXPECT_EQ(status, QV_OK);
      EXPECT_POS_NEAR(q, k[i % 4], 1e-14) << i;
    }
    for (int i = 0; i < 60; ++i) {
      // The 0.37 offset keeps each sample strictly inside a side. The end of the range would not
      // survive the round trip, because c0 maps back to 0 and not to the perimeter.
      const double t = p * (i + 0.37) / 60;
      GPosition2d q;
      double back = -1;
      QVRectangleGetPositionFromParameter2d(&r, t, &q, &status);
      QVRectangleGetParameterFromPosition2d(&r, &q, &back, &status);
      EXPECT_NEAR(back, t, 1e-13) << t;
    }
  }
}

TEST_F(RectangleTest, ParameterEdges) {
  const GRectangle2d r = by_pt_pt({0, 0}, {2, 1});
  EXPECT_EQ(perimeter(r), 6.0);
  // The accepted range is widened by d at both ends, but the two ends behave differently. Slightly
  // below 0 the first side is extended backwards, to (-0.5 d, 0), instead of wrapping onto the
  // last side; slightly above 6 the result is c0 itself.
  struct Case {
    const char* name;
    double t;
    int status;
    GPosition2d p;
  };
  const Case cases[] = {
      {"second side, 0.5 beyond c1", 2.5, QV_OK, {2, 0.5}},
      {"slightly below 0: just before c0 on the first side", -0.5 * d, QV_OK, {-0.5 * d, 0}},
      {"slightly above the end: c0", 6 + 0.5 * d, QV_OK, {0, 0}},
      {"below 0 by more than d", -2 * d, QV_E_INVALID_ARG, {}},
      {"above the end by more than d", 6 + 2 * d, QV_E_INVALID_ARG, {}},
      {"a NaN parameter runs past every side to c0", NAN, QV_OK, {0, 0}},
      {"an infinite parameter", INFINITY, QV_E_INVALID_ARG, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A starting value that matches no expected point, so a call that reports success without
    // writing q fails the comparison.
    GPosition2d q{-9, -9};
    int status = -1;
    QVRectangleGetPositionFromParameter2d(&r, c.t, &q, &status);
    EXPECT_EQ(status, c.status);
    if (c.status != QV_OK) continue;
    EXPECT_POS_NEAR(q, c.p, 1e-15);
  }
  // The parameter is that of the nearest point on the outline. (0.5, 0.9) is 0.1 below the top
  // side, which starts at c2 with parameter 3 and runs left; x = 0.5 is 1.5 along it, so 4.5.
  // (0.5, 0.5) is 0.5 away from the bottom, top and left sides alike, and the bottom one comes
  // first.
  struct Back {
    const char* name;
    GPosition2d at;
    double t;
  };
  const Back backs[] = {
      {"c0 belongs to the first side, not the last", {0, 0}, 0},
      {"below the first side", {1, -5}, 1},
      {"inside, nearest the top", {0.5, 0.9}, 4.5},
      {"outside beyond c2", {3, 2}, 3},
      {"inside, equally near two sides: the earlier wins", {0.5, 0.5}, 0.5},
      {"not a number: no side is nearer than none", {NAN, 0.5}, 0},
      {"infinitely far", {INFINITY, 0.5}, 0},
  };
  for (const Back& b : backs) {
    SCOPED_TRACE(b.name);
    double t = -1;
    int status = -1;
    QVRectangleGetParameterFromPosition2d(&r, &b.at, &t, &status);
    EXPECT_NEAR(t, b.t, 1e-15);
  }
}

// Reversal makes the old height vector the new width, so c1 and c3 change places while c0 and c2
// stay. Here width (2, 0) and height (0, 1) become width (0, 1) with ratio -1 / 0.5 = -2, whose
// height vector is (2, 0).
TEST_F(RectangleTest, ReverseKeepsTheCornersAndTurnsTheSense) {
  const GRectangle2d r{{1, 1}, {2, 0}, 0.5};
  GRectangle2d rev{};
  int status = -1;
  QVRectangleReverse2d(&r, &rev, &status);
  EXPECT_EQ(status, QV_OK);
  EXPECT_EQ(rev.heightWidthRatio, -2.0);
  const auto a = corners(r), b = corners(rev);
  EXPECT_POS_NEAR(b[0], a[0], 0.0);
  EXPECT_POS_NEAR(b[1], a[3], 1e-15);
  EXPECT_POS_NEAR(b[2], a[2], 1e-15);
  EXPECT_POS_NEAR(b[3], a[1], 1e-15);
  // Input and output are the same object, so the result must not depend on fields already
  // overwritten.
  QVRectangleReverse2d(&rev, &rev, &status);  // twice, in place
  EXPECT_NEAR(rev.heightWidthRatio, 0.5, 1e-15);
  EXPECT_POS_NEAR((GPosition2d{rev.widthVector.x, rev.widthVector.y}), (GPosition2d{2, 0}), 1e-15);

  // Ratio 0: no height vector to run along; -1/0 would store an infinite ratio.
  const GRectangle2d flat{{0, 0}, {2, 0}, 0.0};
  // The sevens show that a rejected reversal leaves the ratio in the output alone.
  GRectangle2d out{{7, 7}, {7, 7}, 7};
  QVRectangleReverse2d(&flat, &out, &status);
  EXPECT_EQ(status, QV_E_DEGENERATE);
  EXPECT_EQ(out.heightWidthRatio, 7.0);
}

TEST_F(RectangleTest, TransformMapsTheCornersInOrder) {
  const GRectangle2d r{{1, 2}, {3, 1}, 0.5};
  GTransf2d rot;
  const GPosition2d centre{-1, 0};
  OvTransfRotation(&rot, &centre, 0.9);
  rot.scale = 2.0;
  const GTransf2d mirror{{1, 0, 0, -1}, {4, 1}, 1.5, {0, 1, 0}};  // about the x axis
  // Each corner of the result must equal the transformed corner with the same index, which also
  // catches a rectangle that has the right outline but another start or sense. The uniform scale
  // stretches width and height alike, so the ratio keeps its size; a mirror turns the left normal
  // into the right one, so its sign flips.
  for (const GTransf2d& t : {rot, mirror}) {
    SCOPED_TRACE(t.flags[1] ? "mirror" : "rotation");
    GRectangle2d m{};
    int status = -1;
    QVRectangleTransform2d(&r, &t, &m, &status);
    EXPECT_EQ(status, QV_OK);
    const auto before = corners(r), after = corners(m);
    for (int i = 0; i < 4; ++i) {
      GPosition2d expected;
      OvTransfApply(&expected, &t, &before[i]);
      EXPECT_POS_NEAR(after[i], expected, 1e-13) << i;
    }
    EXPECT_EQ(m.heightWidthRatio, t.flags[1] ? -0.5 : 0.5);
  }
}

TEST_F(RectangleTest, SettersKeepTheHeight) {
  GRectangle2d r{{0, 0}, {2, 0}, 0.5};
  int status = -1;
  // The height vector starts as (0, 1). Turning the width to (-4, 0) also turns its left normal to
  // (0, -4), so the ratio has to become -0.25 for the height to stay (0, 1).
  QVRectSetWidth2d(&r, -4, &status);
  EXPECT_EQ(status, QV_OK);
  EXPECT_EQ(r.widthVector.x, -4.0);
  EXPECT_EQ(r.heightWidthRatio, -0.25);
  double h = 0;
  QVRectGetHeight2d(&r, &h, &status);
  EXPECT_EQ(h, 1.0);
  QVRectSetWidth2d(&r, 0.5 * d, &status);
  EXPECT_EQ(status, QV_E_INVALID_ARG);

  GRectangle2d s{{0, 0}, {2, 0}, 0.5};
  const GVector2d wv{0, 4};
  QVRectSetWidthVector2d(&s, &wv, &status);
  EXPECT_EQ(status, QV_OK);
  EXPECT_EQ(s.heightWidthRatio, 0.25);  // height 1 kept
  // Only half the distance tolerance long, so it is refused as a width vector.
  const GVector2d tiny{0.5 * d, 0};
  QVRectSetWidthVector2d(&s, &tiny, &status);
  EXPECT_EQ(status, QV_E_INVALID_ARG);
  GRectangle2d zero{{0, 0}, {0, 0}, 3};
  QVRectSetWidthVector2d(&zero, &wv, &status);  // no old width: the ratio stays
  EXPECT_EQ(zero.heightWidthRatio, 3.0);

  // The width vector is (0, 4) by now, so height 2 gives 2 / 4 = 0.5.
  QVRectSetHeight2d(&s, 2, &status);
  EXPECT_EQ(s.heightWidthRatio, 0.5);
  GRectangle2d none{{0, 0}, {0, 0}, 1};
  QVRectSetHeight2d(&none, 2, &status);  // 2 / 0 would be stored
  EXPECT_EQ(status, QV_E_DEGENERATE);
  EXPECT_EQ(none.heightWidthRatio, 1.0);
  // The requested width is fine by itself; the call fails because a zero width vector has no
  // direction to stretch.
  QVRectSetWidth2d(&none, 2, &status);
  EXPECT_EQ(status, QV_E_DEGENERATE);

  // Only the direction of this vector counts: the width keeps its length 4 and does not take on 3.
  const GVector2d dir{-3, 0};
  QVRectSetOrientation2d(&s, &dir, &status);
  EXPECT_POS_NEAR((GPosition2d{s.widthVector.x, s.widthVector.y}), (GPosition2d{-4, 0}), 0.0);
  const GVector2d null_dir{0, 0};
  QVRectSetOrientation2d(&s, &null_dir, &status);
  EXPECT_EQ(status, QV_E_DEGENERATE);
  EXPECT_EQ(s.widthVector.x, -4.0);
  // Compared with a small tolerance because 4 cos(pi/2) comes out near 2.4e-16 in floating point,
  // not 0.
  QVRectSetRotAngle2d(&s, kPi / 2, &status);
  EXPECT_POS_NEAR((GPosition2d{s.widthVector.x, s.widthVector.y}), (GPosition2d{0, 4}), 1e-15);
  double angle = 0;
  QVRectGetRotAngle2d(&s, &angle, &status);
  EXPECT_NEAR(angle, kPi / 2, 1e-15);
}

TEST_F(RectangleTest, GettersAndTheirHooks) {
  // The left normal of (0, -3) is (3, 0), and the ratio -2 turns it into the height vector (-6,
  // 0).
  const GRectangle2d r{{1, 2}, {0, -3}, -2};
  GVector2d hv;
  GUnitVector2d u;
  int status = -1;
  QVRectGetHeightVector2d(&r, &hv, &status);
  EXPECT_POS_NEAR((GPosition2d{hv.x, hv.y}), (GPosition2d{-6, 0}), 0.0);  // right of (0, -3)
  QVRectGetOrientation2d(&r, &u, &status);
  EXPECT_EQ(status, QV_OK);
  EXPECT_EQ(u.y, -1.0);
  double tolerance = 0;
  QVRectangleGetKnotTolerance2d(&r, &tolerance, &status);
  EXPECT_EQ(tolerance, d);

  // Created only now, so the getters called above are not in its list.
  qv::test::HookRecorder hooks;
  // Not exactly zero, but still too short to give a direction.
  const GRectangle2d tiny{{0, 0}, {1e-17, 0}, 1};
  QVRectGetOrientation2d(&tiny, &u, &status);
  EXPECT_EQ(status, QV_E_DEGENERATE);
  EXPECT_TRUE(hooks.traces().empty());  // returned without hooks
  // A successful getter does leave a trace. As the list holds this one name, the failed call
  // before it added nothing.
  GPosition2d o;
  QVRectGetOrigin2d(&r, &o, &status);
  EXPECT_EQ(hooks.traces(), std::vector<std::string>{"QVRcGtOr2d"});
}

// The returned parameter is the start's parameter plus or minus the distance and is not wrapped,
// while the point is. From (0, 0.5), at 5.5 on the first rectangle, one unit forward gives 6.5 and
// the point at 0.5. On the clockwise one the same start plus 2.5 gives 8, which is the point at 2,
// (-2, 0). A distance equal to the perimeter is still accepted.
TEST_F(RectangleTest, FindPointAlong) {
  const GRectangle2d ccw = by_pt_pt({0, 0}, {2, 1});  // perimeter 6
  // Clockwise: (0, 0), (-2, 0), (-2, 1), (0, 1), sides 2, 1, 2, 1.
  const GRectangle2d cw = by_pt_pt({0, 0}, {-2, 1});
  struct Case {
    const char* name;
    // A pointer, so that the cases share the two rectangles above instead of copying them.
    const GRectangle2d* r;
    GPosition2d from;
    int direction;
    double distance;
    int status;
    double parameter;
    GPosition2d point;
  };
  const Case cases[] = {
      {"back across c0", &ccw, {0, 0}, -1, 1, QV_OK, -1, {0, 1}},
      {"forward", &ccw, {1, 0}, 1, 2, QV_OK, 3, {2, 1}},
      {"forward across c0", &ccw, {0, 0.5}, 1, 1, QV_OK, 6.5, {0.5, 0}},
      {"the whole perimeter", &ccw, {1, 0}, 1, 6, QV_OK, 7, {1, 0}},
      {"the whole perimeter backwards", &ccw, {1, 0}, -1, 6, QV_OK, -5, {1, 0}},
      {"direction 0", &ccw, {0, 0}, 0, 1, QV_E_INVALID_ARG, 0, {}},
      {"beyond the perimeter", &ccw, {0, 0}, 1, 6.5, QV_E_INVALID_ARG, 0, {}},
      {"clockwise, back across c0", &cw, {0, 0}, -1, 1, QV_OK, -1, {0, 1}},
      {"clockwise, forward to c2", &cw, {-1, 0}, 1, 2, QV_OK, 3, {-2, 1}},
      {"clockwise, forward across c0", &cw, {0, 0.5}, 1, 2.5, QV_OK, 8, {-2, 0}},
      {"clockwise, back from the third side", &cw, {-1, 1}, -1, 3.5, QV_OK, 0.5, {-0.5, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GPosition2d p{-9, -9};
    // EXPECT_NEAR fails on NaN, so a parameter that was never written cannot pass.
    double t = NAN;
    int status = -1;
    QVFindPointAlongRectangle2d(c.r, c.from, c.direction, c.distance, &p, &t, &status);
    EXPECT_EQ(status, c.status);
    if (c.status != QV_OK) continue;
    EXPECT_NEAR(t, c.parameter, 1e-15);
    EXPECT_POS_NEAR(p, c.point, 1e-15);
  }
}

// An empty message list stands for a valid rectangle. A width vector of 0.5e-6 counts as null
// because it is shorter than the distance tolerance. With NaN in both the vector and the ratio,
// each gets its own message, so the first finding does not end the check.
TEST_F(RectangleTest, ValidationMessages) {
  struct Case {
    const char* name;
    GRectangle2d r;
    std::vector<std::string> messages;
  };
  const Case cases[] = {
      {"valid", {{NAN, 1e300}, {1, 0}, 0.5}, {}},  // the anchor is not checked
      {"ratio 0", {{0, 0}, {1, 0}, 0.0}, {"GRectangle2d: ratio < relativeTolerance"}},
      {"null width vector", {{0, 0}, {0.5e-6, 0}, 1}, {"GRectangle2d: width vector is NULL"}},
      {"NaN everywhere",
       {{0, 0}, {NAN, 1}, NAN},
       {"GRectangle2d: width vector coordinate is NAN", "GRectangle2d: heightwidthRatio is NAN"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    qv::test::expect_verdict(QVRectangleValid2d, c.r, "QVRcVal2d", c.messages);
  }
}

TEST_F(RectangleTest, PostValidationReportsButNeverFails) {
  qv::test::ValidationScope validation(true, true);
  qv::test::MessageCapture messages;
  // The ratio 1e-13 lies below the relative tolerance of 1e-12 but is not zero. Copying it
  // succeeds and still yields exactly one message.
  const GRectangle2d flat{{0, 0}, {1, 0}, 1e-13};
  GRectangle2d copy{};
  int status = -1;
  QVRectangleCopy2d(&flat, &copy, &status);
  EXPECT_EQ(status, QV_OK);
  EXPECT_EQ(messages.messages(),
            std::vector<std::string>{"GRectangle2d: ratio < relativeTolerance"});
}

TEST_F(RectangleTest, LineRangeBox) {
  GLine2d l;
  // The line falls from left to right, so neither end is a corner of the box: low takes x from b
  // and y from a, high the reverse.
  const GPosition2d a{3, -1}, b{-2, 4};
  int status = -1;
  QVLineByPtPt2d(&l, &a, &b, &status);
  GBox2d box;
  QVLineRangeBox2d(&l, &box, &status);
  EXPECT_EQ(status, QV_OK);
  EXPECT_POS_NEAR(box.low, (GPosition2d{-2, -1}), 1e-15);
  EXPECT_POS_NEAR(box.high, (GPosition2d{3, 4}), 1e-15);
}

TEST_F(RectangleTest, DegenerateRectanglesStillAnswer) {
  // No width: every side has length 0, the perimeter is 0 and every parameter is the anchor.
  const GRectangle2d point{{2, 3}, {0, 0}, 0.5};
  GPosition2d q{-9, -9};
  double t = -1;
  int status = -1;
  EXPECT_EQ(perimeter(point), 0.0);
  QVRectangleGetPositionFromParameter2d(&point, 0.0, &q, &status);
  EXPECT_EQ(status, QV_OK);
  EXPECT_POS_NEAR(q, point.anchorPoint, 0.0);
  // All four sides shrink to the anchor and are equally far from this point, so the first one
  // answers with its start, 0.
  const GPosition2d off{5, 5};
  QVRectangleGetParameterFromPosition2d(&point, &off, &t, &status);
  EXPECT_EQ(t, 0.0);
  GUnitVector2d u;
  QVRectGetOrientation2d(&point, &u, &status);
  EXPECT_EQ(status, QV_E_DEGENERATE);

  // No height (ratio 0): a doubled segment; its two short sides are points.
  const GRectangle2d flat{{0, 0}, {2, 0}, 0.0};
  EXPECT_EQ(perimeter(flat), 4.0);
  struct Case {
    double t;
    GPosition2d p;
  };
  // The sides measure 2, 0, 2, 0. Parameter 1 is halfway out and 3 halfway back, so both land on
  // (1, 0), and 4 ends at the anchor again.
  const Case cases[] = {{1, {1, 0}}, {2, {2, 0}}, {3, {1, 0}}, {4, {0, 0}}};
  for (const Case& c : cases) {
    QVRectangleGetPositionFromParameter2d(&flat, c.t, &q, &status);
    EXPECT_EQ(status, QV_OK);
    EXPECT_POS_NEAR(q, c.p, 1e-15) << c.t;
  }
  const GPosition2d above{1.5, 1};
  QVRectangleGetParameterFromPosition2d(&flat, &above, &t, &status);
  EXPECT_EQ(t, 1.5);  // the first side wins the tie with the third
  GBox2d box;
  QVRectangleRangeBox2d(&flat, &box, &status);
  EXPECT_POS_NEAR(box.low, (GPosition2d{0, 0}), 0.0);
  EXPECT_POS_NEAR(box.high, (GPosition2d{2, 0}), 0.0);
}

TEST_F(RectangleTest, RejectedCallsReportOnceUnderTheirTraceName) {
  struct Case {
    const char* trace;
    int status;
    // A plain function pointer, which only lambdas without captures convert to.
    void (*call)(int* status);
  };
  // Static, so that the lambdas can use it without capturing it. Those that modify a rectangle
  // work on a copy, which keeps the cases independent.
  static const GRectangle2d r{{0, 0}, {2, 0}, 0.5};
  const Case cases[] = {
      {"QVRcPtPt2d", QV_E_INVALID_ARG,
       [](int* s) {
         GRectangle2d out;
         const GPosition2d a{0, 0};
         QVRectByPtPt2d(&out, &a, &a, s);
       }},
      {"QVRcRev2d", QV_E_DEGENERATE,
       [](int* s) {
         const GRectangle2d flat{{0, 0}, {1, 0}, 0};
         GRectangle2d out;
         QVRectangleReverse2d(&flat, &out, s);
       }},
      {"QVRcGPsPr2d", QV_E_INVALID_ARG,
       [](int* s) {
         GPosition2d p;
         QVRectangleGetPositionFromParameter2d(&r, 100, &p, s);
       }},
      {"QVFdPtAlRc2d", QV_E_INVALID_ARG,
       [](int* s) {
         GPosition2d p;
         double t;
         QVFindPointAlongRectangle2d(&r, GPosition2d{0, 0}, 3, 1, &p, &t, s);
       }},
      {"QVRcStW2d", QV_E_INVALID_ARG,
       [](int* s) {
         GRectangle2d m = r;
         QVRectSetWidth2d(&m, 0, s);
       }},
      {"QVRcStOrt2d", QV_E_DEGENERATE,
       [](int* s) {
         GRectangle2d m = r;
         const GVector2d zero{0, 0};
         QVRectSetOrientation2d(&m, &zero, s);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.trace);
    // A new recorder for each case, so the lists below hold the hooks of a single call. Comparing
    // whole lists also shows that no inner library call adds a trace or an error of its own.
    qv::test::HookRecorder hooks;
    int status = -1;
    c.call(&status);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(hooks.traces(), std::vector<std::string>{c.trace});
    EXPECT_EQ(hooks.errors(), (std::vector<qv::test::Error>{{c.status, c.trace}}));
    // Comes after the list checks, because the hooks of this second call would otherwise be
    // counted with the first.
    c.call(nullptr);  // a null status pointer is tolerated
  }
}

#include <gtest/gtest.h>
#include <qvgeom2d.h>

#include <cmath>
#include <numbers>

#include "tests/support/geometry_assert.h"
#include "tests/support/hook_recorder.h"
#include "tests/support/message_capture.h"
#include "tests/support/tolerance_scope.h"

namespace {

GLine2d line_from(GPosition2d a, GPosition2d b) {
  GLine2d l;
  int status = -1;
  QVLineByPtPt2d(&l, &a, &b, &status);
  EXPECT_EQ(status, QV_OK);
  return l;
}

class LineTest : public testing::Test {
 protected:
  qv::test::ToleranceScope tol{1e-6, 1e-12};
  const double d = 1e-6;
};

}  // namespace

TEST_F(LineTest, ConstructorsGiveTheStatedRecords) {
  const GLine2d l = line_from({0, 0}, {3, 4});
  EXPECT_EQ(l.direction.x, 0.6);
  EXPECT_EQ(l.direction.y, 0.8);
  EXPECT_EQ(l.start, 0.0);
  EXPECT_EQ(l.end, 5.0);
  double angle = 0;
  int status = -1;
  QVLineGetAngle2d(&l, &angle, &status);
  EXPECT_EQ(angle, std::atan2(4.0, 3.0));

  const GLine2d degenerate = line_from({1, 1}, {1 + 0.5 * d, 1});
  EXPECT_EQ(degenerate.direction.x, 1.0);
  EXPECT_EQ(degenerate.direction.y, 0.0);
  EXPECT_EQ(degenerate.start, 0.0);
  EXPECT_EQ(degenerate.end, 0.0);
  int valid = -1;
  QVLineValid2d(&degenerate, &valid, &status);
  EXPECT_EQ(valid, 1);

  GLine2d m;
  const GPosition2d p{1, 2}, q{4, 6};
  QVLineByPtAngLen2d(&m, &p, std::numbers::pi / 2, 2.0, &status);
  EXPECT_NEAR(m.direction.y, 1.0, 1e-15);
  EXPECT_NEAR(m.end, 2.0, 1e-15);
  QVLineByPtPtAng2d(&m, &p, &q, 0.0, &status);  // length 5 along +x
  EXPECT_NEAR(m.end, 5.0, 1e-15);
  EXPECT_NEAR(m.direction.x, 1.0, 1e-15);
  QVLineByPtPtLen2d(&m, &p, &q, -10.0, &status);  // away from q
  GPosition2d e;
  QVLineGetEndPoint2d(&m, 1, &e, &status);
  EXPECT_POS_NEAR(e, (GPosition2d{1 - 6, 2 - 8}), 1e-13);
  QVLineByPtPtLen2d(&m, &p, &q, NAN, &status);  // NaN ends at q
  QVLineGetEndPoint2d(&m, 1, &e, &status);
  EXPECT_POS_NEAR(e, q, 1e-14);
}

TEST_F(LineTest, ByPointDirectionStoresAsGivenAndRejects) {
  GLine2d l{{9, 9}, {0, 1}, 0, 0};
  const GPosition2d p{1, 2};
  const GUnitVector2d u{0.6, 0.8};
  int status = -1;
  QVLineByPtDirStEnd2d(&l, &p, &u, -1.0, 3.0, &status);
  EXPECT_EQ(status, QV_OK);
  EXPECT_EQ(l.direction.x, 0.6);
  EXPECT_EQ(l.start, -1.0);
  EXPECT_EQ(l.end, 3.0);
  const GLine2d before = l;
  const GPosition2d far{2e8, 0};
  QVLineByPtDirStEnd2d(&l, &far, &u, 0.0, 1.0, &status);
  EXPECT_EQ(status, QV_E_INVALID_ARG);
  EXPECT_EQ(l.rootPoint.x, before.rootPoint.x);  // not written
  QVLineByPtDirStEnd2d(&l, &p, &u, 2.0, 1.0, &status);
  EXPECT_EQ(status, QV_E_INVALID_ARG);
}

TEST_F(LineTest, RatioFromPosition) {
  const GLine2d l = line_from({0, 0}, {3, 4});
  struct Case { const char* name; GPosition2d at; double ratio; int status; };
  const Case cases[] = {
      {"start", {0, 0}, 0.0, QV_OK},
      {"end", {3, 4}, 1.0, QV_OK},
      {"middle", {1.5, 2}, 0.5, QV_OK},
      {"off the line, projects to the middle", {1.5 + 0.8, 2 - 0.6}, 0.5, QV_OK},
      {"beyond the end by 10d", {3 + 6 * d, 4 + 8 * d}, 1.0, QV_E_RANGE},  // clamped to 1
      // Half a line before the start: ratio 0, not the mirrored 0.5.
      {"before the start", {-1.5, -2}, 0.0, QV_E_RANGE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    double ratio = -2.0;
    int status = -1;
    QVLineGetRatioFromPosition2d(&l, &c.at, &ratio, &status);
    EXPECT_EQ(status, c.status);
    EXPECT_NEAR(ratio, c.ratio, 1e-12);
  }
  const GLine2d point = line_from({1, 1}, {1, 1});
  double ratio = -2;
  int status = -1;
  const GPosition2d at{1, 1};
  QVLineGetRatioFromPosition2d(&point, &at, &ratio, &status);
  EXPECT_EQ(ratio, 0.0);
  EXPECT_EQ(status, QV_OK);
}

TEST_F(LineTest, PositionFromRatioClampsAndParameterSnaps) {
  const GLine2d l{{1, 0}, {1, 0}, 2.0, 6.0};
  struct Case { double ratio; double x; };
  const Case cases[] = {{-3, 3}, {NAN, 3}, {0.25, 4}, {7, 7}};
  for (const Case& c : cases) {
    GPosition2d p;
    int status = -1;
    QVLineGetPositionFromRatio2d(&l, c.ratio, &p, &status);
    EXPECT_EQ(p.x, c.x) << c.ratio;
  }
  double t = 0;
  int status = -1;
  const GPosition2d near_end{7 + 0.5 * d, 3};
  QVLineGetParameterFromPosition2d(&l, &near_end, &t, &status);
  EXPECT_EQ(t, 6.0);
  const GLine2d tiny{{0, 0}, {1, 0}, 0.0, 0.5 * d};  // both ends within d: the start wins
  const GPosition2d origin{0.25 * d, 0};
  QVLineGetParameterFromPosition2d(&tiny, &origin, &t, &status);
  EXPECT_EQ(t, 0.0);
  GPosition2d p;
  QVLineGetPositionFromParameter2d(&l, -10.0, &p, &status);  // any t
  EXPECT_EQ(p.x, -9.0);
}

TEST_F(LineTest, ExtendAndSetParameters) {
  struct Case { const char* name; int atStart; double distance; double start, end; };
  const Case cases[] = {
      {"lengthen the end", 0, 2.0, 0.0, 7.0},
      {"lengthen the start", 1, 2.0, -2.0, 5.0},
      {"shorten the end past the start", 0, -10.0, 0.0, 0.0},
      {"shorten the start past the end", 1, -10.0, 5.0, 5.0},
      {"shorten the start a little", 1, -1.0, 1.0, 5.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GLine2d l = line_from({0, 0}, {5, 0});
    int status = -1;
    QVLineExtendDistance2d(&l, c.atStart, c.distance, &status);
    EXPECT_EQ(l.start, c.start);
    EXPECT_EQ(l.end, c.end);
  }
  GLine2d l = line_from({0, 0}, {5, 0});
  int status = -1;
  const GPosition2d p{8, 3};
  QVLineExtendToPoint2d(&l, 0, &p, &status);
  EXPECT_EQ(l.end, 8.0);
  const GPosition2d q{-2, 1};
  QVLineExtendToPoint2d(&l, 0, &q, &status);  // behind the start: end stops at the start
  EXPECT_EQ(l.end, 0.0);
  l = line_from({0, 0}, {5, 0});
  QVLineSetStartParameter2d(&l, 6.0, &status);
  EXPECT_EQ(status, QV_E_INVALID_ARG);
  EXPECT_EQ(l.start, 0.0);
  QVLineSetStartParameter2d(&l, 5.0, &status);  // equal to the end: accepted
  EXPECT_EQ(status, QV_OK);
  EXPECT_EQ(l.start, 5.0);
}

TEST_F(LineTest, ReverseTwiceAndTransformThenInverse) {
  const GLine2d l = line_from({1, 2}, {4, 6});
  GLine2d r = l;
  int status = -1;
  QVGLineReverse2d(&r, &r, &status);  // in place
  GPosition2d a, b;
  QVLineGetEndPoints2d(&r, &a, &b, &status);
  EXPECT_POS_NEAR(a, (GPosition2d{4, 6}), 1e-14);
  EXPECT_POS_NEAR(b, (GPosition2d{1, 2}), 1e-14);
  QVGLineReverse2d(&r, &r, &status);
  EXPECT_EQ(r.start, l.start);
  EXPECT_EQ(r.end, l.end);
  EXPECT_EQ(r.direction.x, l.direction.x);

  const double c = std::cos(0.7), s = std::sin(0.7);
  const GTransf2d t{{c, s, -s, c}, {5, -3}, 2.0, {0, 0, 0}};
  GTransf2d inv;
  int rc = -1;
  OvTransfInverse(&t, &inv, &rc);
  GLine2d moved, back;
  QVLineTransform2d(&l, &t, &moved, &status);
  EXPECT_NEAR(moved.end, 10.0, 1e-14);  // lengths scale with s
  GPosition2d ms, me, expected;
  QVLineGetEndPoints2d(&moved, &ms, &me, &status);
  const GPosition2d p2{4, 6};
  OvTransfApply(&expected, &t, &p2);
  EXPECT_POS_NEAR(me, expected, 1e-13);
  QVLineTransform2d(&moved, &inv, &back, &status);
  QVLineGetEndPoints2d(&back, &a, &b, &status);
  EXPECT_POS_NEAR(a, (GPosition2d{1, 2}), 1e-13);
  EXPECT_POS_NEAR(b, (GPosition2d{4, 6}), 1e-13);
}

TEST_F(LineTest, PointRelations) {
  const GLine2d l = line_from({0, 0}, {4, 0});
  struct Case { const char* name; GPosition2d p; int code; int on; };
  const Case cases[] = {
      {"inside", {2, 0}, 1, 1},
      {"beyond the end on the line", {9, 0}, 2, 1},
      {"before the start on the line", {-3, 0}, 2, 1},
      {"off, projection inside", {2, 1}, -1, 0},
      {"off and beyond", {9, 1}, -2, 0},
      // Within d of the end but off the line by an angle far above the relative tolerance.
      {"within d of the end", {4 + 0.5 * d, 0.5 * d}, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    double t = 0;
    GPosition2d proj;
    int code = 0, on = -1, status = -1;
    QVLineIsPositionOnLine2d(&l, &c.p, &t, &proj, &code, &status);
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(t, c.p.x);
    QVLineIsPointOn2d(&l, &c.p, &on, &status);
    EXPECT_EQ(on, c.on);
  }
  GPosition2d foot;
  double dist = -1;
  int status = -1;
  const GPosition2d p{7, 3};
  QVLineGetDistancePtToLine2d(&l, &p, &foot, &dist, &status);  // the range is not considered
  EXPECT_POS_NEAR(foot, (GPosition2d{7, 0}), 1e-15);
  EXPECT_EQ(dist, 3.0);

  GLine2d perp;
  QVLineGetPerp2d(&l, &p, &perp, &status);
  EXPECT_EQ(perp.direction.x, -0.0);
  EXPECT_EQ(perp.direction.y, 1.0);
  EXPECT_EQ(perp.end, 1.0);

  GPosition2d along;
  const GPosition2d from{1, 1}, behind{-5, 0};
  QVPointAlongLine2d(&l, &from, &behind, 2.0, &along, &status);  // reference behind the root
  EXPECT_POS_NEAR(along, (GPosition2d{-1, 1}), 1e-15);
}

TEST_F(LineTest, HorizontalAndVerticalIgnoreSense) {
  struct Case { GPosition2d a, b; int horizontal, vertical; };
  const Case cases[] = {
      {{0, 0}, {5, 0}, 1, 0}, {{5, 0}, {0, 0}, 1, 0}, {{0, 0}, {0, -2}, 0, 1}, {{0, 0}, {1, 1}, 0, 0}};
  for (const Case& c : cases) {
    const GLine2d l = line_from(c.a, c.b);
    int h = -1, v = -1, status = -1;
    QVLineHorizontal2d(&l, &h, &status);
    QVLineVertical2d(&l, &v, &status);
    EXPECT_EQ(h, c.horizontal);
    EXPECT_EQ(v, c.vertical);
    QVLnTwoPtsHorizontal2d(&c.a, &c.b, &h, &status);
    QVLnTwoPtsVertical2d(&c.a, &c.b, &v, &status);
    EXPECT_EQ(h, c.horizontal);
    EXPECT_EQ(v, c.vertical);
  }
}

TEST_F(LineTest, ValidationMessagesInOrder) {
  struct Case { const char* name; GLine2d line; std::vector<std::string> messages; };
  const double w = tol.working_domain();
  const Case cases[] = {
      {"valid", {{1, 2}, {0.6, 0.8}, 0, 1}, {}},
      {"direction not unit", {{0, 0}, {2, 0}, 0, 1}, {"GLine2d: direction vector is not a unit vector"}},
      {"start after end", {{0, 0}, {1, 0}, 1, 0}, {"GLine2d: start > end"}},
      {"everything wrong",
       {{NAN, 2 * w}, {NAN, 0}, NAN, 0},
       {"GLine2d: root point coordinate is NaN",
        "GLine2d: root point coordinate is outside working_domain",
        "GLine2d: direction coordinate is NaN", "GLine2d: start or end is NaN"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    qv::test::MessageCapture messages;
    qv::test::HookRecorder hooks;
    int valid = -1, status = -1;
    QVLineValid2d(&c.line, &valid, &status);
    EXPECT_EQ(valid, c.messages.empty() ? 1 : 0);
    EXPECT_EQ(status, QV_OK);
    EXPECT_EQ(messages.messages(), c.messages);
    EXPECT_EQ(hooks.traces(), std::vector<std::string>{"QVLnVal2d"});
  }
}

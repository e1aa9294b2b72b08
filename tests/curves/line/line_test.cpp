/*
 * Checks the 2D line functions, first by the values they return and then by the hook traces they
 * leave. A line is a root point, a unit direction and a parameter range, and the point at
 * parameter t is root plus t times direction. The value tests share a fixture that sets the
 * tolerances, and they express near and far as multiples of its distance tolerance. The trace
 * tests run tables of small calls on shared constants and compare the recorded names in order,
 * once with post-validation off and once with it on, which shows which function is built on which
 * other.
 */
#include <gtest/gtest.h>
#include <qvgeom2d.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "tests/support/corpus.h"
#include "tests/support/geometry_assert.h"
#include "tests/support/hook_recorder.h"
#include "tests/support/message_capture.h"
#include "tests/support/tolerance_scope.h"
#include "tests/support/verdict.h"

namespace {

using qv::test::line_record;

// Every test gets its own tolerance scope, so the results do not depend on tolerances set
// elsewhere.
class LineTest : public testing::Test {
 protected:
  qv::test::ToleranceScope tol{1e-6, 1e-12};
  // Read from the scope, so tol must stay declared above it: members are initialised in
  // declaration order.
  const double d = tol.distance();
};

}  // namespace

TEST_F(LineTest, ConstructorsGiveTheStatedRecords) {
  // The 3-4-5 triangle gives direction (0.6, 0.8) and length 5, and these are compared exactly.
  const GLine2d l = line_record({0, 0}, {3, 4});
  EXPECT_EQ(l.direction.x, 0.6);
  EXPECT_EQ(l.direction.y, 0.8);
  EXPECT_EQ(l.start, 0.0);
  EXPECT_EQ(l.end, 5.0);
  double angle = 0;
  int status = -1;
  QVLineGetAngle2d(&l, &angle, &status);
  EXPECT_EQ(angle, std::atan2(4.0, 3.0));

  // Points half a tolerance apart count as coincident. The direction then falls back to (1, 0) and
  // the range to [0, 0], a record that still passes validation.
  const GLine2d degenerate = line_record({1, 1}, {1 + 0.5 * d, 1});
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
  // The unit direction from p to q is (0.6, 0.8), so length -10 ends at (1 - 6, 2 - 8).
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
  // Snapshot taken before the refused call, to show that a refusal leaves the target as it was.
  const GLine2d before = l;
  const GPosition2d far{2e8, 0};
  QVLineByPtDirStEnd2d(&l, &far, &u, 0.0, 1.0, &status);
  EXPECT_EQ(status, QV_E_INVALID_ARG);
  EXPECT_EQ(l.rootPoint.x, before.rootPoint.x);  // not written
  // A start above the end is refused as well.
  QVLineByPtDirStEnd2d(&l, &p, &u, 2.0, 1.0, &status);
  EXPECT_EQ(status, QV_E_INVALID_ARG);
}

TEST_F(LineTest, RatioFromPosition) {
  const GLine2d l = line_record({0, 0}, {3, 4});
  struct Case {
    const char* name;
    GPosition2d at;
    double ratio;
    int status;
  };
  // In the off-line row the offset (0.8, -0.6) is perpendicular to the direction (0.6, 0.8), so
  // the foot stays at parameter 2.5 of 5, ratio 0.5. Out of range, the ratio is clamped and still
  // written, and the status tells the caller about it.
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
    // Starts outside 0 to 1, so a call that writes nothing cannot pass by accident.
    double ratio = -2.0;
    int status = -1;
    QVLineGetRatioFromPosition2d(&l, &c.at, &ratio, &status);
    EXPECT_EQ(status, c.status);
    EXPECT_NEAR(ratio, c.ratio, 1e-12);
  }
  // With zero length there is nothing to divide by; the answer is ratio 0 with a good status.
  const GLine2d point = line_record({1, 1}, {1, 1});
  double ratio = -2;
  int status = -1;
  const GPosition2d at{1, 1};
  QVLineGetRatioFromPosition2d(&point, &at, &ratio, &status);
  EXPECT_EQ(ratio, 0.0);
  EXPECT_EQ(status, QV_OK);
}

TEST_F(LineTest, PositionFromRatioClampsAndParameterSnaps) {
  // Root x is 1 and the range is [2, 6], so x = 1 + t runs from 3 to 7. Ratio 0.25 means t = 3 and
  // x = 4. Root and start differ on purpose here: mixing them up would change the results.
  const GLine2d l{{1, 0}, {1, 0}, 2.0, 6.0};
  struct Case {
    double ratio;
    double x;
  };
  // A ratio below 0 and a NaN both give the start, and a ratio above 1 gives the end.
  const Case cases[] = {{-3, 3}, {NAN, 3}, {0.25, 4}, {7, 7}};
  for (const Case& c : cases) {
    GPosition2d p;
    int status = -1;
    QVLineGetPositionFromRatio2d(&l, c.ratio, &p, &status);
    EXPECT_EQ(p.x, c.x) << c.ratio;
  }
  double t = 0;
  int status = -1;
  // Projects to t = 6 + 0.5 d, which is within d of the end and snaps to exactly 6. The height of
  // 3 has no influence, since the distance from the line is not considered.
  const GPosition2d near_end{7 + 0.5 * d, 3};
  QVLineGetParameterFromPosition2d(&l, &near_end, &t, &status);
  EXPECT_EQ(t, 6.0);
  const GLine2d tiny{{0, 0}, {1, 0}, 0.0, 0.5 * d};  // both ends within d: the start wins
  const GPosition2d origin{0.25 * d, 0};
  QVLineGetParameterFromPosition2d(&tiny, &origin, &t, &status);
  EXPECT_EQ(t, 0.0);
  GPosition2d p;
  // Unlike the ratio, a parameter is not clamped to the range: 1 - 10 = -9.
  QVLineGetPositionFromParameter2d(&l, -10.0, &p, &status);  // any t
  EXPECT_EQ(p.x, -9.0);
}

TEST_F(LineTest, ExtendAndSetParameters) {
  struct Case {
    const char* name;
    int atStart;
    double distance;
    double start, end;
  };
  // A positive distance lengthens at the chosen end and a negative one shortens. Shortening beyond
  // the opposite end stops there with zero length: moving the start by 10 on a line of length 5
  // gives [5, 5], never an inverted range.
  const Case cases[] = {
      {"lengthen the end", 0, 2.0, 0.0, 7.0},
      {"lengthen the start", 1, 2.0, -2.0, 5.0},
      {"shorten the end past the start", 0, -10.0, 0.0, 0.0},
      {"shorten the start past the end", 1, -10.0, 5.0, 5.0},
      {"shorten the start a little", 1, -1.0, 1.0, 5.0},
      // NaN is neither a lengthening nor a shortening distance: the line stays as it was.
      {"NaN at the end", 0, NAN, 0.0, 5.0},
      {"NaN at the start", 1, NAN, 0.0, 5.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The call changes the line in place, so each case starts from a fresh one.
    GLine2d l = line_record({0, 0}, {5, 0});
    int status = -1;
    QVLineExtendDistance2d(&l, c.atStart, c.distance, &status);
    EXPECT_EQ(l.start, c.start);
    EXPECT_EQ(l.end, c.end);
  }
  GLine2d l = line_record({0, 0}, {5, 0});
  int status = -1;
  const GPosition2d p{8, 3};
  // The point is projected first: (8, 3) has parameter 8, which becomes the new end.
  QVLineExtendToPoint2d(&l, 0, &p, &status);
  EXPECT_EQ(l.end, 8.0);
  const GPosition2d q{-2, 1};
  QVLineExtendToPoint2d(&l, 0, &q, &status);  // behind the start: end stops at the start
  EXPECT_EQ(l.end, 0.0);
  // The previous call collapsed the line to zero length, so it is rebuilt before the setter is
  // tested.
  l = line_record({0, 0}, {5, 0});
  // 6 lies above the end at 5, so the setter refuses it and keeps the old start.
  QVLineSetStartParameter2d(&l, 6.0, &status);
  EXPECT_EQ(status, QV_E_INVALID_ARG);
  EXPECT_EQ(l.start, 0.0);
  QVLineSetStartParameter2d(&l, 5.0, &status);  // equal to the end: accepted
  EXPECT_EQ(status, QV_OK);
  EXPECT_EQ(l.start, 5.0);
}

TEST_F(LineTest, ReverseTwiceAndTransformThenInverse) {
  const GLine2d l = line_record({1, 2}, {4, 6});
  GLine2d r = l;
  int status = -1;
  // Source and target are the same record, so the function must not read a field it has already
  // overwritten.
  QVGLineReverse2d(&r, &r, &status);  // in place
  GPosition2d a, b;
  QVLineGetEndPoints2d(&r, &a, &b, &status);
  EXPECT_POS_NEAR(a, (GPosition2d{4, 6}), 1e-14);
  EXPECT_POS_NEAR(b, (GPosition2d{1, 2}), 1e-14);
  QVGLineReverse2d(&r, &r, &status);
  // Compared exactly: two reversals may not leave any rounding behind.
  EXPECT_EQ(r.start, l.start);
  EXPECT_EQ(r.end, l.end);
  EXPECT_EQ(r.direction.x, l.direction.x);

  const double c = std::cos(0.7), s = std::sin(0.7);
  // A turn by 0.7 radians, a shift by (5, -3) and a scale of 2, so the length 5 becomes 10.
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
  // The end point moved on its own must agree with the end of the moved line.
  OvTransfApply(&expected, &t, &p2);
  EXPECT_POS_NEAR(me, expected, 1e-13);
  // The way back is judged by the end points within a tolerance, since the rotation and the
  // scaling round.
  QVLineTransform2d(&moved, &inv, &back, &status);
  QVLineGetEndPoints2d(&back, &a, &b, &status);
  EXPECT_POS_NEAR(a, (GPosition2d{1, 2}), 1e-13);
  EXPECT_POS_NEAR(b, (GPosition2d{4, 6}), 1e-13);
}

TEST_F(LineTest, PointRelations) {
  const GLine2d l = line_record({0, 0}, {4, 0});
  struct Case {
    const char* name;
    GPosition2d p;
    int code;
    int on;
  };
  // The code is 1 for a projection inside the range and 2 for one outside, negative when the point
  // is off the line. The on flag ignores the range, so a point far beyond the end still counts.
  // The last row separates the two functions: the position code accepts the point by distance, the
  // on flag rejects it by angle.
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
    // The line starts at the origin along +x, so the parameter equals x. It is not snapped to the
    // end even in the last row, unlike the result of QVLineGetParameterFromPosition2d.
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
  // The perpendicular is the direction turned a quarter counterclockwise, (x, y) to (-y, x), with
  // length 1. That yields -0.0 for x, which compares equal to 0.0.
  QVLineGetPerp2d(&l, &p, &perp, &status);
  EXPECT_EQ(perp.direction.x, -0.0);
  EXPECT_EQ(perp.direction.y, 1.0);
  EXPECT_EQ(perp.end, 1.0);

  GPosition2d along;
  const GPosition2d from{1, 1}, behind{-5, 0};
  // The line supplies the axis and the reference point picks the sense along it. The reference
  // lies at negative x, so a step of 2 from (1, 1) goes to (-1, 1). The starting point need not
  // lie on the line.
  QVPointAlongLine2d(&l, &from, &behind, 2.0, &along, &status);  // reference behind the root
  EXPECT_POS_NEAR(along, (GPosition2d{-1, 1}), 1e-15);
}

TEST_F(LineTest, HorizontalAndVerticalIgnoreSense) {
  struct Case {
    GPosition2d a, b;
    int horizontal, vertical;
  };
  // The second and third rows run in the negative sense and still count as horizontal and
  // vertical.
  const Case cases[] = {{{0, 0}, {5, 0}, 1, 0},
                        {{5, 0}, {0, 0}, 1, 0},
                        {{0, 0}, {0, -2}, 0, 1},
                        {{0, 0}, {1, 1}, 0, 0}};
  for (const Case& c : cases) {
    const GLine2d l = line_record(c.a, c.b);
    int h = -1, v = -1, status = -1;
    QVLineHorizontal2d(&l, &h, &status);
    QVLineVertical2d(&l, &v, &status);
    EXPECT_EQ(h, c.horizontal);
    EXPECT_EQ(v, c.vertical);
    // The forms that take two points must give the same answers as those that take a line.
    QVLnTwoPtsHorizontal2d(&c.a, &c.b, &h, &status);
    QVLnTwoPtsVertical2d(&c.a, &c.b, &v, &status);
    EXPECT_EQ(h, c.horizontal);
    EXPECT_EQ(v, c.vertical);
  }
}

TEST_F(LineTest, ValidationMessagesInOrder) {
  struct Case {
    const char* name;
    GLine2d line;
    std::vector<std::string> messages;
  };
  const double w = tol.working_domain();
  // Checks on the same value exclude each other: a NaN direction is reported in place of the
  // unit-length message, and a NaN start in place of start > end. That is why two rows are needed
  // to see all the messages. The root coordinates are judged separately, so a NaN x and a y of
  // twice the working domain are both reported.
  const Case cases[] = {
      {"valid", {{1, 2}, {0.6, 0.8}, 0, 1}, {}},
      {"direction not unit",
       {{0, 0}, {2, 0}, 0, 1},
       {"GLine2d: direction vector is not a unit vector"}},
      {"start after end", {{0, 0}, {1, 0}, 1, 0}, {"GLine2d: start > end"}},
      {"everything wrong",
       {{NAN, 2 * w}, {NAN, 0}, NAN, 0},
       {"GLine2d: root point coordinate is NaN",
        "GLine2d: root point coordinate is outside working_domain",
        "GLine2d: direction coordinate is NaN", "GLine2d: start or end is NaN"}},
      {"the other four",
       {{NAN, 2 * w}, {2, 0}, 1, 0},
       {"GLine2d: root point coordinate is NaN",
        "GLine2d: root point coordinate is outside working_domain",
        "GLine2d: direction vector is not a unit vector", "GLine2d: start > end"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    qv::test::expect_verdict(QVLineValid2d, c.line, "QVLnVal2d", c.messages);
  }
}

namespace {

using Traces = std::vector<std::string>;

// One call and the trace names it must leave, in order. The call is a plain function pointer, so
// its lambda cannot capture and works on constants with static storage. The name labels the
// failure output.
struct TraceCase {
  const char* name;
  Traces traces;
  void (*call)(int* status);
};

const GLine2d kLine{{1, 2}, {0.6, 0.8}, 0.0, 5.0};
// kP is the root of kLine and kQ its end point at parameter 5. kOff lies beside the line and
// projects to 2 * 0.6 - 1 * 0.8 = 0.4, inside the range, so the ratio call returns QV_OK and not
// QV_E_RANGE.
const GPosition2d kP{1, 2}, kQ{4, 6}, kOff{3, 1};

// One successful call of each line function: its own trace name, after those of the exported
// functions it calls; functions without a trace name call no hooks.
const TraceCase kTraceCases[] = {
    {"QVLineByPtPt2d",
     {"QVLnSEPts2d"},
     [](int* s) {
       // The name expected here is the one QVLineSetEndPoints2d leaves further down: this builder
       // delegates to it and adds no name of its own. The same holds for the builders by angle and
       // length and by two points and length.
       GLine2d l;
       QVLineByPtPt2d(&l, &kP, &kQ, s);
     }},
    {"QVLineByPtAngLen2d",
     {"QVLnSEPts2d"},
     [](int* s) {
       GLine2d l;
       QVLineByPtAngLen2d(&l, &kP, 0.5, 2.0, s);
     }},
    {"QVLineByPtPtAng2d",
     {"QVLnSEPts2d", "QVLnSEALn2d"},
     [](int* s) {
       // Here the builder does add a name, after the one from setting the end points.
       GLine2d l;
       QVLineByPtPtAng2d(&l, &kP, &kQ, 0.5, s);
     }},
    {"QVLineByPtPtLen2d",
     {"QVLnSEPts2d"},
     [](int* s) {
       GLine2d l;
       QVLineByPtPtLen2d(&l, &kP, &kQ, 2.0, s);
     }},
    {"QVLineByPtDirStEnd2d",
     {"QVLnStEPr2d", "QVLnPDSE2d"},
     [](int* s) {
       // The first name belongs to QVLineSetEndParameter2d, which this builder uses to store the
       // end.
       GLine2d l;
       QVLineByPtDirStEnd2d(&l, &kP, &kLine.direction, 0, 1, s);
     }},
    {"QVLineSetEndPoints2d",
     {"QVLnSEPts2d"},
     [](int* s) {
       GLine2d l;
       QVLineSetEndPoints2d(&l, &kP, &kQ, s);
     }},
    {"QVLineCopy2d",
     {"QVLnCopy2d"},
     [](int* s) {
       GLine2d l;
       QVLineCopy2d(&kLine, &l, s);
     }},
    {"QVGLineReverse2d",
     {"QVLnRev2d"},
     [](int* s) {
       GLine2d l;
       QVGLineReverse2d(&kLine, &l, s);
     }},
    {"QVLineTransform2d",
     {"QVLnTrn2d"},
     [](int* s) {
       GLine2d l;
       GTransf2d t;
       // OvTransfIdentity fills the record and returns its address, so it can stand directly in
       // the argument list.
       QVLineTransform2d(&kLine, OvTransfIdentity(&t), &l, s);
     }},
    {"QVLineExtendDistance2d",
     {"QVLnExDst2d"},
     [](int* s) {
       // Works on a copy because kLine is constant and shared by all the cases.
       GLine2d l = kLine;
       QVLineExtendDistance2d(&l, 1, 1.0, s);
     }},
    {"QVLineExtendToPoint2d",
     {"QVLnExPt2d"},
     [](int* s) {
       GLine2d l = kLine;
       QVLineExtendToPoint2d(&l, 0, &kOff, s);
     }},
    {"QVLineGetRootPoint2d",
     {},
     [](int* s) {
       GPosition2d p;
       QVLineGetRootPoint2d(&kLine, &p, s);
     }},
    {"QVLineSetRootPoint2d",
     {},
     [](int* s) {
       GLine2d l = kLine;
       QVLineSetRootPoint2d(&l, &kQ, s);
     }},
    {"QVLineGetDirectionVector2d",
     {},
     [](int* s) {
       GUnitVector2d u;
       QVLineGetDirectionVector2d(&kLine, &u, s);
     }},
    {"QVLineSetDirectionVector2d",
     {},
     [](int* s) {
       GLine2d l = kLine;
       QVLineSetDirectionVector2d(&l, &kLine.direction, s);
     }},
    {"QVLineGetStartParameter2d",
     {},
     [](int* s) {
       double v;
       QVLineGetStartParameter2d(&kLine, &v, s);
     }},
    {"QVLineGetEndParameter2d",
     {},
     [](int* s) {
       double v;
       QVLineGetEndParameter2d(&kLine, &v, s);
     }},
    {"QVLineGetParameterRange2d",
     {},
     [](int* s) {
       double a, b;
       QVLineGetParameterRange2d(&kLine, &a, &b, s);
     }},
    {"QVLineSetStartParameter2d",
     {"QVLnStSPr2d"},
     [](int* s) {
       GLine2d l = kLine;
       // Must not exceed the end at 5, or the setter would refuse it and the status check would
       // fail.
       QVLineSetStartParameter2d(&l, 1.0, s);
     }},
    {"QVLineSetEndParameter2d",
     {"QVLnStEPr2d"},
     [](int* s) {
       GLine2d l = kLine;
       QVLineSetEndParameter2d(&l, 4.0, s);
     }},
    {"QVLineGetEndPoints2d",
     {},
     [](int* s) {
       GPosition2d a, b;
       QVLineGetEndPoints2d(&kLine, &a, &b, s);
     }},
    {"QVLineGetEndPoint2d",
     {"QVLnGtEPt2d"},
     [](int* s) {
       GPosition2d p;
       // The 1 selects the end point. This getter leaves a trace, while the one that returns both
       // points does not.
       QVLineGetEndPoint2d(&kLine, 1, &p, s);
     }},
    {"QVLineGetLength2d",
     {},
     [](int* s) {
       double v;
       QVLineGetLength2d(&kLine, &v, s);
     }},
    {"QVLineGetAngle2d",
     {"QVLnGtAng2d"},
     [](int* s) {
       double v;
       QVLineGetAngle2d(&kLine, &v, s);
     }},
    {"QVLineGetApproxMidPoint2d",
     {},
     [](int* s) {
       GPosition2d p;
       QVLineGetApproxMidPoint2d(&kLine, &p, s);
     }},
    {"QVLineGetPositionFromParameter2d",
     {},
     [](int* s) {
       GPosition2d p;
       QVLineGetPositionFromParameter2d(&kLine, 2.0, &p, s);
     }},
    {"QVLineGetParameterFromPosition2d",
     {"QVLnGPrPs2d"},
     [](int* s) {
       double t;
       QVLineGetParameterFromPosition2d(&kLine, &kOff, &t, s);
     }},
    {"QVLineGetPositionFromRatio2d",
     {},
     [](int* s) {
       GPosition2d p;
       QVLineGetPositionFromRatio2d(&kLine, 0.3, &p, s);
     }},
    {"QVLineGetRatioFromPosition2d",
     {"QVLnGPrPs2d", "QVLnGRtPs2d"},
     [](int* s) {
       double r;
       // Goes through QVLineGetParameterFromPosition2d first, hence its name in front. Parameter
       // 0.4 on a length of 5 gives ratio 0.08.
       QVLineGetRatioFromPosition2d(&kLine, &kOff, &r, s);
     }},
    {"QVLineGetPerp2d",
     {"QVLnStEPr2d", "QVLnPDSE2d", "QVLnGtPrp2d"},
     [](int* s) {
       GLine2d l;
       // Built through QVLineByPtDirStEnd2d, so the two names of that builder come before its own.
       QVLineGetPerp2d(&kLine, &kOff, &l, s);
     }},
    {"QVLineGetDistancePtToLine2d",
     {"QVLnPtOn2d", "QVLnGDPLn2d"},
     [](int* s) {
       GPosition2d f;
       double dist;
       // Calls QVLineIsPointOn2d on the way, which explains the first name.
       QVLineGetDistancePtToLine2d(&kLine, &kOff, &f, &dist, s);
     }},
    {"QVLineIsPointOn2d",
     {"QVLnPtOn2d"},
     [](int* s) {
       int on;
       QVLineIsPointOn2d(&kLine, &kOff, &on, s);
     }},
    {"QVLineIsPositionOnLine2d",
     {"QVLnPsOn2d"},
     [](int* s) {
       double t;
       GPosition2d p;
       int code;
       QVLineIsPositionOnLine2d(&kLine, &kOff, &t, &p, &code, s);
     }},
    {"QVLineHorizontal2d",
     {"QVLnHori2d"},
     [](int* s) {
       int h;
       QVLineHorizontal2d(&kLine, &h, s);
     }},
    {"QVLineVertical2d",
     {"QVLnVer2d"},
     [](int* s) {
       int v;
       QVLineVertical2d(&kLine, &v, s);
     }},
    {"QVLnTwoPtsHorizontal2d",
     {"QVLn2PtsHori2d"},
     [](int* s) {
       int h;
       QVLnTwoPtsHorizontal2d(&kP, &kQ, &h, s);
     }},
    {"QVLnTwoPtsVertical2d",
     {"QVLn2PtsVer2d"},
     [](int* s) {
       int v;
       QVLnTwoPtsVertical2d(&kP, &kQ, &v, s);
     }},
    {"QVPointAlongLine2d",
     {"QVPtAlLn2d"},
     [](int* s) {
       GPosition2d p;
       QVPointAlongLine2d(&kLine, &kP, &kQ, 1.0, &p, s);
     }},
    {"QVLineValid2d",
     {"QVLnVal2d"},
     [](int* s) {
       int v;
       // The verdict is not looked at; the table checks status and trace.
       QVLineValid2d(&kLine, &v, s);
     }},
};

}  // namespace

TEST_F(LineTest, EveryFunctionTracesUnderItsOwnName) {
  // The second argument switches post-validation. It is off here, so no QVLnVal2d from a builder
  // mixes with the names.
  qv::test::ValidationScope validation(true, false);
  for (const TraceCase& c : kTraceCases) {
    SCOPED_TRACE(c.name);
    // A new recorder for each case, so names from the previous call do not carry over.
    qv::test::HookRecorder hooks;
    int status = -1;
    c.call(&status);
    EXPECT_EQ(status, QV_OK);
    EXPECT_EQ(hooks.traces(), c.traces);
    EXPECT_TRUE(hooks.errors().empty());
  }
}

// With post-validation on, each building function validates the line it produced, after the
// validations of the builders it calls; the invalid result never changes the status. The
// inputs give invalid lines: a NaN first point (the degenerate branch keeps it as the root
// point) or a direction that is not a unit vector.
TEST_F(LineTest, BuildersPostValidateTheirResult) {
  // These constants are static so that the lambdas can use them without a capture, which the
  // function pointer in TraceCase requires.
  static constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  static const GPosition2d nan_point{kNaN, 0};
  // A direction of length 2 and otherwise sound values, so each validation finds exactly one
  // fault.
  static const GLine2d bad{{1, 2}, {2, 0}, 0.0, 5.0};
  static const GLine2d steep{{1, 2}, {0, 2}, 0.0, 5.0};
  const TraceCase cases[] = {
      {"QVLineByPtPt2d",
       {"QVLnVal2d", "QVLnSEPts2d", "QVLnVal2d"},
       [](int* s) {
         // Two validations of the same line: QVLineSetEndPoints2d checks its result before leaving
         // its name, then the outer builder checks again. The outer one has no name, so its
         // validation comes last.
         GLine2d l;
         QVLineByPtPt2d(&l, &nan_point, &kQ, s);
       }},
      {"QVLineByPtAngLen2d",
       {"QVLnVal2d", "QVLnSEPts2d", "QVLnVal2d"},
       [](int* s) {
         GLine2d l;
         QVLineByPtAngLen2d(&l, &nan_point, 0.5, 2.0, s);
       }},
      {"QVLineByPtPtAng2d",
       {"QVLnVal2d", "QVLnSEPts2d", "QVLnVal2d", "QVLnSEALn2d"},
       [](int* s) {
         GLine2d l;
         // The outer builder has a name of its own here, so its validation falls between the two
         // names.
         QVLineByPtPtAng2d(&l, &nan_point, &kQ, 0.5, s);
       }},
      {"QVLineByPtPtLen2d",
       {"QVLnVal2d", "QVLnSEPts2d", "QVLnVal2d"},
       [](int* s) {
         GLine2d l;
         QVLineByPtPtLen2d(&l, &nan_point, &kQ, 2.0, s);
       }},
      {"QVLineByPtDirStEnd2d",
       {"QVLnStEPr2d", "QVLnVal2d", "QVLnPDSE2d"},
       [](int* s) {
         GLine2d l;
         // Setting the end parameter does not validate; the finished line is checked once.
         QVLineByPtDirStEnd2d(&l, &kP, &bad.direction, 0, 1, s);
       }},
      {"QVLineSetEndPoints2d",
       {"QVLnVal2d", "QVLnSEPts2d"},
       [](int* s) {
         GLine2d l;
         QVLineSetEndPoints2d(&l, &nan_point, &kQ, s);
       }},
      {"QVLineCopy2d",
       {"QVLnVal2d", "QVLnCopy2d"},
       [](int* s) {
         GLine2d l;
         QVLineCopy2d(&bad, &l, s);
       }},
      {"QVGLineReverse2d",
       {"QVLnVal2d", "QVLnRev2d"},
       [](int* s) {
         GLine2d l;
         // Reversing changes the sense but not the length of the direction, so the result is as
         // invalid as the source.
         QVGLineReverse2d(&bad, &l, s);
       }},
      {"QVLineTransform2d",
       {"QVLnVal2d", "QVLnTrn2d"},
       [](int* s) {
         GLine2d l;
         GTransf2d t;
         // The identity keeps the direction at length 2, so the fault carries over into the
         // result.
         QVLineTransform2d(&bad, OvTransfIdentity(&t), &l, s);
       }},
      {"QVLineExtendDistance2d",
       {"QVLnVal2d", "QVLnExDst2d"},
       [](int* s) {
         GLine2d l = bad;
         QVLineExtendDistance2d(&l, 1, 1.0, s);
       }},
      {"QVLineExtendToPoint2d",
       {"QVLnVal2d", "QVLnExPt2d"},
       [](int* s) {
         GLine2d l = bad;
         QVLineExtendToPoint2d(&l, 0, &kOff, s);
       }},
      {"QVLineGetPerp2d",
       {"QVLnStEPr2d", "QVLnVal2d", "QVLnPDSE2d", "QVLnVal2d", "QVLnGtPrp2d"},
       [](int* s) {
         GLine2d l;
         // Turning (0, 2) by a quarter keeps its length of 2. The line is validated once in
         // QVLineByPtDirStEnd2d and once more by this function.
         QVLineGetPerp2d(&steep, &kOff, &l, s);
       }},
      // Setters that only store a value do not validate.
      {"QVLineSetStartParameter2d",
       {"QVLnStSPr2d"},
       [](int* s) {
         GLine2d l = bad;
         QVLineSetStartParameter2d(&l, 1.0, s);
       }},
      {"QVLineSetDirectionVector2d",
       {},
       [](int* s) {
         GLine2d l = kLine;
         // The line is valid before the call and gets a direction of length 2. The setter stores
         // it without a message, a trace or a bad status.
         QVLineSetDirectionVector2d(&l, &bad.direction, s);
       }},
  };
  qv::test::ValidationScope validation(true, true);
  for (const TraceCase& c : cases) {
    SCOPED_TRACE(c.name);
    qv::test::HookRecorder hooks;
    qv::test::MessageCapture messages;
    int status = -1;
    c.call(&status);
    EXPECT_EQ(status, QV_OK);
    EXPECT_EQ(hooks.traces(), c.traces);
    EXPECT_TRUE(hooks.errors().empty());
    // Every input has a single fault, so each validation yields one message and the two counts
    // must agree. An input with two faults would break this check, and for the plain setters both
    // counts are zero.
    const auto validations = std::count(c.traces.begin(), c.traces.end(), "QVLnVal2d");
    EXPECT_EQ(static_cast<long>(messages.messages().size()), validations);
  }
}

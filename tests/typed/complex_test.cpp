// Complex strings and boundaries: the chain parameter at joints and outside the chain, members
// of every kind, reversed members, gaps at the tolerance, form and scope, the editing
// operations, the boundary of a polygon, allocation failure; and the faults they mend.
#include <gtest/gtest.h>
#include <qvgeom2d.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "tests/support/alloc_failure.h"
#include "tests/support/corpus.h"
#include "tests/support/message_capture.h"
#include "tests/support/tolerance_scope.h"

namespace {

using qv::test::TypedCurve;
constexpr double kPi = std::numbers::pi;

double dist(const GPosition2d& a, const GPosition2d& b) { return std::hypot(a.x - b.x, a.y - b.y); }

// A chain of every kind that can join: line, clockwise arc, line string, B-spline, ellipse-free.
TypedCurve mixed_chain() {
  // Each member starts where the one before it ends, through (2,0), (4,0), (5,-1) and (6,0), so
  // the chain is connected and its parameter runs from 0 to 5, one unit for each member. Tests
  // below rely on this order: parameter 1.5 is the middle of the arc, 2.25 lies on the line string
  // and 3.7 on the B-spline. Moving an end point here means moving its neighbour's too.
  std::vector<TypedCurve> m;
  m.push_back(qv::test::line({0, 0}, {2, 0}));
  m.push_back(qv::test::arc({3, 0}, {1, 0}, 1.0, kPi, 0.0, 0));  // (2,0) over the top to (4,0)
  m.push_back(qv::test::line_string({{4, 0}, {4, -1}, {5, -1}}));
  // Three equal knots at each end clamp the order 3 curve to its first and last poles, so it runs
  // exactly from (5,-1) to (6,0) and meets both neighbours.
  m.push_back(qv::test::bspline(3, {{5, -1}, {6, -1}, {6, 0}}, {0, 0, 0, 1, 1, 1}));
  // Because the rectangle returns to its start, parameters 4 and 5 both give the point (6,0). A
  // lookup from position to parameter cannot tell them apart, which matters to the joint test.
  m.push_back(qv::test::rectangle({6, 0}, {1, 0}, 1.0));  // starts and ends at (6, 0)
  return qv::test::chain(std::move(m));
}

// The reference points into the typed curve's own record, so a change made through it is seen
// through the typed curve as well, and it must not outlive that curve.
GComplexString2d& cs_of(TypedCurve& c) { return c.as<GComplexString2d>(); }

}  // namespace

TEST(ComplexChain, JointsSelectTheNextMemberAndTheEndTheLast) {
  qv::test::ToleranceScope tol(1e-6, 1e-12);
  TypedCurve c = mixed_chain();
  GComplexString2d& cs = cs_of(c);
  int valid = 0, s = -1;
  QVGComplexStringValid2d(&cs, &valid, &s);
  ASSERT_EQ(valid, 1);
  // The loop includes numCurves itself: with five members it visits 0 to 5, where 5 is the end of
  // the chain and not the start of a sixth member.
  for (uint32_t i = 0; i <= cs.numCurves; ++i) {
    SCOPED_TRACE(testing::Message() << "joint " << i);
    GPosition2d p, member_start, member_end, q;
    QVComplexStringGetPositionFromParameter2d(&cs, i, &p, &s);
    ASSERT_EQ(s, QV_OK);
    // An integer parameter i belongs to the start of member i, except the last one, which has no
    // member of its own and falls to the end of member i - 1. For i = 5 that is the end of member
    // 4.
    const uint32_t m = i == cs.numCurves ? i - 1 : i;
    QVGetGTypedCurve2dEndPts(&cs.pCurves[m], &member_start, &member_end, &s);
    EXPECT_LE(dist(p, i == cs.numCurves ? member_end : member_start), 1e-9);
    GVector2d der[2];
    // The generic evaluation of the typed curve must choose the same member as the chain's own
    // function, so both points are compared at every joint.
    QVTypedCurveEvaluation2d(c.get(), i, &q, der, &s);
    ASSERT_EQ(s, QV_OK);
    EXPECT_LE(dist(p, q), 1e-9);
    double back = -1;
    QVComplexStringGetParameterFromPosition2d(&cs, &p, &back, &s);
    ASSERT_EQ(s, QV_OK);
    // Only the two ends are compared as numbers. Joint 4 lies at (6,0), which is also the end at
    // 5, so the parameter found for it need not be 4.
    if (i == 0 || i == cs.numCurves) {
      EXPECT_EQ(back, i) << "the chain's ends are exact";
    }
    // For the inner joints the returned parameter is judged by the point it leads back to, within
    // the distance tolerance of 1e-6, since a joint may be reported from either of the members
    // that meet there.
    QVComplexStringGetPositionFromParameter2d(&cs, back, &q, &s);
    EXPECT_LE(dist(p, q), 1e-6) << "a joint's parameter is that of the joint";
  }
  // Halfway along the clockwise arc member is its top point.
  GPosition2d top;
  // The whole part of 1.5 selects member 1 and the fraction 0.5 is halfway from angle pi to 0,
  // that is pi/2. From the centre (3,0) with radius 1 this gives (3,1).
  QVComplexStringGetPositionFromParameter2d(&cs, 1.5, &top, &s);
  EXPECT_LE(dist(top, {3, 1}), 1e-12);
  double length = 0;
  QVArcLengthComplexString2d(&cs, &length, &s);
  // The chain's length is checked against the sum of its members' lengths, each measured through
  // the typed curve function, so no closed formula for the B-spline is needed.
  double sum = 0;
  for (uint32_t i = 0; i < cs.numCurves; ++i) {
    double l = 0;
    QVTypedCurveLength2d(&cs.pCurves[i], &l, &s);
    sum += l;
  }
  EXPECT_NEAR(length, sum, 1e-12);
}

TEST(ComplexChain, ParametersOutsideTheChainAreRefusedBeforeAnyMemberIsRead) {
  TypedCurve c = mixed_chain();
  // Valid parameters are 0 to 5 with no tolerance at either end. Cut to a whole number, -1e-9
  // would become member 0 and 5.0 + 1e-9 would become index 5, one past the last member; 1e300
  // fits no integer index, and NaN makes every ordered comparison false, so a test written as
  // "below 0 or above 5" would let it through.
  for (double p : {-1.5, -1e-9, 5.0 + 1e-9, 5.5, 1e300, std::nan("")}) {
    SCOPED_TRACE(p);
    GPosition2d q;
    GVector2d d[2], t;
    int s = -1;
    QVComplexStringGetPositionFromParameter2d(&cs_of(c), p, &q, &s);
    EXPECT_EQ(s, QV_E_INVALID_ARG);
    QVTypedCurveEvaluation2d(c.get(), p, &q, d, &s);
    EXPECT_EQ(s, QV_E_INVALID_ARG);
    // Tangent and normal have entry points of their own, so each is asked separately to refuse the
    // same parameters.
    QVTCvTanVec2d(c.get(), p, &t, &s);
    EXPECT_EQ(s, QV_E_INVALID_ARG);
    QVTCvNorVec2d(c.get(), p, &t, &s);
    EXPECT_EQ(s, QV_E_INVALID_ARG);
  }
}

TEST(ComplexChain, GapsJustBelowTheToleranceJoinAndJustAboveDoNot) {
  qv::test::ToleranceScope tol(1e-6, 1e-12);
  qv::test::ValidationScope on(true, false);
  for (double gap : {0.9e-6, 1.1e-6}) {
    SCOPED_TRACE(gap);
    std::vector<TypedCurve> m;
    m.push_back(qv::test::line({0, 0}, {1, 0}));
    // The gap lies along x between (1,0) and (1 + gap,0), so the distance between the two ends is
    // the gap itself: 0.9e-6 is within the tolerance of 1e-6 and 1.1e-6 is not.
    m.push_back(qv::test::line({1 + gap, 0}, {1, 1}));
    TypedCurve c = qv::test::chain(std::move(m));
    // A new capture for each gap, made after the chain is built, keeps the messages of one case
    // out of the other, so index 0 below is the first message of this validation.
    qv::test::MessageCapture messages;
    int valid = -1, s = -1;
    QVGComplexStringValid2d(&cs_of(c), &valid, &s);
    // An unconnected chain is a result and not an error: the status stays QV_OK and the verdict is
    // given in valid alone.
    EXPECT_EQ(s, QV_OK);
    EXPECT_EQ(valid, gap < 1e-6 ? 1 : 0);
    if (gap > 1e-6) {
      ASSERT_FALSE(messages.messages().empty());
      // The message names the later member first: curve[1] is the one whose start fails to meet
      // the end of curve[0].
      EXPECT_EQ(messages.messages()[0], "GComplexString2d: curve[1] and [0] are not connected");
    }
  }
}

TEST(ComplexChain, ReversalAndRepairOfReversedMembers) {
  qv::test::ToleranceScope tol(1e-6, 1e-12);
  TypedCurve c = mixed_chain();
  GComplexString2d& cs = cs_of(c);
  // Form and scope are set by hand so that the reversed copy has a known form to carry over,
  // checked below.
  cs.form = 1;
  cs.scope = 1;
  qv::test::ComplexString reversed;
  int s = -1;
  QVGComplexString2dReverse(&cs, reversed.get(), &s);
  ASSERT_EQ(s, QV_OK);
  ASSERT_EQ(reversed->numCurves, cs.numCurves);
  EXPECT_EQ(reversed->form, 1);
  // Reversal maps parameter p to 5 - p, and member i becomes member 4 - i running backwards. So
  // 3.7, at 0.7 of the B-spline, must be the point at 1.3, 0.3 into member 1 of the reversed
  // chain. The values include both ends and a point inside each of the first four members.
  for (double p : {0.0, 0.3, 1.5, 2.25, 3.7, 5.0}) {
    GPosition2d a, b;
    QVComplexStringGetPositionFromParameter2d(&cs, p, &a, &s);
    QVComplexStringGetPositionFromParameter2d(reversed.get(), cs.numCurves - p, &b, &s);
    ASSERT_EQ(s, QV_OK);
    EXPECT_LE(dist(a, b), 1e-9) << p;
  }
  // In place twice is the identity.
  QVGComplexString2dReverse2(reversed.get(), &s);
  ASSERT_EQ(s, QV_OK);
  // The assignment copies the record but not the members, so for a moment two holders point at one
  // array. Emptying reversed right after it leaves the array with back alone; without that step
  // both would claim the same members.
  TypedCurve back = qv::test::make_typed(QV_TAG_COMPLEX_STRING);
  back.as<GComplexString2d>() = *reversed.get();
  *reversed.get() = GComplexString2d{};
  EXPECT_TRUE(qv::test::same_curve(*c.get(), *back.get(), 1e-12));
  // A chain whose second member runs backwards: the repair reverses that member only.
  std::vector<TypedCurve> m;
  m.push_back(qv::test::line({0, 0}, {1, 0}));
  // This line runs from (2,0) to (1,0), while the member before it ends at (1,0) and the one after
  // it starts at (2,0). Turning it round makes both joints meet.
  m.push_back(qv::test::line({2, 0}, {1, 0}));
  m.push_back(qv::test::line({2, 0}, {3, 1}));
  TypedCurve broken = qv::test::chain(std::move(m));
  qv::test::ComplexString fixed;
  QVGComplexString2dChkPar(&cs_of(broken), fixed.get(), &s);
  ASSERT_EQ(s, QV_OK);
  GPosition2d a, b;
  // Member 1 must now start at (1,0), its former end.
  QVGetGTypedCurve2dEndPts(&fixed->pCurves[1], &a, &b, &s);
  EXPECT_LE(dist(a, {1, 0}), 1e-12);
  QVGetGTypedCurve2dEndPts(&fixed->pCurves[2], &a, &b, &s);
  EXPECT_LE(dist(a, {2, 0}), 1e-12) << "the third member is kept";
}

TEST(ComplexChain, FormAndScope) {
  qv::test::ToleranceScope tol(1e-6, 1e-12);
  // In these cases form 1 is open, 2 is closed with a corner at the seam and 3 is closed with
  // matching directions there; scope 1 is planar and 2 is straight. The smooth case leaves (0,0)
  // along (1,0) and comes back from (-0.5,0) along (1,0), hence 3. The corner case comes back from
  // (0,1) along (0,-1), hence 2.
  struct Case {
    const char* name;
    std::vector<GPosition2d> a, b;  // two line strings
    int form, scope;
  } cases[] = {
      {"open", {{0, 0}, {1, 0}}, {{1, 0}, {2, 1}}, 1, 1},
      {"a corner at the seam", {{0, 0}, {1, 0}, {1, 1}}, {{1, 1}, {0, 1}, {0, 0}}, 2, 1},
      {"smooth at the seam", {{0, 0}, {1, 0}, {1, 1}}, {{1, 1}, {-1, 0}, {-0.5, 0}, {0, 0}}, 3, 1},
      {"straight", {{0, 0}, {1, 0}}, {{1, 0}, {3, 0}}, 1, 2},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    std::vector<TypedCurve> m;
    m.push_back(qv::test::line_string(k.a));
    m.push_back(qv::test::line_string(k.b));
    TypedCurve c = qv::test::chain(std::move(m));
    int s = -1;
    QVGComplexString2dSetForm(&cs_of(c), &s);
    EXPECT_EQ(s, QV_OK);
    EXPECT_EQ(cs_of(c).form, k.form);
    QVGComplexString2dSetScope(&cs_of(c), &s);
    EXPECT_EQ(s, QV_OK);
    EXPECT_EQ(cs_of(c).scope, k.scope);
    int closed = -1;
    // Closedness asked of the typed curve must agree with the form just computed: both closed
    // forms, 2 and 3, give 1, and the open form gives 0.
    QVTypedCurveIsClosed2d(c.get(), &closed, &s);
    EXPECT_EQ(closed, k.form > 1 ? 1 : 0);
  }
  // A rectangle makes any chain planar; a zero-length first member ends the tangent test.
  TypedCurve r = mixed_chain();
  int s = -1;
  QVGComplexString2dSetScope(&cs_of(r), &s);
  EXPECT_EQ(cs_of(r).scope, 1);
  std::vector<TypedCurve> m;
  // This member starts and ends at (0,0), so it has no direction to compare at the seam. The chain
  // still returns to (0,0) and counts as closed, so the answer is form 2 with a good status, not
  // an error.
  m.push_back(qv::test::line({0, 0}, {0, 0}));
  m.push_back(qv::test::line_string({{0, 0}, {1, 0}, {0, 1}, {0, 0}}));
  TypedCurve z = qv::test::chain(std::move(m));
  QVGComplexString2dSetForm(&cs_of(z), &s);
  EXPECT_EQ(s, QV_OK);
  EXPECT_EQ(cs_of(z).form, 2);
}

TEST(ComplexChain, PointsAlongTheChainAndFromItsEnds) {
  qv::test::ToleranceScope tol(1e-6, 1e-12);
  std::vector<TypedCurve> m;
  // The members are 2, 4 and 1 long, 7 in all. Distances in the table are true lengths, while the
  // parameter gives each member one unit whatever its length.
  m.push_back(qv::test::line({0, 0}, {2, 0}));
  m.push_back(qv::test::line_string({{2, 0}, {2, 2}, {4, 2}}));
  m.push_back(qv::test::line({4, 2}, {5, 2}));
  TypedCurve c = qv::test::chain(std::move(m));
  GComplexString2d& cs = cs_of(c);
  struct Case {
    GPosition2d from;
    int direction;
    double distance;
    GPosition2d point;
    // The expected parameter is the member's index plus the share of its length. Going 6.5 from
    // (0,0) uses up 2 and 4 and leaves 0.5 of the last member, giving 2.5. Going back 1.5 from
    // (5,2) uses up 1 and then 0.5 of the line string, which leaves 3.5 of its 4 units, giving
    // 1.875. A target exactly on a joint, as at (2,0), gives the whole number 1.0.
    double parameter;
  } cases[] = {
      {{0, 0}, 1, 1.0, {1, 0}, 0.5},      {{1, 0}, 1, 2.0, {2, 1}, 1.25},
      {{1, 0}, 1, 1.0, {2, 0}, 1.0},      {{0, 0}, 1, 6.5, {4.5, 2}, 2.5},
      {{5, 2}, -1, 1.5, {3.5, 2}, 1.875}, {{2, 1}, -1, 2.0, {1, 0}, 0.5},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message()
                 << k.from.x << "," << k.from.y << " " << k.direction << " " << k.distance);
    GPosition2d p;
    double t = -1;
    int beyond = -1, s = -1;
    QVFindPointAlongComplexString2d(&cs, &k.from, k.direction, k.distance, &p, &t, &beyond, &s);
    ASSERT_EQ(s, QV_OK);
    EXPECT_LE(dist(p, k.point), 1e-9);
    EXPECT_NEAR(t, k.parameter, 1e-9);
    EXPECT_EQ(beyond, 0);
  }
  // From the chain's end forwards, or its start backwards: past the chain, status 5, and no
  // member past the array is read.
  const GPosition2d end{5, 2}, start{0, 0};
  GPosition2d p;
  double t;
  int beyond, s = -1;
  QVFindPointAlongComplexString2d(&cs, &end, 1, 1.0, &p, &t, &beyond, &s);
  EXPECT_EQ(s, QV_E_INVALID_ARG);
  QVFindPointAlongComplexString2d(&cs, &start, -1, 1.0, &p, &t, &beyond, &s);
  EXPECT_EQ(s, QV_E_INVALID_ARG);
  // A distance of zero from the end stays on the chain, so it is accepted where any step forwards
  // is refused, and its parameter is exactly the member count, 3.
  QVFindPointAlongComplexString2d(&cs, &end, 1, 0.0, &p, &t, &beyond, &s);
  EXPECT_EQ(s, QV_OK);
  EXPECT_EQ(t, 3.0);
}

TEST(ComplexChain, ProjectionNormalDegenerateMembersAndBox) {
  qv::test::ToleranceScope tol(1e-6, 1e-12);
  std::vector<TypedCurve> m;
  m.push_back(qv::test::line({0, 0}, {2, 0}));
  // A zero-length member in the middle has no tangent and no length to divide by, so projection,
  // tolerance and nearest point must all get past it to the members on both sides.
  m.push_back(qv::test::line({2, 0}, {2, 0}));  // a point
  m.push_back(qv::test::line({2, 0}, {2, 3}));
  TypedCurve c = qv::test::chain(std::move(m));
  GComplexString2d& cs = cs_of(c);
  const GPosition2d above{1, 0.5}, right{3, 2};
  GPosition2d proj;
  GVector2d normal;
  double signed_distance = 0;
  int s = -1;
  // The sign follows the normal. The point (1,0.5) has its foot at (1,0), and the offset (0,0.5)
  // against the normal (0,-1) gives -0.5: points left of the direction of travel are negative.
  QVComplexStringGetProjPointNormal2d(&cs, &above, &proj, &normal, &signed_distance, &s);
  ASSERT_EQ(s, QV_OK);
  EXPECT_LE(dist(proj, {1, 0}), 1e-12);
  EXPECT_NEAR(normal.y, -1, 1e-12);  // the tangent (1, 0) turned clockwise
  EXPECT_NEAR(signed_distance, -0.5, 1e-12);
  // Here the foot is (2,2) on the upward member. The tangent (0,1) turned clockwise is (1,0), and
  // the offset (1,0) gives +1, the right-hand side.
  QVComplexStringGetProjPointNormal2d(&cs, &right, &proj, &normal, &signed_distance, &s);
  EXPECT_NEAR(signed_distance, 1.0, 1e-12);
  int count = -1;
  // There is one slot for each member, since the caller supplies the array. The filler 9 is no
  // index of this chain, so an entry that was not written cannot pass for a result.
  unsigned indices[3] = {9, 9, 9};
  QVComplexStringFindDegenTypedCurves2d(&cs, &count, indices, &s);
  ASSERT_EQ(s, QV_OK);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(indices[0], 1u);
  GBox2d box;
  QVComplexStringRangeBox2d(&cs, &box, &s);
  EXPECT_EQ(box.low.x, 0);
  EXPECT_EQ(box.high.y, 3);
  // The chain tolerance stays finite with a zero-length member.
  double k = 0;
  QVTypedCurveGetKnotTolerance2d(c.get(), &k, &s);
  ASSERT_EQ(s, QV_OK);
  // Over one unit of parameter the last member covers a length of 3, so a distance of 1e-6 is 1e-6
  // / 3 in parameter. Dividing by the length of the point member instead would give infinity.
  EXPECT_NEAR(k, 1e-6 / 3, 1e-15);
  double distance = 0, par = 0;
  GPosition2d nearest;
  QVMinDistPtTCvWithProjPoint2d(c.get(), &right, &distance, &nearest, &par, &s);
  ASSERT_EQ(s, QV_OK);
  EXPECT_NEAR(distance, 1.0, 1e-12);
  // The nearest point (2,2) is 2 of the 3 units up member 2, hence 2 + 2/3.
  EXPECT_NEAR(par, 2 + 2.0 / 3, 1e-9);
}

// A point beyond an end of an open line string, on the end segment's line, has that end as its
// nearest point on the bounded string: the end's parameter, not the foot's beyond it. So a chain
// ending in such a string measures the point from its end.
TEST(ComplexChain, APointBeyondALineStringEndProjectsOntoTheEnd) {
  qv::test::ToleranceScope tol(1e-6, 1e-12);
  // On its own a line string is measured by arc length, so its end parameter is this sum and not
  // 1. As a member of a chain the same string spans a single unit.
  const double length = 2 + std::sqrt(2.0) + 2;  // (0,0) (2,0) (3,1) (3,3)
  TypedCurve string = qv::test::line_string({{0, 0}, {2, 0}, {3, 1}, {3, 3}});
  struct Case {
    const char* name;
    GPosition2d point, nearest;
    double parameter;
  } cases[] = {
      {"beyond the end", {3, 7}, {3, 3}, length},
      {"before the start", {-4, 0}, {0, 0}, 0.0},
      {"inside", {1, 1}, {1, 0}, 1.0},
  };
  // For (3,7) the foot on the extended last segment would lie 4 beyond the end, and for (-4,0) the
  // foot would be at parameter -4; both must be held to the ends. The inside point shows that an
  // ordinary foot is kept: (1,1) is 1 away from (1,0), but about 1.41 from the sloping segment.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    double distance = -1, par = -1;
    GPosition2d nearest;
    int s = -1;
    QVMinDistPtTCvWithProjPoint2d(string.get(), &c.point, &distance, &nearest, &par, &s);
    ASSERT_EQ(s, QV_OK);
    EXPECT_LE(dist(nearest, c.nearest), 1e-12);
    EXPECT_NEAR(par, c.parameter, 1e-12);
    EXPECT_NEAR(distance, dist(c.point, c.nearest), 1e-12);
  }
  std::vector<TypedCurve> m;
  m.push_back(qv::test::line({-2, 0}, {0, 0}));
  m.push_back(qv::test::line_string({{0, 0}, {2, 0}, {3, 1}, {3, 3}}));
  TypedCurve c = qv::test::chain(std::move(m));
  const GPosition2d beyond{3, 7};
  double p = -1, distance = -1, par = -1;
  GPosition2d nearest;
  int s = -1;
  QVComplexStringGetParameterFromPosition2d(&cs_of(c), &beyond, &p, &s);
  ASSERT_EQ(s, QV_OK);
  // The string is member 1, so its end is chain parameter 2. The chain's own lookup and the
  // nearest-point function below must both stop there, at a distance of 7 - 3 = 4.
  EXPECT_NEAR(p, 2.0, 1e-12);
  QVMinDistPtTCvWithProjPoint2d(c.get(), &beyond, &distance, &nearest, &par, &s);
  ASSERT_EQ(s, QV_OK);
  EXPECT_NEAR(par, 2.0, 1e-12);
  EXPECT_NEAR(distance, 4.0, 1e-12);
}

TEST(ComplexChain, FlattenAndLineStringsToLines) {
  qv::test::ToleranceScope tol(1e-6, 1e-12);
  // The inner chain becomes the second member of the outer one. Flattening puts its two members in
  // its place, in order: line, line, line string, which makes 3.
  std::vector<TypedCurve> inner;
  inner.push_back(qv::test::line({1, 0}, {2, 0}));
  inner.push_back(qv::test::line_string({{2, 0}, {2, 1}, {3, 1}}));
  std::vector<TypedCurve> m;
  m.push_back(qv::test::line({0, 0}, {1, 0}));
  m.push_back(qv::test::chain(std::move(inner)));
  TypedCurve nested = qv::test::chain(std::move(m));
  qv::test::ComplexString flat, lines;
  int s = -1;
  QVComplexStringFlatten2d(&cs_of(nested), flat.get(), &s);
  ASSERT_EQ(s, QV_OK);
  ASSERT_EQ(flat->numCurves, 3u);
  EXPECT_EQ(flat->pCurves[2].type, QV_TAG_LINE_STRING);
  QVComplexStringLineStringToLines2d(flat.get(), lines.get(), &s);
  ASSERT_EQ(s, QV_OK);
  // The line string of three points turns into two lines and the two existing lines stay, 2 + 2 =
  // 4. The path is the same, so its length must not change either.
  ASSERT_EQ(lines->numCurves, 4u);
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(lines->pCurves[i].type, QV_TAG_LINE);
  double a = 0, b = 0;
  QVArcLengthComplexString2d(flat.get(), &a, &s);
  QVArcLengthComplexString2d(lines.get(), &b, &s);
  EXPECT_NEAR(a, b, 1e-12);
  // A line string of no points adds no line (its count is not 0 - 1 as an unsigned number).
  std::vector<TypedCurve> e;
  e.push_back(qv::test::line({0, 0}, {1, 0}));
  e.push_back(qv::test::make_typed(QV_TAG_LINE_STRING, 0));
  TypedCurve with_empty = qv::test::chain(std::move(e));
  qv::test::ComplexString split;
  QVComplexStringLineStringToLines2d(&cs_of(with_empty), split.get(), &s);
  ASSERT_EQ(s, QV_OK);
  EXPECT_EQ(split->numCurves, 1u);
}

TEST(ComplexBoundaries, FromPointsIsOneClosedLoop) {
  qv::test::ToleranceScope tol(1e-6, 1e-12);
  // The first point is not repeated at the end. The function closes the polygon itself, which is
  // why the line string below has 5 points for 4 corners.
  const GPosition2d square[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  GBoundaries2d b{};
  int s = -1;
  QVGBoundaries2dFromNGPosition2ds(4, square, &b, &s);
  ASSERT_EQ(s, QV_OK);
  ASSERT_EQ(b.numBoundaries, 1u);
  // Both loop and ls refer to memory held by b, so they may be read only until b is released
  // below.
  const GComplexString2d& loop = b.pBoundaries[0];
  ASSERT_EQ(loop.numCurves, 1u);
  const auto& ls = *static_cast<const GLineString2d*>(loop.pCurves[0].pCurve);
  EXPECT_EQ(ls.numPoints, 5);
  EXPECT_EQ(loop.form, 2);
  // The closed form is set on the line string as well as on the loop that holds it, so code that
  // reads either record sees a closed curve.
  EXPECT_EQ(ls.form, 2);
  EXPECT_EQ(loop.scope, 1);
  QVGBoundariesFreeMem2d(&b, &s);
  for (int n : {0, -1}) {
    QVGBoundaries2dFromNGPosition2ds(n, square, &b, &s);
    EXPECT_EQ(s, QV_E_INVALID_ARG) << n;
  }
  qv::test::for_each_allocation_failure([&](int* status) {
    GBoundaries2d r{};
    QVGBoundaries2dFromNGPosition2ds(4, square, &r, status);
    int ignored = 0;
    // Only a successful call hands over a result to release. After a failure the callback frees
    // nothing, so whatever was taken before the failing allocation is left for the function itself
    // to give back.
    if (*status == QV_OK) QVGBoundariesFreeMem2d(&r, &ignored);
  });
}

TEST(ComplexChain, AllocationFailureReleasesWhatWasTaken) {
  qv::test::ToleranceScope tol(1e-6, 1e-12);
  TypedCurve c = mixed_chain();
  const GComplexString2d* cs = &cs_of(c);
  GTransf2d t;
  OvTransfIdentity(&t);
  // Every operation under test writes to an empty target that is released afterwards whatever the
  // status, so a failed call must leave a target that can still be released: empty, or holding
  // only complete members.
  auto run = [](auto&& f) {
    qv::test::for_each_allocation_failure(
        [&](int* status) {
          GComplexString2d target{};
          f(&target, status);
          int ignored = 0;
          QVGComplexStringFreeMem2d(&target, &ignored);
        },
        {QV_E_NO_MEMORY, QV_E_FAILED});  // a B-spline member's arrays fail with status 1
  };
  {
    SCOPED_TRACE("reverse");
    run([&](GComplexString2d* r, int* s) { QVGComplexString2dReverse(cs, r, s); });
  }
  {
    SCOPED_TRACE("repair");
    run([&](GComplexString2d* r, int* s) { QVGComplexString2dChkPar(cs, r, s); });
  }
  {
    SCOPED_TRACE("flatten");
    run([&](GComplexString2d* r, int* s) { QVComplexStringFlatten2d(cs, r, s); });
  }
  {
    SCOPED_TRACE("lines");
    run([&](GComplexString2d* r, int* s) { QVComplexStringLineStringToLines2d(cs, r, s); });
  }
  {
    SCOPED_TRACE("transform");
    run([&](GComplexString2d* r, int* s) { QVComplexStringTransform2d(cs, &t, 0, r, s); });
  }
  {
    SCOPED_TRACE("point backwards along");
    qv::test::for_each_allocation_failure(
        [&](int* status) {
          // The point (6,0) is the end of the chain, so there is room to walk backwards. The
          // results are plain values, so this callback has no target to release and calls the
          // helper directly instead of through run.
          const GPosition2d from{6, 0};
          GPosition2d p;
          double par;
          int beyond;
          QVFindPointAlongComplexString2d(cs, &from, -1, 1.0, &p, &par, &beyond, status);
        },
        {QV_E_NO_MEMORY, QV_E_FAILED});
  }
}

// Member and loop counts are unsigned: a negative count stored in them reads above INT32_MAX,
// and a positive count may come without its array. Neither record can be read, so every
// operation that would read its members refuses it with status 5, touching nothing beyond the
// array it has; validation calls it invalid.
TEST(ComplexChain, UnreadableMemberCountsAreRefused) {
  qv::test::ToleranceScope tol(1e-6, 1e-12);
  TypedCurve c = mixed_chain();
  const GComplexString2d& good = cs_of(c);
  struct Broken {
    const char* name;
    // The first broken record borrows the member array of the good chain, which remains the only
    // owner. UINT32_MAX is what -1 becomes in the unsigned count.
    GComplexString2d record;
    const char* message;
  } broken[] = {
      {"count -1 stored",
       {good.pCurves, UINT32_MAX, good.form, good.scope},
       "GComplexString2d: numCurves out of range"},
      {"members null", {nullptr, 3, good.form, good.scope}, "GComplexString2d: NULL pointer"},
  };
  struct Op {
    const char* name;
    // A plain function pointer takes only lambdas that capture nothing, so each operation below
    // declares its own inputs and outputs and gets just the record and the status.
    void (*run)(GComplexString2d& cs, int* s);
  } ops[] = {
      {"set form", [](GComplexString2d& cs, int* s) { QVGComplexString2dSetForm(&cs, s); }},
      {"set scope", [](GComplexString2d& cs, int* s) { QVGComplexString2dSetScope(&cs, s); }},
      {"end points",
       [](GComplexString2d& cs, int* s) {
         GPosition2d a, b;
         QVGetGComplexString2dEndPts(&cs, &a, &b, s);
       }},
      {"position",
       [](GComplexString2d& cs, int* s) {
         GPosition2d p;
         // The other arguments would be valid for a readable chain: 1.5 lies within three members,
         // and the point (1,0) used below lies on the first line of the good chain. The record
         // itself is therefore the only reason for a refusal.
         QVComplexStringGetPositionFromParameter2d(&cs, 1.5, &p, s);
       }},
      {"parameter",
       [](GComplexString2d& cs, int* s) {
         double p;
         const GPosition2d at{1, 0};
         QVComplexStringGetParameterFromPosition2d(&cs, &at, &p, s);
       }},
      {"length",
       [](GComplexString2d& cs, int* s) {
         double l;
         QVArcLengthComplexString2d(&cs, &l, s);
       }},
      {"box",
       [](GComplexString2d& cs, int* s) {
         GBox2d b;
         QVComplexStringRangeBox2d(&cs, &b, s);
       }},
      {"point along",
       [](GComplexString2d& cs, int* s) {
         GPosition2d p;
         double par;
         int beyond;
         const GPosition2d from{1, 0};
         QVFindPointAlongComplexString2d(&cs, &from, 1, 0.5, &p, &par, &beyond, s);
       }},
      {"copy",
       [](GComplexString2d& cs, int* s) {
         qv::test::ComplexString out;
         QVGComplexStringCopy2d(&cs, out.get(), s);
       }},
      {"flatten",
       [](GComplexString2d& cs, int* s) {
         qv::test::ComplexString out;
         QVComplexStringFlatten2d(&cs, out.get(), s);
       }},
      {"line strings to lines",
       [](GComplexString2d& cs, int* s) {
         qv::test::ComplexString out;
         QVComplexStringLineStringToLines2d(&cs, out.get(), s);
       }},
      {"reverse",
       [](GComplexString2d& cs, int* s) {
         qv::test::ComplexString out;
         QVGComplexString2dReverse(&cs, out.get(), s);
       }},
      {"reverse in place",
       [](GComplexString2d& cs, int* s) { QVGComplexString2dReverse2(&cs, s); }},
      {"transform",
       [](GComplexString2d& cs, int* s) {
         GTransf2d t;
         OvTransfIdentity(&t);
         qv::test::ComplexString out;
         QVComplexStringTransform2d(&cs, &t, 0, out.get(), s);
       }},
      {"typed length",
       [](GComplexString2d& cs, int* s) {
         // Wrapping the record in a typed curve reaches it through the generic functions, which
         // must refuse it just as the chain's own functions do.
         const GTypedCurve2d typed{&cs, QV_TAG_COMPLEX_STRING};
         double l;
         QVTypedCurveLength2d(&typed, &l, s);
       }},
      {"typed knot tolerance",
       [](GComplexString2d& cs, int* s) {
         const GTypedCurve2d typed{&cs, QV_TAG_COMPLEX_STRING};
         double tolerance;
         QVTypedCurveGetKnotTolerance2d(&typed, &tolerance, s);
       }},
      {"exchange record",
       [](GComplexString2d& cs, int* s) {
         TAVbsp_curve* r = nullptr;
         QVGComplexString2dToTAVbsp_curve(&cs, &r, s);
         // The caller would own a returned record, so a refusal must leave the pointer null, with
         // nothing to release.
         EXPECT_EQ(r, nullptr);
       }},
  };
  for (Broken& b : broken) {
    SCOPED_TRACE(b.name);
    for (const Op& op : ops) {
      SCOPED_TRACE(op.name);
      // Some operations change the record in place, so each gets a copy of its own. The comparison
      // afterwards shows that a refusal left pointer and count as they were.
      GComplexString2d cs = b.record;
      int s = -1;
      op.run(cs, &s);
      EXPECT_EQ(s, QV_E_INVALID_ARG);
      EXPECT_EQ(cs.pCurves, b.record.pCurves);
      EXPECT_EQ(cs.numCurves, b.record.numCurves);
    }
    qv::test::MessageCapture capture;
    // Starting valid at 1 means that the 0 expected below must really have been written.
    int valid = 1, s = -1;
    QVGComplexStringValid2d(&b.record, &valid, &s);
    EXPECT_EQ(s, QV_OK);
    EXPECT_EQ(valid, 0);
    // The message is searched for among all those captured, so the test does not depend on its
    // place or on what else validation reports.
    EXPECT_NE(std::find(capture.messages().begin(), capture.messages().end(), b.message),
              capture.messages().end());
  }
  // Release cannot tell the members of a count stored negative: refused, the record kept.
  GComplexString2d cs = broken[0].record;
  int s = -1;
  QVGComplexStringFreeMem2d(&cs, &s);
  EXPECT_EQ(s, QV_E_INVALID_ARG);
  // The array still belongs to the good chain, which goes on to release it. Had this call freed
  // anything, the same members would be released twice.
  EXPECT_EQ(cs.pCurves, good.pCurves);
}

TEST(ComplexBoundaries, UnreadableLoopCountsAreRefused) {
  qv::test::ToleranceScope tol(1e-6, 1e-12);
  const GPosition2d square[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  GBoundaries2d good{};
  int s = -1;
  QVGBoundaries2dFromNGPosition2ds(4, square, &good, &s);
  ASSERT_EQ(s, QV_OK);
  // This is a copy of the record only, sharing its loops with good. It is never released itself;
  // good gives the loops back at the end.
  GBoundaries2d negative = good;
  negative.numBoundaries = UINT32_MAX;
  GBoundaries2d target{};
  QVGBoundariesCopy2d(&negative, &target, &s);
  EXPECT_EQ(s, QV_E_INVALID_ARG);
  // The refusal comes before anything is allocated, so the target stays empty and needs no
  // release.
  EXPECT_EQ(target.pBoundaries, nullptr);
  GBoundaries2d copy{};
  QVGBoundariesCopy2d(&good, &copy, &s);
  ASSERT_EQ(s, QV_OK);
  // With both counts equal, a mere comparison of source and target sizes would pass, so the
  // refusal has to come from the count being out of range.
  copy.numBoundaries = UINT32_MAX;  // as many as the source, and unreadable
  QVGBoundariesCopyNoAlloc2d(&negative, &copy, &s);
  EXPECT_EQ(s, QV_E_INVALID_ARG);
  QVGBoundariesFreeMem2d(&copy, &s);
  EXPECT_EQ(s, QV_E_INVALID_ARG);
  EXPECT_NE(copy.pBoundaries, nullptr) << "kept for a release with its true count";
  // Putting the true count back makes the record readable again, and the release that was refused
  // a moment ago now succeeds.
  copy.numBoundaries = 1;
  QVGBoundariesFreeMem2d(&copy, &s);
  EXPECT_EQ(s, QV_OK);
  {
    qv::test::MessageCapture capture;
    int valid = 1;
    QVGBoundariesValid2dRegion(&negative, &valid, &s);
    EXPECT_EQ(s, QV_OK);
    EXPECT_EQ(valid, 0);
    EXPECT_NE(std::find(capture.messages().begin(), capture.messages().end(),
                        std::string("GBoundaries2d: numBoundaries out of range")),
              capture.messages().end());
  }
  // The release of good succeeds because none of the refused calls on the record sharing its loops
  // freed or changed them.
  QVGBoundariesFreeMem2d(&good, &s);
  EXPECT_EQ(s, QV_OK);
}

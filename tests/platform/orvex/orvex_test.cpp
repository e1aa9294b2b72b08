/*
 * Exercises the Orvex plane-geometry calls with small inputs whose results can be worked out by
 * hand. Table tests put a row's name or coordinates into the failure output. Tolerances, type
 * guards and the validation log are library state that lasts between calls, so the order of steps
 * matters in the tests that change them. Calls that can refuse report through an int, where 0
 * means done.
 */
#include <gtest/gtest.h>
#include <orvex.h>

#include <cmath>
#include <numbers>

#include "tests/support/message_capture.h"
#include "tests/support/tolerance_scope.h"

TEST(OrvexTolerances, DefaultsAndRefusals) {
  // Read before the scope or a setter in this test runs. The getters return long double, so the
  // cast rounds to double before the exact comparison with a double literal.
  EXPECT_EQ(static_cast<double>(OvGetDistTol()), 1e-6);
  EXPECT_EQ(static_cast<double>(OvGetRelTol()), 1e-12);
  EXPECT_EQ(static_cast<double>(OvGetFitTol()), 1e-4);
  qv::test::ToleranceScope scope(1e-6, 1e-12);
  struct Case {
    const char* name;
    void (*set)(double, int*);
    long double (*get)();
    double value;
    bool ok;
  };
  const Case cases[] = {
      {"distance positive", OvSetDistTol, OvGetDistTol, 1e-3, true},
      {"distance zero", OvSetDistTol, OvGetDistTol, 0.0, false},
      {"distance NaN", OvSetDistTol, OvGetDistTol, NAN, false},
      {"distance infinite", OvSetDistTol, OvGetDistTol, INFINITY, false},
      {"relative 1 is no tolerance", OvSetRelTol, OvGetRelTol, 1.0, false},
      {"relative small", OvSetRelTol, OvGetRelTol, 1e-9, true},
      {"fit negative", OvSetFitTol, OvGetFitTol, -1.0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const double before = static_cast<double>(c.get());
    int rc = -1;
    c.set(c.value, &rc);
    EXPECT_EQ(rc == 0, c.ok);
    // A refused value must leave the old one in place. Rows share state: once the first stores
    // 1e-3, the three refused distance rows expect 1e-3, not 1e-6. A stored NaN would fail too,
    // since NaN equals nothing.
    EXPECT_EQ(static_cast<double>(c.get()), c.ok ? c.value : before);
  }
}

TEST(OrvexTests, ParallelTreatsOppositeAsParallelAndZeroAsParallel) {
  struct Case {
    GVector2d a, b;
    int parallel, perpendicular;
  };
  // The zero vector counts as both parallel and perpendicular. The last two rows straddle the
  // relative tolerance of 1e-12: the cross product of (1, 1e-13) and (1, 0) has size 1e-13 and
  // passes, while 1e-6 does not.
  const Case cases[] = {
      {{1, 0}, {5, 0}, 1, 0}, {{1, 0}, {-3, 0}, 1, 0},    {{1, 1}, {1, -1}, 0, 1},
      {{0, 0}, {1, 2}, 1, 1}, {{1, 1e-13}, {1, 0}, 1, 0}, {{1, 1e-6}, {1, 0}, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(OvVectorsParallel(&c.a, &c.b), c.parallel) << c.a.x << "," << c.a.y;
    EXPECT_EQ(OvVectorsPerpendicular(&c.a, &c.b), c.perpendicular) << c.a.x << "," << c.a.y;
  }
}

TEST(OrvexArithmetic, LengthsUnitAndEquality) {
  const GPosition2d a{1, 2}, b{4, 6};
  EXPECT_EQ(static_cast<double>(OvDistance(&a, &b)), 5.0);
  const GVector2d v{3, 4}, w{-4, 3};
  EXPECT_EQ(static_cast<double>(OvDot(&v, &w)), 0.0);
  // 3*3 - 4*(-4) = 25; swapping the arguments would give -25, so this fixes the sign convention.
  EXPECT_EQ(static_cast<double>(OvCross(&v, &w)), 25.0);
  GUnitVector2d u;
  EXPECT_EQ(OvUnitize(&v, &u), 1);
  EXPECT_DOUBLE_EQ(u.x, 0.6);
  EXPECT_DOUBLE_EQ(u.y, 0.8);
  const GVector2d zero{0, 0};
  // u still holds (0.6, 0.8) here, so reading 0 afterwards shows that a refused unitize overwrites
  // its result.
  EXPECT_EQ(OvUnitize(&zero, &u), 0);
  EXPECT_EQ(u.x, 0.0);
  // Equality is within the distance tolerance of 1e-6: a gap of 5e-7 is equal, the 2e-6 below is
  // not.
  const GPosition2d near{1 + 5e-7, 2};
  EXPECT_EQ(OvPositionsEqual(&a, &near), 1);
  const GPosition2d apart{1 + 2e-6, 2};
  EXPECT_EQ(OvPositionsEqual(&a, &apart), 0);
  GPosition2d p{7, 8};
  *OvPosCoordRef(&p, 1) = 9;
  EXPECT_EQ(OvPosCoord(&p, 0), 7);
  EXPECT_EQ(OvPosCoord(&p, 1), 9);
}

TEST(OrvexBox, OfPositionsAndEmpty) {
  // No single point is a corner: the low corner (-2, -1) takes x from the second point and y from
  // the third.
  const GPosition2d pts[] = {{1, 5}, {-2, 3}, {4, -1}};
  GBox2d box;
  OvBoxOfPositions(&box, 3, pts);
  EXPECT_EQ(box.low.x, -2);
  EXPECT_EQ(box.low.y, -1);
  EXPECT_EQ(box.high.x, 4);
  EXPECT_EQ(box.high.y, 5);
  // NaN is skipped per coordinate, not per point: the first point still gives y = 1 and the second
  // x = 2.
  const GPosition2d with_nan[] = {{NAN, 1}, {2, NAN}, {3, 4}};
  OvBoxOfPositions(&box, 3, with_nan);  // NaN coordinates are ignored
  EXPECT_EQ(box.low.x, 2);
  EXPECT_EQ(box.low.y, 1);
  EXPECT_EQ(box.high.x, 3);
  EXPECT_EQ(box.high.y, 4);
  OvBoxOfPositions(&box, 0, nullptr);
  EXPECT_GT(box.low.x, box.high.x);  // empty
}

TEST(OrvexTransform, RotationInverseRoundTrip) {
  const GPosition2d centre{1, 1};
  GTransf2d rot;
  // A quarter turn takes the offset (1, 0) from the centre to (0, 1), so p = (2, 1) lands on (1,
  // 2).
  OvTransfRotation(&rot, &centre, std::numbers::pi / 2);
  const GPosition2d p{2, 1};
  GPosition2d q;
  OvTransfApply(&q, &rot, &p);
  EXPECT_NEAR(q.x, 1.0, 1e-15);
  EXPECT_NEAR(q.y, 2.0, 1e-15);
  // The matrix rows have unit length (0.36 + 0.64 = 1), so the stretch comes from the scale 2.5
  // alone.
  GTransf2d t{{0.6, 0.8, -0.8, 0.6}, {3, -2}, 2.5, {0, 0, 0}}, inv;
  int rc = -1;
  OvTransfInverse(&t, &inv, &rc);
  ASSERT_EQ(rc, 0);
  GPosition2d r, back;
  OvTransfApply(&r, &t, &p);
  OvTransfApply(&back, &inv, &r);
  EXPECT_NEAR(back.x, p.x, 1e-14);
  EXPECT_NEAR(back.y, p.y, 1e-14);
  // The determinant is 1*4 - 2*2 = 0, so no inverse exists.
  GTransf2d singular{{1, 2, 2, 4}, {0, 0}, 1, {0, 0, 0}};
  OvTransfInverse(&singular, &inv, &rc);
  EXPECT_NE(rc, 0);
}

TEST(OrvexValidation, GuardMessagesAndLog) {
  EXPECT_EQ(OvValidationOn(), 1);
  EXPECT_EQ(OvPostValidateOn(), 0);
  EXPECT_EQ(OvTypeCheckBusy(103), 0);
  OvTypeCheckEnter(103);
  EXPECT_NE(OvTypeCheckBusy(103), 0);
  // Guards are kept per type number: entering 103 leaves 104 free.
  EXPECT_EQ(OvTypeCheckBusy(104), 0);
  OvTypeCheckLeave(103);
  EXPECT_EQ(OvTypeCheckBusy(103), 0);
  OvTypeCheckLeave(103);  // an extra leave does not underflow
  EXPECT_EQ(OvTypeCheckBusy(103), 0);

  qv::test::MessageCapture messages;
  OvReportMessage(nullptr, "GLine2d: start > end", 1);
  EXPECT_EQ(messages.messages(), std::vector<std::string>{"GLine2d: start > end"});

  FILE* log = nullptr;
  EXPECT_EQ(OvGetValidationLog(&log, 3), 0);
  EXPECT_EQ(log, nullptr);
  OvSetValidationLog(stderr, 3);
  EXPECT_EQ(OvGetValidationLog(&log, 3), 3);
  EXPECT_EQ(log, stderr);
  // EXPECT failures do not end the test, so this reset is reached and stderr does not stay set for
  // later tests.
  OvSetValidationLog(nullptr, 0);
}

// Rotation about a point: the centre stays, distances from it are kept, and the direction
// from the centre turns by the angle, counter-clockwise.
TEST(OrvexTransform, RotationAboutAPointTurnsCounterClockwise) {
  const GPosition2d centre{-3, 2};
  const GPosition2d p{1, 5};  // 5 from the centre, at atan2(3, 4)
  for (const double angle : {0.0, 0.3, std::numbers::pi / 2, 2.5, -1.0, std::numbers::pi}) {
    SCOPED_TRACE(angle);
    GTransf2d rot;
    OvTransfRotation(&rot, &centre, angle);
    EXPECT_EQ(rot.scale, 1.0);
    EXPECT_EQ(rot.flags[1], 0);  // not mirroring
    GPosition2d c, q;
    OvTransfApply(&c, &rot, &centre);
    EXPECT_NEAR(std::hypot(c.x - centre.x, c.y - centre.y), 0.0, 1e-14);
    OvTransfApply(&q, &rot, &p);
    // The offset (4, 3) has length 5. For a quarter turn it becomes (-3, 4), which puts q at (-6,
    // 6).
    const double expected = std::atan2(3.0, 4.0) + angle;
    EXPECT_NEAR(q.x, centre.x + 5 * std::cos(expected), 1e-14);
    EXPECT_NEAR(q.y, centre.y + 5 * std::sin(expected), 1e-14);
  }
}

// Inverse both ways round for rotations, reflections and shears with scale and translation;
// the mirroring flag of a reflection is kept. A singular matrix or a zero scale is refused and
// the result left as it was.
TEST(OrvexTransform, InverseUndoesTheTransformationBothWays) {
  const double c = std::cos(1.1), s = std::sin(1.1);
  struct Case {
    const char* name;
    GTransf2d t;
  };
  // Both reflections have a negative determinant and carry flags[1] = 1. The shear is not
  // orthogonal, so transposing its matrix would not invert it; its negative scale does not mirror
  // in the plane, hence flag 0.
  const Case cases[] = {
      {"rotation, scale 2.5", {{c, s, -s, c}, {3, -2}, 2.5, {0, 0, 0}}},
      {"reflection in x, scale 0.5", {{1, 0, 0, -1}, {-7, 4}, 0.5, {0, 1, 0}}},
      {"rotated reflection", {{c, s, s, -c}, {0.25, 9}, 3.0, {0, 1, 0}}},
      {"shear, negative scale", {{2, 1, 0.5, 3}, {1, 1}, -1.5, {0, 0, 0}}},
  };
  const GPosition2d pts[] = {{0, 0}, {1, 2}, {-40, 13.5}, {1e3, -2e3}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    GTransf2d inv;
    int rc = -1;
    OvTransfInverse(&k.t, &inv, &rc);
    ASSERT_EQ(rc, 0);
    EXPECT_EQ(inv.flags[1], k.t.flags[1]);
    for (const GPosition2d& p : pts) {
      GPosition2d there, back, first_back, again;
      OvTransfApply(&there, &k.t, &p);
      OvTransfApply(&back, &inv, &there);
      OvTransfApply(&first_back, &inv, &p);
      OvTransfApply(&again, &k.t, &first_back);
      // Rounding error grows with the coordinates: (1e3, -2e3) is allowed about 2.2e-11, while the
      // added 1 keeps 1e-14 at the origin.
      const double scale = 1 + std::hypot(p.x, p.y);
      EXPECT_NEAR(std::hypot(back.x - p.x, back.y - p.y), 0.0, 1e-14 * scale);
      EXPECT_NEAR(std::hypot(again.x - p.x, again.y - p.y), 0.0, 1e-14 * scale);
    }
  }
  // The matrix is the identity, so only the zero scale can cause the refusal.
  const GTransf2d zero_scale{{1, 0, 0, 1}, {1, 1}, 0.0, {0, 0, 0}};
  GTransf2d untouched;
  OvTransfIdentity(&untouched);
  untouched.translation = {42, 43};
  int rc = 0;
  OvTransfInverse(&zero_scale, &untouched, &rc);
  EXPECT_NE(rc, 0);
  EXPECT_EQ(untouched.translation.x, 42);
  EXPECT_EQ(untouched.scale, 1.0);
}

// The parallel and perpendicular tests are relative: scaling either vector changes nothing.
TEST(OrvexTests, ParallelAndPerpendicularIgnoreLength) {
  qv::test::ToleranceScope tol(1e-6, 1e-12);
  struct Case {
    const char* name;
    GVector2d a, b;
    int parallel, perpendicular;
  };
  // The rows tell a relative test from an absolute one. In the first, the cross product is 1e4 *
  // 3e-3 * 5e-13 = 1.5e-11, above 1e-12, but divided by both lengths it is 5e-13 and passes.
  const Case cases[] = {
      {"long, nearly parallel", {1e4, 0}, {3e-3, 3e-3 * 5e-13}, 1, 0},
      {"long, off by 1e-9", {1e4, 0}, {3e-3, 3e-3 * 1e-9}, 0, 0},
      {"short, nearly perpendicular", {2e-5, 2e-5 * 5e-13}, {0, 7e5}, 0, 1},
      {"short, off perpendicular by 1e-9", {2e-5, 2e-5 * 1e-9}, {0, 7e5}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(OvVectorsParallel(&c.a, &c.b), c.parallel);
    EXPECT_EQ(OvVectorsPerpendicular(&c.a, &c.b), c.perpendicular);
  }
}

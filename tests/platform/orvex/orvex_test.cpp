#include <gtest/gtest.h>
#include <orvex.h>

#include <cmath>
#include <numbers>

#include "tests/support/message_capture.h"
#include "tests/support/tolerance_scope.h"

TEST(OrvexTolerances, DefaultsAndRefusals) {
  EXPECT_EQ(static_cast<double>(OvGetDistTol()), 1e-6);
  EXPECT_EQ(static_cast<double>(OvGetRelTol()), 1e-12);
  EXPECT_EQ(static_cast<double>(OvGetFitTol()), 1e-4);
  qv::test::ToleranceScope scope(1e-6, 1e-12);
  struct Case { const char* name; void (*set)(double, int*); long double (*get)(); double value; bool ok; };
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
    EXPECT_EQ(static_cast<double>(c.get()), c.ok ? c.value : before);
  }
}

TEST(OrvexTests, ParallelTreatsOppositeAsParallelAndZeroAsParallel) {
  struct Case { GVector2d a, b; int parallel, perpendicular; };
  const Case cases[] = {
      {{1, 0}, {5, 0}, 1, 0},   {{1, 0}, {-3, 0}, 1, 0}, {{1, 1}, {1, -1}, 0, 1},
      {{0, 0}, {1, 2}, 1, 1},   {{1, 1e-13}, {1, 0}, 1, 0}, {{1, 1e-6}, {1, 0}, 0, 0},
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
  EXPECT_EQ(static_cast<double>(OvCross(&v, &w)), 25.0);
  GUnitVector2d u;
  EXPECT_EQ(OvUnitize(&v, &u), 1);
  EXPECT_DOUBLE_EQ(u.x, 0.6);
  EXPECT_DOUBLE_EQ(u.y, 0.8);
  const GVector2d zero{0, 0};
  EXPECT_EQ(OvUnitize(&zero, &u), 0);
  EXPECT_EQ(u.x, 0.0);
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
  const GPosition2d pts[] = {{1, 5}, {-2, 3}, {4, -1}};
  GBox2d box;
  OvBoxOfPositions(&box, 3, pts);
  EXPECT_EQ(box.low.x, -2);
  EXPECT_EQ(box.low.y, -1);
  EXPECT_EQ(box.high.x, 4);
  EXPECT_EQ(box.high.y, 5);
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
  OvTransfRotation(&rot, &centre, std::numbers::pi / 2);
  const GPosition2d p{2, 1};
  GPosition2d q;
  OvTransfApply(&q, &rot, &p);
  EXPECT_NEAR(q.x, 1.0, 1e-15);
  EXPECT_NEAR(q.y, 2.0, 1e-15);
  GTransf2d t{{0.6, 0.8, -0.8, 0.6}, {3, -2}, 2.5, {0, 0, 0}}, inv;
  int rc = -1;
  OvTransfInverse(&t, &inv, &rc);
  ASSERT_EQ(rc, 0);
  GPosition2d r, back;
  OvTransfApply(&r, &t, &p);
  OvTransfApply(&back, &inv, &r);
  EXPECT_NEAR(back.x, p.x, 1e-14);
  EXPECT_NEAR(back.y, p.y, 1e-14);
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
  OvSetValidationLog(nullptr, 0);
}

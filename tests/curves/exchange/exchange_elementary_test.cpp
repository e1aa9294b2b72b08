// Lines and rectangles into the exchange record.
#include <gtest/gtest.h>
#include <kelbra/conic.h>
#include <qvgeom2d.h>

#include "tests/curves/exchange/exchange_test_util.h"
#include "tests/support/alloc_failure.h"
#include "tests/support/geometry_assert.h"
#include "tests/support/hook_recorder.h"

using qv::test::pole_of;
using qv::test::RecordPtr;

TEST(ExchangeFromLine, TwoPolesAtTheEndsWhateverTheParameters) {
  // The ends are point + parameter * direction: 1 - 5 * 0.6 = -2 and 2 - 5 * 0.8 = -2 at the
  // start, 1 + 10 * 0.6 = 7 and 2 + 10 * 0.8 = 10 at the end.
  const GLine2d line{{1, 2}, {0.6, 0.8}, -5.0, 10.0};
  TAVbsp_curve* rec = nullptr;
  int status = -1;
  QVGLine2dToTAVbsp_curve(&line, &rec, &status);
  RecordPtr owner(rec);
  ASSERT_EQ(status, QV_OK);
  EXPECT_EQ(rec->order, 2);
  EXPECT_EQ(rec->num_poles, 2);
  EXPECT_EQ(rec->rational, 0);
  EXPECT_POS_NEAR(pole_of(*rec, 0), (GPosition2d{-2, -2}), 1e-15);
  EXPECT_POS_NEAR(pole_of(*rec, 1), (GPosition2d{7, 10}), 1e-15);
  EXPECT_EQ(rec->poles[2], 0.0);
  // The line's own range of -5 to 10 is not carried over; the record runs from 0 to 1.
  const double knots[] = {0, 0, 1, 1};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(rec->knots[i], knots[i]);
}

TEST(ExchangeFromLine, FillModeAndUntouchedRecordOnFailure) {
  TAVbsp_curve* big = nullptr;
  int rc = -1;
  KbCurveAlloc(3, 6, 1, 0, &big, &rc);
  ASSERT_EQ(rc, KB_OK);
  RecordPtr owner(big);
  // Saved because filling with a polynomial curve sets the record's weights pointer to null.
  double* weights = big->weights;
  const GLine2d line{{0, 0}, {1, 0}, 0.0, 3.0};
  TAVbsp_curve* rec = big;
  int status = -1;
  QVGLine2dToTAVbsp_curveOpt(&line, 0, &rec, &status);
  ASSERT_EQ(status, QV_OK);
  EXPECT_EQ(rec, big);
  EXPECT_EQ(big->order, 2);
  EXPECT_EQ(big->num_poles, 2);
  EXPECT_EQ(big->num_knots, 4);
  EXPECT_POS_NEAR(pole_of(*big, 1), (GPosition2d{3, 0}), 1e-15);
  big->weights = weights;  // a polynomial fill drops the pointer; the block stays the test's

  // With allocation, a failed allocation leaves the caller's pointer as it was.
  TAVbsp_curve* untouched = reinterpret_cast<TAVbsp_curve*>(0x10);
  qv::test::for_each_allocation_failure(
      [&](int* s) {
        // Reset to the marker for each run, so a pointer written by a failed run cannot go
        // unnoticed.
        TAVbsp_curve* r = untouched;
        QVGLine2dToTAVbsp_curveOpt(&line, 1, &r, s);
        if (*s != QV_OK) {
          EXPECT_EQ(r, untouched);
        } else {
          RecordPtr done(r);
        }
      },
      {QV_E_FAILED});
}

TEST(ExchangeFromRectangle, FiveCornersCounterClockwiseFromTheAnchor) {
  struct Case {
    const char* name;
    GRectangle2d rect;
    GPosition2d corners[5];
  };
  // The second side is the first turned 90° counter-clockwise and scaled by the ratio. For the
  // rotated case (0, 2) becomes (-2, 0) * 0.5 = (-1, 0), which leads from (1, 3) to (0, 3). With
  // ratio -1.5, (2, 0) gives (0, -3), so the outline turns the other way.
  const Case cases[] = {
      {"unit square", {{0, 0}, {1, 0}, 1.0}, {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}},
      {"rotated 2 x 1", {{1, 1}, {0, 2}, 0.5}, {{1, 1}, {1, 3}, {0, 3}, {0, 1}, {1, 1}}},
      {"negative ratio runs clockwise",
       {{0, 0}, {2, 0}, -1.5},
       {{0, 0}, {2, 0}, {2, -3}, {0, -3}, {0, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TAVbsp_curve* rec = reinterpret_cast<TAVbsp_curve*>(0x10);
    int status = -1;
    QVGRectangle2dToTAVbsp_curve(&c.rect, &rec, &status);
    RecordPtr owner(rec);
    ASSERT_EQ(status, QV_OK);
    EXPECT_EQ(rec->order, 2);
    ASSERT_EQ(rec->num_poles, 5);
    EXPECT_EQ(rec->num_knots, 7);
    for (int i = 0; i < 5; ++i) EXPECT_POS_NEAR(pole_of(*rec, i), c.corners[i], 1e-14) << i;
    // Pole 4 starts at index 12. It must equal pole 0 exactly, so the outline closes without a
    // rounding gap, while the corners themselves are allowed 1e-14.
    EXPECT_EQ(rec->poles[12], rec->poles[0]);
    EXPECT_EQ(rec->poles[13], rec->poles[1]);
    for (int i = 1; i < 7; ++i) EXPECT_LE(rec->knots[i - 1], rec->knots[i]);
  }
}

TEST(ExchangeFromRectangle, ZeroSizeGivesFiveEqualPolesAndUsableKnots) {
  // Both sides have length zero, so knots taken from side lengths would all coincide, and scaling
  // them by the total would divide zero by zero.
  const GRectangle2d rect{{2, 3}, {0, 0}, 1.0};
  TAVbsp_curve* rec = nullptr;
  int status = -1;
  QVGRectangle2dToTAVbsp_curve(&rect, &rec, &status);
  RecordPtr owner(rec);
  ASSERT_EQ(status, QV_OK);
  for (int i = 0; i < 5; ++i) EXPECT_POS_NEAR(pole_of(*rec, i), (GPosition2d{2, 3}), 0.0);
  for (int i = 0; i < 7; ++i) EXPECT_FALSE(std::isnan(rec->knots[i]));
  // For order 2 and 5 poles the usable parameter range runs from knot 1 to knot 5, and it must not
  // be empty even when the shape is a point.
  EXPECT_LT(rec->knots[1], rec->knots[5]);
}

TEST(ExchangeFromRectangle, TraceAndAllocationFailure) {
  const GRectangle2d rect{{0, 0}, {1, 0}, 1.0};
  {
    qv::test::HookRecorder hooks;
    TAVbsp_curve* rec = nullptr;
    int status = -1;
    QVGRectangle2dToTAVbsp_curve(&rect, &rec, &status);
    RecordPtr owner(rec);
    // A single name means that no other traced conversion reports on the way, unlike the plain
    // B-spline conversion, which records two.
    EXPECT_EQ(hooks.traces(), std::vector<std::string>{"QVGRc2dIcv"});
  }
  qv::test::for_each_allocation_failure(
      [&](int* s) {
        // Null at the start, so the owner has nothing to release if a failed run leaves it alone.
        TAVbsp_curve* rec = nullptr;
        QVGRectangle2dToTAVbsp_curve(&rect, &rec, s);
        RecordPtr owner(rec);
      },
      {QV_E_FAILED});
}

// Temporaries of the read-backs and conversions released on every path: each run fails the
// n-th allocation and must leave nothing alive.
#include <gtest/gtest.h>
#include <kelbra/conic.h>
#include <kelbra/record.h>
#include <qvgeom2d.h>

#include <cmath>
#include <vector>

#include "tests/curves/exchange/exchange_test_util.h"
#include "tests/support/alloc_failure.h"
#include "tests/support/geometry_assert.h"
#include "tests/support/tolerance_scope.h"

using qv::test::BspCurve;
using qv::test::raised_quarter;
using qv::test::RecordPtr;

namespace {

// The status check is an EXPECT because a function that returns a value cannot use ASSERT. The
// record starts as null, so the conversion allocates it, and RecordPtr takes over its release.
RecordPtr record_of(const GArc2d& arc) {
  TAVbsp_curve* rec = nullptr;
  int status = -1;
  QVGArc2dToTAVbsp_curveOpt(&arc, 1, &rec, &status);
  EXPECT_EQ(status, QV_OK);
  return RecordPtr(rec);
}

}  // namespace

TEST(ConversionRelease, ReadBacksUnderAllocationFailure) {
  qv::test::ToleranceScope tol{1e-6, 1e-12, 1e-4};
  // Clockwise from 5.0 to 0.5 is a sweep of 4.5, above 4pi/3 (about 4.19), hence three segments.
  // The ellipse arc below covers the same sweep counter-clockwise.
  const GArc2d arc{{{1, 2}, {3, 0}, 1.0, 0}, 5.0, 0.5};
  const GArc2d ellipse_arc{{{1, 2}, {0, 3}, 0.4, 1}, 0.5, 5.0};
  RecordPtr circle = record_of(arc);
  RecordPtr elliptic = record_of(ellipse_arc);
  RecordPtr raised = raised_quarter(2.0);
  struct Case {
    const char* name;
    const TAVbsp_curve* rec;
  };
  const Case cases[] = {
      {"circle arc, three segments", circle.get()},
      {"ellipse arc", elliptic.get()},
      {"cubic reduced to quadratics", raised.get()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    qv::test::for_each_allocation_failure(
        [&](int* s) {
          GArc2d out{};
          QVTAVbsp_curveToGArc2d(c.rec, &out, s);
        },
        {QV_E_NO_MEMORY, QV_E_FAILED});
    // Records of another order skip the ellipse read-back; the arc and B-spline read-backs run on
    // all three.
    if (c.rec->order == 3) {
      qv::test::for_each_allocation_failure(
          [&](int* s) {
            GEllipse2d out{};
            QVTAVbsp_curveToGEllipse2d(c.rec, &out, s);
          },
          {QV_E_NO_MEMORY, QV_E_FAILED});
    }
    qv::test::for_each_allocation_failure(
        [&](int* s) {
          BspCurve out;
          QVTAVbsp_curveToGBspCurve2d(c.rec, &out.curve, s);
        },
        {QV_E_NO_MEMORY});
  }
}

TEST(ConversionRelease, BackConversionsAndConicsUnderAllocationFailure) {
  qv::test::ToleranceScope tol{1e-6, 1e-12, 1e-4};
  const GEllipse2d e{{3, -1}, {1, 2}, 0.5, 0};
  qv::test::for_each_allocation_failure(
      [&](int* s) {
        BspCurve b;
        QVGEllipse2dToGBspCurve2d(&e, &b.curve, s);
        // Stopping here keeps the failure status of the first conversion from being overwritten
        // and the second from reading an unfinished curve. Later allocation numbers get past this
        // point and fail inside the read-back.
        if (*s != QV_OK) return;
        GEllipse2d out{};
        QVGBspCurve2dToGEllipse2d(&b.curve, &out, s);
      },
      {QV_E_NO_MEMORY, QV_E_FAILED});
  // The first conic is x^2 + y^2 - 2x - 3 = 0, the circle of radius 2 about (1, 0); (3, 0) and (1,
  // 2) both lie on it.
  const double sx = 3, sy = 0, ex = 1, ey = 2, px = -1, py = 1, qx = 2, qy = 4;
  qv::test::for_each_allocation_failure(
      [&](int* s) {
        double cx, cy, a, b;
        int type = 0;
        BspCurve o;
        QVConicToBspline2d(1, 0, 1, -2, 0, -3, &sx, &sy, &ex, &ey, &cx, &cy, &a, &b, &o.curve,
                           &type, 0.0, s);
      },
      {QV_E_NO_MEMORY, QV_E_FAILED});
  // The second conic is the parabola y = x^2, cut from (-1, 1) to (2, 4).
  qv::test::for_each_allocation_failure(
      [&](int* s) {
        double cx, cy, a, b;
        int type = 0;
        BspCurve o;
        QVConicToBspline2d(1, 0, 0, 0, -1, 0, &px, &py, &qx, &qy, &cx, &cy, &a, &b, &o.curve, &type,
                           1e-9, s);
      },
      {QV_E_NO_MEMORY, QV_E_FAILED});
}

TEST(ConversionRelease, FillModeUnderAllocationFailure) {
  qv::test::ToleranceScope tol{1e-6, 1e-12, 1e-4};
  TAVbsp_curve* big = nullptr;
  int rc = -1;
  KbCurveAlloc(4, 12, 1, 0, &big, &rc);
  ASSERT_EQ(rc, KB_OK);
  // Ownership is taken once, outside the failing runs, which borrow the same record and refill it.
  RecordPtr owner(big);
  const GArc2d arc{{{0, 0}, {1, 0}, 1.0, 1}, 0.0, 5.0};
  qv::test::for_each_allocation_failure([&](int* s) {
    // A local copy of the pointer goes in, so a call that swapped the record for a new one would
    // show up in the comparison below while the owner keeps the original.
    TAVbsp_curve* rec = big;
    QVGArc2dToTAVbsp_curveOpt(&arc, 0, &rec, s);
    EXPECT_EQ(rec, big);
  });
}

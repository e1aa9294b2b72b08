/*
 * Checks the line string calls of the geometry library against hand-computed results: building and
 * classifying, copying, reversing, transforming, measuring, sorting, validating and releasing. A
 * string is a GLineString2d record holding a point array, a count, a form and a scope; the calls
 * answer through a trailing status, which the tests preset to -1 so that a status left unwritten
 * shows up. Some tests go through a Polyline, while others fill the record by hand to reach states
 * that the building calls would not produce. The fixture sets the tolerances on which closedness
 * and scope depend, and the expectations are written in terms of its distance d. The last tests
 * turn to failure: malformed records must leave the outputs alone, and a rejected call must report
 * exactly once.
 */
#include <gtest/gtest.h>
#include <qvgeom2d.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "platform/kelbra/api/kelbra_testing.h"
#include "tests/support/alloc_failure.h"
#include "tests/support/geometry_assert.h"
#include "tests/support/hook_recorder.h"
#include "tests/support/message_capture.h"
#include "tests/support/numbers.h"
#include "tests/support/polyline.h"
#include "tests/support/tolerance_scope.h"
#include "tests/support/verdict.h"

using qv::test::kTwoPi;
using qv::test::Polyline;

namespace {

class LineStringTest : public testing::Test {
 protected:
  qv::test::ToleranceScope tol{1e-6, 1e-12};
  // Reads its value from tol, so it must stay declared after it: members are initialised in
  // declaration order.
  const double d = tol.distance();
};

// n points on a straight line: the scope classification then runs the full collinearity test,
// whose work array is taken from the allocator above 170 points.
std::vector<GPosition2d> collinear(int n) {
  // The steps 0.5 and 0.25 are exact in binary, so the points lie on y = x / 2 without rounding;
  // for n = 200 the last one is (99.5, 49.75).
  std::vector<GPosition2d> p;
  for (int i = 0; i < n; ++i) p.push_back({0.5 * i, 0.25 * i});
  return p;
}

}  // namespace

TEST_F(LineStringTest, FormAndScopeOfTypicalStrings) {
  struct Case {
    const char* name;
    std::vector<GPosition2d> points;
    unsigned char form, scope;
  };
  // Form 3 needs the last segment to arrive in the direction in which the first one leaves: (-2,
  // 0) to (0, 0) and (0, 0) to (2, 0) both run along +x. In the triangle the last segment arrives
  // along (-1, -1) instead, so it is merely closed. In the point-like case the centroid is (1 +
  // 0.075d, 1 + 0.075d) and the farthest point lies about 0.24d from it, below d/2; the scope is
  // then a point and the form stays open although the first and last points are equal.
  const Case cases[] = {
      {"open L", qv::test::open_l(), QV_FORM_OPEN, QV_SCOPE_PLANAR},
      {"closed square", qv::test::unit_square(), QV_FORM_CLOSED, QV_SCOPE_PLANAR},
      {"closed, the last segment runs on into the first",
       {{0, 0}, {2, 0}, {2, 2}, {-2, 2}, {-2, 0}, {0, 0}},
       QV_FORM_CLOSED_TANGENT,
       QV_SCOPE_PLANAR},
      {"closed within the tolerance, seam continued",
       {{0, 0}, {2, 0}, {2, 2}, {-2, 2}, {-2, 0}, {-0.5 * d, 0}},
       QV_FORM_CLOSED_TANGENT,
       QV_SCOPE_PLANAR},
      {"closed, turning back at the seam",
       {{0, 0}, {1, 0}, {1, 1}, {0, 0}},
       QV_FORM_CLOSED,
       QV_SCOPE_PLANAR},
      {"there and back on a line", {{0, 0}, {1, 0}, {0, 0}}, QV_FORM_CLOSED, QV_SCOPE_LINEAR},
      {"collinear, open", {{0, 0}, {1, 1}, {2, 2}, {5, 5}, {7, 7}}, QV_FORM_OPEN, QV_SCOPE_LINEAR},
      {"all within d/2 of the centroid",
       {{1, 1}, {1 + 0.3 * d, 1}, {1, 1 + 0.3 * d}, {1, 1}},
       QV_FORM_OPEN,
       QV_SCOPE_POINT},
      // One segment is both the first and the last: it must not count as a tangent seam.
      {"open two-point string", {{0, 0}, {5, 0}}, QV_FORM_OPEN, QV_SCOPE_LINEAR},
      {"one point", {{4, 4}}, QV_FORM_OPEN, QV_SCOPE_POINT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Polyline p(c.points);
    EXPECT_EQ(p->form, c.form);
    EXPECT_EQ(p->scope, c.scope);
    // Coincident neighbours and a repeated end point are kept, so the count is the one passed in.
    EXPECT_EQ(p.points().size(), c.points.size());
    EXPECT_NE(p->pPoints, c.points.data());  // a copy
  }
}

TEST_F(LineStringTest, SetPointReclassifiesAndChecksTheIndex) {
  Polyline p(qv::test::open_l());
  const GPosition2d back{0, 0};
  int status = -1;
  QVLineStringSetPoint2d(p.get(), 2, &back, &status);  // closes the string
  EXPECT_EQ(status, QV_OK);
  EXPECT_EQ(p->form, QV_FORM_CLOSED);
  // Valid indices are 0 to numPoints - 1. Index 3 is the first one past the three points, and -1
  // catches a check of the upper bound alone.
  for (int index : {3, -1}) {
    QVLineStringSetPoint2d(p.get(), index, &back, &status);
    EXPECT_EQ(status, QV_E_INVALID_ARG) << index;
  }
  GPosition2d q{-9, -9};
  QVLineStringGetPoint2d(p.get(), 1, &q, &status);
  EXPECT_EQ(status, QV_OK);
  // Point 1 is still the corner (3, 0): replacing point 2 changed that point and the
  // classification, not its neighbours.
  EXPECT_EQ(q.x, 3.0);
  QVLineStringGetPoint2d(p.get(), 3, &q, &status);
  EXPECT_EQ(status, QV_E_INVALID_ARG);
}

TEST_F(LineStringTest, AllocationAndRelease) {
  GLineString2d* ls = nullptr;
  int status = -1;
  QVLineStringAlloc2d(&ls, 3, &status);
  ASSERT_EQ(status, QV_OK);
  ASSERT_NE(ls, nullptr);
  EXPECT_NE(ls->pPoints, nullptr);
  // The count is set to the room asked for straight away, although no point has been stored yet.
  // Form and scope stay 0, unclassified, until something classifies the string.
  EXPECT_EQ(ls->numPoints, 3);
  EXPECT_EQ(ls->form, 0);
  EXPECT_EQ(ls->scope, 0);
  QVLineStringFree2d(ls, &status);
  EXPECT_EQ(status, QV_OK);

  // Zero points is a valid request: it gives a record without an array, which still has to be
  // freed.
  QVLineStringAlloc2d(&ls, 0, &status);
  ASSERT_EQ(status, QV_OK);
  EXPECT_EQ(ls->pPoints, nullptr);
  EXPECT_EQ(ls->numPoints, 0);
  QVLineStringFree2d(ls, &status);
  QVLineStringFree2d(nullptr, &status);
  EXPECT_EQ(status, QV_OK);

  // Any non-null address will do here. It is never followed; it only shows that a refused
  // allocation overwrites the caller's pointer with null instead of leaving the old value.
  ls = reinterpret_cast<GLineString2d*>(&status);
  QVLineStringAlloc2d(&ls, -1, &status);
  EXPECT_EQ(status, QV_E_INVALID_ARG);
  EXPECT_EQ(ls, nullptr);
  // 16 bytes a point: a count whose array exceeds what an int size can ask for.
  QVLineStringAlloc2d(&ls, 200000000, &status);
  // 200000000 * 16 is 3.2e9 bytes, more than the 2147483647 an int can hold. The count itself is
  // positive, so the answer is lack of memory and not an invalid argument.
  EXPECT_EQ(status, QV_E_NO_MEMORY);
  EXPECT_EQ(ls, nullptr);

  // Here the caller owns the record and only the array is allocated. It is therefore released with
  // QVLineStringFreePoints2d, which resets the pointer and the count, and not with
  // QVLineStringFree2d, which takes a record made by QVLineStringAlloc2d.
  GLineString2d rec{};
  QVLineString2dAllocMem(-2, &rec, &status);
  EXPECT_EQ(status, QV_E_INVALID_ARG);
  QVLineString2dAllocMem(4, &rec, &status);
  EXPECT_EQ(status, QV_OK);
  EXPECT_EQ(rec.numPoints, 4);
  QVLineStringFreePoints2d(&rec, &status);
  EXPECT_EQ(rec.pPoints, nullptr);
  EXPECT_EQ(rec.numPoints, 0);
}

TEST_F(LineStringTest, FreePointsCallsHooksOnlyWhenThereIsNothingToFree) {
  Polyline p(qv::test::open_l());
  // Created after the string, so that only the two release calls below are recorded.
  qv::test::HookRecorder hooks;
  int status = -1;
  QVLineStringFreePoints2d(p.get(), &status);
  EXPECT_TRUE(hooks.traces().empty());
  // The array is already gone, so this second release reports its trace name, yet it still counts
  // as success.
  QVLineStringFreePoints2d(p.get(), &status);
  EXPECT_EQ(hooks.traces(), std::vector<std::string>{"QVLSFrPts2d"});
  EXPECT_EQ(status, QV_OK);
}

TEST_F(LineStringTest, EveryAllocationFailureLeavesNothingBehind) {
  // 200 points are above the 170 at which the collinearity test takes its work array from the
  // allocator, so that allocation can be made to fail too.
  const std::vector<GPosition2d> pts = collinear(200);
  qv::test::for_each_allocation_failure([&](int* status) {
    GLineString2d* ls = nullptr;
    QVLineStringAlloc2d(&ls, 10, status);
    if (*status == QV_OK) {
      EXPECT_NE(ls, nullptr);
      // A separate status is used for the release, so that *status keeps the result of the call
      // under test.
      int s = 0;
      QVLineStringFree2d(ls, &s);
    } else {
      EXPECT_EQ(ls, nullptr);
    }
  });
  // The scope classification of 200 points takes a work array: its failure is status 7.
  qv::test::for_each_allocation_failure(
      [&](int* status) {
        GLineString2d ls{};
        QVLineStringByNumPtsPts2d(&ls, static_cast<int>(pts.size()), pts.data(), status);
        // The failure may come from the work array, after the point array has been obtained. The
        // call must then give the point array back and leave the record empty.
        if (*status != QV_OK) {
          EXPECT_EQ(ls.pPoints, nullptr);
          EXPECT_EQ(ls.numPoints, 0);
        }
        int s = 0;
        // Releasing an already empty record succeeds, so the failed and the successful run can
        // share this line.
        QVLineStringFreePoints2d(&ls, &s);
      },
      {QV_E_NO_MEMORY, QV_E_OVERFLOW});
  // Built outside the lambda, so that the failures hit the transform and not the making of its
  // input.
  const Polyline source(pts);
  qv::test::for_each_allocation_failure(
      [&](int* status) {
        GLineString2d out{};
        GTransf2d t;
        OvTransfIdentity(&t);
        QVLineStringTransform2d(source.get(), &t, &out, status);
        if (*status != QV_OK) {
          // The transform allocates the destination's array itself when there is none, so on
          // failure it must not leave one behind for the caller to free.
          EXPECT_EQ(out.pPoints, nullptr);
        }
        int s = 0;
        QVLineStringFreePoints2d(&out, &s);
      },
      {QV_E_NO_MEMORY, QV_E_OVERFLOW});
}

TEST_F(LineStringTest, ByPointsRejectsEmptyInput) {
  // The record starts out filled with junk: a pointer that is no point array, a count of 7 and
  // out-of-range form and scope. The call must treat it as uninitialised and reset it even when
  // refusing, without reading or freeing what the old pointer names.
  GLineString2d ls{reinterpret_cast<GPosition2d*>(this), 7, 9, 9};
  const GPosition2d p{1, 1};
  int status = -1;
  QVLineStringByNumPtsPts2d(&ls, 0, &p, &status);
  EXPECT_EQ(status, QV_E_INVALID_ARG);
  EXPECT_EQ(ls.pPoints, nullptr);
  EXPECT_EQ(ls.numPoints, 0);
  QVLineStringByNumPtsPts2d(&ls, 3, nullptr, &status);
  EXPECT_EQ(status, QV_E_INVALID_ARG);
  QVLineStringByNumPtsPts2d(&ls, -3, &p, &status);
  EXPECT_EQ(status, QV_E_INVALID_ARG);
}

TEST_F(LineStringTest, CopyAndClosedness) {
  const Polyline square(qv::test::unit_square());
  // Copying does not allocate: the destination has to bring an array, which is why the empty
  // record further down is refused.
  Polyline copy = Polyline::with_room(5);
  int status = -1;
  QVLineStringCopy2d(square.get(), copy.get(), &status);
  EXPECT_EQ(status, QV_OK);
  EXPECT_EQ(copy->form, QV_FORM_CLOSED);
  EXPECT_EQ(copy->scope, QV_SCOPE_PLANAR);
  ASSERT_EQ(copy->numPoints, 5);
  for (int i = 0; i < 5; ++i) EXPECT_POS_NEAR(copy->pPoints[i], square.get()->pPoints[i], 0.0);
  GLineString2d empty{};
  QVLineStringCopy2d(square.get(), &empty, &status);
  EXPECT_EQ(status, QV_E_INVALID_ARG);

  struct Case {
    const char* name;
    std::vector<GPosition2d> points;
    unsigned char form;
    int closed;
  };
  // Three rules in order. Fewer than three points are never closed, even if marked so. A form
  // other than 0 then decides alone, so equal ends marked open stay open and ends at (0, 0) and
  // (3, 3) marked 3 count as closed. Only with form 0 are the ends compared: 0.5d apart is closed,
  // 2d apart is open.
  const Case cases[] = {
      {"two coincident points", {{1, 1}, {1, 1}}, 0, 0},
      {"two points marked closed", {{1, 1}, {2, 1}}, QV_FORM_CLOSED, 0},
      {"unclassified, ends equal within d", {{0, 0}, {1, 0}, {1, 1}, {0.5 * d, 0}}, 0, 1},
      {"unclassified, ends apart", {{0, 0}, {1, 0}, {1, 1}, {2 * d, 0}}, 0, 0},
      {"form decides over the points", {{0, 0}, {1, 0}, {1, 1}, {0, 0}}, QV_FORM_OPEN, 0},
      {"form 3", {{0, 0}, {1, 0}, {1, 1}, {3, 3}}, QV_FORM_CLOSED_TANGENT, 1},
      {"one point", {{0, 0}}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The record needs a pointer to non-const points, which the const case cannot give. It only
    // borrows this copy, so nothing is freed through it.
    std::vector<GPosition2d> pts = c.points;
    const GLineString2d ls{pts.data(), static_cast<int32_t>(pts.size()), c.form, 0};
    int closed = -1;
    QVLineStringIsClosed2d(&ls, &closed, &status);
    EXPECT_EQ(closed, c.closed);
  }
}

TEST_F(LineStringTest, AccessorsAndEndPoints) {
  Polyline p(qv::test::open_l());
  GPosition2d* array = nullptr;
  int n = 0, status = -1;
  unsigned char scope = 0;
  QVLineStringGetPoints2d(p.get(), &array, &status);
  // The caller gets the record's own array and not a copy, so it must not free it, and the pointer
  // is of no use once the string is released.
  EXPECT_EQ(array, p->pPoints);
  QVLineStringGetNumPoints2d(p.get(), &n, &status);
  EXPECT_EQ(n, 3);
  QVLineStringGetScope2d(p.get(), &scope, &status);
  EXPECT_EQ(scope, QV_SCOPE_PLANAR);
  GPosition2d a, b;
  QVLineStringGetEndPoints2d(p.get(), &a, &b, &status);
  EXPECT_EQ(status, QV_OK);
  EXPECT_POS_NEAR(a, (GPosition2d{0, 0}), 0.0);
  EXPECT_POS_NEAR(b, (GPosition2d{3, 4}), 0.0);
  const GLineString2d empty{};
  QVLineStringGetEndPoints2d(&empty, &a, &b, &status);
  // An empty string is reported as QV_E_FAILED here, whereas a record with a negative count or a
  // missing array gets QV_E_INVALID_ARG from the same call.
  EXPECT_EQ(status, QV_E_FAILED);
  double tolerance = 0;
  // The tolerance is the current global one and does not depend on a string, so a null record is
  // accepted.
  QVLineStringGetParameterTolerance2d(nullptr, &tolerance, &status);
  EXPECT_EQ(tolerance, d);
}

TEST_F(LineStringTest, SegmentsAsLines) {
  Polyline p(qv::test::open_l());
  struct Case {
    int index;
    int status;
  };
  // A string of n points has segments 0 to n - 2. The L has three points, so index 2 names a valid
  // point but no segment.
  const Case cases[] = {{0, QV_OK}, {1, QV_OK}, {2, QV_E_INVALID_ARG}, {-1, QV_E_INVALID_ARG}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    GLine2d line{};
    int status = -1;
    QVLineStringGetLine2d(*p.get(), c.index, &line, &status);
    EXPECT_EQ(status, c.status);
    if (c.status != QV_OK) continue;
    GPosition2d a, b;
    QVLineGetEndPoints2d(&line, &a, &b, &status);
    EXPECT_POS_NEAR(a, p->pPoints[c.index], 1e-15);
    EXPECT_POS_NEAR(b, p->pPoints[c.index + 1], 1e-15);
  }
  // numPoints - 2 must not wrap: a one-point string has no segment 0 to read past its end.
  GPosition2d one{1, 2};
  // The last valid index works out as 1 - 2 = -1 and 0 - 2 = -2. Taken as unsigned, either would
  // be huge and index 0 would pass the check.
  for (const GLineString2d& ls : {GLineString2d{&one, 1, 1, 3}, GLineString2d{nullptr, 0, 0, 0}}) {
    GLine2d line{};
    int status = -1;
    QVLineStringGetLine2d(ls, 0, &line, &status);
    EXPECT_EQ(status, QV_E_INVALID_ARG);
  }
}

TEST_F(LineStringTest, ReverseInPlaceAndIntoAnother) {
  Polyline p({{0, 0}, {1, 0}, {1, 2}, {5, 2}});
  Polyline out = Polyline::with_room(4);
  int status = -1;
  QVLineStringReverse2d(p.get(), out.get(), &status);
  EXPECT_EQ(status, QV_OK);
  const std::vector<GPosition2d> expected{{5, 2}, {1, 2}, {1, 0}, {0, 0}};
  ASSERT_EQ(out.points().size(), 4u);
  for (int i = 0; i < 4; ++i) EXPECT_POS_NEAR(out->pPoints[i], expected[i], 0.0);
  // Reversing does not move any point, so form and scope are carried over unchanged.
  EXPECT_EQ(out->form, p->form);
  EXPECT_EQ(out->scope, p->scope);
  QVLineStringReverse2d(out.get(), out.get(), &status);  // back, in place
  for (int i = 0; i < 4; ++i) EXPECT_POS_NEAR(out->pPoints[i], p->pPoints[i], 0.0);
  // Unlike the transform, reversing does not allocate, so a destination without an array is
  // refused.
  GLineString2d none{};
  QVLineStringReverse2d(p.get(), &none, &status);
  EXPECT_EQ(status, QV_E_INVALID_ARG);
}

TEST_F(LineStringTest, TransformThenInverseAndIntoANewArray) {
  Polyline p(qv::test::unit_square());
  GTransf2d t;
  const GPosition2d centre{2, -1};
  OvTransfRotation(&t, &centre, 0.8);
  // Scale and translation are changed directly in the finished rotation. The inverse has to be
  // computed after these edits, or it would undo the rotation alone.
  t.scale = 3.0;
  t.translation.x += 1.5;
  GTransf2d inv;
  int rc = -1;
  OvTransfInverse(&t, &inv, &rc);
  ASSERT_EQ(rc, 0);
  GLineString2d moved{};
  int status = -1;
  QVLineStringTransform2d(p.get(), &t, &moved, &status);  // the destination gets an array
  ASSERT_EQ(status, QV_OK);
  ASSERT_EQ(moved.numPoints, 5);
  EXPECT_EQ(moved.form, QV_FORM_CLOSED);
  for (int i = 0; i < 5; ++i) {
    GPosition2d expected;
    OvTransfApply(&expected, &t, &p->pPoints[i]);
    EXPECT_POS_NEAR(moved.pPoints[i], expected, 1e-14);
  }
  QVLineStringTransform2d(&moved, &inv, &moved, &status);  // in place
  // Looser than the check above, because the rounding of two transforms adds up.
  for (int i = 0; i < 5; ++i) EXPECT_POS_NEAR(moved.pPoints[i], p->pPoints[i], 1e-13);
  QVLineStringFreePoints2d(&moved, &status);
}

TEST_F(LineStringTest, ExtremaAlongADirection) {
  Polyline p(qv::test::unit_square());
  struct Case {
    const char* name;
    GPosition2d origin;
    GVector2d direction;
    double min, max;
  };
  const double r = std::numbers::sqrt2;
  // The values are distances from the origin along the direction scaled to unit length. For the
  // second case the unit direction is (0, -1), so a corner with y = 0 gives (0 - 3) * -1 = 3 and
  // one with y = 1 gives 2. Along (1, -1) the corner (1, 0) gives 1 / sqrt(2) = r / 2, and (0, 1)
  // gives the negative of that.
  const Case cases[] = {
      {"along x", {0, 0}, {1, 0}, 0, 1},
      {"not normalised, against y, shifted", {0, 3}, {0, -5}, 2, 3},
      {"diagonal", {0, 0}, {1, 1}, 0, r},
      {"other diagonal", {0, 0}, {1, -1}, -r / 2, r / 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    unsigned char code = 0;
    double lo = NAN, hi = NAN;
    int status = -1;
    QVLineStringExtrema2d(p.get(), &c.origin, &c.direction, &code, &lo, &hi, &status);
    EXPECT_EQ(status, QV_OK);
    EXPECT_EQ(code, 2);
    EXPECT_NEAR(lo, c.min, 1e-15);
    EXPECT_NEAR(hi, c.max, 1e-15);
  }
  Polyline one({{2, 2}});
  const GPosition2d o{0, 0};
  const GVector2d x{1, 0};
  unsigned char code = 0;
  double lo = 0, hi = 0;
  int status = -1;
  QVLineStringExtrema2d(one.get(), &o, &x, &code, &lo, &hi, &status);
  // A single point has one value instead of a minimum and a maximum; code 1 says so, and only lo
  // is looked at.
  EXPECT_EQ(code, 1);
  EXPECT_EQ(lo, 2.0);
  const GLineString2d empty{};
  QVLineStringExtrema2d(&empty, &o, &x, &code, &lo, &hi, &status);
  EXPECT_EQ(status, QV_E_INVALID_ARG);
}

TEST_F(LineStringTest, ValidationMessages) {
  std::vector<GPosition2d> two{{0, 0}, {1, 1}}, nan2{{NAN, 0}, {1, 1}, {2, NAN}};
  GPosition2d one{0, 0};
  struct Case {
    const char* name;
    GLineString2d ls;
    std::vector<std::string> messages;
  };
  // The fields after the count are form, then scope. A null array ends the checks, so the 0 count
  // and the two 9s of that case add no messages. NaN is reported once per point: points 0 and 2 of
  // three give two messages. Scope is reported before form, and the gap in the valid scopes shows
  // in 6 passing while 5 does not.
  const Case cases[] = {
      {"valid", {two.data(), 2, 1, 1}, {}},
      {"scope 6 is allowed", {two.data(), 2, 6, 6}, {}},
      {"null array, and nothing else checked", {nullptr, 0, 9, 9}, {"GLineString2d: NULL pointer"}},
      {"one point", {&one, 1, 1, 3}, {"GLineString2d: num points < 2"}},
      {"two NaN points",
       {nan2.data(), 3, 1, 1},
       {"GLineString2d: point has NaN coordinate", "GLineString2d: point has NaN coordinate"}},
      {"scope 5, form 7",
       {two.data(), 2, 7, 5},
       {"GLineString2d: scope out of range", "GLineString2d: form out of range"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    qv::test::expect_verdict(QVLineStringValid2d, c.ls, "QVLSVal2d", c.messages);
  }
}

TEST_F(LineStringTest, InvalidRecordsAreDumpedUnlessTheyHaveNoArray) {
  std::FILE* log = std::tmpfile();
  ASSERT_NE(log, nullptr);
  FILE* old_log = nullptr;
  const int old_level = OvGetValidationLog(&old_log, 3);
  OvSetValidationLog(log, 3);
  qv::test::MessageCapture messages;
  int valid = -1, status = -1;
  // The count claims five points but there is no array, so a dump that trusted the count would
  // read through null.
  const GLineString2d none{nullptr, 5, 1, 1};
  QVLineStringValid2d(&none, &valid, &status);
  EXPECT_EQ(valid, 0);
  // The stream position of the new file starts at 0 and moves with each write, so it tells whether
  // anything was dumped.
  EXPECT_EQ(std::ftell(log), 0L);  // nothing written for a record without points
  GPosition2d one{0, 0};
  const GLineString2d single{&one, 1, 1, 3};
  QVLineStringValid2d(&single, &valid, &status);
  EXPECT_EQ(valid, 0);
  EXPECT_GT(std::ftell(log), 0L);
  // The previous log is put back before the file is closed; otherwise later validations would
  // write to a closed stream.
  OvSetValidationLog(old_log, old_level);
  std::fclose(log);
}

TEST_F(LineStringTest, PolarSortThroughTheSplineLibrary) {
  const GPosition2d c{1, 1};
  const std::vector<GPosition2d> pts{{1, 3}, {0, 1}, {3, 1}, {1, -1}, {0, 1}};
  std::vector<GPosition2d> out(pts.size());
  int num = -1, status = -1;
  QVPolarSortPoints2d(static_cast<int>(pts.size()), pts.data(), c, &num, out.data(), &status);
  EXPECT_EQ(status, QV_OK);
  ASSERT_EQ(num, 4);  // the repeated (0, 1) is left out
  // Seen from (1, 1) the order starts at the +x direction and runs counter-clockwise: (3, 1) is at
  // 0 degrees, (1, 3) at 90, (0, 1) at 180 and (1, -1) at 270.
  const std::vector<GPosition2d> expected{{3, 1}, {1, 3}, {0, 1}, {1, -1}};
  for (int i = 0; i < 4; ++i) EXPECT_POS_NEAR(out[i], expected[i], 0.0);

  QVPolarSortPoints2d(2, pts.data(), c, &num, out.data(), &status);  // two points are fine
  EXPECT_EQ(status, QV_OK);
  EXPECT_EQ(num, 2);
  // Three points that shrink to two distinct ones fail, although two distinct points passed in as
  // two are accepted.
  const std::vector<GPosition2d> dup{{0, 1}, {3, 1}, {0, 1}};
  QVPolarSortPoints2d(3, dup.data(), c, &num, out.data(), &status);  // leaves fewer than 3
  EXPECT_EQ(status, QV_E_FAILED);
  QVPolarSortPoints2d(1, pts.data(), c, &num, out.data(), &status);
  EXPECT_EQ(status, QV_E_INVALID_ARG);
  // A missing output array is answered with QV_E_NO_MEMORY, not with the invalid argument given
  // for too few points.
  QVPolarSortPoints2d(3, pts.data(), c, &num, nullptr, &status);
  EXPECT_EQ(status, QV_E_NO_MEMORY);
}

TEST_F(LineStringTest, PolarSortOfManyPointsUsesHeapWorkArrays) {
  std::vector<GPosition2d> pts;
  for (int i = 0; i < 150; ++i) {
    const double a = std::fmod(i * 2.399963, kTwoPi);  // golden angle steps
    // The radius cycles through 1, 2 and 3, so the sort has to go by angle and not by distance. No
    // two points coincide, so all 150 must survive.
    pts.push_back({std::cos(a) * (1 + i % 3), std::sin(a) * (1 + i % 3)});
  }
  // out and num live outside the lambda and are overwritten by each run; the checks below read
  // what the last run left there.
  std::vector<GPosition2d> out(pts.size());
  int num = -1;
  qv::test::for_each_allocation_failure([&](int* status) {
    QVPolarSortPoints2d(static_cast<int>(pts.size()), pts.data(), GPosition2d{0, 0}, &num,
                        out.data(), status);
  });
  ASSERT_EQ(num, 150);
  for (int i = 1; i < num; ++i) {
    // atan2 returns values from -pi to pi, whereas the sort runs from 0 to 2 pi. Negative angles
    // are moved up by a full turn, so that -pi/2 becomes 3 pi/2.
    const double a0 = std::atan2(out[i - 1].y, out[i - 1].x), a1 = std::atan2(out[i].y, out[i].x);
    EXPECT_LE(a0 < 0 ? a0 + kTwoPi : a0, a1 < 0 ? a1 + kTwoPi : a1);
  }
}

TEST_F(LineStringTest, SortOnLine) {
  struct Case {
    const char* name;
    GVector2d direction;
    std::vector<GPosition2d> points;
    std::vector<int> order;
    int first;
  };
  // order lists point indices by rising parameter, and first is a place in order, not a point
  // index. In the first case the parameters are 3, -1, 2 and -5, so order is 3, 1, 2, 0 and first
  // = 2 names the entry for parameter 2, the lowest that is not negative. With no such point first
  // is -1. Equal parameters keep their input order, as points 0 and 2 do in the last case.
  const Case cases[] = {
      {"mixed signs", {2, 0}, {{3, 9}, {-1, 0}, {2, -4}, {-5, 1}}, {3, 1, 2, 0}, 2},
      {"zero counts as ahead", {0, 1}, {{0, -2}, {7, 0}, {0, -1}}, {0, 2, 1}, 2},
      {"all behind", {1, 1}, {{-1, -1}, {-3, 0}}, {1, 0}, -1},
      {"all ahead, ties in input order", {-1, 0}, {{-1, 0}, {-2, 0}, {-1, 5}}, {0, 2, 1}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const GPosition2d origin{0, 0};
    const int n = static_cast<int>(c.points.size());
    std::vector<double> params(c.points.size());
    std::vector<int> order(c.points.size(), -9);
    int first = -9, status = -1;
    QVPointsSortOnLine2d(&origin, &c.direction, n, c.points.data(), params.data(), order.data(),
                         &first, &status);
    EXPECT_EQ(status, QV_OK);
    EXPECT_EQ(order, c.order);
    EXPECT_EQ(first, c.first);
    const double len = std::hypot(c.direction.x, c.direction.y);
    // The parameters stay in input order; only the index list is sorted. They are true distances,
    // since the direction is divided by its length.
    for (int i = 0; i < n; ++i)
      EXPECT_NEAR(params[i], (c.points[i].x * c.direction.x + c.points[i].y * c.direction.y) / len,
                  1e-15);
  }
  const GPosition2d origin{0, 0};
  const GVector2d x{1, 0};
  double param = 0;
  int order = 0, first = 0, status = -1;
  QVPointsSortOnLine2d(&origin, &x, 0, &origin, &param, &order, &first, &status);
  EXPECT_EQ(status, QV_E_INVALID_ARG);
}

TEST_F(LineStringTest, RangeBox) {
  Polyline p({{1, 5}, {-2, 3}, {4, -1}, {0, 0}});
  GBox2d box;
  int status = -1;
  QVLineStringRangeBox2d(p.get(), &box, &status);
  EXPECT_EQ(status, QV_OK);
  // No single point is a corner of the box: low takes x from the second point and y from the
  // third, high takes x from the third and y from the first.
  EXPECT_POS_NEAR(box.low, (GPosition2d{-2, -1}), 0.0);
  EXPECT_POS_NEAR(box.high, (GPosition2d{4, 5}), 0.0);
  const GLineString2d empty{};
  QVLineStringRangeBox2d(&empty, &box, &status);
  // An empty string is no error here. The result is an inverted box, low above high on both axes,
  // which a caller must test for before using it as an area.
  EXPECT_EQ(status, QV_OK);
  EXPECT_TRUE(box.low.x > box.high.x && box.low.y > box.high.y);  // the empty box
}

// A record whose count is negative, or positive without an array, has no points to read: every
// function that reads points refuses it with status 5 and leaves the record and the outputs as
// they were (under the sanitizers a read through it would show here).
TEST_F(LineStringTest, MalformedRecordsAreRefusedWherePointsAreRead) {
  std::vector<GPosition2d> pts = qv::test::open_l();
  // INT32_MIN is included because subtracting 1 or 2 from it overflows, so the count has to be
  // checked before any arithmetic on it. The negative counts come with a real array, so a null
  // check alone would not catch them.
  const GLineString2d spoilt[] = {
      {nullptr, 3, 1, 1}, {pts.data(), -1, 1, 1}, {pts.data(), INT32_MIN, 1, 1}};
  // A proper destination with room to spare, so that a refusal can only come from the source
  // record.
  Polyline room = Polyline::with_room(8);
  GPosition2d p[2];
  double x[2];
  int n = -7;
  unsigned char code = 7;
  GBox2d box;
  GLine2d line;
  const GPosition2d q{1, 1};
  const GVector2d dir{1, 0};
  GTransf2d shift{{1, 0, 0, 1}, {1, 1}, 1, {0, 0, 0}};
  struct Reader {
    const char* name;
    std::function<void(GLineString2d*, int*)> call;
  };
  // The other arguments are chosen to be acceptable: index 0 is in range for a count of 3,
  // direction 1 is allowed, and the parameters 1 and 2 are far more than d apart. The status then
  // depends on the record alone.
  const Reader readers[] = {
      {"RangeBox", [&](GLineString2d* r, int* s) { QVLineStringRangeBox2d(r, &box, s); }},
      {"Copy", [&](GLineString2d* r, int* s) { QVLineStringCopy2d(r, room.get(), s); }},
      {"SetProperties", [&](GLineString2d* r, int* s) { QVLineStringSetProperties2d(r, s); }},
      {"SetPoint", [&](GLineString2d* r, int* s) { QVLineStringSetPoint2d(r, 0, &q, s); }},
      {"GetPoint", [&](GLineString2d* r, int* s) { QVLineStringGetPoint2d(r, 0, p, s); }},
      {"IsClosed", [&](GLineString2d* r, int* s) { QVLineStringIsClosed2d(r, &n, s); }},
      {"EndPoints", [&](GLineString2d* r, int* s) { QVLineStringGetEndPoints2d(r, p, p + 1, s); }},
      {"Length", [&](GLineString2d* r, int* s) { QVLineStringGetLength2d(r, x, s); }},
      {"ParameterRange",
       [&](GLineString2d* r, int* s) { QVLineStringGetParameterRange2d(r, x, x + 1, s); }},
      {"PositionFromParameter",
       [&](GLineString2d* r, int* s) { QVLineStringGetPositionFromParameter2d(r, 1, p, s); }},
      {"ParameterFromPosition",
       [&](GLineString2d* r, int* s) { QVLineStringGetParameterFromPosition2d(r, &q, x, s); }},
      {"PositionFromRatio",
       [&](GLineString2d* r, int* s) { QVLineStringGetPositionFromRatio2d(r, 0.5, p, s); }},
      {"RatioFromPosition",
       [&](GLineString2d* r, int* s) { QVLineStringGetRatioFromPosition2d(r, &q, x, s); }},
      {"FindPointAlong",
       [&](GLineString2d* r, int* s) { QVFindPointAlongLineString2d(r, q, 1, 0, p, x, s); }},
      {"Line", [&](GLineString2d* r, int* s) { QVLineStringGetLine2d(*r, 0, &line, s); }},
      {"Reverse", [&](GLineString2d* r, int* s) { QVLineStringReverse2d(r, room.get(), s); }},
      {"Reverse in place", [&](GLineString2d* r, int* s) { QVLineStringReverse2d(r, r, s); }},
      {"Transform",
       [&](GLineString2d* r, int* s) { QVLineStringTransform2d(r, &shift, room.get(), s); }},
      {"Extrema",
       [&](GLineString2d* r, int* s) { QVLineStringExtrema2d(r, &q, &dir, &code, x, x + 1, s); }},
      {"Extract", [&](GLineString2d* r, int* s) { QVExtractLineString2d(r, 1, 2, room.get(), s); }},
  };
  for (const GLineString2d& bad : spoilt) {
    SCOPED_TRACE(bad.numPoints);
    for (const Reader& r : readers) {
      SCOPED_TRACE(r.name);
      // Each call gets a fresh copy, since some of them write to the record, and a change made by
      // one must not reach the next.
      GLineString2d record = bad;
      // The outputs are set back to marker values before each call, so that a write by any call is
      // seen under that call's own name.
      p[0] = {-7, -7};
      x[0] = -7;
      n = -7;
      code = 7;
      room->numPoints = 0;
      int status = -1;
      r.call(&record, &status);
      // This also separates a malformed record from an empty one: for an empty string
      // QVLineStringGetPositionFromRatio2d returns QV_E_FAILED and sets the point to (0, 0), while
      // here the point must keep its marker.
      EXPECT_EQ(status, QV_E_INVALID_ARG);
      EXPECT_EQ(record.pPoints, bad.pPoints);
      EXPECT_EQ(record.numPoints, bad.numPoints);
      EXPECT_EQ(record.form, bad.form);
      EXPECT_EQ(record.scope, bad.scope);
      EXPECT_EQ(p[0].x, -7);
      EXPECT_EQ(x[0], -7);
      EXPECT_EQ(n, -7);
      EXPECT_EQ(code, 7);
      EXPECT_EQ(room->numPoints, 0);
    }
  }
  const std::vector<GPosition2d> original = qv::test::open_l();  // nothing written through them
  for (std::size_t i = 0; i < pts.size(); ++i) EXPECT_POS_NEAR(pts[i], original[i], 0.0);
}

TEST_F(LineStringTest, RejectedCallsReportOnceUnderTheirTraceName) {
  struct Case {
    const char* trace;
    int status;
    void (*call)(int* status);
  };
  // Static, because the cases hold plain function pointers: a lambda converts to one only if it
  // captures nothing, and statics can be used without capture.
  static const std::vector<GPosition2d> pts = qv::test::open_l();
  // The cast is needed because the record's pointer is to non-const points; the calls below only
  // use this string as a source.
  static const GLineString2d l{const_cast<GPosition2d*>(pts.data()), 3, 1, 1};
  static const GLineString2d empty{};
  const Case cases[] = {
      {"QVLSAlloc2d", QV_E_INVALID_ARG,
       [](int* s) {
         GLineString2d* out = nullptr;
         QVLineStringAlloc2d(&out, -1, s);
       }},
      {"QVLSCopy2d", QV_E_INVALID_ARG,
       [](int* s) {
         GLineString2d out{};
         QVLineStringCopy2d(&l, &out, s);
       }},
      {"QVLSGtPt2d", QV_E_INVALID_ARG,
       [](int* s) {
         GPosition2d p;
         QVLineStringGetPoint2d(&l, 3, &p, s);
       }},
      {"QVLSGEPts2d", QV_E_FAILED,
       [](int* s) {
         GPosition2d a, b;
         QVLineStringGetEndPoints2d(&empty, &a, &b, s);
       }},
      {"QVLSGPsPr2d", QV_E_INVALID_ARG,
       [](int* s) {
         GPosition2d p;
         QVLineStringGetPositionFromParameter2d(&empty, 0, &p, s);
       }},
      {"QVLSGPsRt2d", QV_E_FAILED,
       [](int* s) {
         GPosition2d p;
         QVLineStringGetPositionFromRatio2d(&l, -1, &p, s);
       }},
      {"QVFdPtAlLS2d", QV_E_INVALID_ARG,
       [](int* s) {
         GPosition2d p;
         double t;
         QVFindPointAlongLineString2d(&l, GPosition2d{0, 0}, 3, 1, &p, &t, s);
       }},
      {"QVExtrLS2d", QV_E_INVALID_ARG,
       [](int* s) {
         GLineString2d out{};
         QVExtractLineString2d(&l, 0, 1, &out, s);
       }},
      {"QVLSExtr2d", QV_E_INVALID_ARG,
       [](int* s) {
         const GPosition2d o{0, 0};
         const GVector2d x{1, 0};
         unsigned char code;
         double lo, hi;
         QVLineStringExtrema2d(&empty, &o, &x, &code, &lo, &hi, s);
       }},
      {"QVPtsSrtLn2d", QV_E_INVALID_ARG,
       [](int* s) {
         const GPosition2d o{0, 0};
         const GVector2d x{1, 0};
         int first;
         QVPointsSortOnLine2d(&o, &x, 1, &o, nullptr, nullptr, &first, s);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.trace);
    // A new recorder for each case, so that the lists compared below hold the reports of one call.
    qv::test::HookRecorder hooks;
    int status = -1;
    c.call(&status);
    EXPECT_EQ(status, c.status);
    // The whole list is compared, so a second report, for instance from a function called inside,
    // would fail the test as well.
    EXPECT_EQ(hooks.traces(), std::vector<std::string>{c.trace});
    EXPECT_EQ(hooks.errors(), (std::vector<qv::test::Error>{{c.status, c.trace}}));
    c.call(nullptr);  // a null status pointer is tolerated
  }
  // GetPoint calls the hooks only when it fails; GetLine has no trace of its own.
  qv::test::HookRecorder hooks;
  GPosition2d p;
  int status = -1;
  QVLineStringGetPoint2d(&l, 0, &p, &status);
  EXPECT_TRUE(hooks.traces().empty());
  GLine2d line;
  // The L has segments 0 and 1 only, so index 5 is refused, but by status alone.
  QVLineStringGetLine2d(l, 5, &line, &status);
  EXPECT_EQ(status, QV_E_INVALID_ARG);
  EXPECT_TRUE(hooks.traces().empty());
}

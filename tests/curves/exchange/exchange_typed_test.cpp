// Typed curves and complex strings into the exchange record.
#include <gtest/gtest.h>
#include <kelbra/eval.h>
#include <qvgeom2d.h>
#include <qvgeom2d/complex.h>

#include <cmath>
#include <vector>

#include "tests/curves/exchange/exchange_test_util.h"
#include "tests/support/alloc_failure.h"
#include "tests/support/geometry_assert.h"
#include "tests/support/numbers.h"
#include "tests/support/tolerance_scope.h"

using qv::test::pole_of;
using qv::test::record_point;
using qv::test::RecordPtr;

namespace {

using qv::test::kPi;

// Evaluates the point alone, so the one-element array holds the whole result. The status is
// checked with EXPECT because the ASSERT macros return no value and so cannot stand in a function
// that returns a point.
GPosition2d bspline_point(const GBspCurve2d& c, double u) {
  GPosition2d p[1];
  int status = -1;
  QVBspCurveEval2d(c, u, 0, p, &status);
  EXPECT_EQ(status, QV_OK);
  return p[0];
}

// Wraps a curve without copying it: the result points at the caller's variable, which must outlive
// it. The cast only fits the non-const payload field. Nothing here checks that the tag suits the
// payload, so each caller pairs them by hand.
GTypedCurve2d typed(const void* p, unsigned char tag) {
  return GTypedCurve2d{const_cast<void*>(p), tag};
}

// The chain borrows the vector's storage, so the vector must stay alive and must not grow while
// the chain is in use. Taking a non-const reference also keeps a temporary vector from being
// passed.
GComplexString2d chain_of(std::vector<GTypedCurve2d>& members) {
  return GComplexString2d{members.data(), static_cast<uint32_t>(members.size()), 0, 0};
}

// The chain's exchange record, owned. The pointer handed in is stale: the call must clear it
// before anything can fail.
RecordPtr record_of(const GComplexString2d& chain, int* status) {
  TAVbsp_curve* rec = reinterpret_cast<TAVbsp_curve*>(0x10);
  QVGComplexString2dToTAVbsp_curve(&chain, &rec, status);
  // Wrapped whatever the status was: a record made is released by its owner, and after a refusal
  // the tests compare the owner with nullptr.
  return RecordPtr(rec);
}

// Every allocation failure while the chain converts is reported (status 6, or 1 from the spline
// library's join) and leaves no block alive.
void expect_allocation_failures_reported(const GComplexString2d& chain) {
  // The owner returned by record_of is a temporary, so a record made in a run that succeeds is
  // gone before the lambda ends and is not counted as a block left alive.
  qv::test::for_each_allocation_failure([&](int* s) { record_of(chain, s); },
                                        {QV_E_NO_MEMORY, QV_E_FAILED});
}

}  // namespace

// The members run from (0, 0) to (2, 0), by a quarter circle about (2, 1) to (3, 1), then through
// (3, 3) to (1, 4). The arc goes counter-clockwise from 1.5 pi to 0 through the seam, so each
// member starts exactly where the one before it ends.
TEST(ExchangeFromComplexString, MembersJoinedEachOverOneUnit) {
  qv::test::ToleranceScope tol{1e-9, 1e-12};
  GLine2d line{{0, 0}, {1, 0}, 0.0, 2.0};
  GLine2d point_line{{2, 0}, {1, 0}, 0.0, 0.0};  // zero length at the first joint: dropped
  GArc2d arc{{{2, 1}, {1, 0}, 1.0, 1}, 1.5 * kPi, 0.0};
  std::vector<GPosition2d> pts{{3, 1}, {3, 3}, {1, 4}};
  GLineString2d ls{pts.data(), 3, QV_FORM_OPEN, QV_SCOPE_PLANAR};
  std::vector<GTypedCurve2d> members = {typed(&line, QV_TAG_LINE), typed(&point_line, QV_TAG_LINE),
                                        typed(&arc, QV_TAG_ARC), typed(&ls, QV_TAG_LINE_STRING)};
  GComplexString2d cs = chain_of(members);
  int status = -1;
  const RecordPtr rec = record_of(cs, &status);
  ASSERT_EQ(status, QV_OK);
  // A record has one order and one rational flag for all its pieces, so the order 2 polynomial
  // lines are raised to match the rational quadratic arc.
  EXPECT_EQ(rec->order, 3);
  EXPECT_EQ(rec->rational, 1);
  EXPECT_EQ(rec->knots[0], 0.0);
  EXPECT_EQ(rec->knots[rec->num_knots - 1], 3.0);  // three kept members
  GBspCurve2d arc_form{};
  // The arc is also converted by itself, to check that joining keeps its parametrisation: the
  // record at 1 + f must give the point this form has at f, not just some point on the same
  // circle.
  QVGArc2dToGBspCurve2d(&arc, &arc_form, &status);
  ASSERT_EQ(status, QV_OK);
  // The samples include both ends of each member, so a joint is checked from either side: the
  // record at 1 is compared with the line's end at f = 1 and with the arc's start at f = 0.
  for (int i = 0; i <= 20; ++i) {
    const double f = i / 20.0;
    SCOPED_TRACE(f);
    // The line is 2 long and covers one unit of the parameter, so f = 0.5 gives (1, 0).
    EXPECT_POS_NEAR(record_point(rec.get(), f), (GPosition2d{2 * f, 0}), 1e-12);
    EXPECT_POS_NEAR(record_point(rec.get(), 1 + f), bspline_point(arc_form, f), 1e-12);
    GPosition2d on_string;
    QVLineStringGetPositionFromRatio2d(&ls, f, &on_string, &status);
    EXPECT_POS_NEAR(record_point(rec.get(), 2 + f), on_string, 1e-12);
  }
  QVGBspCurveFreeMem2d(&arc_form, &status);

  // The same chain without the zero-length member gives the same record.
  std::vector<GTypedCurve2d> kept = {members[0], members[2], members[3]};
  const RecordPtr rec2 = record_of(chain_of(kept), &status);
  ASSERT_EQ(status, QV_OK);
  ASSERT_EQ(rec2->num_poles, rec->num_poles);
  // A pole takes three doubles. Exact equality is asked for, so the dropped member may not leave
  // even a rounding difference behind.
  for (int i = 0; i < 3 * rec->num_poles; ++i) EXPECT_EQ(rec2->poles[i], rec->poles[i]);

  expect_allocation_failures_reported(cs);
}

TEST(ExchangeFromComplexString, DegenerateAndSingleMembers) {
  qv::test::ToleranceScope tol{1e-9, 1e-12};
  // Both lines count as points under the distance tolerance of 1e-9: the first has length 0, the
  // second 1e-10. With every member degenerate, one is still kept so that there is a record to
  // return.
  GLine2d dot1{{1, 1}, {1, 0}, 0.0, 0.0}, dot2{{1, 1}, {0, 1}, 0.0, 1e-10};
  std::vector<GTypedCurve2d> dots = {typed(&dot1, QV_TAG_LINE), typed(&dot2, QV_TAG_LINE)};
  int status = -1;
  {
    const RecordPtr rec = record_of(chain_of(dots), &status);
    ASSERT_EQ(status, QV_OK);
    EXPECT_EQ(rec->num_poles, 2);  // the first member
    EXPECT_POS_NEAR(pole_of(*rec, 0), (GPosition2d{1, 1}), 0.0);
    // The zero tolerance tells the two members apart: the second line would end at (1, 1 + 1e-10),
    // so an exact (1, 1) can only come from the first.
    EXPECT_POS_NEAR(pole_of(*rec, 1), (GPosition2d{1, 1}), 0.0);
  }

  // One member: converted and its knots mapped onto [0, 1], never tested for degeneracy.
  GPosition2d poles[3] = {{0, 0}, {1, 2}, {2, 0}};
  double knots[6] = {2, 2, 2, 5, 5, 5};
  GBspCurve2d b{poles, nullptr, knots, -1.0, 3, 6, 0, nullptr, 3, QV_FORM_OPEN, QV_SCOPE_PLANAR, 0};
  std::vector<GTypedCurve2d> one = {typed(&b, QV_TAG_BSPLINE)};
  {
    const RecordPtr rec = record_of(chain_of(one), &status);
    ASSERT_EQ(status, QV_OK);
    // Each knot k becomes (k - 2) / 3, which takes 2 to 0 and 5 to 1.
    const double expected[] = {0, 0, 0, 1, 1, 1};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(rec->knots[i], expected[i]);
    EXPECT_EQ(knots[3], 5.0);  // the member itself is unchanged
  }
  // The same zero-length line that is dropped from a longer chain is accepted when it stands
  // alone.
  std::vector<GTypedCurve2d> one_dot = {typed(&dot1, QV_TAG_LINE)};
  record_of(chain_of(one_dot), &status);
  EXPECT_EQ(status, QV_OK);
}

TEST(ExchangeFromComplexString, Refusals) {
  qv::test::ToleranceScope tol{1e-9, 1e-12};
  GLine2d a{{0, 0}, {1, 0}, 0.0, 1.0}, b{{1, 0}, {0, 1}, 0.0, 1.0}, far{{5, 5}, {1, 0}, 0.0, 1.0};
  // The payload is not null, so the refusal has to come from the tag and not from a missing
  // record.
  double fit_payload[16] = {};
  struct Case {
    const char* name;
    std::vector<GTypedCurve2d> members;
    int status;
  };
  const Case cases[] = {
      {"fit-curve member after a converted one",
       {typed(&a, QV_TAG_LINE), typed(&b, QV_TAG_LINE), typed(fit_payload, QV_TAG_FIT_CURVE)},
       QV_E_INVALID_ARG},
      {"members that do not meet", {typed(&a, QV_TAG_LINE), typed(&far, QV_TAG_LINE)}, QV_E_FAILED},
      {"no members", {}, QV_E_INVALID_ARG},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Copied because the cases are const and chain_of needs a vector it can point into as
    // non-const.
    std::vector<GTypedCurve2d> members = c.members;
    int status = -1;
    const RecordPtr rec = record_of(chain_of(members), &status);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(rec, nullptr);
  }
}

// Chains that cannot be read as they claim: refused with status 5, no record made, nothing read
// beyond what is there. A chain that holds itself is refused once its nesting runs too deep,
// while a chain nested in another converts as its members.
TEST(ExchangeFromComplexString, ChainsThatCannotBeRead) {
  qv::test::ToleranceScope tol{1e-9, 1e-12};
  GLine2d a{{0, 0}, {1, 0}, 0.0, 1.0}, b{{1, 0}, {0, 1}, 0.0, 1.0};
  std::vector<GTypedCurve2d> pair = {typed(&a, QV_TAG_LINE), typed(&b, QV_TAG_LINE)};
  std::vector<GTypedCurve2d> hole = {typed(&a, QV_TAG_LINE), typed(nullptr, QV_TAG_LINE)};
  // Declared empty first because the loop needs its address, then filled in once the vector that
  // points back to it exists. The copy placed in the case table still leads to this variable, so
  // the cycle stays whole.
  GComplexString2d self{};
  std::vector<GTypedCurve2d> loop = {typed(&self, QV_TAG_COMPLEX_STRING)};
  self = chain_of(loop);
  GComplexString2d inner = chain_of(pair);
  std::vector<GTypedCurve2d> outer_members = {typed(&inner, QV_TAG_COMPLEX_STRING)};
  struct Case {
    const char* name;
    GComplexString2d chain;
    int status;
  };
  // The huge count must give the invalid argument status and not the out of memory one, so the
  // missing array has to be noticed before any allocation is sized by the count.
  const Case cases[] = {
      {"members counted but no array", {nullptr, 2, 0, 0}, QV_E_INVALID_ARG},
      {"a huge count but no array", {nullptr, UINT32_MAX, 0, 0}, QV_E_INVALID_ARG},
      {"a member without its record", chain_of(hole), QV_E_INVALID_ARG},
      {"a chain that holds itself", self, QV_E_INVALID_ARG},
      {"a chain nested in a chain", chain_of(outer_members), QV_OK},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int status = -1;
    const RecordPtr rec = record_of(c.chain, &status);
    EXPECT_EQ(status, c.status);
    if (c.status != QV_OK) {
      EXPECT_EQ(rec, nullptr);
      continue;
    }
    ASSERT_NE(rec, nullptr);
    // The nested pair gives what the pair alone would: two lines of two poles each, sharing the
    // one at (1, 0), hence three.
    EXPECT_EQ(rec->order, 2);
    EXPECT_EQ(rec->num_poles, 3);
  }
}

TEST(ExchangeFromComplexString, MoreMembersThanTheLocalList) {
  qv::test::ToleranceScope tol{1e-9, 1e-12};
  // 101 unit steps of a staircase: the member list comes from the heap.
  std::vector<GLine2d> lines;
  GPosition2d p{0, 0};
  for (int i = 0; i < 101; ++i) {
    // Even steps go right and odd steps go up, so 101 steps end at (51, 50), which p holds after
    // the loop.
    const GUnitVector2d u = i % 2 ? GUnitVector2d{0, 1} : GUnitVector2d{1, 0};
    lines.push_back({p, u, 0.0, 1.0});
    p = {p.x + u.x, p.y + u.y};
  }
  std::vector<GTypedCurve2d> members;
  // Addresses are taken only after the vector of lines is complete, since growing it could move
  // the elements. The loop variable is a reference for the same reason: a copy would leave
  // dangling pointers.
  for (const GLine2d& l : lines) members.push_back(typed(&l, QV_TAG_LINE));
  const GComplexString2d cs = chain_of(members);
  int status = -1;
  const RecordPtr rec = record_of(cs, &status);
  ASSERT_EQ(status, QV_OK);
  EXPECT_EQ(rec->order, 2);
  ASSERT_EQ(rec->num_poles, 102);
  EXPECT_POS_NEAR(pole_of(*rec, 101), p, 1e-12);
  // Each step covers one unit. After 57 steps, 29 to the right and 28 up, the curve is at (29,
  // 28), and half of the next upward step adds 0.5 to y.
  EXPECT_POS_NEAR(record_point(rec.get(), 57.5), (GPosition2d{29, 28.5}), 1e-12);
  expect_allocation_failures_reported(cs);
}

TEST(ExchangeFromTypedCurve, DispatchOnTheTag) {
  qv::test::ToleranceScope tol{1e-9, 1e-12};
  GLine2d line{{0, 0}, {1, 0}, 0.0, 1.0};
  std::vector<GPosition2d> pts{{0, 0}, {1, 0}, {1, 1}};
  GLineString2d ls{pts.data(), 3, QV_FORM_OPEN, QV_SCOPE_PLANAR};
  GRectangle2d rect{{0, 0}, {2, 0}, 0.5};
  GEllipse2d ellipse{{0, 0}, {2, 0}, 0.5, 1};
  GArc2d arc{{{0, 0}, {1, 0}, 1.0, 1}, 0.0, kPi};
  GPosition2d poles[3] = {{0, 0}, {1, 2}, {2, 0}};
  double knots[6] = {0, 0, 0, 1, 1, 1};
  GBspCurve2d b{poles, nullptr, knots, -1.0, 3, 6, 0, nullptr, 3, QV_FORM_OPEN, QV_SCOPE_PLANAR, 0};
  GLine2d to_b{{-1, 0}, {1, 0}, 0.0, 1.0};  // ends at the B-spline's start (0, 0)
  std::vector<GTypedCurve2d> chain = {typed(&to_b, QV_TAG_LINE), typed(&b, QV_TAG_BSPLINE)};
  GComplexString2d cs = chain_of(chain);
  double payload[16] = {};
  struct Case {
    const char* name;
    GTypedCurve2d tc;
    int status, order, poles;
  };
  // The pole counts follow from the pieces. A rectangle repeats its first corner, giving 5.
  // Quadratic pieces share their end poles, so n of them need 2n + 1: 7 for the ellipse in three,
  // 5 for the half circle in two. In the complex string the line is raised to three poles and
  // shares one with the B-spline: 3 + 3 - 1 = 5.
  const Case cases[] = {
      {"line", typed(&line, QV_TAG_LINE), QV_OK, 2, 2},
      {"line string", typed(&ls, QV_TAG_LINE_STRING), QV_OK, 2, 3},
      {"rectangle", typed(&rect, QV_TAG_RECTANGLE), QV_OK, 2, 5},
      {"complex string", typed(&cs, QV_TAG_COMPLEX_STRING), QV_OK, 3, 5},
      {"ellipse", typed(&ellipse, QV_TAG_ELLIPSE), QV_OK, 3, 7},
      {"arc", typed(&arc, QV_TAG_ARC), QV_OK, 3, 5},
      {"B-spline", typed(&b, QV_TAG_BSPLINE), QV_OK, 3, 3},
      {"fit curve", typed(payload, QV_TAG_FIT_CURVE), QV_E_INVALID_ARG, 0, 0},
      {"point", typed(payload, QV_TAG_POINT), QV_E_INVALID_ARG, 0, 0},
      {"series", typed(payload, QV_TAG_PAR_SERIES), QV_E_INVALID_ARG, 0, 0},
      {"unknown tag", typed(payload, 7), QV_E_INVALID_ARG, 0, 0},
      {"no payload", typed(nullptr, QV_TAG_LINE), QV_E_INVALID_ARG, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Stale on purpose, as in record_of: a refusal must clear the pointer before the owner below
    // takes it.
    TAVbsp_curve* rec = reinterpret_cast<TAVbsp_curve*>(0x10);
    int status = -1;
    QVGTypedCurve2dToTAVbsp_curve(&c.tc, &rec, &status);
    RecordPtr owner(rec);
    // Fatal, because the checks after the branch read through rec.
    ASSERT_EQ(status, c.status);
    if (c.status != QV_OK) {
      EXPECT_EQ(rec, nullptr);
      continue;
    }
    EXPECT_EQ(rec->order, c.order);
    EXPECT_EQ(rec->num_poles, c.poles);
  }
}

// The offset of a typed curve, through its kind's offset.
#include <gtest/gtest.h>
#include <qvgeom2d.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "tests/support/alloc_failure.h"
#include "tests/support/geometry_assert.h"
#include "tests/support/tolerance_scope.h"

namespace {

// Drives one entry point, QVTypedCurveOffset2d, with curves of different kinds and checks that the
// result has the expected type, or that a refusal leaves the output alone. Results are probed with
// a point known to lie on the exact offset instead of being compared field by field. Outputs start
// from recognisable values, a null payload and an origin of -7, so a write or its absence shows.
// The last test calls twice on the same output, because a payload already held is filled again and
// not replaced.
class TypedOffset : public testing::Test {
 protected:
  qv::test::ToleranceScope tol{1e-6, 1e-12};
};

TEST_F(TypedOffset, EachKindGivesItsExactOffset) {
  GLine2d line{{0, 0}, {1, 0}, 0, 10};
  std::vector<GPosition2d> pts{{0, 0}, {10, 0}, {10, 10}};
  GLineString2d ls{pts.data(), 3, 1, 1};
  GRectangle2d rect{{0, 0}, {10, 0}, 0.4};
  GEllipse2d circle{{0, 0}, {3, 0}, 1.0, 1};
  GArc2d arc{{{0, 0}, {3, 0}, 1.0, 1}, 0, 1.5};
  GTypedCurve2d member{&line, QV_TAG_LINE};
  GComplexString2d chain{&member, 1, 1, 1};
  struct Case {
    const char* name;
    GTypedCurve2d curve;
    GPosition2d side;
    unsigned char type;
    GPosition2d probe;  // a point the offset passes through
  };
  // At distance 1 the probes are exact points of the results: (9, 1) is the L's inner corner, (1,
  // 1) a corner of the shrunken rectangle, (2, 0) the start of the arc reduced from radius 3 to 2.
  // The chain of one line gives a plain line, not a chain.
  const Case cases[] = {
      {"line", {&line, QV_TAG_LINE}, {5, 5}, QV_TAG_LINE, {3, 1}},
      {"line string", {&ls, QV_TAG_LINE_STRING}, {5, 3}, QV_TAG_LINE_STRING, {9, 1}},
      {"rectangle", {&rect, QV_TAG_RECTANGLE}, {5, 2}, QV_TAG_RECTANGLE, {1, 1}},
      {"circle", {&circle, QV_TAG_ELLIPSE}, {0, 9}, QV_TAG_ELLIPSE, {4, 0}},
      {"arc", {&arc, QV_TAG_ARC}, {0.1, 0.1}, QV_TAG_ARC, {2, 0}},
      {"one-member chain", {&chain, QV_TAG_COMPLEX_STRING}, {5, -5}, QV_TAG_LINE, {3, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GTypedCurve2d out{};
    const double distance = 1;
    const int mode = 0;
    int origins[1] = {-7}, st = -1;
    QVTypedCurveOffset2d(&c.curve, &c.side, &distance, &mode, &out, origins, &st);
    ASSERT_EQ(st, QV_OK);
    EXPECT_EQ(out.type, c.type);
    EXPECT_EQ(origins[0], 0);
    double d = 0;
    QVMinDistPtTCv2d(&out, &c.probe, &d, &st);
    EXPECT_NEAR(d, 0, 1e-9);
    QVGTypedCurveFreeMem2d(&out, &st);
  }
}

TEST_F(TypedOffset, RefusedKindsAndSplitsLeaveTheResultAsItWas) {
  GEllipse2d ellipse{{0, 0}, {3, 0}, 0.3, 1};  // minor radius 0.9
  // A closed dumbbell whose inward offset splits in two.
  std::vector<GPosition2d> pts{{0, 0},   {10, 0}, {10, 3}, {6, 3}, {6, 1.5},
                               {4, 1.5}, {4, 3},  {0, 3},  {0, 0}};
  GLineString2d ls{pts.data(), static_cast<int32_t>(pts.size()), 0, 0};
  GLine2d a{{0, 0}, {1, 0}, 0, 1}, b{{1, 0}, {0, 1}, 0, 1};
  GTypedCurve2d members[2] = {{&a, QV_TAG_LINE}, {&b, QV_TAG_LINE}};
  GComplexString2d chain{members, 2, 1, 1};
  struct Case {
    const char* name;
    GTypedCurve2d curve;
    GPosition2d side;
    int mode, status;
  };
  // The neck is 1.5 high and cannot hold offsets of 1 from both its sides, so the string falls
  // into two results and one typed curve cannot carry them. With mode 2 the same string gets
  // QV_E_INVALID_ARG instead: the mode is judged before the split matters.
  const Case cases[] = {
      {"ellipse inward beyond its minor radius",
       {&ellipse, QV_TAG_ELLIPSE},
       {0, 0},
       0,
       QV_E_INVALID_ARG},
      {"split", {&ls, QV_TAG_LINE_STRING}, {2, 1.5}, 0, QV_E_BAD_TYPE},
      {"line string mode 2", {&ls, QV_TAG_LINE_STRING}, {2, 1.5}, 2, QV_E_INVALID_ARG},
      {"chain of two", {&chain, QV_TAG_COMPLEX_STRING}, {5, 5}, 0, QV_E_INVALID_ARG},
      {"point", {&a, QV_TAG_POINT}, {5, 5}, 0, QV_E_INVALID_ARG},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GTypedCurve2d out{};
    const double distance = 1;
    int origins[1] = {-7}, st = -1;
    QVTypedCurveOffset2d(&c.curve, &c.side, &distance, &c.mode, &out, origins, &st);
    EXPECT_EQ(st, c.status);
    EXPECT_EQ(out.pCurve, nullptr);
    EXPECT_EQ(origins[0], -7);
  }
}

TEST_F(TypedOffset, LineStringModeOneRoundsItsCorners) {
  // The L offset outward through its B-spline form: a quarter circle of radius 1 about the
  // corner, so the length is 10 + 10 + pi / 2.
  std::vector<GPosition2d> pts{{0, 0}, {10, 0}, {10, 10}};
  GLineString2d ls{pts.data(), 3, 0, 0};
  const GTypedCurve2d curve{&ls, QV_TAG_LINE_STRING};
  const GPosition2d side{5, -3};
  const double distance = 1;
  const int mode = 1;
  GTypedCurve2d out{};
  int st = -1;
  QVTypedCurveOffset2d(&curve, &side, &distance, &mode, &out, nullptr, &st);
  ASSERT_EQ(st, QV_OK);
  ASSERT_EQ(out.type, QV_TAG_BSPLINE);
  double length = 0;
  QVTypedCurveLength2d(&out, &length, &st);
  EXPECT_NEAR(length, 20 + std::numbers::pi / 2, 1e-3);
  // The middle of the quarter circle about (10, 0). A sharp corner at (11, -1) would pass about
  // 0.29 from this point, and the length would be 22 instead of about 21.57.
  GPosition2d corner{10 + std::sqrt(0.5), -std::sqrt(0.5)};
  double d = 0;
  QVMinDistPtTCv2d(&out, &corner, &d, &st);
  EXPECT_NEAR(d, 0, 1e-3);
  QVGTypedCurveFreeMem2d(&out, &st);
}

TEST_F(TypedOffset, LineStringResultGoesIntoAHeldPayloadWithoutLeaking) {
  std::vector<GPosition2d> pts{{0, 0}, {10, 0}, {10, 10}};
  GLineString2d ls{pts.data(), 3, 1, 1};
  const GTypedCurve2d curve{&ls, QV_TAG_LINE_STRING};
  const GPosition2d side{5, 3};
  const double distance = 1;
  const int mode = 0;
  qv::test::for_each_allocation_failure([&](int* st) {
    GTypedCurve2d out{};
    QVTypedCurveOffset2d(&curve, &side, &distance, &mode, &out, nullptr, st);
    if (*st != QV_OK) {
      EXPECT_EQ(out.pCurve, nullptr);
      return;
    }
    // A second offset into the payload the first one made; on failure it stays as it was.
    void* held = out.pCurve;
    // The status of this call is left unchecked on purpose of the loop: whether it succeeds or
    // runs out of memory, the payload pointer and type have to be the same as before.
    QVTypedCurveOffset2d(&curve, &side, &distance, &mode, &out, nullptr, st);
    EXPECT_EQ(out.pCurve, held);
    EXPECT_EQ(out.type, QV_TAG_LINE_STRING);
    // A separate status keeps the release from overwriting the offset's result in *st.
    int local = -1;
    QVGTypedCurveFreeMem2d(&out, &local);
  });
}

}  // namespace

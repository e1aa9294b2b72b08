// Allocation, release and copies of B-spline records.
#include <gtest/gtest.h>
#include <qvgeom2d.h>

#include <climits>
#include <cstring>
#include <vector>

#include "tests/curves/bspline/bspline_fixture.h"
#include "tests/support/alloc_failure.h"
#include "tests/support/corpus.h"
#include "tests/support/hook_recorder.h"
#include "tests/support/message_capture.h"
#include "tests/support/tolerance_scope.h"

namespace {

using qv::test::SplineData;

// Five poles and order 3 need 8 knots. Knot 1 has multiplicity 2, the degree, so the curve passes
// through (0, 1). The middle weights, the cosine of 45 degrees, make each of the two spans a
// quarter of the unit circle.
SplineData rational_quadratic() {
  SplineData d;
  d.order = 3;
  d.poles = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}};
  d.knots = {0, 0, 0, 1, 1, 2, 2, 2};
  d.weights = {1, 0.7071067811865476, 1, 0.7071067811865476, 1};
  return d;
}

// Compares bit for bit, since a copy has no reason to round. The counts are asserted first because
// they size the memcmp calls. The knot array is measured as numPoles + order, not by numKnots.
// pCurve is left out, so a test with an associated curve has to check it itself.
void expect_same_curve(const GBspCurve2d& a, const GBspCurve2d& b) {
  ASSERT_EQ(a.numPoles, b.numPoles);
  ASSERT_EQ(a.order, b.order);
  EXPECT_EQ(a.numKnots, b.numKnots);
  EXPECT_EQ(a.rational, b.rational);
  EXPECT_EQ(a.length, b.length);
  EXPECT_EQ(a.form, b.form);
  EXPECT_EQ(a.scope, b.scope);
  EXPECT_EQ(a.properties, b.properties);
  EXPECT_EQ(0, std::memcmp(a.pPoles, b.pPoles, a.numPoles * sizeof(GPosition2d)));
  EXPECT_EQ(0, std::memcmp(a.pKnots, b.pKnots, (a.numPoles + a.order) * sizeof(double)));
  // Both weight arrays must be present or both absent before a's pointer alone may decide whether
  // b's is read.
  ASSERT_EQ(a.pWeights == nullptr, b.pWeights == nullptr);
  if (a.pWeights) {
    EXPECT_EQ(0, std::memcmp(a.pWeights, b.pWeights, a.numPoles * sizeof(double)));
  }
}

}  // namespace

TEST(BspMemory, AllocSizesTheArraysAndFreeReleasesThem) {
  struct Case {
    int numPoles;
    int rational;
    bool poles;
    bool weights;
    uint32_t numKnots;
  };
  // Five poles of order 3 need 5 + 3 = 8 knots. Zero poles still give a record, but one without
  // arrays and with no knots counted.
  const Case cases[] = {{5, 0, true, false, 8}, {5, 3, true, true, 8}, {0, 1, false, false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.numPoles << " poles, rational " << c.rational);
    GBspCurve2d* curve = nullptr;
    int status = -1;
    QVBspCurveAlloc2d(&curve, c.numPoles, 3, c.rational, &status);
    ASSERT_EQ(status, QV_OK);
    ASSERT_NE(curve, nullptr);
    EXPECT_EQ(curve->numPoles, static_cast<uint32_t>(c.numPoles));
    EXPECT_EQ(curve->numKnots, c.numKnots);
    EXPECT_EQ(curve->pPoles != nullptr, c.poles);
    EXPECT_EQ(curve->pKnots != nullptr, c.poles);
    EXPECT_EQ(curve->pWeights != nullptr, c.weights);
    // The stored flag follows the weights array, not the argument: 3 is stored as 1 for five
    // poles, and 1 is stored as 0 when there are no poles to weight.
    EXPECT_EQ(curve->rational, c.weights ? 1 : 0);
    EXPECT_EQ(curve->pCurve, nullptr);
    if (c.poles) {  // the arrays hold what the counts say
      for (int i = 0; i < c.numPoles; ++i) curve->pPoles[i] = {1.0 * i, 2.0};
      for (uint32_t i = 0; i < curve->numKnots; ++i) curve->pKnots[i] = i;
    }
    QVBspCurveFree2d(curve, &status);
    EXPECT_EQ(status, QV_OK);
  }
  // A non-null start value, never dereferenced, shows that the refused call writes null instead of
  // leaving the caller's pointer alone.
  GBspCurve2d* curve = reinterpret_cast<GBspCurve2d*>(0x1);
  int status = -1;
  QVBspCurveAlloc2d(&curve, -1, 3, 0, &status);
  EXPECT_EQ(status, QV_E_INVALID_ARG);
  EXPECT_EQ(curve, nullptr);
  QVBspCurveAlloc2d(&curve, INT_MAX, 3, 0, &status);  // more bytes than an allocation can take
  EXPECT_EQ(status, QV_E_NO_MEMORY);
  EXPECT_EQ(curve, nullptr);
  QVBspCurveFree2d(nullptr, &status);
  EXPECT_EQ(status, QV_OK);
}

TEST(BspMemory, AllocFailuresLeaveNothingAllocated) {
  qv::test::for_each_allocation_failure([](int* status) {
    GBspCurve2d* curve = reinterpret_cast<GBspCurve2d*>(0x1);
    QVBspCurveAlloc2d(&curve, 6, 4, 1, status);
    // On failure the output must be null, so the caller has nothing to release. Only a successful
    // run goes on to the free below.
    if (*status != QV_OK) {
      EXPECT_EQ(curve, nullptr);
      return;
    }
    int s = 0;
    QVBspCurveFree2d(curve, &s);
  });
}

// Unlike QVBspCurveAlloc2d, this call fills a record the caller owns. After a failure the order
// and counts are set all the same and the arrays already obtained stay in the record, so the
// caller has to release them.
TEST(BspMemory, AllocMemFailsWithStatus1AndKeepsWhatItGot) {
  qv::test::for_each_allocation_failure(
      [](int* status) {
        GBspCurve2d c;
        // With every byte set to garbage, the checks below can pass only on values the call wrote.
        // The release also depends on this: an array pointer left at the pattern would be freed as
        // if it were real.
        std::memset(&c, 0xAB, sizeof c);
        QVGBspCurve2dAllocMem(4, 3, 1, &c, status);
        EXPECT_EQ(c.order, 3);
        EXPECT_EQ(c.numPoles, 4u);
        EXPECT_EQ(c.numKnots, 7u);
        EXPECT_EQ(c.pCurve, nullptr);
        int s = 0;
        QVGBspCurveFreeMem2d(&c, &s);  // the caller's release after a failure
        EXPECT_EQ(c.pPoles, nullptr);
        EXPECT_EQ(c.numPoles, 0u);
      },
      {QV_E_FAILED});
  GBspCurve2d c{};
  int status = -1;
  QVGBspCurve2dAllocMem(-2, 3, 0, &c, &status);
  EXPECT_EQ(status, QV_E_INVALID_ARG);
}

TEST(BspMemory, ByNullTouchesOnlyArraysCountsFlagAndLength) {
  GBspCurve2d c;
  // The pattern is non-zero, so a field cleared by mistake differs from the copy in before. The
  // array pointers are garbage too, which means the call may only null them and must not release
  // what they point to.
  std::memset(&c, 0x5A, sizeof c);
  const GBspCurve2d before = c;
  int status = -1;
  QVGBspCurveByNull2d(&c, &status);
  EXPECT_EQ(status, QV_OK);
  EXPECT_EQ(c.pPoles, nullptr);
  EXPECT_EQ(c.pWeights, nullptr);
  EXPECT_EQ(c.pKnots, nullptr);
  EXPECT_EQ(c.numPoles, 0u);
  EXPECT_EQ(c.numKnots, 0u);
  EXPECT_EQ(c.rational, 0);
  // A length of -1 marks it as not computed.
  EXPECT_EQ(c.length, -1.0);
  EXPECT_EQ(c.order, before.order);
  EXPECT_EQ(c.form, before.form);
  EXPECT_EQ(c.scope, before.scope);
  EXPECT_EQ(c.properties, before.properties);
  EXPECT_EQ(c.pCurve, before.pCurve);
}

TEST(BspMemory, CopyIsExactAndRefusesMissingArrays) {
  SplineData d = rational_quadratic();
  GBspCurve2d src = d.record();
  src.length = 3.5;
  src.form = 2;
  src.scope = 1;
  src.properties = 3;
  qv::test::OwnedSpline dst(d);
  GBspCurve2d& out = *dst;
  // The destination was built from the same data as the source, so without this the poles would
  // match even if none were copied.
  std::memset(out.pPoles, 0, 5 * sizeof(GPosition2d));
  int status = -1;
  QVBspCurveCopy2d(&src, dst.get(), &status);
  EXPECT_EQ(status, QV_OK);
  expect_same_curve(src, out);

  // Refused, nothing written: missing poles, knots, or weights for a rational source.
  struct Case {
    const char* name;
    int missing;
  };
  for (const Case& c : {Case{"poles", 0}, Case{"knots", 1}, Case{"weights", 2}}) {
    SCOPED_TRACE(c.name);
    // A shallow copy that shares dst's arrays: nulling a pointer here leaves dst, which still has
    // to release them, unchanged.
    GBspCurve2d target = out;
    if (c.missing == 0) target.pPoles = nullptr;
    if (c.missing == 1) target.pKnots = nullptr;
    if (c.missing == 2) target.pWeights = nullptr;
    // 99 differs from the source's 3.5, so a length written before the refusal would show.
    target.length = 99;
    QVBspCurveCopy2d(&src, &target, &status);
    EXPECT_EQ(status, QV_E_INVALID_ARG);
    EXPECT_EQ(target.length, 99);
  }
}

TEST(BspMemory, CopyOfAPolynomialCurveReleasesTheDestinationWeights) {
  // A rational destination receiving a polynomial curve: its weights array is released (the
  // test main fails the test if it is left alive) and the pointer nulled.
  SplineData r = rational_quadratic();
  qv::test::OwnedSpline dst(r);
  ASSERT_NE(dst->pWeights, nullptr);
  SplineData p = rational_quadratic();
  p.weights.clear();
  const GBspCurve2d src = p.record();
  int status = -1;
  QVBspCurveCopy2d(&src, dst.get(), &status);
  EXPECT_EQ(status, QV_OK);
  EXPECT_EQ(dst->pWeights, nullptr);
  EXPECT_EQ(dst->rational, 0);
  // A destination sharing the source's weights keeps them: nothing is released twice.
  GBspCurve2d shared = src;
  SplineData q = rational_quadratic();
  GBspCurve2d alias = q.record();
  // These weights live in q's vector, not in library memory, so a release by the copy would be an
  // error. The target gets the same pointer through alias, and the copy must notice that both are
  // equal and only null its own.
  shared.pWeights = alias.pWeights;
  shared.rational = 0;
  GBspCurve2d target = alias;
  target.pPoles = q.poles.data();
  QVBspCurveCopy2d(&shared, &target, &status);
  EXPECT_EQ(status, QV_OK);
  EXPECT_EQ(target.pWeights, nullptr);
}

TEST(BspMemory, CopyOfAnAssociatedCurve) {
  SplineData d = rational_quadratic();
  qv::test::TypedCurve assoc = qv::test::line({1, 2}, {3, 5});
  GBspCurve2d src = d.record();
  src.pCurve = assoc.get();
  qv::test::OwnedSpline dst(d);
  int status = -1;
  QVBspCurveCopy2d(&src, dst.get(), &status);  // the destination has no associated record
  EXPECT_EQ(status, QV_E_INVALID_ARG);
  qv::test::TypedCurve target = qv::test::make_typed(QV_TAG_LINE);
  // The copy writes into the record the destination already points to, which is why target can be
  // read directly afterwards.
  dst->pCurve = target.get();
  QVBspCurveCopy2d(&src, dst.get(), &status);
  EXPECT_EQ(status, QV_OK);
  EXPECT_EQ(target.as<GLine2d>().rootPoint.x, 1.0);
  EXPECT_EQ(target.as<GLine2d>().end, assoc.as<GLine2d>().end);
  // An associated curve of a kind the typed copy refuses: its status comes through.
  GTypedCurve2d empty{nullptr, QV_TAG_LINE};
  src.pCurve = &empty;
  QVBspCurveCopy2d(&src, dst.get(), &status);
  EXPECT_EQ(status, QV_E_INVALID_ARG);
  // The line record belongs to target, so dst gives up its pointer before either is destroyed.
  dst->pCurve = nullptr;
}

TEST(BspMemory, CopyWithOptionAllocatesWhenAsked) {
  SplineData d = rational_quadratic();
  const GBspCurve2d src = d.record();
  qv::test::for_each_allocation_failure(
      [&](int* status) {
        GBspCurve2d dst{};
        QVBspCurveCopyWithOption2d(&src, &dst, 1, status);
        if (*status == QV_OK) expect_same_curve(src, dst);
        int s = 0;
        // Runs after success and failure alike: the arrays a failed copy did obtain are still in
        // dst.
        QVGBspCurveFreeMem2d(&dst, &s);
      },
      {QV_E_FAILED});
  GBspCurve2d empty{};
  int status = -1;
  QVBspCurveCopyWithOption2d(&src, &empty, 0, &status);  // no arrays, none asked for
  EXPECT_EQ(status, QV_E_INVALID_ARG);
}

TEST(BspMemory, CopyPostValidatesWhenAsked) {
  qv::test::ValidationScope validation(true, true);
  SplineData d = rational_quadratic();
  GBspCurve2d src = d.record();
  src.form = 9;  // invalid, yet copied with status 0
  qv::test::OwnedSpline dst(d);
  // Both recorders start after the destination is built, so they see the copy and not the set-up.
  qv::test::MessageCapture messages;
  qv::test::HookRecorder hooks;
  int status = -1;
  QVBspCurveCopy2d(&src, dst.get(), &status);
  EXPECT_EQ(status, QV_OK);
  // Exactly one message is expected: the bad form is reported once for the whole copy, and the
  // status stays QV_OK.
  EXPECT_EQ(messages.messages(), std::vector<std::string>{"GBspCurve2d: form out of range"});
  ASSERT_FALSE(hooks.traces().empty());
  EXPECT_EQ(hooks.traces().back(), "QVGCvCopy2d");
  // Validation is still on when dst is destroyed, so its form goes back into range first.
  dst->form = 1;
}

// The fit-curve record: memory, copy, reversal, transformation, box, validation, and its row
// of the kind table through the typed-curve operations.
#include <gtest/gtest.h>
#include <qvgeom2d.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/support/alloc_failure.h"
#include "tests/support/geometry_assert.h"
#include "tests/support/hook_recorder.h"
#include "tests/support/message_capture.h"

namespace {

// A fit curve whose arrays come from the library, released at scope exit.
class OwnedFit {
 public:
  // Arrays are copied element by element into what the library allocated. The library is told
  // whether parameters are wanted but not how many, so pars must be empty or hold one value per
  // point. A longer list would be written past its array.
  OwnedFit(std::vector<GPosition2d> points, std::vector<double> pars = {},
           std::vector<double> knots = {}) {
    int s = -1;
    QVFitCurveAlloc2d(static_cast<unsigned>(points.size()), pars.empty() ? 0 : 1,
                      static_cast<int>(knots.size()), &f_, &s);
    // EXPECT and not ASSERT, because a fatal assertion returns from the function, which a
    // constructor does not allow.
    EXPECT_EQ(s, QV_OK);
    for (std::size_t i = 0; i < points.size(); ++i) f_.pPoints[i] = points[i];
    for (std::size_t i = 0; i < pars.size(); ++i) f_.pars[i] = pars[i];
    for (std::size_t i = 0; i < knots.size(); ++i) f_.pKnots[i] = knots[i];
    // The allocation call is not given a type or an order, so both are filled in here. A test that
    // needs another type overwrites it afterwards, as ValidationMessages does with QV_FIT_WITHIN.
    f_.fitType = QV_FIT_THROUGH;
    f_.order = 4;
  }
  // The destructor releases the arrays, so a copied wrapper would release the same ones a second
  // time.
  OwnedFit(const OwnedFit&) = delete;
  OwnedFit& operator=(const OwnedFit&) = delete;
  ~OwnedFit() {
    int s = -1;
    QVFitCurveFreeMem2d(&f_, &s);
  }
  // The pointer stays valid as long as the wrapper lives. Copying the record it points to copies
  // the array pointers and not the arrays, so such a copy must never be released itself.
  GFitCurve2d* get() { return &f_; }
  GFitCurve2d* operator->() { return &f_; }

 private:
  // Value-initialised, so the array pointers are null and the counts zero before the library fills
  // the record.
  GFitCurve2d f_{};
};

// The verdict, the messages in order, and the traces: the duplicate-point test the validation
// calls, then the validation's own.
void expect_verdict(const GFitCurve2d& f, const std::vector<std::string>& expected,
                    bool points = true) {
  // Both recorders are constructed before the call so that they are in place when the validation
  // emits its messages and traces.
  qv::test::MessageCapture messages;
  qv::test::HookRecorder hooks;
  int valid = -1, s = -1;
  QVFitCurveValid2d(&f, &valid, &s);
  // An invalid curve is still a successful call: the verdict goes to valid and the status stays
  // QV_OK.
  EXPECT_EQ(s, QV_OK);
  EXPECT_EQ(valid, expected.empty() ? 1 : 0);
  EXPECT_EQ(messages.messages(), expected);
  // With points false the record has no point array, the duplicate-point test is not reached, and
  // the validation leaves its own trace alone.
  const std::vector<std::string> traces = points ? std::vector<std::string>{"QVDblPts", "QVFCVal2d"}
                                                 : std::vector<std::string>{"QVFCVal2d"};
  EXPECT_EQ(hooks.traces(), traces);
}

// First and last points are equal, which the closed form requires. The validation test below shows
// that this pair does not count as a duplicate.
const std::vector<GPosition2d> kSquareish = {{0, 0}, {2, 0}, {3, 2}, {1, 3}, {0, 0}};

TEST(FitCurveRecord, AllocationAndRelease) {
  GFitCurve2d f{};
  int s = -1;
  QVFitCurveAlloc2d(5, 1, 9, &f, &s);
  ASSERT_EQ(s, QV_OK);
  EXPECT_EQ(f.numPoints, 5u);
  EXPECT_EQ(f.numKnots, 9);
  EXPECT_NE(f.pPoints, nullptr);
  EXPECT_NE(f.pars, nullptr);
  EXPECT_NE(f.pKnots, nullptr);
  QVFitCurveFreeMem2d(&f, &s);
  EXPECT_EQ(f.pPoints, nullptr);
  EXPECT_EQ(f.pKnots, nullptr);
  EXPECT_EQ(f.numPoints, 0u);
  QVFitCurveFreeMem2d(&f, &s);  // a second release does nothing
  // A null record is accepted too and reports QV_OK.
  QVFitCurveFreeMem2d(nullptr, &s);
  EXPECT_EQ(s, QV_OK);
  // A failed allocation must leave all three pointers null, with no array half handed over. The
  // release runs after success and failure alike, so it also has to cope with a record that never
  // got its arrays.
  qv::test::for_each_allocation_failure([](int* status) {
    GFitCurve2d g{};
    QVFitCurveAlloc2d(200, 1, 30, &g, status);
    if (*status != QV_OK) {
      EXPECT_EQ(g.pPoints, nullptr);
      EXPECT_EQ(g.pars, nullptr);
      EXPECT_EQ(g.pKnots, nullptr);
    }
    int ignored = 0;
    QVFitCurveFreeMem2d(&g, &ignored);
  });
}

TEST(FitCurveRecord, CopyAndReverse) {
  OwnedFit src({{0, 0}, {1, 0}, {3, 1}}, {0, 1, 3}, {0, 0, 0, 0, 1, 3, 3, 3, 3});
  src->inpStTan = 1;
  src->startTan = {1, 0};
  src->inpEndTan = 0;
  src->endTan = {0, 0};
  src->fitTol = 0.25;
  // The targets already have matching array sizes and are filled with 9, a value absent from the
  // source, so every value checked below must have been written by the call.
  OwnedFit copy({{9, 9}, {9, 9}, {9, 9}}, {9, 9, 9}, std::vector<double>(9, 9.0));
  int s = -1;
  QVFitCurveCopy2d(src.get(), copy.get(), &s);
  ASSERT_EQ(s, QV_OK);
  EXPECT_EQ(copy->pPoints[2].x, 3.0);
  EXPECT_EQ(copy->pars[2], 3.0);
  EXPECT_EQ(copy->pKnots[5], 3.0);
  EXPECT_EQ(copy->fitTol, 0.25);
  OwnedFit rev({{9, 9}, {9, 9}, {9, 9}}, {9, 9, 9}, std::vector<double>(9, 9.0));
  QVFitCurveReverse2d(src.get(), rev.get(), &s);
  ASSERT_EQ(s, QV_OK);
  EXPECT_EQ(rev->pPoints[0].x, 3.0);
  // Reversal mirrors each parameter in the range and turns the order round: 0, 1, 3 becomes 3-3,
  // 3-1, 3-0, which is 0, 2, 3. The knots follow the same rule, so the inner knot 1 becomes 2.
  EXPECT_EQ(std::vector<double>(rev->pars, rev->pars + 3), (std::vector<double>{0, 2, 3}));
  EXPECT_EQ(std::vector<double>(rev->pKnots, rev->pKnots + 9),
            (std::vector<double>{0, 0, 0, 0, 2, 3, 3, 3, 3}));
  // The tangents change ends together with their flags, and the sense of travel flips, so the
  // start tangent (1, 0) arrives as the end tangent (-1, 0).
  EXPECT_EQ(rev->inpEndTan, 1);
  EXPECT_EQ(rev->endTan.x, -1.0);
  EXPECT_EQ(rev->inpStTan, 0);
  // Reversed in place twice: the record as it was.
  QVFitCurveReverse2d(rev.get(), rev.get(), &s);
  QVFitCurveReverse2d(rev.get(), rev.get(), &s);
  // The middle parameter goes 2, 1, 2. A single reversal would leave 1 here.
  EXPECT_EQ(rev->pars[1], 2.0);
  // A target without parameters for a source with them: refused.
  OwnedFit bare({{0, 0}, {0, 0}, {0, 0}});
  QVFitCurveCopy2d(src.get(), bare.get(), &s);
  EXPECT_EQ(s, QV_E_INVALID_ARG);
  QVFitCurveReverse2d(src.get(), bare.get(), &s);
  EXPECT_EQ(s, QV_E_INVALID_ARG);
}

TEST(FitCurveRecord, TransformAllocatesWhatTheTargetLacksAndBox) {
  OwnedFit src({{0, 0}, {1, 0}, {3, 1}}, {0, 1, 3});
  src->inpStTan = 1;
  src->startTan = {1, 0};
  GTransf2d t;
  const GPosition2d centre{0, 0};
  // acos(0) is a quarter turn. The translation is set after this call, since the call fills in the
  // record. The point (3, 1) turns to (-1, 3) and shifts to (4, 3).
  OvTransfRotation(&t, &centre, std::acos(0.0));
  t.translation.x = 5;
  // All pointers are null, so the transform has to allocate the arrays, and the caller has to
  // release them.
  GFitCurve2d target{};
  int s = -1;
  QVFitCurveTransform2d(src.get(), &t, &target, &s);
  ASSERT_EQ(s, QV_OK);
  EXPECT_POS_NEAR(target.pPoints[2], (GPosition2d{4, 3}), 1e-14);
  // A tangent is a direction: it turns with the rotation but ignores the shift by 5.
  EXPECT_POS_NEAR((GPosition2d{target.startTan.x, target.startTan.y}), (GPosition2d{0, 1}), 1e-15);
  ASSERT_NE(target.pars, nullptr);
  EXPECT_EQ(target.pars[2], 3.0);
  GBox2d box;
  QVFitCurveRangeBox2d(&target, &box, &s);
  // The moved points are (5, 0), (5, 1) and (4, 3), which gives the corners (4, 0) and (5, 3).
  EXPECT_POS_NEAR(box.low, (GPosition2d{4, 0}), 1e-14);
  EXPECT_POS_NEAR(box.high, (GPosition2d{5, 3}), 1e-14);
  QVFitCurveFreeMem2d(&target, &s);
  // Nothing is asserted inside. The requirement is that whatever state a failed transform leaves
  // in the target can still be released.
  qv::test::for_each_allocation_failure([&](int* status) {
    GFitCurve2d g{};
    QVFitCurveTransform2d(src.get(), &t, &g, status);
    int ignored = 0;
    QVFitCurveFreeMem2d(&g, &ignored);
  });
}

TEST(FitCurveRecord, ValidationMessages) {
  OwnedFit good(kSquareish, {0, 1, 2, 3, 4});
  good->closedForm = 1;
  expect_verdict(*good.get(), {});
  // Each fault maps to one message: two equal points, three points in closed form, different end
  // points, a zero start tangent that is flagged as given, parameters 0, 2, 1, three knots, and a
  // tolerance of -1. The order of the messages is part of the check.
  OwnedFit bad({{0, 0}, {0, 0}, {1, 1}}, {0, 2, 1}, {0, 0, 1});
  bad->closedForm = 1;
  bad->inpStTan = 1;
  bad->startTan = {0, 0};
  bad->fitType = QV_FIT_WITHIN;
  bad->fitTol = -1;
  expect_verdict(
      *bad.get(),
      {"GFitCurve2d: there are duplicate points",
       "GFitCurve2d: numPoints too small for closed form",
       "GFitCurve2d: first and last points are not the same", "GFitCurve2d: startTan is NULL",
       "GFitCurve2d: pars are not ascending", "GFitCurve2d: invalid number of knots",
       "GFitCurve2d: fit tolerance lower to 0.0"});
  GFitCurve2d none{};
  expect_verdict(none, {"GFitCurve2d: NULL pointer"}, false);
}

TEST(FitCurveTyped, TheRowThroughTypedOperations) {
  OwnedFit src(kSquareish, {0, 1, 2, 3, 4});
  // The typed curve is a pointer plus a tag and does not own the record; src still releases it.
  GTypedCurve2d typed{src.get(), QV_TAG_FIT_CURVE};
  int s = -1;
  int valid = -1;
  QVGTypedCurveValid2d(&typed, &valid, &s);
  EXPECT_EQ(valid, 1);
  GTypedCurve2d copy{};
  QVGTypedCurveCopyWithAlloc2d(&typed, &copy, &s);
  ASSERT_EQ(s, QV_OK);
  const GFitCurve2d& c = *static_cast<const GFitCurve2d*>(copy.pCurve);
  EXPECT_EQ(c.numPoints, 5u);
  EXPECT_EQ(c.pars[3], 3.0);
  GTransf2d shift;
  OvTransfIdentity(&shift);
  shift.translation.y = 2;
  GTypedCurve2d moved{};
  QVTypedCurveTransform2d(&typed, &shift, &moved, &s);
  ASSERT_EQ(s, QV_OK);
  EXPECT_EQ(static_cast<const GFitCurve2d*>(moved.pCurve)->pPoints[2].y, 4.0);
  double start = 0, end = 0;
  QVTypedCurveGetParameterRange2d(&typed, &start, &end, &s);
  // A fit curve has no parameter range to report through the typed interface, so the call is
  // refused.
  EXPECT_EQ(s, QV_E_INVALID_ARG);
  // The copy and the moved curve each received a record of their own, and each needs its own
  // release.
  QVGTypedCurveFreeMem2d(&copy, &s);
  EXPECT_EQ(s, QV_OK);
  QVGTypedCurveFreeMem2d(&moved, &s);
  EXPECT_EQ(copy.pCurve, nullptr);
}

// A point count above INT32_MAX (a negative count stored in the unsigned field) cannot back an
// array: every operation that would walk the points refuses it with status 5, directly and
// through the typed-curve row, and the parameter tolerance falls back to its default.
TEST(FitCurveRecord, PointCountAboveInt32MaxIsRefused) {
  OwnedFit src(kSquareish, {0, 1, 2, 3, 4}, {0, 0, 0, 0, 2, 4, 4, 4, 4});
  // The target has the same array sizes as src, so the altered count is the one thing that sets
  // the source apart.
  OwnedFit target(kSquareish, {0, 1, 2, 3, 4}, {0, 0, 0, 0, 2, 4, 4, 4, 4});
  // A shallow copy that shares the arrays of src. It is never released, which leaves src the sole
  // owner.
  GFitCurve2d huge = *src.get();
  huge.numPoints = UINT32_MAX;
  GTransf2d identity;
  OvTransfIdentity(&identity);
  GBox2d box{};
  struct Case {
    const char* name;
    // A plain function pointer, so the lambdas cannot capture and receive everything they need as
    // arguments. Each leaves the parameters it does not use unnamed.
    int (*call)(GFitCurve2d*, GFitCurve2d*, const GTransf2d*, GBox2d*);
  };
  const Case cases[] = {
      {"copy",
       [](GFitCurve2d* h, GFitCurve2d* t, const GTransf2d*, GBox2d*) {
         int s = -1;
         QVFitCurveCopy2d(h, t, &s);
         return s;
       }},
      {"reverse",
       [](GFitCurve2d* h, GFitCurve2d* t, const GTransf2d*, GBox2d*) {
         int s = -1;
         QVFitCurveReverse2d(h, t, &s);
         return s;
       }},
      {"transform",
       [](GFitCurve2d* h, GFitCurve2d* t, const GTransf2d* m, GBox2d*) {
         int s = -1;
         QVFitCurveTransform2d(h, m, t, &s);
         return s;
       }},
      {"range box",
       [](GFitCurve2d* h, GFitCurve2d*, const GTransf2d*, GBox2d* b) {
         int s = -1;
         QVFitCurveRangeBox2d(h, b, &s);
         return s;
       }},
      {"typed closedness",
       [](GFitCurve2d* h, GFitCurve2d*, const GTransf2d*, GBox2d*) {
         GTypedCurve2d typed{h, QV_TAG_FIT_CURVE};
         int s = -1, closed = -1;
         QVTypedCurveIsClosed2d(&typed, &closed, &s);
         return s;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.call(&huge, target.get(), &identity, &box), QV_E_INVALID_ARG);
  }
  // The target is untouched.
  EXPECT_EQ(target->numPoints, 5u);
  // A tolerance of zero asks for the exact original coordinates.
  EXPECT_POS_NEAR(target->pPoints[1], kSquareish[1], 0.0);
  // The knot tolerance of the typed row: the distance tolerance over 0.001, as without points.
  GTypedCurve2d typed{&huge, QV_TAG_FIT_CURVE};
  double tolerance = 0.0;
  int s = -1;
  QVTypedCurveGetKnotTolerance2d(&typed, &tolerance, &s);
  EXPECT_EQ(s, QV_OK);
  EXPECT_DOUBLE_EQ(tolerance, static_cast<double>(OvGetDistTol()) / 0.001);
}

}  // namespace

// Memory of the editing operations: every allocation of every operation on every kind made to
// fail in turn, each run releasing what it took; and every result released with the
// typed-curve free functions leaving no block alive.
#include <gtest/gtest.h>
#include <qvgeom2d.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/kelbra/api/kelbra_testing.h"
#include "tests/support/alloc_failure.h"
#include "tests/support/corpus.h"
#include "tests/support/tolerance_scope.h"
#include "tests/typed/edit_checks.h"

namespace {

using qv::test::at_ratio;

// Distance tolerance that both tests install through ToleranceScope before the corpus is built.
constexpr double kD = 1e-6;

// Releases every typed curve given, with the typed-curve free function.
void release(std::initializer_list<GTypedCurve2d*> curves) {
  for (GTypedCurve2d* c : curves) {
    // Starts away from QV_OK, so a free function that writes no status fails the check below.
    int s = -1;
    // Runs for every output, also one the operation left empty, such as the second piece of a
    // partial delete on a closed curve. A zeroed curve with a null pCurve therefore has to be
    // accepted with QV_OK.
    QVGTypedCurveFreeMem2d(c, &s);
    EXPECT_EQ(s, QV_OK);
    EXPECT_EQ(c->pCurve, nullptr);
  }
}

// One row of the table both tests walk. With both flags false the operation runs on every sample;
// a set flag limits it to closed or to open ones.
struct Operation {
  std::string name;
  bool closed_only = false, open_only = false;
  // The status goes back through the pointer, while everything made is released before the call
  // returns. Any block still alive afterwards was left by the operation itself.
  std::function<void(const GTypedCurve2d&, int*)> run;  // makes, checks nothing, releases
};

std::vector<Operation> operations() {
  std::vector<Operation> ops;
  ops.push_back({"split", false, false, [](const GTypedCurve2d& c, int* s) {
                   // Zeroed, so that release can be called on them even when the operation fails
                   // before writing either piece.
                   GTypedCurve2d a{}, b{};
                   QVTypedCurveSplit2d(&c, at_ratio(c, 0.4), &a, &b, s);
                   // release keeps a status of its own, so *s still holds the result of the
                   // operation when the caller reads it.
                   release({&a, &b});
                 }});
  ops.push_back({"split between", false, false, [](const GTypedCurve2d& c, int* s) {
                   GTypedCurve2d a{};
                   QVTypedCurveSplitAct2d(&c, at_ratio(c, 0.2), at_ratio(c, 0.7), &a, s);
                   release({&a});
                 }});
  ops.push_back({"part over the seam", true, false, [](const GTypedCurve2d& c, int* s) {
                   GTypedCurve2d a{};
                   // The middle parameter, at 0.9, lies outside 0.2 to 0.7 and so chooses the side
                   // over the seam: from 0.7 to the end, then from the start to 0.2. Only a closed
                   // curve has such a part.
                   QVTypedCurvePartOfCurve2d(&c, at_ratio(c, 0.2), at_ratio(c, 0.9),
                                             at_ratio(c, 0.7), &a, s);
                   release({&a});
                 }});
  ops.push_back({"partial delete", false, false, [](const GTypedCurve2d& c, int* s) {
                   GTypedCurve2d a{}, b{}, gone{};
                   int n = 0;
                   // The middle parameter at 0.5 lies in the part taken out, 0.3 to 0.6. An open
                   // curve leaves two pieces, a closed one a single piece, and then b stays empty.
                   QVTypedCurvePartialDelete2d(&c, at_ratio(c, 0.3), at_ratio(c, 0.5),
                                               at_ratio(c, 0.6), &n, &a, &b, &gone, s);
                   release({&a, &b, &gone});
                 }});
  ops.push_back({"to B-spline", false, false, [](const GTypedCurve2d& c, int* s) {
                   GBspCurve2d b{};
                   QVTypedCurveToBspCurve2d(&c, &b, s);
                   // A separate status, because freeing into s would overwrite a failure of the
                   // conversion.
                   int ignored = 0;
                   QVGBspCurveFreeMem2d(&b, &ignored);
                 }});
  ops.push_back({"extend by a distance", false, true, [](const GTypedCurve2d& c, int* s) {
                   GTypedCurve2d a{};
                   QVTypedCurveExtendByDist2d(&c, 0.5, 3, 0, &a, s);
                   release({&a});
                 }});
  ops.push_back({"extend both ends", false, true, [](const GTypedCurve2d& c, int* s) {
                   GTypedCurve2d a{};
                   QVTypedCurveExtendByInfOrDist2d(&c, 1, 0.5, &a, s);
                   release({&a});
                 }});
  ops.push_back({"extend to a point", false, true, [](const GTypedCurve2d& c, int* s) {
                   GTypedCurve2d a{};
                   const GPosition2d p{9, 9};
                   QVTypedCurveExtendToPoint2d(&c, 1, 0, &p, &a, s);
                   release({&a});
                 }});
  ops.push_back({"extend along itself", false, true, [](const GTypedCurve2d& c, int* s) {
                   // A point near the continuation of the end: on it or carried to it.
                   GTypedCurve2d a{};
                   const auto [start, end] = qv::test::ends_of(c);
                   const GPosition2d p{end.x + 0.3, end.y + 0.1};
                   QVTypedCurveExtendToPointOnElement2d(&c, 0, &p, &a, s);
                   // Some kinds have no such extension, and these two statuses are valid answers
                   // here. Only they are turned into QV_OK; a failed allocation still reaches the
                   // caller.
                   if (*s == QV_E_NO_SOLUTION || *s == QV_E_BAD_TYPE) *s = QV_OK;
                   release({&a});
                 }});
  ops.push_back({"shuffle", true, false, [](const GTypedCurve2d& c, int* s) {
                   GTypedCurve2d a{};
                   // A true ellipse accepts only its seam or its far vertex as the new start, so
                   // ellipses use the seam at 0, which gives an unchanged copy.
                   QVTypedCurveShuffle2d(&c, c.type == QV_TAG_ELLIPSE ? 0.0 : at_ratio(c, 0.4), &a,
                                         s);
                   // A rectangle counts as closed but its seam cannot be moved; the refusal is
                   // expected and leaves the result empty.
                   if (*s == QV_E_INVALID_ARG && c.type == QV_TAG_RECTANGLE) *s = QV_OK;
                   release({&a});
                 }});
  ops.push_back({"modify an end point", false, false, [](const GTypedCurve2d& c, int* s) {
                   GTypedCurve2d a{};
                   // The end point is changed in place, so the work is done on a copy and the
                   // sample stays intact for the operations and runs that follow.
                   QVGTypedCurveCopyWithAlloc2d(&c, &a, s);
                   // After a failed copy there is nothing to modify, and *s must keep that
                   // failure.
                   if (*s == QV_OK) {
                     const auto [start, end] = qv::test::ends_of(c);
                     QVTypedCurveModifyEndPoint2d(&a, {end.x + 0.2, end.y - 0.1}, 1, &a, s);
                     // An ellipse has no end point to move, so its refusal counts as success.
                     if (*s == QV_E_INVALID_ARG && c.type == QV_TAG_ELLIPSE) *s = QV_OK;
                   }
                   release({&a});
                 }});
  return ops;
}

TEST(EditMemory, EveryAllocationOfEveryOperationMayFail) {
  qv::test::ToleranceScope tol(kD, 1e-12);
  // Built before any allocation is made to fail, so the failures hit the operation and not the
  // samples.
  std::vector<qv::test::Sample> corpus = qv::test::corpus();
  for (const Operation& op : operations()) {
    for (qv::test::Sample& sample : corpus) {
      if ((op.closed_only && !sample.closed) || (op.open_only && sample.closed)) continue;
      // An open chain has no extension of its own.
      if (op.open_only && sample.curve->type == QV_TAG_COMPLEX_STRING) continue;
      SCOPED_TRACE(op.name + " of " + sample.name);
      const GTypedCurve2d& c = *sample.curve.get();
      // Some allocations sit behind the spline library, which reports them as its failure.
      qv::test::for_each_allocation_failure([&](int* status) { op.run(c, status); },
                                            {QV_E_NO_MEMORY, QV_E_FAILED});
    }
  }
}

TEST(EditMemory, ResultsReleasedWithTheTypedFreeFunctionsLeaveNoBlockAlive) {
  qv::test::ToleranceScope tol(kD, 1e-12);
  std::vector<qv::test::Sample> corpus = qv::test::corpus();
  // Counted once the corpus exists, so the blocks of the samples belong to the baseline and only
  // blocks left by an operation raise the count.
  const int live = KbTestLiveBlocks();
  for (const Operation& op : operations()) {
    for (qv::test::Sample& sample : corpus) {
      if ((op.closed_only && !sample.closed) || (op.open_only && sample.closed)) continue;
      // An open chain has no extension of its own.
      if (op.open_only && sample.curve->type == QV_TAG_COMPLEX_STRING) continue;
      SCOPED_TRACE(op.name + " of " + sample.name);
      int s = -1;
      op.run(*sample.curve.get(), &s);
      // Refusals that are expected for a kind were already turned into QV_OK inside run, so
      // anything else is a real failure.
      EXPECT_EQ(s, QV_OK);
      // Compared after each pair, so the trace names the operation and curve that left a block.
      // The baseline is not taken again, so one leak also fails the comparisons after it.
      EXPECT_EQ(KbTestLiveBlocks(), live);
    }
  }
}

}  // namespace

// Allocation, copies and release of complex strings and boundaries records.
#include <qvgeom2d/complex.h>

#include "frame/scratch.h"
#include "typed/typed_internal.h"

namespace {

// A zeroed member array of `count` typed curves (no array at all for 0); false when the count
// does not fit an allocation or memory runs out (status 6).
bool alloc_members(qv::Frame& frame, unsigned count, GComplexString2d* cs) noexcept {
  // The record is emptied before the first check, so a refused count or a failed allocation leaves
  // a null array and a count of 0, which QVGComplexStringFreeMem2d accepts. An array the record
  // held before is overwritten, not released. On success the count is still 0, and the caller sets
  // it.
  cs->pCurves = nullptr;
  cs->numCurves = 0;
  if (count == 0) return true;
  // This has to pass before the cast below, which narrows the unsigned count to the int that
  // QVCalloc takes.
  if (!frame.require(qv::checked_bytes(count, sizeof(GTypedCurve2d)) > 0)) return false;
  cs->pCurves =
      static_cast<GTypedCurve2d*>(QVCalloc(static_cast<int>(count), sizeof(GTypedCurve2d)));
  return frame.allocated(cs->pCurves);
}

// Releases what a failed allocation made, keeping the failure's status.
void release_on_failure(qv::Frame& frame, GComplexString2d* cs) noexcept {
  if (frame.ok()) return;
  // The release reports into its own variable, because writing to the caller's status could
  // replace the code that says why the allocation failed.
  int ignored = QV_OK;
  QVGComplexStringFreeMem2d(cs, &ignored);
}

}  // namespace

// Only members that need a size use up an entry of the size arrays: counts[] has one per line
// string or B-spline, orders[] and rationals[] one per B-spline. For line string, B-spline, line
// string with counts {5, 8, 3} and orders {4}, the members get 5, then 8 with order 4, then 3.
QV_EXPORT void QVComplexStringAlloc2d(unsigned numCurves, const unsigned char types[],
                                      const int counts[], const int orders[], const int rationals[],
                                      const int fitWithPars[], const int fitNumKnots[],
                                      GComplexString2d* complexString, int* status) noexcept {
  qv::Frame frame("QVCSAlloc2d", status);
  if (!frame.nonnull(complexString)) return;
  if (!frame.require(numCurves == 0 || types)) return;
  (void)fitWithPars;  // reserved for fit-curve members
  (void)fitNumKnots;
  if (!alloc_members(frame, numCurves, complexString)) return;
  unsigned sized = 0, splines = 0;  // entries of counts[] and of orders[] / rationals[] taken
  for (unsigned i = 0; i < numCurves && frame.ok(); ++i) {
    const unsigned char tag = types[i];
    int count = 0, order = 0, rational = 0;
    if (tag == QV_TAG_LINE_STRING || tag == QV_TAG_BSPLINE) {
      // A null counts is accepted as long as no member needs an entry, so it is tested here and
      // not on entry. The same holds for orders and rationals below.
      if (!frame.nonnull(counts)) break;
      count = counts[sized++];
    }
    if (tag == QV_TAG_BSPLINE) {
      if (!frame.nonnull(orders, rationals)) break;
      order = orders[splines];
      rational = rationals[splines++];
    }
    if (!frame.require(tag != QV_TAG_COMPLEX_STRING)) break;
    // Raised before the member is allocated, so a member that fails half made lies inside the
    // range the release walks. If member 2 fails here, numCurves is 3 and members 0 to 2 are
    // released; a refusal further up leaves the count at i, as slot i is still untouched.
    complexString->numCurves = i + 1;  // counts the members made so far
    QVGTypedCurve2dAllocMem(tag, count, order, rational, &complexString->pCurves[i],
                            frame.status());
  }
  release_on_failure(frame, complexString);
}

// Gives each member the kind of its model and a payload shaped like the model's. Form and scope
// are not set here.
QV_EXPORT void QVComplexStringAllocFrmGTypedCurve2d(unsigned numCurves, const GTypedCurve2d model[],
                                                    GComplexString2d* complexString,
                                                    int* status) noexcept {
  qv::Frame frame("QVCSAlloFTC2d", status);
  if (!frame.nonnull(complexString)) return;
  if (!frame.require(numCurves == 0 || model)) return;
  if (!alloc_members(frame, numCurves, complexString)) return;
  complexString->numCurves = numCurves;  // every payload starts null, so a release is safe
  for (unsigned i = 0; i < numCurves && frame.ok(); ++i) {
    // A kind with alloc_like takes its sizes from the model's payload, so a null payload passes
    // only for kinds without it. The null test of k comes first because the last condition reads
    // through it.
    const qv::typed::KindOps* k = qv::typed::accept(model[i].type, qv::typed::kCurveTags);
    if (!frame.require(k != nullptr && model[i].type != QV_TAG_COMPLEX_STRING &&
                       model[i].type != QV_TAG_FIT_CURVE && (model[i].pCurve || !k->alloc_like)))
      break;
    // The type is stored before the payload is made, so that a release after a failure knows which
    // kind the slot holds.
    complexString->pCurves[i].type = model[i].type;
    qv::typed::alloc_payload_like(frame, *k, model[i].pCurve, &complexString->pCurves[i].pCurve);
  }
  release_on_failure(frame, complexString);
}

// All or nothing: *loops is null from the start and receives the array only when every loop was
// made. Zero loops succeed and leave it null. On success the caller owns the array and the members
// of each loop.
QV_EXPORT void QVBoundariesAllocFrmComplexStrings2d(unsigned count, const GComplexString2d models[],
                                                    GComplexString2d** loops,
                                                    int* status) noexcept {
  qv::Frame frame("QVBAllocFCS2d", status);
  if (!frame.nonnull(loops)) return;
  if (!frame.require(count == 0 || models)) return;
  *loops = nullptr;
  if (count == 0) return;
  if (!frame.require(qv::checked_bytes(count, sizeof(GComplexString2d)) > 0)) return;
  auto* array =
      static_cast<GComplexString2d*>(QVCalloc(static_cast<int>(count), sizeof(GComplexString2d)));
  if (!frame.allocated(array)) return;
  for (unsigned i = 0; i < count && frame.ok(); ++i) {
    QVComplexStringAllocFrmGTypedCurve2d(models[i].numCurves, models[i].pCurves, &array[i],
                                         frame.status());
  }
  if (frame.ok()) {
    *loops = array;
    return;
  }
  // A loop that failed released its own members; the loops made before it go now.
  int ignored = QV_OK;
  // Walks all slots, not just those that were made: the zeroed allocation left a null pCurves in
  // the others, and the release returns at once for those.
  for (unsigned i = 0; i < count; ++i) QVGComplexStringFreeMem2d(&array[i], &ignored);
  QVFree(array);
}

QV_EXPORT void QVGComplexStringCopy2d(const GComplexString2d* source, GComplexString2d* target,
                                      int* status) noexcept {
  qv::Frame frame("QVGCSCopy2d", status);
  if (!frame.nonnull(source, target)) return;
  const unsigned n = source->numCurves;
  if (!frame.require(qv::typed::readable(*source))) return;
  if (!alloc_members(frame, n, target)) return;
  // Set before the members are copied, so that after a failure part way the target's count matches
  // its array. Nothing is released here then; the target keeps what was made, and slots not
  // reached are still zeroed.
  target->numCurves = n;
  target->form = source->form;
  target->scope = source->scope;
  for (unsigned i = 0; i < n && frame.ok(); ++i) {
    // Two steps per member: storage shaped like the source member, then its contents. The copy
    // needs the storage, so it is skipped when the first step fails.
    QVTypedCurve2dAllocWithCurve(&source->pCurves[i], &target->pCurves[i], frame.status());
    if (frame.ok()) QVTypedCurveCopy2d(&source->pCurves[i], &target->pCurves[i], frame.status());
  }
}

QV_EXPORT void QVGComplexStringCopyNoAlloc2d(const GComplexString2d* source,
                                             GComplexString2d* target, int* status) noexcept {
  qv::Frame frame("QVGCSCopyNA2d", status);
  if (!frame.nonnull(source, target)) return;
  // An empty source is refused too when the target has no array.
  if (!frame.nonnull(target->pCurves)) return;
  const unsigned n = source->numCurves;
  // The target's members must be those allocated like the source's: as many, never fewer.
  if (!frame.require(target->numCurves == n && qv::typed::readable(*source))) return;
  // Written before the members, so a failure in the loop below leaves a target with the new form
  // and scope but some old members.
  target->form = source->form;
  target->scope = source->scope;
  // A record copied onto itself is already complete; it returns here without the validation at the
  // end.
  if (source == target) return;
  for (unsigned i = 0; i < n && frame.ok(); ++i)
    QVTypedCurveCopy2d(&source->pCurves[i], &target->pCurves[i], frame.status());
  if (!frame.ok()) return;
  frame.post_validate(QVGComplexStringValid2d, static_cast<const GComplexString2d*>(target));
}

QV_EXPORT void QVGComplexStringFreeMem2d(GComplexString2d* complexString, int* status) noexcept {
  qv::Frame frame("QVGCSFree2d", status);
  if (!frame.nonnull(complexString)) return;
  if (!complexString->pCurves) return;
  // A negative count stored in the field: the members cannot be told, so nothing is released.
  if (!frame.require(complexString->numCurves <= INT32_MAX)) return;
  int last = QV_OK;
  for (uint32_t i = 0; i < complexString->numCurves; ++i) {
    int s = QV_OK;
    QVGTypedCurveFreeMem2d(&complexString->pCurves[i], &s);
    // The loop goes on after a failure, so that one bad member does not keep the others from being
    // released. If members 1 and 3 fail, the status of member 3 is reported.
    if (s != QV_OK) last = s;
  }
  QVFree(complexString->pCurves);
  // Clearing the pointer makes a second release of the same record stop at the null test above.
  complexString->pCurves = nullptr;
  complexString->numCurves = 0;
  frame.fail(last);
}

QV_EXPORT void QVGBoundariesCopy2d(const GBoundaries2d* source, GBoundaries2d* target,
                                   int* status) noexcept {
  qv::Frame frame("QVGBCopy2d", status);
  if (!frame.nonnull(source, target)) return;
  const unsigned n = source->numBoundaries;
  if (!frame.require(qv::typed::readable(*source))) return;
  target->pBoundaries = nullptr;
  target->numBoundaries = 0;
  if (n == 0) return;
  if (!frame.require(qv::checked_bytes(n, sizeof(GComplexString2d)) > 0)) return;
  target->pBoundaries =
      static_cast<GComplexString2d*>(QVCalloc(static_cast<int>(n), sizeof(GComplexString2d)));
  if (!frame.allocated(target->pBoundaries)) return;
  // Set before the loop for the same reason as in QVGComplexStringCopy2d: loops not reached are
  // zeroed and release as empty ones.
  target->numBoundaries = n;
  for (unsigned i = 0; i < n && frame.ok(); ++i)
    QVGComplexStringCopy2d(&source->pBoundaries[i], &target->pBoundaries[i], frame.status());
}

QV_EXPORT void QVGBoundariesCopyNoAlloc2d(const GBoundaries2d* source, GBoundaries2d* target,
                                          int* status) noexcept {
  qv::Frame frame("QVGBCopyNA2d", status);
  if (!frame.nonnull(source, target)) return;
  if (!frame.nonnull(target->pBoundaries)) return;
  const unsigned n = source->numBoundaries;
  if (!frame.require(target->numBoundaries == n && qv::typed::readable(*source))) return;
  // Member counts are compared loop by loop inside the call, so a mismatch in loop 2 shows up only
  // after loops 0 and 1 have been overwritten.
  for (unsigned i = 0; i < n && frame.ok(); ++i)
    QVGComplexStringCopyNoAlloc2d(&source->pBoundaries[i], &target->pBoundaries[i], frame.status());
}

QV_EXPORT void QVGBoundariesFreeMem2d(GBoundaries2d* boundaries, int* status) noexcept {
  qv::Frame frame("QVGBFree2d", status);
  if (!frame.nonnull(boundaries)) return;
  if (!frame.require(boundaries->numBoundaries <= INT32_MAX)) return;  // as for the members
  int last = QV_OK;
  // Without an array the count is still cleared below, unlike in QVGComplexStringFreeMem2d, which
  // returns early and leaves it.
  if (boundaries->pBoundaries) {
    for (uint32_t i = 0; i < boundaries->numBoundaries; ++i) {
      int s = QV_OK;
      QVGComplexStringFreeMem2d(&boundaries->pBoundaries[i], &s);
      if (s != QV_OK) last = s;
    }
    QVFree(boundaries->pBoundaries);
  }
  boundaries->pBoundaries = nullptr;
  boundaries->numBoundaries = 0;
  frame.fail(last);
}

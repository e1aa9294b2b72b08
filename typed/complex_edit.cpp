// Conversions, reversal, orientation repair and transformation of complex strings, and the
// boundary of a polygon.
#include <qvgeom2d/complex.h>
#include <qvgeom2d/line.h>
#include <qvgeom2d/linestring.h>

#include <utility>

#include "frame/scratch.h"
#include "typed/typed_internal.h"

namespace {

// A zeroed member array of `count` members attached to `cs` (none for 0), numCurves set, so a
// release after a partial fill is safe. False with status 5 for a count beyond an allocation,
// 6 when memory runs out.
bool attach_members(qv::Frame& frame, long long count, GComplexString2d* cs) noexcept {
  // Cleared before the checks, so a refused count or a failed allocation leaves an empty chain
  // instead of stale pointers. Whatever array the target held before is not released here, and
  // form and scope are left to the caller.
  cs->pCurves = nullptr;
  cs->numCurves = 0;
  if (count == 0) return true;
  // The size check comes before the count is narrowed to int for the allocation, so a count it
  // refuses never reaches the cast.
  if (!frame.require(qv::checked_bytes(count, sizeof(GTypedCurve2d)) > 0)) return false;
  cs->pCurves =
      static_cast<GTypedCurve2d*>(QVCalloc(static_cast<int>(count), sizeof(GTypedCurve2d)));
  if (!frame.allocated(cs->pCurves)) return false;
  // Set only once the array exists, so numCurves never promises members that are not there.
  cs->numCurves = static_cast<uint32_t>(count);
  return true;
}

// Looks at the chain's own members and does not descend. Callers use it to take the plain copy
// when there is nothing to convert.
bool any_member(const GComplexString2d& cs, unsigned char tag) noexcept {
  for (uint32_t i = 0; i < cs.numCurves; ++i)
    if (cs.pCurves[i].type == tag) return true;
  return false;
}

constexpr int kMaxNesting = 64;  // deeper chains are refused rather than recursed into

// Leaves of a chain with nested chains, depth first; -1 for nesting beyond kMaxNesting.
long long count_leaves(const GComplexString2d& cs, int depth) noexcept {
  // The outermost chain has depth 0, so nesting down to depth 64 is counted and depth 65 is
  // refused. Testing each level here also spares copy_leaves from testing it again.
  if (depth > kMaxNesting || !qv::typed::readable(cs)) return -1;
  long long n = 0;
  for (uint32_t i = 0; i < cs.numCurves; ++i) {
    const GTypedCurve2d& m = cs.pCurves[i];
    if (m.type != QV_TAG_COMPLEX_STRING) {
      ++n;
      continue;
    }
    if (!m.pCurve) return -1;
    const long long inner =
        count_leaves(*static_cast<const GComplexString2d*>(m.pCurve), depth + 1);
    // A refusal deep inside must travel up unchanged; added to n, the -1 would just make the count
    // one too small.
    if (inner < 0) return -1;
    n += inner;
  }
  return n;
}

// Copies the leaves of `cs` into target members from *next on.
void copy_leaves(qv::Frame& frame, const GComplexString2d& cs, GTypedCurve2d* target,
                 uint32_t* next) noexcept {
  // Relies on count_leaves having accepted the same chain: nested payloads are not null and the
  // depth is bounded. The index is shared through the pointer by every level of the recursion, so
  // leaves land side by side in walking order. After a failed copy the remaining target members
  // stay zeroed.
  for (uint32_t i = 0; i < cs.numCurves && frame.ok(); ++i) {
    const GTypedCurve2d& m = cs.pCurves[i];
    if (m.type == QV_TAG_COMPLEX_STRING) {
      copy_leaves(frame, *static_cast<const GComplexString2d*>(m.pCurve), target, next);
      continue;
    }
    QVGTypedCurveCopyWithAlloc2d(&m, &target[(*next)++], frame.status());
  }
}

}  // namespace

// Works in two passes: count_leaves sizes one array, then copy_leaves fills it with deep copies. A
// chain of a line, a nested chain of an arc and a line, and another line counts 1 + 2 + 1 = 4
// members. The target is cleared before the source is read, so the two must be different objects.
QV_EXPORT void QVComplexStringFlatten2d(const GComplexString2d* source, GComplexString2d* target,
                                        int* status) noexcept {
  qv::Frame frame("QVCSFlat2d", status);
  if (!frame.nonnull(source, target)) return;
  *target = GComplexString2d{};
  if (!frame.require(qv::typed::readable(*source))) return;
  if (!any_member(*source, QV_TAG_COMPLEX_STRING))
    return QVGComplexStringCopy2d(source, target, frame.status());
  const long long leaves = count_leaves(*source, 0);
  if (!frame.require(leaves >= 0)) return;
  if (!attach_members(frame, leaves, target)) return;
  target->form = source->form;
  target->scope = source->scope;
  uint32_t next = 0;
  copy_leaves(frame, *source, target->pCurves, &next);
  frame.post_validate(QVGComplexStringValid2d, static_cast<const GComplexString2d*>(target));
}

// Counts first and fills second, and both passes must apply the same rule for each member, because
// the fill does not check next against the size of the array. Source and target must be different
// objects, as the target is cleared first.
QV_EXPORT void QVComplexStringLineStringToLines2d(const GComplexString2d* source,
                                                  GComplexString2d* target, int* status) noexcept {
  qv::Frame frame("QVCSLSTLns2d", status);
  if (!frame.nonnull(source, target)) return;
  *target = GComplexString2d{};
  if (!frame.require(qv::typed::readable(*source))) return;
  if (!any_member(*source, QV_TAG_LINE_STRING))
    return QVGComplexStringCopy2d(source, target, frame.status());
  long long count = 0;  // one line a segment, one member for every other member
  for (uint32_t i = 0; i < source->numCurves; ++i) {
    const GTypedCurve2d& m = source->pCurves[i];
    if (m.type != QV_TAG_LINE_STRING) {
      ++count;
      continue;
    }
    if (!frame.nonnull(m.pCurve)) return;
    const long long n = static_cast<const GLineString2d*>(m.pCurve)->numPoints;
    // A line string of 4 points becomes 3 lines; one with a single point or none adds no member,
    // and the fill loop below skips it likewise.
    count += n > 1 ? n - 1 : 0;
  }
  if (!attach_members(frame, count, target)) return;
  target->form = source->form;
  target->scope = source->scope;
  uint32_t next = 0;
  for (uint32_t i = 0; i < source->numCurves && frame.ok(); ++i) {
    const GTypedCurve2d& m = source->pCurves[i];
    if (m.type != QV_TAG_LINE_STRING) {
      QVGTypedCurveCopyWithAlloc2d(&m, &target->pCurves[next++], frame.status());
      continue;
    }
    const GLineString2d& s = *static_cast<const GLineString2d*>(m.pCurve);
    // A missing point array is accepted only where the loop below would not read it, that is for
    // fewer than 2 points.
    if (!frame.require(s.numPoints < 2 || s.pPoints)) return;
    for (int32_t j = 0; j + 1 < s.numPoints && frame.ok(); ++j) {
      GTypedCurve2d& line = target->pCurves[next++];
      line.type = QV_TAG_LINE;
      // The payload is attached to the member before it is filled, so releasing the target also
      // finds it when building the line fails.
      line.pCurve = qv::typed::new_payload();
      if (!frame.allocated(line.pCurve)) return;
      QVLineByPtPt2d(static_cast<GLine2d*>(line.pCurve), &s.pPoints[j], &s.pPoints[j + 1],
                     frame.status());
    }
  }
  frame.post_validate(QVGComplexStringValid2d, static_cast<const GComplexString2d*>(target));
}

// Builds the members in opposite order, each one reversed: A, B, C becomes C reversed, B reversed,
// A reversed. The target must not be the source, since attaching the new array overwrites its
// member pointer; QVGComplexString2dReverse2 does the work in place.
QV_EXPORT void QVGComplexString2dReverse(const GComplexString2d* source, GComplexString2d* target,
                                         int* status) noexcept {
  qv::Frame frame("QVGCS2dRev", status);
  if (!frame.nonnull(source, target)) return;
  if (!frame.require(qv::typed::readable(*source))) return;
  const uint32_t n = source->numCurves;
  // Nested chains are refused before anything is allocated, so the target is still untouched when
  // this fails.
  for (uint32_t i = 0; i < n; ++i)
    if (!frame.require(source->pCurves[i].type != QV_TAG_COMPLEX_STRING)) return;
  if (!attach_members(frame, n, target)) return;
  target->form = source->form;
  target->scope = source->scope;
  for (uint32_t j = 0; j < n && frame.ok(); ++j) {
    const GTypedCurve2d& m = source->pCurves[n - 1 - j];
    // The member is first given a payload of its own, modelled on the source member, and the
    // reversal then writes into it.
    QVTypedCurve2dAllocWithCurve(&m, &target->pCurves[j], frame.status());
    if (frame.ok()) QVTypedCurveReverse2d(&m, &target->pCurves[j], frame.status());
  }
  frame.post_validate(QVGComplexStringValid2d, static_cast<const GComplexString2d*>(target));
}

// Reverses in one pass without a second array. A failure stops the loop, and the members already
// swapped or reversed stay that way.
QV_EXPORT void QVGComplexString2dReverse2(GComplexString2d* complexString, int* status) noexcept {
  qv::Frame frame("QVGCS2dRev", status);
  if (!frame.nonnull(complexString)) return;
  GComplexString2d& cs = *complexString;
  if (!frame.require(qv::typed::readable(cs))) return;
  const uint32_t n = cs.numCurves;
  for (uint32_t i = 0; i < n && frame.ok(); ++i) {
    // Only the front half swaps, otherwise the second half would undo it. With n = 3, step 0 swaps
    // slots 0 and 2 and reverses slot 0, step 1 reverses the middle, and step 2 reverses slot 2,
    // which now holds the former first member. Each member is thus reversed once.
    if (i < n - 1 - i) std::swap(cs.pCurves[i], cs.pCurves[n - 1 - i]);
    QVTypedCurveReverse2d(&cs.pCurves[i], &cs.pCurves[i], frame.status());
  }
  frame.post_validate(QVGComplexStringValid2d, static_cast<const GComplexString2d*>(&cs));
}

// Copies the chain, then turns members so that each starts where the one before it ends. The order
// of the members is kept. For (1,0)-(0,0), (1,0)-(2,0), (3,0)-(2,0) the first and the third are
// turned, giving a run from (0,0) to (3,0).
QV_EXPORT void QVGComplexString2dChkPar(const GComplexString2d* source, GComplexString2d* target,
                                        int* status) noexcept {
  qv::Frame frame("QVGCS2dCP", status);
  if (!frame.nonnull(source, target)) return;
  QVGComplexStringCopy2d(source, target, frame.status());
  // A chain of fewer than two members has no neighbour to agree with, so the plain copy is the
  // answer.
  if (!frame.ok() || source->numCurves < 2) return;
  const GTypedCurve2d* s = source->pCurves;
  GTypedCurve2d* t = target->pCurves;
  GPosition2d a0, a1, b0, b1;
  QVGetGTypedCurve2dEndPts(&s[0], &a0, &a1, frame.status());
  if (!frame.ok()) return;
  QVGetGTypedCurve2dEndPts(&s[1], &b0, &b1, frame.status());
  if (!frame.ok()) return;
  // The first member has no predecessor, so the second decides: if the first one's end meets
  // neither end of the second, it is turned. The rest of the chain then follows from this choice.
  if (!OvPositionsEqual(&a1, &b0) && !OvPositionsEqual(&a1, &b1)) {
    QVTypedCurveReverse2d(&s[0], &t[0], frame.status());
    if (!frame.ok()) return;
  }
  for (uint32_t i = 1; i < source->numCurves; ++i) {
    GPosition2d previous_start, previous_end, start, end;
    // Read from the target, because the previous member may have just been turned; its ends in the
    // source could be the wrong way round.
    QVGetGTypedCurve2dEndPts(&t[i - 1], &previous_start, &previous_end, frame.status());
    if (!frame.ok()) return;
    QVGetGTypedCurve2dEndPts(&s[i], &start, &end, frame.status());
    if (!frame.ok()) return;
    if (OvPositionsEqual(&start, &previous_end)) continue;
    // Reverses from the untouched source member into the payload the copy has already allocated,
    // so nothing new is attached here.
    QVTypedCurveReverse2d(&s[i], &t[i], frame.status());
    if (!frame.ok()) return;
  }
  frame.post_validate(QVGComplexStringValid2d, static_cast<const GComplexString2d*>(target));
}

// Transforms member by member into a target that is allocated here, supplied ready by the caller,
// or the source itself.
QV_EXPORT void QVComplexStringTransform2d(const GComplexString2d* source, const GTransf2d* transf,
                                          int targetAllocated, GComplexString2d* target,
                                          int* status) noexcept {
  qv::Frame frame("QVCSTrn2d", status);
  if (!frame.nonnull(source, transf, target)) return;
  if (!frame.require(qv::typed::readable(*source))) return;
  if (!targetAllocated && target != source) {  // a chain transformed into itself has members
    QVComplexStringAllocFrmGTypedCurve2d(source->numCurves, source->pCurves, target,
                                         frame.status());
    if (!frame.ok()) return;
  }
  // Covers a target supplied by the caller as well as one allocated above: it needs at least as
  // many members as the source, since the loop writes one for each.
  if (!frame.require(target->pCurves != nullptr && qv::typed::readable(*target) &&
                     target->numCurves >= source->numCurves))
    return;
  for (uint32_t i = 0; i < source->numCurves && frame.ok(); ++i)
    QVTypedCurveTransform2d(&source->pCurves[i], transf, &target->pCurves[i], frame.status());
  if (!frame.ok()) return;
  // Scope and form are set anew on the transformed members, in this order, and the form only when
  // the scope succeeded.
  QVGComplexString2dSetScope(target, frame.status());
  if (frame.ok()) QVGComplexString2dSetForm(target, frame.status());
}

QV_EXPORT void QVComplexStringTransformNoAlloc2d(const GComplexString2d* source,
                                                 const GTransf2d* transf, GComplexString2d* target,
                                                 int* status) noexcept {
  qv::Frame frame("QVCSTrnNA2d", status);
  if (!frame.nonnull(source, transf, target)) return;
  if (!frame.nonnull(target->pCurves, source->pCurves)) return;
  // The target's members were allocated like the source's: as many, never fewer.
  if (!frame.require(target->numCurves == source->numCurves && qv::typed::readable(*source)))
    return;
  // These values hold while the members are being written; after a successful loop the two setters
  // below settle scope and form on the target itself.
  target->form = source->form;
  target->scope = source->scope;
  for (uint32_t i = 0; i < source->numCurves && frame.ok(); ++i)
    QVTypedCurveTransform2d(&source->pCurves[i], transf, &target->pCurves[i], frame.status());
  if (!frame.ok()) return;
  QVGComplexString2dSetScope(target, frame.status());
  if (frame.ok()) QVGComplexString2dSetForm(target, frame.status());
  frame.post_validate(QVGComplexStringValid2d, static_cast<const GComplexString2d*>(target));
}

// Makes one boundary whose single member is a line string through the points, closed back to the
// first. The result is built in a local record and handed over at the end, so a failure leaves the
// caller's record unwritten.
QV_EXPORT void QVGBoundaries2dFromNGPosition2ds(int n, const GPosition2d points[],
                                                GBoundaries2d* boundaries, int* status) noexcept {
  qv::Frame frame("QVGB2dFNGPos2d", status);
  if (!frame.nonnull(points, boundaries)) return;
  // The upper bound keeps n + 1, the number of points with the closing one, within an int.
  if (!frame.require(n >= 1 && n < INT32_MAX)) return;
  GBoundaries2d b{};
  struct Release {  // everything made goes again unless handed over
    GBoundaries2d* b;
    bool keep = false;
    ~Release() {
      int ignored = QV_OK;
      if (!keep) QVGBoundariesFreeMem2d(b, &ignored);
    }
  } release{&b};
  b.pBoundaries = static_cast<GComplexString2d*>(QVCalloc(1, sizeof(GComplexString2d)));
  if (!frame.allocated(b.pBoundaries)) return;
  b.numBoundaries = 1;
  GComplexString2d& loop = b.pBoundaries[0];
  if (!attach_members(frame, 1, &loop)) return;
  QVGTypedCurve2dAllocMem(QV_TAG_LINE_STRING, n + 1, 0, 0, &loop.pCurves[0], frame.status());
  if (!frame.ok()) return;
  GLineString2d& s = *static_cast<GLineString2d*>(loop.pCurves[0].pCurve);
  for (int i = 0; i < n; ++i) s.pPoints[i] = points[i];
  // Three points are stored as four, the last repeating the first. The closing point is added
  // without looking at the input, so callers pass each corner once.
  s.pPoints[n] = points[0];
  // The scope is set before the form, and both are then copied to the line string so that the
  // member and its loop agree.
  QVGComplexString2dSetScope(&loop, frame.status());
  if (!frame.ok()) return;
  QVGComplexString2dSetForm(&loop, frame.status());
  if (!frame.ok()) return;
  s.form = loop.form;
  s.scope = loop.scope;
  // From here the caller owns the arrays, since the assignment copies the pointers; without this
  // flag the destructor would free them on return.
  release.keep = true;
  *boundaries = b;
}

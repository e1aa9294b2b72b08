// Allocation, release and copies of B-spline records. A record owns its three arrays (poles,
// knots, weights) and its associated curve; every array comes from QVAlloc.
#include <qvgeom2d/bspline.h>
#include <qvgeom2d/memory.h>
#include <qvgeom2d/typed.h>

#include <cstring>

#include "curves/bspline/bspline_internal.h"
#include "frame/frame.h"
#include "frame/scratch.h"

namespace qv::bspline {
namespace {

// Creates, empties and fills curve records along two routes. One builds a whole record and hands
// it out only when complete; the other fills the arrays of a record the caller already has and may
// leave it partly filled on failure. Copying writes into arrays the destination already holds, so
// a destination without arrays must be given them first, which the copy with an option can do.
// Releasing the arrays also resets the counts, so pointers and counts stay in step.
template <class T>
T* alloc_array(long long count) noexcept {
  return Owned<T>::alloc(count).release();
}

// Takes the pointer by reference and nulls it, so releasing the same record's arrays a second time
// does nothing.
template <class T>
void release(T*& block) noexcept {
  if (block) QVFree(block);
  block = nullptr;
}

}  // namespace

void carry_associated(const GBspCurve2d& from, GBspCurve2d* to, Frame& frame) noexcept {
  if (!from.pCurve) {
    to->pCurve = nullptr;
    return;
  }
  // The associated curve goes into the destination's own associated record.
  if (!frame.require(to->pCurve != nullptr)) return;
  QVTypedCurveCopy2d(from.pCurve, to->pCurve, frame.status());
}

}  // namespace qv::bspline

QV_EXPORT void QVBspCurveAlloc2d(GBspCurve2d** curve, int numPoles, unsigned char order,
                                 int rational, int* status) noexcept {
  qv::Frame frame("QVGCvAllo2d", status);
  if (!frame.nonnull(curve)) return;
  *curve = nullptr;
  // The caller's pointer is already null at this point, so every failure from here on leaves null
  // there and not a stale address.
  if (!frame.require(numPoles >= 0)) return;
  qv::Owned<GBspCurve2d> record(static_cast<GBspCurve2d*>(QVCalloc(1, sizeof(GBspCurve2d))));
  if (!frame.allocated(record.get())) return;
  GBspCurve2d& c = *record.get();
  c.numPoles = static_cast<uint32_t>(numPoles);
  if (numPoles > 0) {
    qv::Owned<GPosition2d> poles = qv::Owned<GPosition2d>::alloc(numPoles);
    // The sum is widened before the order is added: 2147483647 poles of order 4 need 2147483651
    // knots, which would overflow an int.
    qv::Owned<double> knots = qv::Owned<double>::alloc(static_cast<long long>(numPoles) + order);
    qv::Owned<double> weights;
    if (rational) weights = qv::Owned<double>::alloc(numPoles);
    if (!frame.allocated(poles.get()) || !frame.allocated(knots.get()) ||
        (rational && !frame.allocated(weights.get())))
      return;  // the Owned blocks release everything obtained so far
    c.numKnots = static_cast<uint32_t>(static_cast<long long>(numPoles) + order);
    // The arrays move into the record only once all of them exist. Nothing after this can fail, so
    // no half-filled record is handed out.
    c.pPoles = poles.release();
    c.pKnots = knots.release();
    if (rational) {
      c.pWeights = weights.release();
      c.rational = 1;
    }
  }
  c.pCurve = nullptr;
  *curve = record.release();
}

QV_EXPORT void QVGBspCurve2dAllocMem(int numPoles, unsigned char order, int rational,
                                     GBspCurve2d* curve, int* status) noexcept {
  qv::Frame frame("QVGCv2dAlloc", status);
  if (!frame.nonnull(curve) || !frame.require(numPoles >= 0)) return;
  GBspCurve2d& c = *curve;
  // Pointers are cleared before the first allocation, so after a failure each one is either null
  // or a block this call obtained. Arrays the record held before are not released here; the caller
  // must have done that.
  c.pPoles = nullptr;
  c.pKnots = nullptr;
  c.pWeights = nullptr;
  c.pCurve = nullptr;
  c.order = order;
  c.numPoles = static_cast<uint32_t>(numPoles);
  c.numKnots = static_cast<uint32_t>(static_cast<long long>(numPoles) + order);
  c.rational = rational;
  // A failure keeps what was obtained in the record: the caller's release frees it.
  if (numPoles > 0 && !(c.pPoles = qv::bspline::alloc_array<GPosition2d>(numPoles)))
    return frame.fail(QV_E_FAILED);
  // The knot count includes the order, so a curve with 0 poles and order 4 still gets an array of
  // 4 knots, while its poles and weights stay null.
  if (c.numKnots > 0 && !(c.pKnots = qv::bspline::alloc_array<double>(c.numKnots)))
    return frame.fail(QV_E_FAILED);
  if (rational && numPoles > 0 && !(c.pWeights = qv::bspline::alloc_array<double>(numPoles)))
    return frame.fail(QV_E_FAILED);
}

QV_EXPORT void QVGBspCurveByNull2d(GBspCurve2d* curve, int* status) noexcept {
  qv::Frame frame("QVGCvStNl2d", status);
  if (!frame.nonnull(curve)) return;
  // The pointers are overwritten, not released: a record that still owns arrays has to go through
  // QVGBspCurveFreeMem2d first.
  curve->pPoles = nullptr;
  curve->pWeights = nullptr;
  curve->pKnots = nullptr;
  curve->numPoles = 0;
  curve->numKnots = 0;
  curve->rational = 0;
  // A length that is not positive counts as unknown; the approximate length and the knot tolerance
  // then measure the pole polygon instead.
  curve->length = -1.0;
}

QV_EXPORT void QVBspCurveFree2d(GBspCurve2d* curve, int* status) noexcept {
  qv::Frame frame("QVGCvFree2d", status);
  if (!curve) return;
  // The arrays go first, because their addresses are held in the record freed next.
  QVGBspCurveFreeMem2d(curve, frame.status());
  QVFree(curve);
}

QV_EXPORT void QVGBspCurveFreeMem2d(GBspCurve2d* curve, int* status) noexcept {
  qv::Frame frame("QVGCvFrEl2d", status);
  if (!curve) return;  // nothing to release
  qv::bspline::release(curve->pPoles);
  qv::bspline::release(curve->pKnots);
  qv::bspline::release(curve->pWeights);
  // With both counts at zero the record no longer claims elements its null pointers cannot supply.
  // Order and the rational flag keep their values.
  curve->numPoles = 0;
  curve->numKnots = 0;
}

QV_EXPORT void QVBspCurveCopy2d(const GBspCurve2d* src, GBspCurve2d* dst, int* status) noexcept {
  qv::Frame frame("QVGCvCopy2d", status);
  if (!frame.nonnull(src, dst)) return;
  const GBspCurve2d s = *src;  // src and dst may be the same record
  const bool rational = s.rational != 0;
  // Weights are demanded on both sides only for a rational curve. The destination's arrays must
  // already have room for the source's counts; its own counts are overwritten below without being
  // compared.
  if (!frame.require(qv::bspline::well_formed(s) && dst->pPoles && dst->pKnots && s.pPoles &&
                     s.pKnots && !(rational && (!dst->pWeights || !s.pWeights))))
    return;
  qv::bspline::copy_fields(s, dst);
  dst->numPoles = s.numPoles;
  dst->numKnots = s.numKnots;
  const std::size_t n = s.numPoles, k = s.order;
  // An array that both records share is skipped, and memmove keeps the copy correct if two arrays
  // overlap in part.
  if (dst->pPoles != s.pPoles) std::memmove(dst->pPoles, s.pPoles, n * sizeof(GPosition2d));
  // The knot count is taken as poles plus order: 7 poles of order 4 copy 11 knots.
  if (dst->pKnots != s.pKnots) std::memmove(dst->pKnots, s.pKnots, (n + k) * sizeof(double));
  if (rational) {
    if (dst->pWeights != s.pWeights) std::memmove(dst->pWeights, s.pWeights, n * sizeof(double));
  } else {
    // The destination's own weights array would be lost: release it, never the source's.
    if (dst->pWeights && dst->pWeights != s.pWeights) QVFree(dst->pWeights);
    dst->pWeights = nullptr;
  }
  qv::bspline::carry_associated(s, dst, frame);
  if (!frame.ok()) return;
  frame.post_validate(QVBspCurveValid2d, static_cast<const GBspCurve2d*>(dst));
}

QV_EXPORT void QVBspCurveCopyWithOption2d(const GBspCurve2d* src, GBspCurve2d* dst, int allocate,
                                          int* status) noexcept {
  qv::Frame frame("QVCvCopyOp2d", status);
  if (!frame.nonnull(src, dst) || !frame.require(qv::bspline::well_formed(*src))) return;
  // The allocation clears the destination's pointers before the copy reads the source, so here the
  // two must be different records and the destination must not own arrays. Without the option its
  // existing arrays are filled.
  if (allocate) {
    QVGBspCurve2dAllocMem(static_cast<int>(src->numPoles), src->order, src->rational, dst,
                          frame.status());
    if (!frame.ok()) return;
  }
  QVBspCurveCopy2d(src, dst, frame.status());
}

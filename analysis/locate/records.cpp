// Fence and frustum records: deep copies of the point array and its release.
#include <qvgeom2d/locate.h>
#include <qvgeom2d/memory.h>

#include "frame/frame.h"
#include "frame/scratch.h"

namespace {

// Every field of the fence, its points into a fresh array; target untouched on failure.
void copy_fence(qv::Frame& frame, const GPtFence& source, GPtFence* target) noexcept {
  // A count of zero may come with a null array, but a positive count needs a real one. A negative
  // count is refused before it can reach the allocation.
  if (!frame.require(source.numPoints >= 0 && (source.numPoints == 0 || source.pPoints))) return;
  qv::Owned<double[3]> points;
  if (source.numPoints > 0) {
    points = qv::Owned<double[3]>::alloc(source.numPoints);
    if (!frame.allocated(points.get())) return;
    for (int32_t i = 0; i < source.numPoints; ++i)
      for (int c = 0; c < 3; ++c) points[static_cast<std::size_t>(i)][c] = source.pPoints[i][c];
  }
  *target = source;
  // The assignment above also copied the source's pointer. It is replaced at once, since otherwise
  // both records would own, and later free, the same points.
  target->pPoints = points.release();
}

// The null pointer and zero count left behind mean that releasing the same record twice does
// nothing the second time.
void free_fence(GPtFence* fence) noexcept {
  if (fence->pPoints) QVFree(fence->pPoints);
  fence->pPoints = nullptr;
  fence->numPoints = 0;
}

}  // namespace

// An array the target already holds is overwritten without being freed, so release a filled target
// before copying into it.
QV_EXPORT void QVGPtFenceCopyWithAlloc(const GPtFence* source, GPtFence* target,
                                       int* status) noexcept {
  qv::Frame frame("QVPtFcCopyWA", status);
  if (!frame.nonnull(source, target)) return;
  copy_fence(frame, *source, target);
}

QV_EXPORT void QVGPtFenceFree(GPtFence* fence, int* status) noexcept {
  qv::Frame frame("QVPtFcFree", status);
  if (!frame.nonnull(fence)) return;
  free_fence(fence);
}

QV_EXPORT void QVGPtFrustumCopyWithAlloc(const GPtFrustum* source, GPtFrustum* target,
                                         int* status) noexcept {
  qv::Frame frame("QVPtFrCopyWA", status);
  if (!frame.nonnull(source, target)) return;
  copy_fence(frame, source->fence, &target->fence);
  // The eye point is written only after the fence was copied, so a failure leaves the whole
  // frustum as it was.
  if (!frame.ok()) return;
  for (int c = 0; c < 3; ++c) target->eyePoint[c] = source->eyePoint[c];
}

QV_EXPORT void QVGPtFrustumFree(GPtFrustum* frustum, int* status) noexcept {
  qv::Frame frame("QVPtFrFree", status);
  if (!frame.nonnull(frustum)) return;
  free_fence(&frustum->fence);
}

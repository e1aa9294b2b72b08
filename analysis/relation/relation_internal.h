// What the relation functions share: sampling a curve against another one, the owned results
// of an intersection, and the marker of a point that is not given.
#pragma once

#include <qvgeom2d/relation.h>

#include <cmath>

#include "frame/frame.h"
#include "frame/scratch.h"

namespace qv::relation {

// Both coordinates at the marker: no point given.
[[nodiscard]] inline bool point_missing(const GPosition2d& p) noexcept {
  return p.x >= QV_NO_POINT && p.y >= QV_NO_POINT;
}
// The points farther apart than the tolerance.
[[nodiscard]] inline bool apart(const GPosition2d& a, const GPosition2d& b,
                                double tolerance) noexcept {
  return std::hypot(a.x - b.x, a.y - b.y) > tolerance;
}

// The number of positions that decide whether the curve lies on another one (the kind's
// column); 0 for an empty curve or a kind without the column.
[[nodiscard]] long long samples_of(const GTypedCurve2d* curve) noexcept;
// Whether every sample of `curve`, evenly spaced in parameter over its range, lies within the
// tolerance of `other`. False with the frame's status set when a call fails.
[[nodiscard]] bool lies_on(Frame& frame, const GTypedCurve2d* curve, const GTypedCurve2d* other,
                           double tolerance) noexcept;

// The results of QVIntersectTCTC2d, released when they go: the isolated points first, then
// each overlap's start and end.
struct Meeting {
  int numPoints = 0, numOverlaps = 0;
  GPosition2d* points = nullptr;
  double* pars1 = nullptr;
  double* pars2 = nullptr;
  Meeting() noexcept = default;
  ~Meeting() {
    if (points) QVFree(points);
    if (pars1) QVFree(pars1);
    if (pars2) QVFree(pars2);
  }
  Meeting(const Meeting&) = delete;
  Meeting& operator=(const Meeting&) = delete;
  // Every entry of the arrays, overlap ends included.
  [[nodiscard]] int entries() const noexcept { return numPoints + 2 * numOverlaps; }
};
// The two curves' intersection into `m`.
void intersect(Frame& frame, const GTypedCurve2d* a, const GTypedCurve2d* b, Meeting* m) noexcept;

}  // namespace qv::relation

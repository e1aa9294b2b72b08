// Equality of two curves: field by field within the distance tolerance, and geometric (one
// curve lying on the other, with the ends of the overlap).
#include <qvgeom2d/distance.h>
#include <qvgeom2d/relation.h>

#include <cmath>
#include <utility>

#include "analysis/relation/relation_internal.h"
#include "frame/frame.h"
#include "frame/tol.h"
#include "typed/edit.h"
#include "typed/kinds.h"

namespace {

// An end of the overlap: its parameters on curve 1 and curve 2, and its point.
struct Pair {
  double on1 = 0.0, on2 = 0.0;
  GPosition2d point{0.0, 0.0};
};

// The nearest point of `curve` to `point` when it lies within the tolerance.
bool projects_within(qv::Frame& frame, const GTypedCurve2d* curve, const GPosition2d& point,
                     double tolerance, double* parameter) noexcept {
  double distance = 0.0;
  GPosition2d foot{0.0, 0.0};
  QVMinDistPtTCvWithProjPoint2d(curve, &point, &distance, &foot, parameter, frame.status());
  return frame.ok() && !(distance > tolerance);
}

// The ends of the overlap, at most two: those of curve 1's ends (when it is open) that lie on
// curve 2, then those of curve 2's ends that lie on curve 1, a second one only when it is not
// the first one's point again.
int overlap_ends(qv::Frame& frame, const GTypedCurve2d* a, const GTypedCurve2d* b,
                 const double rangeA[2], const double rangeB[2], bool aClosed, double tolerance,
                 Pair pairs[2]) noexcept {
  int count = 0;
  GPosition2d ends[2];
  if (!aClosed) {
    QVGetGTypedCurve2dEndPts(a, &ends[0], &ends[1], frame.status());
    if (!frame.ok()) return 0;
    for (int i = 0; i < 2 && count < 2; ++i) {
      double on2 = 0.0;
      const bool on = projects_within(frame, b, ends[i], tolerance, &on2);
      if (!frame.ok()) return 0;
      if (on) pairs[count++] = Pair{rangeA[i], on2, ends[i]};
    }
  }
  if (count == 2) return count;
  QVGetGTypedCurve2dEndPts(b, &ends[0], &ends[1], frame.status());
  if (!frame.ok()) return 0;
  for (int i = 0; i < 2 && count < 2; ++i) {
    double on1 = 0.0;
    const bool on = projects_within(frame, a, ends[i], tolerance, &on1);
    if (!frame.ok()) return 0;
    if (!on) continue;
    if (count == 1 && !qv::relation::apart(pairs[0].point, ends[i], tolerance)) continue;
    pairs[count++] = Pair{on1, rangeB[i], ends[i]};
  }
  return count;
}

}  // namespace

QV_EXPORT int QVTwoGTypedCurvesEqual2d(const GTypedCurve2d* curve1, const GTypedCurve2d* curve2,
                                       int* status) noexcept {
  qv::Frame frame("QV2TCsEql2d", status);
  if (!frame.nonnull(curve1, curve2)) return 0;
  if (curve1->type != curve2->type) return 0;
  const qv::typed::KindOps* k = qv::typed::find(curve1->type);
  if (!frame.require(k && k->equal && curve1->pCurve && curve2->pCurve)) return 0;
  const int equal =
      k->equal(curve1->pCurve, curve2->pCurve, qv::distance_tolerance(), frame.status());
  return frame.ok() ? equal : 0;
}

QV_EXPORT void QVTwoGTypedCurvesGeomEqual2d(const GTypedCurve2d* curve1,
                                            const GTypedCurve2d* curve2, double tolerance,
                                            int* equal, double first[2], double last[2],
                                            int* status) noexcept {
  qv::Frame frame("QVTCsGeomEq2d", status);
  if (!frame.nonnull(curve1, curve2, equal, first, last)) return;
  *equal = 0;
  if (!frame.require(qv::relation::samples_of(curve1) > 0 && qv::relation::samples_of(curve2) > 0))
    return;
  QVTypedCurveGetParameterRange2d(curve1, &first[0], &first[1], frame.status());
  if (!frame.ok()) return;
  QVTypedCurveGetParameterRange2d(curve2, &last[0], &last[1], frame.status());
  if (!frame.ok()) return;
  const double rangeA[2] = {first[0], first[1]}, rangeB[2] = {last[0], last[1]};

  const int same = QVTwoGTypedCurvesEqual2d(curve1, curve2, frame.status());
  if (!frame.ok()) return;
  if (same) {
    *equal = 1;
    return;
  }
  int closedA = 0, closedB = 0;
  QVTypedCurveIsClosed2d(curve1, &closedA, frame.status());
  if (!frame.ok()) return;
  QVTypedCurveIsClosed2d(curve2, &closedB, frame.status());
  if (!frame.ok()) return;
  if (closedA && closedB) {
    *equal = qv::relation::lies_on(frame, curve1, curve2, tolerance) ? 1 : 0;
    return;
  }

  Pair pairs[2];
  const int count =
      overlap_ends(frame, curve1, curve2, rangeA, rangeB, closedA != 0, tolerance, pairs);
  if (!frame.ok() || count < 2) return;
  first[0] = pairs[0].on1;
  first[1] = pairs[1].on1;
  last[0] = pairs[0].on2;
  last[1] = pairs[1].on2;

  // The overlapped piece of the open curve, tested against the other one.
  const bool pieceOfA = closedB != 0;
  const GTypedCurve2d* open = pieceOfA ? curve1 : curve2;
  const GTypedCurve2d* other = pieceOfA ? curve2 : curve1;
  const double* range = pieceOfA ? rangeA : rangeB;
  double from = pieceOfA ? first[0] : last[0], to = pieceOfA ? first[1] : last[1];
  if ((range[0] < range[1]) != (from < to)) std::swap(from, to);
  double k = 0.0;
  QVTypedCurveGetKnotTolerance2d(open, &k, frame.status());
  if (!frame.ok()) return;
  if (!(std::fabs(to - from) > k)) return;  // the curves only touch
  if (std::fabs(from - range[0]) <= k && std::fabs(to - range[1]) <= k) {
    *equal = qv::relation::lies_on(frame, open, other, tolerance) ? 1 : 0;
    return;
  }
  qv::typed::OwnedCurve piece;
  QVTypedCurveSplitAct2d(open, from, to, piece.get(), frame.status());
  if (!frame.ok()) return;
  *equal = qv::relation::lies_on(frame, piece.get(), other, tolerance) ? 1 : 0;
}

// Samples of one curve tested against another, and the intersection the relations read.
#include <qvgeom2d/distance.h>
#include <qvgeom2d/intersect.h>

#include "analysis/relation/relation_internal.h"
#include "typed/kinds.h"

namespace qv::relation {

// Tests whether one curve lies on another by measuring sampled points against it, and fills a
// Meeting from the library's intersection of two curves. The sample count comes from the curve
// kind's table entry and is 0 when the kind, its counter or the curve's record is absent, which
// lies_on turns into a failed requirement. Failures travel through the Frame, so a false answer
// means "away" only while frame.ok() holds.
long long samples_of(const GTypedCurve2d* curve) noexcept {
  const typed::KindOps* k = typed::find(curve->type);
  if (!k || !k->relation_samples || !curve->pCurve) return 0;
  return k->relation_samples(curve->pCurve);
}

bool lies_on(Frame& frame, const GTypedCurve2d* curve, const GTypedCurve2d* other,
             double tolerance) noexcept {
  const long long n = samples_of(curve);
  if (!frame.require(n >= 2)) return false;
  double start = 0.0, end = 0.0;
  QVTypedCurveGetParameterRange2d(curve, &start, &end, frame.status());
  if (!frame.ok()) return false;
  for (long long i = 0; i < n; ++i) {
    // With n = 5 the ratios are 0, 0.25, 0.5, 0.75 and 1; the requirement n >= 2 keeps the divisor
    // from being zero.
    const double ratio = i == n - 1 ? 1.0 : static_cast<double>(i) / static_cast<double>(n - 1);
    double parameter = 0.0;
    QVTypedCurveGetParameterFromRatio2d(curve, start, end, ratio, &parameter, frame.status());
    if (!frame.ok()) return false;
    GPosition2d p{0.0, 0.0};
    QVGTypedCurveGetPositionFromParameter2d(curve, parameter, &p, frame.status());
    if (!frame.ok()) return false;
    double distance = 0.0;
    QVMinDistPtTCv2d(other, &p, &distance, frame.status());
    if (!frame.ok()) return false;
    if (!(distance <= tolerance)) return false;  // NaN counts as away
  }
  return true;
}

void intersect(Frame& frame, const GTypedCurve2d* a, const GTypedCurve2d* b, Meeting* m) noexcept {
  QVIntersectTCTC2d(a, b, &m->numPoints, &m->points, &m->pars1, &m->pars2, &m->numOverlaps,
                    frame.status());
}

}  // namespace qv::relation

// Two B-spline curves through the spline library's curve/curve intersection, their parameters
// taken as the library gives them.
#include <qvgeom2d/exchange.h>
#include <qvgeom2d/intersect.h>

#include "analysis/intersect/intersect_internal.h"
#include "frame/exchange_guard.h"
#include "frame/frame.h"
#include "frame/tol.h"

namespace qv::isect {

// Converts both B-spline curves to the spline library's exchange records, intersects them there,
// and passes the answer through a Hits list into the caller's arrays. The counts are zeroed right
// after the null check, so a later early return leaves them at zero. gather stores overlaps before
// its final drop, because that step compares the points with the overlap ends already in the list.
bool gather(const KbIntersectResult& r, Hits* hits) noexcept {
  for (int i = 0; i < r.numPoints; ++i)
    if (!hits->add_point(Hit{point_of(r.points + 3 * i), r.pars1[i], r.pars2[i]})) return false;
  if (r.overlapsValid) {
    for (int i = 0; i < r.numOverlaps; ++i) {
      // Each overlap takes six coordinates and two parameters per curve: for i = 1 the start is at
      // offset 6 with parameter 2, the end at offset 9 with parameter 3.
      const Hit s{point_of(r.overlapPoints + 6 * i), r.overlapPars1[2 * i], r.overlapPars2[2 * i]};
      const Hit e{point_of(r.overlapPoints + 6 * i + 3), r.overlapPars1[2 * i + 1],
                  r.overlapPars2[2 * i + 1]};
      if (!hits->add_overlap(Stretch{s, e})) return false;
    }
  }
  hits->drop_points_near_overlap_ends(distance_tolerance());
  return true;
}

}  // namespace qv::isect

QV_EXPORT void QVIntersectCvCv2d(const GBspCurve2d* curve1, const GBspCurve2d* curve2,
                                 int* numPoints, GPosition2d** points, double** pars1,
                                 double** pars2, int* numOverlaps, int* status) noexcept {
  qv::Frame frame("QVXCvCv2d", status);
  if (!frame.nonnull(curve1, curve2, numPoints, points, pars1, pars2, numOverlaps)) return;
  *numPoints = 0;
  *numOverlaps = 0;
  qv::ExchangeGuard r1(frame), r2(frame);
  QVGBspCurve2dToTAVbsp_curve(curve1, r1.out(), frame.status());
  if (!frame.ok()) return;
  QVGBspCurve2dToTAVbsp_curve(curve2, r2.out(), frame.status());
  if (!frame.ok()) return;
  qv::isect::SplineHits found;
  int rc = 0;
  KbCurveCurveIntersect(&rc, r1.get(), r2.get(), 0, 0, found.get());
  if (!frame.spline(rc)) return;
  qv::isect::Hits hits;
  if (!qv::isect::gather(*found, &hits)) return frame.fail(QV_E_NO_MEMORY);
  frame.fail(hits.hand_out(numPoints, points, pars1, pars2, numOverlaps));
}

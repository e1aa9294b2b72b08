// Two arcs: where they meet, else the spline library's nearest points of the arcs or of their
// ellipses.
#include <qvgeom2d/distance.h>
#include <qvgeom2d/intersect.h>
#include <qvgeom2d/memory.h>

#include "analysis/distance/distance_internal.h"
#include "frame/scratch.h"

// Intersects the two arcs first and only searches for a nearest pair when they do not meet. A
// meeting gives distance 0 with the same point on both arcs; otherwise both curves are converted
// to exchange records, as whole ellipses when `infinite` is set, and `nearest` supplies the pair.
// Both branches leave only points and distance, so the parameters are derived from the points at
// the end, against the original arcs.
QV_EXPORT void QVMinDistInfArAr2d(const GArc2d* arc1, const GArc2d* arc2, int infinite,
                                  GPosition2d* point1, GPosition2d* point2, double* par1,
                                  double* par2, double* distance, int* status) noexcept {
  qv::Frame frame("QVMDIArAr2d", status);
  if (!frame.nonnull(arc1, arc2, point1, point2, par1, par2, distance)) return;
  GArc2d a = *arc1, b = *arc2;
  const GTypedCurve2d ta{&a, QV_TAG_ARC}, tb{&b, QV_TAG_ARC};
  int n = 0, overlaps = 0;
  GPosition2d* pts = nullptr;
  double *p1 = nullptr, *p2 = nullptr;
  QVIntersectInfArEl2d(&ta, &tb, infinite, &n, &pts, &p1, &p2, &overlaps, frame.status());
  // Ownership is taken before the status check, so the early return below still releases whatever
  // arrays the intersection handed back.
  const qv::Owned<GPosition2d> own_pts(pts);
  const qv::Owned<double> own_p1(p1), own_p2(p2);
  if (!frame.ok()) return;
  if (n + overlaps > 0 && pts) {  // they meet: the first point, on both
    *point1 = *point2 = pts[0];
    *distance = 0.0;
  } else {
    qv::ExchangeGuard ea(frame), eb(frame);
    if (infinite) {
      qv::distance::to_exchange(&arc1->ellipse, ea, frame);
      if (frame.ok()) qv::distance::to_exchange(&arc2->ellipse, eb, frame);
    } else {
      qv::distance::to_exchange(arc1, ea, frame);
      if (frame.ok()) qv::distance::to_exchange(arc2, eb, frame);
    }
    if (!frame.ok()) return;
    qv::distance::Closest c;
    if (!qv::distance::nearest(frame, ea.get(), eb.get(), QV_E_NO_SOLUTION, &c)) return;
    *point1 = c.point1;
    *point2 = c.point2;
    *distance = c.distance;
  }
  QVArcGetParameterFromPosition2d(arc1, point1, par1, frame.status());
  QVArcGetParameterFromPosition2d(arc2, point2, par2, frame.status());
}

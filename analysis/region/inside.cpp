// Inside tests of single closed curves: line strings by their winding count, rectangles and
// ellipses by their nearest boundary point, B-splines by the side of the nearest point's
// tangent. A point within the distance tolerance of the boundary counts as inside (read at
// each call, like every tolerance).
#include <qvgeom2d/bspline.h>
#include <qvgeom2d/distance.h>
#include <qvgeom2d/ellipse.h>
#include <qvgeom2d/intersect.h>
#include <qvgeom2d/line.h>
#include <qvgeom2d/rectangle.h>
#include <qvgeom2d/region.h>

#include <algorithm>
#include <cmath>

#include "analysis/region/region_internal.h"
#include "frame/frame.h"
#include "frame/scratch.h"
#include "frame/tol.h"

namespace qv::region {

Winding winding(const GPosition2d* p, std::size_t n, GPosition2d q, double h) noexcept {
  Winding w;
  const double lo = q.y - h, hi = q.y + h, left = q.x - h, h2 = h * h;
  for (std::size_t i = 1; i < n; ++i) {
    const GPosition2d a = p[i - 1], b = p[i];
    // Most segments lie wholly above or below the band of the point's height.
    if ((a.y < lo && b.y < lo) || (a.y > hi && b.y > hi)) continue;
    if (a.x < left && b.x < left) continue;  // wholly to the left: neither near nor crossed
    // Within h of the segment: on the boundary.
    const double ex = b.x - a.x, ey = b.y - a.y, px = q.x - a.x, py = q.y - a.y;
    const double ee = ex * ex + ey * ey;
    const double s = ee > 0 ? std::clamp((px * ex + py * ey) / ee, 0.0, 1.0) : 0.0;
    const double dx = px - s * ex, dy = py - s * ey;
    if (dx * dx + dy * dy < h2) {
      w.on_boundary = true;
      w.count = 0;
      return w;
    }
    // Half-open in y: a vertex at the point's height belongs to the segment above it only, so
    // it is crossed once; horizontal segments are never crossed.
    const bool up = a.y <= q.y && q.y < b.y, down = b.y <= q.y && q.y < a.y;
    if (!up && !down) continue;
    const double side = ex * py - px * ey;  // > 0: the point lies left of a -> b
    if (up && side > 0) ++w.count;
    if (down && side < 0) --w.count;
  }
  return w;
}

void bspline_tangent(Frame& frame, const GBspCurve2d& curve, double u,
                     GVector2d* tangent) noexcept {
  double k = 0.0;
  QVBspCurveGetKnotTolerance2d(&curve, &k, frame.status());
  if (!frame.ok()) return;
  int count = 0;
  double* handed = nullptr;
  QVFindCuspOnGBspCurve2d(&curve, 2, &count, &handed, frame.status());
  const Owned<double> cusps(handed);
  if (!frame.ok()) return;
  const double first = curve.pKnots[curve.order - 1], last = curve.pKnots[curve.numPoles];
  const bool at_start = std::fabs(u - first) <= k, at_end = std::fabs(u - last) <= k;
  // A foot at the start of a curve whose seam is a cusp is taken at its end.
  if (at_start && count > 0 && std::fabs(cusps[static_cast<std::size_t>(count) - 1] - last) <= k)
    u = last;
  bool near_cusp = false;
  for (int i = 0; i < count; ++i)
    near_cusp = near_cusp || std::fabs(cusps[static_cast<std::size_t>(i)] - u) <= k;
  GPosition2d at;
  GVector2d second;
  if (near_cusp) {
    // The chord over the cusp: its direction lies between the two one-sided tangents.
    const bool seam = at_start || at_end;
    const double u1 = std::clamp(seam ? last - 20 * k : u - 20 * k, first, last);
    const double u2 = std::clamp(seam ? first + 20 * k : u + 20 * k, first, last);
    GPosition2d p1, p2;
    QVGBspCurveGetPositionFromParameter2d(&curve, u1, &p1, frame.status());
    if (!frame.ok()) return;
    QVGBspCurveGetPositionFromParameter2d(&curve, u2, &p2, frame.status());
    if (!frame.ok()) return;
    *tangent = GVector2d{p2.x - p1.x, p2.y - p1.y};
    if (std::fabs(tangent->x) + std::fabs(tangent->y) > distance_tolerance()) return;
  }
  QVBspCurvePtDrvs2d(&curve, u, &at, tangent, &second, frame.status());
}

double inner_side(GVector2d t, bool counter_clockwise, GPosition2d p, GPosition2d foot) noexcept {
  const double length = std::sqrt(t.x * t.x + t.y * t.y);
  if (!(length > 0)) return 0.0;
  const GVector2d n = counter_clockwise ? GVector2d{-t.y / length, t.x / length}
                                        : GVector2d{t.y / length, -t.x / length};
  return n.x * (p.x - foot.x) + n.y * (p.y - foot.y);
}

}  // namespace qv::region

QV_EXPORT int QVPointInsideLineString2d(const GLineString2d* lineString, const GPosition2d* point,
                                        int* inside, int* status) noexcept {
  qv::Frame frame(status);
  if (!frame.nonnull(lineString, point, inside)) return 0;
  *inside = 0;
  if (!frame.require(lineString->numPoints >= 0 &&
                     (lineString->numPoints == 0 || lineString->pPoints)))
    return 0;
  if (lineString->numPoints < 2) return 0;
  const qv::region::Winding w =
      qv::region::winding(lineString->pPoints, static_cast<std::size_t>(lineString->numPoints),
                          *point, qv::distance_tolerance());
  *inside = w.on_boundary || w.count != 0 ? 1 : 0;
  return w.count;
}

QV_EXPORT void QVIsPtInsideRectangle2d(const GRectangle2d* rectangle, GPosition2d point,
                                       int* inside, int* status) noexcept {
  qv::Frame frame("QVPtInRc2d", status);
  if (!frame.nonnull(rectangle, inside)) return;
  *inside = 0;
  GPosition2d corners[4];
  QVRectGetCorners2d(rectangle, corners, frame.status());
  if (!frame.ok()) return;
  const GPosition2d c{0.5 * (corners[0].x + corners[2].x), 0.5 * (corners[0].y + corners[2].y)};
  double t = 0.0;
  GPosition2d q;
  QVRectangleGetParameterFromPosition2d(rectangle, &point, &t, frame.status());
  if (!frame.ok()) return;
  QVRectangleGetPositionFromParameter2d(rectangle, t, &q, frame.status());
  if (!frame.ok()) return;
  // On the centre's side of the nearest boundary point, or within the tolerance of it.
  const double dx = q.x - point.x, dy = q.y - point.y;
  const double d = qv::distance_tolerance();
  *inside = dx * dx + dy * dy < d * d || dx * (q.x - c.x) + dy * (q.y - c.y) >= 0 ? 1 : 0;
}

QV_EXPORT void QVIsPtInsideEllipse2d(const GEllipse2d* ellipse, GPosition2d point, int* inside,
                                     int* status) noexcept {
  qv::Frame frame("QVPtInEl2d", status);
  if (!frame.nonnull(ellipse, inside)) return;
  *inside = 0;
  const double d = qv::distance_tolerance();
  const double big = std::sqrt(ellipse->majorAxis.x * ellipse->majorAxis.x +
                               ellipse->majorAxis.y * ellipse->majorAxis.y);
  const double small = big * ellipse->minorMajorRatio;
  const double c = std::sqrt((point.x - ellipse->center.x) * (point.x - ellipse->center.x) +
                             (point.y - ellipse->center.y) * (point.y - ellipse->center.y));
  if (c < std::min(small, big) + d) {
    *inside = 1;
    return;
  }
  if (c >= std::max(small, big) + d) return;
  double t = 0.0;
  GPosition2d q;
  QVEllipseGetParameterFromPosition2d(ellipse, &point, &t, frame.status());
  if (!frame.ok()) return;
  QVEllipseGetPositionFromParameter2d(ellipse, t, &q, frame.status());
  if (!frame.ok()) return;
  if (static_cast<double>(OvDistance(&point, &q)) < d) {
    *inside = 1;
    return;
  }
  // The segment from the centre to the point meets the ellipse only when the point is outside.
  GLine2d ray;
  QVLineByPtPt2d(&ray, &ellipse->center, &point, frame.status());
  if (!frame.ok()) return;
  const bool ccw = ellipse->orientation != 0;
  const GArc2d whole{*ellipse, ccw ? 0.0 : qv::kTwoPi, ccw ? qv::kTwoPi : 0.0};
  int found = 0;
  GPosition2d hit;
  QVIntersectLnAr2d(&ray, &whole, &point, &found, &hit, frame.status());
  if (!frame.ok()) return;
  *inside = found == 0 ? 1 : 0;
}

QV_EXPORT void QVPointInsideGBspCurve2d(const GBspCurve2d* curve, const GPosition2d* point,
                                        int* inside, int* status) noexcept {
  qv::Frame frame("QVPtInCv2d", status);
  if (!frame.nonnull(curve, point, inside)) return;
  *inside = 0;
  int closed = 0;
  QVGBspCurveIsClosed2d(curve, &closed, frame.status());
  if (!frame.ok()) return;
  if (!frame.require(closed != 0)) return;
  int ccw = 0;
  QVGetBspCurveOrientation2d(curve, &ccw, frame.status());
  if (!frame.ok()) return;
  const double d = qv::distance_tolerance();
  double distance = 0.0, u = 0.0;
  GPosition2d foot;
  QVMinDistPtBspCv2d(curve, 1, point, d, &distance, &foot, &u, frame.status());
  if (!frame.ok()) return;
  if (distance < d) {
    *inside = 1;
    return;
  }
  GVector2d tangent{};
  qv::region::bspline_tangent(frame, *curve, u, &tangent);
  if (!frame.ok()) return;
  // The side of the tangent at the nearest point; too close to its line to tell: status 4.
  const double side = qv::region::inner_side(tangent, ccw != 0, *point, foot);
  if (std::fabs(side) < qv::relative_tolerance()) return frame.fail(QV_E_NO_SOLUTION);
  *inside = side > 0 ? 1 : 0;
}

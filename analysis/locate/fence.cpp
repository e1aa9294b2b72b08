// Locating a curve by a fence polygon: crossings of the fence edges first, then the side of
// the fence one curve point off the fence lies on.
#include <qvgeom2d/intersect.h>
#include <qvgeom2d/locate.h>
#include <qvgeom2d/memory.h>

#include <cmath>

#include "analysis/locate/locate_internal.h"
#include "analysis/region/region_internal.h"
#include "frame/frame.h"
#include "frame/scratch.h"
#include "frame/tol.h"

namespace {

// The ratios along the curve's parameter range whose points may decide the side, in order.
constexpr double kSideRatios[] = {0.0, 0.5, 0.25, 0.75, 1.0};

bool near(const GPosition2d& a, const GPosition2d& b, double d) noexcept {
  return std::hypot(a.x - b.x, a.y - b.y) <= d;
}

bool boxes_apart(const GBox2d& a, const GBox2d& b, double d) noexcept {
  return a.high.x + d < b.low.x || b.high.x + d < a.low.x || a.high.y + d < b.low.y ||
         b.high.y + d < a.low.y;
}

GBox2d segment_box(const GPosition2d& a, const GPosition2d& b) noexcept {
  return {{std::fmin(a.x, b.x), std::fmin(a.y, b.y)}, {std::fmax(a.x, b.x), std::fmax(a.y, b.y)}};
}

// What the meetings of one fence edge with the curve say: a crossing, or nothing yet.
bool edge_crossed(qv::Frame& frame, const GTypedCurve2d& curve, const GPosition2d& a,
                  const GPosition2d& b, double d) noexcept {
  GLine2d edge;
  QVLineByPtPt2d(&edge, &a, &b, frame.status());
  if (!frame.ok()) return false;
  int np = 0, no = 0;
  GPosition2d* points = nullptr;
  double* pars_line = nullptr;
  double* pars_curve = nullptr;
  QVLineXGTypedCurve2d(&edge, &curve, &np, &no, &points, &pars_line, &pars_curve, frame.status());
  const qv::Owned<GPosition2d> own_points(points);
  const qv::Owned<double> own_line(pars_line), own_curve(pars_curve);
  if (!frame.ok()) return false;
  const GVector2d e{edge.direction.x, edge.direction.y};
  for (int k = 0; k < np; ++k) {
    GVector2d t;
    int local = 0;
    QVTCvTanVec2d(&curve, pars_curve[k], &t, &local);
    // A point where the curve has no tangent (a corner of a chain, a vanishing segment) is
    // taken as a crossing: the curve reaches the fence there.
    if (local != 0 || std::fabs(t.x * e.y - t.y * e.x) > d) return true;
  }
  if (no == 0) return false;
  if (curve.type != QV_TAG_LINE) return true;
  // A line along the edge: on the boundary unless it stays within the edge's extent.
  const GLine2d& line = *static_cast<const GLine2d*>(curve.pCurve);
  for (double u : {line.start, line.end}) {
    const double px = line.rootPoint.x + u * line.direction.x - a.x;
    const double py = line.rootPoint.y + u * line.direction.y - a.y;
    const double s = px * e.x + py * e.y;
    if (s < edge.start - d || s > edge.end + d) return true;
  }
  return false;
}

}  // namespace

namespace qv::locate {

int close_fence(GPosition2d* points, int count) noexcept {
  const double d = distance_tolerance();
  int kept = 0;
  for (int i = 0; i < count; ++i)
    if (kept == 0 || !near(points[i], points[kept - 1], d)) points[kept++] = points[i];
  while (kept > 1 && near(points[kept - 1], points[0], d)) --kept;
  if (kept < 3) return 0;
  points[kept] = points[0];
  return kept + 1;
}

void curve_in_fence(Frame& frame, const GTypedCurve2d& curve, const GLineString2d& fence,
                    int* located) noexcept {
  const double d = distance_tolerance();
  const GPosition2d* p = fence.pPoints;
  const int n = fence.numPoints;
  GBox2d curve_box;
  QVTypedCurveRangeBox2d(&curve, &curve_box, frame.status());
  if (!frame.ok()) return;
  GBox2d fence_box = segment_box(p[0], p[0]);
  for (int i = 1; i < n; ++i) {
    const GBox2d s = segment_box(p[i], p[i]);
    fence_box = {{std::fmin(fence_box.low.x, s.low.x), std::fmin(fence_box.low.y, s.low.y)},
                 {std::fmax(fence_box.high.x, s.high.x), std::fmax(fence_box.high.y, s.high.y)}};
  }
  if (boxes_apart(curve_box, fence_box, d)) return;
  for (int i = 0; i + 1 < n; ++i) {
    if (boxes_apart(curve_box, segment_box(p[i], p[i + 1]), d)) continue;
    const bool crossed = edge_crossed(frame, curve, p[i], p[i + 1], d);
    if (!frame.ok()) return;
    if (crossed) {
      *located = 2;
      return;
    }
  }
  double start = 0.0, end = 0.0;
  QVTypedCurveGetParameterRange2d(&curve, &start, &end, frame.status());
  if (!frame.ok()) return;
  for (double r : kSideRatios) {
    GPosition2d q;
    QVGTypedCurveGetPositionFromParameter2d(&curve, start + r * (end - start), &q, frame.status());
    if (!frame.ok()) return;
    const region::Winding w = region::winding(p, static_cast<std::size_t>(n), q, d);
    if (w.on_boundary) continue;
    *located = w.count != 0 ? 1 : 0;
    return;
  }
  *located = 1;  // every point tried lies along the fence
}

}  // namespace qv::locate

QV_EXPORT void QVGTypedCurveInFence2d(const GTypedCurve2d* curve, const GLineString2d* fence,
                                      int* located, int* status) noexcept {
  qv::Frame frame("QVTCInFnc2d", status);
  if (!frame.nonnull(curve, fence, located)) return;
  *located = 0;
  if (!frame.nonnull(curve->pCurve)) return;
  const int count = fence->numPoints;
  if (!frame.require(count >= 0 && (count == 0 || fence->pPoints))) return;
  qv::Scratch<GPosition2d> polygon(static_cast<long long>(count) + 1);
  if (!frame.allocated(polygon.data())) return;
  for (int i = 0; i < count; ++i) polygon[static_cast<std::size_t>(i)] = fence->pPoints[i];
  const int closed = qv::locate::close_fence(polygon.data(), count);
  if (!frame.require(closed > 0)) return;
  const GLineString2d ring{polygon.data(), closed, QV_FORM_CLOSED, QV_SCOPE_PLANAR};
  qv::locate::curve_in_fence(frame, *curve, ring, located);
}

// A line against an arc or an ellipse: a circle in closed form about its centre; a
// non-circular ellipse in its own frame (major axis on +x), where the line meets it at the
// roots of a quadratic and a near miss is settled by Newton's method on the ellipse angle
// (the tangent parallel to the line). Parameters on each curve by the kind's own
// parameter-from-position; a bounded pair keeps the points within both ranges (distance
// tolerance).
#include <qvgeom2d/distance.h>
#include <qvgeom2d/intersect.h>

#include <cmath>

#include "analysis/intersect/intersect_internal.h"
#include "curves/ellipse/ellipse_internal.h"
#include "curves/line/line_internal.h"
#include "frame/frame.h"
#include "frame/tol.h"

namespace qv::isect {
namespace {

// The unbounded line against the full ellipse: 0, 1 or 2 points, written to pts.
int line_conic(const GLine2d& line, const GEllipse2d& ellipse, GPosition2d pts[2],
               Frame& frame) noexcept {
  const double tol = distance_tolerance();
  int circle = 0;
  QVEllipseIsCircle2d(&ellipse, &circle, frame.status());
  if (!frame.ok()) return 0;
  const GUnitVector2d u = qv::line::unit(line);
  if (circle) {
    const double r = qv::ellipse::major_radius(ellipse);
    double par = 0.0, d = 0.0;
    GPosition2d foot;
    QVMinDistInfLnPt2d(&line, &ellipse.center, 1, &par, &foot, &d, frame.status());
    if (!frame.ok()) return 0;
    if (r + tol <= d) return 0;
    if (d < tol && r < tol) {
      frame.fail(QV_E_NO_CONFIG);
      return 0;
    }
    if (r - 1e-10 < d) {
      pts[0] = foot;
      return 1;
    }
    const double wx = line.rootPoint.x - ellipse.center.x, wy = line.rootPoint.y - ellipse.center.y;
    const double b = 2.0 * (wx * u.x + wy * u.y);
    const double disc = b * b - 4.0 * (wx * wx + wy * wy - r * r);
    if (!(disc > 0.0)) return 0;
    // The line's own position from parameter, on the direction normalised once.
    const double root = std::sqrt(disc);
    pts[0] = qv::line::at(line, u, -(b + root) / 2.0);
    pts[1] = qv::line::at(line, u, -(b - root) / 2.0);
    return 2;
  }
  // The ellipse running counter-clockwise, in the frame of its major axis.
  GEllipse2d e = ellipse;
  if (e.orientation == 0) {
    QVEllipseReverse2d(&e, &e, frame.status());
    if (!frame.ok()) return 0;
  }
  const double a = qv::ellipse::major_radius(e), bb = a * e.minorMajorRatio;
  const double mx = e.majorAxis.x / a, my = e.majorAxis.y / a;
  const bool rotate = std::fabs(std::atan2(-my, mx)) > 1e-10;
  const double cx = rotate ? mx : 1.0, cy = rotate ? my : 0.0;  // frame: x along (cx, cy)
  auto to_frame = [&](double x, double y, double* fx, double* fy) {
    *fx = cx * x + cy * y;
    *fy = -cy * x + cx * y;
  };
  double gx, gy, dx, dy;
  to_frame(line.rootPoint.x - e.center.x, line.rootPoint.y - e.center.y, &gx, &gy);
  to_frame(u.x, u.y, &dx, &dy);
  auto from_frame = [&](double fx, double fy) {
    return GPosition2d{e.center.x + cx * fx - cy * fy, e.center.y + cy * fx + cx * fy};
  };
  const double dist = std::fabs(gx * dy - gy * dx);  // centre to line
  if (std::max(a, bb) + tol <= dist) return 0;
  const double A = a * a * dy * dy + bb * bb * dx * dx;
  const double B = 2.0 * (a * a * dy * gy + bb * bb * dx * gx);
  const double C = a * a * gy * gy + bb * bb * gx * gx - a * a * bb * bb;
  const double disc = B * B - 4.0 * A * C;
  if (disc >= 0.0) {
    const double t0 = -(B + std::sqrt(disc)) / (2.0 * A), t1 = -(B - std::sqrt(disc)) / (2.0 * A);
    pts[0] = from_frame(gx + t0 * dx, gy + t0 * dy);
    if (t1 - t0 < tol) return 1;
    pts[1] = from_frame(gx + t1 * dx, gy + t1 * dy);
    return 2;
  }
  // Near miss or tangency: from the projection of the line's point nearest the centre, Newton
  // on the angle h where the tangent E'(h) is parallel to the line (E'(h) . n = 0).
  const GEllipse2d local{{0.0, 0.0}, {a, 0.0}, e.minorMajorRatio, e.orientation};
  const double t = -B / (2.0 * A);
  const GPosition2d start{gx + t * dx, gy + t * dy};
  double h = 0.0;
  GPosition2d proj;
  QVProjectPointOntoEllipEllipse2d(&start, &local, &h, &proj, frame.status());
  if (!frame.ok()) return 0;
  const double nx = -dy, ny = dx;
  for (int it = 0; it < 10; ++it) {
    GEllipseEval2d ev;
    QVEvaluateEllipse2d(&local, h, &ev, frame.status());
    if (!frame.ok()) return 0;
    const double J = ev.tangent.x * nx + ev.tangent.y * ny;
    const double K = ev.toCenter.x * nx + ev.toCenter.y * ny;
    if (std::fabs(J) < 1e-10) {
      const double off = std::fabs((ev.position.x - gx) * nx + (ev.position.y - gy) * ny);
      if (!(off <= tol)) return 0;
      pts[0] = from_frame(ev.position.x, ev.position.y);
      return 1;
    }
    if (std::fabs(K) < 1e-15) return 0;
    h -= J / K;
  }
  return 0;
}

}  // namespace
}  // namespace qv::isect

using namespace qv::isect;

QV_EXPORT void QVIntersectInfLnAr2d(const GTypedCurve2d* curve1, const GTypedCurve2d* curve2,
                                    int infinite, int* numPoints, GPosition2d points[2],
                                    double pars1[2], double pars2[2], int* status) noexcept {
  qv::Frame frame("QVXILnAr2d", status);
  if (!frame.nonnull(curve1, curve2, numPoints, points, pars1, pars2)) return;
  *numPoints = 0;
  auto conic = [](const GTypedCurve2d* c) {
    return c->type == QV_TAG_ARC || c->type == QV_TAG_ELLIPSE;
  };
  const bool line_first = curve1->type == QV_TAG_LINE && conic(curve2);
  if (!frame.require(line_first || (curve2->type == QV_TAG_LINE && conic(curve1)))) return;
  if (!frame.nonnull(curve1->pCurve, curve2->pCurve)) return;
  const GTypedCurve2d& lc = line_first ? *curve1 : *curve2;
  const GTypedCurve2d& ac = line_first ? *curve2 : *curve1;
  // An arc meets the line as its full ellipse first (its ellipse part leads the record).
  const GLine2d line = *static_cast<const GLine2d*>(lc.pCurve);
  const GEllipse2d ellipse = *static_cast<const GEllipse2d*>(ac.pCurve);
  int n = line_conic(line, ellipse, points, frame);
  if (!frame.ok()) return;
  for (int k = 0; k < n; ++k) {
    parameter_of(*curve1, points[k], &pars1[k], frame);
    if (!frame.ok()) return;
    parameter_of(*curve2, points[k], &pars2[k], frame);
    if (!frame.ok()) return;
  }
  if (!infinite && n > 0) {
    const double tol = qv::distance_tolerance();
    double r1[2], r2[2];
    range_of(*curve1, r1);
    range_of(*curve2, r2);
    auto outside = [&](int k) {
      const bool in1 = in_range(*curve1, pars1[k], tol, r1, frame);
      const bool in2 = frame.ok() && in_range(*curve2, pars2[k], tol, r2, frame);
      return !(in1 && in2);
    };
    if (outside(0)) {
      if (!frame.ok()) return;
      points[0] = points[1];
      pars1[0] = pars1[1];
      pars2[0] = pars2[1];
      --n;
    }
    if (!frame.ok()) return;
    if (n > 0 && outside(n - 1)) --n;
    if (!frame.ok()) return;
  }
  *numPoints = n;
}

QV_EXPORT void QVIntersectLnAr2d(const GLine2d* line, const GArc2d* arc,
                                 const GPosition2d* pickPoint, int* numPoints, GPosition2d* point,
                                 int* status) noexcept {
  qv::Frame frame("QVXLnAr2d", status);
  if (!frame.nonnull(line, arc, pickPoint, numPoints, point)) return;
  *numPoints = 0;
  const GTypedCurve2d l{const_cast<GLine2d*>(line), QV_TAG_LINE};
  const GTypedCurve2d a{const_cast<GArc2d*>(arc), QV_TAG_ARC};
  int n = 0;
  GPosition2d pts[2];
  double p1[2], p2[2];
  QVIntersectInfLnAr2d(&l, &a, 0, &n, pts, p1, p2, frame.status());
  if (!frame.ok() || n == 0) return;
  auto sq = [&](const GPosition2d& p) {
    const double dx = p.x - pickPoint->x, dy = p.y - pickPoint->y;
    return dx * dx + dy * dy;
  };
  *point = n == 2 && sq(pts[1]) <= sq(pts[0]) ? pts[1] : pts[0];
  *numPoints = n;
}

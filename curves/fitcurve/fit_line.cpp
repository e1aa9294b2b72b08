// Lines through points: the least-squares line, and whether points lie at a point, on a line or
// span the plane. The sums are taken about the centroid, so points far from the origin keep
// their digits (the least-squares line passes through the centroid).
#include <qvgeom2d/fitcurve.h>

#include <cmath>
#include <initializer_list>

#include "frame/frame.h"
#include "frame/tol.h"

namespace {

GPosition2d centroid_of(int n, const GPosition2d* p) noexcept {
  double x = 0.0, y = 0.0;
  for (int i = 0; i < n; ++i) {
    x += p[i].x;
    y += p[i].y;
  }
  return {x / n, y / n};
}

double distance(const GPosition2d& a, const GPosition2d& b) noexcept {
  return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y));
}

double along(const GPosition2d& p, const GPosition2d& from, const GUnitVector2d& u) noexcept {
  return (p.x - from.x) * u.x + (p.y - from.y) * u.y;
}

}  // namespace

QV_EXPORT void QVLeastSquareLineFit2d(int n, const GPosition2d points[], GLine2d* line,
                                      int* status) noexcept {
  qv::Frame frame("QVLsqLnFit2d", status);
  if (!frame.nonnull(points, line)) return;
  if (!frame.require(n >= 1)) return;
  const GPosition2d m = centroid_of(n, points);
  double sxx = 0.0, syy = 0.0, sxy = 0.0;
  for (int i = 0; i < n; ++i) {
    const double dx = points[i].x - m.x, dy = points[i].y - m.y;
    sxx += dx * dx;
    syy += dy * dy;
    sxy += dx * dy;
  }
  const double a = n * sxx, b = n * syy, c = n * sxy;
  if (std::fabs(a) < 1e-12 && std::fabs(b) < 1e-12) return frame.fail(QV_E_NO_SOLUTION);
  // The steeper of the two regressions: x on y when the spread is larger in y.
  const double t = std::fabs(a) <= std::fabs(b) ? c / b : c / a;
  const double r = std::sqrt(t * t + 1.0);
  const GUnitVector2d u =
      std::fabs(a) <= std::fabs(b) ? GUnitVector2d{t / r, 1.0 / r} : GUnitVector2d{1.0 / r, t / r};
  double lo = 1e30;
  for (int i = 0; i < n; ++i) lo = std::fmin(lo, along(points[i], m, u));
  const GPosition2d root{m.x + lo * u.x, m.y + lo * u.y};
  double hi = 0.0;
  for (int i = 0; i < n; ++i) hi = std::fmax(hi, along(points[i], root, u));
  *line = GLine2d{root, u, 0.0, hi};
}

QV_EXPORT void QVLeastSqPointLinePlane2d(int n, const GPosition2d points[], int* kind,
                                         GPosition2d* point, GVector2d* direction,
                                         int* status) noexcept {
  qv::Frame frame("QVLSqPtLnPl2d", status);
  if (!frame.nonnull(points, kind, point, direction)) return;
  if (!frame.require(n >= 1)) return;
  const double d = qv::distance_tolerance();
  const GPosition2d m = centroid_of(n, points);
  *point = m;
  // Every point is tested, the last included: one far point makes no point of the set.
  bool at_centroid = true;
  for (int i = 0; i < n && at_centroid; ++i) at_centroid = distance(points[i], m) <= d;
  if (at_centroid) {
    *kind = QV_FIT_POINT;
    return;
  }
  // A quick look for points well off the line through the first point and the centroid.
  const double r0 = distance(points[0], m);
  if (n > 4 && r0 > d) {
    const GUnitVector2d normal{-(points[0].y - m.y) / r0, (points[0].x - m.x) / r0};
    for (const int i : {n / 4, 3 * n / 4}) {
      if (std::fabs(along(points[i], points[0], normal)) > 10.0 * d) {
        *kind = QV_FIT_PLANE;
        return;
      }
    }
  }
  GLine2d fit;
  QVLeastSquareLineFit2d(n, points, &fit, frame.status());
  if (!frame.ok()) return;
  const GUnitVector2d normal{-fit.direction.y, fit.direction.x};
  for (int i = 0; i < n; ++i) {
    if (std::fabs(along(points[i], fit.rootPoint, normal)) > d) {
      *kind = QV_FIT_PLANE;
      return;
    }
  }
  *kind = QV_FIT_LINE;
  *point = fit.rootPoint;
  *direction = GVector2d{fit.direction.x, fit.direction.y};
}

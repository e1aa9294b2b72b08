// Points of a curve where its tangent has a given direction: the rectangle's sides, and the
// searches the kinds' columns share.
#include <qvgeom2d/ellipse.h>
#include <qvgeom2d/rectangle.h>
#include <qvgeom2d/relation.h>

#include <cmath>
#include <numbers>

#include "analysis/relation/relation_columns.h"
#include "frame/frame.h"
#include "typed/kinds.h"

namespace qv::relation {

// Finds points of a curve where its tangent runs along a given direction, using a nearby point to
// choose among several. The exported function checks its input and hands the curve's record to the
// column of its kind. An ellipse has a closed formula and yields two opposite points, the nearer
// first; a rectangle yields a point on the side that runs the same way; the general search looks
// for sign changes of the sine between the first derivative and the direction.
void ellipse_tangent_points(const GEllipse2d& e, const GPosition2d& near,
                            const GVector2d& direction, GPosition2d points[2],
                            int* status) noexcept {
  // P'(t) = -sin t M + cos t r perp(M): parallel to v where tan t = r (perp(M) x v) / (M x v).
  const GVector2d m = e.majorAxis;
  const GVector2d perp{-m.y, m.x};
  const double cm = m.x * direction.y - m.y * direction.x;
  const double cp = e.minorMajorRatio * (perp.x * direction.y - perp.y * direction.x);
  // For m = (2, 0), ratio 0.5 and direction (1, 0), cm = 0 and cp = -1, so t = -pi/2 and the other
  // point is at pi/2: the two ends of the minor axis. atan2 copes with cm = 0, where the quotient
  // would not.
  const double t = std::atan2(cp, cm);
  QVEllipseGetPositionFromParameter2d(&e, t, &points[0], status);
  if (*status != QV_OK) return;
  QVEllipseGetPositionFromParameter2d(&e, t + std::numbers::pi, &points[1], status);
  if (*status != QV_OK) return;
  const auto d2 = [&](const GPosition2d& p) {
    return (p.x - near.x) * (p.x - near.x) + (p.y - near.y) * (p.y - near.y);
  };
  if (d2(points[1]) < d2(points[0])) {
    const GPosition2d swap = points[0];
    points[0] = points[1];
    points[1] = swap;
  }
}

// Walks equal intervals, bisects each sign change and keeps the root nearest to `near`. Two roots
// inside one interval show no sign change, so the caller must pass enough intervals to separate
// them. With no root it returns false and leaves the point unwritten.
bool searched_tangent_point(void (*evaluate)(const void*, double, GPosition2d*, GVector2d[2],
                                             int*) noexcept,
                            const void* record, double start, double end, long long intervals,
                            const GPosition2d& near, const GVector2d& direction, GPosition2d* point,
                            int* status) noexcept {
  GVector2d d[2];
  GPosition2d p{0.0, 0.0};
  // Besides returning the sine, g leaves the position at t in p, so an offer must follow the
  // evaluation at its own parameter.
  const auto g = [&](double t) {
    evaluate(record, t, &p, d, status);
    return sine(d[0], direction);
  };
  bool found = false;
  double best = 0.0;
  const auto offer = [&](const GPosition2d& q) {
    const double dist = std::hypot(q.x - near.x, q.y - near.y);
    if (!found || dist < best) {
      found = true;
      best = dist;
      *point = q;
    }
  };
  if (intervals < 1) intervals = 1;
  const double step = (end - start) / static_cast<double>(intervals);
  double t0 = start, g0 = g(t0);
  if (*status != QV_OK) return false;
  if (g0 == 0.0) offer(p);
  for (long long i = 1; i <= intervals; ++i) {
    // The last node is `end` itself, free of the rounding in start + step * i.
    const double t1 = i == intervals ? end : start + step * static_cast<double>(i);
    const double g1 = g(t1);
    if (*status != QV_OK) return false;
    const GPosition2d p1 = p;
    // A zero at a node is offered once: the next interval starts with g0 = 0 and skips the
    // bisection, so values 1, 0, -1 give one offer.
    if (g1 == 0.0) {
      offer(p1);
    } else if (g0 != 0.0 && (g0 < 0.0) != (g1 < 0.0)) {
      double lo = t0, hi = t1, glo = g0;
      for (int k = 0; k < 80 && std::fabs(hi - lo) > 1e-15 * (1.0 + std::fabs(lo)); ++k) {
        const double mid = 0.5 * (lo + hi);
        const double gm = g(mid);
        if (*status != QV_OK) return false;
        if (gm == 0.0) {
          lo = hi = mid;
          break;
        }
        // lo keeps the sign it started with, so the root stays between lo and hi.
        if ((gm < 0.0) == (glo < 0.0)) {
          lo = mid;
          glo = gm;
        } else {
          hi = mid;
        }
      }
      // p still holds the last probe, so the final midpoint is evaluated again before it is
      // offered.
      g(0.5 * (lo + hi));
      if (*status != QV_OK) return false;
      offer(p);
    }
    t0 = t1;
    g0 = g1;
  }
  return found;
}

void rectangle_tangent_point(const void* record, const GPosition2d* nearPoint,
                             const GVector2d* direction, int* found, GPosition2d* point,
                             int* status) noexcept {
  const GPosition2d& near = *nearPoint;
  const GVector2d& v = *direction;
  GPosition2d c[4];
  QVRectGetCorners2d(static_cast<const GRectangle2d*>(record), c, status);
  if (*status != QV_OK) return;
  // Side i runs from c[i] to c[i + 1]; the one that runs along the direction is used.
  int side = -1;
  for (int i = 0; i < 4 && side < 0; ++i) {
    const GPosition2d& a = c[i];
    const GPosition2d& b = c[(i + 1) % 4];
    const GVector2d s{b.x - a.x, b.y - a.y};
    // Opposite sides run opposite ways, and the positive dot product picks one: for corners (0,
    // 0), (4, 0), (4, 2), (0, 2) and direction (1, 0), side 0 passes and side 2 gives -4. It also
    // excludes a side of no length, so `len` below is not zero.
    if (std::fabs(sine(s, v)) < 1e-6 && s.x * v.x + s.y * v.y > 0.0) side = i;
  }
  if (side < 0) {
    *status = QV_E_INVALID_ARG;
    return;
  }
  const GPosition2d& a = c[side];
  const GPosition2d& b = c[(side + 1) % 4];
  const double len = std::hypot(b.x - a.x, b.y - a.y);
  const GVector2d u{(b.x - a.x) / len, (b.y - a.y) / len};
  // Distance along the side from a, held to the corners: on the side from (0, 0) to (4, 0), near
  // (1, 1) gives (1, 0) and near (5, 1) gives (4, 0).
  const double t = (near.x - a.x) * u.x + (near.y - a.y) * u.y;
  if (t < -1e-6) {
    *point = a;
  } else if (t > len + 1e-6) {
    *point = b;
  } else {
    *point = GPosition2d{a.x + t * u.x, a.y + t * u.y};
  }
  *found = 1;
}

}  // namespace qv::relation

QV_EXPORT void QVTypedCurvePtGivenTangent2d(const GTypedCurve2d* curve, const GPosition2d* near,
                                            const GVector2d* direction, int* found,
                                            GPosition2d* point, int* status) noexcept {
  qv::Frame frame("QVTCPtTan2d", status);
  if (!frame.nonnull(curve, near, direction, found, point)) return;
  *found = 0;
  // A zero direction has no angle to compare, so it is refused before any column sees it.
  if (!frame.require(curve->pCurve && std::hypot(direction->x, direction->y) > 0.0)) return;
  const qv::typed::KindOps* k = qv::typed::find(curve->type);
  if (!k || !k->point_given_tangent) return frame.fail(QV_E_BAD_TYPE);
  k->point_given_tangent(curve->pCurve, near, direction, found, point, frame.status());
}

// Scope of point sets and exchange-record poles, and the knot-vector check.
#include <qvgeom2d/tolerance.h>

#include <kelbra/classify.h>

#include <cmath>

#include "frame/frame.h"
#include "frame/scratch.h"
#include "frame/tol.h"

namespace qv::classify {

// Squared distance of p from c.
inline double squared(const GPosition2d& p, const GPosition2d& c) {
  const double dx = p.x - c.x, dy = p.y - c.y;
  return dx * dx + dy * dy;
}

// Two neighbouring knots count as one when closer than the tolerance (or exactly equal, so that
// a tolerance of 0 still sees repeated knots).
inline bool same_knot(double a, double b, double tol) {
  const double gap = b - a;
  return gap == 0.0 || gap < tol;
}

}  // namespace qv::classify

QV_EXPORT void QVSetScope2d(int count, const GPosition2d* points, int /*rational*/,
                            const double* /*weights*/, unsigned char* scope, int* status) noexcept {
  qv::Frame frame("QVStScope2d", status);
  if (!frame.require(scope && (count <= 0 || points))) return;
  *scope = QV_SCOPE_POINT;
  if (count <= 0) return;  // nothing spans anything: no centroid to take
  const double d = qv::distance_tolerance(), q = d * d / 4.0;

  GPosition2d c{0.0, 0.0};
  for (int i = 0; i < count; ++i) {
    c.x += points[i].x;
    c.y += points[i].y;
  }
  c.x /= count;
  c.y /= count;
  bool spread = false;
  for (int i = 0; i < count && !spread; ++i) spread = qv::classify::squared(points[i], c) > q;
  if (!spread) return;
  *scope = QV_SCOPE_PLANAR;
  if (count == 2) {
    *scope = QV_SCOPE_LINEAR;
    return;
  }

  // Quick rejection: two sample points far off the line through the centroid and the first
  // point make the set planar without the full classification.
  if (count > 4 && qv::classify::squared(points[0], c) > q) {
    GVector2d n{points[0].y - c.y, c.x - points[0].x};
    const double len = std::hypot(n.x, n.y);
    n.x /= len;
    n.y /= len;
    for (const int i : {count / 4, static_cast<int>(3LL * count / 4)}) {
      const double off = (points[i].x - c.x) * n.x + (points[i].y - c.y) * n.y;
      if (std::fabs(off) > 10.0 * d) return;
    }
  }

  qv::Scratch<double> work(3LL * count);
  if (!work.ok()) return frame.fail(QV_E_OVERFLOW);
  for (int i = 0; i < count; ++i) {
    work[3 * i] = points[i].x;
    work[3 * i + 1] = points[i].y;
    work[3 * i + 2] = 0.0;
  }
  int cls = 0, rc = 0;
  KbClassifyPoints(count, work.data(), nullptr, 2, &cls, &rc);
  if (!frame.spline(rc)) return;
  if (cls == KB_CLASS_COLLINEAR) *scope = QV_SCOPE_LINEAR;
}

QV_EXPORT void QVSetScope(int numPoles, const double* poles, int rational, const double* weights,
                          unsigned char* scope, int* status) noexcept {
  qv::Frame frame("QVStScope", status);
  if (!frame.require(scope && (numPoles <= 0 || poles) && (!rational || weights))) return;
  *scope = QV_SCOPE_UNCLASSIFIED;
  int cls = 0, rc = 0;
  KbClassifyPoints(numPoles, poles, rational ? weights : nullptr, 3, &cls, &rc);
  if (!frame.spline(rc)) return;
  switch (cls) {
    case KB_CLASS_COINCIDENT: *scope = QV_SCOPE_POINT; break;
    case KB_CLASS_COLLINEAR: *scope = QV_SCOPE_LINEAR; break;
    case KB_CLASS_PLANAR: *scope = QV_SCOPE_PLANAR; break;
    case KB_CLASS_NONPLANAR: *scope = QV_SCOPE_NONPLANAR; break;
    default: break;
  }
}

QV_EXPORT void QVCheckKnots(int numKnots, unsigned char order, const double* knots,
                            double tolerance, int* valid, int* status) noexcept {
  qv::Frame frame("QVChkKts", status);
  if (!frame.require(valid && (numKnots <= 0 || knots))) return;
  *valid = 1;
  if (numKnots <= 0) return;
  using qv::classify::same_knot;
  // A NaN knot is no more non-decreasing than a knot that drops.
  for (int i = 0; i + 1 < numKnots; ++i)
    if (!(knots[i] <= knots[i + 1])) {
      *valid = 0;
      return;
    }

  const int k = order;
  int lead = 1;
  while (lead < numKnots && same_knot(knots[lead - 1], knots[lead], tolerance)) ++lead;
  int trail = 1;
  while (trail < numKnots &&
         same_knot(knots[numKnots - 1 - trail], knots[numKnots - trail], tolerance))
    ++trail;
  if (lead > k || trail > k) {
    *valid = 0;
    return;
  }

  // Interior runs, counted within indices order .. numKnots - order.
  const int last = numKnots - k;
  int run = 0;
  for (int i = k; i <= last; ++i) {
    run = i > k && same_knot(knots[i - 1], knots[i], tolerance) ? run + 1 : 1;
    if (run > k - 1) {
      *valid = 0;
      return;
    }
  }
}

// A line against an arc or an ellipse: closed form for circular arcs, the spline library's
// nearest points for the others.
#include <qvgeom2d/distance.h>
#include <qvgeom2d/intersect.h>

#include <algorithm>
#include <cmath>

#include "analysis/distance/distance_internal.h"
#include "frame/tol.h"

namespace {

// A point of the line and a point of the arc, as a candidate.
struct Pair {
  GPosition2d on_line, on_arc;
  double distance;
};

// The nearest pair of the line and the arc's conic (the whole ellipse when `infinite`), the line
// then unbounded: a copy long enough to hold the nearest point.
void conic_pair(qv::Frame& frame, const GLine2d& line, const GArc2d& arc, int infinite,
                Pair* out) noexcept {
  qv::ExchangeGuard a(frame), b(frame);
  GLine2d l = line;
  if (infinite) {
    // Lengthened by max(length, 2a) at both ends, and at least over the conic's shadow on the
    // line (the nearest point of an unbounded line to a conic it misses lies in that shadow).
    const double major = std::hypot(arc.ellipse.majorAxis.x, arc.ellipse.majorAxis.y);
    const double reach = major * std::max(1.0, std::fabs(arc.ellipse.minorMajorRatio));
    const double g = std::max(line.end - line.start, 2.0 * major);
    const double centre = (arc.ellipse.center.x - line.rootPoint.x) * line.direction.x +
                          (arc.ellipse.center.y - line.rootPoint.y) * line.direction.y;
    l.start = std::min(line.start - g, centre - 2.0 * reach);
    l.end = std::max(line.end + g, centre + 2.0 * reach);
    qv::distance::to_exchange(&arc.ellipse, b, frame);
  } else {
    qv::distance::to_exchange(&arc, b, frame);
  }
  if (!frame.ok()) return;
  qv::distance::to_exchange(&l, a, frame);
  if (!frame.ok()) return;
  qv::distance::Closest c;
  if (!qv::distance::nearest(frame, a.get(), b.get(), QV_E_NO_SOLUTION, &c)) return;
  *out = Pair{c.point1, c.point2, c.distance};
}

// The circular arc: the foot of the centre and its point on the circle, the ends of each curve
// against the other, and the pairs of ends.
void circle_pair(qv::Frame& frame, const GLine2d& line, const GArc2d& arc, int infinite,
                 Pair* out) noexcept {
  double par = 0.0, angle = 0.0;
  GPosition2d f, q;
  int code_line = 0, code_arc = 0;
  QVLineIsPositionOnLine2d(&line, &arc.ellipse.center, &par, &f, &code_line, frame.status());
  if (!frame.ok()) return;
  QVArcIsPositionOnArc2d(&arc, &f, &angle, &q, &code_arc, frame.status());
  if (!frame.ok()) return;
  if (infinite) {
    *out = Pair{f, q, static_cast<double>(OvDistance(&f, &q))};
    return;
  }
  GPosition2d a[2], e[2];
  QVLineGetEndPoints2d(&line, &a[0], &a[1], frame.status());
  QVArcGetEndPoints2d(&arc, &e[0], &e[1], frame.status());
  if (!frame.ok()) return;
  bool held = false;
  auto offer = [&](const GPosition2d& pl, const GPosition2d& pa) {
    const double d = static_cast<double>(OvDistance(&pl, &pa));
    if (!held || d < out->distance) *out = Pair{pl, pa, d};
    held = true;
  };
  // The foot of the centre first. It is the nearest pair when it lies outside the circle; a
  // segment inside the circle comes nearest at an end, which the candidates below hold.
  if (std::abs(code_line) == 1 && std::abs(code_arc) == 1) offer(f, q);
  for (const GPosition2d& p : a) {
    int code = 0;
    QVArcIsPositionOnArc2d(&arc, &p, &angle, &q, &code, frame.status());
    if (std::abs(code) == 1) offer(p, q);
  }
  for (const GPosition2d& p : e) {
    int code = 0;
    QVLineIsPositionOnLine2d(&line, &p, &par, &f, &code, frame.status());
    if (std::abs(code) == 1) offer(f, p);
  }
  // The pairs of ends count whether or not a foot did: an end of the arc beyond the line's end
  // can be nearer than any foot.
  for (const GPosition2d& p : a)
    for (const GPosition2d& r : e) offer(p, r);
}

}  // namespace

QV_EXPORT void QVMinDistLnILnAr2d(const GLine2d* line, const GArc2d* arc, int infinite,
                                  GLine2d* result, int* status) noexcept {
  qv::Frame frame("QVMLILnAr2d", status);
  if (!frame.nonnull(line, arc, result)) return;
  GLine2d l = *line;
  GArc2d c = *arc;
  const GTypedCurve2d tl{&l, QV_TAG_LINE}, ta{&c, QV_TAG_ARC};
  int n = 0;
  GPosition2d pts[2];
  double p1[2], p2[2];
  QVIntersectInfLnAr2d(&tl, &ta, infinite, &n, pts, p1, p2, frame.status());
  if (!frame.ok()) return;
  if (n > 0) {
    *result = qv::distance::short_line(pts[0], pts[0]);
    return;
  }
  int circular = 0;
  QVArcIsCircular2d(arc, &circular, frame.status());
  if (!frame.ok()) return;
  Pair best{};
  if (circular)
    circle_pair(frame, *line, *arc, infinite, &best);
  else
    conic_pair(frame, *line, *arc, infinite, &best);
  if (frame.ok()) *result = qv::distance::short_line(best.on_line, best.on_arc);
}

QV_EXPORT void QVMinDistLnILnEl2d(const GLine2d* line, const GEllipse2d* ellipse, int infinite,
                                  GLine2d* result, int* status) noexcept {
  qv::Frame frame("QVMLILnEl2d", status);
  if (!frame.nonnull(line, ellipse, result)) return;
  // The whole ellipse as an arc, in its own sense.
  const bool up = ellipse->orientation != 0;
  const GArc2d arc{*ellipse, up ? 0.0 : qv::kTwoPi, up ? qv::kTwoPi : 0.0};
  QVMinDistLnILnAr2d(line, &arc, infinite, result, frame.status());
}

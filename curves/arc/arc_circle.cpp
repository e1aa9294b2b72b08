// Circle centres: through three points, and of a given radius through two points. The chord's
// left normal n is p1 -> p2 turned by +90 degrees; h is the centre's distance from the chord.
#include <qvgeom2d/arc.h>
#include <qvgeom2d/intersect.h>

#include <cmath>

#include "curves/arc/arc_internal.h"
#include "frame/frame.h"
#include "frame/tol.h"

namespace qv::arc {
namespace {

// Midpoint, chord length, half chord and left unit normal of p1 -> p2.
struct Chord {
  GPosition2d mid;
  double length;
  GVector2d normal;
};

Chord chord_of(const GPosition2d& p1, const GPosition2d& p2) noexcept {
  Chord c{{0.5 * (p1.x + p2.x), 0.5 * (p1.y + p2.y)}, distance(p1, p2), {0.0, 0.0}};
  if (c.length > 0.0) c.normal = {-(p2.y - p1.y) / c.length, (p2.x - p1.x) / c.length};
  return c;
}

// sqrt(r^2 - (c/2)^2) as (r - c/2)(r + c/2), which keeps its digits when the chord is nearly
// the diameter; 0 when the chord is longer.
double height(double r, double chord) noexcept {
  const double half = 0.5 * chord;
  return half < r ? std::sqrt((r - half) * (r + half)) : 0.0;
}

GPosition2d along(const GPosition2d& p, const GVector2d& n, double h) noexcept {
  return {p.x + h * n.x, p.y + h * n.y};
}

double side(const Chord& c, const GPosition2d& p) noexcept {
  return (p.x - c.mid.x) * c.normal.x + (p.y - c.mid.y) * c.normal.y;
}

// The perpendicular bisector of a -> b as an unbounded line through its midpoint.
GLine2d bisector(const GPosition2d& a, const GPosition2d& b) noexcept {
  const Chord c = chord_of(a, b);
  return GLine2d{c.mid, {c.normal.x, c.normal.y}, 0.0, 0.5 * c.length};
}

}  // namespace
}  // namespace qv::arc

QV_EXPORT void QVCircleCenter2d(const GPosition2d* p1, const GPosition2d* p2, const GPosition2d* p3,
                                GPosition2d* centre, unsigned char* orientation,
                                int* status) noexcept {
  qv::Frame frame("QVCirCtr2d", status);
  if (!frame.nonnull(p1, p2, p3, centre, orientation)) return;
  GLine2d chord;
  QVLineByPtPt2d(&chord, p1, p3, frame.status());
  if (!frame.ok()) return;
  int on = 0;
  QVLineIsPointOn2d(&chord, p2, &on, frame.status());
  if (!frame.ok()) return;
  if (!frame.require(on == 0)) return;  // collinear points
  const GLine2d b12 = qv::arc::bisector(*p1, *p2), b23 = qv::arc::bisector(*p2, *p3);
  int count = 0, overlap = 0;
  GPosition2d points[2];
  double pars1[2], pars2[2];
  QVIntersectInfLnLn2d(&b12, &b23, 1, &count, points, pars1, pars2, &overlap, frame.status());
  if (!frame.ok()) return;
  // Coincident bisectors (p1 on p3) meet everywhere: no single centre either.
  if (count != 1 || overlap != 0) return frame.fail(QV_E_NO_SOLUTION);
  *centre = points[0];
  const double turn = (p2->x - p1->x) * (p3->y - p2->y) - (p2->y - p1->y) * (p3->x - p2->x);
  *orientation = turn > 0.0 ? 1 : 0;
}

QV_EXPORT void QVCentersCircleBy2PtsRad2d(const GPosition2d* p1, const GPosition2d* p2,
                                          double radius, const GPosition2d* hint,
                                          GPosition2d centres[2], int* index,
                                          int* status) noexcept {
  qv::Frame frame("QVCsC2PtR2d", status);
  if (!frame.nonnull(p1, p2, hint, centres, index)) return;
  const double d = qv::distance_tolerance();
  const qv::arc::Chord c = qv::arc::chord_of(*p1, *p2);
  if (!frame.require(radius >= d && c.length >= d)) return;
  // No circle of this radius reaches both points.
  if (!frame.require(!(c.length > 2.0 * radius + d))) return;
  if (c.length > 2.0 * radius - d) {  // the chord is a diameter to within d
    centres[0] = centres[1] = c.mid;
    *index = 0;
    return;
  }
  const double h = qv::arc::height(radius, c.length);
  centres[0] = qv::arc::along(c.mid, c.normal, h);
  centres[1] = qv::arc::along(c.mid, c.normal, -h);
  *index = qv::arc::side(c, *hint) > 0.0 ? 0 : 1;
}

QV_EXPORT void QVCenterArcBy2PtsRad2d(const GPosition2d* p1, const GPosition2d* p2, double radius,
                                      const GPosition2d* hint, GPosition2d* centre,
                                      int* status) noexcept {
  qv::Frame frame("QVCAr2PtR2d", status);
  if (!frame.nonnull(p1, p2, hint, centre)) return;
  const double d = qv::distance_tolerance();
  const qv::arc::Chord c = qv::arc::chord_of(*p1, *p2);
  if (!frame.require(c.length >= d)) return;
  // A radius below half the chord (or NaN) has no centre; within d of it the centre is M.
  if (!(c.length <= 2.0 * radius + d)) return frame.fail(QV_E_NO_SOLUTION);
  const double h = c.length > 2.0 * radius - d ? 0.0 : qv::arc::height(radius, c.length);
  const double k = radius - h;  // height of the shorter arc over the chord
  const double s = qv::arc::side(c, *hint);
  // Inside the shorter arc's bulge the centre lies across the chord; beyond it, on the hint's
  // side.
  const bool left = s >= k || (-k < s && s <= 0.0);
  *centre = qv::arc::along(c.mid, c.normal, left ? h : -h);
}

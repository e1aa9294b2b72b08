// Constructors of arcs: from a centre, an ellipse, three points, end points with an angle, a
// sweep or a radius, and tangent to a line. Circular arcs get ratio 1 and a major axis along +x.
#include <kelbra/geom.h>
#include <kelbra/settings.h>
#include <qvgeom2d/arc.h>
#include <qvgeom2d/intersect.h>
#include <qvgeom2d/tolerance.h>

#include <cmath>

#include "curves/arc/arc_internal.h"
#include "frame/frame.h"
#include "frame/numbers.h"
#include "frame/tol.h"

namespace qv::arc {
namespace {

// Separate from the constant of the same name and value in arc_angles.cpp; changing one does not
// change the other.
constexpr double kSeamSnap = 1e-10;

GPosition2d midpoint(const GPosition2d& a, const GPosition2d& b) noexcept {
  return {0.5 * (a.x + b.x), 0.5 * (a.y + b.y)};
}

// The unbounded line through p along the unit vector u.
GLine2d line_through(const GPosition2d& p, double ux, double uy) noexcept {
  return GLine2d{p, {ux, uy}, 0.0, 1.0};
}

// Every point of this line is equally far from a and b, so the centre of any circle through both
// lies on it. The direction is b - a turned a quarter to the left: for (0, 0) and (2, 0) it is the
// line through (1, 0) along (0, 1). The points must be distinct, or len is 0; the callers test
// that first.
GLine2d bisector(const GPosition2d& a, const GPosition2d& b) noexcept {
  const double len = distance(a, b);
  return line_through(midpoint(a, b), -(b.y - a.y) / len, (b.x - a.x) / len);
}

// The single crossing of two unbounded lines; false (status untouched) when there is none or
// the lines coincide. The call's own failure stays in the frame.
bool single_crossing(Frame& frame, const GLine2d& l1, const GLine2d& l2, GPosition2d& x) noexcept {
  int count = 0, overlap = 0;
  GPosition2d points[2];
  double pars1[2], pars2[2];
  // A failure of the intersection is recorded in the frame, while a mere lack of a crossing only
  // gives false. Callers therefore test frame.ok() before the result, so that the first failure is
  // the one reported.
  QVIntersectInfLnLn2d(&l1, &l2, 1, &count, points, pars1, pars2, &overlap, frame.status());
  if (!frame.ok() || count != 1 || overlap != 0) return false;
  x = points[0];
  return true;
}

double cross(const GVector2d& a, const GVector2d& b) noexcept {
  return static_cast<double>(OvCross(&a, &b));
}

// z of (b - a) x (c - b): positive when a -> b -> c turns left.
double turn(const GPosition2d& a, const GPosition2d& b, const GPosition2d& c) noexcept {
  // For (0, 0), (1, 0), (1, 1) the vectors are (1, 0) and (0, 1), which gives 1, a left turn.
  // Three points on one line going forward give 0.
  return cross({b.x - a.x, b.y - a.y}, {c.x - b.x, c.y - b.y});
}

}  // namespace
}  // namespace qv::arc

using qv::arc::distance;

QV_EXPORT void QVArcByCtrStEnd2d(const GPosition2d* centre, const GPosition2d* startPoint,
                                 const GPosition2d* endPoint, GArc2d* arc, int* status) noexcept {
  qv::Frame frame("QVArCSE2d", status);
  if (!frame.nonnull(centre, startPoint, endPoint, arc)) return;
  // Equal end points would leave open whether no turn or a whole turn is meant.
  if (!frame.require(OvPositionsEqual(startPoint, endPoint) == 0)) return;
  // The radius 0 is a placeholder: the call below fills in the major axis together with both
  // angles. Working on a local copy leaves *arc untouched if that call fails.
  GArc2d a{qv::arc::circle(*centre, 0.0, 1), 0.0, 0.0};
  QVStAngEndAngMaj2d(startPoint, endPoint, centre, 1, 0, 0, 0, &a.ellipse.majorAxis, &a.startAngle,
                     &a.endAngle, frame.status());
  if (!frame.ok()) return;
  *arc = a;
  // Runs on the caller's arc, after it has been written.
  frame.post_validate(QVArcValid2d, arc);
}

// The arc takes over the ellipse as given, orientation included; only the two angles are computed,
// each from its point.
QV_EXPORT void QVArcByEllStEnd2d(const GEllipse2d* ellipse, const GPosition2d* startPoint,
                                 const GPosition2d* endPoint, GArc2d* arc, int* status) noexcept {
  qv::Frame frame("QVArElSE2d", status);
  if (!frame.nonnull(ellipse, startPoint, endPoint, arc)) return;
  GArc2d a{*ellipse, 0.0, 0.0};
  QVEllipseGetParameterFromPosition2d(&a.ellipse, startPoint, &a.startAngle, frame.status());
  if (!frame.ok()) return;
  QVEllipseGetParameterFromPosition2d(&a.ellipse, endPoint, &a.endAngle, frame.status());
  if (!frame.ok()) return;
  *arc = a;
  frame.post_validate(QVArcValid2d, arc);
}

QV_EXPORT void QVArcByStEndPtOn2d(const GPosition2d* startPoint, const GPosition2d* endPoint,
                                  const GPosition2d* pointOn, GArc2d* arc, int* status) noexcept {
  qv::Frame frame("QVArSEP2d", status);
  if (!frame.nonnull(startPoint, endPoint, pointOn, arc)) return;
  GPosition2d c;
  unsigned char orientation = 1;
  // The points are passed in the order in which the arc meets them, start, on, end, which is not
  // the order of this function's own parameters. The orientation that comes back goes with that
  // order, so swapping two points would change the direction of travel.
  QVCircleCenter2d(startPoint, pointOn, endPoint, &c, &orientation, frame.status());
  if (!frame.ok()) return;
  // The mean of the two distances shares a rounding error in the centre between both ends: 4.9999
  // and 5.0001 give 5.
  const double r = 0.5 * (distance(*startPoint, c) + distance(*endPoint, c));
  GArc2d a{qv::arc::circle(c, r, orientation), 0.0, 0.0};
  QVEllipseGetParameterFromPosition2d(&a.ellipse, startPoint, &a.startAngle, frame.status());
  if (!frame.ok()) return;
  if (std::fabs(a.startAngle - qv::kTwoPi) < qv::arc::kSeamSnap) a.startAngle = 0.0;
  QVEllipseGetParameterFromPosition2d(&a.ellipse, endPoint, &a.endAngle, frame.status());
  if (!frame.ok()) return;
  *arc = a;
}

// The centre lies on the line through the start point at the start angle and also on the bisector
// of the chord. For start (1, 0), end (0, 1) and angle 0, the x axis meets the bisector y = x at
// (0, 0), so the radius is 1 and the end angle pi / 2.
QV_EXPORT void QVArcByStEndStAng2d(const GPosition2d* startPoint, const GPosition2d* endPoint,
                                   double startAngle, GArc2d* arc, int* status) noexcept {
  qv::Frame frame("QVArSESt2d", status);
  if (!frame.nonnull(startPoint, endPoint, arc)) return;
  if (!frame.require(distance(*startPoint, *endPoint) >= qv::distance_tolerance())) return;
  const GLine2d radial =
      qv::arc::line_through(*startPoint, std::cos(startAngle), std::sin(startAngle));
  GPosition2d c;
  const bool found =
      qv::arc::single_crossing(frame, radial, qv::arc::bisector(*startPoint, *endPoint), c);
  if (!frame.ok()) return;
  // There is no crossing when the start angle is at right angles to the chord: the radial line is
  // then parallel to the bisector, and no circle fits.
  if (!frame.require(found)) return;
  const double r = 0.5 * (distance(*startPoint, c) + distance(*endPoint, c));
  GArc2d a{qv::arc::circle(c, r, 1), startAngle, 0.0};
  QVEllipseGetParameterFromPosition2d(&a.ellipse, endPoint, &a.endAngle, frame.status());
  if (!frame.ok()) return;
  // The arc has orientation 1, so an end on the seam must be read as 2 pi; left at 0 it would lie
  // before the start.
  if (a.endAngle < qv::relative_tolerance()) a.endAngle = qv::kTwoPi;
  *arc = a;
}

QV_EXPORT void QVArcByStEndStAngSwAng2d(const GPosition2d* startPoint, const GPosition2d* endPoint,
                                        double startAngle, double sweep, GArc2d* arc,
                                        int* status) noexcept {
  qv::Frame frame("QVArSEStSw2d", status);
  if (!frame.nonnull(startPoint, endPoint, arc)) return;
  // A whole turn would bring the end back to the start, which contradicts two distinct points. NaN
  // needs its own test because the negated comparison lets it through.
  if (!frame.require(distance(*startPoint, *endPoint) >= qv::distance_tolerance() &&
                     !(std::fabs(sweep - qv::kTwoPi) < qv::kAngleSnap) && !std::isnan(sweep)))
    return;
  // One subtraction brings the end back into the turn: start 5 and sweep 2 give 7, stored as about
  // 0.717. An end of exactly 2 pi stays as it is.
  double endAngle = startAngle + sweep;
  if (endAngle > qv::kTwoPi) endAngle -= qv::kTwoPi;
  // The kernel works in three dimensions, so the points and directions get z = 0 and the z of the
  // result is ignored.
  const double p1[3] = {startPoint->x, startPoint->y, 0.0}, p2[3] = {endPoint->x, endPoint->y, 0.0};
  const double d1[3] = {std::cos(startAngle), std::sin(startAngle), 0.0};
  const double d2[3] = {std::cos(endAngle), std::sin(endAngle), 0.0};
  double x[3] = {0.0, 0.0, 0.0};
  int rc = 0;
  KbIntersectLines(&rc, p1, d1, p2, d2, x);
  GPosition2d c{x[0], x[1]};
  // Must be tested before frame.spline(rc), since parallel lines are a case to be solved here and
  // not yet a failure.
  if (rc == KB_E_PARALLEL) {
    // Radial lines through two distinct points are parallel for a half turn, where the chord
    // is a diameter, or for no turn at all, where no circle has both points at these angles.
    if (!frame.require(std::cos(sweep) < 0.0)) return;
    c = qv::arc::midpoint(*startPoint, *endPoint);
  } else if (!frame.spline(rc)) {
    return;
  }
  *arc = GArc2d{qv::arc::circle(c, distance(c, *startPoint), 1), startAngle, endAngle};
  frame.post_validate(QVArcValid2d, arc);
}

QV_EXPORT void QVArcByStEndSwAngDir2d(const GPosition2d* startPoint, const GPosition2d* endPoint,
                                      double sweep, const GPosition2d* directionPoint, GArc2d* arc,
                                      int* status) noexcept {
  qv::Frame frame("QVArSESwD2d", status);
  if (!frame.nonnull(startPoint, endPoint, directionPoint, arc)) return;
  const double t = KbGetTolerance(1);
  const double chord = distance(*startPoint, *endPoint);
  // A chord equals 2 r sin(sweep / 2), and the radius below comes from that. Chord 2 with a sweep
  // of pi gives r = 1, and with pi / 2 about 1.414. Near a sweep of 0 or 2 pi the sine vanishes
  // and the division would blow up, hence the test.
  const double half_sine = std::sin(0.5 * sweep);
  if (!frame.require(chord >= qv::distance_tolerance() && !(std::fabs(half_sine) < qv::kTiny)))
    return;
  const double r = chord / (2.0 * half_sine);
  // With a positive half sine the chord cannot exceed the diameter, so this mainly stops a
  // negative one. Chord 2 and sweep -pi / 2 give r of about -1.414, which fails.
  if (!frame.require(chord <= 2.0 * r + t)) return;  // also a NaN sweep
  const GVector2d to_end{endPoint->x - directionPoint->x, endPoint->y - directionPoint->y};
  const GVector2d to_start{startPoint->x - directionPoint->x, startPoint->y - directionPoint->y};
  // The sign tells on which side of the chord the direction point lies. For start (1, 0), end (-1,
  // 0) and direction (0, 1), the vectors (-1, -1) and (1, -1) have cross product 2, so the
  // orientation is 1. A direction point on the chord's line gives 0 and also counts as 1.
  const unsigned char orientation = qv::arc::cross(to_end, to_start) >= 0.0 ? 1 : 0;

  GPosition2d c = qv::arc::midpoint(*startPoint, *endPoint);  // the chord is a diameter
  // When the diameter matches the chord within t, both candidate centres fall together at the
  // midpoint, so the kernel is not asked.
  if (std::fabs(chord - 2.0 * r) >= t) {
    const double p1[3] = {startPoint->x, startPoint->y, 0.0};
    const double p2[3] = {endPoint->x, endPoint->y, 0.0};
    const double z[3] = {0.0, 0.0, 1.0};
    double centres[2][3];
    int count = 0, rc = 0;
    KbCirclesThrough2Points(&rc, p1, p2, r, z, &count, centres);
    if (!frame.spline(rc)) return;
    if (count == 0) return frame.fail(QV_E_NO_SOLUTION);
    int pick = 0;
    // Two centres mirror each other across the chord, with the same radius; one sees the short way
    // round and the other the long way.
    if (count == 2) {
      // The angle each centre sees from start to end in the arc's sense; the one nearer the
      // sweep wins, the second on a tie.
      double off[2];
      for (int k = 0; k < 2; ++k) {
        const GVector2d s{startPoint->x - centres[k][0], startPoint->y - centres[k][1]};
        const GVector2d e{endPoint->x - centres[k][0], endPoint->y - centres[k][1]};
        double angle = 0.0;
        // The order of the vectors is swapped for orientation 0, so the angle is measured in the
        // direction the arc travels.
        if (orientation != 0) {
          QVAng2Vec2d(&s, &e, &angle, frame.status());
        } else {
          QVAng2Vec2d(&e, &s, &angle, frame.status());
        }
        if (!frame.ok()) return;
        off[k] = std::fabs(angle - sweep);
      }
      // If the centres see 1.57 and 4.71 and the sweep is 4.7, the differences are 3.13 and 0.01,
      // and the second centre is taken.
      pick = off[0] < off[1] ? 0 : 1;
    }
    c = GPosition2d{centres[pick][0], centres[pick][1]};
  }
  // The radius is again a placeholder, replaced when the next call supplies the major axis.
  GArc2d a{qv::arc::circle(c, 0.0, orientation), 0.0, 0.0};
  QVStAngEndAngMaj2d(startPoint, endPoint, &c, orientation, 0, 0, 0, &a.ellipse.majorAxis,
                     &a.startAngle, &a.endAngle, frame.status());
  if (!frame.ok()) return;
  *arc = a;
  frame.post_validate(QVArcValid2d, arc);
}

QV_EXPORT void QVGArcByStEndRadOrtACen2d(const GPosition2d* startPoint, const GPosition2d* endPoint,
                                         double radius, unsigned char orientation,
                                         const GPosition2d* hint, GArc2d* arc,
                                         int* status) noexcept {
  qv::Frame frame("QVArSERO2d", status);
  if (!frame.nonnull(startPoint, endPoint, hint, arc)) return;
  GPosition2d centres[2];
  int index = 0;
  // Both centres of the given radius are returned; the hint decides which one index names.
  QVCentersCircleBy2PtsRad2d(startPoint, endPoint, radius, hint, centres, &index, frame.status());
  if (!frame.ok()) return;
  GArc2d a{qv::arc::circle(centres[index], radius, orientation), 0.0, 0.0};
  // Derives the angles from the two points on the circle just chosen. It works on the local arc,
  // so *arc is written only after success.
  QVArcSetEndPoints2d(&a, startPoint, endPoint, frame.status());  // validates the arc
  if (!frame.ok()) return;
  *arc = a;
}

QV_EXPORT void QVArcByStEndRadDir2d(const GPosition2d* startPoint, double radius,
                                    const GPosition2d* endPoint, const GPosition2d* directionPoint,
                                    GArc2d* arc, int* status) noexcept {
  qv::Frame frame("QVArSERD2d", status);
  if (!frame.nonnull(startPoint, endPoint, directionPoint, arc)) return;
  GPosition2d centres[2];
  int index = 0;
  QVCentersCircleBy2PtsRad2d(startPoint, endPoint, radius, directionPoint, centres, &index,
                             frame.status());
  if (!frame.ok()) return;
  // The arc should pass from the start by way of the direction point to the end, so a left turn at
  // that point means orientation 1. Start (1, 0), direction (0, 1) and end (-1, 0) give 2, hence
  // 1.
  const unsigned char orientation =
      qv::arc::turn(*startPoint, *directionPoint, *endPoint) >= 0.0 ? 1 : 0;
  // The hint is the centre away from the direction point, so the arc bulges toward it.
  QVGArcByStEndRadOrtACen2d(startPoint, endPoint, radius, orientation, &centres[1 - index], arc,
                            frame.status());
}

// The centre lies on the normal to the line at the start point and on the bisector of the chord.
// For a line along +x, start (0, 0) and end (1, 1), they cross at (0, 1), with radius 1. Only the
// line's direction is used; the start point fixes where the normal stands.
QV_EXPORT void QVArcByTanLnTanPtEnd2d(const GLine2d* line, const GPosition2d* startPoint,
                                      const GPosition2d* endPoint, GArc2d* arc,
                                      int* status) noexcept {
  qv::Frame frame("QVArTTE2d", status);
  if (!frame.nonnull(line, startPoint, endPoint, arc)) return;
  if (!frame.require(distance(*startPoint, *endPoint) >= qv::distance_tolerance())) return;
  const GLine2d normal = qv::arc::line_through(*startPoint, -line->direction.y, line->direction.x);
  GPosition2d c;
  const bool found =
      qv::arc::single_crossing(frame, normal, qv::arc::bisector(*startPoint, *endPoint), c);
  if (!frame.ok()) return;
  // Fails when the chord runs parallel to the line: normal and bisector are then parallel too, and
  // the only tangent path is straight.
  if (!frame.require(found)) return;
  GArc2d a;
  // Gives an arc with orientation 1 whichever way the line points, so the direction of travel
  // still has to be settled below.
  QVArcByCtrStEnd2d(&c, startPoint, endPoint, &a, frame.status());
  if (!frame.ok()) return;
  GEllipseEval2d ev;
  // Evaluated at the start angle, because that is where the arc touches the line and its tangent
  // can be compared with the line's direction.
  QVEvaluateEllipse2d(&a.ellipse, a.startAngle, &ev, frame.status());
  if (!frame.ok()) return;
  const GVector2d u{line->direction.x, line->direction.y};
  // Leaving against the line: the other way round the same circle, between the same angles.
  if (OvDot(&ev.tangent, &u) < 0.0) a.ellipse.orientation = 0;
  *arc = a;
}

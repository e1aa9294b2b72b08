// Points of an arc and its parameterization: end points, mid point, position, parameter and
// ratio. The ratio along the arc is the sweep from startAngle divided by the arc's sweep.
#include <qvgeom2d/arc.h>
#include <qvgeom2d/distance.h>
#include <qvgeom2d/tolerance.h>

#include <cmath>

#include "curves/arc/arc_internal.h"
#include "frame/frame.h"
#include "frame/tol.h"

using qv::arc::distance;

// Converts between points, angles and ratios of an arc, and tells whether a point lies on it. The
// angle is the link: a ratio becomes an angle and then a point, and a point becomes an angle and
// then a ratio. At the ends the conversions return the stored angles, or exactly 0 and 1, because
// 0 and 2 pi are the same point but not the same place along the arc.
QV_EXPORT void QVArcGetEndPoints2d(const GArc2d* arc, GPosition2d* startPoint,
                                   GPosition2d* endPoint, int* status) noexcept {
  qv::Frame frame("QVArGEPts2d", status);
  if (!frame.nonnull(arc, startPoint, endPoint)) return;
  *startPoint = qv::arc::start_point(*arc);
  *endPoint = qv::arc::end_point(*arc);
}

// Zero selects the start and any other value the end, the reverse of the atStart flag of
// QVArcExtendToPoint2d.
QV_EXPORT void QVArcGetEndPoint2d(const GArc2d* arc, int whichEnd, GPosition2d* point,
                                  int* status) noexcept {
  qv::Frame frame("QVArGtEPt2d", status);
  if (!frame.nonnull(arc, point)) return;
  *point = whichEnd ? qv::arc::end_point(*arc) : qv::arc::start_point(*arc);
}

// The angle is not checked against the arc's range, so one beyond the ends gives a point on the
// rest of the ellipse.
QV_EXPORT void QVArcGetPositionFromParameter2d(const GArc2d* arc, double t, GPosition2d* position,
                                               int* status) noexcept {
  qv::Frame frame("QVArPsFPr2d", status);
  if (!frame.nonnull(arc, position)) return;
  *position = qv::arc::at(arc->ellipse, t);
}

QV_EXPORT void QVArcGetParameterFromPosition2d(const GArc2d* arc, const GPosition2d* position,
                                               double* t, int* status) noexcept {
  qv::Frame frame("QVArPrFPs2d", status);
  if (!frame.nonnull(arc, position, t)) return;
  const double d = qv::distance_tolerance();
  const GPosition2d s = qv::arc::start_point(*arc), e = qv::arc::end_point(*arc);
  // The start is tested first, so on a full turn, where both ends are one point, the start angle
  // is returned.
  if (distance(*position, s) < d) {
    *t = arc->startAngle;
    return;
  }
  if (distance(*position, e) < d) {
    *t = arc->endAngle;
    return;
  }
  // Away from the ends the angle is the ellipse's own and may lie outside the arc; no range check
  // follows.
  double u = 0.0;
  QVEllipseGetParameterFromPosition2d(&arc->ellipse, position, &u, frame.status());
  if (!frame.ok()) return;
  // A foot on an end takes that end's own angle, so that a seam value of 2 pi survives.
  const GPosition2d foot = qv::arc::at(arc->ellipse, u);
  if (distance(foot, s) < d) {
    u = arc->startAngle;
  } else if (distance(foot, e) < d) {
    u = arc->endAngle;
  }
  *t = u;
}

QV_EXPORT void QVArcGetParameterFromRatio2d(const GArc2d* arc, double ratio, double* t,
                                            int* status) noexcept {
  qv::Frame frame("QVArPrFRt2d", status);
  if (!frame.nonnull(arc, t)) return;
  // Written as a negated comparison so that NaN is refused along with negative ratios. Ratios
  // above 1 pass and run on beyond the end.
  if (!(ratio >= 0.0)) {
    frame.silence();  // returned at once, without the hooks
    return frame.fail(QV_E_INVALID_ARG);
  }
  const double eps = qv::relative_tolerance();
  if (ratio <= eps) {
    *t = arc->startAngle;
    return;
  }
  if (std::fabs(ratio - 1.0) <= eps) {
    *t = arc->endAngle;
    return;
  }
  const unsigned char orientation = arc->ellipse.orientation;
  double sweep = 0.0;
  QVCalcSweepFromAngle2d(orientation, arc->startAngle, arc->endAngle, &sweep, frame.status());
  if (!frame.ok()) return;
  // Equal angles make a full turn of the arc, not an arc of no sweep.
  if (sweep <= eps) sweep = qv::kTwoPi;
  // Going up from 3 pi/2 to pi/2 the sweep is pi, so a ratio of 0.5 advances pi/2 from the start
  // and lands on the seam.
  QVCalcAngleFromSweep2d(orientation, arc->startAngle, ratio * sweep, t, frame.status());
}

QV_EXPORT void QVArcGetPositionFromRatio2d(const GArc2d* arc, double ratio, GPosition2d* position,
                                           int* status) noexcept {
  qv::Frame frame("QVArPsFRt2d", status);
  if (!frame.nonnull(arc, position)) return;
  double t = 0.0;
  QVArcGetParameterFromRatio2d(arc, ratio, &t, frame.status());
  if (!frame.ok()) return;
  QVArcGetPositionFromParameter2d(arc, t, position, frame.status());
}

QV_EXPORT void QVArcGetRatioFromParameter2d(const GArc2d* arc, double t, double* ratio,
                                            int* status) noexcept {
  qv::Frame frame("QVArRtFPr2d", status);
  if (!frame.nonnull(arc, ratio)) return;
  const double eps = qv::relative_tolerance();
  const double s = arc->startAngle, e = arc->endAngle;
  // Equal angles fail here, although QVArcGetParameterFromRatio2d takes them as a full turn. A
  // full turn stored as 0 to 2 pi passes, its angles being 2 pi apart.
  if (std::fabs(e - s) <= eps) return frame.fail(QV_E_FAILED);
  if (std::fabs(t - s) <= eps) {
    *ratio = 0.0;
    return;
  }
  if (std::fabs(t - e) <= eps) {
    *ratio = 1.0;
    return;
  }
  const unsigned char orientation = arc->ellipse.orientation;
  double part = 0.0, whole = 0.0;
  // An angle off the arc gives a ratio above 1: on an arc from 0 up to pi/2, pi gives pi / (pi/2)
  // = 2.
  QVCalcSweepFromAngle2d(orientation, s, t, &part, frame.status());
  if (!frame.ok()) return;
  QVCalcSweepFromAngle2d(orientation, s, e, &whole, frame.status());
  if (!frame.ok()) return;
  // Angles a whole turn apart that read as one (2 pi -> 0 counter-clockwise) are the full
  // circle, as in QVArcGetParameterFromRatio2d, not an arc of no sweep to divide by.
  if (whole <= eps) whole = qv::kTwoPi;
  *ratio = part / whole;
}

// A position within the distance tolerance of the start gives 0, since the first step returns the
// stored start angle.
QV_EXPORT void QVArcGetRatioFromPosition2d(const GArc2d* arc, const GPosition2d* position,
                                           double* ratio, int* status) noexcept {
  qv::Frame frame("QVArRtFPs2d", status);
  if (!frame.nonnull(arc, position, ratio)) return;
  double t = 0.0;
  QVArcGetParameterFromPosition2d(arc, position, &t, frame.status());
  if (!frame.ok()) return;
  QVArcGetRatioFromParameter2d(arc, t, ratio, frame.status());
}

// The sign of code tells whether the position is on the ellipse (positive) or only projected onto
// it, and the size whether the foot is within the arc (1) or beyond its ends (2). It stays 0 when
// a step fails.
QV_EXPORT void QVArcIsPositionOnArc2d(const GArc2d* arc, const GPosition2d* position,
                                      double* parameter, GPosition2d* foot, int* code,
                                      int* status) noexcept {
  qv::Frame frame("QVArPsOn2d", status);
  if (!frame.nonnull(arc, position, parameter, foot, code)) return;
  *code = 0;
  *parameter = 0.0;
  const double d = qv::distance_tolerance();
  // The mean of the two radii turns the distance tolerance into an angle: radii 4 and 2 give 0.5 *
  // 1.5 * 4 = 3, so the range is widened by d / 3.
  const double mean_radius =
      0.5 * (1.0 + arc->ellipse.minorMajorRatio) * qv::arc::major_radius(arc->ellipse);
  double t = 0.0;
  QVEllipseGetParameterFromPosition2d(&arc->ellipse, position, &t, frame.status());
  if (!frame.ok()) return;
  GPosition2d f = qv::arc::at(arc->ellipse, t);
  int inside = 1, outside = 2;  // on the curve
  if (!(distance(*position, f) < d)) {
    // The projection replaces both angle and foot, so the range test below judges the projected
    // point.
    QVProjectPointOntoEllipEllipse2d(position, &arc->ellipse, &t, &f, frame.status());
    if (!frame.ok()) return;
    inside = -1;
    outside = -2;
  }
  int in_range = 0;
  QVArcIsParameterInRange2d(arc->startAngle, arc->endAngle, arc->ellipse.orientation, t,
                            d / mean_radius, &in_range, frame.status());
  if (!frame.ok()) return;
  *parameter = t;
  *foot = f;
  *code = in_range ? inside : outside;
}

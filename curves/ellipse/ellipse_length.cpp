// Arc length of ellipses between parameters and between points, and the point at a given arc
// length from another.
#include <qvgeom2d/arc.h>
#include <qvgeom2d/ellipse.h>
#include <qvgeom2d/tolerance.h>

#include <cmath>

#include "curves/ellipse/ellipse_internal.h"
#include "frame/frame.h"
#include "frame/tol.h"

namespace qv::ellipse {
namespace {

// Length of the piece of a true ellipse: the arc of the ellipse between the two angles as an
// exact rational B-spline, measured by the spline library.
void true_ellipse_length(Frame& frame, const GArc2d& /*piece*/, double* /*length*/) noexcept {
  // The conversion of an arc to B-spline form is not in this library yet: no length.
  frame.fail(QV_E_FAILED);
}

}  // namespace
}  // namespace qv::ellipse

QV_EXPORT void QVArcLengthOfEllipseParameter2d(const GEllipse2d* ellipse, double t1, double t2,
                                               double* length, int* status) noexcept {
  qv::Frame frame("QVALenElPr2d", status);
  *length = 0.0;
  // The piece of the ellipse from t1 to t2 in its running sense, as an arc.
  const GArc2d piece{.ellipse = *ellipse,
                     .startAngle = qv::ellipse::reduce_angle(t1),
                     .endAngle = qv::ellipse::reduce_angle(t2)};
  if (qv::ellipse::is_circle(*ellipse)) {
    double sweep = 0.0;
    QVArcGetSweepAngle2d(&piece, &sweep, frame.status());
    if (!frame.ok()) return;
    *length = qv::ellipse::major_radius(*ellipse) * sweep;
    return;
  }
  qv::ellipse::true_ellipse_length(frame, piece, length);
}

QV_EXPORT void QVArcLenEllipse2d(const GEllipse2d* ellipse, const GPosition2d* startPoint,
                                 const GPosition2d* endPoint, const GPosition2d* midPoint,
                                 double* length, int* status) noexcept {
  qv::Frame frame("QVALenEl2d", status);
  const double d = qv::distance_tolerance();
  if (static_cast<double>(OvDistance(startPoint, endPoint)) < d) {
    if (static_cast<double>(OvDistance(startPoint, midPoint)) < d) {
      *length = 0.0;
      return;
    }
    // Back at the start through a point elsewhere: the whole ellipse.
    const bool ccw = ellipse->orientation != 0;
    QVArcLengthOfEllipseParameter2d(ellipse, ccw ? 0.0 : qv::kTwoPi, ccw ? qv::kTwoPi : 0.0,
                                    length, frame.status());
    return;
  }
  double ts = 0.0, te = 0.0, tm = 0.0;
  QVEllipseGetParameterFromPosition2d(ellipse, startPoint, &ts, frame.status());
  if (!frame.ok()) return;
  QVEllipseGetParameterFromPosition2d(ellipse, endPoint, &te, frame.status());
  if (!frame.ok()) return;
  QVEllipseGetParameterFromPosition2d(ellipse, midPoint, &tm, frame.status());
  if (!frame.ok()) return;
  // The piece from start to end in the running sense must pass the mid point; otherwise the
  // piece meant is the one from end to start.
  bool passes = false;
  if (ellipse->orientation != 0) {
    passes = ts < te ? (ts <= tm && tm <= te) : (tm >= ts || tm <= te);
  } else {
    passes = ts > te ? (te <= tm && tm <= ts) : (tm <= ts || tm >= te);
  }
  QVArcLengthOfEllipseParameter2d(ellipse, passes ? ts : te, passes ? te : ts, length,
                                  frame.status());
}

QV_EXPORT void QVFindPointAlongEllipse2d(const GEllipse2d* ellipse, GPosition2d from,
                                         int direction, double distance, GPosition2d* point,
                                         double* parameter, int* status) noexcept {
  qv::Frame frame("QVFdPtAlEl2d", status);
  if (!frame.require((direction == 1 || direction == -1) && distance >= 0.0)) return;
  const GEllipse2d& e = *ellipse;
  double L = 0.0;
  QVArcLengthOfEllipseParameter2d(ellipse, 0.0, qv::kTwoPi, &L, frame.status());
  if (!frame.ok()) return;
  const double R = qv::ellipse::major_radius(e), r = R * e.minorMajorRatio;
  const double d = qv::distance_tolerance();
  // No perimeter to count turns with, or no radius to step with.
  if (!(L >= d && R >= d)) return frame.fail(QV_E_DEGENERATE);
  const double eps = d / R;

  // Whole perimeters are dropped; a distance of one perimeter comes back to the start.
  double s = distance;
  bool full_turn = false;
  if (distance > L + eps) {
    s = distance - L * std::trunc(distance / L);
  } else if (distance > L - eps) {
    full_turn = true;
  }
  double t0 = 0.0;
  QVEllipseGetParameterFromPosition2d(ellipse, &from, &t0, frame.status());
  if (!frame.ok()) return;
  // Within the tolerance of the start or of a whole turn (as the reduction of a distance of
  // whole perimeters gives, up to rounding): the start itself.
  if (full_turn || s < d || s > L - d) {
    *point = from;
    *parameter = t0;
    return;
  }

  // Newton on the arc length as a function of the sweep u from t0 in the moving sense, kept
  // inside a bracket of sweeps whose lengths fall short of s and pass it: a step that leaves
  // the bracket (the speed varies a hundredfold on a flat ellipse) bisects it instead.
  const unsigned char ccw = e.orientation != 0 ? 1 : 0;
  const unsigned char sense = direction == 1 ? ccw : static_cast<unsigned char>(1 - ccw);
  double u = 2.0 * s / (R + r);
  while (u >= qv::kTwoPi) u -= qv::kTwoPi;
  double t = 0.0;
  QVCalcAngleFromSweep2d(sense, t0, u, &t, frame.status());
  if (!frame.ok()) return;
  const double step_sign = sense != 0 ? 1.0 : -1.0;  // dt / du
  const double e2 = 1.0 - e.minorMajorRatio * e.minorMajorRatio;
  double lo = 0.0, hi = qv::kTwoPi;
  for (int test = 0;; ++test) {
    double ell = 0.0;
    if (direction == 1) {
      QVArcLengthOfEllipseParameter2d(ellipse, t0, t, &ell, frame.status());
    } else {
      QVArcLengthOfEllipseParameter2d(ellipse, t, t0, &ell, frame.status());
    }
    if (!frame.ok()) return;
    if (std::fabs(ell - s) <= d) break;
    if (test == 19) return frame.fail(QV_E_NO_SOLUTION);
    if (ell < s) {
      lo = u;
    } else {
      hi = u;
    }
    const double c = std::cos(t);
    const double speed = std::sqrt(1.0 - e2 * c * c) * R;  // |dP/dt|
    double next = u - (ell - s) / speed;
    if (!(next > lo && next < hi)) next = 0.5 * (lo + hi);
    u = next;
    t = t0 + step_sign * u;
  }
  t = qv::ellipse::reduce_angle(t);
  *point = qv::ellipse::at(e, t);
  *parameter = t;
}

// Angles and major axis of a circular arc from its end points and centre.
#include <kelbra/classify.h>
#include <kelbra/settings.h>
#include <qvgeom2d/ellipse.h>

#include <cmath>
#include <numbers>

#include "frame/frame.h"
#include "frame/numbers.h"
#include "frame/tol.h"

namespace {

// Angle of p about c from +x, counter-clockwise, in [0, 2 pi), by the spline library.
bool angle_about(qv::Frame& frame, const GPosition2d& c, const GPosition2d& p, double& angle) {
  const double centre[3] = {c.x, c.y, 0.0}, point[3] = {p.x, p.y, 0.0};
  const double xref[3] = {1.0, 0.0, 0.0}, axis[3] = {0.0, 0.0, 1.0};
  int rc = 0;
  angle = static_cast<double>(KbAngleAboutAxis(&rc, centre, point, xref, axis));
  return frame.spline(rc);
}

}  // namespace

QV_EXPORT void QVStAngEndAngMaj2d(const GPosition2d* startPoint, const GPosition2d* endPoint,
                                  const GPosition2d* centre, unsigned char orientation,
                                  int majorAxisGiven, int startGiven, int endGiven,
                                  GVector2d* majorAxis, double* startAngle, double* endAngle,
                                  int* status) noexcept {
  qv::Frame frame("QVSaEaMj2d", status);
  if (!frame.nonnull(startPoint, endPoint, centre)) return;
  // A value that is given is neither read nor written: its pointer may be null.
  if (!frame.require((majorAxisGiven || majorAxis) && (startGiven || startAngle) &&
                     (endGiven || endAngle)))
    return;
  constexpr double pi = std::numbers::pi;
  const double dx = endPoint->x - startPoint->x, dy = endPoint->y - startPoint->y;
  if (!frame.require(!(dx * dx + dy * dy < KbGetTolerance(2)))) return;

  const bool ccw = orientation != 0;
  if (!(majorAxisGiven && startGiven)) {
    const GVector2d v{startPoint->x - centre->x, startPoint->y - centre->y};
    const double radius = static_cast<double>(OvLength(&v));
    // A start point on the centre gives neither a radius nor an angle.
    if (!frame.require(radius >= qv::distance_tolerance())) return;
    if (!startGiven) {
      const double sine = v.y / radius, cosine = v.x / radius;
      if (std::fabs(sine) < qv::kAngleSnap) {
        *startAngle = cosine < 0.0 ? pi : (ccw ? 0.0 : qv::kTwoPi);
      } else if (std::fabs(cosine) < qv::kAngleSnap) {
        *startAngle = sine > 0.0 ? pi / 2 : 3 * pi / 2;
      } else {
        double a = 0.0;
        if (!angle_about(frame, *centre, *startPoint, a)) return;
        *startAngle = (a < qv::kAngleSnap && !ccw) ? qv::kTwoPi : a;
      }
    }
    if (!majorAxisGiven) *majorAxis = GVector2d{radius, 0.0};
  }
  if (!endGiven) {
    double a = 0.0;
    if (!angle_about(frame, *centre, *endPoint, a)) return;
    *endAngle = (a < qv::kAngleSnap && ccw) ? qv::kTwoPi : a;
  }
}

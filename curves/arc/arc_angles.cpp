// The two angles of an arc: getters, setters, the sweep, the seam conventions and the in-range
// tests. With orientation 1 a start at 2 pi is read as 0 and an end at 0 as 2 pi; with
// orientation 0 a start at 0 is read as 2 pi and an end at 2 pi as 0.
#include <qvgeom2d/arc.h>
#include <qvgeom2d/tolerance.h>

#include <cmath>

#include "curves/arc/arc_internal.h"
#include "frame/frame.h"
#include "frame/tol.h"

namespace qv::arc {
namespace {

// An absolute distance in radians, compared with a strict less-than.
constexpr double kSeamSnap = 1e-10;  // closeness of QVArcCheckParameter2d

// The slack on both sides admits angles that rounding has pushed just below 0 or just above 2 pi.
// The setters store such a value as given, without clamping it.
bool angle_acceptable(double a) noexcept {
  const double eps = relative_tolerance();
  return -eps <= a && a <= kTwoPi + eps;  // NaN fails
}

}  // namespace
}  // namespace qv::arc

QV_EXPORT void QVArcGetAngles2d(const GArc2d* arc, double* startAngle, double* endAngle,
                                int* status) noexcept {
  // The name and the caller's status go into the frame, through which the checks below report. A
  // refused pointer returns before either output is written.
  qv::Frame frame("QVArGtAng2d", status);
  if (!frame.nonnull(arc, startAngle, endAngle)) return;
  *startAngle = arc->startAngle;
  *endAngle = arc->endAngle;
}

QV_EXPORT void QVArcGetStartAngle2d(const GArc2d* arc, double* angle, int* status) noexcept {
  qv::Frame frame("QVArGtSA2d", status);
  if (!frame.nonnull(arc, angle)) return;
  *angle = arc->startAngle;
}

QV_EXPORT void QVArcGetEndAngle2d(const GArc2d* arc, double* angle, int* status) noexcept {
  qv::Frame frame("QVArGtEA2d", status);
  if (!frame.nonnull(arc, angle)) return;
  *angle = arc->endAngle;
}

QV_EXPORT void QVArcGetSweepAngle2d(const GArc2d* arc, double* sweep, int* status) noexcept {
  qv::Frame frame("QVArGtSwA2d", status);
  if (!frame.nonnull(arc, sweep)) return;
  *sweep = qv::arc::sweep(*arc);
}

QV_EXPORT void QVArcSetAngles2d(GArc2d* arc, double startAngle, double endAngle,
                                int* status) noexcept {
  qv::Frame frame("QVArStAng2d", status);
  if (!frame.nonnull(arc)) return;
  // Two separate measures: d is a distance between points in the plane, eps a difference between
  // angles.
  const double d = qv::distance_tolerance(), eps = qv::relative_tolerance();
  // The ends are evaluated on the ellipse the arc holds now, so centre, axis, ratio and
  // orientation must be set before the angles.
  const GPosition2d a = qv::arc::at(arc->ellipse, startAngle);
  const GPosition2d b = qv::arc::at(arc->ellipse, endAngle);
  // Ends that meet while the angles are not a whole turn apart: an arc of no length.
  const bool empty =
      qv::arc::distance(a, b) < d && std::fabs(std::fabs(endAngle - startAngle) - qv::kTwoPi) > eps;
  // Angles 0 and 2 pi pass, because the ends meet but the difference is a whole turn. Angles 1 and
  // 1 are refused, because the ends meet with a difference of 0. A refusal leaves both old angles
  // in place.
  if (!frame.require(!empty)) return;
  arc->startAngle = startAngle;
  arc->endAngle = endAngle;
}

QV_EXPORT void QVArcSetStartAngle2d(GArc2d* arc, double angle, int* status) noexcept {
  qv::Frame frame("QVArStSA2d", status);
  if (!frame.nonnull(arc)) return;
  if (!frame.require(qv::arc::angle_acceptable(angle))) return;
  arc->startAngle = angle;
}

QV_EXPORT void QVArcSetEndAngle2d(GArc2d* arc, double angle, int* status) noexcept {
  qv::Frame frame("QVArStEA2d", status);
  if (!frame.nonnull(arc)) return;
  if (!frame.require(qv::arc::angle_acceptable(angle))) return;
  arc->endAngle = angle;
}

// Keeps the start angle and derives the end from it, the sweep and the orientation. The end then
// goes through QVArcSetEndAngle2d and its range test, so a failure in either step leaves the arc
// unchanged.
QV_EXPORT void QVArcSetSweepAngle2d(GArc2d* arc, double sweep, int* status) noexcept {
  qv::Frame frame("QVArStSwA2d", status);
  if (!frame.nonnull(arc)) return;
  double end = 0.0;
  QVCalcAngleFromSweep2d(arc->ellipse.orientation, arc->startAngle, sweep, &end, frame.status());
  if (!frame.ok()) return;
  QVArcSetEndAngle2d(arc, end, frame.status());
}

// Moves angles that lie on the seam to the side that suits the orientation. With orientation 1,
// angles 0 and 0 become 0 and 2 pi, a full turn; with orientation 0 they become 2 pi and 0. Angles
// away from the seam are not touched.
QV_EXPORT void QVArcCheckParameter2d(GArc2d* arc, int* status) noexcept {
  qv::Frame frame("QVArCkPr2d", status);
  if (!frame.nonnull(arc)) return;
  constexpr double k = qv::arc::kSeamSnap;
  if (arc->ellipse.orientation != 0) {
    if (std::fabs(arc->startAngle - qv::kTwoPi) < k) arc->startAngle = 0.0;
    if (std::fabs(arc->endAngle) < k) arc->endAngle = qv::kTwoPi;
  } else {
    if (std::fabs(arc->startAngle) < k) arc->startAngle = qv::kTwoPi;
    if (std::fabs(arc->endAngle - qv::kTwoPi) < k) arc->endAngle = 0.0;
  }
}

// Takes bare angles instead of an arc, so a range can be tested before any arc exists.
QV_EXPORT void QVArcIsParameterInRange2d(double startAngle, double endAngle,
                                         unsigned char orientation, double t, double tolerance,
                                         int* inRange, int* status) noexcept {
  qv::Frame frame("QVArPrIn2d", status);
  if (!frame.nonnull(inRange)) return;
  *inRange = qv::arc::in_range(startAngle, endAngle, orientation, t, tolerance) ? 1 : 0;
}

QV_EXPORT void QVArcIsParIntvInRange2d(double startAngle, double endAngle,
                                       unsigned char orientation, double t1, double t2,
                                       double tolerance, int* inRange, int* status) noexcept {
  qv::Frame frame("QVArItvRng2d", status);
  if (!frame.nonnull(inRange)) return;
  // Both calls write to the same output. The second runs only after the first has given 1, so its
  // answer is the answer for the pair; a miss on t1 returns with 0 already stored.
  QVArcIsParameterInRange2d(startAngle, endAngle, orientation, t1, tolerance, inRange,
                            frame.status());
  if (!frame.ok() || *inRange == 0) return;
  QVArcIsParameterInRange2d(startAngle, endAngle, orientation, t2, tolerance, inRange,
                            frame.status());
}

// Lengths along an arc: its length, its mid point, the distance between two of its points and
// the point at a distance along it. Lengths of the ellipse pieces are the ellipse's own.
#include <qvgeom2d/arc.h>
#include <qvgeom2d/tolerance.h>

#include <cmath>

#include "curves/arc/arc_internal.h"
#include "frame/frame.h"
#include "frame/tol.h"

namespace qv::arc {
namespace {

constexpr double kOnArcTolerance = 1e-6;  // angular widening of the distance between points

}  // namespace
}  // namespace qv::arc

QV_EXPORT void QVArcGetLength2d(const GArc2d* arc, double* length, int* status) noexcept {
  qv::Frame frame("QVArGtLen2d", status);
  QVArcLengthOfEllipseParameter2d(&arc->ellipse, arc->startAngle, arc->endAngle, length,
                                  frame.status());
}

QV_EXPORT void QVArcGetMidPoint2d(const GArc2d* arc, GPosition2d* point, int* status) noexcept {
  qv::Frame frame("QVArGtMdPt2d", status);
  if (qv::ellipse::is_circle(arc->ellipse)) {
    // Half the sweep on from the start in the arc's sense; not reduced into [0, 2 pi].
    const double half = 0.5 * qv::arc::sweep(*arc);
    const double t = arc->ellipse.orientation != 0 ? arc->startAngle + half
                                                   : arc->startAngle - half;
    *point = qv::arc::at(arc->ellipse, t);
    return;
  }
  // The point at half the length of a true elliptical arc needs the arc in B-spline form, which
  // this build cannot make yet.
  frame.fail(QV_E_FAILED);
}

QV_EXPORT void QVFindDistanceOfTwoPointOnArc2d(const GArc2d* arc, GPosition2d point1,
                                               GPosition2d point2, double* distance,
                                               int* status) noexcept {
  qv::Frame frame("QVFdDistOnArc2d", status);
  const unsigned char o = arc->ellipse.orientation;
  double t[2] = {0.0, 0.0}, swept[2] = {0.0, 0.0};
  const GPosition2d* points[2] = {&point1, &point2};
  for (int k = 0; k < 2; ++k) {
    QVArcGetParameterFromPosition2d(arc, points[k], &t[k], frame.status());
    if (!frame.ok()) return;
    int in = 0;
    QVArcIsParameterInRange2d(arc->startAngle, arc->endAngle, o, t[k], qv::arc::kOnArcTolerance,
                              &in, frame.status());
    if (!frame.ok()) return;
    if (!frame.require(in != 0)) return;
  }
  for (int k = 0; k < 2; ++k) {
    QVCalcSweepFromAngle2d(o, arc->startAngle, t[k], &swept[k], frame.status());
    if (!frame.ok()) return;
  }
  // The same point twice is no distance (equal angles would otherwise measure the whole ellipse).
  if (swept[0] == swept[1]) {
    *distance = 0.0;
    return;
  }
  const int first = swept[0] < swept[1] ? 0 : 1;
  QVArcLengthOfEllipseParameter2d(&arc->ellipse, t[first], t[1 - first], distance,
                                  frame.status());
}

QV_EXPORT void QVFindPointAlongArc2d(const GArc2d* arc, GPosition2d from, int direction,
                                     double distance, GPosition2d* point, double* parameter,
                                     int* beyond, int* status) noexcept {
  qv::Frame frame(status);
  QVFindPointAlongEllipse2d(&arc->ellipse, from, direction, distance, point, parameter,
                            frame.status());
  if (!frame.ok()) return;
  int in = 0;
  QVArcIsParameterInRange2d(arc->startAngle, arc->endAngle, arc->ellipse.orientation, *parameter,
                            qv::distance_tolerance(), &in, frame.status());
  if (!frame.ok()) return;
  *beyond = in ? 0 : 1;
}

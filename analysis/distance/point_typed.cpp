// A point against an arc, a line string and any typed curve.
#include <kelbra/distance.h>
#include <qvgeom2d/arc.h>
#include <qvgeom2d/distance.h>
#include <qvgeom2d/ellipse.h>

#include <cmath>

#include "analysis/distance/distance_internal.h"
#include "frame/frame.h"
#include "frame/tol.h"
#include "typed/kinds.h"

namespace {

// Bounds how far minorMajorRatio may stray from 1 and still count as a circle, and is also the
// least major-axis length accepted.
constexpr double kShort = qv::kTiny;

constexpr qv::typed::TagSet kProjected = {
    QV_TAG_LINE,    QV_TAG_LINE_STRING, QV_TAG_RECTANGLE, QV_TAG_COMPLEX_STRING,
    QV_TAG_ELLIPSE, QV_TAG_ARC,         QV_TAG_BSPLINE};

// Angles are in radians. Both 0 and 2 pi are tested because they name the same point of the
// ellipse.
bool near_seam(double angle, double delta) noexcept {
  return std::fabs(angle) <= delta || std::fabs(angle - qv::kTwoPi) <= delta;
}

// The nearest point of an ellipse and its angle: a circle directly, otherwise by projection.
void nearest_on_ellipse(qv::Frame& frame, const GEllipse2d& e, const GPosition2d& point,
                        GPosition2d* nearest, double* angle) noexcept {
  // The ratio test sends every non-circular ellipse to the general projection, which sets the
  // point and the angle together.
  if (std::fabs(e.minorMajorRatio - 1.0) >= kShort)
    return QVProjectPointOntoEllipEllipse2d(&point, &e, angle, nearest, frame.status());
  const double r = std::hypot(e.majorAxis.x, e.majorAxis.y);
  // The radial formula divides by d, so a point within tolerance of the centre, where no direction
  // stands out, gets the end of the major axis instead.
  const double dx = point.x - e.center.x, dy = point.y - e.center.y, d = std::hypot(dx, dy);
  *nearest = d < qv::distance_tolerance()
                 ? GPosition2d{e.center.x + e.majorAxis.x, e.center.y + e.majorAxis.y}
                 : GPosition2d{e.center.x + dx * r / d, e.center.y + dy * r / d};
  QVEllipseGetParameterFromPosition2d(&e, nearest, angle, frame.status());
}

// Replaces the nearest end by the bounded arc's nearest point (the spline library's global
// minimum over the arc) when that is nearer by more than the distance tolerance.
void nearer_foot_on_arc(qv::Frame& frame, const GArc2d& arc, const GPosition2d& point,
                        GPosition2d* nearest, double* angle) noexcept {
  // The guard holds the exchange record that to_exchange fills, across each early return below.
  // Those returns leave the caller's end point and angle as they were.
  qv::ExchangeGuard record(frame);
  qv::distance::to_exchange(&arc, record, frame);
  if (!frame.ok()) return;
  const double p[3] = {point.x, point.y, 0.0};
  double u = 0.0, foot[3] = {0.0, 0.0, 0.0}, d = 0.0;
  int rc = 0;
  KbCurveProjectPoint(&rc, record.get(), p, &u, foot, &d);
  if (!frame.spline(rc)) return;
  // The margin keeps the exact end when the gain is mere rounding: with a tolerance of 0.001 and
  // an end at 5.0, a foot at 4.9995 is dropped and one at 4.9 is taken. The negated test also
  // rejects a NaN d.
  if (!(d < static_cast<double>(OvDistance(&point, nearest)) - qv::distance_tolerance())) return;
  *nearest = GPosition2d{foot[0], foot[1]};
  QVArcGetParameterFromPosition2d(&arc, nearest, angle, frame.status());
}

}  // namespace

// Takes the whole ellipse's nearest point first and corrects it only for a bounded arc. The
// caller's nearest and angle serve as working storage, so a failure midway can leave them written
// while distance is untouched.
QV_EXPORT void QVMinDistInfArPt2d(const GArc2d* arc, const GPosition2d* point, int infinite,
                                  double* angle, GPosition2d* nearest, double* distance,
                                  int* status) noexcept {
  qv::Frame frame("QVMDIArPt2d", status);
  if (!frame.nonnull(arc, point, angle, nearest, distance)) return;
  const double a = std::hypot(arc->ellipse.majorAxis.x, arc->ellipse.majorAxis.y);
  // Written as a negation so that a NaN length fails too; a is the divisor on the next line.
  if (!(a >= kShort)) return frame.fail(QV_E_DEGENERATE);
  // Turns the distance tolerance into an angle: 0.001 on a semi-axis of 10 gives 0.0001 radians.
  const double delta = qv::distance_tolerance() / a;
  nearest_on_ellipse(frame, arc->ellipse, *point, nearest, angle);
  if (!frame.ok()) return;
  if (!infinite) {
    // For an arc that starts at 2 pi, a nearest angle of 0 becomes 2 pi, so the caller gets a
    // value matching the arc's own range. The start wins when both ends lie at the seam.
    if (near_seam(*angle, delta)) {  // the seam reads as the arc's own value for it
      if (near_seam(arc->startAngle, delta))
        *angle = arc->startAngle;
      else if (near_seam(arc->endAngle, delta))
        *angle = arc->endAngle;
    }
    const bool in = qv::distance::angle_on_arc(frame, *arc, *angle, delta);
    // A false result can also mean that the range test failed, so the status is read before the
    // point is treated as off the arc.
    if (!frame.ok()) return;
    if (!in) {  // the nearer end: the end point unless the start is strictly nearer
      GPosition2d s, e;
      QVArcGetEndPoints2d(arc, &s, &e, frame.status());
      if (!frame.ok()) return;
      const bool start = OvDistance(point, &s) < OvDistance(point, &e);
      *nearest = start ? s : e;
      *angle = start ? arc->startAngle : arc->endAngle;
      // Inside the evolute of a non-circular ellipse the arc can hold a nearer foot than its
      // ends although the ellipse's nearest point is off the arc.
      if (std::fabs(arc->ellipse.minorMajorRatio - 1.0) >= kShort)
        nearer_foot_on_arc(frame, *arc, *point, nearest, angle);
      if (!frame.ok()) return;
    }
  }
  *distance = static_cast<double>(OvDistance(point, nearest));
}

QV_EXPORT void QVLineStringMinDist2Pt2d(const GLineString2d* lineString, const GPosition2d* point,
                                        int* segment, double* distance, int* status) noexcept {
  qv::Frame frame("QVLSMD2Pt2d", status);
  if (!frame.nonnull(lineString, point, segment, distance)) return;
  const GLineString2d& s = *lineString;
  if (!frame.require(s.numPoints > 0 && s.pPoints)) return;
  const double tol = qv::distance_tolerance();
  *segment = 0;
  *distance = static_cast<double>(OvDistance(point, &s.pPoints[0]));
  // A single-point string never enters the loop and keeps segment 0 with the distance to that
  // point.
  for (int32_t i = 0; i + 1 < s.numPoints; ++i) {
    const GPosition2d& p = s.pPoints[i];
    const GPosition2d& q = s.pPoints[i + 1];
    const double len = std::hypot(q.x - p.x, q.y - p.y);
    double d = 0.0;
    // Too short to give a direction: dividing by len would blow up, so the segment counts as its
    // first point.
    if (len < tol) {
      d = static_cast<double>(OvDistance(point, &p));
    } else {
      const double ux = (q.x - p.x) / len, uy = (q.y - p.y) / len;
      const double vx = point->x - p.x, vy = point->y - p.y, along = vx * ux + vy * uy;
      // The projection along the segment picks the case. From (0,0) to (10,0), the point (3,4) has
      // along = 3 and takes the perpendicular distance 4, while (13,4) has along = 13 and is
      // measured to the end, giving 5.
      if (along < tol)
        d = static_cast<double>(OvDistance(point, &p));
      else if (along > len + tol)
        d = static_cast<double>(OvDistance(point, &q));
      else
        d = std::fabs(vx * -uy + vy * ux);
    }
    // The strict comparison keeps the earlier segment on a tie, as when a shared vertex is nearest
    // to both its neighbours.
    if (i == 0 || d < *distance) {
      *segment = i;
      *distance = d;
    }
  }
}

QV_EXPORT void QVMinDistPtTCv2d(const GTypedCurve2d* curve, const GPosition2d* point,
                                double* distance, int* status) noexcept {
  qv::Frame frame("QVMDPtTC2d", status);
  // The conditional is needed because arguments are evaluated before nonnull runs, so a null curve
  // must not be dereferenced here.
  if (!frame.nonnull(curve, point, distance, curve ? curve->pCurve : nullptr)) return;
  const qv::typed::KindOps* k = qv::typed::accept(curve->type, kProjected);
  if (!k || !k->project_point) return frame.fail(QV_E_BAD_TYPE);
  // The same hook serves the next entry; the nulls stand for the nearest point and parameter,
  // which this one has no outputs for.
  k->project_point(curve->pCurve, point, distance, nullptr, nullptr, frame.status());
}

QV_EXPORT void QVMinDistPtTCvWithProjPoint2d(const GTypedCurve2d* curve, const GPosition2d* point,
                                             double* distance, GPosition2d* nearest, double* par,
                                             int* status) noexcept {
  qv::Frame frame("QVMDPtTCPj2d", status);
  if (!frame.nonnull(curve, point, distance, nearest, par, curve ? curve->pCurve : nullptr)) return;
  const qv::typed::KindOps* k = qv::typed::accept(curve->type, kProjected);
  if (!k || !k->project_point) return frame.fail(QV_E_BAD_TYPE);
  k->project_point(curve->pCurve, point, distance, nearest, par, frame.status());
}

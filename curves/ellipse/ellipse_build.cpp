// Construction, copy, reversal and transformation of ellipses.
#include <qvgeom2d/ellipse.h>

#include <cmath>

#include "curves/ellipse/ellipse_internal.h"
#include "frame/frame.h"
#include "frame/tol.h"
#include "frame/transform.h"

namespace {

using qv::ellipse::from_to;

double cross(const GVector2d& a, const GVector2d& b) {
  return static_cast<double>(OvCross(&a, &b));
}

// The ellipse with this centre and major axis whose other axis ends at `other`: orientation 1
// when `other` lies to the left of the major axis.
GEllipse2d with_axes(const GPosition2d& c, const GVector2d& major, double ratio,
                     const GPosition2d& other) {
  // Only the sign of the cross product is used: a major axis (2,0) with `other` at (0,1) from the
  // centre gives 2 and orientation 1, while (0,-1) gives -2 and orientation 0. A point on the axis
  // line gives 0 and so orientation 0. How far `other` lies from the centre plays no part here;
  // the caller has already put that into `ratio`.
  return GEllipse2d{
      .center = c,
      .majorAxis = major,
      .minorMajorRatio = ratio,
      .orientation = static_cast<unsigned char>(cross(major, from_to(c, other)) > 0.0)};
}

}  // namespace

// The minor point need not lie square to the major axis: its distance from the centre becomes the
// minor half-length and its side sets the orientation. With centre (0,0), major point (10,0) and
// minor point (3,-4), the half-lengths are 10 and 5, so the ratio is 0.5 and the orientation 0.
// The axes are not exchanged when the minor point is the farther one; the ratio then exceeds 1.
QV_EXPORT void QVEllipseByCtrMajMin2d(const GPosition2d* center, const GPosition2d* majorPoint,
                                      const GPosition2d* minorPoint, GEllipse2d* ellipse,
                                      int* status) noexcept {
  qv::Frame frame("QVElCMM2d", status);
  if (!frame.nonnull(center, majorPoint, minorPoint, ellipse)) return;
  const GVector2d major = from_to(*center, *majorPoint);
  // Tested below as a negated >=, so that a NaN length is refused along with a short one.
  const double a = static_cast<double>(OvLength(&major));
  // A major point on the centre leaves nothing to divide by: no ellipse.
  if (!(a >= qv::distance_tolerance())) return frame.fail(QV_E_DEGENERATE);
  const double b = static_cast<double>(OvDistance(minorPoint, center));
  *ellipse = with_axes(*center, major, b / a, *minorPoint);
  frame.post_validate(QVEllipseValid2d, ellipse);
}

QV_EXPORT void QVEllipseByCtrMajMinRot2d(const GPosition2d* center, double majorLength,
                                         double minorLength, double rotation, GEllipse2d* ellipse,
                                         int* status) noexcept {
  qv::Frame frame("QVElCMMR2d", status);
  if (!frame.nonnull(center, ellipse)) return;
  const double d = qv::distance_tolerance();
  if (!frame.require(majorLength >= d && minorLength >= d)) return;  // NaN rejected as well
  // The lengths passed in are full axes, but the record holds a half-axis vector: lengths 10 and 4
  // at rotation 0 give the axis (5,0). The ratio, 0.4, is the same for full and half lengths, so
  // it needs no halving.
  const double a = majorLength / 2.0;
  *ellipse = GEllipse2d{.center = *center,
                        .majorAxis = {a * std::cos(rotation), a * std::sin(rotation)},
                        .minorMajorRatio = minorLength / majorLength,
                        .orientation = static_cast<unsigned char>(rotation > 0.0)};
  frame.post_validate(QVEllipseValid2d, ellipse);
}

// p1 and p2 are the two ends of one axis, so the centre is their midpoint; p3 is an end of the
// other axis. Which of the two is the major one is decided by length, not by argument order.
QV_EXPORT void QVEllipseByMajMin2d(const GPosition2d* p1, const GPosition2d* p2,
                                   const GPosition2d* p3, GEllipse2d* ellipse,
                                   int* status) noexcept {
  qv::Frame frame("QVElMM2d", status);
  if (!frame.nonnull(p1, p2, p3, ellipse)) return;
  const GPosition2d c{(p1->x + p2->x) / 2.0, (p1->y + p2->y) / 2.0};
  const double a = static_cast<double>(OvDistance(p1, &c));
  const double b = static_cast<double>(OvDistance(p3, &c));
  // Both half-axes shorter than the tolerance: the ratio would be 0/0.
  if (!(a >= qv::distance_tolerance() || b >= qv::distance_tolerance()))
    return frame.fail(QV_E_DEGENERATE);
  // Dividing by the longer half-axis keeps the ratio at most 1, and the check above has made that
  // divisor at least the tolerance. For p1 (-1,0), p2 (1,0), p3 (0,3) the major axis is (0,3), the
  // ratio 1/3, and p1 lies to its left, so the orientation is 1. Equal lengths keep p1 on the
  // major axis.
  if (b > a) {
    *ellipse = with_axes(c, from_to(c, *p3), a / b, *p1);
  } else {
    *ellipse = with_axes(c, from_to(c, *p1), b / a, *p3);
  }
  frame.post_validate(QVEllipseValid2d, ellipse);
}

QV_EXPORT void QVEllipseByCtrMajRatOr2d(GEllipse2d* ellipse, GPosition2d center,
                                        const GVector2d* majorAxis, double ratio, int orientation,
                                        int* status) noexcept {
  qv::Frame frame("QVElStPrp2d", status);
  if (!frame.nonnull(ellipse, majorAxis)) return;
  const GVector2d x_axis{1.0, 0.0};
  const bool circle = std::fabs(ratio - 1.0) <= qv::relative_tolerance();
  // A ratio within the relative tolerance of 1 makes a circle, and a circle's axis must be
  // parallel to x: ratio 1 with axis (0,2) is refused, ratio 0.5 with the same axis is not.
  // Nothing has been written to the record yet at this point.
  if (!frame.require(!(OvLength(majorAxis) < qv::distance_tolerance()) &&
                     !(circle && OvVectorsParallel(majorAxis, &x_axis) == 0)))
    return;
  QVEllipseSetCenter2d(ellipse, &center, frame.status());
  ellipse->majorAxis = *majorAxis;
  QVEllipseSetMinorMajorRatio2d(ellipse, ratio, frame.status());
  // The new major axis is already in the record here, so a failure leaves it partly updated.
  if (!frame.ok()) return;
  QVEllipseSetOrientation2d(ellipse, orientation != 0 ? 1 : 0, frame.status());
  frame.post_validate(QVEllipseValid2d, ellipse);
}

// The new record is built in full before it is assigned, so source and destination may be the
// same.
QV_EXPORT void QVEllipseCopy2d(const GEllipse2d* source, GEllipse2d* destination,
                               int* status) noexcept {
  qv::Frame frame("QVElCopy2d", status);
  if (!frame.nonnull(source, destination)) return;
  *destination = GEllipse2d{.center = source->center,
                            .majorAxis = source->majorAxis,
                            .minorMajorRatio = source->minorMajorRatio,
                            .orientation = source->orientation};
  frame.post_validate(QVEllipseValid2d, destination);
}

// Centre, axis and ratio stay, so the same points are traced in the opposite sense.
QV_EXPORT void QVEllipseReverse2d(const GEllipse2d* source, GEllipse2d* destination,
                                  int* status) noexcept {
  qv::Frame frame("QVElRev2d", status);
  if (!frame.nonnull(source, destination)) return;
  const GEllipse2d s = *source;  // source and destination may be the same record
  *destination = GEllipse2d{.center = s.center,
                            .majorAxis = s.majorAxis,
                            .minorMajorRatio = s.minorMajorRatio,
                            .orientation = static_cast<unsigned char>(s.orientation == 0 ? 1 : 0)};
  frame.post_validate(QVEllipseValid2d, destination);
}

QV_EXPORT void QVEllipseTransform2d(const GEllipse2d* ellipse, const GTransf2d* transf,
                                    GEllipse2d* destination, int* status) noexcept {
  qv::Frame frame("QVElTrn2d", status);
  if (!frame.nonnull(ellipse, transf, destination)) return;
  // Working from a copy lets the destination be the source record; `v` below refers into this
  // copy.
  const GEllipse2d e = *ellipse;
  // One scale serves both axes, which is why the ratio is carried over unchanged. For a circle
  // only this scale is applied to the axis: (2,0) at scale 3 becomes (6,0) whatever the rotation.
  const double s = transf->scale;
  const GVector2d& v = e.majorAxis;
  // A circle keeps its axis along x, so that its parameters stay geometric angles.
  const GVector2d axis =
      qv::ellipse::is_circle(e) ? GVector2d{s * v.x, s * v.y} : qv::transform_vector(*transf, v);
  // A mirror turns the minor axis to the right of the major one: the running sense flips.
  const bool mirror = transf->flags[1] != 0;
  *destination = GEllipse2d{.center = qv::transform_point(*transf, e.center),
                            .majorAxis = axis,
                            .minorMajorRatio = e.minorMajorRatio,
                            .orientation = static_cast<unsigned char>(
                                mirror ? (e.orientation == 0 ? 1 : 0) : e.orientation)};
}

// Copy, reversal, transformation, extension and end points of arcs, and the fields they share
// with their ellipse (each forwards to the ellipse function of the same name).
#include <qvgeom2d/arc.h>

#include <cmath>

#include "curves/arc/arc_internal.h"
#include "frame/frame.h"
#include "frame/tol.h"
#include "frame/transform.h"

// Copies, reverses, transforms and extends arcs, and passes the fields of the embedded ellipse on
// to the ellipse functions. The angles are parameters on that ellipse, so transforming and
// extending turn the ends into points and let QVArcSetEndPoints2d derive both angles again.
// Pointers are checked before they are read, and a failed step returns before the next one starts.
QV_EXPORT void QVArcCopy2d(const GArc2d* source, GArc2d* destination, int* status) noexcept {
  qv::Frame frame("QVArCopy2d", status);
  if (!frame.nonnull(source, destination)) return;
  const double s = source->startAngle, e = source->endAngle;  // the records may be one
  QVEllipseCopy2d(&source->ellipse, &destination->ellipse, frame.status());
  if (!frame.ok()) return;
  destination->startAngle = s;
  destination->endAngle = e;
  frame.post_validate(QVArcValid2d, destination);
}

QV_EXPORT void QVArcReverse2d(const GArc2d* source, GArc2d* destination, int* status) noexcept {
  qv::Frame frame("QVArRev2d", status);
  if (!frame.nonnull(source, destination)) return;
  // Built in a local record, so source and destination may be the same.
  GArc2d r = *source;
  // Swapping the angles alone would select the rest of the ellipse; flipping the sense as well
  // keeps the same points. An arc from 0 up to pi/2 becomes one from pi/2 down to 0, still a sweep
  // of pi/2.
  r.ellipse.orientation = source->ellipse.orientation != 0 ? 0 : 1;
  r.startAngle = source->endAngle;
  r.endAngle = source->startAngle;
  *destination = r;
}

QV_EXPORT void QVArcTransform2d(const GArc2d* arc, const GTransf2d* transf, GArc2d* destination,
                                int* status) noexcept {
  qv::Frame frame("QVArTrn2d", status);
  if (!frame.nonnull(arc, transf, destination)) return;
  // Both ends are taken before the ellipse is written, since destination may be the arc itself.
  const GPosition2d s = qv::transform_point(*transf, qv::arc::start_point(*arc));
  const GPosition2d e = qv::transform_point(*transf, qv::arc::end_point(*arc));
  QVEllipseTransform2d(&arc->ellipse, transf, &destination->ellipse, frame.status());
  if (!frame.ok()) return;
  // The old angles need not fit the transformed ellipse, so both come from the moved points.
  QVArcSetEndPoints2d(destination, &s, &e, frame.status());
}

// The end that stays is passed on as a point too, so its angle is derived again along with the
// other. A point off the ellipse supplies only its parameter; the new end lies on the ellipse.
QV_EXPORT void QVArcExtendToPoint2d(GArc2d* arc, int atStart, const GPosition2d* point,
                                    int* status) noexcept {
  qv::Frame frame("QVArExPt2d", status);
  if (!frame.nonnull(arc, point)) return;
  const GPosition2d s = qv::arc::start_point(*arc), e = qv::arc::end_point(*arc);
  if (atStart) {
    QVArcSetEndPoints2d(arc, point, &e, frame.status());  // validates the arc
  } else {
    QVArcSetEndPoints2d(arc, &s, point, frame.status());
  }
}

QV_EXPORT void QVArcSetEndPoints2d(GArc2d* arc, const GPosition2d* startPoint,
                                   const GPosition2d* endPoint, int* status) noexcept {
  qv::Frame frame("QVArSEPts2d", status);
  if (!frame.nonnull(arc, startPoint, endPoint)) return;
  double s = 0.0, e = 0.0;
  // Both parameters go to locals first, so a failure on either point leaves the arc's angles as
  // they were.
  QVEllipseGetParameterFromPosition2d(&arc->ellipse, startPoint, &s, frame.status());
  if (!frame.ok()) return;
  QVEllipseGetParameterFromPosition2d(&arc->ellipse, endPoint, &e, frame.status());
  if (!frame.ok()) return;
  const double eps = qv::relative_tolerance(), two_pi = qv::kTwoPi;
  // Going up, a start at the seam is stored as 0 and an end there as 2 pi; going down it is the
  // other way round. in_range recognises the seam by exact equality, hence the exact values. Ends
  // read as 3 pi/2 and 0 going up are stored as 3 pi/2 and 2 pi.
  if (arc->ellipse.orientation != 0) {
    if (std::fabs(s - two_pi) < eps) s = 0.0;
    if (e < eps) e = two_pi;
  } else {
    if (s < eps) s = two_pi;
    if (std::fabs(e - two_pi) < eps) e = 0.0;
  }
  arc->startAngle = s;
  arc->endAngle = e;
  frame.post_validate(QVArcValid2d, arc);
}

// ---- fields shared with the ellipse ----------------------------------------------------------

QV_EXPORT void QVArcGetCenter2d(const GArc2d* arc, GPosition2d* center, int* status) noexcept {
  qv::Frame frame("QVArGtCtr2d", status);
  if (!frame.nonnull(arc, center)) return;
  QVEllipseGetCenter2d(&arc->ellipse, center, frame.status());
}
QV_EXPORT void QVArcSetCenter2d(GArc2d* arc, const GPosition2d* center, int* status) noexcept {
  qv::Frame frame("QVArStCtr2d", status);
  if (!frame.nonnull(arc, center)) return;
  QVEllipseSetCenter2d(&arc->ellipse, center, frame.status());
}
QV_EXPORT void QVArcGetMajorAxis2d(const GArc2d* arc, GVector2d* majorAxis, int* status) noexcept {
  qv::Frame frame("QVArGtMAx2d", status);
  if (!frame.nonnull(arc, majorAxis)) return;
  QVEllipseGetMajorAxis2d(&arc->ellipse, majorAxis, frame.status());
}
QV_EXPORT void QVArcSetMajorAxis2d(GArc2d* arc, const GVector2d* majorAxis, int* status) noexcept {
  qv::Frame frame("QVArStMAx2d", status);
  if (!frame.nonnull(arc, majorAxis)) return;
  QVEllipseSetMajorAxis2d(&arc->ellipse, majorAxis, frame.status());
}
QV_EXPORT void QVArcGetMinorAxis2d(const GArc2d* arc, GVector2d* minorAxis, int* status) noexcept {
  qv::Frame frame("QVArGtMiAx2d", status);
  if (!frame.nonnull(arc, minorAxis)) return;
  QVEllipseGetMinorAxis2d(&arc->ellipse, minorAxis, frame.status());
}
QV_EXPORT void QVArcGetMajorRadius2d(const GArc2d* arc, double* radius, int* status) noexcept {
  qv::Frame frame("QVArGtMRd2d", status);
  if (!frame.nonnull(arc, radius)) return;
  QVEllipseGetMajorRadius2d(&arc->ellipse, radius, frame.status());
}
QV_EXPORT void QVArcSetMajorRadius2d(GArc2d* arc, double radius, int* status) noexcept {
  qv::Frame frame("QVArStMRd2d", status);
  if (!frame.nonnull(arc)) return;
  QVEllipseSetMajorRadius2d(&arc->ellipse, radius, frame.status());
}
// The record holds the ratio of the radii, not the minor radius: a major radius of 4 and a ratio
// of 0.5 mean 2.
QV_EXPORT void QVArcGetMinorRadius2d(const GArc2d* arc, double* radius, int* status) noexcept {
  qv::Frame frame("QVArGtMiRd2d", status);
  if (!frame.nonnull(arc, radius)) return;
  QVEllipseGetMinorRadius2d(&arc->ellipse, radius, frame.status());
}
QV_EXPORT void QVArcSetMinorRadius2d(GArc2d* arc, double radius, int* status) noexcept {
  qv::Frame frame("QVArStMiRd2d", status);
  if (!frame.nonnull(arc)) return;
  QVEllipseSetMinorRadius2d(&arc->ellipse, radius, frame.status());
}
QV_EXPORT void QVArcGetOrientation2d(const GArc2d* arc, unsigned char* orientation,
                                     int* status) noexcept {
  qv::Frame frame("QVArGtOrn2d", status);
  if (!frame.nonnull(arc, orientation)) return;
  QVEllipseGetOrientation2d(&arc->ellipse, orientation, frame.status());
}
// Unlike QVArcReverse2d this leaves the angles alone, so the arc becomes the other part of its
// ellipse: 0 to pi/2 sweeps pi/2 going up but 3 pi/2 going down.
QV_EXPORT void QVArcSetOrientation2d(GArc2d* arc, unsigned char orientation, int* status) noexcept {
  qv::Frame frame("QVArStOrn2d", status);
  if (!frame.nonnull(arc)) return;
  QVEllipseSetOrientation2d(&arc->ellipse, orientation, frame.status());
}
QV_EXPORT void QVArcIsCircular2d(const GArc2d* arc, int* isCircle, int* status) noexcept {
  qv::Frame frame("QVArIsCir2d", status);
  if (!frame.nonnull(arc, isCircle)) return;
  QVEllipseIsCircle2d(&arc->ellipse, isCircle, frame.status());
}

// Field access of ellipses: centre, axes, radii, ratio and orientation.
#include <qvgeom2d/ellipse.h>

#include <cmath>

#include "curves/ellipse/ellipse_internal.h"
#include "frame/frame.h"
#include "frame/numbers.h"
#include "frame/tol.h"

using qv::kTiny;

// Reads and changes the stored form of an ellipse: a centre, a major axis vector, a minor to major
// ratio and an orientation flag. The minor axis and both radii are not stored but derived from the
// axis and the ratio, so a setter that changes the major length must rewrite the ratio to keep the
// minor radius. Each function opens a Frame on the caller's status and returns before it touches
// the ellipse if the pointer check fails.
QV_EXPORT void QVEllipseGetCenter2d(const GEllipse2d* ellipse, GPosition2d* center,
                                    int* status) noexcept {
  qv::Frame frame("QVElGtCen2d", status);
  if (!frame.nonnull(ellipse, center)) return;
  *center = ellipse->center;
}

QV_EXPORT void QVEllipseSetCenter2d(GEllipse2d* ellipse, const GPosition2d* center,
                                    int* status) noexcept {
  qv::Frame frame("QVElStCen2d", status);
  if (!frame.nonnull(ellipse, center)) return;
  ellipse->center = *center;
}

QV_EXPORT void QVEllipseGetMajorAxis2d(const GEllipse2d* ellipse, GVector2d* majorAxis,
                                       int* status) noexcept {
  qv::Frame frame("QVElGtMAx2d", status);
  if (!frame.nonnull(ellipse, majorAxis)) return;
  *majorAxis = ellipse->majorAxis;
}

// The minor axis is the major one turned a quarter turn counterclockwise and scaled by the ratio,
// whatever the orientation: (4, 0) with ratio 0.5 gives (0, 2).
QV_EXPORT void QVEllipseGetMinorAxis2d(const GEllipse2d* ellipse, GVector2d* minorAxis,
                                       int* status) noexcept {
  qv::Frame frame("QVElGtMiAx2d", status);
  if (!frame.nonnull(ellipse, minorAxis)) return;
  *minorAxis = qv::ellipse::minor_axis(*ellipse);
}

QV_EXPORT void QVEllipseGetMajorRadius2d(const GEllipse2d* ellipse, double* radius,
                                         int* status) noexcept {
  qv::Frame frame("QVElGtMRd2d", status);
  if (!frame.nonnull(ellipse, radius)) return;
  *radius = qv::ellipse::major_radius(*ellipse);
}

QV_EXPORT void QVEllipseGetMinorRadius2d(const GEllipse2d* ellipse, double* radius,
                                         int* status) noexcept {
  qv::Frame frame("QVElGtMiRd2d", status);
  if (!frame.nonnull(ellipse, radius)) return;
  *radius = qv::ellipse::minor_radius(*ellipse);
}

QV_EXPORT void QVEllipseGetMinorMajorRatio2d(const GEllipse2d* ellipse, double* ratio,
                                             int* status) noexcept {
  qv::Frame frame("QVElGtRat2d", status);
  if (!frame.nonnull(ellipse, ratio)) return;
  *ratio = ellipse->minorMajorRatio;
}

QV_EXPORT void QVEllipseGetOrientation2d(const GEllipse2d* ellipse, unsigned char* orientation,
                                         int* status) noexcept {
  qv::Frame frame("QVElGtOrn2d", status);
  if (!frame.nonnull(ellipse, orientation)) return;
  *orientation = ellipse->orientation;
}

QV_EXPORT void QVEllipseSetOrientation2d(GEllipse2d* ellipse, unsigned char orientation,
                                         int* status) noexcept {
  qv::Frame frame("QVElStOrn2d", status);
  if (!frame.nonnull(ellipse)) return;
  // Stored as 0 or 1 only, so 7 becomes 1.
  ellipse->orientation = orientation != 0 ? 1 : 0;
}

QV_EXPORT void QVEllipseSetMajorAxis2d(GEllipse2d* ellipse, const GVector2d* majorAxis,
                                       int* status) noexcept {
  qv::Frame frame("QVElStMAx2d", status);
  if (!frame.nonnull(ellipse, majorAxis)) return;
  const double d = qv::distance_tolerance();
  const double length = static_cast<double>(OvLength(majorAxis));
  if (!frame.require(length >= d)) return;  // NaN rejected as well
  // Read before the axis is overwritten, because the minor radius is derived from both stored
  // fields. Length 4 with ratio 0.5 keeps the minor radius 2, so a new axis of length 8 gets the
  // ratio 0.25.
  const double minor = qv::ellipse::minor_radius(*ellipse);
  if (minor < d) return frame.fail(QV_E_NO_SOLUTION);  // no minor extent to keep
  ellipse->majorAxis = *majorAxis;
  ellipse->minorMajorRatio = minor / length;
}

QV_EXPORT void QVEllipseSetMajorRadius2d(GEllipse2d* ellipse, double radius, int* status) noexcept {
  qv::Frame frame("QVElStMRd2d", status);
  if (!frame.nonnull(ellipse)) return;
  const double length = qv::ellipse::major_radius(*ellipse);
  if (!(length >= kTiny)) return frame.fail(QV_E_DEGENERATE);  // no direction to keep
  const double d = qv::distance_tolerance();
  const double r = radius > d ? radius : d;  // NaN counts as the tolerance
  const double minor = length * ellipse->minorMajorRatio;
  // Only the direction of the old axis survives: (3, 4) with ratio 0.4 and r = 10 becomes (6, 8),
  // and the kept minor radius 2 gives the ratio 0.2.
  ellipse->majorAxis = {r * (ellipse->majorAxis.x / length), r * (ellipse->majorAxis.y / length)};
  ellipse->minorMajorRatio = minor / r;
}

// A major axis of zero length has no ratio to give: the two setters below refuse it, as
// QVEllipseSetMajorRadius2d does.

QV_EXPORT void QVEllipseSetMinorRadius2d(GEllipse2d* ellipse, double radius, int* status) noexcept {
  qv::Frame frame(status);
  if (!frame.nonnull(ellipse)) return;
  const double length = qv::ellipse::major_radius(*ellipse);
  if (!(length >= kTiny)) return frame.fail(QV_E_DEGENERATE);
  const double d = qv::distance_tolerance();
  // A radius larger than the major one is accepted and the axes are not swapped: length 4 and
  // radius 6 store the ratio 1.5.
  ellipse->minorMajorRatio = (radius > d ? radius : d) / length;
}

QV_EXPORT void QVEllipseSetMinorMajorRatio2d(GEllipse2d* ellipse, double ratio,
                                             int* status) noexcept {
  qv::Frame frame("QVElStRat2d", status);
  if (!frame.nonnull(ellipse)) return;
  const double length = qv::ellipse::major_radius(*ellipse);
  if (!(length >= kTiny)) return frame.fail(QV_E_DEGENERATE);
  const double d = qv::distance_tolerance();
  // The bound is on the minor radius, not on the ratio itself: with length 4, a ratio whose minor
  // radius falls below d is replaced by d / 4, and so is a negative or NaN one.
  ellipse->minorMajorRatio = length * ratio >= d ? ratio : d / length;
}

// Looks at the ratio alone, within the relative tolerance of 1, so the size of the ellipse plays
// no part.
QV_EXPORT void QVEllipseIsCircle2d(const GEllipse2d* ellipse, int* isCircle, int* status) noexcept {
  qv::Frame frame("QVElIsCir2d", status);
  if (!frame.nonnull(ellipse, isCircle)) return;
  *isCircle = qv::ellipse::is_circle(*ellipse) ? 1 : 0;
}

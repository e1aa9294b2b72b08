// Locating a curve by a bore point and its aperture: near the curve, or inside it as a region.
#include <qvgeom2d/distance.h>
#include <qvgeom2d/locate.h>
#include <qvgeom2d/region.h>

#include "frame/frame.h"
#include "frame/tol.h"

// Classifies a point by its shortest distance to a curve, with different codes in the two
// functions. The first gives 2 on the curve, 1 within the aperture and 0 beyond it. The second
// gives 2 within the aperture and otherwise 1 or 0 for inside or outside the curve as a region.
QV_EXPORT void QVTypedCurveBoreLocate2d(const GPosition2d* point, double aperture,
                                        const GTypedCurve2d* curve, int* located,
                                        int* status) noexcept {
  qv::Frame frame("QVTCBrLo2d", status);
  if (!frame.nonnull(point, curve, located)) return;
  *located = 0;
  if (!frame.require(aperture >= 0.0)) return;
  double m = 0.0;
  QVMinDistPtTCv2d(curve, point, &m, frame.status());
  if (!frame.ok()) return;
  *located = m < qv::distance_tolerance() ? 2 : (m <= aperture ? 1 : 0);
}

QV_EXPORT void QVGTypedCurveBorelineLocate2d(const GPosition2d* point, double aperture,
                                             const GTypedCurve2d* curve, int* located,
                                             int* status) noexcept {
  qv::Frame frame("QVTCBorLo2d", status);
  if (!frame.nonnull(point, curve, located)) return;
  *located = 0;
  const unsigned char t = curve->type;
  // Lines and arcs are refused, and so is a NaN aperture, which fails the comparison.
  if (!frame.require(aperture >= 0.0 &&
                     (t == QV_TAG_LINE_STRING || t == QV_TAG_RECTANGLE ||
                      t == QV_TAG_COMPLEX_STRING || t == QV_TAG_ELLIPSE || t == QV_TAG_BSPLINE)))
    return;
  double m = 0.0;
  QVMinDistPtTCv2d(curve, point, &m, frame.status());
  if (!frame.ok()) return;
  // Nearness wins over inside: with aperture 0.5, an inner point 0.3 from the curve gives 2.
  if (m <= aperture) {
    *located = 2;
    return;
  }
  int inside = 0;
  QVTypedCurvesIsPointInside2d(1, curve, *point, &inside, frame.status());
  if (!frame.ok()) return;
  *located = inside ? 1 : 0;
}

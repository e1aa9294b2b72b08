// Line strings as order-2 B-splines with chord-length knots normalised to [0, 1].
#include <qvgeom2d/convert.h>

#include <algorithm>
#include <cmath>

#include "curves/exchange/convert_internal.h"
#include "frame/frame.h"
#include "frame/tol.h"

QV_EXPORT void QVGLineString2dToGBspCurve2d(const GLineString2d* lineString, GBspCurve2d* curve,
                                            int* status) noexcept {
  qv::Frame frame("QVLS2dCv2d", status);
  if (!frame.nonnull(lineString, curve)) return;
  const int n = lineString->numPoints;  // no points, or a negative count: status 5
  if (!frame.require(n >= 1 && lineString->pPoints)) return;
  // Room for two poles even for a single point, which is doubled below.
  if (!qv::convert::alloc_arrays(frame, *curve, std::max(n, 2), 2, false)) return;
  curve->order = 2;
  curve->form = lineString->form;
  curve->scope = lineString->scope;
  curve->length = -1.0;
  curve->properties = 0;
  GPosition2d* poles = curve->pPoles;
  double* k = curve->pKnots;
  const double tol = qv::distance_tolerance();
  poles[0] = lineString->pPoints[0];
  k[0] = k[1] = 0.0;
  int m = 1;
  for (int i = 1; i < n; ++i) {
    const GPosition2d& p = lineString->pPoints[i];
    const double d = std::sqrt((p.x - poles[m - 1].x) * (p.x - poles[m - 1].x) +
                               (p.y - poles[m - 1].y) * (p.y - poles[m - 1].y));
    if (!(d >= tol)) continue;  // closer than the tolerance to the last kept pole
    poles[m] = p;
    k[m + 1] = k[m] + d;
    ++m;
  }
  if (m == 1) {
    poles[1] = poles[0];
    k[2] = 1.0;
    m = 2;
  }
  curve->numPoles = static_cast<uint32_t>(m);
  curve->numKnots = static_cast<uint32_t>(m + 2);
  k[m + 1] = k[m];
  QVKnotsNormalize2d(curve, frame.status());  // onto [0, 1]
  if (!frame.ok()) return;
  frame.post_validate(QVBspCurveValid2d, curve);
}

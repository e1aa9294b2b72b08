// Nearest point of a B-spline curve to a point, through the spline library.
#include <kelbra/distance.h>
#include <qvgeom2d/distance.h>

#include "frame/frame.h"
#include "frame/scratch.h"

QV_EXPORT void QVMinDistPtBspCv2d(const GBspCurve2d* curve, int mode, const GPosition2d* point,
                                  double tolerance, double* distance, GPosition2d* nearest,
                                  double* par, int* status) noexcept {
  qv::Frame frame("QVMDPtCv2d", status);
  if (!frame.nonnull(curve, point, distance, nearest, par)) return;
  if (!frame.require(curve->pPoles && curve->pKnots &&
                     curve->numKnots == 0LL + curve->numPoles + curve->order &&
                     (curve->rational == 0 || curve->pWeights)))
    return;
  // The library takes the poles coordinate-major: all x, then all y, then the weights, the
  // coordinates multiplied by their weight.
  const long long n = curve->numPoles;
  const bool rational = curve->rational != 0;
  qv::Scratch<double> packed((rational ? 3 : 2) * n);
  if (!frame.allocated(packed.data())) return;
  for (long long i = 0; i < n; ++i) {
    const double w = rational ? curve->pWeights[i] : 1.0;
    packed[static_cast<std::size_t>(i)] = curve->pPoles[i].x * w;
    packed[static_cast<std::size_t>(n + i)] = curve->pPoles[i].y * w;
    if (rational) packed[static_cast<std::size_t>(2 * n + i)] = w;
  }
  const double target[2] = {point->x, point->y};
  double foot[2] = {0.0, 0.0}, dist = 0.0, u = 0.0;
  int rc = 0;
  KbPointCurveMinDist(curve->order - 1, static_cast<int>(n), 2, rational ? 1 : 0, packed.data(),
                      curve->pKnots, mode, target, tolerance, &dist, foot, &u, &rc);
  if (!frame.spline(rc)) return;
  *distance = dist;
  *nearest = GPosition2d{foot[0], foot[1]};
  *par = u;
}

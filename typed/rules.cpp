// The conic rules shared by the ellipse and arc rows.
#include "typed/rules.h"

#include <qvgeom2d/arc.h>
#include <qvgeom2d/tolerance.h>

#include <cmath>

#include "typed/edit.h"

namespace qv::typed {

// Computes tolerance, length, unit tangent and seam crossing for a conic given by its major axis
// vector and axis ratio. The functions hold no state; the tangent and the seam check rely on the
// ellipse and arc evaluators and stop when those set a status.
double conic_knot_tolerance(const GEllipse2d& e) noexcept {
  const double a = std::hypot(e.majorAxis.x, e.majorAxis.y);
  return distance_tolerance() / (a < 0.001 ? 0.001 : a);
}

double conic_approx_length(const GEllipse2d& e, double theta) noexcept {
  const double a = std::hypot(e.majorAxis.x, e.majorAxis.y);
  const double b = a * e.minorMajorRatio;
  if (!(a + b > 0.0)) return 0.0;
  // For a circle q is 0 and the factor is 1, so theta = pi gives 2 pi a.
  const double q = (a - b) / (a + b), h = q * q;
  return (a + b) * theta * (64.0 - 3.0 * h * h) / (64.0 - 16.0 * h);
}

void conic_tangent(const GEllipse2d& e, double t, GVector2d* tangent, int* status) noexcept {
  GEllipseEval2d ev;
  QVEvaluateEllipse2d(&e, t, &ev, status);  // the derivative in the running sense
  if (*status != QV_OK) return;
  const double len = std::hypot(ev.tangent.x, ev.tangent.y);
  if (!(len >= distance_tolerance())) {
    *status = QV_E_ZERO_TANGENT;
    return;
  }
  *tangent = {ev.tangent.x / len, ev.tangent.y / len};
}

void conic_cross_seam(const GEllipse2d& e, double k, double start, double end, int* crosses,
                      double* midParameter, int* status) noexcept {
  const bool ccw = e.orientation != 0;
  auto near = [k](double x, double y) { return std::fabs(x - y) <= k; };
  conic_snap(e.orientation, k, &start, &end);
  *crosses = 0;
  *midParameter = 0.5 * (start + end);
  bool across = std::fabs(end - start) >= kTwoPi - k;
  if (!across && ccw) {
    // An end at the origin counts as 2 pi and a start there as 0, so touching the seam is no
    // crossing. From 6 to 1 counterclockwise, 1 < 6 means across.
    const double E = end < k ? kTwoPi : end, S = near(start, kTwoPi) ? 0.0 : start;
    across = E < S;
  } else if (!across) {
    const double S = start < k ? kTwoPi : start, E = near(end, kTwoPi) ? 0.0 : end;
    across = S < E;
  }
  if (!across) return;
  const GArc2d piece{e, start, end};
  double sweep = 0.0;
  QVArcGetSweepAngle2d(&piece, &sweep, status);
  if (*status != QV_OK) return;
  *crosses = 1;
  // The plain mean of 6 and 1 is 3.5, outside that interval, so the middle is found by half the
  // sweep from the start.
  QVCalcAngleFromSweep2d(e.orientation, start, 0.5 * sweep, midParameter, status);
}

}  // namespace qv::typed

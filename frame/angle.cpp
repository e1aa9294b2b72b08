// Angle helpers: end angle from a sweep and back, geometric against parametric angles on an
// ellipse, periodic parameter shifts and the angle between two vectors.
#include <kelbra/classify.h>
#include <kelbra/vector3.h>
#include <qvgeom2d/tolerance.h>

#include <cmath>

#include "frame/frame.h"
#include "frame/numbers.h"
#include "frame/tol.h"

namespace qv::angle {

inline bool within(double a, double b, double eps) { return std::fabs(a - b) < eps; }

// Reduction into [0, 2 pi] by whole turns; a value already inside is returned unchanged.
inline double reduce(double a) {
  if (a >= 0.0 && a <= kTwoPi) return a;
  const double turns = a / kTwoPi;
  double r = kTwoPi * (turns - std::trunc(turns));
  if (r < 0.0) r += kTwoPi;
  return r;
}

}  // namespace qv::angle

QV_EXPORT void QVCalcAngleFromSweep2d(unsigned char orientation, double startAngle, double sweep,
                                      double* endAngle, int* status) noexcept {
  qv::Frame frame("QVClAFSw2d", status, qv::Hooks::on_failure);
  if (!frame.nonnull(endAngle)) return;
  const double eps = qv::relative_tolerance();
  if (!frame.require(!std::isnan(sweep) && sweep >= 0.0 && sweep <= qv::kTwoPi + eps)) return;
  double end = 0.0;
  if (orientation != 0) {
    end = startAngle + sweep;
    if (end > qv::kTwoPi) end -= qv::kTwoPi;
  } else {
    end = startAngle - sweep;
    if (end < 0.0) end += qv::kTwoPi;
  }
  *endAngle = end;
}

QV_EXPORT void QVCalcSweepFromAngle2d(unsigned char orientation, double startAngle, double endAngle,
                                      double* sweep, int* status) noexcept {
  qv::Frame frame("QVClSwFA2d", status);
  if (!frame.nonnull(sweep)) return;
  const double eps = qv::relative_tolerance(), two_pi = qv::kTwoPi;
  double start = startAngle;
  const double end = endAngle;
  if (orientation != 0) {
    if (qv::angle::within(start, two_pi, eps)) start = 0.0;  // the seam counts as the start
    *sweep = end >= start ? end - start : end + (two_pi - start);
    return;
  }
  if (qv::angle::within(start, 0.0, eps)) {
    if (qv::angle::within(end, two_pi, eps)) {
      *sweep = two_pi;  // from the seam round to the seam: a full turn
      return;
    }
    start = two_pi;  // decreasing from the seam starts at 2 pi
  }
  *sweep = end <= start ? start - end : start + (two_pi - end);
}

QV_EXPORT void QVPhysicalAngleToParamAngle(double majorRadius, double ratio, double angle,
                                           int toParameter, double* result, int* status) noexcept {
  qv::Frame frame(status);
  if (!frame.nonnull(result)) return;
  const double a = majorRadius, r = ratio;
  double t = angle;
  if (std::fabs(r - 1.0) > qv::kTiny) {
    const double c = std::cos(angle);
    // The point at geometric angle theta has parametric angle atan2(sin theta, r cos theta);
    // the sine is taken as cos theta * tan theta, which keeps its sign in every quadrant.
    t = toParameter != 0 ? std::atan2(a * c * std::tan(angle), r * a * c)
                         : std::atan2(r * a * std::sin(angle), a * c);
  }
  *result = qv::angle::reduce(t);
}

QV_EXPORT void QVParAdjustByPeriod(double low, double high, double period, double value,
                                   double* result, int* status) noexcept {
  qv::Frame frame("QVPrAdjPer", status);
  if (!frame.nonnull(result)) return;
  constexpr int kMaxShifts = 50;
  double v = value;
  if (value < low) {
    for (int i = 0; i < kMaxShifts && v < low; ++i) v += period;
  } else if (value <= high) {
    *result = v;
    return;
  }
  // A value raised above low may overshoot high when the interval is shorter than the period.
  for (int i = 0; i < kMaxShifts && v > high; ++i) v -= period;
  *result = v;
}

QV_EXPORT void QVAng2Vec2d(const GVector2d* first, const GVector2d* second, double* angle,
                           int* status) noexcept {
  qv::Frame frame("QVAng2Vc2d", status);
  if (!frame.nonnull(first, second, angle)) return;
  double x[3] = {first->x, first->y, 0.0};
  const double v[3] = {second->x, second->y, 0.0};
  const double z[3] = {0.0, 0.0, 1.0};
  int rc = 0;
  KbNormalize3d(&rc, x);
  if (!frame.spline(rc)) return;
  double axes[3][3];
  KbFrameFromAxes(&rc, x, z, axes);
  if (!frame.spline(rc)) return;
  const double a = static_cast<double>(KbAngleInFrame(&rc, axes, v));
  if (!frame.spline(rc)) return;
  *angle = a;
}

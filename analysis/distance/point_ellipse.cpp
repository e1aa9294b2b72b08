// Nearest point of an ellipse to a point, with its parameter (eccentric angle).
//
// The nearest point is found in the ellipse's own frame by the bisection of D. Eberly
// ("Distance from a point to an ellipse"): the point is reflected into the first quadrant, and
// the nearest point x = (r0 y0 / (s + r0), y1 / (s + 1)) (r0 the squared ratio of the
// semi-axes) follows from the one root s of a function that is monotone on a known bracket.
// Bisection on that bracket always converges, to the last bit, at every ratio and for points on the
// axes, near the centre or far away; no starting guess can lead it to a wrong local extreme.
#include <qvgeom2d/distance.h>

#include <cmath>
#include <numbers>

#include "curves/ellipse/ellipse_internal.h"
#include "frame/frame.h"
#include "frame/tol.h"

namespace {

using qv::kTwoPi;

// The root of g(w) = (r0 z0 / (w + d0))^2 + (z1 / w)^2 - 1 between z1 and |(r0 z0, z1)| (1 when
// the point lies inside, g < 0), with d0 = r0 - 1. The unknown w = s + 1 is Eberly's multiplier
// shifted by one: near the major axis w is tiny, and bisecting on w itself keeps all its digits
// (on s it would be lost against the 1).
double lagrange_root(double r0, double d0, double z0, double z1, double g) {
  const double n0 = r0 * z0;
  double w0 = z1;
  double w1 = g < 0.0 ? 1.0 : std::hypot(n0, z1);
  double w = w0;
  for (int i = 0; i < 1100; ++i) {  // enough halvings to reach neighbouring doubles
    w = 0.5 * (w0 + w1);
    if (w == w0 || w == w1) break;
    const double q0 = n0 / (w + d0), q1 = z1 / w;
    g = q0 * q0 + q1 * q1 - 1.0;
    if (g > 0.0) {
      w0 = w;
    } else if (g < 0.0) {
      w1 = w;
    } else {
      break;
    }
  }
  return w;
}

// Nearest point (x0, x1) of the ellipse with semi-axes e0 >= e1 > 0 to (y0, y1), y0, y1 >= 0.
void nearest_in_quadrant(double e0, double e1, double y0, double y1, double& x0, double& x1) {
  const double diff = (e0 - e1) * (e0 + e1);  // e0^2 - e1^2 without cancellation
  if (y1 > 0.0) {
    if (y0 > 0.0) {
      const double z0 = y0 / e0, z1 = y1 / e1;
      const double g = z0 * z0 + z1 * z1 - 1.0;
      if (g == 0.0) {  // on the ellipse
        x0 = y0;
        x1 = y1;
        return;
      }
      const double r0 = (e0 / e1) * (e0 / e1), d0 = diff / (e1 * e1);
      const double w = lagrange_root(r0, d0, z0, z1, g);
      x0 = r0 * y0 / (w + d0);
      x1 = y1 / w;
      return;
    }
    x0 = 0.0;  // on the minor axis: its end
    x1 = e1;
    return;
  }
  // On the major axis: inside the evolute the nearest points leave the axis.
  const double numer = e0 * y0;
  if (numer < diff) {
    const double q = numer / diff;
    x0 = e0 * q;
    x1 = e1 * std::sqrt(1.0 - q * q);
  } else {
    x0 = e0;
    x1 = 0.0;
  }
}

// Parameter of the nearest point to centre + v on the ellipse with semi-axes a along M and b
// along m (M, m perpendicular, |M| = a, |m| = b).
double nearest_parameter(const GVector2d& v, const GVector2d& M, const GVector2d& m, double a,
                         double b) {
  const double yu = qv::ellipse::dot(v, M) / a, yw = qv::ellipse::dot(v, m) / b;
  const bool swap = b > a;  // the bisection wants the longer semi-axis first
  const double e0 = swap ? b : a, e1 = swap ? a : b;
  const double y0 = swap ? yw : yu, y1 = swap ? yu : yw;
  double x0 = 0.0, x1 = 0.0;
  nearest_in_quadrant(e0, e1, std::fabs(y0), std::fabs(y1), x0, x1);
  x0 = std::copysign(x0, y0);
  x1 = std::copysign(x1, y1);
  const double xu = swap ? x1 : x0, xw = swap ? x0 : x1;
  double t = std::atan2(xw / b, xu / a);
  if (t < 0.0) t += kTwoPi;
  return t;
}

}  // namespace

QV_EXPORT void QVProjectPointOntoEllipEllipse2d(const GPosition2d* point, const GEllipse2d* ellipse,
                                                double* angle, GPosition2d* projection,
                                                int* status) noexcept {
  qv::Frame frame("QVPjPtEEl2d", status);
  if (!frame.nonnull(point, ellipse, angle, projection)) return;
  GVector2d m;
  QVEllipseGetMinorAxis2d(ellipse, &m, frame.status());
  if (!frame.ok()) return;
  const GVector2d& M = ellipse->majorAxis;
  const double a = static_cast<double>(OvLength(&M)), b = static_cast<double>(OvLength(&m));
  const double rtol = qv::relative_tolerance(), tol = qv::distance_tolerance();
  if (!(a >= rtol && b >= rtol)) return frame.fail(QV_E_DEGENERATE);

  const GVector2d v = qv::ellipse::from_to(ellipse->center, *point);
  double t = 0.0;
  if (static_cast<double>(OvLength(&v)) < tol) {
    // At the centre the nearest points end the shorter axis.
    t = a > b ? std::numbers::pi / 2 : 0.0;
  } else if (std::fabs(ellipse->minorMajorRatio - 1.0) <= rtol) {
    // A circle: the angle of the point.
    t = std::atan2(qv::ellipse::dot(v, m) / (b * b), qv::ellipse::dot(v, M) / (a * a));
    while (t < 0.0) t += kTwoPi;
  } else {
    t = nearest_parameter(v, M, m, a, b);
  }
  // Into [0, 2 pi); the seam itself is 0.
  if (t < 0.0 || t > kTwoPi) {
    t = std::fmod(t, kTwoPi);
    if (t < 0.0) t += kTwoPi;
  }
  if (t < rtol || std::fabs(t - kTwoPi) < rtol) t = 0.0;
  QVEllipseGetPositionFromParameter2d(ellipse, t, projection, frame.status());
  *angle = t;
}

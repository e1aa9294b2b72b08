// Parameterization of ellipses by the eccentric angle: positions, parameters, ratios,
// evaluation and the extreme points for a direction.
#include <qvgeom2d/distance.h>
#include <qvgeom2d/ellipse.h>

#include <cmath>
#include <numbers>

#include "curves/ellipse/ellipse_internal.h"
#include "frame/frame.h"
#include "frame/numbers.h"
#include "frame/tol.h"

using qv::kTiny;
using qv::kTwoPi;

// Converts between positions, eccentric angles and ratios of a turn, and evaluates the curve and
// its extreme points. The angle is the link between the other two: a position becomes an angle
// first, and the angle then becomes a ratio. Orientation does not change the angle of a point; it
// enters only where the running sense matters, in the ratios and the tangent. A ratio is a share
// of the parameter range, not of the arc length.
QV_EXPORT void QVEllipseGetPositionFromParameter2d(const GEllipse2d* ellipse, double t,
                                                   GPosition2d* position, int* status) noexcept {
  qv::Frame frame("QVElGtPsPr2d", status);
  if (!frame.nonnull(ellipse, position)) return;
  *position = qv::ellipse::at(*ellipse, t);
}

QV_EXPORT void QVEllipseGetParameterFromPosition2d(const GEllipse2d* ellipse,
                                                   const GPosition2d* position, double* t,
                                                   int* status) noexcept {
  qv::Frame frame("QVElGtPrPs2d", status);
  if (!frame.nonnull(ellipse, position, t)) return;
  if (!frame.require(std::isfinite(position->x) && std::isfinite(position->y))) return;
  // This compares with kTiny, not with the relative tolerance of is_circle, so the two tests may
  // class a nearly round ellipse differently.
  if (std::fabs(ellipse->minorMajorRatio - 1.0) > kTiny) {
    // A true ellipse: the parameter of the nearest point.
    GPosition2d foot;
    QVProjectPointOntoEllipEllipse2d(position, ellipse, t, &foot, frame.status());
    return;
  }
  // A circle: the angle of the position about the centre.
  const double d = qv::distance_tolerance();
  // At the centre no angle is nearer than another, so 0 is given. The test stands before the
  // radius check, so a position at the centre succeeds even for a circle of no radius.
  if (qv::vec::distance(*position, ellipse->center) < d) {
    *t = 0.0;
    return;
  }
  const double r = qv::ellipse::major_radius(*ellipse);
  if (!(r >= kTiny)) return frame.fail(QV_E_DEGENERATE);
  const GVector2d v = qv::ellipse::from_to(ellipse->center, *position);
  const GVector2d m = qv::ellipse::minor_axis(*ellipse);
  const double r2 = r * r;
  // For ratio 1 the dot products are proportional to the sine and cosine of the angle by the same
  // factor, so the distance from the centre drops out: axis (2, 0) and a position 5 above the
  // centre give atan2(2.5, 0), which is pi / 2.
  double a = std::atan2(qv::ellipse::dot(v, m) / r2, qv::ellipse::dot(v, ellipse->majorAxis) / r2);
  if (std::fabs(a) < 0.01 * d / r) a = 0.0;  // just below the seam counts as on it
  if (a < 0.0) a += kTwoPi;                  // atan2 lies in [-pi, pi]
  // A negative angle within half an ulp of 2 pi rounds up to a whole turn: that is the seam.
  if (a >= kTwoPi) a = 0.0;
  *t = a;
}

// The ratio is clamped to [0, 1] and counted in the running sense: 0.25 gives pi / 2, or 3 pi / 2
// for orientation 0, where ratio 0 starts at 2 pi.
QV_EXPORT void QVEllipseGetParameterFromRatio2d(const GEllipse2d* ellipse, double ratio, double* t,
                                                int* status) noexcept {
  qv::Frame frame(status);
  if (!frame.nonnull(ellipse, t)) return;
  double r = ratio > 0.0 ? ratio : 0.0;  // NaN counts as 0
  if (r > 1.0) r = 1.0;
  *t = ellipse->orientation != 0 ? r * kTwoPi : (1.0 - r) * kTwoPi;
}

QV_EXPORT void QVEllipseGetPositionFromRatio2d(const GEllipse2d* ellipse, double ratio,
                                               GPosition2d* position, int* status) noexcept {
  qv::Frame frame("QVElGtPsRt2d", status);
  if (!frame.nonnull(ellipse, position)) return;
  double t = 0.0;
  QVEllipseGetParameterFromRatio2d(ellipse, ratio, &t, frame.status());
  *position = qv::ellipse::at(*ellipse, t);
}

QV_EXPORT void QVEllipseGetRatioFromParameter2d(const GEllipse2d* ellipse, double t, double* ratio,
                                                int* status) noexcept {
  qv::Frame frame("QVElGtRtPr2d", status);
  if (!frame.nonnull(ellipse, ratio)) return;
  // reduce_angle leaves 2 pi as it is, so a whole turn gives ratio 1 and not 0. For orientation 0
  // the count is mirrored: t = pi / 2 gives 0.75.
  const double r = qv::ellipse::reduce_angle(t) / kTwoPi;
  *ratio = ellipse->orientation != 0 ? r : 1.0 - r;
}

QV_EXPORT void QVEllipseGetRatioFromPosition2d(const GEllipse2d* ellipse,
                                               const GPosition2d* position, double* ratio,
                                               int* status) noexcept {
  qv::Frame frame("QVElGtRtPs2d", status);
  if (!frame.nonnull(ellipse, position, ratio)) return;
  double t = 0.0;
  QVEllipseGetParameterFromPosition2d(ellipse, position, &t, frame.status());
  if (!frame.ok()) return;
  QVEllipseGetRatioFromParameter2d(ellipse, t, ratio, frame.status());
}

QV_EXPORT void QVEvaluateEllipse2d(const GEllipse2d* ellipse, double t, GEllipseEval2d* evaluation,
                                   int* status) noexcept {
  qv::Frame frame("QVEvalEl2d", status);
  if (!frame.nonnull(ellipse, evaluation)) return;
  const GEllipse2d& e = *ellipse;
  const GVector2d& M = e.majorAxis;
  const GVector2d m = qv::ellipse::minor_axis(e);
  const double c = std::cos(t), s = std::sin(t);
  // Orientation 0 runs towards smaller t, which flips the derivative but not the position. The
  // tangent is not a unit vector: M = (2, 0) with ratio 0.5 at t = 0 gives (0, 1), or (0, -1) for
  // orientation 0.
  const double sense = e.orientation != 0 ? 1.0 : -1.0;
  const GPosition2d p{e.center.x + c * M.x + s * m.x, e.center.y + c * M.y + s * m.y};
  *evaluation =
      GEllipseEval2d{.position = p,
                     .tangent = {sense * (-s * M.x + c * m.x), sense * (-s * M.y + c * m.y)},
                     .toCenter = {e.center.x - p.x, e.center.y - p.y}};
}

// Slots 0 and 1 receive the extreme points across the direction, slots 2 and 3 those along it, the
// second of each pair half a turn after the first. All three branches must keep this order.
QV_EXPORT void QVEllipseVecPtPar2d(const GEllipse2d* ellipse, const GVector2d* direction,
                                   GPosition2d points[4], double params[4], int* status) noexcept {
  qv::Frame frame("QVElVPP2d", status);
  if (!frame.nonnull(ellipse, direction, points, params)) return;
  if (!frame.require(static_cast<double>(OvLength(direction)) >= kTiny)) return;
  constexpr double pi = std::numbers::pi;
  const GEllipse2d& e = *ellipse;
  const GVector2d& M = e.majorAxis;
  const GVector2d m = qv::ellipse::minor_axis(e);
  const GPosition2d& c = e.center;
  const GPosition2d plus_M{c.x + M.x, c.y + M.y}, minus_M{c.x - M.x, c.y - M.y};
  const GPosition2d plus_m{c.x + m.x, c.y + m.y}, minus_m{c.x - m.x, c.y - m.y};
  // In this case dot(M, w), the divisor for t[0] below, vanishes, so the ends of the axes are
  // given directly.
  if (OvVectorsPerpendicular(&m, direction) != 0) {  // the direction runs along the major axis
    const double t[4] = {pi / 2, 3 * pi / 2, 0.0, pi};
    const GPosition2d p[4] = {plus_m, minus_m, plus_M, minus_M};
    for (int i = 0; i < 4; ++i) {
      params[i] = t[i];
      points[i] = p[i];
    }
    return;
  }
  // Here the vanishing divisor would be dot(M, uv), the one for t[2].
  if (OvVectorsPerpendicular(&M, direction) != 0) {  // along the minor axis
    const double t[4] = {0.0, pi, pi / 2, 3 * pi / 2};
    const GPosition2d p[4] = {plus_M, minus_M, plus_m, minus_m};
    for (int i = 0; i < 4; ++i) {
      params[i] = t[i];
      points[i] = p[i];
    }
    return;
  }
  // Extremes of dot(P(t), u) lie where tan t = dot(m, u) / dot(M, u); those across the
  // direction where the same holds for the normal w.
  GUnitVector2d u;
  OvUnitize(direction, &u);
  const GVector2d uv{u.x, u.y}, w{-u.y, u.x};
  double t[4];
  t[2] = std::atan(qv::ellipse::dot(m, uv) / qv::ellipse::dot(M, uv));
  // atan yields angles between -pi / 2 and pi / 2; adding pi to a negative one moves to the
  // opposite extreme, so the first of a pair lies in the first half turn. With M = (2, 0), m = (0,
  // 1) and direction (1, 1), t[2] is atan 0.5, about 0.46, and t[0] is pi - 0.46, about 2.68.
  if (t[2] < 0.0) t[2] += pi;
  t[3] = t[2] + pi;
  t[0] = std::atan(qv::ellipse::dot(m, w) / qv::ellipse::dot(M, w));
  if (t[0] < 0.0) t[0] += pi;
  t[1] = t[0] + pi;
  for (int i = 0; i < 4; ++i) {
    params[i] = t[i];
    points[i] = qv::ellipse::at(e, t[i]);
  }
}

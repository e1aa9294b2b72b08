// Arc length of ellipses between parameters and between points, and the point at a given arc
// length from another.
#include <kelbra/eval.h>
#include <qvgeom2d/arc.h>
#include <qvgeom2d/bspline.h>
#include <qvgeom2d/convert.h>
#include <qvgeom2d/ellipse.h>
#include <qvgeom2d/exchange.h>
#include <qvgeom2d/tolerance.h>

#include <cmath>

#include "curves/ellipse/ellipse_internal.h"
#include "frame/bspline_guard.h"
#include "frame/exchange_guard.h"
#include "frame/frame.h"
#include "frame/tol.h"

namespace qv::ellipse {
namespace {

// The angles of the piece from t1 to t2. The sweep rule of arcs reads the raw difference, so
// the angles stay as given (a short piece just across the seam keeps all its digits); only a
// difference of more than a whole turn counts modulo whole turns, and a start far outside
// [0, 2 pi] moves by whole turns, the end with it.
GArc2d piece_of(const GEllipse2d& e, double t1, double t2) noexcept {
  const double R = major_radius(e), r = std::fabs(R * e.minorMajorRatio);
  const double eps = distance_tolerance() / (R > r ? R : r);  // the sweep rule's whole turn
  double delta = t2 - t1;
  if (std::fabs(delta) > kTwoPi && !(std::fabs(std::fabs(delta) - kTwoPi) < eps))
    delta = std::fmod(delta, kTwoPi);
  double a = t1, b = t2;
  if (std::fabs(a) > 2.0 * kTwoPi) {
    a = reduce_angle(a);
    b = a + delta;
  } else if (delta != t2 - t1) {
    b = a + delta;
  }
  return GArc2d{.ellipse = e, .startAngle = a, .endAngle = b};
}

// Below this sweep the exact B-spline form of a piece is ill-conditioned (its control polygon
// comes from crossing two almost parallel tangents) and its quadrature is wasted work: such
// pieces are integrated directly.
double direct_sweep_limit(const GEllipse2d& e) noexcept {
  const double q = std::fabs(e.minorMajorRatio);
  const double flat = q < 1.0 ? q : 1.0 / q;
  return std::fmax(1e-2, 1e-4 / flat);
}

// ---- direct integration ------------------------------------------------------------------
// With A the larger radius and k = smaller / larger radius (0 <= k <= 1), the speed |dP/dt| is
// A g(x) with g(x) = sqrt(sin^2 x + k^2 cos^2 x), x the parameter's distance from the nearest
// end of the longer axis (t = 0, pi for a major axis at least as long as the minor one,
// t = pi / 2, 3 pi / 2 otherwise). There a flat ellipse turns back: g has complex zeros at
// +-i atanh k, so it bends within a width k. Each half turn is taken from the end it is nearer
// to, in coordinates x measured from that end, and integrated by 20-point Gauss-Legendre on
// panels whose widths grow threefold away from it (each panel is at least half its width away
// from the zeros), below 1e-8 by the closed form of sqrt(x^2 + k^2). The cost is at most a few
// dozen panels a half turn, whatever k (also 0: the segment traced back and forth).

// pi / 2 as a 33-bit head and its tail: n * kHalfPiHead is exact for the few turns used here,
// so a distance from a turning point keeps its digits however close to the point it lies.
constexpr double kHalfPiHead = 1.57079632673412561417e+00;
constexpr double kHalfPiTail = 6.07710050650619224932e-11;
constexpr double kPiHead = 2.0 * kHalfPiHead, kPiTail = 2.0 * kHalfPiTail;
constexpr double kHalfPi = 1.5707963267948966;
constexpr double kQuarterPi = 0.7853981633974483;
// Below this distance from a turning point sin x = x and cos x = 1 to 5e-17 relative.
constexpr double kNearTurn = 1e-8;

// 20-point Gauss-Legendre: the positive nodes and their weights.
constexpr double kNode[10] = {0.07652652113349733375, 0.2277858511416450781, 0.3737060887154195607,
                              0.5108670019508270980,  0.6360536807265150255, 0.7463319064601507926,
                              0.8391169718222188234,  0.9122344282513259059, 0.9639719272779137913,
                              0.9931285991850949248};
constexpr double kWeight[10] = {
    0.1527533871307258507,  0.1491729864726037468, 0.1420961093183820513,  0.1316886384491766269,
    0.1181945319615184173,  0.1019301198172404350, 0.08327674157670474872, 0.06267204833410906357,
    0.04060142980038694133, 0.01761400713915211831};

double g(double x, double k) noexcept {
  const double s = std::sin(x), c = k * std::cos(x);
  return std::sqrt(s * s + c * c);
}

// The integral of g over [x, x + w], one Gauss-Legendre panel (the width is given rather than
// the end, so that a short panel far from 0 keeps it exactly).
double panel(double x, double w, double k) noexcept {
  const double half = 0.5 * w, mid = x + half;
  double sum = 0.0;
  for (int i = 0; i < 10; ++i)
    sum += kWeight[i] * (g(mid - half * kNode[i], k) + g(mid + half * kNode[i], k));
  return half * sum;
}

// The integral of sqrt(x^2 + k^2) over [a, a + w] (a + w <= kNearTurn) in closed form,
//   (x sqrt(x^2 + k^2) + k^2 asinh(x / k)) / 2 between the ends,
// with both differences rewritten so that nothing cancels, in units of max(b, k).
double near_turn(double a, double w, double k) noexcept {
  const double b = a + w;
  const double unit = std::fmax(b, k);
  if (!(unit > 0.0)) return 0.0;
  const double as = a / unit, ws = w / unit, bs = b / unit, ks = k / unit;
  const double sa = std::sqrt(as * as + ks * ks), sb = std::sqrt(bs * bs + ks * ks);
  const double squares = ws * (as + bs);  // b^2 - a^2
  double value = squares * (as * as + bs * bs + ks * ks) / (bs * sb + as * sa);
  // asinh(b / k) - asinh(a / k) = asinh((b^2 - a^2) / (b sa + a sb)); bounded once k^2 > 0.
  const double k2 = ks * ks;
  if (k2 > 0.0) value += k2 * std::asinh(squares / (bs * sa + as * sb));
  return 0.5 * value * unit * unit;
}

// The integral of g over [x, x + w] measured from the nearer turning point (0 <= x,
// x + w <= pi / 2 up to rounding).
double from_turn(double x, double w, double k) noexcept {
  if (!(w > 0.0)) return 0.0;
  double sum = 0.0;
  if (x < kNearTurn) {
    const double part = std::fmin(w, kNearTurn - x);
    sum += near_turn(x, part, k);
    x += part;
    w -= part;
  }
  if (!(w > 0.0)) return sum;
  if (x < k) {  // within the width of the turn the first panel reaches across it
    const double part = std::fmin(w, k - x);
    sum += panel(x, part, k);
    x += part;
    w -= part;
  }
  // x >= 1e-8 here and the panels end at 3x: at most 18 of them up to pi / 2.
  for (int i = 0; i < 40 && w > 0.0; ++i) {
    const double part = std::fmin(w, 2.0 * x);
    sum += panel(x, part, k);
    x += part;
    w = part < w ? w - part : 0.0;
  }
  return sum;
}

// pi - x, exact where it is small.
double pi_minus(double x) noexcept { return (kPiHead - x) + kPiTail; }

// The integral of g over a piece of one half turn, from the point x past the turning point that
// starts it (and x_rest before the one that ends it) over w, to the point y_rest before the
// end. Of x and x_rest the smaller is exact to its last digits; the other only to an ulp of pi.
double half_turn(double x, double x_rest, double w, double y_rest, double k) noexcept {
  if (x + w <= kHalfPi) return from_turn(x, w, k);
  if (x_rest <= kHalfPi) return from_turn(y_rest, w, k);
  // Across the middle: far from both turning points the piece is one panel; otherwise each
  // side from its own turning point (then the piece is long and the rounding of the middle,
  // an ulp of pi / 2, is far below its relative accuracy).
  if (x >= kQuarterPi && y_rest >= kQuarterPi) return panel(x, w, k);
  const double upper = pi_minus(kHalfPi);
  return from_turn(x, kHalfPi - x, k) + from_turn(y_rest, upper - y_rest, k);
}

// Length of the ellipse from the angle `low` upward over `sweep` (0 < sweep <= 2 pi; |low| a
// few turns at most), by half turns between its turning points.
double direct_length(const GEllipse2d& e, double low, double sweep) noexcept {
  const double R = major_radius(e), r = std::fabs(R * e.minorMajorRatio);
  const double A = std::fmax(R, r);
  if (!(A > 0.0)) return 0.0;
  const double k = std::fmin(R, r) / A;
  // Turning points at n pi / 2 with n even (major axis the longer) or odd; `low` is measured
  // from the nearest, so that its distance from it keeps every digit.
  const double parity = R >= r ? 0.0 : 1.0;
  const double n = 2.0 * std::nearbyint(0.5 * (low / kHalfPi - parity)) + parity;
  const double from_nearest = (low - n * kHalfPiHead) - n * kHalfPiTail;
  double x = 0.0, x_rest = 0.0;
  if (from_nearest >= 0.0) {  // past the nearest turning point
    x = from_nearest;
    x_rest = std::fmax(pi_minus(x), 0.0);
  } else {  // before it
    x_rest = -from_nearest;
    x = std::fmax(pi_minus(x_rest), 0.0);
  }
  double rest = sweep, sum = 0.0;
  // A sweep of at most a whole turn meets at most three turning points.
  for (int i = 0; i < 5 && rest > 0.0; ++i) {
    if (rest < x_rest) {
      sum += half_turn(x, x_rest, rest, x_rest - rest, k);
      break;
    }
    sum += half_turn(x, x_rest, x_rest, 0.0, k);
    rest -= x_rest;
    x = 0.0;
    x_rest = pi_minus(0.0);
  }
  return A * sum;
}

// A first sweep for the search of the point at arc distance s from t0, moving up (or down): for
// a flat ellipse the distance along the segment that it tends to, traced back and forth between
// the ends of its longer axis, whose turning points the search could not cross by Newton steps
// in few tests; for rounder ones 2 s / (R + r), the sweep of the mean circle.
double first_sweep(const GEllipse2d& e, double t0, bool up, double s) noexcept {
  const double R = major_radius(e), r = std::fabs(R * e.minorMajorRatio);
  const double A = std::fmax(R, r);
  double u = 2.0 * s / (R + r);
  if (std::fmin(R, r) < 0.5 * A) {
    constexpr double pi = 2.0 * kHalfPi;
    // The phase past the last turning point in the moving sense: the axis point A cos(phase)
    // runs from A to -A over each half turn, the distance is the change of it.
    const double shift = R >= r ? 0.0 : kHalfPi;
    double phase = std::fmod(up ? t0 - shift : shift - t0, pi);
    if (phase < 0.0) phase += pi;
    const double c = std::cos(phase);
    double left = s / A;
    if (left <= 1.0 + c) {
      u = std::acos(std::fmax(c - left, -1.0)) - phase;
    } else {
      left -= 1.0 + c;
      const double halves = std::fmin(std::floor(0.5 * left), 2.0);
      u = pi - phase + halves * pi + std::acos(std::fmax(1.0 - (left - 2.0 * halves), -1.0));
    }
  }
  if (!(u > 0.0)) u = s / A;
  return std::fmin(std::fmod(u, kTwoPi), std::nextafter(kTwoPi, 0.0));
}

// Length of a piece of a true ellipse: short or flat pieces directly, others as an exact
// rational B-spline (one that crosses the seam is one arc too), measured by the spline library
// as an exchange record.
void true_ellipse_length(Frame& frame, const GArc2d& piece, double* length) noexcept {
  double sweep = 0.0;
  QVArcGetSweepAngle2d(&piece, &sweep, frame.status());
  if (!frame.ok()) return;
  if (sweep < direct_sweep_limit(piece.ellipse)) {
    // The piece runs up from its start angle, or up from its end angle for orientation 0 (a
    // whole turn below the start when it crosses the seam: the same points).
    const double low = piece.ellipse.orientation != 0 ? piece.startAngle : piece.endAngle;
    *length = direct_length(piece.ellipse, low, sweep);
    return;
  }
  BsplineGuard curve(frame);
  QVGArc2dToGBspCurve2d(&piece, curve.get(), frame.status());
  if (!frame.ok()) return;
  ExchangeGuard record(frame);  // declared after the curve: released first
  QVGBspCurve2dToTAVbsp_curve(curve.get(), record.out(), frame.status());
  if (!frame.ok()) return;
  int rc = 0;
  double len = 0.0;
  KbCurveArcLength(record.get(), distance_tolerance(), &len, &rc);
  if (!frame.spline(rc)) return;
  *length = len;
}

}  // namespace
}  // namespace qv::ellipse

QV_EXPORT void QVArcLengthOfEllipseParameter2d(const GEllipse2d* ellipse, double t1, double t2,
                                               double* length, int* status) noexcept {
  qv::Frame frame("QVALenElPr2d", status);
  if (!frame.nonnull(ellipse, length)) return;
  *length = 0.0;
  if (!frame.require(qv::ellipse::measurable(*ellipse) && std::isfinite(t1) && std::isfinite(t2)))
    return;
  // The piece of the ellipse from t1 to t2 in its running sense, as an arc.
  const GArc2d piece = qv::ellipse::piece_of(*ellipse, t1, t2);
  if (qv::ellipse::is_circle(*ellipse)) {
    double sweep = 0.0;
    QVArcGetSweepAngle2d(&piece, &sweep, frame.status());
    if (!frame.ok()) return;
    *length = qv::ellipse::major_radius(*ellipse) * sweep;
    return;
  }
  qv::ellipse::true_ellipse_length(frame, piece, length);
}

QV_EXPORT void QVArcLenEllipse2d(const GEllipse2d* ellipse, const GPosition2d* startPoint,
                                 const GPosition2d* endPoint, const GPosition2d* midPoint,
                                 double* length, int* status) noexcept {
  qv::Frame frame("QVALenEl2d", status);
  if (!frame.nonnull(ellipse, startPoint, endPoint, midPoint, length)) return;
  const double d = qv::distance_tolerance();
  if (static_cast<double>(OvDistance(startPoint, endPoint)) < d) {
    if (static_cast<double>(OvDistance(startPoint, midPoint)) < d) {
      *length = 0.0;
      return;
    }
    // Back at the start through a point elsewhere: the whole ellipse.
    const bool ccw = ellipse->orientation != 0;
    QVArcLengthOfEllipseParameter2d(ellipse, ccw ? 0.0 : qv::kTwoPi, ccw ? qv::kTwoPi : 0.0, length,
                                    frame.status());
    return;
  }
  double ts = 0.0, te = 0.0, tm = 0.0;
  QVEllipseGetParameterFromPosition2d(ellipse, startPoint, &ts, frame.status());
  if (!frame.ok()) return;
  QVEllipseGetParameterFromPosition2d(ellipse, endPoint, &te, frame.status());
  if (!frame.ok()) return;
  QVEllipseGetParameterFromPosition2d(ellipse, midPoint, &tm, frame.status());
  if (!frame.ok()) return;
  // The piece from start to end in the running sense must pass the mid point; otherwise the
  // piece meant is the one from end to start.
  bool passes = false;
  if (ellipse->orientation != 0) {
    passes = ts < te ? (ts <= tm && tm <= te) : (tm >= ts || tm <= te);
  } else {
    passes = ts > te ? (te <= tm && tm <= ts) : (tm <= ts || tm >= te);
  }
  QVArcLengthOfEllipseParameter2d(ellipse, passes ? ts : te, passes ? te : ts, length,
                                  frame.status());
}

QV_EXPORT void QVFindPointAlongEllipse2d(const GEllipse2d* ellipse, GPosition2d from, int direction,
                                         double distance, GPosition2d* point, double* parameter,
                                         int* status) noexcept {
  qv::Frame frame("QVFdPtAlEl2d", status);
  if (!frame.nonnull(ellipse, point, parameter)) return;
  if (!frame.require((direction == 1 || direction == -1) && distance >= 0.0 &&
                     std::isfinite(distance) && std::isfinite(from.x) && std::isfinite(from.y)))
    return;
  const GEllipse2d& e = *ellipse;
  const double R = qv::ellipse::major_radius(e);
  const double d = qv::distance_tolerance();
  // No radius to step with, or no perimeter to count turns with. The radius comes first: the
  // length of a degenerate true ellipse cannot be measured at all.
  if (!(R >= d)) return frame.fail(QV_E_DEGENERATE);
  double L = 0.0;
  QVArcLengthOfEllipseParameter2d(ellipse, 0.0, qv::kTwoPi, &L, frame.status());
  if (!frame.ok()) return;
  if (!(L >= d)) return frame.fail(QV_E_DEGENERATE);
  // Closeness to a whole perimeter is a length: d / R, an angle, would take a distance 0.5 short
  // of the perimeter for a whole one on an ellipse of major radius 2e-6 and minor radius 100.
  const double eps = d;

  // Whole perimeters are dropped; a distance of one perimeter comes back to the start.
  double s = distance;
  bool full_turn = false;
  if (distance > L + eps) {
    s = std::fmod(distance, L);  // distance - L trunc(distance / L), exact however many turns
  } else if (distance > L - eps) {
    full_turn = true;
  }
  double t0 = 0.0;
  QVEllipseGetParameterFromPosition2d(ellipse, &from, &t0, frame.status());
  if (!frame.ok()) return;
  // Within the tolerance of the start or of a whole turn (as the reduction of a distance of
  // whole perimeters gives, up to rounding): the start itself.
  if (full_turn || s < d || s > L - d) {
    *point = from;
    *parameter = t0;
    return;
  }

  // Newton on the arc length as a function of the sweep u from t0 in the moving sense, kept
  // inside a bracket of sweeps whose lengths fall short of s and pass it: a step that leaves
  // the bracket (the speed varies a hundredfold on a flat ellipse) bisects it instead.
  const unsigned char ccw = e.orientation != 0 ? 1 : 0;
  const unsigned char sense = direction == 1 ? ccw : static_cast<unsigned char>(1 - ccw);
  double u = qv::ellipse::first_sweep(e, t0, sense != 0, s);
  double t = 0.0;
  QVCalcAngleFromSweep2d(sense, t0, u, &t, frame.status());
  if (!frame.ok()) return;
  const double step_sign = sense != 0 ? 1.0 : -1.0;  // dt / du
  const double e2 = 1.0 - e.minorMajorRatio * e.minorMajorRatio;
  double lo = 0.0, hi = qv::kTwoPi;
  for (int test = 0;; ++test) {
    double ell = 0.0;
    if (direction == 1) {
      QVArcLengthOfEllipseParameter2d(ellipse, t0, t, &ell, frame.status());
    } else {
      QVArcLengthOfEllipseParameter2d(ellipse, t, t0, &ell, frame.status());
    }
    if (!frame.ok()) return;
    if (std::fabs(ell - s) <= d) break;
    if (test == 19) return frame.fail(QV_E_NO_SOLUTION);
    if (ell < s) {
      lo = u;
    } else {
      hi = u;
    }
    const double c = std::cos(t);
    const double speed = std::sqrt(1.0 - e2 * c * c) * R;  // |dP/dt|
    double next = u - (ell - s) / speed;
    if (!(next > lo && next < hi)) next = 0.5 * (lo + hi);
    u = next;
    t = t0 + step_sign * u;
  }
  t = qv::ellipse::reduce_angle(t);
  *point = qv::ellipse::at(e, t);
  *parameter = t;
}

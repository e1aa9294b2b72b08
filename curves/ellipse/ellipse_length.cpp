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
#include "frame/exchange_guard.h"
#include "frame/frame.h"
#include "frame/tol.h"

namespace qv::ellipse {
namespace {

// A temporary B-spline record whose arrays are released with QVGBspCurveFreeMem2d when it goes
// out of scope; a failed release sets status 1 only when the status is still 0.
class BsplineGuard {
 public:
  explicit BsplineGuard(Frame& frame) noexcept : frame_(frame) {}
  ~BsplineGuard() {
    if (!curve_.pPoles && !curve_.pKnots && !curve_.pWeights) return;
    int local = QV_OK;
    QVGBspCurveFreeMem2d(&curve_, &local);
    if (local != QV_OK && frame_.ok()) frame_.fail(QV_E_FAILED);
  }
  BsplineGuard(const BsplineGuard&) = delete;
  BsplineGuard& operator=(const BsplineGuard&) = delete;
  [[nodiscard]] GBspCurve2d* get() noexcept { return &curve_; }

 private:
  Frame& frame_;
  GBspCurve2d curve_{};
};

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
// pieces are integrated directly, which is exact to rounding there.
double direct_sweep_limit(const GEllipse2d& e) noexcept {
  const double q = std::fabs(e.minorMajorRatio);
  const double flat = q < 1.0 ? q : 1.0 / q;
  return std::fmax(1e-2, 1e-4 / flat);
}

// Length of the ellipse from angle a upward over `sweep` by 20-point Gauss-Legendre on panels
// no wider than the flatness: the speed |dP/dt| = |(R sin t, r cos t)| has its complex
// singularities about that far from the real axis, so each panel is exact to rounding.
double direct_length(const GEllipse2d& e, double a, double sweep) noexcept {
  static constexpr double x[10] = {0.0765265211334973, 0.2277858511416451, 0.3737060887154195,
                                   0.5108670019508271, 0.6360536807265150, 0.7463319064601508,
                                   0.8391169718222188, 0.9122344282513259, 0.9639719272779138,
                                   0.9931285991850949};
  static constexpr double w[10] = {0.1527533871307258, 0.1491729864726037, 0.1420961093183820,
                                   0.1316886384491766, 0.1181945319615184, 0.1019301198172404,
                                   0.0832767415767048, 0.0626720483341091, 0.0406014298003869,
                                   0.0176140071391521};
  const double R = major_radius(e), r = R * e.minorMajorRatio;
  const double q = std::fabs(e.minorMajorRatio);
  const double flat = q < 1.0 ? q : 1.0 / q;
  const int panels = static_cast<int>(std::ceil(sweep / flat)) + 1;
  const double h = sweep / panels;
  double sum = 0.0;
  for (int p = 0; p < panels; ++p) {
    const double mid = a + (p + 0.5) * h, half = 0.5 * h;
    double panel = 0.0;
    for (int i = 0; i < 10; ++i) {
      const double lo = mid - half * x[i], hi = mid + half * x[i];
      panel += w[i] * (std::hypot(R * std::sin(lo), r * std::cos(lo)) +
                       std::hypot(R * std::sin(hi), r * std::cos(hi)));
    }
    sum += half * panel;
  }
  return sum;
}

// Length of a piece of a true ellipse: the piece as an exact rational B-spline (one that crosses
// the seam is one arc too), measured by the spline library as an exchange record.
void true_ellipse_length(Frame& frame, const GArc2d& piece, double* length) noexcept {
  double sweep = 0.0;
  QVArcGetSweepAngle2d(&piece, &sweep, frame.status());
  if (!frame.ok()) return;
  if (sweep < direct_sweep_limit(piece.ellipse)) {
    const double low = piece.ellipse.orientation != 0 ? piece.startAngle : piece.startAngle - sweep;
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
  *length = 0.0;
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
  if (!frame.require((direction == 1 || direction == -1) && distance >= 0.0)) return;
  const GEllipse2d& e = *ellipse;
  const double R = qv::ellipse::major_radius(e), r = R * e.minorMajorRatio;
  const double d = qv::distance_tolerance();
  // No radius to step with, or no perimeter to count turns with. The radius comes first: the
  // length of a degenerate true ellipse cannot be measured at all.
  if (!(R >= d)) return frame.fail(QV_E_DEGENERATE);
  double L = 0.0;
  QVArcLengthOfEllipseParameter2d(ellipse, 0.0, qv::kTwoPi, &L, frame.status());
  if (!frame.ok()) return;
  if (!(L >= d)) return frame.fail(QV_E_DEGENERATE);
  const double eps = d / R;

  // Whole perimeters are dropped; a distance of one perimeter comes back to the start.
  double s = distance;
  bool full_turn = false;
  if (distance > L + eps) {
    s = distance - L * std::trunc(distance / L);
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
  double u = 2.0 * s / (R + r);
  while (u >= qv::kTwoPi) u -= qv::kTwoPi;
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

// Arc distance: walk the spans from the start, summing their lengths, until the span where the
// distance is reached; there solve length(start, t) = distance by Newton (the derivative of
// the length is the speed) inside a bracket that every step narrows, bisecting whenever a
// Newton step would leave it.
#include <kelbra/base.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/kelbra/core/arclength.h"
#include "platform/kelbra/core/arclength_impl.h"
#include "platform/kelbra/core/basis_impl.h"

namespace kelbra {
namespace {

constexpr double kEps = std::numeric_limits<double>::epsilon();
constexpr int kMaxIterations = 100;

// Signed integral of the speed from u0 to u1.
int signed_integral(const detail::SpanSpeed& speed, double u0, double u1, double tol_density,
                    double* out) noexcept {
  double v = 0.0;
  const int rc =
      detail::integrate_speed(speed, std::min(u0, u1), std::max(u0, u1), tol_density, &v);
  *out = u1 >= u0 ? v : -v;
  return rc;
}

// The local variable u in the span where the arc measured from `origin` (one end of the piece,
// in u) toward `other` reaches `remaining` (0 <= remaining <= piece, the length of the piece).
int solve_in_span(const detail::SpanSpeed& speed, double origin, double other, double piece,
                  double remaining, double tol_density, double length_tol, double* u_out) noexcept {
  const double dir = other > origin ? 1.0 : -1.0;
  // Bracket in u: the arc reached at `near` is below `remaining`, at `far` not below.
  double near = origin;
  double far = other;
  double f_near = -remaining;
  double f_far = piece - remaining;
  double u = piece > 0.0 ? origin + (other - origin) * (remaining / piece) : origin;
  double arc = 0.0;
  int rc = signed_integral(speed, origin, u, tol_density, &arc);
  if (rc != KB_OK) return rc;
  double f = dir * arc - remaining;
  for (int it = 0; it < kMaxIterations; ++it) {
    if (std::fabs(f) <= length_tol) break;
    if (f < 0.0) {
      near = u;
      f_near = f;
    } else {
      far = u;
      f_far = f;
    }
    if (std::fabs(far - near) <= 2.0 * kEps * std::max(1.0, std::fabs(u))) break;
    double v = 0.0;
    if ((rc = speed.speed(u, &v)) != KB_OK) return rc;
    double next = v > 0.0 ? u - dir * f / v : near;
    const double lo = std::min(near, far);
    const double hi = std::max(near, far);
    if (!(next > lo && next < hi)) {
      // Off the bracket: the secant of the bracket, or its middle when that is no better.
      const double denom = f_far - f_near;
      next = denom > 0.0 ? near + (far - near) * (-f_near / denom) : 0.5 * (near + far);
      if (!(next > lo && next < hi)) next = 0.5 * (near + far);
    }
    double step = 0.0;
    if ((rc = signed_integral(speed, u, next, tol_density, &step)) != KB_OK) return rc;
    f += dir * step;
    u = next;
  }
  *u_out = u;
  return KB_OK;
}

}  // namespace

int arc_distance(const CurveView& c, double t_start, double distance, double t_toward, double tol,
                 double* t) noexcept {
  int rc = check_view(c);
  if (rc != KB_OK) return rc;
  if (!t || !(tol > 0.0) || !std::isfinite(t_start) || !std::isfinite(t_toward) ||
      !std::isfinite(distance) || distance < 0.0 || !knots_non_decreasing(c))
    return KB_E_INVALID;
  const double lo = domain_start(c);
  const double hi = domain_end(c);
  const double ts = std::clamp(t_start, lo, hi);
  if (distance == 0.0) {
    *t = ts;
    return KB_OK;
  }
  if (t_toward == t_start) return KB_E_INVALID;
  const bool forward = t_toward > t_start;
  const double tol_density = std::isfinite(tol) ? tol / (hi - lo) : 1.0;
  const double length_tol =
      std::max(std::min(tol, kArcLengthRelative * distance), 8.0 * kEps * distance);
  const std::size_t first = static_cast<std::size_t>(c.order) - 1;
  const std::size_t last = c.num_poles - 1;
  std::size_t s = detail::find_span(c.knots.data(), c.order, c.num_poles, ts);
  double remaining = distance;
  while (true) {
    const double a = forward ? std::max(ts, c.knots[s]) : c.knots[s];
    const double b = forward ? c.knots[s + 1] : std::min(ts, c.knots[s + 1]);
    if (a < b) {
      detail::SpanSpeed speed;
      if ((rc = speed.prepare(c, s)) != KB_OK) return rc;
      const double ua = speed.to_u(a);
      const double ub = speed.to_u(b);
      double piece = 0.0;
      if ((rc = detail::integrate_speed(speed, ua, ub, tol_density, &piece)) != KB_OK) return rc;
      if (piece >= remaining) {
        double u = 0.0;
        rc = forward ? solve_in_span(speed, ua, ub, piece, remaining, tol_density, length_tol, &u)
                     : solve_in_span(speed, ub, ua, piece, remaining, tol_density, length_tol, &u);
        if (rc != KB_OK) return rc;
        *t = std::clamp(speed.to_t(u), a, b);
        return KB_OK;
      }
      remaining -= piece;
    }
    if (forward ? s >= last : s <= first) break;
    s = forward ? s + 1 : s - 1;
  }
  // The spans are summed here in walking order, not in the order arc_length sums them: a
  // shortfall within the length tolerance is rounding, and the end is reached.
  *t = forward ? hi : lo;
  return remaining <= length_tol ? KB_OK : KB_E_NO_POINT;
}

int parameter_at_length_ratio(const CurveView& c, double ratio, double tol, double* t) noexcept {
  int rc = check_view(c);
  if (rc != KB_OK) return rc;
  if (!t || !std::isfinite(ratio)) return KB_E_INVALID;
  const double lo = domain_start(c);
  const double hi = domain_end(c);
  ratio = std::clamp(ratio, 0.0, 1.0);
  double length = 0.0;
  if ((rc = arc_length(c, lo, hi, tol, &length)) != KB_OK) return rc;
  if (ratio == 0.0 || !(length > 0.0)) {
    *t = lo;
    return KB_OK;
  }
  if (ratio == 1.0) {
    *t = hi;
    return KB_OK;
  }
  rc = arc_distance(c, lo, ratio * length, hi, tol, t);
  // The walk's own sum can fall short of the total by a rounding: the end is the answer then.
  return rc == KB_E_NO_POINT ? KB_OK : rc;
}

}  // namespace kelbra

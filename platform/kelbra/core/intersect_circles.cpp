// Circles and circular arcs in closed form: the radical line of two circles, their tangency
// within the tolerance, and the common stretches of arcs of one circle.
#include <kelbra/base.h>

#include <algorithm>
#include <cmath>

#include "platform/kelbra/core/intersect.h"

namespace kelbra {
namespace {

constexpr double kTwoPi = 6.283185307179586;

bool finite_circle(const double c[2], double r) noexcept {
  return std::isfinite(c[0]) && std::isfinite(c[1]) && std::isfinite(r) && r > 0.0;
}

// An angle in [0, 2 pi).
double reduce(double angle) noexcept {
  double v = std::fmod(angle, kTwoPi);
  if (v < 0.0) v += kTwoPi;
  return v;
}

// The angle of p about the arc's centre swept from the arc's start in its own sense, in
// [0, 2 pi).
double swept(const CircleArc& a, double angle) noexcept {
  return reduce(a.ccw ? angle - a.start : a.start - angle);
}

// The swept parameter of an angle on the arc within tol / radius of its ends, or -1.
double on_arc(const CircleArc& a, double angle, double tol) noexcept {
  const double v = swept(a, angle), slack = tol / a.radius;
  if (v <= a.sweep + slack) return std::min(v, a.sweep);
  if (v >= kTwoPi - slack) return 0.0;
  return -1.0;
}

bool usable(const CircleArc& a) noexcept {
  const double c[2] = {a.cx, a.cy};
  return finite_circle(c, a.radius) && std::isfinite(a.start) && a.sweep > 0.0 && a.sweep <= kTwoPi;
}

}  // namespace

int intersect_circles(const double c1[2], double r1, const double c2[2], double r2, double tol,
                      int* count, double points[2][2]) noexcept {
  *count = 0;
  if (!finite_circle(c1, r1) || !finite_circle(c2, r2) || !std::isfinite(tol) || !(tol > 0.0))
    return KB_E_INVALID;
  const double dx = c2[0] - c1[0], dy = c2[1] - c1[1];
  // The plain root while the squares neither overflow nor lose digits to underflow.
  const double d2 = dx * dx + dy * dy;
  const double d = d2 >= 1e-290 && d2 <= 1e290 ? std::sqrt(d2) : std::hypot(dx, dy);
  if (d <= tol && std::fabs(r1 - r2) <= tol) {
    *count = -1;
    return KB_OK;
  }
  const double ux = d > 0.0 ? dx / d : 1.0, uy = d > 0.0 ? dy / d : 0.0;
  auto at = [&](double along, double across, double* p) {
    p[0] = c1[0] + along * ux - across * uy;
    p[1] = c1[1] + along * uy + across * ux;
  };
  if (d > 0.0) {
    const double a = (r1 * r1 - r2 * r2 + d * d) / (2.0 * d);
    const double h2 = r1 * r1 - a * a;
    if (h2 > 0.0) {
      const double h = std::sqrt(h2);
      if (2.0 * h >= tol) {
        at(a, h, points[0]);
        at(a, -h, points[1]);
        *count = 2;
        return KB_OK;
      }
      // Two crossings closer than tol: one place, where the circles touch.
      at(a, 0.0, points[0]);
      *count = 1;
      return KB_OK;
    }
  }
  // Apart, nested, or touching across a gap of at most tol: outside each other or one inside
  // the other, whichever gap is the smaller.
  const double outside = d - (r1 + r2), nested = std::fabs(r1 - r2) - d;
  if (std::fabs(outside) <= std::fabs(nested)) {
    if (outside > tol) return KB_OK;
    at(r1 + 0.5 * std::max(outside, 0.0), 0.0, points[0]);
  } else {
    if (nested > tol) return KB_OK;
    // The inner circle touches the outer one on the side away from (r1 > r2) or toward its
    // own centre.
    if (r1 >= r2) {
      at(0.5 * (r1 + d + r2), 0.0, points[0]);
    } else {
      at(0.5 * (d - r2 - r1), 0.0, points[0]);
    }
  }
  *count = 1;
  return KB_OK;
}

int intersect_arcs(const CircleArc& a, const CircleArc& b, double tol,
                   Intersections* out) noexcept {
  out->points.clear();
  out->overlaps.clear();
  if (!usable(a) || !usable(b) || !std::isfinite(tol) || !(tol > 0.0)) return KB_E_INVALID;
  const double ca[2] = {a.cx, a.cy}, cb[2] = {b.cx, b.cy};
  int count = 0;
  double pts[2][2];
  if (const int rc = intersect_circles(ca, a.radius, cb, b.radius, tol, &count, pts); rc != KB_OK)
    return rc;
  if (count >= 0) {
    for (int k = 0; k < count; ++k) {
      const double sa = on_arc(a, std::atan2(pts[k][1] - a.cy, pts[k][0] - a.cx), tol);
      const double sb = on_arc(b, std::atan2(pts[k][1] - b.cy, pts[k][0] - b.cx), tol);
      if (sa < 0.0 || sb < 0.0) continue;
      const Contact c = count == 1 ? Contact::touching : Contact::crossing;
      if (!out->points.push(MeetPoint{sa, sb, pts[k][0], pts[k][1], c})) return KB_E_NO_MEMORY;
    }
    return KB_OK;
  }
  // One circle: the common parts of the two counter-clockwise angle intervals, each within one
  // turn of the second arc's interval (so a stretch is split where it passes either arc's
  // start, as the curves' overlaps are at a seam).
  const double r = a.radius, slack = tol / r;
  const double la = reduce(a.ccw ? a.start : a.start - a.sweep);
  const double lb0 = reduce(b.ccw ? b.start : b.start - b.sweep);
  struct Range {
    double lo, hi, lb;  // the common interval and the start of b's interval it lies in
  };
  Range pieces[5];
  int n = 0;
  for (int k = -2; k <= 2; ++k) {
    const double lb = lb0 + k * kTwoPi;
    const double lo = std::max(la, lb), hi = std::min(la + a.sweep, lb + b.sweep);
    if (hi < lo - slack) continue;
    pieces[n++] = Range{lo, std::max(lo, hi), lb};
  }
  for (int i = 1; i < n; ++i)  // by their start; a handful of them
    for (int j = i; j > 0 && pieces[j].lo < pieces[j - 1].lo; --j)
      std::swap(pieces[j], pieces[j - 1]);
  auto on = [](const CircleArc& c, double lo_angle, double angle) {
    return c.ccw ? angle - lo_angle : lo_angle + c.sweep - angle;
  };
  for (int i = 0; i < n; ++i) {
    const Range& q = pieces[i];
    const double lo = q.lo, hi = q.hi;
    if ((hi - lo) * r < tol) {
      // A point where the arcs meet end to end, unless it is the end of a longer stretch.
      const bool prev = i > 0 && (pieces[i - 1].hi - pieces[i - 1].lo) * r >= tol &&
                        lo <= pieces[i - 1].hi + slack;
      const bool next = i + 1 < n && (pieces[i + 1].hi - pieces[i + 1].lo) * r >= tol &&
                        pieces[i + 1].lo <= hi + slack;
      if (prev || next) continue;
      const double mid = 0.5 * (lo + hi);
      const MeetPoint p{std::clamp(on(a, la, mid), 0.0, a.sweep),
                        std::clamp(on(b, q.lb, mid), 0.0, b.sweep), a.cx + r * std::cos(mid),
                        a.cy + r * std::sin(mid), Contact::crossing};
      if (!out->points.push(p)) return KB_E_NO_MEMORY;
      continue;
    }
    const OverlapEnd e_lo{std::clamp(on(a, la, lo), 0.0, a.sweep),
                          std::clamp(on(b, q.lb, lo), 0.0, b.sweep), a.cx + r * std::cos(lo),
                          a.cy + r * std::sin(lo)};
    const OverlapEnd e_hi{std::clamp(on(a, la, hi), 0.0, a.sweep),
                          std::clamp(on(b, q.lb, hi), 0.0, b.sweep), a.cx + r * std::cos(hi),
                          a.cy + r * std::sin(hi)};
    if (!out->overlaps.push(a.ccw ? Overlap{e_lo, e_hi} : Overlap{e_hi, e_lo}))
      return KB_E_NO_MEMORY;
  }
  std::sort(out->overlaps.begin(), out->overlaps.end(),
            [](const Overlap& x, const Overlap& y) { return x.start.s < y.start.s; });
  return KB_OK;
}

}  // namespace kelbra

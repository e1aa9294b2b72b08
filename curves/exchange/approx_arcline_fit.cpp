// The piece fit of the arc-and-line approximation: on one parameter interval of a Bezier
// segment, a line, one circular arc, or two arcs meeting tangentially, each within the
// tolerance of the curve.
//
// The fit works in a local frame where the interval's start point is the origin and its end
// point lies at (e, 0); alpha and beta are the signed angles of the end tangents there. The
// pieces are tested against the curve in closed form (distance to a bounded line or circular
// arc, tangent of a line or arc), which is all the typed-curve distance and tangent operations
// would answer for these two kinds.
#include <qvgeom2d/arc.h>
#include <qvgeom2d/convert.h>
#include <qvgeom2d/status.h>

#include <algorithm>
#include <cmath>

#include "curves/exchange/approx_arcline.h"
#include "frame/tol.h"

namespace qv::arcline {

namespace {

struct V {
  double x = 0, y = 0;
};
V operator+(V a, V b) { return {a.x + b.x, a.y + b.y}; }
V operator-(V a, V b) { return {a.x - b.x, a.y - b.y}; }
V operator*(double s, V a) { return {s * a.x, s * a.y}; }
double dot(V a, V b) { return a.x * b.x + a.y * b.y; }
double len(V a) { return std::sqrt(dot(a, a)); }
V v(const GPosition2d& p) { return {p.x, p.y}; }
GPosition2d pos(V a) { return {a.x, a.y}; }

// The local frame: origin at p0, x axis toward p1.
struct Frame2 {
  V origin;
  double c = 1, s = 0;
  V to_local(V p) const {
    const V d = p - origin;
    return {c * d.x + s * d.y, -s * d.x + c * d.y};
  }
  V dir_to_local(V d) const { return {c * d.x + s * d.y, -s * d.x + c * d.y}; }
  V to_global(V p) const { return origin + V{c * p.x - s * p.y, s * p.x + c * p.y}; }
};

struct CurveSample {
  V point, tangent;  // tangent: the first derivative (not normalised)
};

bool sample(const GBspCurve2d& seg, double u, CurveSample* out) {
  GPosition2d p;
  GVector2d d1, d2;
  int status = QV_OK;
  QVBspCurvePtDrvs2d(&seg, u, &p, &d1, &d2, &status);
  if (status != QV_OK) return false;
  *out = {v(p), {d1.x, d1.y}};
  return true;
}

// The unit direction in which the curve runs at u. Where the first derivative vanishes (a
// repeated end pole) the tangent's limit lies along the second derivative: leaving u it is
// C''(u), arriving at u it is -C''(u). False when neither derivative gives a direction.
bool running_direction(const GBspCurve2d& seg, double u, bool leaving, V* dir) {
  GPosition2d p;
  GVector2d d1, d2;
  int status = QV_OK;
  QVBspCurvePtDrvs2d(&seg, u, &p, &d1, &d2, &status);
  if (status != QV_OK) return false;
  V d{d1.x, d1.y};
  if (!(len(d) > 0.0)) d = leaving ? V{d2.x, d2.y} : V{-d2.x, -d2.y};
  const double l = len(d);
  if (!(l > 0.0)) return false;
  *dir = (1.0 / l) * d;
  return true;
}

// Circle of a fit in global coordinates: centre, radius, orientation.
struct Circle {
  V centre;
  double radius;
  unsigned char orientation;
};

bool make_arc(const Circle& c, V from, V to, Piece* piece) {
  piece->line = false;
  piece->arc = GArc2d{{pos(c.centre), {c.radius, 0.0}, 1.0, c.orientation}, 0.0, 0.0};
  const GPosition2d a = pos(from), b = pos(to);
  int status = QV_OK;
  QVArcSetEndPoints2d(&piece->arc, &a, &b, &status);
  return status == QV_OK;
}

V piece_start_tangent(const Piece& p) {
  if (p.line) return {p.l.direction.x, p.l.direction.y};
  const GEllipse2d& e = p.arc.ellipse;
  const V r{std::cos(p.arc.startAngle), std::sin(p.arc.startAngle)};
  return e.orientation ? V{-r.y, r.x} : V{r.y, -r.x};
}

// Sweep from angle a to angle b in the sense of `orientation`, in [0, 2 pi).
double sweep_between(double a, double b, unsigned char orientation) {
  double s = orientation ? b - a : a - b;
  s = std::fmod(s, kTwoPi);
  if (s < 0) s += kTwoPi;
  return s;
}

double distance_to(const Piece& p, V q) {
  if (p.line) {
    const V root = v(p.l.rootPoint), d{p.l.direction.x, p.l.direction.y};
    const double t = std::clamp(dot(q - root, d), p.l.start, p.l.end);
    return len(q - (root + t * d));
  }
  const GEllipse2d& e = p.arc.ellipse;
  const V c = v(e.center);
  const double r = e.majorAxis.x;
  const V s = c + r * V{std::cos(p.arc.startAngle), std::sin(p.arc.startAngle)};
  const V f = c + r * V{std::cos(p.arc.endAngle), std::sin(p.arc.endAngle)};
  double total = sweep_between(p.arc.startAngle, p.arc.endAngle, e.orientation);
  if (total == 0.0) total = kTwoPi;
  const V d = q - c;
  if (len(d) > 0.0 && sweep_between(p.arc.startAngle, std::atan2(d.y, d.x), e.orientation) <= total)
    return std::fabs(len(d) - r);
  return std::min(len(q - s), len(q - f));
}

// Curve parameter in [lo, hi] nearest to q: a coarse scan, then Newton on (C - q) . C'.
double nearest_parameter(const GBspCurve2d& seg, double lo, double hi, V q) {
  double best = lo, best_d = INFINITY;
  for (int i = 0; i <= 32; ++i) {
    const double u = lo + (hi - lo) * i / 32.0;
    CurveSample cs;
    if (!sample(seg, u, &cs)) continue;
    const double d = len(cs.point - q);
    if (d < best_d) best_d = d, best = u;
  }
  for (int it = 0; it < 20; ++it) {
    GPosition2d p;
    GVector2d d1, d2;
    int status = QV_OK;
    QVBspCurvePtDrvs2d(&seg, best, &p, &d1, &d2, &status);
    if (status != QV_OK) break;
    const V r = v(p) - q, t{d1.x, d1.y}, a{d2.x, d2.y};
    const double den = dot(t, t) + dot(r, a);
    if (!(std::fabs(den) > 0.0)) break;
    const double next = std::clamp(best - dot(r, t) / den, lo, hi);
    if (std::fabs(next - best) < 1e-15) break;
    best = next;
  }
  return best;
}

// The samples of [a, b] within tol of the piece, and the piece leaving along the curve at a.
bool piece_follows(const GBspCurve2d& seg, const Piece& piece, double a, double b, double tol) {
  CurveSample cs;
  if (!sample(seg, a, &cs) || dot(piece_start_tangent(piece), cs.tangent) < 0.0) return false;
  for (int i = 0; i <= 5; ++i) {
    if (!sample(seg, a + i * (b - a) / 5.0, &cs)) return false;
    if (!(distance_to(piece, cs.point) <= tol)) return false;
  }
  return true;
}

// Intersections of two circles. Circles within `touch` of tangency (inside or outside) give
// their touching point once, on the line of the centres: the biarc construction makes them
// tangent, and the crossing formula loses its digits there when the radii are close.
int circle_crossings(const Circle& c1, const Circle& c2, double touch, V out[2]) {
  const V d = c2.centre - c1.centre;
  const double dist = len(d);
  if (!(dist > 0.0)) return 0;
  const V u = (1.0 / dist) * d;
  if (std::fabs(dist - std::fabs(c1.radius - c2.radius)) <= touch) {
    out[0] = c1.centre + (c1.radius >= c2.radius ? c1.radius : -c1.radius) * u;
    return 1;
  }
  if (std::fabs(dist - (c1.radius + c2.radius)) <= touch) {
    out[0] = c1.centre + c1.radius * u;
    return 1;
  }
  const double a = (c1.radius * c1.radius - c2.radius * c2.radius + dist * dist) / (2 * dist);
  const double h2 = c1.radius * c1.radius - a * a;
  if (!(h2 > 0.0)) return 0;
  const double h = std::sqrt(h2);
  const V m = c1.centre + a * u;
  out[0] = m + h * V{-u.y, u.x};
  out[1] = m - h * V{-u.y, u.x};
  return 2;
}

V arc_tangent_at(const Circle& c, V p) {
  const V r = p - c.centre;
  return c.orientation ? V{-r.y, r.x} : V{r.y, -r.x};
}

}  // namespace

FitResult fit_piece(const GBspCurve2d& seg, bool closed, double ua, double ub, double tol) {
  const double dtol = distance_tolerance(), rtol = relative_tolerance();
  CurveSample s0, s1;
  if (!sample(seg, ua, &s0) || !sample(seg, ub, &s1)) return {};
  const V p0 = s0.point, p1 = s1.point;
  const double e = len(p1 - p0);
  const double lo = seg.pKnots[seg.order - 1], hi = seg.pKnots[seg.numPoles];
  if (closed && e < dtol && std::fabs(ua - lo) <= dtol && std::fabs(ub - hi) <= dtol) return {};
  Frame2 f;
  f.origin = p0;
  if (e > 0.0) {
    f.c = (p1.x - p0.x) / e;
    f.s = (p1.y - p0.y) / e;
  }
  FitResult r;
  auto line = [&]() {
    r.count = 1;
    r.pieces[0].line = true;
    r.pieces[0].l = GLine2d{pos(p0), {f.c, f.s}, 0.0, e};
    r.split = ub;
    r.ok = piece_follows(seg, r.pieces[0], ua, ub, tol);
    return r;
  };
  if (e < tol) return line();  // a chord this short needs no tangents (a point segment too)
  V d0, d1;
  if (!running_direction(seg, ua, true, &d0) || !running_direction(seg, ub, false, &d1)) return {};
  const V t0 = f.dir_to_local(d0);
  const V t1 = f.dir_to_local(d1);
  const double alpha = std::atan2(t0.y, t0.x), beta = std::atan2(t1.y, t1.x);
  const double sa = std::fabs(std::sin(alpha)), sb = std::fabs(std::sin(beta));
  if (sa < dtol && sb < dtol) return line();
  const double ca = (sa > dtol && alpha > 0) ? -std::cos(alpha) : std::cos(alpha);
  const double cb = (sb > dtol && beta <= 0) ? -std::cos(beta) : std::cos(beta);
  const double g = sa + sb, w = sa * sb - ca * cb, h = w + 1.0;
  const double ii = sb * sb - sb * g + h / 2.0;
  const double abs_a = std::fabs(alpha), abs_b = std::fabs(beta);
  double k1 = 0.0, k2 = 0.0;
  bool one = false;
  if (std::fabs(abs_a - abs_b) < rtol) {
    one = true;
    k1 = sb * e / h;
  } else if (alpha * beta >= 0.0) {
    // Both tangents on one side of the chord: the formulas divide by |alpha| and by F; a tangent
    // along the chord (alpha = 0) has no such pair of circles, so the interval is split.
    if (abs_a < rtol) return {};
    const double ff = (w - 1.0) * abs_b / abs_a;
    if (!(std::fabs(ff) > 0.0)) return {};
    const double l = abs_b / abs_a * sb + sa;
    k1 = (l * e - e * std::sqrt(std::fabs(l * l - 2 * ff))) / (2 * ff);
    k2 = k1 * abs_b / abs_a;
  } else {
    const double l = abs_a >= abs_b ? sb - std::sqrt(std::fabs(ii)) : sb + std::sqrt(std::fabs(ii));
    k1 = l * e / h;
    const double den = k1 * h - e * sb;
    if (!(std::fabs(den) > 0.0)) return {};
    k2 = k1 - (e * e / 2.0 - k1 * e * g + k1 * k1 * h) / den;
  }
  if (!std::isfinite(k1) || !std::isfinite(k2)) return {};
  const Circle c1{f.to_global({k1 * sa, k1 * ca}), std::fabs(k1),
                  static_cast<unsigned char>(t0.y > 0.0 ? 0 : 1)};
  if (one) {
    r.count = 1;
    r.split = ub;
    if (!(c1.radius > 0.0) || !make_arc(c1, p0, p1, &r.pieces[0])) return {};
    r.ok = piece_follows(seg, r.pieces[0], ua, ub, tol);
    return r;
  }
  const Circle c2{f.to_global({e - k2 * sb, k2 * cb}), std::fabs(k2),
                  static_cast<unsigned char>(t1.y >= 0.0 ? 1 : 0)};
  if (!(c1.radius > 0.0) || !(c2.radius > 0.0)) return {};
  V x[2];
  const int n = circle_crossings(c1, c2, dtol, x);
  if (n == 0) return {};  // circles that do not meet: no pair of arcs
  const V junction = x[0];
  if (dot(arc_tangent_at(c1, junction), arc_tangent_at(c2, junction)) >= 0.0) {
    r.count = 2;
    if (!make_arc(c1, p0, junction, &r.pieces[0]) || !make_arc(c2, junction, p1, &r.pieces[1]))
      return {};
    r.split = nearest_parameter(seg, ua, ub, junction);
    r.ok = piece_follows(seg, r.pieces[0], ua, r.split, tol) &&
           piece_follows(seg, r.pieces[1], r.split, ub, tol);
    return r;
  }
  // The circles cross against each other: one arc from p0 to p1 instead, sized from the circle
  // whose end the crossing sits on.
  const double near = 0.1 * tol;
  const double to_p0 = len(junction - p0), to_p1 = len(junction - p1);
  double radius = 0.0;
  const Circle* like = nullptr;
  if (to_p0 >= near && to_p1 < near) {
    radius = std::fabs(k1);
    like = &c1;
  } else if (to_p0 < near) {
    radius = (std::fabs(k2) + e * sb / h) / 2.0;
    like = &c2;
  } else {
    return {};
  }
  const GPosition2d a = pos(p0), b = pos(p1), hint = pos(like->centre);
  int status = QV_OK;
  r.count = 1;
  r.split = ub;
  r.pieces[0].line = false;
  QVGArcByStEndRadOrtACen2d(&a, &b, radius, like->orientation, &hint, &r.pieces[0].arc, &status);
  if (status != QV_OK) return {};
  r.ok = piece_follows(seg, r.pieces[0], ua, ub, tol);
  return r;
}

}  // namespace qv::arcline

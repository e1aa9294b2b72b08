// Conics as rational quadratic segments: implicit form, shape, analysis, reduction and the
// construction of a piece from implicit coefficients.
#include "platform/kelbra/core/conic.h"

#include <kelbra/base.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "platform/kelbra/core/join.h"

namespace kelbra {

namespace {

// Converts conics between three descriptions: a control triangle with a middle weight, implicit
// coefficients, and a centre with semi-axes. The analysis turns each non-empty knot span into a
// segment, classifies it and measures later spans against the implicit form of the first. The
// reduction builds a candidate quadratic from end tangents and a shoulder point, then accepts it
// by the same implicit distance. Building a piece runs the other way, in coordinates about the
// conic's origin, and moves the result back at the end. Many tests are written as !(x > y) so that
// a NaN takes the rejecting branch.
constexpr double kTwoPi = 6.283185307179586;

Point2 operator+(Point2 a, Point2 b) { return {a.x + b.x, a.y + b.y}; }
Point2 operator-(Point2 a, Point2 b) { return {a.x - b.x, a.y - b.y}; }
Point2 operator*(double s, Point2 a) { return {s * a.x, s * a.y}; }
double dot(Point2 a, Point2 b) { return a.x * b.x + a.y * b.y; }
double cross(Point2 a, Point2 b) { return a.x * b.y - a.y * b.x; }
double norm(Point2 a) { return std::sqrt(dot(a, a)); }
Point2 perp(Point2 a) { return {-a.y, a.x}; }

// Eigen decomposition of the symmetric matrix [[p, q], [q, r]]: l1 >= l2, unit eigenvector
// of l1.
void symmetric_eigen(double p, double q, double r, double* l1, double* l2, Point2* v1) {
  const double half = 0.5 * (p - r);
  const double rad = std::hypot(half, q);
  *l1 = 0.5 * (p + r) + rad;
  *l2 = 0.5 * (p + r) - rad;
  // Half the angle of (half, q) is the direction of the l1 axis. With p = 1, q = 0, r = 3, half is
  // -1, theta is pi/2 and v1 is (0, 1), the axis of l1 = 3. Equal eigenvalues give atan2(0, 0) =
  // 0, hence the x axis.
  const double theta = 0.5 * std::atan2(q, half);
  *v1 = {std::cos(theta), std::sin(theta)};
}

// Barycentric coordinate of X for the vertex opposite the edge (u, v) of a triangle of doubled
// signed area `area`: g . X + h.
struct Affine {
  Point2 g;
  double h;
};
// The value is 1 at the opposite vertex and 0 along the edge. The edge must run in the triangle's
// own orientation, since swapping u and v flips the sign. For u = (1, 0), v = (0, 1) and area 1
// the result is 1 - x - y.
Affine barycentric(Point2 u, Point2 v, double area) {
  return {{(u.y - v.y) / area, (v.x - u.x) / area}, cross(u, v) / area};
}

// Point of a homogeneous Bezier segment at u (de Casteljau), Cartesian.
Point2 bezier_point(int order, const double* hom, double u) {
  std::array<double, 4 * kMaxOrder> q{};
  std::copy(hom, hom + 4 * order, q.begin());
  // Interpolates all four homogeneous values in place and divides by the weight only at the end;
  // dividing earlier would give a different curve whenever the weights differ.
  for (int r = 1; r < order; ++r)
    for (int j = 0; j < order - r; ++j)
      for (int k = 0; k < 4; ++k) q[4 * j + k] = (1 - u) * q[4 * j + k] + u * q[4 * (j + 1) + k];
  return {q[0] / q[3], q[1] / q[3]};
}

Point2 cartesian(const double* hom) { return {hom[0] / hom[3], hom[1] / hom[3]}; }

// The curve point at u = 1/2, (P0 + 2 w P1 + P2) / (2 + 2 w). It lies on the line from the chord
// midpoint to P1, halfway along for w = 1.
Point2 segment_shoulder(const ConicSegment& s) {
  const Point2 m = 0.5 * (s.p0 + s.p2);
  return (1.0 / (1.0 + s.w)) * (m + s.w * s.p1);
}

// The classes that may meet in one analysed curve: an ellipse and a circle are one class.
int kind_class(int kind) { return kind == kCircle ? kEllipse : kind; }

// Crossing of p + s a and q + t b; false when parallel.
bool crossing(Point2 p, Point2 a, Point2 q, Point2 b, Point2* x, double* s = nullptr) {
  const double den = cross(a, b);
  // Scaled by both lengths, this bounds the sine of the angle between the lines, so it does not
  // depend on units. A zero direction also fails, because 0 > 0 is false.
  if (!(std::fabs(den) > 1e-14 * norm(a) * norm(b))) return false;
  // Crossing the equation with b removes t. The parameter is measured in lengths of a, so a
  // positive value means the crossing lies ahead of p.
  const double sp = cross(q - p, b) / den;
  *x = p + sp * a;
  if (s) *s = sp;
  return true;
}

// The circle of a segment whose control triangle is isosceles and whose weight is the cosine of
// the angle h between each leg and the chord, both to rounding: the circle tangent to the legs at
// P0 and P2. The weight fixes 1 - w only to about eps / h^2, enough for a circular arc of 1e-5 rad
// to read as an ellipse and one of 1e-6 rad as a parabola; the triangle's angles carry the same
// test to rounding, and give the centre M + cot(h) |chord| / 2 on the side away from P1.
bool circle_of_triangle(const ConicSegment& s, ConicShape* out) {
  constexpr double kRounding = 64 * std::numeric_limits<double>::epsilon();
  const Point2 chord = s.p2 - s.p0, t0 = s.p1 - s.p0, t2 = s.p2 - s.p1;
  const double c = norm(chord), l0 = norm(t0), l2 = norm(t2);
  // The chord is not checked here: shape_of has already rejected a zero chord and a flat triangle,
  // which would make c or sin(h) zero below.
  if (!(s.w < 1.0) || !(l0 > 0.0) || !(l2 > 0.0)) return false;
  const double c0 = dot(t0, chord) / (l0 * c), c2 = dot(t2, chord) / (l2 * c);
  if (!(std::fabs(s.w - c0) <= kRounding) || !(std::fabs(s.w - c2) <= kRounding)) return false;
  // The angle comes from cross and dot rather than from an arc cosine, which loses digits when the
  // cosine is near 1. Averaging the two legs evens out their rounding.
  const double h = 0.5 * (std::atan2(std::fabs(cross(t0, chord)), dot(t0, chord)) +
                          std::atan2(std::fabs(cross(t2, chord)), dot(t2, chord)));
  Point2 n = (1.0 / c) * perp(chord);
  if (dot(n, t0) > 0.0) n = -1.0 * n;
  out->kind = kCircle;
  // For P0 = (1, 0), P1 = (1, 1), P2 = (0, 1), h is 45 degrees and the chord sqrt(2), so the
  // centre is sqrt(2) / 2 from the chord midpoint, at (0, 0), and the radius is 1.
  out->centre = 0.5 * (s.p0 + s.p2) + (0.5 * c * std::cos(h) / std::sin(h)) * n;
  out->major = out->minor = 0.5 * c / std::sin(h);
  out->major_dir = {1.0, 0.0};
  return true;
}

// The line of a run of straight segments: set by the first segment that is not a point, and
// every segment's poles within tol of it.
struct StraightLine {
  bool set = false;
  Point2 origin, dir;
  bool take(const ConicSegment& s, double tol) {
    const Point2 pts[] = {s.p0, s.p1, s.p2};
    if (!set) {
      // The farthest pair of poles gives the longest baseline, so the direction suffers least from
      // rounding, even when the end points coincide and only P1 stands apart.
      Point2 a = s.p0, b = s.p0;
      double far = 0.0;
      for (const Point2& u : pts)
        for (const Point2& v : pts)
          if (norm(v - u) > far) {
            far = norm(v - u);
            a = u;
            b = v;
          }
      if (!(far > tol)) return true;  // a point: on any line
      set = true;
      origin = a;
      dir = (1.0 / far) * (b - a);
    }
    // Since dir has unit length, the cross product is the perpendicular distance. The segment that
    // set the line is tested too, as its third pole may lie off it.
    for (const Point2& u : pts)
      if (!(std::fabs(cross(u - origin, dir)) <= tol)) return false;
    return true;
  }
};

}  // namespace

Implicit implicit_of(const ConicSegment& s) noexcept {
  const Point2 o = 0.5 * (s.p0 + s.p2);
  const Point2 p0 = s.p0 - o, p1 = s.p1 - o, p2 = s.p2 - o;
  // Must not be zero: callers reach this point only with a triangle whose legs are not parallel.
  const double area = cross(p1 - p0, p2 - p0);
  const Affine t0 = barycentric(p1, p2, area);
  const Affine t1 = barycentric(p2, p0, area);
  const Affine t2 = barycentric(p0, p1, area);
  // On the curve the barycentric coordinates are proportional to (1 - u)^2, 2 w u (1 - u) and u^2,
  // which gives the relation expanded below. The form is 1 at P1 and -w^2 at the chord midpoint;
  // conic_piece_at_origin uses this ratio to recover w.
  const double k = 4.0 * s.w * s.w;
  // tau1^2 - 4 w^2 tau0 tau2 = 0
  Implicit q;
  q.a = t1.g.x * t1.g.x - k * t0.g.x * t2.g.x;
  q.b = 2 * t1.g.x * t1.g.y - k * (t0.g.x * t2.g.y + t0.g.y * t2.g.x);
  q.c = t1.g.y * t1.g.y - k * t0.g.y * t2.g.y;
  q.d = 2 * t1.g.x * t1.h - k * (t0.g.x * t2.h + t2.g.x * t0.h);
  q.e = 2 * t1.g.y * t1.h - k * (t0.g.y * t2.h + t2.g.y * t0.h);
  q.f = t1.h * t1.h - k * t0.h * t2.h;
  q.origin = o;
  return q;
}

double implicit_distance(const Implicit& q, Point2 at) noexcept {
  const Point2 p = at - q.origin;
  const double v =
      q.a * p.x * p.x + q.b * p.x * p.y + q.c * p.y * p.y + q.d * p.x + q.e * p.y + q.f;
  const Point2 g{2 * q.a * p.x + q.b * p.y + q.d, q.b * p.x + 2 * q.c * p.y + q.e};
  const double gn = norm(g);
  // An exact hit is answered before the gradient matters. A point off the conic with zero
  // gradient, such as a circle's centre, gets infinity and so fails any finite tolerance. For x^2
  // + y^2 - 1 at (1.01, 0) the estimate is 0.0201 / 2.02, about 0.00995.
  if (v == 0.0) return 0.0;
  return gn > 0.0 ? std::fabs(v) / gn : INFINITY;
}

ConicShape shape_of(const ConicSegment& s, double tol) noexcept {
  ConicShape out;
  const Point2 chord = s.p2 - s.p0;
  const double legs = norm(s.p1 - s.p0) + norm(s.p2 - s.p1);
  const double chord_len = norm(chord);
  // Compares the height of P1 above the chord with the length of the legs, so flatness is judged
  // independently of size.
  if (!(chord_len > 0.0) || !(std::fabs(cross(s.p1 - s.p0, chord)) / chord_len > 1e-13 * legs) ||
      !(s.w > 0.0)) {
    out.kind = kDegenerateConic;
    return out;
  }
  // Has to run before the weight tests, because a short circular arc has a weight so close to 1
  // that it would be taken for a parabola.
  if (circle_of_triangle(s, &out)) return out;
  const Point2 m = 0.5 * (s.p0 + s.p2);
  if (std::fabs(s.w - 1.0) <= 1e-12) {
    const Point2 axis = s.p0 - 2.0 * s.p1 + s.p2;
    // At the vertex the tangent is perpendicular to the axis, which fixes u; it may fall outside
    // [0, 1]. For (-1, 1), (0, -1), (1, 1) the axis is (0, 4), u = 8 / 16 = 0.5 and the vertex is
    // (0, 0).
    const double u = -dot(s.p1 - s.p0, axis) / dot(axis, axis);
    const double a = (1 - u) * (1 - u), b = 2 * u * (1 - u), c = u * u;
    out.kind = kParabola;
    out.centre = a * s.p0 + b * s.p1 + c * s.p2;
    out.major_dir = (1.0 / norm(axis)) * axis;
    return out;
  }
  const double w2 = s.w * s.w;
  // The centre lies on the line through the chord midpoint and P1. For w^2 = 1/2 it is as far
  // behind the midpoint as P1 is ahead; for w > 1 the factor turns negative and the centre falls
  // beyond P1.
  out.centre = m - (w2 / (1.0 - w2)) * (s.p1 - m);
  const Point2 u = segment_shoulder(s) - out.centre;
  double l1 = 0, l2 = 0;
  if (s.w < 1.0) {
    // u and v are conjugate half-diameters, v parallel to the chord. The matrix u u^T + v v^T has
    // the squared semi-axes as eigenvalues, with the major axis belonging to l1.
    const Point2 v = (0.5 / std::sqrt(1.0 - w2)) * chord;
    symmetric_eigen(u.x * u.x + v.x * v.x, u.x * u.y + v.x * v.y, u.y * u.y + v.y * v.y, &l1, &l2,
                    &out.major_dir);
    out.major = std::sqrt(l1);
    out.minor = std::sqrt(std::max(l2, 0.0));
    out.kind = out.major - out.minor <= tol ? kCircle : kEllipse;
  } else {
    const Point2 v = (0.5 / std::sqrt(w2 - 1.0)) * chord;
    // For a hyperbola the v term is subtracted, so l1 is the squared real semi-axis and l2 is
    // minus the squared imaginary one.
    symmetric_eigen(u.x * u.x - v.x * v.x, u.x * u.y - v.x * v.y, u.y * u.y - v.y * v.y, &l1, &l2,
                    &out.major_dir);
    out.major = std::sqrt(std::max(l1, 0.0));
    out.minor = std::sqrt(std::max(-l2, 0.0));
    out.kind = kHyperbola;
  }
  return out;
}

int segment_of(const double* hom, ConicSegment* out) noexcept {
  const double w0 = hom[3], w1 = hom[7], w2 = hom[11];
  if (!(w0 > 0.0) || !(w1 > 0.0) || !(w2 > 0.0)) return KB_E_BAD_WEIGHT;
  out->p0 = cartesian(hom);
  out->p1 = cartesian(hom + 4);
  out->p2 = cartesian(hom + 8);
  // A change of parameter brings the end weights to 1 without moving the curve. Weights 4, 2, 1
  // give 2 / sqrt(4) = 1, a parabola.
  out->w = w1 / std::sqrt(w0 * w2);
  return KB_OK;
}

int analyse_quadratic(const CurveView& c, double tol, ConicAnalysis* out) noexcept {
  if (c.order != 3) return KB_E_ORDER;
  if (const int rc = check_view(c); rc != KB_OK) return rc;
  if (!knots_non_decreasing(c)) return KB_E_INVALID;
  std::array<double, 12> hom{};
  bool first = true;
  ConicShape ref;
  Implicit q;
  StraightLine line;
  for (std::size_t s = 2; s < c.num_poles; ++s) {
    // Repeated knots leave empty spans, which carry no curve.
    if (!(c.knots[s] < c.knots[s + 1])) continue;
    bezier_of_span(c, s, hom.data());
    ConicSegment seg;
    if (const int rc = segment_of(hom.data(), &seg); rc != KB_OK) return rc;
    const ConicShape shape = shape_of(seg, tol);
    // The first span fixes the class, so straight and curved spans cannot mix. Ellipse and circle
    // may, since rounding can put spans of one conic on either side of the tolerance.
    if (!first && kind_class(shape.kind) != kind_class(ref.kind)) return KB_E_FAILED;
    if (shape.kind == kDegenerateConic) {
      if (!line.take(seg, tol)) return KB_E_FAILED;
      ref = shape;
      first = false;
      continue;
    }
    if (first) {
      ref = shape;
      q = implicit_of(seg);
      first = false;
      continue;
    }
    const Point2 pts[] = {seg.p0, segment_shoulder(seg), seg.p2};
    for (const Point2& p : pts)
      if (!(implicit_distance(q, p) <= tol)) return KB_E_FAILED;
    // A parabola has no semi-axes to compare, and its shape holds the vertex in place of a centre,
    // so the three point tests decide alone.
    if (ref.kind == kParabola) continue;
    if (!(norm(shape.centre - ref.centre) <= tol) || !(std::fabs(shape.major - ref.major) <= tol) ||
        !(std::fabs(shape.minor - ref.minor) <= tol))
      return KB_E_FAILED;
  }
  // No span had positive length, so there is nothing to analyse.
  if (first) return KB_E_INVALID;
  ConicAnalysis a;
  a.kind = ref.kind;
  a.centre = ref.centre;
  a.major = ref.major;
  a.minor = ref.minor;
  if (ref.kind == kCircle) {
    const double r = 0.5 * (ref.major + ref.minor);
    a.major = a.minor = r;
    a.major_point = ref.centre + Point2{r, 0.0};
    a.minor_point = ref.centre - Point2{r, 0.0};
  } else if (ref.kind == kEllipse || ref.kind == kHyperbola) {
    a.major_point = ref.centre + ref.major * ref.major_dir;
    a.minor_point = ref.centre + ref.minor * perp(ref.major_dir);
  } else {
    // For a parabola this is the vertex plus the unit axis direction. For straight segments the
    // shape keeps its defaults, so the points are (1, 0) and (0, 0) and say nothing about the
    // line.
    a.major_point = ref.centre + ref.major_dir;
    a.minor_point = ref.centre;
  }
  *out = a;
  return KB_OK;
}

int reduce_to_quadratic(int order, const double* hom, double tol, ConicSegment* out) noexcept {
  if (order < 3 || order > kMaxOrder) return KB_E_FAILED;
  for (int i = 0; i < order; ++i)
    if (!(hom[4 * i + 3] > 0.0)) return KB_E_BAD_WEIGHT;
  const Point2 p0 = cartesian(hom), p2 = cartesian(hom + 4 * (order - 1));
  const Point2 t0 = cartesian(hom + 4) - p0;
  const Point2 t1 = p2 - cartesian(hom + 4 * (order - 2));
  if (!(norm(t0) > 0.0) || !(norm(t1) > 0.0)) return KB_E_FAILED;
  Point2 p1;
  double s = 0.0;
  // P1 must lie ahead of the start and behind the end along the tangents. An arc turning through
  // 180 degrees or more fails here, as its tangents are parallel or meet on the wrong side.
  if (!crossing(p0, t0, p2, t1, &p1, &s) || !(s > 0.0) || !(dot(p2 - p1, t1) > 0.0))
    return KB_E_FAILED;
  const Point2 m = 0.5 * (p0 + p2);
  const Point2 dir = p1 - m;
  // Signed offset from the line through the chord midpoint and P1. The curve crosses that line at
  // the shoulder, so the root of g locates it whatever the parametrisation.
  auto g = [&](double u) { return cross(bezier_point(order, hom, u) - m, dir); };
  double lo = 0.0, hi = 1.0, glo = g(lo), ghi = g(hi);
  if (!(glo * ghi < 0.0)) return KB_E_FAILED;
  // Neighbouring doubles just above 0.5 are more than 1e-16 apart, so the width test alone might
  // never be met; the count ends the loop.
  for (int it = 0; it < 200 && hi - lo > 1e-16; ++it) {
    const double mid = 0.5 * (lo + hi);
    const double gm = g(mid);
    if (gm == 0.0) {
      lo = hi = mid;
      break;
    }
    if ((gm < 0.0) == (glo < 0.0)) {
      lo = mid;
      glo = gm;
    } else {
      hi = mid;
    }
  }
  const Point2 shoulder = bezier_point(order, hom, 0.5 * (lo + hi));
  // The shoulder sits at the fraction w / (1 + w) of the way from midpoint to P1, so w = lambda /
  // (1 - lambda): 0.5 gives 1, 0.75 gives 3.
  const double lambda = dot(shoulder - m, dir) / dot(dir, dir);
  if (!(lambda > 0.0 && lambda < 1.0)) return KB_E_FAILED;
  const ConicSegment seg{p0, p1, p2, lambda / (1.0 - lambda)};
  const Implicit q = implicit_of(seg);
  // The candidate matches only the ends, tangents and shoulder by construction, so 15 interior
  // samples check the rest of the curve.
  for (int i = 1; i < 16; ++i)
    if (!(implicit_distance(q, bezier_point(order, hom, i / 16.0)) <= tol)) return KB_E_FAILED;
  *out = seg;
  return KB_OK;
}

namespace {

Point2 gradient(const Implicit& q, Point2 p) {
  return {2 * q.a * p.x + q.b * p.y + q.d, q.b * p.x + 2 * q.c * p.y + q.e};
}

// The symmetric bilinear form of the conic; with both points equal it is the conic's value there.
// It does not subtract q.origin, so points must already be relative to it.
double homogeneous_form(const Implicit& q, Point2 x1, Point2 x2) {
  return q.a * x1.x * x2.x + 0.5 * q.b * (x1.x * x2.y + x2.x * x1.y) + q.c * x1.y * x2.y +
         0.5 * q.d * (x1.x + x2.x) + 0.5 * q.e * (x1.y + x2.y) + q.f;
}

int ellipse_piece(const Implicit& q, Point2 start, Point2 end, double tol, ConicPiece* out) {
  const double det = 4 * q.a * q.c - q.b * q.b;
  // The centre is where the gradient vanishes, solved by Cramer's rule; det is positive because
  // the caller has checked the discriminant. For x^2 + y^2 - 2 x it is (1, 0), and fc = -1 gives
  // radius 1.
  const Point2 c{(q.b * q.e - 2 * q.c * q.d) / det, (q.b * q.d - 2 * q.a * q.e) / det};
  const double fc = q.f + 0.5 * (q.d * c.x + q.e * c.y);
  double l1 = 0, l2 = 0;
  Point2 v1;
  symmetric_eigen(q.a, 0.5 * q.b, q.c, &l1, &l2, &v1);
  if (!(l2 > 0.0) || !(fc < 0.0)) return KB_E_FAILED;  // empty, or a single point
  const double major = std::sqrt(-fc / l2), minor = std::sqrt(-fc / l1);
  const bool circle = major - minor <= tol;
  const Point2 e1 = circle ? Point2{1.0, 0.0} : perp(v1);  // eigenvector of the smaller value
  const Point2 e2 = perp(e1);
  auto angle = [&](Point2 p) {
    const Point2 r = p - c;
    return std::atan2(dot(r, e2) / minor, dot(r, e1) / major);
  };
  const double a0 = angle(start);
  double sweep = kTwoPi;
  if (norm(end - start) > tol) {
    // The difference of two atan2 angles lies within one turn either way, so adding two turns
    // keeps fmod's argument positive. From 170 to -170 degrees, -340 + 720 = 380 leaves a sweep of
    // 20.
    sweep = std::fmod(angle(end) - a0 + 2 * kTwoPi, kTwoPi);
    if (!(sweep > 0.0)) sweep = kTwoPi;
  }
  // The limits are 240 and 120 degrees. Each segment then has a half angle h of at most 60
  // degrees, so cos(h) stays at least about 0.5 and the division below is bounded.
  const int n = sweep > 4.1887902047863905 ? 3 : (sweep > 2.0943951023931953 ? 2 : 1);
  auto at = [&](double t, double scale) {
    return c + (scale * major * std::cos(t)) * e1 + (scale * minor * std::sin(t)) * e2;
  };
  const double h = sweep / (2 * n);
  for (int k = 0; k < n; ++k) {
    const double t0 = a0 + 2 * h * k;
    // The ellipse is an affine image of a circle, so the circular arc's rule carries over: middle
    // point scaled by 1 / cos(h), weight cos(h). A full turn gives three segments of weight 0.5.
    out->seg[k] = {at(t0, 1.0), at(t0 + h, 1.0 / std::cos(h)), at(t0 + 2 * h, 1.0), std::cos(h)};
  }
  out->count = n;
  out->kind = circle ? kCircle : kEllipse;
  out->centre = c;
  out->major = circle ? 0.5 * (major + minor) : major;
  out->minor = circle ? out->major : minor;
  return KB_OK;
}

}  // namespace

namespace {

void shift(ConicPiece& piece, Point2 o) {
  for (int k = 0; k < piece.count; ++k) {
    piece.seg[k].p0 = piece.seg[k].p0 + o;
    piece.seg[k].p1 = piece.seg[k].p1 + o;
    piece.seg[k].p2 = piece.seg[k].p2 + o;
  }
  piece.centre = piece.centre + o;
}

int conic_piece_at_origin(const Implicit& q_in, Point2 start, Point2 end, double tol,
                          ConicPiece* out) {
  const double scale = std::max({std::fabs(q_in.a), std::fabs(q_in.b), std::fabs(q_in.c)});
  if (!(scale > 0.0) || !std::isfinite(scale)) return KB_E_FAILED;
  // The origin is left at its default (0, 0), which implicit_distance relies on here, as start and
  // end are already relative. Scaling makes the largest quadratic coefficient 1, giving the
  // discriminant limits a fixed meaning.
  Implicit q{q_in.a / scale, q_in.b / scale, q_in.c / scale,
             q_in.d / scale, q_in.e / scale, q_in.f / scale};
  // Changing every sign leaves the curve as it is, but ellipse_piece needs positive eigenvalues
  // and a negative value at the centre.
  if (q.a + q.c < 0.0) q = {-q.a, -q.b, -q.c, -q.d, -q.e, -q.f};
  if (!(implicit_distance(q, start) <= tol) || !(implicit_distance(q, end) <= tol))
    return KB_E_FAILED;
  const double disc = q.b * q.b - 4 * q.a * q.c;
  ConicPiece piece;
  if (disc < -1e-12) {
    if (const int rc = ellipse_piece(q, start, end, tol, &piece); rc != KB_OK) return rc;
    *out = piece;
    return KB_OK;
  }
  // Parabola or hyperbola: one segment between the points, on one branch.
  const Point2 ts = perp(gradient(q, start)), te = perp(gradient(q, end));
  Point2 p1;
  if (!(norm(end - start) > tol) || !crossing(start, ts, end, te, &p1)) return KB_E_FAILED;
  double w = 1.0;
  if (disc > 1e-12) {
    const Point2 m = 0.5 * (start + end);
    // For x y = 1 from (0.5, 2) to (2, 0.5), the midpoint (1.25, 1.25) gives 0.5625 and P1 = (0.8,
    // 0.8) gives -0.36, so w = sqrt(0.5625 / 0.36) = 1.25.
    const double fa = homogeneous_form(q, m, m), fp = homogeneous_form(q, p1, p1);
    if (!(fa * fp < 0.0)) return KB_E_FAILED;
    w = std::sqrt(-fa / fp);
    if (!(w > 1.0)) return KB_E_FAILED;  // the points lie on two branches
  }
  piece.count = 1;
  piece.seg[0] = {start, p1, end, w};
  const ConicShape shape = shape_of(piece.seg[0], tol);
  if (shape.kind != (disc > 1e-12 ? kHyperbola : kParabola)) return KB_E_FAILED;
  piece.kind = shape.kind;
  piece.centre = shape.centre;
  piece.major = shape.major;
  piece.minor = shape.minor;
  *out = piece;
  return KB_OK;
}

}  // namespace

int conic_piece(const Implicit& q, Point2 start, Point2 end, double tol, ConicPiece* out) noexcept {
  const int rc = conic_piece_at_origin(q, start - q.origin, end - q.origin, tol, out);
  // Only a successful call has written *out, so a failure leaves the caller's piece unmoved.
  if (rc == KB_OK) shift(*out, q.origin);
  return rc;
}

}  // namespace kelbra

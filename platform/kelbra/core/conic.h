// Conics as rational quadratic Bezier segments: the implicit form of a segment, the shape of
// the conic it lies on, the analysis of an order-3 curve, the reduction of a rational Bezier
// segment to a rational quadratic, and the construction of a conic piece from the implicit
// coefficients.
//
// A segment is (P0, P1, P2) with end weights 1 and middle weight w: w < 1 ellipse, w = 1
// parabola, w > 1 hyperbola. Its conic passes through P0 and P2 with tangents P1 - P0 and
// P2 - P1 there. Kind codes: 0 not a conic, 1 line (degenerate), 6 parabola, 7 hyperbola,
// 8 ellipse, 9 circle.
#pragma once

#include <cstddef>

#include "platform/kelbra/core/eval.h"

namespace kelbra {

struct Point2 {
  double x = 0.0, y = 0.0;
};

enum ConicKind : int {
  kNotConic = 0,
  kDegenerateConic = 1,
  kParabola = 6,
  kHyperbola = 7,
  kEllipse = 8,
  kCircle = 9
};

// a x^2 + b x y + c y^2 + d x + e y + f = 0 in coordinates relative to `origin` (a segment's
// implicit form is kept about its chord midpoint, so it does not lose digits far from 0).
struct Implicit {
  double a = 0, b = 0, c = 0, d = 0, e = 0, f = 0;
  Point2 origin{};
};

struct ConicSegment {
  Point2 p0, p1, p2;
  double w = 1.0;
};

// The conic carrying a segment. Ellipse and circle: centre, semi-axes major >= minor, unit
// major direction. Hyperbola: centre, real and imaginary semi-axes, real axis direction.
// Parabola: the vertex and the axis direction (lengths 0). Degenerate: nothing but the kind.
struct ConicShape {
  int kind = kNotConic;
  Point2 centre;
  double major = 0.0, minor = 0.0;
  Point2 major_dir{1.0, 0.0};
};

[[nodiscard]] Implicit implicit_of(const ConicSegment& s) noexcept;
// |Q(p)| / |grad Q(p)|: the first-order distance of p from the implicit conic.
[[nodiscard]] double implicit_distance(const Implicit& q, Point2 p) noexcept;
// Shape of the segment's conic; circle when the semi-axes agree within tol, or when the control
// triangle is isosceles and w is the cosine of its base angle, both to rounding (the test that
// stays sound for short arcs, whose weight fixes 1 - w only to about eps / h^2).
[[nodiscard]] ConicShape shape_of(const ConicSegment& s, double tol) noexcept;

// The segment of a homogeneous (w x, w y, w z, w) quadratic Bezier, end weights normalised to
// 1. KB_E_BAD_WEIGHT unless all three weights are positive.
[[nodiscard]] int segment_of(const double* hom, ConicSegment* out) noexcept;

struct ConicAnalysis {
  int kind = kNotConic;
  Point2 centre;
  double major = 0.0, minor = 0.0;
  // Ellipse: centre + major * major_dir and centre + minor * perp(major_dir). Circle:
  // centre + (radius, 0) and centre - (radius, 0).
  Point2 major_point, minor_point;
};

// Analysis of an order-3 curve (dim 2 or 3, z ignored): every Bezier segment must lie on one
// conic (end points and shoulder of each within tol of the first segment's conic, the same
// kind, the same centre and semi-axes within tol; straight segments: every pole within tol of
// one line). KB_E_ORDER for another order; KB_E_FAILED when the segments are not one conic;
// KB_E_BAD_WEIGHT for a weight that is not positive.
[[nodiscard]] int analyse_quadratic(const CurveView& c, double tol, ConicAnalysis* out) noexcept;

// A rational Bezier segment of any order (order homogeneous 4-D poles) as a rational quadratic:
// the end points, the crossing of the end tangents and the weight from the curve's shoulder
// point. KB_E_FAILED when the end tangents are parallel or zero, the shoulder is not found, or
// a sample of the segment lies farther than tol from the quadratic's conic.
[[nodiscard]] int reduce_to_quadratic(int order, const double* hom, double tol,
                                      ConicSegment* out) noexcept;

struct ConicPiece {
  int kind = kNotConic;
  int count = 0;  // segments, 1 to 3
  ConicSegment seg[3];
  Point2 centre;  // centre, or the vertex of a parabola
  double major = 0.0, minor = 0.0;
};

// The piece of the conic q (coefficients about q.origin) from `start` to `end` (both within tol
// of it). Ellipse and circle:
// counter-clockwise about the centre, equal points giving the whole curve, in 1 to 3 segments
// of at most 120 degrees (eccentric angle). Parabola (w = 1) and hyperbola: one segment, both
// points on the same branch. KB_E_FAILED for a degenerate or empty conic, a point off it, or
// points on two branches.
[[nodiscard]] int conic_piece(const Implicit& q, Point2 start, Point2 end, double tol,
                              ConicPiece* out) noexcept;

}  // namespace kelbra

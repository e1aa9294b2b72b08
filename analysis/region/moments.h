// Region integrals of closed boundaries, member by member, by Green's theorem with the vector
// fields of -y dx (area), x^2/2 dy and -y^2/2 dx (first moments), -y^3/3 dx, x^3/3 dy and
// -x y^2/2 dx (second moments): every member adds the line integrals of the same fields, so the
// members of a closed chain sum to the integrals over the region it bounds, positive for a
// counter-clockwise boundary. Everything is integrated about a local origin near the boundary
// (a region far from the coordinate origin keeps its digits) and summed with compensation.
#pragma once

#include <qvgeom2d/arc.h>
#include <qvgeom2d/bspline.h>
#include <qvgeom2d/ellipse.h>

#include <cmath>
#include <cstddef>

namespace qv::region {

// The sums, in the order every member adds them: area, the integrals of x and y, of y^2
// (Ixx), x^2 (Iyy) and x y (Ixy), all over the region and about the local origin.
enum Moment : int { kArea = 0, kX = 1, kY = 2, kYY = 3, kXX = 4, kXY = 5 };
inline constexpr int kFirstMoments = 3;  // the area and the first moments
inline constexpr int kAllMoments = 6;

// A sum with Neumaier's compensation: the rounding error of each addition is kept apart.
class Compensated {
 public:
  void add(double v) noexcept {
    const double next = sum_ + v;
    carry_ += std::fabs(sum_) >= std::fabs(v) ? (sum_ - next) + v : (v - next) + sum_;
    sum_ = next;
  }
  [[nodiscard]] double value() const noexcept { return sum_ + carry_; }

 private:
  double sum_ = 0.0;
  double carry_ = 0.0;
};

// The straight segments p[0]p[1], ..., p[n-2]p[n-1] (not closed): adds the first `count` sums
// (kFirstMoments or kAllMoments) about `origin`. The exact segment integrals, evaluated as the
// triangle fan from the origin (no division, vectorised in fixed lanes: the same result on
// every machine) plus the exact difference of the two forms at the ends.
void add_polyline(const GPosition2d* p, std::size_t n, GPosition2d origin, int count,
                  double* sums) noexcept;

// The same sums by the plain segment formulas, one segment at a time: the reference of the
// tests, and the path of short polylines.
void add_segments(const GPosition2d* p, std::size_t n, GPosition2d origin, int count,
                  double* sums) noexcept;

// The ellipse in closed form, negative for orientation 0.
void add_ellipse(const GEllipse2d& e, GPosition2d origin, int count, double* sums) noexcept;

// A B-spline curve moved by -origin: QVBspLamina2d for every sum, or for kFirstMoments the
// area quadrature of the centre-and-area rule (its own work arrays and span test). Status of
// the quadrature (4: it did not settle within 80 points; 1: the spline library failed; 6 or
// 33: a work array).
void add_bspline(const GBspCurve2d& curve, GPosition2d origin, double tolerance, int count,
                 double* sums, int* status) noexcept;

// An arc through its exact B-spline form. For kFirstMoments an arc whose quadrature fails is
// integrated as the polyline of 30 points along it at equal parameter steps, and the call
// goes on.
void add_arc(const GArc2d& arc, GPosition2d origin, double tolerance, int count, double* sums,
             int* status) noexcept;

// A member's share of the polygon that gives its chain's sense, from its points or poles
// p[0..n): the first, then every following one but the last that lies farther than d from the
// one before it. Returns the count written to `out`, at most max(n - 1, 1).
[[nodiscard]] inline long long sense_points_of(const GPosition2d* p, long long n, double d,
                                               GPosition2d* out) noexcept {
  if (n <= 0) return 0;
  long long k = 0;
  out[k++] = p[0];
  for (long long i = 1; i + 1 < n; ++i) {
    const double dx = p[i].x - p[i - 1].x, dy = p[i].y - p[i - 1].y;
    if (std::sqrt(dx * dx + dy * dy) > d) out[k++] = p[i];
  }
  return k;
}

}  // namespace qv::region

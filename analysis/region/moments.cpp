// Region integrals of straight segments and of ellipses about a local origin.
//
// A segment from p1 to p2 (local coordinates) adds the line integrals of the fields of
// moments.h. Evaluated directly they are the segment formulas of add_segments; the same sums
// come out of the triangle fan from the origin, c = x1 y2 - x2 y1 times a polynomial of the two
// points, plus the exact differential by which the two fields differ, taken at the polyline's
// two ends (zero for a closed polyline starting at the origin):
//   area  -y dx          = c / 2                                   - d(x y / 2)
//   x     x^2 / 2 dy     = c (x1 + x2) / 6                         + d(x^2 y / 6)
//   y     -y^2 / 2 dx    = c (y1 + y2) / 6                         - d(x y^2 / 6)
//   y^2   -y^3 / 3 dx    = c (y1^2 + y1 y2 + y2^2) / 12            - d(x y^3 / 12)
//   x^2   x^3 / 3 dy     = c (x1^2 + x1 x2 + x2^2) / 12            + d(x^3 y / 12)
//   x y   -x y^2 / 2 dx  = c (x1 (2 y1 + y2) + x2 (y1 + 2 y2)) / 24 - d(x^2 y^2 / 8)
// The fan runs four segments at a time in fixed lanes, each lane summing up to 16 segments
// before the lanes go, in a fixed order, into compensated totals: the additions are the same
// whichever instructions carry the lanes, so every machine gives the same result.
#include "analysis/region/moments.h"

#include <qvgeom2d/base.h>

#include <algorithm>
#include <cstring>

namespace qv::region {

namespace {

constexpr double kPi = 3.141592653589793;

// The fan terms of one segment (before the constant factors).
inline void fan_terms(double x1, double y1, double x2, double y2, int count, double* t) noexcept {
  const double c = x1 * y2 - x2 * y1;
  t[kArea] = c;
  t[kX] = (x1 + x2) * c;
  t[kY] = (y1 + y2) * c;
  if (count == kAllMoments) {
    t[kYY] = c * (y1 * y1 + y1 * y2 + y2 * y2);
    t[kXX] = c * (x1 * x1 + x1 * x2 + x2 * x2);
    t[kXY] = c * (x1 * (y1 + y1 + y2) + x2 * (y1 + y2 + y2));
  }
}

using V4 = double __attribute__((vector_size(32)));

// Fan terms of segments 0 .. 4 floor(segments / 4) into `totals`, four lanes at a time;
// returns the number of segments done. `d` holds the points as x, y pairs.
template <int kCount>
[[gnu::always_inline]] inline std::size_t fan_lanes(const double* d, std::size_t segments,
                                                    GPosition2d origin,
                                                    Compensated* totals) noexcept {
  constexpr std::size_t kBlock = 64;  // segments a lane block sums before compensation
  const V4 o = {origin.x, origin.y, origin.x, origin.y};
  std::size_t i = 0;
  while (segments - i >= 4) {
    V4 acc[kCount];
    for (V4& a : acc) a = V4{0.0, 0.0, 0.0, 0.0};
    const std::size_t end = i + std::min(kBlock, (segments - i) & ~std::size_t{3});
    for (; i < end; i += 4) {
      // Points i .. i+3 and i+1 .. i+4, split into x and y lanes in the same lane order.
      V4 a, b, a2, b2;  // unaligned loads (never passed by value: no vector ABI involved)
      std::memcpy(&a, d + 2 * i, sizeof a);
      std::memcpy(&b, d + 2 * i + 4, sizeof b);
      std::memcpy(&a2, d + 2 * i + 2, sizeof a2);
      std::memcpy(&b2, d + 2 * i + 6, sizeof b2);
      a -= o;
      b -= o;
      a2 -= o;
      b2 -= o;
      const V4 x1 = __builtin_shufflevector(a, b, 0, 4, 2, 6);
      const V4 y1 = __builtin_shufflevector(a, b, 1, 5, 3, 7);
      const V4 x2 = __builtin_shufflevector(a2, b2, 0, 4, 2, 6);
      const V4 y2 = __builtin_shufflevector(a2, b2, 1, 5, 3, 7);
      const V4 c = x1 * y2 - x2 * y1;
      acc[kArea] += c;
      acc[kX] += (x1 + x2) * c;
      acc[kY] += (y1 + y2) * c;
      if constexpr (kCount == kAllMoments) {
        acc[kYY] += c * (y1 * y1 + y1 * y2 + y2 * y2);
        acc[kXX] += c * (x1 * x1 + x1 * x2 + x2 * x2);
        acc[kXY] += c * (x1 * (y1 + y1 + y2) + x2 * (y1 + y2 + y2));
      }
    }
    for (int k = 0; k < kCount; ++k)
      totals[k].add((acc[k][0] + acc[k][1]) + (acc[k][2] + acc[k][3]));
  }
  return i;
}

template <int kCount>
std::size_t fan_generic(const double* d, std::size_t segments, GPosition2d origin,
                        Compensated* totals) noexcept {
  return fan_lanes<kCount>(d, segments, origin, totals);
}

#if defined(__x86_64__)
template <int kCount>
[[gnu::target("avx2")]] std::size_t fan_avx2(const double* d, std::size_t segments,
                                             GPosition2d origin, Compensated* totals) noexcept {
  return fan_lanes<kCount>(d, segments, origin, totals);
}
#endif

template <int kCount>
std::size_t fan(const double* d, std::size_t segments, GPosition2d origin,
                Compensated* totals) noexcept {
#if defined(__x86_64__)
  if (__builtin_cpu_supports("avx2")) return fan_avx2<kCount>(d, segments, origin, totals);
#endif
  return fan_generic<kCount>(d, segments, origin, totals);
}

constexpr double kFanFactor[kAllMoments] = {0.5, 1.0 / 6, 1.0 / 6, 1.0 / 12, 1.0 / 12, 1.0 / 24};

// The exact differential by which the segment field differs from the fan's, at a point.
inline void end_terms(double x, double y, double* t) noexcept {
  t[kArea] = -x * y / 2;
  t[kX] = x * x * y / 6;
  t[kY] = -x * y * y / 6;
  t[kYY] = -x * y * y * y / 12;
  t[kXX] = x * x * x * y / 12;
  t[kXY] = -x * x * y * y / 8;
}

}  // namespace

void add_segments(const GPosition2d* p, std::size_t n, GPosition2d origin, int count,
                  double* sums) noexcept {
  Compensated s[kAllMoments];
  for (std::size_t i = 1; i < n; ++i) {
    const double x1 = p[i - 1].x - origin.x, y1 = p[i - 1].y - origin.y;
    const double x2 = p[i].x - origin.x, y2 = p[i].y - origin.y;
    const double dx = x2 - x1, dy = y2 - y1;
    s[kArea].add(-dx * (y1 + y2) / 2);
    s[kX].add(dy * (x1 * x1 + x1 * x2 + x2 * x2) / 6);
    s[kY].add(-dx * (y1 * y1 + y1 * y2 + y2 * y2) / 6);
    if (count != kAllMoments) continue;
    s[kYY].add(-dx * (y1 * y1 * y1 + y1 * y1 * y2 + y1 * y2 * y2 + y2 * y2 * y2) / 12);
    s[kXX].add(dy * (x1 * x1 * x1 + x1 * x1 * x2 + x1 * x2 * x2 + x2 * x2 * x2) / 12);
    s[kXY].add(
        -dx *
        (x1 * (3 * y1 * y1 + 2 * y1 * y2 + y2 * y2) + x2 * (y1 * y1 + 2 * y1 * y2 + 3 * y2 * y2)) /
        24);
  }
  for (int k = 0; k < count; ++k) sums[k] += s[k].value();
}

void add_polyline(const GPosition2d* p, std::size_t n, GPosition2d origin, int count,
                  double* sums) noexcept {
  if (n < 2) return;
  const std::size_t segments = n - 1;
  if (segments < 8) return add_segments(p, n, origin, count, sums);
  static_assert(sizeof(GPosition2d) == 2 * sizeof(double));
  const double* d = &p[0].x;
  Compensated totals[kAllMoments];
  std::size_t i = count == kAllMoments ? fan<kAllMoments>(d, segments, origin, totals)
                                       : fan<kFirstMoments>(d, segments, origin, totals);
  double t[kAllMoments];
  for (; i < segments; ++i) {
    fan_terms(p[i].x - origin.x, p[i].y - origin.y, p[i + 1].x - origin.x, p[i + 1].y - origin.y,
              count, t);
    for (int k = 0; k < count; ++k) totals[k].add(t[k]);
  }
  double first[kAllMoments], last[kAllMoments];
  end_terms(p[0].x - origin.x, p[0].y - origin.y, first);
  end_terms(p[n - 1].x - origin.x, p[n - 1].y - origin.y, last);
  for (int k = 0; k < count; ++k) {
    Compensated s;
    s.add(totals[k].value() * kFanFactor[k]);
    s.add(last[k]);
    s.add(-first[k]);
    sums[k] += s.value();
  }
}

void add_ellipse(const GEllipse2d& e, GPosition2d origin, int count, double* sums) noexcept {
  const double f = e.majorAxis.x, l = e.majorAxis.y;                  // R cos phi, R sin phi
  const double g = e.minorMajorRatio * f, h = e.minorMajorRatio * l;  // r cos phi, r sin phi
  const double big = std::sqrt(f * f + l * l);
  const double sense = e.orientation != 0 ? 1.0 : -1.0;
  const double a = sense * kPi * big * (big * e.minorMajorRatio);
  const double xc = e.center.x - origin.x, yc = e.center.y - origin.y;
  sums[kArea] += a;
  sums[kX] += a * xc;
  sums[kY] += a * yc;
  if (count != kAllMoments) return;
  const double m = a / 4;
  sums[kYY] += m * (g * g + l * l) + a * yc * yc;
  sums[kXX] += m * (h * h + f * f) + a * xc * xc;
  sums[kXY] += m * (l * f - g * h) + a * xc * yc;
}

}  // namespace qv::region

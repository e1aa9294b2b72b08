// Shared checks of the offset tests: distances from sampled results to the given curve.
#pragma once

#include <gtest/gtest.h>
#include <qvgeom2d.h>

#include <cmath>
#include <vector>

namespace qv::test {

inline GLineString2d polyline(std::vector<GPosition2d>& points) {
  GLineString2d s{points.data(), static_cast<int32_t>(points.size()), 0, 0};
  int st = -1;
  QVLineStringSetProperties2d(&s, &st);
  EXPECT_EQ(st, QV_OK);
  return s;
}

// Distance from p to the line string (the library's own measure).
inline double distance_to(const GLineString2d& base, const GPosition2d& p) {
  int segment = 0, st = -1;
  double d = 0.0;
  QVLineStringMinDist2Pt2d(&base, &p, &segment, &d, &st);
  EXPECT_EQ(st, QV_OK);
  return d;
}

// How far `result` strays from a sharp-join offset of `base` at `distance`: each vertex and
// `per_segment` points inside each segment must lie no nearer the base than the distance, and
// each segment must lie on the offset line of a base segment (both its ends at the distance
// from that segment's unbounded line, on one side, running the same way). Returns the largest
// violation found.
inline double worst_deviation(const GLineString2d& result, const GLineString2d& base,
                              double distance, int per_segment = 20) {
  double worst = 0.0;
  for (int32_t i = 0; i + 1 < result.numPoints; ++i) {
    const GPosition2d a = result.pPoints[i], b = result.pPoints[i + 1];
    for (int k = 0; k <= per_segment; ++k) {
      const double t = static_cast<double>(k) / per_segment;
      const GPosition2d p{a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)};
      worst = std::fmax(worst, distance - distance_to(base, p));
    }
    double best = 1e300;
    for (int32_t j = 0; j + 1 < base.numPoints; ++j) {
      const GPosition2d p = base.pPoints[j], q = base.pPoints[j + 1];
      const double ux = q.x - p.x, uy = q.y - p.y, l = std::hypot(ux, uy);
      if (l == 0.0 || (b.x - a.x) * ux + (b.y - a.y) * uy <= 0.0) continue;
      const double da = ((a.x - p.x) * -uy + (a.y - p.y) * ux) / l;
      const double db = ((b.x - p.x) * -uy + (b.y - p.y) * ux) / l;
      if (da * db <= 0.0) continue;
      best = std::fmin(best, std::fmax(std::fabs(std::fabs(da) - distance),
                                       std::fabs(std::fabs(db) - distance)));
    }
    worst = std::fmax(worst, best);
  }
  return worst;
}

inline double length_of(const GLineString2d& s) {
  double len = 0.0;
  int st = -1;
  QVLineStringGetLength2d(&s, &len, &st);
  EXPECT_EQ(st, QV_OK);
  return len;
}

// Results of QVLineStringOffset2d released on scope exit.
struct OffsetResults {
  int count = 0;
  GLineString2d* results = nullptr;
  ~OffsetResults() { reset(); }
  void reset() {
    for (int i = 0; i < count; ++i) {
      int st = 0;
      QVLineStringFreePoints2d(&results[i], &st);
    }
    if (results) QVFree(results);
    results = nullptr;
    count = 0;
  }
};

}  // namespace qv::test

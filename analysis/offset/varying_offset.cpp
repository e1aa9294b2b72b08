// The offset of a polyline at a distance that varies along it.
//
// Each segment is divided evenly; every division point Q moves along the segment's normal by
// the distance at its arc length, so within a segment the offset is the polyline of the moved
// points (exact for a distance linear in arc length). At a vertex the offset segment arriving
// and the one leaving are mitred (their lines crossed) or bevelled (both ends kept).
#include <qvgeom2d/bspline.h>
#include <qvgeom2d/linestring.h>
#include <qvgeom2d/memory.h>
#include <qvgeom2d/offset.h>

#include <cmath>

#include "analysis/offset/polyline_offset.h"
#include "frame/frame.h"
#include "frame/scratch.h"
#include "frame/tol.h"

namespace {

using qv::offset::Points;

// Works in three passes over shared station indices: the merged points p are divided into stations
// q with arc-length fractions s, each station gets a distance in dist, and the moved stations are
// joined vertex by vertex into out. Station seg * k + j is division j of segment seg, so an inner
// vertex is one station that is moved twice, once along each neighbouring segment's normal. The
// caller's result is written only after the whole output has been found finite.
constexpr int32_t kMaxSubdivisions = 1000;

double cross(double ax, double ay, double bx, double by) noexcept { return ax * by - ay * bx; }

// The crossing of the lines a0-a1 and b0-b1, or false when they are parallel.
bool cross_lines(const GPosition2d& a0, const GPosition2d& a1, const GPosition2d& b0,
                 const GPosition2d& b1, GPosition2d* x) noexcept {
  const double rx = a1.x - a0.x, ry = a1.y - a0.y, ux = b1.x - b0.x, uy = b1.y - b0.y;
  const double den = cross(rx, ry, ux, uy);
  // Scaling by both lengths makes this a bound on the sine of the angle, whatever the size of the
  // drawing. The negated test also turns away NaN and zero-length lines.
  if (!(std::fabs(den) > 1e-12 * std::hypot(rx, ry) * std::hypot(ux, uy))) return false;
  // t is not held to 0..1, so a mitre may lie beyond the end of either offset segment.
  const double t = cross(b0.x - a0.x, b0.y - a0.y, ux, uy) / den;
  *x = {a0.x + t * rx, a0.y + t * ry};
  return std::isfinite(x->x) && std::isfinite(x->y);
}

}  // namespace

QV_EXPORT void QVLineStringVaringOffset2d(const GLineString2d* lineString, double startDistance,
                                          double endDistance, int side, int subdivisions, int join,
                                          int closed, int useDistances, const GBspCurve2d* law,
                                          int reserved1, int reserved2, int reserved3,
                                          int reserved4, GLineString2d* result,
                                          int* status) noexcept {
  qv::Frame frame("QVLSVarOff2d", status);
  if (!frame.nonnull(lineString, result)) return;
  // The law is needed only when the two distances are not used; otherwise it may be null.
  if (useDistances == 0 && !frame.nonnull(law)) return;
  const GLineString2d& given = *lineString;
  if (!frame.require(given.numPoints >= 0 && (given.numPoints == 0 || given.pPoints) &&
                     (side == 0 || side == 1) && subdivisions >= 0 &&
                     subdivisions <= kMaxSubdivisions && (join == 0 || join == 1) &&
                     reserved1 == 0 && reserved2 == 0 && reserved3 == 0 && reserved4 == 0))
    return;
  if (useDistances != 0 &&
      !frame.require(std::isfinite(startDistance) && std::isfinite(endDistance)))
    return;
  for (int32_t i = 0; i < given.numPoints; ++i)
    if (!frame.require(std::isfinite(given.pPoints[i].x) && std::isfinite(given.pPoints[i].y)))
      return;
  const double tol = qv::distance_tolerance();
  Points p(qv::offset::memory());
  if (!qv::offset::compress(given.pPoints, static_cast<std::size_t>(given.numPoints), tol, false,
                            &p))
    return frame.fail(QV_E_NO_MEMORY);
  const std::size_t m = p.size();
  if (m < 2) return frame.fail(QV_E_NO_SOLUTION);
  const bool ring = closed != 0;
  if (ring) {
    // The given points must already return to their start, as compress was called with closed
    // false and adds no closing point. Four points are the least for a ring: three corners and the
    // repeated first.
    if (!(std::hypot(p[0].x - p[m - 1].x, p[0].y - p[m - 1].y) < 10.0 * tol) || m < 4)
      return frame.fail(QV_E_NO_SOLUTION);
    p[m - 1] = p[0];
  }
  // The division points with their arc-length fractions, then the distance at each.
  const long long k = static_cast<long long>(subdivisions) + 1;
  // With 4 points and 2 subdivisions, k is 3 and nq is 10; stations 0, 3, 6 and 9 are the
  // vertices.
  const long long nq = static_cast<long long>(m - 1) * k + 1;
  qv::Scratch<GPosition2d> q(nq);
  qv::Scratch<double> s(nq), dist(nq);
  if (!q.ok() || !s.ok() || !dist.ok()) return frame.fail(QV_E_NO_MEMORY);
  double total = 0.0;
  for (std::size_t i = 0; i + 1 < m; ++i) {
    const double len = std::hypot(p[i + 1].x - p[i].x, p[i + 1].y - p[i].y);
    // j stops before k, so a vertex is stored once, as the start of the next segment; the last
    // point is added after the loop.
    for (long long j = 0; j < k; ++j) {
      const double f = static_cast<double>(j) / static_cast<double>(k);
      const auto at = static_cast<std::size_t>(static_cast<long long>(i) * k + j);
      q[at] = {p[i].x + f * (p[i + 1].x - p[i].x), p[i].y + f * (p[i + 1].y - p[i].y)};
      s[at] = total + f * len;
    }
    total += len;
  }
  q[static_cast<std::size_t>(nq - 1)] = p[m - 1];
  s[static_cast<std::size_t>(nq - 1)] = total;
  for (long long i = 0; i < nq; ++i) s[static_cast<std::size_t>(i)] /= total;
  if (useDistances != 0) {
    // Linear in arc length: from 1 to 3, the station at fraction 0.25 gets 1.5.
    for (long long i = 0; i < nq; ++i)
      dist[static_cast<std::size_t>(i)] =
          startDistance + s[static_cast<std::size_t>(i)] * (endDistance - startDistance);
  } else {
    double u0 = 0.0, u1 = 0.0;
    QVGBspCurveGetParameterRange2d(law, &u0, &u1, frame.status());
    if (!frame.ok()) return frame.fail(QV_E_INVALID_ARG);
    if (!frame.require(std::isfinite(u0) && std::isfinite(u1) && u0 < u1)) return;
    qv::Scratch<double> u(nq);
    qv::Scratch<GPosition2d> at(nq);
    if (!u.ok() || !at.ok()) return frame.fail(QV_E_NO_MEMORY);
    // Arc-length fractions map linearly onto the law's parameter range: over 2 to 6, fraction 0.25
    // evaluates at 3.
    for (long long i = 0; i < nq; ++i)
      u[static_cast<std::size_t>(i)] = u0 + s[static_cast<std::size_t>(i)] * (u1 - u0);
    QVBspCurveEvalMany2d(law, static_cast<int>(nq), u.data(), 0, at.data(), frame.status());
    // Running out of memory keeps its own code; other evaluation failures are reported as an
    // invalid argument.
    if (frame.code() == QV_E_NO_MEMORY) return;
    if (!frame.ok()) return frame.fail(QV_E_INVALID_ARG);
    for (long long i = 0; i < nq; ++i) {
      // Only the law's y is the distance; its x plays no part.
      const double y = at[static_cast<std::size_t>(i)].y;
      if (!frame.require(std::isfinite(y))) return;
      dist[static_cast<std::size_t>(i)] = y;
    }
  }
  // The moved points, segment by segment, joined at the vertices.
  const double sign = side == 1 ? 1.0 : -1.0;
  Points out(qv::offset::memory());
  // Enough for a bevel at every vertex: a ring then has (k + 1) * (m - 1) + 1 points, which is nq
  // + m - 1. The pushes below can therefore ignore their results.
  if (!out.reserve(static_cast<std::size_t>(nq) + m)) return frame.fail(QV_E_NO_MEMORY);
  // Moves a station along the left normal of seg when sign is 1: on a segment from (0,0) to (4,0),
  // distance 1 takes (0,0) to (0,1). A negative distance moves it to the other side. The segment
  // is passed separately because a vertex station belongs to two.
  auto moved = [&](std::size_t seg, long long index) {
    const double dx = p[seg + 1].x - p[seg].x, dy = p[seg + 1].y - p[seg].y;
    const double len = std::hypot(dx, dy), d = sign * dist[static_cast<std::size_t>(index)];
    const GPosition2d& at = q[static_cast<std::size_t>(index)];
    return GPosition2d{at.x - d * dy / len, at.y + d * dx / len};
  };
  const std::size_t ns = m - 1;
  // The vertex at the start of segment `seg`: the arriving segment is seg - 1 (or the last).
  auto vertex = [&](std::size_t seg) {
    const std::size_t prev = seg == 0 ? ns - 1 : seg - 1;
    // At a ring's seam the arriving segment ends at station nq - 1 and the leaving one starts at
    // station 0: the same point, but possibly with different distances.
    const long long v = seg == 0 ? nq - 1 : static_cast<long long>(seg) * k;
    const GPosition2d a1 = moved(prev, v), b0 = moved(seg, seg == 0 ? 0 : v);
    // The lines to cross run through the neighbouring moved stations, not parallel to the base
    // segments, because a changing distance tilts the offset.
    const GPosition2d a0 = moved(prev, v - 1), b1 = moved(seg, (seg == 0 ? 0 : v) + 1);
    GPosition2d x;
    // Ends that already meet give one point, before any crossing is tried. A mitre whose lines are
    // parallel falls through to the bevel's two points.
    if (std::hypot(a1.x - b0.x, a1.y - b0.y) < tol) {
      (void)out.push(a1);
    } else if (join == 0 && cross_lines(a0, a1, b0, b1, &x)) {
      (void)out.push(x);
    } else {
      (void)out.push(a1);
      (void)out.push(b0);
    }
  };
  for (std::size_t seg = 0; seg < ns; ++seg) {
    if (seg == 0) {
      if (ring)
        vertex(0);
      else
        (void)out.push(moved(0, 0));
    } else {
      vertex(seg);
    }
    for (long long j = 1; j < k; ++j)
      (void)out.push(moved(seg, static_cast<long long>(seg) * k + j));
  }
  if (ring) {
    // out[0] came from vertex(0), so with a bevel it is the arriving segment's end, and closing on
    // it completes the last side.
    const GPosition2d first = out[0];  // a copy: never a reference into the array grown
    (void)out.push(first);
  } else {
    (void)out.push(moved(ns - 1, nq - 1));
  }
  for (const GPosition2d& o : out)
    if (!frame.require(std::isfinite(o.x) && std::isfinite(o.y))) return;
  qv::Owned<GPosition2d> points = qv::Owned<GPosition2d>::alloc(static_cast<long long>(out.size()));
  if (!frame.allocated(points.get())) return;
  for (std::size_t i = 0; i < out.size(); ++i) points[i] = out[i];
  // Ownership passes to the result here; until then an early return leaves the result unwritten.
  result->pPoints = points.release();
  result->numPoints = static_cast<int32_t>(out.size());
  QVLineStringSetProperties2d(result, frame.status());
  frame.post_validate(QVLineStringValid2d, result);
}

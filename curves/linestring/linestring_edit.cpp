// Segments as lines, reversal, transformation, the extent along a direction and extraction of
// a piece of a line string.
#include <qvgeom2d/linestring.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "curves/linestring/linestring_internal.h"
#include "frame/frame.h"
#include "frame/scratch.h"
#include "frame/tol.h"
#include "frame/transform.h"

namespace qv::linestring {

namespace {

// Writes extracted points in order.
struct Sink {
  GPosition2d* out;
  std::size_t count = 0;
  void put(const GPosition2d& q) noexcept { out[count++] = q; }
};

GPosition2d point_in(std::span<const GPosition2d> p, std::size_t i, double acc, double len,
                     double t) noexcept {
  return lerp(p[i], p[i + 1], len > 0.0 ? std::fmin((t - acc) / len, 1.0) : 0.0);
}

// t1 < t2: the point of t1, the vertices strictly inside (t1 + d, t2 - d), the point of t2; the
// points of t1 and t2 as position_at finds them, all in one pass.
void extract_within(std::span<const GPosition2d> p, double t1, double t2, double d,
                    Sink& sink) noexcept {
  bool have1 = t1 < d, have2 = false;
  if (have1) sink.put(p.front());
  double acc = 0.0;
  for (std::size_t i = 0; i + 1 < p.size() && !have2; ++i) {
    if (have1 && acc > t1 + d && acc < t2 - d) sink.put(p[i]);
    const double len = distance(p[i], p[i + 1]);
    if (!have1 && acc + len >= t1) {
      sink.put(point_in(p, i, acc, len, t1));
      have1 = true;
    }
    if (acc + len >= t2) {
      sink.put(point_in(p, i, acc, len, t2));
      have2 = true;
    }
    acc += len;
  }
  if (!have1) sink.put(p.back());
  if (!have2) sink.put(p.back());
}

// t1 > t2 on a closed string: the point of t1, the vertices after it up to the last point,
// then the vertices from the second point up to t2, and the point of t2 unless it repeats the
// last vertex copied within d (with no vertex between them it follows the point of t1).
void extract_across(std::span<const GPosition2d> p, double t1, double t2, double d,
                    Sink& sink) noexcept {
  const std::size_t n = p.size();
  bool have1 = t1 < d;
  if (have1) sink.put(p.front());
  double acc = 0.0;
  for (std::size_t i = 0; i + 1 < n; ++i) {
    if (have1 && i >= 1 && acc > t1 + d) sink.put(p[i]);
    const double len = distance(p[i], p[i + 1]);
    if (!have1 && acc + len >= t1) {
      sink.put(point_in(p, i, acc, len, t1));
      have1 = true;
    }
    acc += len;
  }
  if (!have1) sink.put(p.back());
  if (acc > t1 + d) sink.put(p.back());

  bool have2 = t2 < d;
  GPosition2d at2 = have2 ? p.front() : p.back();
  acc = 0.0;
  for (std::size_t i = 0; i + 1 < n; ++i) {
    if (i >= 1) {
      if (!(acc <= t2)) break;
      sink.put(p[i]);
    }
    const double len = distance(p[i], p[i + 1]);
    if (!have2 && acc + len >= t2) {
      at2 = point_in(p, i, acc, len, t2);
      have2 = true;
    }
    acc += len;
  }
  // The point of t1 is the first point put; every later one is a vertex.
  if (sink.count == 1 || !(distance(at2, sink.out[sink.count - 1]) < d)) sink.put(at2);
}

}  // namespace

}  // namespace qv::linestring

namespace ls = qv::linestring;

QV_EXPORT void QVLineStringGetLine2d(GLineString2d lineString, int index, GLine2d* line,
                                     int* status) noexcept {
  qv::Frame frame(status);
  if (!frame.nonnull(line)) return;
  const auto p = ls::points(lineString, frame);
  // Compared in 64 bits: size - 2 must not wrap for strings of fewer than 2 points.
  const long long last = p ? static_cast<long long>(p->size()) - 2 : -1;
  if (!p || !frame.require(last >= 0 && index >= 0 && index <= last)) return;
  const auto i = static_cast<std::size_t>(index);
  QVLineSetEndPoints2d(line, &(*p)[i], &(*p)[i + 1], frame.status());
}

QV_EXPORT void QVLineStringReverse2d(const GLineString2d* source, GLineString2d* destination,
                                     int* status) noexcept {
  qv::Frame frame("QVLSRev2d", status);
  if (!frame.nonnull(source, destination)) return;
  const auto p = ls::points(*source, frame);
  if (!p || !frame.require(source->pPoints && destination->pPoints)) return;
  const std::size_t n = p->size();
  if (destination->pPoints == source->pPoints) {
    std::reverse(destination->pPoints, destination->pPoints + n);
  } else {
    for (std::size_t i = 0; i < n; ++i) destination->pPoints[i] = source->pPoints[n - 1 - i];
  }
  destination->numPoints = source->numPoints;
  destination->form = source->form;
  destination->scope = source->scope;
}

QV_EXPORT void QVLineStringTransform2d(const GLineString2d* source, const GTransf2d* transf,
                                       GLineString2d* destination, int* status) noexcept {
  qv::Frame frame("QVLnSTrn2d", status);
  if (!frame.nonnull(source, transf, destination)) return;
  const auto points = ls::points(*source, frame);
  if (!points) return;
  const ls::Points p = *points;
  const int n = static_cast<int>(p.size());
  qv::Owned<GPosition2d> fresh;  // an array made here goes back if the call fails
  if (!destination->pPoints && n > 0) {
    fresh = qv::Owned<GPosition2d>::alloc(n);
    if (!frame.allocated(fresh.get())) return;
    destination->pPoints = fresh.get();
  }
  destination->numPoints = n;
  const GTransf2d t = *transf;  // a local copy: the stores below cannot alias it
  GPosition2d* out = destination->pPoints;
  for (int i = 0; i < n; ++i) {
    const GPosition2d q = p[static_cast<std::size_t>(i)];  // in place when the arrays agree
    out[i] = qv::transform_point(t, q);
  }
  QVLineStringSetProperties2d(destination, frame.status());
  if (!frame.ok()) {
    if (fresh) {
      destination->pPoints = nullptr;
      destination->numPoints = 0;
    }
    return;
  }
  fresh.release();
  frame.post_validate(QVLineStringValid2d, destination);
}

QV_EXPORT void QVLineStringExtrema2d(const GLineString2d* lineString, const GPosition2d* origin,
                                     const GVector2d* direction, unsigned char* code, double* min,
                                     double* max, int* status) noexcept {
  qv::Frame frame("QVLSExtr2d", status);
  if (!frame.nonnull(lineString, origin, direction, code, min, max)) return;
  const auto points = ls::points(*lineString, frame);
  if (!points || !frame.require(!points->empty())) return;
  const ls::Points p = *points;
  GUnitVector2d u;
  OvUnitize(direction, &u);
  double lo = std::numeric_limits<double>::infinity(), hi = -lo;
  for (const GPosition2d& q : p) {
    const double s = (q.x - origin->x) * u.x + (q.y - origin->y) * u.y;
    lo = std::fmin(lo, s);
    hi = std::fmax(hi, s);
  }
  *min = lo;
  *max = hi;
  *code = lo != hi ? 2 : 1;
}

QV_EXPORT void QVExtractLineString2d(const GLineString2d* lineString, double t1, double t2,
                                     GLineString2d* destination, int* status) noexcept {
  qv::Frame frame("QVExtrLS2d", status);
  if (!frame.nonnull(lineString, destination)) return;
  const auto points = ls::points(*lineString, frame);
  if (!points) return;
  const ls::Points p = *points;
  if (!frame.require(!p.empty() && destination->pPoints && !std::isnan(t1) && !std::isnan(t2)))
    return;
  const double d = qv::distance_tolerance(), total = ls::length(p);
  t1 = std::clamp(t1, 0.0, total);
  t2 = std::clamp(t2, 0.0, total);
  if (!frame.require(!(std::fabs(t1 - t2) < d))) return;
  int closed = 0;
  QVLineStringIsClosed2d(lineString, &closed, frame.status());
  if (!frame.ok()) return;
  const bool across = closed && t1 > t2;
  // Across the seam the two parameters are apart by what lies between them through the seam.
  if (!frame.require(!across || !(total - t1 + t2 < d))) return;
  if (!closed && t1 > t2) std::swap(t1, t2);

  // Writing over the source's own array would destroy points still to be read.
  qv::Owned<GPosition2d> scratch;
  GPosition2d* out = destination->pPoints;
  if (out == p.data()) {
    scratch = qv::Owned<GPosition2d>::alloc(static_cast<long long>(p.size()) + 1);
    if (!frame.allocated(scratch.get())) return;
    out = scratch.get();
  }
  ls::Sink sink{out};
  if (across) {
    ls::extract_across(p, t1, t2, d, sink);
  } else {
    ls::extract_within(p, t1, t2, d, sink);
  }
  if (scratch) {
    // The source's own array holds numPoints points; a piece across the seam can need one more.
    if (!frame.require(sink.count <= p.size())) return;
    std::memcpy(destination->pPoints, out, sizeof(GPosition2d) * sink.count);
  }
  destination->numPoints = static_cast<int32_t>(sink.count);
  QVLineStringSetProperties2d(destination, frame.status());
}

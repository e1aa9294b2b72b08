// The offset of a line string: sharp joins, loops trimmed, one result per stretch kept.
#include <qvgeom2d/linestring.h>
#include <qvgeom2d/memory.h>
#include <qvgeom2d/offset.h>

#include <cmath>
#include <cstring>

#include "analysis/offset/offset_internal.h"
#include "analysis/offset/polyline_offset.h"
#include "frame/frame.h"
#include "frame/tol.h"

namespace {

using qv::offset::Points;

// The side of the polyline the point lies on: 1 left of the running direction of the nearest
// segment, -1 right; 0 when it lies within `tol` of the polyline.
double side_of(const Points& p, const GPosition2d& side, double tol) noexcept {
  double best = INFINITY, sign = 0.0;
  for (std::size_t i = 0; i + 1 < p.size(); ++i) {
    const GPosition2d& a = p[i];
    const GPosition2d& b = p[i + 1];
    const double ex = b.x - a.x, ey = b.y - a.y, ll = ex * ex + ey * ey;
    // The foot of the perpendicular as a fraction of the segment, then clamped to its ends. For a
    // segment from (0,0) to (10,0) and a side point (12,3), t is 1.2 and becomes 1, the distance
    // is taken from (10,0), and the cross product 30 puts the point on the left.
    double t = ((side.x - a.x) * ex + (side.y - a.y) * ey) / ll;
    t = t < 0.0 ? 0.0 : (t > 1.0 ? 1.0 : t);
    const double fx = side.x - (a.x + t * ex), fy = side.y - (a.y + t * ey);
    const double dist = std::hypot(fx, fy);
    // The strict comparison lets the earlier segment win a tie, as happens when the nearest place
    // is a shared vertex.
    if (dist < best) {
      best = dist;
      sign = ex * fy - ey * fx > 0.0 ? 1.0 : -1.0;
    }
  }
  return best < tol ? 0.0 : sign;
}

// The results handed to the caller: an array of records, each with its own points.
void release_results(GLineString2d* results, int count) noexcept {
  // Records not yet filled have null points, as the array comes zeroed, so a half-built array can
  // be released with its full count.
  if (!results) return;
  for (int i = 0; i < count; ++i)
    if (results[i].pPoints) QVFree(results[i].pPoints);
  QVFree(results);
}

bool finite_points(const GLineString2d& s) noexcept {
  for (int32_t i = 0; i < s.numPoints; ++i)
    if (!std::isfinite(s.pPoints[i].x) || !std::isfinite(s.pPoints[i].y)) return false;
  return true;
}

}  // namespace

QV_EXPORT void QVLineStringOffset2d(const GLineString2d* lineString, const GPosition2d* side,
                                    double distance, int* numResults, GLineString2d** results,
                                    int* status) noexcept {
  qv::Frame frame("QVGLSOff2d", status);
  if (!frame.nonnull(lineString, side, numResults, results)) return;
  const GLineString2d& given = *lineString;
  if (!frame.require(given.numPoints >= 0 && (given.numPoints == 0 || given.pPoints) &&
                     std::isfinite(distance)))
    return;
  if (given.numPoints < 2) return frame.fail(QV_E_NO_SOLUTION);
  if (!frame.require(finite_points(given) && std::isfinite(side->x) && std::isfinite(side->y)))
    return;
  const double tol = qv::distance_tolerance(), d = std::fabs(distance);
  *numResults = 0;
  *results = nullptr;
  // A working copy, so the caller's record is not changed by the classification. Its points are
  // still the caller's.
  GLineString2d classified = given;  // form and scope of a string not yet classified
  if (classified.form == QV_FORM_UNCLASSIFIED) {
    QVLineStringSetProperties2d(&classified, frame.status());
    if (!frame.ok()) return;
  }
  const auto n = static_cast<std::size_t>(given.numPoints);
  if (d < tol) {  // one copy of the string
    auto* out = static_cast<GLineString2d*>(QVCalloc(1, static_cast<int>(sizeof(GLineString2d))));
    if (!frame.allocated(out)) return;
    *out = classified;
    out->pPoints = static_cast<GPosition2d*>(QVAlloc(static_cast<int>(n * sizeof(GPosition2d))));
    // No points were obtained, so a count of 0 frees the record alone.
    if (!frame.allocated(out->pPoints)) return release_results(out, 0);
    std::memcpy(out->pPoints, given.pPoints, n * sizeof(GPosition2d));
    *numResults = 1;
    *results = out;
    return;
  }
  // Each form above the open one is treated as closed.
  const bool closed = classified.form > QV_FORM_OPEN;
  Points base(qv::offset::memory());
  if (!qv::offset::compress(given.pPoints, n, tol, closed, &base))
    return frame.fail(QV_E_NO_MEMORY);
  // Merging close points may leave too little to offset. A closed string needs four points, as
  // many as a triangle with its first point repeated.
  if (base.size() < 2 || (closed && base.size() < 4)) return frame.fail(QV_E_NO_SOLUTION);
  const double sign = side_of(base, *side, tol);
  // A side point on the string itself does not tell which way to offset.
  if (sign == 0.0) return frame.fail(QV_E_INVALID_ARG);
  Points raw(qv::offset::memory()), kept(qv::offset::memory());
  kelbra::Buffer<std::size_t> starts(qv::offset::memory());
  kelbra::Buffer<long long> sources(qv::offset::memory());
  // The raw points and their sources are filled together and must go to trim as a pair.
  if (!qv::offset::raw_offset(base.data(), base.size(), closed, sign, d, &raw, &sources))
    return frame.fail(QV_E_NO_MEMORY);
  if (raw.size() < 2) return frame.fail(QV_E_NO_SOLUTION);
  const qv::offset::Trim trimmed =
      qv::offset::trim(base.data(), base.size(), raw, sources, closed, d, tol, &kept, &starts);
  if (trimmed == qv::offset::Trim::no_memory) return frame.fail(QV_E_NO_MEMORY);
  // Each run with its points closer than tol merged; runs of fewer than 2 points dropped.
  Points merged(qv::offset::memory()), run(qv::offset::memory());
  kelbra::Buffer<std::size_t> bounds(qv::offset::memory());
  // Bounds opens with 0 so that run r fills merged from bounds[r] up to bounds[r + 1]. Bounds of
  // 0, 4, 9 mean two runs, of 4 and 5 points, which is why the count below is the size less one.
  if (!bounds.push(0)) return frame.fail(QV_E_NO_MEMORY);
  for (std::size_t r = 0; r + 1 < starts.size(); ++r) {
    if (!qv::offset::compress(kept.data() + starts[r], starts[r + 1] - starts[r], tol, false, &run))
      return frame.fail(QV_E_NO_MEMORY);
    // A dropped run adds neither points nor a bound, so the remaining runs stay contiguous.
    if (run.size() < 2) continue;
    for (const GPosition2d& p : run)
      if (!merged.push(p)) return frame.fail(QV_E_NO_MEMORY);
    if (!bounds.push(merged.size())) return frame.fail(QV_E_NO_MEMORY);
  }
  const int count = static_cast<int>(bounds.size() - 1);
  if (count == 0) return frame.fail(QV_E_NO_SOLUTION);
  // The zeroed array matters for the failure paths below, which release all the records whether or
  // not they have points yet.
  auto* out = static_cast<GLineString2d*>(QVCalloc(count, static_cast<int>(sizeof(GLineString2d))));
  if (!frame.allocated(out)) return;
  // The caller's outputs are set only after this loop, so a failure on any string leaves them at
  // zero and null.
  for (int r = 0; r < count; ++r) {
    const std::size_t m = bounds[r + 1] - bounds[r];
    GLineString2d& s = out[r];
    s.pPoints = static_cast<GPosition2d*>(QVAlloc(static_cast<int>(m * sizeof(GPosition2d))));
    if (!frame.allocated(s.pPoints)) return release_results(out, count);
    std::memcpy(s.pPoints, merged.data() + bounds[r], m * sizeof(GPosition2d));
    s.numPoints = static_cast<int32_t>(m);
    const GPosition2d& a = s.pPoints[0];
    GPosition2d& b = s.pPoints[m - 1];
    // A last point within the tolerance of the first is made exactly equal to it before the string
    // is classified. This needs at least four points, so a run of two or three is left alone.
    if (m > 3 && std::hypot(a.x - b.x, a.y - b.y) < tol) b = a;
    QVLineStringSetProperties2d(&s, frame.status());
    if (!frame.ok()) return release_results(out, count);
    // With the host's validation switched on, one invalid string discards the whole set of
    // results.
    if (OvPostValidateOn() != 0) {
      int valid = 1, local = QV_OK;
      QVLineStringValid2d(&s, &valid, &local);
      if (!valid) {
        frame.fail(QV_E_NO_SOLUTION);
        return release_results(out, count);
      }
    }
  }
  *numResults = count;
  *results = out;
}

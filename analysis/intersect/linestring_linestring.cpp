// Line strings against line strings, segment by segment over a sweep of the segment boxes, and
// a line string against any curve, segment by segment.
#include <qvgeom2d/intersect.h>
#include <qvgeom2d/linestring.h>
#include <qvgeom2d/typed.h>

#include <algorithm>
#include <climits>
#include <cmath>

#include "analysis/intersect/intersect_internal.h"
#include "analysis/intersect/linestring_walk.h"
#include "frame/frame.h"
#include "frame/scratch.h"
#include "frame/tol.h"
#include "platform/kelbra/core/boxpairs.h"
#include "typed/typed_internal.h"

namespace qv::isect {
namespace {

// Finds where a line string meets another line string or any typed curve, giving arc length along
// the string for each place. For two strings, line_strings_meet builds cumulative lengths and
// segment boxes, lets a box sweep choose the segment pairs to intersect, then sorts the hits and
// removes repeats. Two exported functions wrap it: one fills the caller's arrays, the other hands
// out allocated ones. Both test has_points first, because the walk reads the points without
// checking the pointer. The curve version tests each segment against one box of the curve and
// joins overlaps that were cut at vertices.
bool has_points(const GLineString2d& s) noexcept {
  return s.numPoints >= 0 && (s.numPoints == 0 || s.pPoints != nullptr);
}

// The boxes of the string's segments (numPoints - 1 of them).
void segment_boxes(const GLineString2d& s, kelbra::Box2* boxes) noexcept {
  // Four points fill boxes[0] to boxes[2]. Testing i + 1 rather than i keeps the read of the next
  // point in range and gives no box for 0 or 1 points.
  for (int32_t i = 0; i + 1 < s.numPoints; ++i) {
    const GPosition2d& a = s.pPoints[i];
    const GPosition2d& b = s.pPoints[i + 1];
    boxes[i].lo[0] = std::min(a.x, b.x);
    boxes[i].hi[0] = std::max(a.x, b.x);
    boxes[i].lo[1] = std::min(a.y, b.y);
    boxes[i].hi[1] = std::max(a.y, b.y);
  }
}

// A failure shows in the frame's status and not in the result, so callers test frame.ok() before
// they use the answer.
bool closed_string(Frame& frame, const GLineString2d& s) noexcept {
  int closed = 0;
  QVLineStringIsClosed2d(&s, &closed, frame.status());
  return closed != 0;
}

// Parameters on a closed string of length `length` that name one place: equal within tol, or
// one at its start and the other at its end.
bool same_place(double a, double b, double tol, bool closed, double length) noexcept {
  // With length 10 and tol 0.001, 0.0004 and 9.9998 differ by 9.9994, which exceeds 9.999: one
  // place on a closed string, two on an open one.
  const double d = std::fabs(a - b);
  return d < tol || (closed && d > length - tol);
}

}  // namespace

bool line_strings_meet(Frame& frame, const GLineString2d& s1, const GLineString2d& s2,
                       kelbra::Buffer<Hit>* found, kelbra::Buffer<Stretch>* shared) noexcept {
  // Cleared before any return, so a caller that reuses its buffers never sees results of an
  // earlier call.
  found->clear();
  if (shared) shared->clear();
  // Without a segment there is nothing to meet, which is success and not an error. It also keeps
  // the unsigned n1 and n2 below at 1 or more.
  if (s1.numPoints < 2 || s2.numPoints < 2) return true;
  const bool closed1 = closed_string(frame, s1);
  if (!frame.ok()) return false;
  const bool closed2 = closed_string(frame, s2);
  if (!frame.ok()) return false;
  const auto n1 = static_cast<std::size_t>(s1.numPoints) - 1;
  const auto n2 = static_cast<std::size_t>(s2.numPoints) - 1;
  Scratch<double> cum1(n1 + 1), cum2(n2 + 1);
  Scratch<kelbra::Box2> box1(n1), box2(n2);
  if (!cum1.ok() || !cum2.ok() || !box1.ok() || !box2.ok()) {
    frame.fail(QV_E_NO_MEMORY);
    return false;
  }
  cumulative_lengths(s1, cum1.data());
  cumulative_lengths(s2, cum2.data());
  segment_boxes(s1, box1.data());
  segment_boxes(s2, box2.data());
  const double tol = distance_tolerance();
  bool memory_ok = true;
  // The callback returns false on any failure and leaves the cause in memory_ok or in the frame,
  // where it is looked up after the sweep.
  const int rc = kelbra::box_pairs(
      box1.data(), n1, box2.data(), n2, tol, memory(), [&](std::size_t i, std::size_t j) {
        GLine2d a, b;
        QVLineByPtPt2d(&a, &s1.pPoints[i], &s1.pPoints[i + 1], frame.status());
        if (!frame.ok()) return false;
        QVLineByPtPt2d(&b, &s2.pPoints[j], &s2.pPoints[j + 1], frame.status());
        if (!frame.ok()) return false;
        GPosition2d p[2];
        double t1[2], t2[2];
        int n = 0, overlap = 0;
        QVIntersectInfLnLn2d(&a, &b, 0, &n, p, t1, t2, &overlap, frame.status());
        if (!frame.ok()) return false;
        Hit h[2];
        // Line parameters become arc lengths on the strings. For points (0,0), (3,0), (3,4) the
        // lengths are 0, 3, 7, so a hit 1.5 into segment 1 gets 3 + 1.5 = 4.5. Subtracting the
        // line's start makes its parameter count from the segment's first point.
        for (int k = 0; k < n; ++k)
          h[k] = Hit{p[k], cum1[i] + t1[k] - a.start, cum2[j] + t2[k] - b.start};
        // A shared stretch is ordered along the first string only; its par2 falls from start to
        // end where the strings run in opposite directions. Without `shared`, both ends go into
        // `found` as ordinary points.
        if (shared && overlap != 0 && n == 2) {
          if (h[0].par1 > h[1].par1) std::swap(h[0], h[1]);
          memory_ok = shared->push(Stretch{h[0], h[1]});
          return memory_ok;
        }
        for (int k = 0; k < n; ++k) {
          if (!found->push(h[k])) {
            memory_ok = false;
            return false;
          }
        }
        return true;
      });
  // The callback's own failures are tested before rc, so a status already in the frame is reported
  // in preference to the general QV_E_FAILED.
  if (!memory_ok || rc == KB_E_NO_MEMORY) {
    frame.fail(QV_E_NO_MEMORY);
    return false;
  }
  if (!frame.ok()) return false;
  if (rc != KB_OK) {
    frame.fail(QV_E_FAILED);
    return false;
  }
  Hit* first = found->data();
  // The scan for repeats relies on ascending par1; par2 breaks ties so that equal par1 values come
  // out in a fixed order.
  std::sort(first, first + found->size(), [](const Hit& x, const Hit& y) {
    return x.par1 < y.par1 || (x.par1 == y.par1 && x.par2 < y.par2);
  });
  // A crossing at a vertex comes from each segment meeting there: one entry is kept. Each
  // entry is compared with the one kept before it, the last one included.
  const double length1 = cum1[n1], length2 = cum2[n2];
  // The list is compacted in place: kept never passes k, so no entry is overwritten before it has
  // been read.
  std::size_t kept = 0;
  for (std::size_t k = 0; k < found->size(); ++k) {
    const Hit& h = first[k];
    bool repeat = false;
    // Looks back only as far as par1 stays within tol, since earlier entries lie further off
    // still. The point and par2 must agree too: where the second string passes twice through one
    // point of the first, both entries stay.
    for (std::size_t q = kept; q-- > 0 && first[q].par1 > h.par1 - tol;)
      if (squared(first[q].at, h.at) < tol * tol &&
          same_place(first[q].par2, h.par2, tol, closed2, length2)) {
        repeat = true;
        break;
      }
    if (!repeat) first[kept++] = h;
  }
  found->truncate(kept);
  // The seam of a closed first string: a last point at its first is that point.
  if (closed1 && kept > 1 && squared(first[kept - 1].at, first[0].at) < tol * tol &&
      same_place(first[kept - 1].par1, first[0].par1, tol, true, length1))
    found->truncate(kept - 1);
  return true;
}

}  // namespace qv::isect

// Everything is collected in a local buffer first and copied only once the count is known to fit,
// so on failure the caller's arrays stay untouched and the count stays 0.
QV_EXPORT void QVIntersectLineString2d(const GLineString2d* lineString1,
                                       const GLineString2d* lineString2, int* numPoints,
                                       GPosition2d points[], double pars1[], double pars2[],
                                       int* status) noexcept {
  qv::Frame frame("QVXLsLs2d", status);
  if (!frame.nonnull(lineString1, lineString2, numPoints, points, pars1, pars2)) return;
  *numPoints = 0;
  if (!frame.require(qv::isect::has_points(*lineString1) && qv::isect::has_points(*lineString2)))
    return;
  kelbra::Buffer<qv::isect::Hit> found(qv::isect::memory());
  if (!qv::isect::line_strings_meet(frame, *lineString1, *lineString2, &found, nullptr)) return;
  // The room the contract promises: (numPoints1 - 1) numPoints2 entries.
  const long long room =
      lineString1->numPoints < 2
          ? 0
          : static_cast<long long>(lineString1->numPoints - 1) * lineString2->numPoints;
  // Strings of 3 and 4 points allow 2 * 4 = 8 entries. The product is formed in long long because
  // two large int counts could overflow an int, and the INT_MAX test covers the cast to int below.
  if (static_cast<long long>(found.size()) > room || found.size() > INT_MAX)
    return frame.fail(QV_E_OVERFLOW);
  for (std::size_t i = 0; i < found.size(); ++i) {
    points[i] = found[i].at;
    pars1[i] = found[i].par1;
    pars2[i] = found[i].par2;
  }
  *numPoints = static_cast<int>(found.size());
}

QV_EXPORT void QVLineStringXLineString2d(const GLineString2d* lineString1,
                                         const GLineString2d* lineString2, int* numPoints,
                                         GPosition2d** points, double** pars1, double** pars2,
                                         int* status) noexcept {
  qv::Frame frame("QVXLsLs2d", status);
  if (!frame.nonnull(lineString1, lineString2, numPoints, points, pars1, pars2)) return;
  *numPoints = 0;
  *points = nullptr;
  *pars1 = *pars2 = nullptr;
  if (!frame.require(qv::isect::has_points(*lineString1) && qv::isect::has_points(*lineString2)))
    return;
  kelbra::Buffer<qv::isect::Hit> found(qv::isect::memory());
  // The outputs are already zero and null here, so a failed search leaves the caller nothing to
  // release.
  if (!qv::isect::line_strings_meet(frame, *lineString1, *lineString2, &found, nullptr)) return;
  frame.fail(qv::isect::hand_out(found.data(), found.size(), numPoints, points, pars1, pars2));
}

QV_EXPORT void QVGLineStringXGTypedCurve2d(const GLineString2d* lineString,
                                           const GTypedCurve2d* curve, int* numPoints,
                                           int* numOverlaps, GPosition2d** points, double** pars1,
                                           double** pars2, int* status) noexcept {
  qv::Frame frame("QVLSXTC2d", status);
  if (!frame.nonnull(lineString, curve, numPoints, numOverlaps, points, pars1, pars2,
                     qv::typed::payload_of(curve)))
    return;
  *numPoints = *numOverlaps = 0;
  *points = nullptr;
  *pars1 = *pars2 = nullptr;
  const GLineString2d& s = *lineString;
  // At least one segment is required, unlike in the string against string calls, which accept an
  // empty string and report no points.
  if (!frame.require(qv::isect::has_points(s) && s.numPoints >= 2)) return;
  const bool closed = qv::isect::closed_string(frame, s);
  if (!frame.ok()) return;
  GBox2d box;
  // One box for the whole curve, taken once, lets the loop pass over segments that lie apart from
  // it by more than tol.
  QVTypedCurveRangeBox2d(curve, &box, frame.status());
  if (!frame.ok()) return;
  qv::Scratch<double> cum(s.numPoints);
  if (!cum.ok()) return frame.fail(QV_E_NO_MEMORY);
  qv::isect::cumulative_lengths(s, cum.data());
  const double tol = qv::distance_tolerance();
  // Counts segments that gave a result, not points. 3 points give min(10, 50) = 10 for 2 segments,
  // which can't be reached; from 11 points on the limit is 50.
  const long long slots = std::min(5LL * (s.numPoints - 1), 50LL);
  long long used = 0;
  qv::isect::Hits hits;
  for (int32_t i = 0; i + 1 < s.numPoints; ++i) {
    const GPosition2d& a = s.pPoints[i];
    const GPosition2d& b = s.pPoints[i + 1];
    if (std::max(a.x, b.x) < box.low.x - tol || std::min(a.x, b.x) > box.high.x + tol ||
        std::max(a.y, b.y) < box.low.y - tol || std::min(a.y, b.y) > box.high.y + tol)
      continue;
    // Tested before the segment is intersected, so once the slots are used, a further segment
    // whose box meets the curve's ends the call even if it would give no point.
    if (used == slots) return frame.fail(QV_E_OVERFLOW);
    GLine2d segment;
    QVLineByPtPt2d(&segment, &a, &b, frame.status());
    if (!frame.ok()) return;
    qv::isect::Received r;
    QVLineXGTypedCurve2d(&segment, curve, &r.numPoints, &r.numOverlaps, &r.points, &r.pars1,
                         &r.pars2, frame.status());
    if (!frame.ok()) return;
    if (r.slots() == 0) continue;
    ++used;
    // Segment parameters become arc lengths along the string.
    for (long long k = 0; k < r.slots(); ++k) r.pars1[k] = cum[i] + r.pars1[k] - segment.start;
    if (!r.into(&hits, tol)) return frame.fail(QV_E_NO_MEMORY);
  }
  const double length = cum[s.numPoints - 1];
  // One overlap running over several segments arrives in parts that meet at the vertices; here
  // they become one stretch.
  hits.join_abutting_overlaps(tol, tol, qv::isect::parameter_gap(*curve));
  if (closed) {
    for (std::size_t k = 0; k < hits.num_overlaps(); ++k) {
      qv::isect::Stretch& o = hits.overlap(k);
      // On a closed string 0 and the full length are the same place. A stretch starting there is
      // given 0 and one ending there the full length: with length 10, a start of 10 and an end of
      // 2 become 0 to 2.
      if (std::fabs(o.start.par1 - length) < tol) o.start.par1 = 0.0;
      if (std::fabs(o.end.par1) < tol) o.end.par1 = length;
    }
  }
  frame.fail(hits.hand_out(numPoints, points, pars1, pars2, numOverlaps));
}

// A bounded line against a line string, segment by segment: the caller's arrays and the
// allocating form, over one walk.
#include <qvgeom2d/intersect.h>
#include <qvgeom2d/rectangle.h>

#include "analysis/intersect/intersect_internal.h"
#include "analysis/intersect/linestring_walk.h"
#include "frame/frame.h"
#include "frame/scratch.h"
#include "frame/tol.h"

namespace qv::isect {

// Appends the hits of one segment to out. Here along is the string's length up to the segment's
// start, and count runs on across segments, so it also tells whether anything has been stored
// before.
bool meet_segment(Frame& frame, const GLine2d& segment, double along, const GLine2d& line, Hit* out,
                  long long room, long long* count) noexcept {
  GPosition2d p[2];
  int n = 0, overlap = 0;
  // The segment goes first so that the two points of a shared stretch come in its direction, the
  // one nearer its start first.
  QVIntersectLnLn2d(&segment, &line, &n, p, &overlap, frame.status());
  if (!frame.ok()) return false;
  const double tol = distance_tolerance();
  for (int k = 0; k < n; ++k) {
    double t = 0.0;
    QVLineGetParameterFromPosition2d(&segment, &p[k], &t, frame.status());
    if (!frame.ok()) return false;
    // A crossing at a vertex is found by both segments that meet there, and the one ending there
    // keeps it. While nothing is stored the start point is kept, as for a line through the first
    // point of the string.
    if (t <= segment.start + tol && *count > 0) continue;  // the earlier segment has it
    if (*count >= room) {
      frame.fail(QV_E_OVERFLOW);
      return false;
    }
    double on_line = 0.0;
    QVLineGetParameterFromPosition2d(&line, &p[k], &on_line, frame.status());
    if (!frame.ok()) return false;
    // With 7 units of string before the segment, a start of 0 and t = 1.5, the string parameter is
    // 8.5.
    out[(*count)++] = Hit{p[k], on_line, along + t - segment.start};
  }
  return true;
}

// Needs room for numPoints values and writes nothing for an empty string. The points (0,0), (3,4),
// (3,10) give 0, 5, 11.
bool cumulative_lengths(const GLineString2d& s, double* cum) noexcept {
  if (s.numPoints <= 0) return true;
  cum[0] = 0.0;
  for (int32_t i = 1; i < s.numPoints; ++i)
    cum[i] = cum[i - 1] + static_cast<double>(OvDistance(&s.pPoints[i], &s.pPoints[i - 1]));
  return true;
}

// On a closed string the first segment's start and the last segment's end are the same place. For
// an outline 12 long, a crossing there is found at 0 and again at 12, and the one at 12 is
// dropped.
void drop_closing_repeat(const GLineString2d&, bool closed, Hit* out, long long* count) noexcept {
  const double tol = distance_tolerance();
  if (closed && *count > 1 && squared(out[*count - 1].at, out[0].at) < tol * tol) --*count;
}

bool walk_line_string(Frame& frame, const GLine2d& line, const GLineString2d& s, const double* cum,
                      bool closed, Hit* out, long long room, long long* count) noexcept {
  *count = 0;
  const double tol = distance_tolerance();
  GBox2d box;
  QVLineRangeBox2d(&line, &box, frame.status());
  if (!frame.ok()) return false;
  // Widened by the tolerance so that a segment just touching the line is not rejected before the
  // exact test.
  box.low.x -= tol;
  box.low.y -= tol;
  box.high.x += tol;
  box.high.y += tol;
  for (int32_t i = 0; i + 1 < s.numPoints; ++i) {
    const GPosition2d& a = s.pPoints[i];
    const GPosition2d& b = s.pPoints[i + 1];
    // Skips a segment only when both ends lie beyond the same side of the box. One passing
    // diagonally outside a corner still goes on to the intersection, which settles it.
    if ((a.x < box.low.x && b.x < box.low.x) || (a.x > box.high.x && b.x > box.high.x) ||
        (a.y < box.low.y && b.y < box.low.y) || (a.y > box.high.y && b.y > box.high.y))
      continue;
    GLine2d segment;
    QVLineByPtPt2d(&segment, &a, &b, frame.status());
    if (!frame.ok()) return false;
    if (!meet_segment(frame, segment, cum[i], line, out, room, count)) return false;
  }
  // Has to follow the loop, as the last hit is known only once every segment has been walked.
  drop_closing_repeat(s, closed, out, count);
  return true;
}

}  // namespace qv::isect

namespace {

bool has_points(const GLineString2d& s) noexcept {
  // An empty string may have a null pointer, but a negative count is refused before it can size a
  // scratch array.
  return s.numPoints >= 0 && (s.numPoints == 0 || s.pPoints != nullptr);
}

// The cumulative lengths: the caller's, or computed into `own`.
const double* lengths_of(qv::Frame& frame, const GLineString2d& s, const double* given,
                         qv::Scratch<double>& own) noexcept {
  // A given array must hold one length per point, since the walk reads cum[i] for each segment it
  // tests.
  if (given) return given;
  if (!own.ok()) {
    frame.fail(QV_E_NO_MEMORY);
    return nullptr;
  }
  qv::isect::cumulative_lengths(s, own.data());
  return own.data();
}

}  // namespace

QV_EXPORT void QVIntersectLnLineString2d(const GLine2d* line, const GLineString2d* lineString,
                                         const double* cumLengths, int* numPoints,
                                         GPosition2d points[], double parsLine[],
                                         double parsLineString[], int* status) noexcept {
  qv::Frame frame("QVXLnLnStr2d", status);
  if (!frame.nonnull(line, lineString, numPoints, points, parsLine, parsLineString)) return;
  *numPoints = 0;
  const GLineString2d& s = *lineString;
  if (!frame.require(has_points(s))) return;
  qv::Scratch<double> own(cumLengths ? 0 : s.numPoints);
  const double* cum = lengths_of(frame, s, cumLengths, own);
  if (!cum) return;
  // The caller's arrays hold numPoints entries: the walk itself stops beyond them.
  qv::Scratch<qv::isect::Hit> found(s.numPoints);
  if (!found.ok()) return frame.fail(QV_E_NO_MEMORY);
  long long n = 0;
  // Closure is read from the form alone here, while QVLineXGLineString2d asks
  // QVLineStringIsClosed2d. The hits go to scratch first, so a failed walk leaves the caller's
  // arrays untouched.
  if (!qv::isect::walk_line_string(frame, *line, s, cum, s.form > 1, found.data(), s.numPoints, &n))
    return;
  for (long long i = 0; i < n; ++i) {
    points[i] = found[i].at;
    parsLine[i] = found[i].par1;
    parsLineString[i] = found[i].par2;
  }
  *numPoints = static_cast<int>(n);
}

QV_EXPORT void QVLineXGLineString2d(const GLine2d* line, const GLineString2d* lineString,
                                    const double* cumLengths, int* numPoints, GPosition2d** points,
                                    double** parsLine, double** parsLineString,
                                    int* status) noexcept {
  qv::Frame frame("QVXLnLS2d", status);
  if (!frame.nonnull(line, lineString, numPoints, points, parsLine, parsLineString)) return;
  *numPoints = 0;
  *points = nullptr;
  *parsLine = *parsLineString = nullptr;
  const GLineString2d& s = *lineString;
  if (!frame.require(has_points(s))) return;
  int closed = 0;
  QVLineStringIsClosed2d(&s, &closed, frame.status());
  if (!frame.ok()) return;
  // Sized 0 when the caller brings the lengths, as lengths_of then never touches it.
  qv::Scratch<double> own(cumLengths ? 0 : s.numPoints);
  const double* cum = lengths_of(frame, s, cumLengths, own);
  if (!cum) return;
  qv::Scratch<qv::isect::Hit> found(s.numPoints);  // on the stack while small
  if (!found.ok()) return frame.fail(QV_E_NO_MEMORY);
  long long n = 0;
  if (!qv::isect::walk_line_string(frame, *line, s, cum, closed != 0, found.data(), s.numPoints,
                                   &n))
    return;
  // The arrays are made only now, from the n hits found, so the earlier returns leave the caller
  // with null pointers and a count of 0.
  frame.fail(qv::isect::hand_out(found.data(), static_cast<std::size_t>(n), numPoints, points,
                                 parsLine, parsLineString));
}

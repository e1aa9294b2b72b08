// The editing steps that several rows share (typed/edit.h).
#include <qvgeom2d/arc.h>
#include <qvgeom2d/linestring.h>
#include <qvgeom2d/typed.h>

#include <cmath>

#include "frame/frame.h"
#include "frame/tol.h"
#include "typed/edit.h"
#include "typed/rules.h"

namespace qv::typed {

// Shared steps behind the rows of the kind table: copying a bare record under a tag, and cutting
// pieces out of polylines and conics. The cutting functions attach a fresh payload to the result
// and then fill it, with errors travelling through the plain status pointer. For conics,
// conic_part decides which end comes first, conic_snap settles ends lying on the seam, and
// conic_arc stores the outcome.
void copy_as(unsigned char tag, const void* record, GTypedCurve2d* result, int* status) noexcept {
  const GTypedCurve2d source{const_cast<void*>(record), tag};
  QVGTypedCurveCopyWithAlloc2d(&source, result, status);
}

GLineString2d* attach_line_string(GTypedCurve2d* result, int count, int* status) noexcept {
  GLineString2d* s = attach<GLineString2d>(result, QV_TAG_LINE_STRING, status);
  if (!s) return nullptr;
  QVLineString2dAllocMem(count, s, status);
  if (*status != QV_OK) return nullptr;
  s->numPoints = 0;  // nothing written yet
  return s;
}

void polyline_piece(const GLineString2d& polyline, double t1, double t2, GTypedCurve2d* result,
                    int* status) noexcept {
  Frame frame(status);
  // The upper bound keeps numPoints + 1 below from overflowing an int.
  if (!frame.require(polyline.numPoints > 0 && polyline.numPoints < INT32_MAX)) return;
  // A piece holds at most every point and one inserted end more.
  GLineString2d* piece = attach_line_string(result, polyline.numPoints + 1, frame.status());
  if (!piece) return;
  QVExtractLineString2d(&polyline, t1, t2, piece, frame.status());
}

double conic_reduce(const GEllipse2d& e, double angle) noexcept {
  const double k = conic_knot_tolerance(e);
  // Angles within tolerance of the period stay as they are, so a full turn is not folded onto 0.
  // Beyond it, -pi/2 becomes 3pi/2 and 5pi/2 becomes pi/2. A NaN fails both comparisons and comes
  // back unchanged.
  if (!(angle < -k) && !(angle > kTwoPi + k)) return angle;
  double a = std::fmod(angle, kTwoPi);
  if (a < 0.0) a += kTwoPi;
  return a;
}

// The seam is both 0 and 2pi, so the orientation decides which value an end takes. A nonzero
// orientation ascends: start 2pi with end pi/2 becomes 0 to pi/2. Zero descends, so there a start
// at 0 becomes 2pi.
void conic_snap(unsigned char orientation, double k, double* start, double* end) noexcept {
  auto near = [k](double x, double y) { return std::fabs(x - y) <= k; };
  if (orientation != 0) {
    if (near(*start, kTwoPi)) *start = 0.0;
    if (near(*end, 0.0)) *end = kTwoPi;
  } else {
    if (near(*start, 0.0)) *start = kTwoPi;
    if (near(*end, kTwoPi)) *end = 0.0;
  }
}

void conic_arc(const GEllipse2d& e, double start, double end, GTypedCurve2d* result,
               int* status) noexcept {
  GArc2d* arc = attach<GArc2d>(result, QV_TAG_ARC, status);
  if (arc) *arc = GArc2d{e, start, end};
}

void conic_part(const GEllipse2d& e, double start, double mid, double end, GTypedCurve2d* result,
                int* status) noexcept {
  const double k = conic_knot_tolerance(e);
  int inside = 0;
  QVArcIsParameterInRange2d(start, end, e.orientation, mid, k, &inside, status);
  if (*status != QV_OK) return;
  // When mid is not on the way from start to end, the ends change places and the arc takes the
  // other side. With a nonzero orientation, start pi/2, end pi and mid 3pi/2 give the arc from pi
  // over the seam to pi/2.
  double a = inside ? start : end, b = inside ? end : start;
  conic_snap(e.orientation, k, &a, &b);
  conic_arc(e, a, b, result, status);
}

}  // namespace qv::typed

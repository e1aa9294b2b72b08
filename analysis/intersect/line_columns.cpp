// A bounded line against each kind of curve: the kinds' `intersect_line` and `line_crossings`
// columns. Each gathers what the kind's own intersection gives and hands it out as
// QVLineXGTypedCurve2d does.
#include "analysis/intersect/line_columns.h"

#include <qvgeom2d/complex.h>
#include <qvgeom2d/convert.h>
#include <qvgeom2d/intersect.h>
#include <qvgeom2d/rectangle.h>

#include <cstdint>

#include "analysis/intersect/intersect_internal.h"
#include "frame/frame.h"
#include "frame/scratch.h"
#include "frame/tol.h"
#include "typed/kinds.h"
#include "typed/typed_internal.h"

namespace qv::isect {
namespace {

// A line or arc as a typed curve, for the functions that take one.
GTypedCurve2d typed_of(const void* record, unsigned char tag) noexcept {
  // The typed curve borrows the record. The const_cast only fits the type of pCurve, and the
  // result is good no longer than the record itself.
  return GTypedCurve2d{const_cast<void*>(record), tag};
}

// An ellipse or arc met by the closed forms of QVIntersectInfLnAr2d on the bounded curves.
void line_x_conic(const GLine2d* line, const void* record, unsigned char tag, int* numPoints,
                  int* numOverlaps, GPosition2d** points, double** parsLine, double** parsCurve,
                  int* status) noexcept {
  Frame frame(status);
  const GTypedCurve2d l = typed_of(line, QV_TAG_LINE), c = typed_of(record, tag);
  int n = 0;
  GPosition2d p[2];
  double a[2], b[2];
  // The 0 keeps the points within both ranges, and two slots are enough for a line and a conic.
  // The tag matters: an arc is first solved as its full ellipse, and only the range check made
  // with its tag cuts the result down to the arc.
  QVIntersectInfLnAr2d(&l, &c, 0, &n, p, a, b, frame.status());
  if (!frame.ok()) return;
  Hits hits;
  for (int k = 0; k < n; ++k)
    if (!hits.add_point(Hit{p[k], a[k], b[k]})) return frame.fail(QV_E_NO_MEMORY);
  frame.fail(hits.hand_out(numPoints, points, parsLine, parsCurve, numOverlaps));
}

}  // namespace

// QVIntersectLnLn2d gives positions only, so the parameter of each point is worked out on both
// lines before anything is stored. With this line running from x = 0 to 10 and the other from 4 to
// 6 on the same axis, the hits lie at 4 and 6 and become one stretch. If the other runs from 6 to
// 4, its parameters fall along that stretch.
void line_x_line(const GLine2d* line, const void* record, int* numPoints, int* numOverlaps,
                 GPosition2d** points, double** parsLine, double** parsCurve,
                 int* status) noexcept {
  Frame frame(status);
  const auto* other = static_cast<const GLine2d*>(record);
  GPosition2d p[2];
  int n = 0, overlap = 0;
  QVIntersectLnLn2d(line, other, &n, p, &overlap, frame.status());
  if (!frame.ok()) return;
  const GTypedCurve2d curve = typed_of(other, QV_TAG_LINE);
  Hit h[2];
  for (int k = 0; k < n; ++k) {
    h[k].at = p[k];
    QVLineGetParameterFromPosition2d(line, &p[k], &h[k].par1, frame.status());
    if (!frame.ok()) return;
    QVGTypedCurveGetParameterFromPosition2d(&curve, &p[k], &h[k].par2, frame.status());
    if (!frame.ok()) return;
  }
  Hits hits;
  bool stored = true;
  if (overlap != 0 && n == 2) {
    stored = hits.add_overlap(Stretch{h[0], h[1]});
  } else {
    for (int k = 0; k < n && stored; ++k) stored = hits.add_point(h[k]);
  }
  if (!stored) return frame.fail(QV_E_NO_MEMORY);
  frame.fail(hits.hand_out(numPoints, points, parsLine, parsCurve, numOverlaps));
}

void line_x_line_string(const GLine2d* line, const void* record, int* numPoints, int* numOverlaps,
                        GPosition2d** points, double** parsLine, double** parsCurve,
                        int* status) noexcept {
  *numOverlaps = 0;
  // The null lengths make the callee add them up itself. A segment lying along the line comes back
  // as plain points, which is why the overlap count stays 0.
  QVLineXGLineString2d(line, static_cast<const GLineString2d*>(record), nullptr, numPoints, points,
                       parsLine, parsCurve, status);
}

void line_x_rectangle(const GLine2d* line, const void* record, int* numPoints, int* numOverlaps,
                      GPosition2d** points, double** parsLine, double** parsCurve,
                      int* status) noexcept {
  Frame frame(status);
  *numOverlaps = 0;
  // The outline from the anchor corner round and back: its arc length is the rectangle's
  // parameter.
  GPosition2d corners[5];
  QVRectGetCorners2d(static_cast<const GRectangle2d*>(record), corners, frame.status());
  if (!frame.ok()) return;
  // The walk pairs each point with the next, so without this fifth point the last side would never
  // be tested. If the first two sides are 4 and 2 long, a crossing halfway along the second gets
  // parameter 4 + 1 = 5.
  corners[4] = corners[0];
  const GLineString2d outline{corners, 5, 2, 1};
  QVLineXGLineString2d(line, &outline, nullptr, numPoints, points, parsLine, parsCurve,
                       frame.status());
}

void line_x_ellipse(const GLine2d* line, const void* record, int* numPoints, int* numOverlaps,
                    GPosition2d** points, double** parsLine, double** parsCurve,
                    int* status) noexcept {
  line_x_conic(line, record, QV_TAG_ELLIPSE, numPoints, numOverlaps, points, parsLine, parsCurve,
               status);
}

void line_x_arc(const GLine2d* line, const void* record, int* numPoints, int* numOverlaps,
                GPosition2d** points, double** parsLine, double** parsCurve, int* status) noexcept {
  line_x_conic(line, record, QV_TAG_ARC, numPoints, numOverlaps, points, parsLine, parsCurve,
               status);
}

void line_x_bspline(const GLine2d* line, const void* record, int* numPoints, int* numOverlaps,
                    GPosition2d** points, double** parsLine, double** parsCurve,
                    int* status) noexcept {
  Frame frame(status);
  typed::TempSpline straight;  // the line over [0, 1]
  QVGLine2dToGBspCurve2d(line, straight.get(), frame.status());
  if (!frame.ok()) return;
  QVIntersectCvCv2d(straight.get(), static_cast<const GBspCurve2d*>(record), numPoints, points,
                    parsLine, parsCurve, numOverlaps, frame.status());
  if (!frame.ok()) return;
  // A point takes one slot and an overlap two, one for each end. The sum is formed in long long so
  // that doubling the overlap count can't overflow an int.
  const long long slots = *numPoints + 2LL * *numOverlaps;
  // The spline's parameters over [0, 1] are mapped back to the line's own, in place: for a line
  // from 2 to 10, 0.25 becomes 2 + 8 * 0.25 = 4. The parameters on the other curve need no change.
  for (long long i = 0; i < slots; ++i)
    (*parsLine)[i] = line->start + (line->end - line->start) * (*parsLine)[i];
}

// Each member is solved through QVLineXGTypedCurve2d as a curve of its own, and its hits are
// renumbered to chain parameters. They stay in member order, which the junction test relies on,
// since it looks only at the last hit stored.
void line_x_chain(const GLine2d* line, const void* record, int* numPoints, int* numOverlaps,
                  GPosition2d** points, double** parsLine, double** parsCurve,
                  int* status) noexcept {
  Frame frame(status);
  *numOverlaps = 0;
  const auto& cs = *static_cast<const GComplexString2d*>(record);
  const long long capacity = chain_crossings(record);
  if (!frame.require(typed::readable(cs) && capacity >= 0)) return;
  Scratch<Hit> found(capacity);  // 32 bytes a point: on the stack while small
  if (!found.ok()) return frame.fail(QV_E_NO_MEMORY);
  const double tol = distance_tolerance();
  long long count = 0;
  for (uint32_t i = 0; i < cs.numCurves; ++i) {
    const GTypedCurve2d& member = cs.pCurves[i];
    Received r;
    QVLineXGTypedCurve2d(line, &member, &r.numPoints, &r.numOverlaps, &r.points, &r.pars1, &r.pars2,
                         frame.status());
    if (!frame.ok()) return;
    // Overlaps as plain points; the member's first point dropped where it repeats the last
    // one stored (a crossing at the junction of two members).
    for (long long s = 0; s < r.slots(); ++s) {
      Hit h = r.at(s);
      if (s == 0 && count > 0 && squared(h.at, found[count - 1].at) < tol * tol) continue;
      // The capacity is an estimate summed from the members' kinds, while overlaps take two slots
      // each, so it is checked before every write into found.
      if (count == capacity) return frame.fail(QV_E_OVERFLOW);
      double ratio = 0.0;
      QVGTypedCurveGetRatioFromParameter2d(&member, h.par2, &ratio, frame.status());
      if (!frame.ok()) return;
      // The whole part is the member's index from 0 and the fraction its ratio: a hit a quarter of
      // the way along the third member gets 2.25.
      h.par2 = static_cast<double>(i) + ratio;
      found[count++] = h;
    }
  }
  // Filled only after every member has succeeded, so a failure partway hands out no partial
  // result.
  Hits hits;
  for (long long k = 0; k < count; ++k)
    if (!hits.add_point(found[k])) return frame.fail(QV_E_NO_MEMORY);
  frame.fail(hits.hand_out(numPoints, points, parsLine, parsCurve, numOverlaps));
}

// Covers two separate crossings as well as the two ends of a single overlap.
long long two_crossings(const void*) noexcept { return 2; }

// The same number as the room QVLineXGLineString2d gives its walk, which fails with QV_E_OVERFLOW
// rather than return more.
long long line_string_crossings(const void* record) noexcept {
  const int32_t n = static_cast<const GLineString2d*>(record)->numPoints;
  return n > 0 ? n : 0;
}

// With positive weights, a line crosses a spline no more often than it crosses the control
// polygon, and n poles are joined by at most n legs.
long long bspline_crossings(const void* record) noexcept {
  const int32_t n = static_cast<const GBspCurve2d*>(record)->numPoles;
  return n > 0 ? n : 0;
}

long long chain_crossings(const void* record) noexcept {
  const auto& cs = *static_cast<const GComplexString2d*>(record);
  if (!typed::readable(cs)) return -1;
  long long sum = 0;
  for (uint32_t i = 0; i < cs.numCurves; ++i) {
    const GTypedCurve2d& m = cs.pCurves[i];
    // A complex string inside the chain is refused here, so this function never calls itself
    // through the kind table. A line, a five-point line string and an arc give 2 + 5 + 2 = 9.
    const typed::KindOps* k = m.type == QV_TAG_COMPLEX_STRING ? nullptr : typed::find(m.type);
    if (!k || !k->line_crossings || !m.pCurve) return -1;
    const long long n = k->line_crossings(m.pCurve);
    // Tested before the addition, so the sum is cut off long before a long long could overflow.
    // The -1 makes callers refuse the chain.
    if (n < 0 || sum > INT32_MAX) return -1;
    sum += n;
  }
  return sum;
}

}  // namespace qv::isect

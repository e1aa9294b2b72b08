// The distance line of two curves through the spline library's nearest points: lines, arcs,
// ellipses and B-spline curves in every pair the family names.
#include <kelbra/distance.h>
#include <kelbra/memory.h>
#include <kelbra/settings.h>
#include <qvgeom2d/distance.h>
#include <qvgeom2d/exchange.h>

#include <cmath>
#include <initializer_list>

#include "analysis/distance/distance_internal.h"
#include "frame/tol.h"

namespace qv::distance {

namespace {

// The four arrays of a closest-points answer, released when it goes out of scope.
struct Answer {
  // Everything starts at zero or null, so the destructor frees only the arrays a search actually
  // filled, even if it failed part way.
  int count = 0;
  double* pars1 = nullptr;
  double* pars2 = nullptr;
  double* points1 = nullptr;
  double* points2 = nullptr;
  double distance = 0.0;
  Answer() = default;
  // A copy would hold the same four pointers, and both destructors would free them.
  Answer(const Answer&) = delete;
  Answer& operator=(const Answer&) = delete;
  ~Answer() {
    for (double* a : {pars1, pars2, points1, points2})
      if (a) KbFree(a);
  }
};

using Search = void (*)(int*, const TAVbsp_curve*, const TAVbsp_curve*, int*, double**, double**,
                        double**, double**, double*) noexcept;

// Common body of `nearest` and `farthest`, which differ only in the library function passed as
// `search`. On failure `out` is left untouched and the frame carries the reason: the library's own
// failure is tested first, then an empty answer gives the caller's code `none`.
bool solve(Search search, Frame& frame, const TAVbsp_curve* a, const TAVbsp_curve* b, int none,
           Closest* out) noexcept {
  Answer r;
  int rc = 0;
  search(&rc, a, b, &r.count, &r.pars1, &r.pars2, &r.points1, &r.points2, &r.distance);
  if (!frame.spline(rc)) return false;
  if (r.count <= 0 || !r.pars1 || !r.pars2 || !r.points1 || !r.points2) {
    frame.fail(none);
    return false;
  }
  out->count = r.count;
  out->par1 = r.pars1[0];
  out->par2 = r.pars2[0];
  // Points are packed three doubles apiece, and the third is dropped for the plane. Solution 0
  // therefore sits at indices 0 and 1, and solution 1 at 3 and 4.
  out->point1 = GPosition2d{r.points1[0], r.points1[1]};
  out->point2 = GPosition2d{r.points2[0], r.points2[1]};
  // With a single solution the arrays need not reach index 3, so `second1` and `second2` keep the
  // values they had.
  if (r.count > 1) {
    out->second1 = GPosition2d{r.points1[3], r.points1[4]};
    out->second2 = GPosition2d{r.points2[3], r.points2[4]};
  }
  out->distance = r.distance;
  return true;
}

}  // namespace

bool nearest(Frame& frame, const TAVbsp_curve* a, const TAVbsp_curve* b, int none,
             Closest* out) noexcept {
  return solve(KbCurveCurveMinDist, frame, a, b, none, out);
}

bool farthest(Frame& frame, const TAVbsp_curve* a, const TAVbsp_curve* b, int none,
              Closest* out) noexcept {
  return solve(KbCurveCurveMaxDist, frame, a, b, none, out);
}

double spline_tolerance() noexcept { return KbGetTolerance(1); }

// For example, from (1, 1) to (4, 5) gives dx 3, dy 4, d 5, hence direction (0.6, 0.8) and end 5.
// With a threshold of 6 the same points give direction (1, 0) and end 0.
GLine2d distance_line(const GPosition2d& from, const GPosition2d& to, double threshold) noexcept {
  GLine2d l{};
  l.rootPoint = from;
  l.start = 0.0;
  const double dx = to.x - from.x, dy = to.y - from.y, d = std::hypot(dx, dy);
  // The second test matters when the threshold is 0: coincident points would pass the first one
  // and then divide by zero.
  if (d >= threshold && d > 0.0) {
    l.direction = GUnitVector2d{dx / d, dy / d};
    l.end = d;
  } else {
    l.direction = GUnitVector2d{1.0, 0.0};
    l.end = 0.0;
  }
  return l;
}

// Unlike `distance_line`, the fallback changes only the direction. A tiny nonzero distance stays
// in `end`, so the end point may then lie along +x instead of toward `to`.
GLine2d short_line(const GPosition2d& from, const GPosition2d& to, bool at_least) noexcept {
  constexpr double kShort = 2.220446049250313e-16;  // 2^-52
  GLine2d l{};
  l.rootPoint = from;
  l.start = 0.0;
  const double dx = to.x - from.x, dy = to.y - from.y, d = std::hypot(dx, dy);
  l.end = d;
  // The two forms differ only when d equals 2^-52 exactly; zero fails both, so the division is
  // never by zero.
  const bool long_enough = at_least ? d >= kShort : d > kShort;
  l.direction = long_enough ? GUnitVector2d{dx / d, dy / d} : GUnitVector2d{1.0, 0.0};
  return l;
}

GLine2d line_from_point(const GPosition2d& point, const GPosition2d& nearest,
                        double distance) noexcept {
  // Passing the point twice with threshold 1 makes d 0, which selects the fallback: a line of zero
  // length rooted at the point. A distance equal to the tolerance does not come here.
  if (distance_tolerance() > distance) return distance_line(point, point, 1.0);
  GLine2d l = distance_line(point, nearest, 0.0);
  // The caller's distance replaces the one recomputed from the two points, so the line's length
  // agrees exactly with the value already found.
  l.end = distance;
  return l;
}

void to_exchange(const GLine2d* line, ExchangeGuard& out, Frame& frame) noexcept {
  QVGLine2dToTAVbsp_curve(line, out.out(), frame.status());
}
void to_exchange(const GArc2d* arc, ExchangeGuard& out, Frame& frame) noexcept {
  QVGArc2dToTAVbsp_curveOpt(arc, 1, out.out(), frame.status());
}
void to_exchange(const GEllipse2d* ellipse, ExchangeGuard& out, Frame& frame) noexcept {
  QVGEllipse2dToTAVbsp_curve(ellipse, out.out(), frame.status());
}
void to_exchange(const GBspCurve2d* curve, ExchangeGuard& out, Frame& frame) noexcept {
  QVGBspCurve2dToTAVbsp_curve(curve, out.out(), frame.status());
}

// The overloads of `to_exchange` are picked from A and B at compile time, so one body serves every
// pair. The result is rooted on the first curve and points toward the second, which makes the
// argument order significant. Each step runs only if the one before succeeded, and `result` is
// written only at the end, so a failure leaves it as the caller had it.
template <class A, class B>
void curve_curve_line(const char* trace, const A* first, const B* second, GLine2d* result,
                      int* status) noexcept {
  Frame frame(trace, status);
  if (!frame.nonnull(first, second, result)) return;
  ExchangeGuard a(frame), b(frame);
  to_exchange(first, a, frame);
  if (!frame.ok()) return;
  to_exchange(second, b, frame);
  if (!frame.ok()) return;
  Closest c;
  if (!nearest(frame, a.get(), b.get(), QV_E_NO_SOLUTION, &c)) return;
  // The direction from the two points when the library's distance is not below its tolerance.
  *result = c.distance >= spline_tolerance() ? distance_line(c.point1, c.point2, 0.0)
                                             : distance_line(c.point1, c.point1, 1.0);
}

}  // namespace qv::distance

using qv::distance::curve_curve_line;

QV_EXPORT void QVMinDistLnLnLn2d(const GLine2d* line1, const GLine2d* line2, GLine2d* result,
                                 int* status) noexcept {
  curve_curve_line("QVMLLnLn2d", line1, line2, result, status);
}
// The line comes first, so the result starts on the line and runs toward the arc.
QV_EXPORT void QVMinDistLnLnAr2d(const GLine2d* line, const GArc2d* arc, GLine2d* result,
                                 int* status) noexcept {
  curve_curve_line("QVMLLnAr2d", line, arc, result, status);
}
QV_EXPORT void QVMinDistLnLnEl2d(const GLine2d* line, const GEllipse2d* ellipse, GLine2d* result,
                                 int* status) noexcept {
  curve_curve_line("QVMLLnEl2d", line, ellipse, result, status);
}
QV_EXPORT void QVMinDistLnLnCv2d(const GLine2d* line, const GBspCurve2d* curve, GLine2d* result,
                                 int* status) noexcept {
  curve_curve_line("QVMLLnCv2d", line, curve, result, status);
}
QV_EXPORT void QVMinDistLnArAr2d(const GArc2d* arc1, const GArc2d* arc2, GLine2d* result,
                                 int* status) noexcept {
  curve_curve_line("QVMLArAr2d", arc1, arc2, result, status);
}
QV_EXPORT void QVMinDistLnArEl2d(const GArc2d* arc, const GEllipse2d* ellipse, GLine2d* result,
                                 int* status) noexcept {
  curve_curve_line("QVMLArEl2d", arc, ellipse, result, status);
}
QV_EXPORT void QVMinDistLnArCv2d(const GArc2d* arc, const GBspCurve2d* curve, GLine2d* result,
                                 int* status) noexcept {
  curve_curve_line("QVMLArCv2d", arc, curve, result, status);
}
QV_EXPORT void QVMinDistLnElEl2d(const GEllipse2d* ellipse1, const GEllipse2d* ellipse2,
                                 GLine2d* result, int* status) noexcept {
  curve_curve_line("QVMLElEl2d", ellipse1, ellipse2, result, status);
}
QV_EXPORT void QVMinDistLnElCv2d(const GEllipse2d* ellipse, const GBspCurve2d* curve,
                                 GLine2d* result, int* status) noexcept {
  curve_curve_line("QVMLElCv2d", ellipse, curve, result, status);
}
// Two curves of the same kind still follow argument order: swapping them moves the root to the
// other curve and reverses the direction, unless the distance is below the tolerance and the
// direction is (1, 0) either way.
QV_EXPORT void QVMinDistLnCvCv2d(const GBspCurve2d* curve1, const GBspCurve2d* curve2,
                                 GLine2d* result, int* status) noexcept {
  curve_curve_line("QVMLCvCv2d", curve1, curve2, result, status);
}

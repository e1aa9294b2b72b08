// Arcs and ellipses against each other: two circles (or circular arcs) in closed form by the
// spline library's circle and arc intersections, any other pair as exchange records through
// its curve/curve intersection. Parameters are angles, from each curve's
// parameter-from-position.
#include <kelbra/vector3.h>
#include <qvgeom2d/convert.h>
#include <qvgeom2d/exchange.h>
#include <qvgeom2d/intersect.h>
#include <qvgeom2d/memory.h>

#include <cmath>

#include "analysis/intersect/intersect_internal.h"
#include "curves/ellipse/ellipse_internal.h"
#include "frame/bspline_guard.h"
#include "frame/exchange_guard.h"
#include "frame/frame.h"
#include "frame/scratch.h"
#include "frame/tol.h"
#include "frame/vec.h"

namespace qv::isect {
namespace {

// Room of the fixed result buffers: two elliptical arcs cross at most four times, and share at
// most two stretches.
constexpr int kArcPoints = 4;
// Two arcs of one circle can share two stretches: 0 to 270 degrees and 180 to 450 degrees share
// 180 to 270 and 0 to 90.
constexpr int kArcOverlaps = 2;

bool conic_tag(unsigned char t) noexcept { return t == QV_TAG_ARC || t == QV_TAG_ELLIPSE; }

// A result with stack arrays for `points` points and `overlaps` overlaps.
struct StackHits {
  // A point takes three doubles. An overlap takes six, its start then its end, and two parameters
  // on each curve.
  double xyz[3 * kArcPoints], p1[kArcPoints], p2[kArcPoints];
  double oxyz[6 * kArcOverlaps], op1[2 * kArcOverlaps], op2[2 * kArcOverlaps];
  KbIntersectResult r{};
  // The result points into this object's own arrays, so a copy would still refer to the original's
  // storage; pass it by reference or pointer.
  StackHits() noexcept {
    r.points = xyz;
    r.pars1 = p1;
    r.pars2 = p2;
    r.overlapPoints = oxyz;
    r.overlapPars1 = op1;
    r.overlapPars2 = op2;
  }
};

// The curves' own parameters for a point found.
[[nodiscard]] bool typed_hit(const GTypedCurve2d& c1, const GTypedCurve2d& c2,
                             const GPosition2d& at, Hit* out, Frame& frame) noexcept {
  // The parameters are worked out from the position, not taken from the spline result, so they
  // follow the typed curve's own angles. When this returns false the hit is only partly filled.
  out->at = at;
  parameter_of(c1, at, &out->par1, frame);
  if (!frame.ok()) return false;
  parameter_of(c2, at, &out->par2, frame);
  return frame.ok();
}

// Overlaps ordered counter-clockwise: start and end exchanged when the first curve runs
// clockwise, a start on the seam read as 0 and an end on it as 2 pi.
void counter_clockwise(Hits* hits, bool first_clockwise) noexcept {
  const double rtol = relative_tolerance();
  for (std::size_t i = 0; i < hits->num_overlaps(); ++i) {
    Stretch& s = hits->overlap(i);
    // The exchange must come before the seam is read, since 0 or 2 pi depends on which end is the
    // start. A clockwise stretch from 0 to 3 pi/2 becomes a start at 3 pi/2 and an end at 0, which
    // then reads as 2 pi.
    if (first_clockwise) std::swap(s.start, s.end);
    for (double* p : {&s.start.par1, &s.start.par2})
      if (std::fabs(*p - kTwoPi) < rtol) *p = 0.0;
    for (double* p : {&s.end.par1, &s.end.par2})
      if (std::fabs(*p) < rtol) *p = kTwoPi;
  }
}

}  // namespace
}  // namespace qv::isect

using namespace qv::isect;

// Of all the places where the arcs meet, only the one nearest to the pick point is returned. Arcs
// that do not meet leave the count at 0 without a failure.
QV_EXPORT void QVIntersectArAr2d(const GArc2d* arc1, const GArc2d* arc2,
                                 const GPosition2d* pickPoint, int* numPoints, GPosition2d* point,
                                 int* status) noexcept {
  qv::Frame frame("QVXArAr2d", status);
  if (!frame.nonnull(arc1, arc2, pickPoint, numPoints, point)) return;
  *numPoints = 0;
  qv::ExchangeGuard r1(frame), r2(frame);
  QVGArc2dToTAVbsp_curveOpt(arc1, 1, r1.out(), frame.status());
  if (!frame.ok()) return;
  QVGArc2dToTAVbsp_curveOpt(arc2, 1, r2.out(), frame.status());
  if (!frame.ok()) return;
  StackHits found;
  int rc = 0;
  // The ratio is compared exactly, so an arc even slightly off circular takes the general route.
  // Both routes fill the same result, and the selection below does not depend on which ran.
  if (arc1->ellipse.minorMajorRatio == 1.0 && arc2->ellipse.minorMajorRatio == 1.0) {
    TAVcirc_arc a1, a2;
    circular_arc_of(GTypedCurve2d{const_cast<GArc2d*>(arc1), QV_TAG_ARC}, r1.get(), &a1, frame);
    if (!frame.ok()) return;
    circular_arc_of(GTypedCurve2d{const_cast<GArc2d*>(arc2), QV_TAG_ARC}, r2.get(), &a2, frame);
    if (!frame.ok()) return;
    // Two different circles cross at most twice, so a limit of 2 stays within the arrays of four
    // points and two overlaps.
    KbArcArcIntersect(&rc, &a1, &a2, 2, 2, &found.r);
  } else {
    KbCurveCurveIntersect(&rc, r1.get(), r2.get(), kArcPoints, kArcOverlaps, &found.r);
  }
  if (!frame.spline(rc)) return;
  const KbIntersectResult& r = found.r;
  // Counts beyond the arrays are refused before anything is read, as the loops below would run
  // past their ends.
  if (r.numPoints > kArcPoints || r.numOverlaps > kArcOverlaps) return frame.fail(QV_E_NO_SOLUTION);
  // The first isolated point, else the first overlap's start; then any candidate strictly
  // nearer to the pick point.
  const double pick[3] = {pickPoint->x, pickPoint->y, 0.0};
  const double* best = nullptr;
  long double best_d = 0.0L;
  // The first candidate must be taken unconditionally, because best_d starts at 0 and no squared
  // distance is below that. Later ties keep the earlier candidate.
  auto consider = [&](const double* xyz, bool unconditional) {
    int drc = 0;
    const long double d = KbSquaredDistance3d(&drc, xyz, pick);
    if (unconditional || d < best_d) {
      best = xyz;
      best_d = d;
    }
  };
  // With points (0, 1) and (0, -1) and the pick at (0, -3), the squared distances are 16 and 4, so
  // the second replaces the first.
  for (int i = 0; i < r.numPoints; ++i) consider(r.points + 3 * i, i == 0);
  for (int i = 0; i < r.numOverlaps; ++i) {
    // An overlap's start is taken outright only when nothing has been found yet; its end can then
    // always be compared.
    consider(r.overlapPoints + 6 * i, best == nullptr);
    consider(r.overlapPoints + 6 * i + 3, false);
  }
  if (!best) return;
  *point = point_of(best);
  *numPoints = 1;
}

// Overlapping ellipses are reported by the flag alone, with no points. Two circles go through the
// closed form and any other pair through spline curves; the parameters are then found the same way
// for both.
QV_EXPORT void QVIntersectElEl2d(const GEllipse2d* ellipse1, const GEllipse2d* ellipse2,
                                 int* numPoints, GPosition2d points[4], double pars1[4],
                                 double pars2[4], int* overlap, int* status) noexcept {
  qv::Frame frame("QVXElEl2d", status);
  if (!frame.nonnull(ellipse1, ellipse2, numPoints, points, pars1, pars2, overlap)) return;
  *numPoints = 0;
  *overlap = 0;
  const double tol = qv::distance_tolerance();
  int circle1 = 0, circle2 = 0;
  QVEllipseIsCircle2d(ellipse1, &circle1, frame.status());
  if (!frame.ok()) return;
  QVEllipseIsCircle2d(ellipse2, &circle2, frame.status());
  if (!frame.ok()) return;
  int n = 0;
  if (circle1 && circle2) {
    const double ra = qv::ellipse::major_radius(*ellipse1);
    const double rb = qv::ellipse::major_radius(*ellipse2);
    const double d = qv::vec::distance(ellipse1->center, ellipse2->center);
    // Taking the tolerance off the distance keeps circles that miss touching by less than it.
    // Radii 2 and 3 with centres 6 apart end here with no points.
    if (d - tol > ra + rb) return;
    // Equal centres and radii mean one shared circle, which has no isolated crossings.
    if (d < tol && std::fabs(ra - rb) < tol) {
      *overlap = 1;
      return;
    }
    // The circle routine works in space, so both circles are placed in the plane z = 0 with the z
    // axis as normal.
    const double c1[3] = {ellipse1->center.x, ellipse1->center.y, 0.0};
    const double c2[3] = {ellipse2->center.x, ellipse2->center.y, 0.0};
    const double up[3] = {0.0, 0.0, 1.0};
    double found[2][3];
    int rc = 0;
    KbCircleCircleIntersect(&rc, c1, ra, up, c2, rb, up, 2, &n, found);
    if (!frame.spline(rc)) return;
    for (int k = 0; k < n; ++k) points[k] = point_of(found[k]);
  } else {
    qv::BsplineGuard b1(frame), b2(frame);
    QVGEllipse2dToGBspCurve2d(ellipse1, b1.get(), frame.status());
    if (!frame.ok()) return;
    QVGEllipse2dToGBspCurve2d(ellipse2, b2.get(), frame.status());
    if (!frame.ok()) return;
    int np = 0, no = 0;
    GPosition2d* pts = nullptr;
    double *p1 = nullptr, *p2 = nullptr;
    QVIntersectCvCv2d(b1.get(), b2.get(), &np, &pts, &p1, &p2, &no, frame.status());
    // The returned arrays get their owners before the status is looked at, so a failed call or an
    // early return does not leak them.
    const qv::Owned<GPosition2d> own_pts(pts);
    const qv::Owned<double> own_p1(p1), own_p2(p2);
    if (!frame.ok()) return;
    if (no > 0) {
      *overlap = 1;
      return;
    }
    // The caller's arrays hold four entries, so anything beyond the fourth is dropped.
    n = np < 4 ? np : 4;
    for (int k = 0; k < n; ++k) points[k] = pts[k];
  }
  // The count is handed out only after this loop, so a failure here leaves it at 0 even though
  // some points and parameters are already written.
  for (int k = 0; k < n; ++k) {
    QVEllipseGetParameterFromPosition2d(ellipse1, &points[k], &pars1[k], frame.status());
    if (!frame.ok()) return;
    QVEllipseGetParameterFromPosition2d(ellipse2, &points[k], &pars2[k], frame.status());
    if (!frame.ok()) return;
  }
  *numPoints = n;
}

QV_EXPORT void QVIntersectInfArEl2d(const GTypedCurve2d* curve1, const GTypedCurve2d* curve2,
                                    int infinite, int* numPoints, GPosition2d** points,
                                    double** pars1, double** pars2, int* numOverlaps,
                                    int* status) noexcept {
  qv::Frame frame("QVXIArEl2d", status);
  if (!frame.nonnull(curve1, curve2, numPoints, points, pars1, pars2, numOverlaps)) return;
  *numPoints = 0;
  *numOverlaps = 0;
  // Working on copies lets the tags change below without touching the caller's curves.
  GTypedCurve2d c[2] = {*curve1, *curve2};
  for (GTypedCurve2d& k : c) {
    if (!frame.require(conic_tag(k.type))) return;
    if (!frame.nonnull(k.pCurve)) return;
    // Unbounded: an arc as its full ellipse, the record's leading part.
    if (infinite && k.type == QV_TAG_ARC) k.type = QV_TAG_ELLIPSE;
  }
  qv::ExchangeGuard r1(frame), r2(frame);
  QVGTypedCurve2dToTAVbsp_curve(&c[0], r1.out(), frame.status());
  if (!frame.ok()) return;
  QVGTypedCurve2dToTAVbsp_curve(&c[1], r2.out(), frame.status());
  if (!frame.ok()) return;
  // The cast serves arcs as well, since an arc record begins with its ellipse; the ratio can be
  // read without looking at the tag.
  const auto* e1 = static_cast<const GEllipse2d*>(c[0].pCurve);
  const auto* e2 = static_cast<const GEllipse2d*>(c[1].pCurve);
  SplineHits found;
  int rc = 0;
  if (e1->minorMajorRatio == 1.0 && e2->minorMajorRatio == 1.0) {
    TAVcirc_arc a1, a2;
    circular_arc_of(c[0], r1.get(), &a1, frame);
    if (!frame.ok()) return;
    circular_arc_of(c[1], r2.get(), &a2, frame);
    if (!frame.ok()) return;
    KbArcArcIntersect(&rc, &a1, &a2, 0, 0, found.get());
  } else {
    KbCurveCurveIntersect(&rc, r1.get(), r2.get(), 0, 0, found.get());
  }
  if (!frame.spline(rc)) return;
  const KbIntersectResult& r = *found;
  Hits hits;
  for (int i = 0; i < r.numPoints; ++i) {
    Hit h;
    // The hits use the copied curves, so with `infinite` set an arc's parameters are those of its
    // full ellipse.
    if (!typed_hit(c[0], c[1], point_of(r.points + 3 * i), &h, frame)) return;
    if (!hits.add_point(h)) return frame.fail(QV_E_NO_MEMORY);
  }
  // The overlap arrays are read only when the result marks them as valid.
  if (r.overlapsValid) {
    for (int i = 0; i < r.numOverlaps; ++i) {
      Stretch s;
      if (!typed_hit(c[0], c[1], point_of(r.overlapPoints + 6 * i), &s.start, frame)) return;
      if (!typed_hit(c[0], c[1], point_of(r.overlapPoints + 6 * i + 3), &s.end, frame)) return;
      if (!hits.add_overlap(s)) return frame.fail(QV_E_NO_MEMORY);
    }
  }
  // This has to follow both loops, since the points are judged against the overlaps collected.
  hits.drop_points_near_overlap_ends(qv::distance_tolerance());
  counter_clockwise(&hits, e1->orientation == 0);
  // Both counts stay 0 until this step, so a failure on the way hands out no partial lists.
  frame.fail(hits.hand_out(numPoints, points, pars1, pars2, numOverlaps));
}

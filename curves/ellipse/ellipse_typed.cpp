// The ellipse's row of the kind table.
#include <qvgeom2d/arc.h>
#include <qvgeom2d/convert.h>
#include <qvgeom2d/distance.h>
#include <qvgeom2d/ellipse.h>
#include <qvgeom2d/exchange.h>
#include <qvgeom2d/offset.h>
#include <qvgeom2d/rectangle.h>
#include <qvgeom2d/region.h>
#include <qvgeom2d/text.h>

#include <cmath>
#include <utility>

#include "analysis/intersect/line_columns.h"
#include "analysis/region/moments.h"
#include "analysis/relation/relation_columns.h"
#include "frame/tol.h"
#include "typed/edit.h"
#include "typed/kinds.h"
#include "typed/rules.h"

namespace qv::typed {

namespace {
using Rec = GEllipse2d;
// Stops the build if an ellipse record outgrows the payload size, so a field added to GEllipse2d
// cannot silently exceed it.
static_assert(sizeof(Rec) <= kPayloadBytes);

// A whole turn in the ellipse's own sense: [0, 2 pi] counter-clockwise, [2 pi, 0] clockwise.
void range(const void* record, double* start, double* end, int*) noexcept {
  // Any nonzero orientation counts as counter-clockwise. The direction is carried by the order of
  // the two values, so a reader must not assume that start is the smaller one.
  const bool ccw = static_cast<const Rec*>(record)->orientation != 0;
  *start = ccw ? 0.0 : kTwoPi;
  *end = ccw ? kTwoPi : 0.0;
}

// A closed curve starts and ends at its parameter origin.
void end_points(const void* record, GPosition2d* start, GPosition2d* end, int* status) noexcept {
  QVEllipseGetPositionFromParameter2d(static_cast<const Rec*>(record), 0.0, start, status);
  *end = *start;
}

// Either radius below the relative tolerance, or both below the distance tolerance.
bool shrunk(const GEllipse2d& e) noexcept {
  // The minor radius is not stored; it is the major radius times the ratio. Both have to be
  // tested, since a ratio above 1 makes b the larger of the two.
  const double a = std::sqrt(e.majorAxis.x * e.majorAxis.x + e.majorAxis.y * e.majorAxis.y);
  const double b = a * e.minorMajorRatio;
  const double d = distance_tolerance(), r = relative_tolerance();
  // With limits of, say, r = 1e-9 and d = 1e-6, radii of 1 and 1e-7 still make a thin ellipse,
  // while 1e-7 and 1e-7 collapse to a point. QVEllipseValid2d applies the same three limits, so a
  // change here belongs there too.
  return a < r || b < r || (a < d && b < d);
}

// Writes only when the ellipse has shrunk; otherwise the flag and the point keep what the caller
// put there, so the flag has to be cleared beforehand.
void degenerate(void* record, int* degenerate, GPosition2d* point, int*) noexcept {
  const Rec& e = *static_cast<const Rec*>(record);
  if (!shrunk(e)) return;
  *degenerate = 1;
  *point = e.center;
}

void evaluate(const void* record, double t, GPosition2d* position, GVector2d d[2],
              int* status) noexcept {
  GEllipseEval2d ev;
  QVEvaluateEllipse2d(static_cast<const Rec*>(record), t, &ev, status);
  if (*status != QV_OK) return;
  *position = ev.position;
  // The two slots are the first and second derivatives. For a curve C + M cos t + N sin t the
  // second derivative is -(M cos t + N sin t), the vector from the point back to the center, so no
  // separate computation is needed. After a failed evaluation neither slot is written.
  d[0] = ev.tangent;
  d[1] = ev.toCenter;
}

void tangent(const void* record, double t, GVector2d* tangent, int* status) noexcept {
  conic_tangent(*static_cast<const Rec*>(record), t, tangent, status);
}

int normal_counter_clockwise(const void* record) noexcept {
  return static_cast<const Rec*>(record)->orientation != 0 ? 1 : 0;
}

// The whole turn from parameter 0.
void length(const void* record, double* length, int* status) noexcept {
  QVArcLengthOfEllipseParameter2d(static_cast<const Rec*>(record), 0.0, kTwoPi, length, status);
}

void approx_length(const void* record, double* length, int*) noexcept {
  *length = conic_approx_length(*static_cast<const Rec*>(record), kPi);
}

// The kind's own ratio; the caller's range is not used.
void parameter_from_ratio(const void* record, double, double, double ratio, double* parameter,
                          int* status) noexcept {
  QVEllipseGetParameterFromRatio2d(static_cast<const Rec*>(record), ratio, parameter, status);
}

void knot_tolerance(const void* record, double* tolerance, int*) noexcept {
  *tolerance = conic_knot_tolerance(*static_cast<const Rec*>(record));
}

void is_closed(const void*, int* closed, int*) noexcept { *closed = 1; }

// A clockwise ellipse's range runs downwards: range[0] is its upper end.
void parameter_in_range(const void* record, double t, double tolerance, const double range[2],
                        int* inRange, int*) noexcept {
  // Both bounds are widened outwards by the tolerance. Counter-clockwise on [1, 3] with 0.1, t =
  // 3.05 is inside; clockwise the range arrives as [3, 1], and the same t passes because it lies
  // between 0.9 and 3.1. The parameter is not reduced by whole turns first, so 2 pi + 1 is outside
  // both.
  const bool out = static_cast<const Rec*>(record)->orientation != 0
                       ? range[0] - tolerance > t || t > range[1] + tolerance
                       : t > range[0] + tolerance || t < range[1] - tolerance;
  *inRange = out ? 0 : 1;
}

void find_point_along(const void* record, GPosition2d from, int direction, double distance,
                      GPosition2d* point, double* parameter, int*, int* status) noexcept {
  QVFindPointAlongEllipse2d(static_cast<const Rec*>(record), from, direction, distance, point,
                            parameter, status);
}

// Through a third point when asked; otherwise from the lower to the higher parameter in the
// ellipse's running sense.
void distance_between(const void* record, GPosition2d first, GPosition2d second, int useThrough,
                      GPosition2d through, double* distance, int* status) noexcept {
  const Rec* e = static_cast<const Rec*>(record);
  // The through point alone settles which of the two arcs is measured, so the ordering below is
  // skipped.
  if (useThrough) return QVArcLenEllipse2d(e, &first, &second, &through, distance, status);
  double s = 0.0, r = 0.0;
  QVEllipseGetParameterFromPosition2d(e, &first, &s, status);
  if (*status != QV_OK) return;
  QVEllipseGetParameterFromPosition2d(e, &second, &r, status);
  if (*status != QV_OK) return;
  // Puts the pair in running order: ascending for counter-clockwise, descending for clockwise.
  // Counter-clockwise with s = 3, r = 1 swaps to 1, 3; clockwise with s = 1, r = 3 swaps to 3, 1.
  // The result therefore does not depend on which point came first, and the measured stretch does
  // not pass through the seam.
  if ((e->orientation != 0) == (s > r)) std::swap(s, r);
  QVArcLengthOfEllipseParameter2d(e, s, r, distance, status);
}

void cross_seam(const void* record, double start, double end, int* crosses, double* mid,
                int* status) noexcept {
  const Rec& e = *static_cast<const Rec*>(record);
  // Uses the ellipse's own knot tolerance, the same width by which split_between recognizes a
  // whole turn.
  conic_cross_seam(e, conic_knot_tolerance(e), start, end, crosses, mid, status);
}

void project_point(const void* record, const GPosition2d* point, double* distance,
                   GPosition2d* nearest, double* parameter, int* status) noexcept {
  double angle = 0.0;
  GPosition2d p;
  // Projects into locals because the nearest point and the parameter are optional outputs, while
  // the distance needs the point in any case. On failure none of the outputs is touched.
  QVProjectPointOntoEllipEllipse2d(point, static_cast<const Rec*>(record), &angle, &p, status);
  if (*status != QV_OK) return;
  *distance = static_cast<double>(OvDistance(point, &p));
  if (nearest) *nearest = p;
  if (parameter) *parameter = angle;
}

// Half the turn from the parameter origin.
void mid_point(const void* record, GPosition2d* point, double* parameter, int* status) noexcept {
  *parameter = kPi;
  // Pi is halfway through both [0, 2 pi] and [2 pi, 0], so the orientation needs no test. The
  // parameter is set even if the position fails.
  QVEllipseGetPositionFromParameter2d(static_cast<const Rec*>(record), kPi, point, status);
}

// Gives back -1 instead of a count and leaves the point buffer unwritten, so the result must not
// be used as a length.
long long scope_points(const void*, GPosition2d*) noexcept { return -1; }

// ---- regions ----
void orientation(const void* record, int* orientation, int*) noexcept {
  *orientation = static_cast<const Rec*>(record)->orientation != 0 ? 1 : 0;
}

void lamina(const void* record, const GPosition2d* origin, double, int count, double* sums,
            int*) noexcept {
  region::add_ellipse(*static_cast<const Rec*>(record), *origin, count, sums);
}

}  // namespace

// ---- editing ----
namespace {

double reduce_parameter(const void* record, double t) noexcept {
  return conic_reduce(*static_cast<const Rec*>(record), t);
}

// Only the orientation of the record plays a part; center, axis and ratio have no influence on the
// snapping.
void snap_part(const void* record, double k, double* start, double* end) noexcept {
  conic_snap(static_cast<const Rec*>(record)->orientation, k, start, end);
}

void part(const void* record, double start, double mid, double end, GTypedCurve2d* result,
          int* status) noexcept {
  conic_part(*static_cast<const Rec*>(record), start, mid, end, result, status);
}

// Half a turn past the middle of the deleted arc: the middle of the arc that stays.
void remaining_middle(const void*, const GTypedCurve2d* deleted, double, double, double* middle,
                      int* status) noexcept {
  double t = 0.0;
  // The payload is read as an arc without looking at the tag, so the deleted part must be one.
  QVArcGetParameterFromRatio2d(static_cast<const GArc2d*>(deleted->pCurve), 0.5, &t, status);
  if (*status != QV_OK) return;
  // Half a turn leads to the opposite side in either sense. A deleted arc centered on 3 pi / 2
  // gives 5 pi / 2, which the loop brings down to pi / 2; a value of exactly 2 pi is left as it
  // is.
  t += kPi;
  while (t > kTwoPi) t -= kTwoPi;
  *middle = t;
}

// Two arcs, from the range start to the parameter and from it to the range end.
void split(const void* record, double t, GTypedCurve2d* first, GTypedCurve2d* second,
           int* status) noexcept {
  const Rec& e = *static_cast<const Rec*>(record);
  double s = 0.0, f = 0.0;
  // Taking the ends from range keeps both arcs in the running sense. For t = pi / 2 they are 0 to
  // pi / 2 and pi / 2 to 2 pi, or clockwise 2 pi to pi / 2 and pi / 2 to 0.
  range(record, &s, &f, status);
  conic_arc(e, s, t, first, status);
  // The second arc is built only if the first succeeded; a failure here leaves the first one
  // already filled in.
  if (*status == QV_OK) conic_arc(e, t, f, second, status);
}

// From `from` to `to` in the ellipse's sense; a whole turn is the ellipse itself.
void split_between(const void* record, double from, double to, GTypedCurve2d* result,
                   int* status) noexcept {
  const Rec& e = *static_cast<const Rec*>(record);
  // The outer fabs allows a little over or under a full turn, the inner one either direction.
  // Equal parameters differ by 0, not 2 pi, and so go on to conic_arc.
  if (std::fabs(std::fabs(to - from) - kTwoPi) <= conic_knot_tolerance(e))
    return copy_as(QV_TAG_ELLIPSE, record, result, status);
  conic_arc(e, from, to, result, status);
}

// A copy whose major axis runs to the point at the parameter: any parameter of a circle, the
// far vertex (pi) of a true ellipse; at the seam itself an unchanged copy.
void shuffle(const void* record, double t, GTypedCurve2d* result, int* status) noexcept {
  const Rec& e = *static_cast<const Rec*>(record);
  int circle = 0;
  QVEllipseIsCircle2d(&e, &circle, status);
  if (*status != QV_OK) return;
  const double a = std::hypot(e.majorAxis.x, e.majorAxis.y);
  // Turns a distance along the curve into an angle: a tolerance of 0.001 on a radius of 10 becomes
  // 0.0001 radians.
  const double tol = distance_tolerance() / a;
  // Written as a negation so that a NaN length is refused together with zero. It has to come
  // before tol is used, since a zero radius makes tol infinite and every parameter would then pass
  // as the seam.
  if (!(a > 0.0)) {
    *status = QV_E_INVALID_ARG;
    return;
  }
  if (std::fabs(t) <= tol || std::fabs(t - kTwoPi) <= tol)
    return copy_as(QV_TAG_ELLIPSE, record, result, status);
  // A true ellipse has its major axis through only two points, parameters 0 and pi. At any other
  // parameter the moved axis would describe a different curve.
  if (!circle && !(std::fabs(t - kPi) <= tol)) {
    *status = QV_E_INVALID_ARG;
    return;
  }
  GPosition2d at;
  QVEllipseGetPositionFromParameter2d(&e, t, &at, status);
  if (*status != QV_OK) return;
  // The result is attached only after every check has passed, so a refused parameter leaves it
  // alone.
  Rec* out = attach<Rec>(result, QV_TAG_ELLIPSE, status);
  if (!out) return;
  *out = e;
  // The ratio is kept, so the new axis must have the old length; at pi it is simply the old axis
  // negated.
  out->majorAxis = {at.x - e.center.x, at.y - e.center.y};
}

}  // namespace

namespace {
// The concentric circle, or the spline library's offset of an ellipse.
void offset(const void* record, const GPosition2d* side, double distance, int,
            GTypedCurve2d* result, int* status) noexcept {
  QVEllipseCEOffset2d(static_cast<const Rec*>(record), distance, side, result, status);
}
}  // namespace

namespace {
// The major axes are compared as vectors: the same point of parameter 0, so the same
// parameterization (opposite axes give the same ellipse, but an arc of it elsewhere).
int equal(const void* a, const void* b, double d, int*) noexcept {
  const Rec& p = *static_cast<const Rec*>(a);
  const Rec& q = *static_cast<const Rec*>(b);
  // Axes (2, 0) and (-2, 0) pass the length test but fail the vector test at the end. The one
  // tolerance d serves lengths, ratio and positions alike, whereas orientation must match exactly.
  return relation::close(std::hypot(p.majorAxis.x, p.majorAxis.y),
                         std::hypot(q.majorAxis.x, q.majorAxis.y), d) &&
         relation::close(p.minorMajorRatio, q.minorMajorRatio, d) &&
         p.orientation == q.orientation && relation::close(p.center, q.center, d) &&
         relation::close(p.majorAxis, q.majorAxis, d);
}
// Every 1/64 of a turn.
long long relation_samples(const void*) noexcept { return 65; }
}  // namespace

namespace {
// An ellipse has two opposite points whose tangent is parallel to a given direction. The helper
// receives the near point along with the direction, and only its first answer is handed on; found
// stays unwritten on failure.
void point_given_tangent(const void* record, const GPosition2d* near, const GVector2d* direction,
                         int* found, GPosition2d* point, int* status) noexcept {
  GPosition2d two[2];
  relation::ellipse_tangent_points(*static_cast<const Rec*>(record), *near, *direction, two,
                                   status);
  if (*status != QV_OK) return;
  *point = two[0];
  *found = 1;
}
}  // namespace

// Dispatch row through which code holding only a tag and an untyped record reaches the ellipse
// operations. Functions whose arguments already fit are wrapped by adapt; the others go through
// the local functions above, which cast the record themselves and trust that it is an ellipse. The
// extern is needed because a const at namespace scope is otherwise local to its source file, and
// designated initializers must stay in the member order of KindOps.
extern const KindOps kEllipseOps = {
    .tag = QV_TAG_ELLIPSE,
    .name = "GEllipse2d",
    .bytes = sizeof(Rec),
    .copy = adapt<Rec, &QVEllipseCopy2d>,
    .valid = adapt<Rec, &QVEllipseValid2d>,
    .transform = adapt<Rec, &QVEllipseTransform2d>,
    .reverse = adapt<Rec, &QVEllipseReverse2d>,
    .to_exchange = adapt<Rec, &QVGEllipse2dToTAVbsp_curve>,
    .range = range,
    .parameter_from_position = adapt<Rec, &QVEllipseGetParameterFromPosition2d>,
    .position_from_parameter = adapt<Rec, &QVEllipseGetPositionFromParameter2d>,
    .evaluate = evaluate,
    .tangent = tangent,
    .normal_counter_clockwise = normal_counter_clockwise,
    .length = length,
    .approx_length = approx_length,
    .parameter_from_ratio = parameter_from_ratio,
    .ratio_from_parameter = adapt<Rec, &QVEllipseGetRatioFromParameter2d>,
    .knot_tolerance = knot_tolerance,
    .is_closed = is_closed,
    .parameter_in_range = parameter_in_range,
    .end_points = end_points,
    .range_box = adapt<Rec, &QVEllipseRangeBox2d>,
    .find_point_along = find_point_along,
    .distance_between = distance_between,
    .cross_seam = cross_seam,
    .project_point = project_point,
    .mid_point = mid_point,
    .scope_points = scope_points,
    .degenerate = degenerate,
    .write = adapt<Rec, &QVGEllipseWriteToStream2d>,
    .read = adapt<Rec, &QVGEllipseReadFromStream2d>,
    .print = adapt<Rec, &QVPrint_GEllipse2d>,
    .read_text = adapt<Rec, &QVReadEllipse2d>,
    .reduce_parameter = reduce_parameter,
    .snap_part = snap_part,
    .part = part,
    .remaining_middle = remaining_middle,
    .split = split,
    .split_between = split_between,
    .shuffle = shuffle,
    .to_bspline = adapt<Rec, &QVGEllipse2dToGBspCurve2d>,
    .offset = offset,
    .orientation = orientation,
    .contains = adapt<Rec, &QVIsPtInsideEllipse2d>,
    .lamina = lamina,
    .intersect_line = isect::line_x_ellipse,
    .line_crossings = isect::two_crossings,
    .equal = equal,
    .relation_samples = relation_samples,
    .point_given_tangent = point_given_tangent,
};

}  // namespace qv::typed

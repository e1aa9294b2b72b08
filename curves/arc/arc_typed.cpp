// The arc's row of the kind table.
#include <qvgeom2d/arc.h>
#include <qvgeom2d/convert.h>
#include <qvgeom2d/distance.h>
#include <qvgeom2d/exchange.h>
#include <qvgeom2d/offset.h>
#include <qvgeom2d/rectangle.h>
#include <qvgeom2d/text.h>

#include <cmath>
#include <utility>

#include "analysis/intersect/line_columns.h"
#include "analysis/region/moments.h"
#include "analysis/relation/relation_columns.h"
#include "frame/exchange_guard.h"
#include "frame/frame.h"
#include "frame/tol.h"
#include "typed/edit.h"
#include "typed/kinds.h"
#include "typed/points.h"
#include "typed/rules.h"

namespace qv::typed {

namespace {
using Rec = GArc2d;
static_assert(sizeof(Rec) <= kPayloadBytes);

void range(const void* record, double* start, double* end, int*) noexcept {
  *start = static_cast<const Rec*>(record)->startAngle;
  *end = static_cast<const Rec*>(record)->endAngle;
}

void to_exchange(const void* record, TAVbsp_curve** out, int* status) noexcept {
  QVGArc2dToTAVbsp_curveOpt(static_cast<const Rec*>(record), 1, out, status);
}

// An arc of a shrunk ellipse is its centre; otherwise an arc whose ends and whole length lie
// within the distance tolerance is its midpoint. Equal angles are a full turn, never short.
void degenerate(void* record, int* degenerate, GPosition2d* point, int* status) noexcept {
  const Rec& arc = *static_cast<const Rec*>(record);
  const GEllipse2d& e = arc.ellipse;
  const double a = std::sqrt(e.majorAxis.x * e.majorAxis.x + e.majorAxis.y * e.majorAxis.y);
  const double b = a * e.minorMajorRatio, d = distance_tolerance(), r = relative_tolerance();
  if (a < r || b < r || (a < d && b < d)) {
    *degenerate = 1;
    *point = e.center;
    return;
  }
  GPosition2d p, q;
  QVArcGetEndPoints2d(&arc, &p, &q, status);
  if (*status != QV_OK || !(OvDistance(&p, &q) < d)) return;
  double sweep = 0.0;
  QVArcGetSweepAngle2d(&arc, &sweep, status);
  if (*status != QV_OK || !(a * sweep < d)) return;
  *degenerate = 1;
  *point = midpoint(p, q);
}

// Only on the arc (its range widened by the distance tolerance as an angle): status 5 off it.
void evaluate(const void* record, double t, GPosition2d* position, GVector2d d[2],
              int* status) noexcept {
  const Rec& arc = *static_cast<const Rec*>(record);
  int in = 0;
  QVArcIsParameterInRange2d(arc.startAngle, arc.endAngle, arc.ellipse.orientation, t,
                            distance_tolerance(), &in, status);
  if (*status != QV_OK) return;
  if (!in) {
    *status = QV_E_INVALID_ARG;
    return;
  }
  GEllipseEval2d ev;
  QVEvaluateEllipse2d(&arc.ellipse, t, &ev, status);
  if (*status != QV_OK) return;
  *position = ev.position;
  d[0] = ev.tangent;
  d[1] = ev.toCenter;
}

void tangent(const void* record, double t, GVector2d* tangent, int* status) noexcept {
  conic_tangent(static_cast<const Rec*>(record)->ellipse, t, tangent, status);
}

int normal_counter_clockwise(const void* record) noexcept {
  return static_cast<const Rec*>(record)->ellipse.orientation != 0 ? 1 : 0;
}

void approx_length(const void* record, double* length, int* status) noexcept {
  const Rec& arc = *static_cast<const Rec*>(record);
  double sweep = 0.0;
  QVArcGetSweepAngle2d(&arc, &sweep, status);
  if (*status == QV_OK) *length = conic_approx_length(arc.ellipse, 0.5 * sweep);
}

// The arc's own ratio along its sweep; the caller's range is not used.
void parameter_from_ratio(const void* record, double, double, double ratio, double* parameter,
                          int* status) noexcept {
  QVArcGetParameterFromRatio2d(static_cast<const Rec*>(record), ratio, parameter, status);
}

void knot_tolerance(const void* record, double* tolerance, int*) noexcept {
  *tolerance = conic_knot_tolerance(static_cast<const Rec*>(record)->ellipse);
}

void is_closed(const void*, int* closed, int*) noexcept { *closed = 0; }

void parameter_in_range(const void* record, double t, double tolerance, const double range[2],
                        int* inRange, int* status) noexcept {
  QVArcIsParameterInRange2d(range[0], range[1],
                            static_cast<const Rec*>(record)->ellipse.orientation, t, tolerance,
                            inRange, status);
}

void distance_between(const void* record, GPosition2d first, GPosition2d second, int, GPosition2d,
                      double* distance, int* status) noexcept {
  QVFindDistanceOfTwoPointOnArc2d(static_cast<const Rec*>(record), first, second, distance, status);
}

void cross_seam(const void* record, double start, double end, int* crosses, double* mid,
                int* status) noexcept {
  const GEllipse2d& e = static_cast<const Rec*>(record)->ellipse;
  conic_cross_seam(e, conic_knot_tolerance(e), start, end, crosses, mid, status);
}

void project_point(const void* record, const GPosition2d* point, double* distance,
                   GPosition2d* nearest, double* parameter, int* status) noexcept {
  double angle = 0.0;
  GPosition2d p;
  QVMinDistInfArPt2d(static_cast<const Rec*>(record), point, 0, &angle, &p, distance, status);
  if (nearest) *nearest = p;
  if (parameter) *parameter = angle;
}

// The arc's whole ellipse.
unsigned char unbounded(const void* record, void* scratch) noexcept {
  *static_cast<GEllipse2d*>(scratch) = static_cast<const Rec*>(record)->ellipse;
  return QV_TAG_ELLIPSE;
}

long long scope_points(const void*, GPosition2d*) noexcept { return -1; }

// ---- regions ----
// A chain's sense takes the arc's start and its points a third and two thirds along it, each
// when it lies farther than the distance tolerance from the one before.
long long sense_points(const void* record, GPosition2d* out, int* status) noexcept {
  if (!out) return 3;
  const Rec* a = static_cast<const Rec*>(record);
  GPosition2d p[3];
  for (int i = 0; i < 3; ++i) {
    double t = 0.0;
    QVArcGetParameterFromRatio2d(a, i / 3.0, &t, status);
    if (*status != QV_OK) return 0;
    QVArcGetPositionFromParameter2d(a, t, &p[i], status);
    if (*status != QV_OK) return 0;
  }
  long long k = 0;
  out[k++] = p[0];
  const double d = distance_tolerance();
  if (static_cast<double>(OvDistance(&p[1], &p[0])) > d) out[k++] = p[1];
  if (static_cast<double>(OvDistance(&p[2], &p[1])) > d) out[k++] = p[2];
  return k;
}

void lamina(const void* record, const GPosition2d* origin, double tolerance, int count,
            double* sums, int* status) noexcept {
  region::add_arc(*static_cast<const Rec*>(record), *origin, tolerance, count, sums, status);
}

}  // namespace

// ---- editing ----
namespace {

// Continued at either end, an arc becomes its whole ellipse.
void extend_unbounded(const void* record, GTypedCurve2d* result, int* status) noexcept {
  GEllipse2d* e = attach<GEllipse2d>(result, QV_TAG_ELLIPSE, status);
  if (e) *e = static_cast<const Rec*>(record)->ellipse;
}
void extend_by_distance(const void* record, double, int, int, GTypedCurve2d* result,
                        int* status) noexcept {
  extend_unbounded(record, result, status);
}

// A copy of the arc in a fresh payload of `result`, or null (status set).
Rec* arc_copy(const void* record, GTypedCurve2d* result, int* status) noexcept {
  Rec* arc = attach<Rec>(result, QV_TAG_ARC, status);
  if (arc) *arc = *static_cast<const Rec*>(record);
  return arc;
}

// The end moves to the parameter of the point on the arc's ellipse.
void extend_to_point(const void* record, int, int atStart, const GPosition2d* point,
                     GTypedCurve2d* result, int* status) noexcept {
  Rec* arc = arc_copy(record, result, status);
  if (arc) QVArcExtendToPoint2d(arc, atStart, point, status);
}

// The same, for a point that must lie on the ellipse: the moved end within d of it.
void extend_on_element(const void* record, int atStart, const GPosition2d* point,
                       GTypedCurve2d* result, int* status) noexcept {
  Rec* arc = arc_copy(record, result, status);
  if (!arc) return;
  QVArcExtendToPoint2d(arc, atStart, point, status);
  if (*status != QV_OK) return;
  GPosition2d end;
  QVArcGetEndPoint2d(arc, atStart ? 0 : 1, &end, status);
  if (*status == QV_OK && !(OvDistance(&end, point) < OvGetDistTol())) *status = QV_E_NO_SOLUTION;
}

// A point on the arc's ellipse moves the end's angle there, so the arc stays on its ellipse.
// Any other point becomes the end pole of the arc's exact B-spline form, which is recognised
// as an arc again (an arc of several conic spans then gives the recognition's status).
void move_end_point(void* record, GPosition2d point, int atEnd, int* status) noexcept {
  Rec& arc = *static_cast<Rec*>(record);
  Frame frame(status);
  double t = 0.0;
  GPosition2d foot;
  QVEllipseGetParameterFromPosition2d(&arc.ellipse, &point, &t, frame.status());
  if (!frame.ok()) return;
  QVEllipseGetPositionFromParameter2d(&arc.ellipse, t, &foot, frame.status());
  if (!frame.ok()) return;
  if (OvDistance(&foot, &point) < OvGetDistTol())
    return QVArcExtendToPoint2d(&arc, atEnd ? 0 : 1, &point, frame.status());
  ExchangeGuard form(frame);
  QVGArc2dToTAVbsp_curveOpt(&arc, 1, form.out(), frame.status());
  if (!frame.ok()) return;
  TAVbsp_curve& r = *form.get();
  const int i = atEnd ? r.num_poles - 1 : 0;
  const double w = r.rational && r.weights ? r.weights[i] : 1.0;
  r.poles[3 * i] = w * point.x;
  r.poles[3 * i + 1] = w * point.y;
  GArc2d moved = arc;
  QVTAVbsp_curveToGArc2d(&r, &moved, frame.status());
  if (frame.ok()) arc = moved;
}

// Into [0, 2 pi]; where an end of the arc lies on the seam, a parameter at the same point on
// the other side of the seam (0 for 2 pi, or the other way) is that end's value.
double reduce_parameter(const void* record, double t) noexcept {
  const Rec& arc = *static_cast<const Rec*>(record);
  t = conic_reduce(arc.ellipse, t);
  const double k = conic_knot_tolerance(arc.ellipse);
  for (const double end : {arc.startAngle, arc.endAngle})
    if (std::fabs(t - end) <= k) return t;
  for (const double end : {arc.startAngle, arc.endAngle})
    if (std::fabs(std::fabs(t - end) - kTwoPi) <= k) return end;
  return t;
}

void snap_part(const void* record, double k, double* start, double* end) noexcept {
  conic_snap(static_cast<const Rec*>(record)->ellipse.orientation, k, start, end);
}

void part(const void* record, double start, double mid, double end, GTypedCurve2d* result,
          int* status) noexcept {
  conic_part(static_cast<const Rec*>(record)->ellipse, start, mid, end, result, status);
}

// The first piece keeps the start angle, the second the end angle.
void split(const void* record, double t, GTypedCurve2d* first, GTypedCurve2d* second,
           int* status) noexcept {
  const Rec& arc = *static_cast<const Rec*>(record);
  conic_arc(arc.ellipse, arc.startAngle, t, first, status);
  if (*status == QV_OK) conic_arc(arc.ellipse, t, arc.endAngle, second, status);
}

// The piece between the two angles in the arc's own sense: the one nearer the start along the
// sweep comes first.
void split_between(const void* record, double from, double to, GTypedCurve2d* result,
                   int* status) noexcept {
  const Rec& arc = *static_cast<const Rec*>(record);
  double r_from = 0.0, r_to = 0.0;
  QVArcGetRatioFromParameter2d(&arc, from, &r_from, status);
  if (*status == QV_OK) QVArcGetRatioFromParameter2d(&arc, to, &r_to, status);
  if (*status != QV_OK) return;
  if (r_from > r_to) std::swap(from, to);
  conic_arc(arc.ellipse, from, to, result, status);
}

}  // namespace

namespace {
// The concentric circular arc, or the spline library's offset of an elliptical arc.
void offset(const void* record, const GPosition2d* side, double distance, int,
            GTypedCurve2d* result, int* status) noexcept {
  QVArcCEOffset2d(static_cast<const Rec*>(record), distance, side, result, status);
}
}  // namespace

namespace {
// The angles, then the ellipses by the ellipse's own rule.
int equal(const void* a, const void* b, double d, int* status) noexcept {
  const Rec& p = *static_cast<const Rec*>(a);
  const Rec& q = *static_cast<const Rec*>(b);
  if (!relation::close(p.startAngle, q.startAngle, d) ||
      !relation::close(p.endAngle, q.endAngle, d))
    return 0;
  return find(QV_TAG_ELLIPSE)->equal(&p.ellipse, &q.ellipse, d, status);
}
long long relation_samples(const void*) noexcept { return 65; }
}  // namespace

namespace {
// On the whole ellipse; found 2 when the point lies off the arc.
void point_given_tangent(const void* record, const GPosition2d* near, const GVector2d* direction,
                         int* found, GPosition2d* point, int* status) noexcept {
  const Rec& a = *static_cast<const Rec*>(record);
  GPosition2d two[2];
  relation::ellipse_tangent_points(a.ellipse, *near, *direction, two, status);
  if (*status != QV_OK) return;
  double angle = 0.0;
  GPosition2d foot{0.0, 0.0};
  int code = 0;
  QVArcIsPositionOnArc2d(&a, &two[0], &angle, &foot, &code, status);
  if (*status != QV_OK) return;
  *point = two[0];
  *found = code == 2 || code == -2 ? 2 : 1;
}
}  // namespace

extern const KindOps kArcOps = {
    .tag = QV_TAG_ARC,
    .name = "GArc2d",
    .bytes = sizeof(Rec),
    .copy = adapt<Rec, &QVArcCopy2d>,
    .valid = adapt<Rec, &QVArcValid2d>,
    .transform = adapt<Rec, &QVArcTransform2d>,
    .reverse = adapt<Rec, &QVArcReverse2d>,
    .to_exchange = to_exchange,
    .range = range,
    .parameter_from_position = adapt<Rec, &QVArcGetParameterFromPosition2d>,
    .position_from_parameter = adapt<Rec, &QVArcGetPositionFromParameter2d>,
    .evaluate = evaluate,
    .tangent = tangent,
    .normal_counter_clockwise = normal_counter_clockwise,
    .length = adapt<Rec, &QVArcGetLength2d>,
    .approx_length = approx_length,
    .parameter_from_ratio = parameter_from_ratio,
    .ratio_from_parameter = adapt<Rec, &QVArcGetRatioFromParameter2d>,
    .knot_tolerance = knot_tolerance,
    .is_closed = is_closed,
    .parameter_in_range = parameter_in_range,
    .end_points = adapt<Rec, &QVArcGetEndPoints2d>,
    .range_box = adapt<Rec, &QVArcRangeBox2d>,
    .find_point_along = adapt<Rec, &QVFindPointAlongArc2d>,
    .distance_between = distance_between,
    .cross_seam = cross_seam,
    .project_point = project_point,
    .unbounded = unbounded,
    .scope_points = scope_points,
    .degenerate = degenerate,
    .write = adapt<Rec, &QVGArcWriteToStream2d>,
    .read = adapt<Rec, &QVGArcReadFromStream2d>,
    .print = adapt<Rec, &QVPrint_GArc2d>,
    .read_text = adapt<Rec, &QVReadArcOpt2d>,
    .extend_by_distance = extend_by_distance,
    .extend_unbounded = extend_unbounded,
    .extend_to_point = extend_to_point,
    .extend_on_element = extend_on_element,
    .move_end_point = move_end_point,
    .reduce_parameter = reduce_parameter,
    .snap_part = snap_part,
    .part = part,
    .split = split,
    .split_between = split_between,
    .to_bspline = adapt<Rec, &QVGArc2dToGBspCurve2d>,
    .offset = offset,
    .sense_points = sense_points,
    .lamina = lamina,
    .intersect_line = isect::line_x_arc,
    .line_crossings = isect::two_crossings,
    .equal = equal,
    .relation_samples = relation_samples,
    .point_given_tangent = point_given_tangent,
};

}  // namespace qv::typed

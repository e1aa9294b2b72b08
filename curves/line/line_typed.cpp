// The bounded line's row of the kind table.
#include <qvgeom2d/convert.h>
#include <qvgeom2d/distance.h>
#include <qvgeom2d/exchange.h>
#include <qvgeom2d/line.h>
#include <qvgeom2d/offset.h>
#include <qvgeom2d/rectangle.h>
#include <qvgeom2d/text.h>

#include <algorithm>
#include <cmath>

#include "analysis/intersect/line_columns.h"
#include "analysis/region/moments.h"
#include "analysis/relation/relation_columns.h"
#include "frame/tol.h"
#include "typed/edit.h"
#include "typed/kinds.h"
#include "typed/points.h"
#include "typed/rules.h"

namespace qv::typed {

namespace {
using Rec = GLine2d;
static_assert(sizeof(Rec) <= kPayloadBytes);

// A line shorter than the distance tolerance is its midpoint.
void degenerate(void* record, int* degenerate, GPosition2d* point, int* status) noexcept {
  GPosition2d a, b;
  QVLineGetEndPoints2d(static_cast<const Rec*>(record), &a, &b, status);
  if (*status != QV_OK || !(OvDistance(&a, &b) < OvGetDistTol())) return;
  *degenerate = 1;
  *point = midpoint(a, b);
}

// The position and the unit direction (whatever the stored direction's length); no curvature.
void evaluate(const void* record, double t, GPosition2d* position, GVector2d d[2],
              int* status) noexcept {
  const Rec& line = *static_cast<const Rec*>(record);
  QVLineGetPositionFromParameter2d(&line, t, position, status);
  GVector2d dir{line.direction.x, line.direction.y};
  GUnitVector2d u;
  OvUnitize(&dir, &u);
  d[0] = {u.x, u.y};
  d[1] = {0.0, 0.0};
}

// The stored direction, as it is.
void tangent(const void* record, double, GVector2d* tangent, int*) noexcept {
  const Rec& line = *static_cast<const Rec*>(record);
  *tangent = {line.direction.x, line.direction.y};
}

void approx_length(const void* record, double* length, int*) noexcept {
  const Rec& line = *static_cast<const Rec*>(record);
  *length = line.end - line.start;
}

void is_closed(const void*, int* closed, int*) noexcept { *closed = 0; }
bool never_closed(const Rec*) noexcept { return false; }

// From the foot of `from` on the line, along the direction; beyond the bounded line when the
// parameter passes an end by more than the distance tolerance.
void find_point_along(const void* record, GPosition2d from, int direction, double distance,
                      GPosition2d* point, double* parameter, int* beyond, int* status) noexcept {
  const Rec& line = *static_cast<const Rec*>(record);
  double t0 = 0.0;
  GPosition2d foot;
  int code = 0;
  QVLineIsPositionOnLine2d(&line, &from, &t0, &foot, &code, status);
  if (*status != QV_OK) return;
  const double step = direction * distance, d = distance_tolerance();
  *parameter = t0 + step;
  *point = {foot.x + step * line.direction.x, foot.y + step * line.direction.y};
  *beyond = *parameter < line.start - d || *parameter > line.end + d ? 1 : 0;
}

void project_point(const void* record, const GPosition2d* point, double* distance,
                   GPosition2d* nearest, double* parameter, int* status) noexcept {
  double t = 0.0;
  GPosition2d foot;
  QVMinDistInfLnPt2d(static_cast<const Rec*>(record), point, 0, &t, &foot, distance, status);
  if (nearest) *nearest = foot;
  if (parameter) *parameter = t;
}

// The line without ends.
unsigned char unbounded(const void* record, void* scratch) noexcept {
  Rec* copy = static_cast<Rec*>(scratch);
  *copy = *static_cast<const Rec*>(record);
  copy->start = -1e30;
  copy->end = 1e30;
  return QV_TAG_LINE;
}

// The two end points.
long long scope_points(const void* record, GPosition2d* out) noexcept {
  if (out) {
    int ignored = QV_OK;
    QVLineGetEndPoints2d(static_cast<const Rec*>(record), &out[0], &out[1], &ignored);
  }
  return 2;
}

// ---- regions ----
// A chain's sense takes the line's start, and its midpoint when that lies farther than the
// distance tolerance from it.
long long sense_points(const void* record, GPosition2d* out, int* status) noexcept {
  if (!out) return 2;
  GPosition2d a, b;
  QVLineGetEndPoints2d(static_cast<const Rec*>(record), &a, &b, status);
  if (*status != QV_OK) return 0;
  const GPosition2d m = midpoint(a, b);
  out[0] = a;
  out[1] = m;
  return static_cast<double>(OvDistance(&a, &m)) > distance_tolerance() ? 2 : 1;
}

// The segment from the start to the end.
void lamina(const void* record, const GPosition2d* origin, double, int count, double* sums,
            int* status) noexcept {
  GPosition2d ends[2];
  QVLineGetEndPoints2d(static_cast<const Rec*>(record), &ends[0], &ends[1], status);
  if (*status == QV_OK) region::add_polyline(ends, 2, *origin, count, sums);
}

}  // namespace

// ---- editing ----
namespace {

// A copy of the line in a fresh payload of `result`.
Rec* line_copy(const void* record, GTypedCurve2d* result, int* status) noexcept {
  Rec* line = attach<Rec>(result, QV_TAG_LINE, status);
  if (!line) return nullptr;
  QVLineCopy2d(static_cast<const Rec*>(record), line, status);
  return *status == QV_OK ? line : nullptr;
}

// The parameter moves out by the distance: the direction is a unit vector.
void extend_by_distance(const void* record, double distance, int, int atStart,
                        GTypedCurve2d* result, int* status) noexcept {
  Rec* line = line_copy(record, result, status);
  if (!line) return;
  if (atStart)
    line->start -= distance;
  else
    line->end += distance;
}

// Each end pushed out by 1000 times the parameter length.
void extend_unbounded(const void* record, GTypedCurve2d* result, int* status) noexcept {
  Rec* line = line_copy(record, result, status);
  if (!line) return;
  const double push = (line->end - line->start) * 1000.0;
  line->start -= push;
  line->end += push;
}

void extend_to_point(const void* record, int, int atStart, const GPosition2d* point,
                     GTypedCurve2d* result, int* status) noexcept {
  Rec* line = line_copy(record, result, status);
  if (line) QVLineExtendToPoint2d(line, atStart, point, status);
}

// The end point at a parameter: root point plus the parameter along the unit direction.
GPosition2d point_at(const Rec& line, double t) noexcept {
  GVector2d dir{line.direction.x, line.direction.y};
  GUnitVector2d u;
  OvUnitize(&dir, &u);
  return {line.rootPoint.x + t * u.x, line.rootPoint.y + t * u.y};
}

// To the point's foot; the point must lie on the line (its moved end within d of it).
void extend_on_element(const void* record, int atStart, const GPosition2d* point,
                       GTypedCurve2d* result, int* status) noexcept {
  Rec* line = line_copy(record, result, status);
  if (!line) return;
  QVLineExtendToPoint2d(line, atStart, point, status);
  if (*status != QV_OK) return;
  const GPosition2d end = point_at(*line, atStart ? line->start : line->end);
  if (!(OvDistance(&end, point) < OvGetDistTol())) *status = QV_E_NO_SOLUTION;
}

// The line through the end that stays and the new point, in the line's sense.
void move_end_point(void* record, GPosition2d point, int atEnd, int* status) noexcept {
  Rec* line = static_cast<Rec*>(record);
  const GPosition2d kept = point_at(*line, atEnd ? line->start : line->end);
  if (atEnd)
    QVLineSetEndPoints2d(line, &kept, &point, status);
  else
    QVLineSetEndPoints2d(line, &point, &kept, status);
}

void split(const void* record, double t, GTypedCurve2d* first, GTypedCurve2d* second,
           int* status) noexcept {
  Rec* a = line_copy(record, first, status);
  if (!a) return;
  Rec* b = line_copy(record, second, status);
  if (!b) return;
  a->end = t;
  b->start = t;
}

// The parameters in increasing order: a line runs from its start to its end.
void split_between(const void* record, double from, double to, GTypedCurve2d* result,
                   int* status) noexcept {
  Rec* line = line_copy(record, result, status);
  if (!line) return;
  line->start = std::min(from, to);
  line->end = std::max(from, to);
}

}  // namespace

namespace {
// The parallel line.
void offset(const void* record, const GPosition2d* side, double distance, int,
            GTypedCurve2d* result, int* status) noexcept {
  Rec* out = attach<Rec>(result, QV_TAG_LINE, status);
  if (out) QVLineGetOffset2d(static_cast<const Rec*>(record), side, distance, out, status);
}
}  // namespace

namespace {
// Start with start and end with end, so the sense counts.
int equal(const void* a, const void* b, double d, int*) noexcept {
  const Rec& p = *static_cast<const Rec*>(a);
  const Rec& q = *static_cast<const Rec*>(b);
  const auto at = [](const Rec& l, double t) {
    return GPosition2d{l.rootPoint.x + t * l.direction.x, l.rootPoint.y + t * l.direction.y};
  };
  return relation::close(at(p, p.start), at(q, q.start), d) &&
         relation::close(at(p, p.end), at(q, q.end), d);
}
long long relation_samples(const void*) noexcept { return 5; }
}  // namespace

namespace {
// The line itself when it runs parallel to the direction: the near point's foot, kept within
// the ends.
void point_given_tangent(const void* record, const GPosition2d* near, const GVector2d* direction,
                         int* found, GPosition2d* point, int*) noexcept {
  const Rec& l = *static_cast<const Rec*>(record);
  const GVector2d u{l.direction.x, l.direction.y};
  if (!(std::fabs(relation::sine(u, *direction)) < 1e-6)) return;
  const double n2 = u.x * u.x + u.y * u.y;
  double t = ((near->x - l.rootPoint.x) * u.x + (near->y - l.rootPoint.y) * u.y) / n2;
  t = std::clamp(t, std::min(l.start, l.end), std::max(l.start, l.end));
  *point = GPosition2d{l.rootPoint.x + t * u.x, l.rootPoint.y + t * u.y};
  *found = 1;
}
}  // namespace

extern const KindOps kLineOps = {
    .tag = QV_TAG_LINE,
    .name = "GLine2d",
    .bytes = sizeof(Rec),
    .copy = adapt<Rec, &QVLineCopy2d>,
    .valid = adapt<Rec, &QVLineValid2d>,
    .transform = adapt<Rec, &QVLineTransform2d>,
    .reverse = adapt<Rec, &QVGLineReverse2d>,
    .to_exchange = adapt<Rec, &QVGLine2dToTAVbsp_curve>,
    .range = adapt<Rec, &QVLineGetParameterRange2d>,
    .parameter_from_position = adapt<Rec, &QVLineGetParameterFromPosition2d>,
    .position_from_parameter = adapt<Rec, &QVLineGetPositionFromParameter2d>,
    .evaluate = evaluate,
    .tangent = tangent,
    .length = adapt<Rec, &QVLineGetLength2d>,
    .approx_length = approx_length,
    .parameter_from_ratio = linear_ratio,
    .knot_tolerance = length_knot_tolerance,
    .is_closed = is_closed,
    .end_points = adapt<Rec, &QVLineGetEndPoints2d>,
    .range_box = adapt<Rec, &QVLineRangeBox2d>,
    .find_point_along = find_point_along,
    .distance_between = parameter_distance<Rec, &QVLineGetParameterFromPosition2d,
                                           &QVLineGetLength2d, &never_closed>,
    .project_point = project_point,
    .mid_point = mid_by_parameter<Rec, &QVLineGetParameterRange2d, &QVLineGetLength2d,
                                  &QVLineGetPositionFromParameter2d>,
    .unbounded = unbounded,
    .scope_points = scope_points,
    .degenerate = degenerate,
    .write = adapt<Rec, &QVGLineWriteToStream2d>,
    .read = adapt<Rec, &QVGLineReadFromStream2d>,
    .print = adapt<Rec, &QVPrint_GLine2d>,
    .read_text = adapt<Rec, &QVReadLine2d>,
    .extend_by_distance = extend_by_distance,
    .extend_unbounded = extend_unbounded,
    .extend_to_point = extend_to_point,
    .extend_on_element = extend_on_element,
    .move_end_point = move_end_point,
    .split = split,
    .split_between = split_between,
    .to_bspline = adapt<Rec, &QVGLine2dToGBspCurve2d>,
    .offset = offset,
    .sense_points = sense_points,
    .lamina = lamina,
    .intersect_line = isect::line_x_line,
    .line_crossings = isect::two_crossings,
    .equal = equal,
    .relation_samples = relation_samples,
    .point_given_tangent = point_given_tangent,
};

}  // namespace qv::typed

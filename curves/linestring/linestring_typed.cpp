// The line string's row of the kind table.
#include <qvgeom2d/bspline.h>
#include <qvgeom2d/convert.h>
#include <qvgeom2d/distance.h>
#include <qvgeom2d/exchange.h>
#include <qvgeom2d/linestring.h>
#include <qvgeom2d/offset.h>
#include <qvgeom2d/rectangle.h>
#include <qvgeom2d/region.h>
#include <qvgeom2d/text.h>
#include <qvgeom2d/tolerance.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "analysis/intersect/line_columns.h"
#include "analysis/region/moments.h"
#include "analysis/relation/relation_columns.h"
#include "frame/tol.h"
#include "typed/edit.h"
#include "typed/kinds.h"
#include "typed/points.h"
#include "typed/polyline.h"
#include "typed/rules.h"

namespace qv::typed {

namespace {
using Rec = GLineString2d;
static_assert(sizeof(Rec) <= kPayloadBytes);

void alloc_sized(int count, int, int, void* record, int* status) noexcept {
  QVLineString2dAllocMem(count, static_cast<Rec*>(record), status);
}
void alloc_like(const void* model, void* record, int* status) noexcept {
  QVLineString2dAllocMem(static_cast<const Rec*>(model)->numPoints, static_cast<Rec*>(record),
                         status);
}

// A string whose points all lie at one point (its scope, computed and kept when unknown).
void degenerate(void* record, int* degenerate, GPosition2d* point, int* status) noexcept {
  Rec& s = *static_cast<Rec*>(record);
  if (s.numPoints > 0 && !s.pPoints) {
    *status = QV_E_INVALID_ARG;
    return;
  }
  if (s.scope == QV_SCOPE_UNCLASSIFIED) {
    QVSetScope2d(s.numPoints, s.pPoints, 0, nullptr, &s.scope, status);
    if (*status != QV_OK) return;
  }
  if (s.scope != QV_SCOPE_POINT) return;
  *degenerate = 1;
  *point = centroid(s.pPoints, static_cast<std::size_t>(s.numPoints));
}

// The points of a string, or status 5 for a count without an array.
bool points_of(const Rec& s, int* status) noexcept {
  if (s.numPoints > 0 && s.pPoints) return true;
  *status = QV_E_INVALID_ARG;
  return false;
}

void evaluate(const void* record, double t, GPosition2d* position, GVector2d d[2],
              int* status) noexcept {
  const Rec& s = *static_cast<const Rec*>(record);
  if (!points_of(s, status)) return;
  polyline_evaluate(s.pPoints, static_cast<std::size_t>(s.numPoints), t, position, d, status);
}

void tangent(const void* record, double t, GVector2d* tangent, int* status) noexcept {
  const Rec& s = *static_cast<const Rec*>(record);
  if (!points_of(s, status)) return;
  polyline_tangent(s.pPoints, static_cast<std::size_t>(s.numPoints), t, tangent, status);
}

// 0.7 times the sum of |dx| + |dy| over the segments.
void approx_length(const void* record, double* length, int* status) noexcept {
  const Rec& s = *static_cast<const Rec*>(record);
  if (s.numPoints > 0 && !s.pPoints) {
    *status = QV_E_INVALID_ARG;
    return;
  }
  double sum = 0.0;
  for (int32_t i = 0; i + 1 < s.numPoints; ++i)
    sum += std::fabs(s.pPoints[i + 1].x - s.pPoints[i].x) +
           std::fabs(s.pPoints[i + 1].y - s.pPoints[i].y);
  *length = 0.7 * sum;
}

bool closed(const Rec* s) noexcept {
  int c = 0, ignored = QV_OK;
  QVLineStringIsClosed2d(s, &c, &ignored);
  return c != 0;
}

// The line string's walk has no `beyond`: a point past an open end is refused (status 5).
void find_point_along(const void* record, GPosition2d from, int direction, double distance,
                      GPosition2d* point, double* parameter, int*, int* status) noexcept {
  QVFindPointAlongLineString2d(static_cast<const Rec*>(record), from, direction, distance, point,
                               parameter, status);
}

void project_point(const void* record, const GPosition2d* point, double* distance,
                   GPosition2d* nearest, double* parameter, int* status) noexcept {
  const Rec* s = static_cast<const Rec*>(record);
  if (!nearest && !parameter) {
    int segment = 0;
    QVLineStringMinDist2Pt2d(s, point, &segment, distance, status);
    return;
  }
  double t = 0.0, start = 0.0, end = 0.0;
  GPosition2d p;
  QVLineStringGetParameterFromPosition2d(s, point, &t, status);
  if (*status != QV_OK) return;
  // Beyond an end of an open string the foot lies on the end segment's line: the nearest point
  // of the bounded string is that end, with the end's parameter.
  QVLineStringGetParameterRange2d(s, &start, &end, status);
  if (*status != QV_OK) return;
  t = std::clamp(t, start, end);
  QVLineStringGetPositionFromParameter2d(s, t, &p, status);
  if (*status != QV_OK) return;
  *distance = static_cast<double>(OvDistance(point, &p));
  if (nearest) *nearest = p;
  if (parameter) *parameter = t;
}

long long scope_points(const void* record, GPosition2d* out) noexcept {
  const Rec& s = *static_cast<const Rec*>(record);
  const long long n = s.pPoints && s.numPoints > 0 ? s.numPoints : 0;
  for (long long i = 0; out && i < n; ++i) out[i] = s.pPoints[i];
  return n;
}

// ---- regions ----
bool has_points(const Rec& s, int* status) noexcept {
  if (s.numPoints >= 0 && (s.numPoints == 0 || s.pPoints)) return true;
  *status = QV_E_INVALID_ARG;
  return false;
}

void orientation(const void* record, int* orientation, int* status) noexcept {
  const Rec& s = *static_cast<const Rec*>(record);
  if (has_points(s, status)) QVGetLineStringOrientation2d(s.numPoints, s.pPoints, orientation);
}

long long sense_points(const void* record, GPosition2d* out, int* status) noexcept {
  const Rec& s = *static_cast<const Rec*>(record);
  if (!has_points(s, status)) return 0;
  if (!out) return s.numPoints > 1 ? s.numPoints - 1 : s.numPoints;
  return region::sense_points_of(s.pPoints, s.numPoints, distance_tolerance(), out);
}

void contains(const void* record, GPosition2d point, int* inside, int* status) noexcept {
  (void)QVPointInsideLineString2d(static_cast<const Rec*>(record), &point, inside, status);
}

// The segments between consecutive points, as they are (not closed).
void lamina(const void* record, const GPosition2d* origin, double, int count, double* sums,
            int* status) noexcept {
  const Rec& s = *static_cast<const Rec*>(record);
  if (has_points(s, status))
    region::add_polyline(s.pPoints, static_cast<std::size_t>(s.numPoints), *origin, count, sums);
}

}  // namespace

// ---- editing ----
namespace {

// A copy of the string in a fresh payload of `result`; null (status set) on failure.
Rec* string_copy(const void* record, GTypedCurve2d* result, int* status) noexcept {
  copy_as(QV_TAG_LINE_STRING, record, result, status);
  return *status == QV_OK ? static_cast<Rec*>(result->pCurve) : nullptr;
}

// The end point's index (first or last) and that of the nearest point before it along the
// string lying farther than the distance tolerance from it, so that repeated points give no
// direction of zero length. False with status 5 when there is no such point.
bool end_leg(const Rec& s, int atStart, int32_t* end, int32_t* neighbour, int* status) noexcept {
  const int32_t n = s.numPoints;
  if (n >= 2 && s.pPoints) {
    const int32_t e = atStart ? 0 : n - 1, step = atStart ? 1 : -1;
    const double d = distance_tolerance();
    for (int32_t i = e + step; i >= 0 && i < n; i += step) {
      if (!(OvDistance(&s.pPoints[i], &s.pPoints[e]) >= d)) continue;
      *end = e;
      *neighbour = i;
      return true;
    }
  }
  *status = QV_E_INVALID_ARG;
  return false;
}

// The end point put at `reach` from its neighbour, along the end leg.
void reach_along_end_leg(Rec& s, int32_t end, int32_t neighbour, double reach,
                         int* status) noexcept {
  const GPosition2d from = s.pPoints[neighbour], to = s.pPoints[end];
  const double len = std::hypot(to.x - from.x, to.y - from.y);
  s.pPoints[end] = {from.x + reach * (to.x - from.x) / len, from.y + reach * (to.y - from.y) / len};
  QVLineStringSetProperties2d(&s, status);
}

// The end point moves out along its leg by the distance.
void extend_by_distance(const void* record, double distance, int, int atStart,
                        GTypedCurve2d* result, int* status) noexcept {
  Rec* s = string_copy(record, result, status);
  int32_t end = 0, neighbour = 0;
  if (!s || !end_leg(*s, atStart, &end, &neighbour, status)) return;
  const double leg = OvDistance(&s->pPoints[end], &s->pPoints[neighbour]);
  reach_along_end_leg(*s, end, neighbour, leg + distance, status);
}

// The end point moves along its leg to the point's distance from the neighbour.
void extend_to_point(const void* record, int, int atStart, const GPosition2d* point,
                     GTypedCurve2d* result, int* status) noexcept {
  Rec* s = string_copy(record, result, status);
  int32_t end = 0, neighbour = 0;
  if (!s || !end_leg(*s, atStart, &end, &neighbour, status)) return;
  reach_along_end_leg(*s, end, neighbour, OvDistance(point, &s->pPoints[neighbour]), status);
}

void move_end_point(void* record, GPosition2d point, int atEnd, int* status) noexcept {
  Rec* s = static_cast<Rec*>(record);
  QVLineStringSetPoint2d(s, atEnd ? s->numPoints - 1 : 0, &point, status);
}

// The points of `first`, then those of `second` after its first (the joint, taken once).
void join(const void* first, const void* second, GTypedCurve2d* result, int* status) noexcept {
  const Rec& a = *static_cast<const Rec*>(first);
  const Rec& b = *static_cast<const Rec*>(second);
  if (a.numPoints < 1 || b.numPoints < 1 || !a.pPoints || !b.pPoints ||
      static_cast<long long>(a.numPoints) + b.numPoints - 1 > INT32_MAX) {
    *status = QV_E_INVALID_ARG;
    return;
  }
  const int32_t total = a.numPoints + b.numPoints - 1;
  Rec* s = attach_line_string(result, total, status);
  if (!s) return;
  std::memcpy(s->pPoints, a.pPoints, sizeof(GPosition2d) * static_cast<std::size_t>(a.numPoints));
  std::memcpy(s->pPoints + a.numPoints, b.pPoints + 1,
              sizeof(GPosition2d) * static_cast<std::size_t>(b.numPoints - 1));
  s->numPoints = total;
  QVLineStringSetProperties2d(s, status);
}

void split(const void* record, double t, GTypedCurve2d* first, GTypedCurve2d* second,
           int* status) noexcept {
  const Rec& s = *static_cast<const Rec*>(record);
  double start = 0.0, end = 0.0;
  QVLineStringGetParameterRange2d(&s, &start, &end, status);
  if (*status != QV_OK) return;
  polyline_piece(s, start, t, first, status);
  if (*status == QV_OK) polyline_piece(s, t, end, second, status);
}

void split_between(const void* record, double from, double to, GTypedCurve2d* result,
                   int* status) noexcept {
  polyline_piece(*static_cast<const Rec*>(record), std::min(from, to), std::max(from, to), result,
                 status);
}

// Walking the segments by length: a parameter within d of a vertex starts the string there (as
// many points), one strictly inside a segment at a new point on it (one point more, the new
// point at both ends).
void shuffle(const void* record, double t, GTypedCurve2d* result, int* status) noexcept {
  const Rec& s = *static_cast<const Rec*>(record);
  int closed = 0;
  QVLineStringIsClosed2d(&s, &closed, status);
  if (*status != QV_OK) return;
  const double d = distance_tolerance();
  const int32_t n = s.numPoints;
  if (!closed || !s.pPoints || n < 1 || !(t > -d)) {
    *status = QV_E_INVALID_ARG;
    return;
  }
  int32_t vertex = -1, inside = -1;  // where the new string starts
  GPosition2d at{};
  double walked = 0.0;
  for (int32_t i = 0; i + 1 < n && vertex < 0 && inside < 0; ++i) {
    const double len = OvDistance(&s.pPoints[i], &s.pPoints[i + 1]);
    if (std::fabs(t - walked) < d) {
      vertex = i;
    } else if (t < walked + len - d) {
      inside = i;
      const double f = (t - walked) / len;
      at = {s.pPoints[i].x + f * (s.pPoints[i + 1].x - s.pPoints[i].x),
            s.pPoints[i].y + f * (s.pPoints[i + 1].y - s.pPoints[i].y)};
    }
    walked += len;
  }
  if (vertex < 0 && inside < 0) {
    if (n > 1 && !(std::fabs(t - walked) < d)) {  // beyond the length
      *status = QV_E_INVALID_ARG;
      return;
    }
    vertex = 0;  // the closing point, or a string of one point
  }
  if (vertex == 0) {
    copy_as(QV_TAG_LINE_STRING, record, result, status);
    return;
  }
  // vertex v: P(v) .. P(n - 1), P(1) .. P(v); inside segment i: Q, P(i + 1) .. P(n - 1),
  // P(1) .. P(i), Q.
  const int32_t from = vertex >= 0 ? vertex : inside + 1, count = vertex >= 0 ? n : n + 1;
  Rec* out = attach_line_string(result, count, status);
  if (!out) return;
  int32_t k = 0;
  if (inside >= 0) out->pPoints[k++] = at;
  for (int32_t i = from; i < n; ++i) out->pPoints[k++] = s.pPoints[i];
  const int32_t upto = vertex >= 0 ? vertex : inside;  // P(1) .. P(upto)
  for (int32_t i = 1; i <= upto; ++i) out->pPoints[k++] = s.pPoints[i];
  if (inside >= 0) out->pPoints[k++] = at;
  out->numPoints = k;
  out->form = s.form;
  out->scope = s.scope;
}

}  // namespace

namespace {
// Mode 1: the offset of the polyline's B-spline form (its corners rounded), a B-spline.
void offset_bspline(const Rec& polyline, const GPosition2d* side, double distance,
                    GTypedCurve2d* result, int* status) noexcept {
  Rec classified = polyline;  // form and scope of a string not yet classified
  if (classified.form == QV_FORM_UNCLASSIFIED) QVLineStringSetProperties2d(&classified, status);
  if (*status != QV_OK) return;
  GBspCurve2d form{};
  QVGLineString2dToGBspCurve2d(&classified, &form, status);
  if (*status == QV_OK) {
    GBspCurve2d* out = attach<GBspCurve2d>(result, QV_TAG_BSPLINE, status);
    if (out) QVGBspCurveOffset2d(&form, distance, side, 0, out, status);
  }
  int ignored = QV_OK;
  QVGBspCurveFreeMem2d(&form, &ignored);
}

// The one offset of the polyline (mode 0): status 8 when it splits into several.
void offset(const void* record, const GPosition2d* side, double distance, int mode,
            GTypedCurve2d* result, int* status) noexcept {
  if (mode == 1)
    return offset_bspline(*static_cast<const Rec*>(record), side, distance, result, status);
  if (mode != 0) {
    *status = QV_E_INVALID_ARG;
    return;
  }
  int count = 0;
  Rec* results = nullptr;
  QVLineStringOffset2d(static_cast<const Rec*>(record), side, distance, &count, &results, status);
  if (*status == QV_OK && count == 1) {
    Rec* out = attach<Rec>(result, QV_TAG_LINE_STRING, status);
    if (out) {
      *out = results[0];  // the payload adopts the result's points
      results[0].pPoints = nullptr;
    }
  } else if (*status == QV_OK) {
    *status = QV_E_BAD_TYPE;
  }
  for (int i = 0; i < count; ++i)
    if (results[i].pPoints) QVFree(results[i].pPoints);
  if (results) QVFree(results);
}
}  // namespace

namespace {
int equal(const void* a, const void* b, double d, int*) noexcept {
  const Rec& p = *static_cast<const Rec*>(a);
  const Rec& q = *static_cast<const Rec*>(b);
  if (p.numPoints != q.numPoints || p.form != q.form || p.scope != q.scope) return 0;
  if (p.numPoints > 0 && (!p.pPoints || !q.pPoints)) return 0;
  for (int32_t i = 0; i < p.numPoints; ++i)
    if (!relation::close(p.pPoints[i], q.pPoints[i], d)) return 0;
  return 1;
}
// Each vertex and each segment's midpoint.
long long relation_samples(const void* record) noexcept {
  const Rec& s = *static_cast<const Rec*>(record);
  return s.numPoints < 2 ? 2 : 2LL * s.numPoints - 1;
}
}  // namespace

extern const KindOps kLineStringOps = {
    .tag = QV_TAG_LINE_STRING,
    .name = "GLineString2d",
    .bytes = sizeof(Rec),
    .alloc_sized = alloc_sized,
    .alloc_like = alloc_like,
    .free_inner = adapt<Rec, &QVLineStringFreePoints2d>,
    .copy = adapt<Rec, &QVLineStringCopy2d>,
    .valid = adapt<Rec, &QVLineStringValid2d>,
    .transform = adapt<Rec, &QVLineStringTransform2d>,
    .reverse = adapt<Rec, &QVLineStringReverse2d>,
    .to_exchange = adapt<Rec, &QVGLineString2dToTAVbsp_curve>,
    .range = adapt<Rec, &QVLineStringGetParameterRange2d>,
    .parameter_from_position = adapt<Rec, &QVLineStringGetParameterFromPosition2d>,
    .position_from_parameter = adapt<Rec, &QVLineStringGetPositionFromParameter2d>,
    .evaluate = evaluate,
    .tangent = tangent,
    .length = adapt<Rec, &QVLineStringGetLength2d>,
    .approx_length = approx_length,
    .parameter_from_ratio = linear_ratio,
    .knot_tolerance = length_knot_tolerance,
    .is_closed = adapt<Rec, &QVLineStringIsClosed2d>,
    .end_points = adapt<Rec, &QVLineStringGetEndPoints2d>,
    .range_box = adapt<Rec, &QVLineStringRangeBox2d>,
    .find_point_along = find_point_along,
    .distance_between = parameter_distance<Rec, &QVLineStringGetParameterFromPosition2d,
                                           &QVLineStringGetLength2d, &closed>,
    .project_point = project_point,
    .mid_point = mid_by_parameter<Rec, &QVLineStringGetParameterRange2d, &QVLineStringGetLength2d,
                                  &QVLineStringGetPositionFromParameter2d>,
    .scope_points = scope_points,
    .degenerate = degenerate,
    .write = adapt<Rec, &QVGLineStringWriteToStream2d>,
    .read = adapt<Rec, &QVGLineStringReadFromStream2d>,
    .print = adapt<Rec, &QVPrint_GLineString2d>,
    .read_text = adapt<Rec, &QVReadLineString2d>,
    .extend_by_distance = extend_by_distance,
    .extend_to_point = extend_to_point,
    .move_end_point = move_end_point,
    .join = join,
    .split = split,
    .split_between = split_between,
    .shuffle = shuffle,
    .to_bspline = adapt<Rec, &QVGLineString2dToGBspCurve2d>,
    .offset = offset,
    .orientation = orientation,
    .sense_points = sense_points,
    .contains = contains,
    .lamina = lamina,
    .intersect_line = isect::line_x_line_string,
    .line_crossings = isect::line_string_crossings,
    .equal = equal,
    .relation_samples = relation_samples,
};

}  // namespace qv::typed

// The line string's row of the kind table.
#include <qvgeom2d/distance.h>
#include <qvgeom2d/exchange.h>
#include <qvgeom2d/linestring.h>
#include <qvgeom2d/rectangle.h>
#include <qvgeom2d/region.h>
#include <qvgeom2d/tolerance.h>

#include <algorithm>
#include <cmath>

#include "analysis/region/moments.h"
#include "frame/tol.h"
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
    .orientation = orientation,
    .sense_points = sense_points,
    .contains = contains,
    .lamina = lamina,
};

}  // namespace qv::typed

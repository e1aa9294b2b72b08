// The rectangle's row of the kind table.
#include <qvgeom2d/exchange.h>
#include <qvgeom2d/rectangle.h>
#include <qvgeom2d/region.h>
#include <qvgeom2d/tolerance.h>

#include "analysis/region/moments.h"
#include "typed/kinds.h"
#include "typed/points.h"
#include "typed/polyline.h"
#include "typed/rules.h"

namespace qv::typed {

namespace {
using Rec = GRectangle2d;
static_assert(sizeof(Rec) <= kPayloadBytes);

// The perimeter starts and ends at the anchor corner.
void end_points(const void* record, GPosition2d* start, GPosition2d* end, int*) noexcept {
  *start = *end = static_cast<const Rec*>(record)->anchorPoint;
}

// A rectangle whose corners coincide.
void degenerate(void* record, int* degenerate, GPosition2d* point, int* status) noexcept {
  GPosition2d corners[4];
  QVRectGetCorners2d(static_cast<const Rec*>(record), corners, status);
  if (*status != QV_OK) return;
  unsigned char scope = 0;
  QVSetScope2d(4, corners, 0, nullptr, &scope, status);
  if (*status != QV_OK || scope != QV_SCOPE_POINT) return;
  *degenerate = 1;
  *point = centroid(corners, 4);
}

// The outline walked as a polyline: the four corners and the first again.
bool outline(const void* record, Outline* o, int* status) noexcept {
  QVRectGetCorners2d(static_cast<const Rec*>(record), o->points, status);
  o->points[4] = o->points[0];
  return *status == QV_OK;
}

void evaluate(const void* record, double t, GPosition2d* position, GVector2d d[2],
              int* status) noexcept {
  Outline o;
  if (outline(record, &o, status)) polyline_evaluate(o.points, 5, t, position, d, status);
}

void tangent(const void* record, double t, GVector2d* tangent, int* status) noexcept {
  Outline o;
  if (outline(record, &o, status)) polyline_tangent(o.points, 5, t, tangent, status);
}

// A rectangle of positive height runs counter-clockwise: its normal turns the tangent that way.
int normal_counter_clockwise(const void* record) noexcept {
  return static_cast<const Rec*>(record)->heightWidthRatio >= 0.0 ? 1 : 0;
}

// The perimeter: the end of the parameter range.
void length(const void* record, double* length, int* status) noexcept {
  double start = 0.0;
  QVRectangleGetParameterRange2d(static_cast<const Rec*>(record), &start, length, status);
}

void is_closed(const void*, int* closed, int*) noexcept { *closed = 1; }
bool always_closed(const Rec*) noexcept { return true; }
void perimeter(const Rec* r, double* length_out, int* status) noexcept {
  length(r, length_out, status);
}

// The rectangle's walk has no `beyond`: it wraps round the perimeter.
void find_point_along(const void* record, GPosition2d from, int direction, double distance,
                      GPosition2d* point, double* parameter, int*, int* status) noexcept {
  QVFindPointAlongRectangle2d(static_cast<const Rec*>(record), from, direction, distance, point,
                              parameter, status);
}

void project_point(const void* record, const GPosition2d* point, double* distance,
                   GPosition2d* nearest, double* parameter, int* status) noexcept {
  const Rec* r = static_cast<const Rec*>(record);
  double t = 0.0;
  GPosition2d p;
  QVRectangleGetParameterFromPosition2d(r, point, &t, status);
  if (*status != QV_OK) return;
  QVRectangleGetPositionFromParameter2d(r, t, &p, status);
  if (*status != QV_OK) return;
  *distance = static_cast<double>(OvDistance(point, &p));
  if (nearest) *nearest = p;
  if (parameter) *parameter = t;
}

long long scope_points(const void*, GPosition2d*) noexcept { return -1; }

// ---- regions ----
void orientation(const void* record, int* orientation, int*) noexcept {
  *orientation = static_cast<const Rec*>(record)->heightWidthRatio > 0.0 ? 1 : 0;
}

// The four sides of the closed corner polygon.
void lamina(const void* record, const GPosition2d* origin, double, int count, double* sums,
            int* status) noexcept {
  Outline o;
  if (outline(record, &o, status)) region::add_polyline(o.points, 5, *origin, count, sums);
}

}  // namespace

extern const KindOps kRectangleOps = {
    .tag = QV_TAG_RECTANGLE,
    .name = "GRectangle2d",
    .bytes = sizeof(Rec),
    .copy = adapt<Rec, &QVRectangleCopy2d>,
    .valid = adapt<Rec, &QVRectangleValid2d>,
    .transform = adapt<Rec, &QVRectangleTransform2d>,
    .reverse = adapt<Rec, &QVRectangleReverse2d>,
    .to_exchange = adapt<Rec, &QVGRectangle2dToTAVbsp_curve>,
    .range = adapt<Rec, &QVRectangleGetParameterRange2d>,
    .parameter_from_position = adapt<Rec, &QVRectangleGetParameterFromPosition2d>,
    .position_from_parameter = adapt<Rec, &QVRectangleGetPositionFromParameter2d>,
    .evaluate = evaluate,
    .tangent = tangent,
    .normal_counter_clockwise = normal_counter_clockwise,
    .length = length,
    .approx_length = length,
    .parameter_from_ratio = linear_ratio,
    .knot_tolerance = length_knot_tolerance,
    .is_closed = is_closed,
    .end_points = end_points,
    .range_box = adapt<Rec, &QVRectangleRangeBox2d>,
    .find_point_along = find_point_along,
    .distance_between =
        parameter_distance<Rec, &QVRectangleGetParameterFromPosition2d, &perimeter, &always_closed>,
    .project_point = project_point,
    .mid_point = mid_by_parameter<Rec, &QVRectangleGetParameterRange2d, &perimeter,
                                  &QVRectangleGetPositionFromParameter2d>,
    .scope_points = scope_points,
    .degenerate = degenerate,
    .write = adapt<Rec, &QVGRectangleWriteToStream2d>,
    .read = adapt<Rec, &QVGRectangleReadFromStream2d>,
    .orientation = orientation,
    .contains = adapt<Rec, &QVIsPtInsideRectangle2d>,
    .lamina = lamina,
};

}  // namespace qv::typed

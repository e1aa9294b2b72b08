// The rectangle's row of the kind table.
#include <qvgeom2d/bspline.h>
#include <qvgeom2d/exchange.h>
#include <qvgeom2d/offset.h>
#include <qvgeom2d/rectangle.h>
#include <qvgeom2d/region.h>
#include <qvgeom2d/text.h>
#include <qvgeom2d/tolerance.h>

#include <algorithm>

#include "analysis/intersect/line_columns.h"
#include "analysis/region/moments.h"
#include "analysis/relation/relation_columns.h"
#include "typed/edit.h"
#include "typed/kinds.h"
#include "typed/points.h"
#include "typed/polyline.h"
#include "typed/rules.h"

namespace qv::typed {

namespace {
using Rec = GRectangle2d;
// The build stops here if the record outgrows the payload size set for a kind.
static_assert(sizeof(Rec) <= kPayloadBytes);

// The perimeter starts and ends at the anchor corner.
void end_points(const void* record, GPosition2d* start, GPosition2d* end, int*) noexcept {
  *start = *end = static_cast<const Rec*>(record)->anchorPoint;
}

// A rectangle whose corners coincide.
void degenerate(void* record, int* degenerate, GPosition2d* point, int* status) noexcept {
  GPosition2d corners[4];
  // The checks below leave the two outputs as the caller set them unless the corners really
  // coincide.
  QVRectGetCorners2d(static_cast<const Rec*>(record), corners, status);
  if (*status != QV_OK) return;
  unsigned char scope = 0;
  // QVSetScope2d answers QV_SCOPE_POINT when every corner lies within half the distance tolerance
  // of their centroid, so a very small rectangle counts as degenerate too.
  QVSetScope2d(4, corners, 0, nullptr, &scope, status);
  if (*status != QV_OK || scope != QV_SCOPE_POINT) return;
  *degenerate = 1;
  *point = centroid(corners, 4);
}

// The outline walked as a polyline: the four corners and the first again.
bool outline(const void* record, Outline* o, int* status) noexcept {
  QVRectGetCorners2d(static_cast<const Rec*>(record), o->points, status);
  // The repeated first corner supplies the fourth side, from the last corner back to the anchor.
  // The copy is made even after a failure, so callers must test the returned value before they use
  // the points.
  o->points[4] = o->points[0];
  return *status == QV_OK;
}

void evaluate(const void* record, double t, GPosition2d* position, GVector2d d[2],
              int* status) noexcept {
  // The outline is rebuilt from the record on each call, so there is no cached copy to refresh
  // after an edit.
  Outline o;
  if (outline(record, &o, status)) polyline_evaluate(o.points, 5, t, position, d, status);
}

void tangent(const void* record, double t, GVector2d* tangent, int* status) noexcept {
  Outline o;
  if (outline(record, &o, status)) polyline_tangent(o.points, 5, t, tangent, status);
}

// A rectangle of positive height runs counter-clockwise: its normal turns the tangent that way.
int normal_counter_clockwise(const void* record) noexcept {
  // A negative ratio puts the height vector clockwise from the width vector, which reverses the
  // way round the corners. A ratio of exactly 0 counts as counter-clockwise here, whereas
  // orientation below gives 0 for it.
  return static_cast<const Rec*>(record)->heightWidthRatio >= 0.0 ? 1 : 0;
}

// The perimeter: the end of the parameter range.
void length(const void* record, double* length, int* status) noexcept {
  // The start is not used, but QVRectangleGetParameterRange2d refuses a null pointer, so it needs
  // somewhere to write.
  double start = 0.0;
  QVRectangleGetParameterRange2d(static_cast<const Rec*>(record), &start, length, status);
}

void is_closed(const void*, int* closed, int*) noexcept { *closed = 1; }
// This and perimeter repeat is_closed and length with a typed record, the form in which they are
// passed as template arguments in the table below.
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

// The parameter is found first and then turned back into a point, so distance, nearest point and
// parameter describe the same spot. For a 4 by 2 rectangle at the origin, (5, 1) gives parameter
// 5, nearest point (4, 1) and distance 1. The outputs are written only after both steps succeed.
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
  // The nearest point and the parameter are optional and may be null; the distance is always
  // written.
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
  // All five points are passed, so the side back to the anchor adds its share to the sums and the
  // region is closed.
  if (outline(record, &o, status)) region::add_polyline(o.points, 5, *origin, count, sums);
}

}  // namespace

// ---- editing ----
namespace {

// Both ends are the anchor corner: whichever is asked, the rectangle moves there.
void move_end_point(void* record, GPosition2d point, int, int*) noexcept {
  // The other corners are derived from the anchor, so size and rotation stay as they are.
  static_cast<Rec*>(record)->anchorPoint = point;
}

// The outline as a closed line string of its five points (no arrays of its own).
bool outline_string(const void* record, Outline* o, GLineString2d* s, int* status) noexcept {
  // The line string only points into the outline, so the outline must outlive it; the callers keep
  // both as locals of the same function.
  if (!outline(record, o, status)) return false;
  *s = GLineString2d{o->points, 5, QV_FORM_CLOSED, QV_SCOPE_PLANAR};
  return true;
}

// Pieces of the outline are line strings.
void split(const void* record, double t, GTypedCurve2d* first, GTypedCurve2d* second,
           int* status) noexcept {
  Outline o;
  GLineString2d s;
  if (!outline_string(record, &o, &s, status)) return;
  double perimeter = 0.0;
  // The perimeter is the end of the second piece, so it must be known before either piece is cut.
  length(record, &perimeter, status);
  if (*status != QV_OK) return;
  polyline_piece(s, 0.0, t, first, status);
  // The two pieces meet at t. The second is not attempted when the first fails, which keeps the
  // first error in status.
  if (*status == QV_OK) polyline_piece(s, t, perimeter, second, status);
}

// The two parameters may come in either order. The piece runs from the smaller to the larger and
// does not pass over the anchor corner: 10 and 2 give the stretch from 2 to 10, not the one
// through the start.
void split_between(const void* record, double from, double to, GTypedCurve2d* result,
                   int* status) noexcept {
  Outline o;
  GLineString2d s;
  if (outline_string(record, &o, &s, status))
    polyline_piece(s, std::min(from, to), std::max(from, to), result, status);
}

// Order 2 through the corners and the first again, the knots the corners' distances along the
// outline over the perimeter.
void to_bspline(const void* record, GBspCurve2d* curve, int* status) noexcept {
  Outline o;
  if (!outline(record, &o, status)) return;
  // Five poles of order 2 need 5 + 2 = 7 knots. The arrays allocated here pass to the caller with
  // the curve and are released with QVGBspCurveFreeMem2d. The status must be checked before the
  // pole and knot arrays are written.
  QVGBspCurve2dAllocMem(5, 2, 0, curve, status);
  if (*status != QV_OK) return;
  curve->numPoles = 5;
  curve->numKnots = 7;
  curve->order = 2;
  curve->rational = 0;
  curve->form = QV_FORM_CLOSED;
  curve->scope = QV_SCOPE_PLANAR;
  curve->length = -1.0;
  curve->properties = 0;
  curve->pCurve = nullptr;
  double along[4] = {0.0, 0.0, 0.0, 0.0};
  // Running totals of the side lengths: a 4 by 2 rectangle gives 4, 6, 10, 12, the last being the
  // perimeter.
  for (int i = 0; i < 4; ++i)
    along[i] = (i > 0 ? along[i - 1] : 0.0) + OvDistance(&o.points[i], &o.points[i + 1]);
  for (int i = 0; i < 5; ++i) curve->pPoles[i] = o.points[i];
  const double perimeter = along[3];
  // For those totals the knots are 0, 0, 1/3, 1/2, 5/6, 1, 1. The doubled end knots make the curve
  // start and end on the anchor, and each single inner knot falls on a corner. Spans in proportion
  // to the sides mean that a parameter is the fraction of the perimeter walked so far.
  const double knots[7] = {
      0.0, 0.0, along[0] / perimeter, along[1] / perimeter, along[2] / perimeter, 1.0, 1.0};
  for (int i = 0; i < 7; ++i) curve->pKnots[i] = knots[i];
}

}  // namespace

namespace {
// The rectangle at the distance, with sharp corners.
void offset(const void* record, const GPosition2d* side, double distance, int mode,
            GTypedCurve2d* result, int* status) noexcept {
  // The distance and the mode go by address, so the pointers refer to this call's own parameters
  // and are good only until it returns.
  QVRectangleOffset2d(static_cast<const Rec*>(record), side, &distance, &mode, result, status);
}
}  // namespace

namespace {
// The width vectors are compared as vectors: alike in length and in direction.
int equal(const void* a, const void* b, double d, int*) noexcept {
  // Records are compared, not outlines. The 4 by 2 rectangle at (0, 0) has the same outline as one
  // anchored at (4, 0) with width vector (0, 2) and ratio 2, yet under a small tolerance the two
  // are unequal.
  const Rec& p = *static_cast<const Rec*>(a);
  const Rec& q = *static_cast<const Rec*>(b);
  return relation::close(p.heightWidthRatio, q.heightWidthRatio, d) &&
         relation::close(p.anchorPoint, q.anchorPoint, d) &&
         relation::close(p.widthVector, q.widthVector, d);
}
// Four points on each side.
long long relation_samples(const void*) noexcept { return 17; }
}  // namespace

// The extern is needed because a const object at namespace scope is otherwise private to its
// source file. The initializers must keep the order in which KindOps declares its members. The
// exact length is a short formula, so it also serves as the approximate one.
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
    .print = adapt<Rec, &QVPrint_GRectangle2d>,
    .read_text = adapt<Rec, &QVReadRectangle2d>,
    .move_end_point = move_end_point,
    .split = split,
    .split_between = split_between,
    .to_bspline = to_bspline,
    .offset = offset,
    .orientation = orientation,
    .contains = adapt<Rec, &QVIsPtInsideRectangle2d>,
    .lamina = lamina,
    .intersect_line = isect::line_x_rectangle,
    .line_crossings = isect::two_crossings,
    .equal = equal,
    .relation_samples = relation_samples,
    .point_given_tangent = relation::rectangle_tangent_point,
};

}  // namespace qv::typed

// Fields, end points, parameterization and point relations of bounded lines.
#include <qvgeom2d/line.h>

#include <cmath>
#include <numbers>

#include "curves/line/line_internal.h"
#include "frame/frame.h"
#include "frame/tol.h"

using qv::line::at;
using qv::line::project;
using qv::line::unit;

namespace {

// The second vector need not be unit: QVLineIsPointOn2d passes a raw offset. The limit
// OvVectorsParallel applies therefore decides that test as well as the horizontal and vertical
// ones.
int parallel(const GUnitVector2d& a, double bx, double by) {
  const GVector2d va{a.x, a.y}, vb{bx, by};
  return OvVectorsParallel(&va, &vb);
}

GUnitVector2d unit_between(const GPosition2d& p1, const GPosition2d& p2) {
  GVector2d v;
  GUnitVector2d u;
  OvUnitize(OvVectorFromTo(&v, &p1, &p2), &u);
  return u;
}

}  // namespace

// ---- fields ---------------------------------------------------------------------------------

QV_EXPORT void QVLineGetRootPoint2d(const GLine2d* line, GPosition2d* point, int* status) noexcept {
  qv::Frame frame(status);
  if (!frame.nonnull(line, point)) return;
  *point = line->rootPoint;
}
// No validation here, so a record can be filled field by field; QVLineByPtDirStEnd2d relies on
// this and validates once at the end.
QV_EXPORT void QVLineSetRootPoint2d(GLine2d* line, const GPosition2d* point, int* status) noexcept {
  qv::Frame frame(status);
  if (!frame.nonnull(line, point)) return;
  line->rootPoint = *point;
}
QV_EXPORT void QVLineGetDirectionVector2d(const GLine2d* line, GUnitVector2d* direction,
                                          int* status) noexcept {
  qv::Frame frame(status);
  if (!frame.nonnull(line, direction)) return;
  *direction = line->direction;
}
// The vector is stored without being normalised. Functions that go through unit() don't notice its
// length, but QVLineGetPerp2d and QVPointAlongLine2d use the stored components directly.
QV_EXPORT void QVLineSetDirectionVector2d(GLine2d* line, const GUnitVector2d* direction,
                                          int* status) noexcept {
  qv::Frame frame(status);
  if (!frame.nonnull(line, direction)) return;
  line->direction = *direction;
}
QV_EXPORT void QVLineGetStartParameter2d(const GLine2d* line, double* start, int* status) noexcept {
  qv::Frame frame(status);
  if (!frame.nonnull(line, start)) return;
  *start = line->start;
}
QV_EXPORT void QVLineGetEndParameter2d(const GLine2d* line, double* end, int* status) noexcept {
  qv::Frame frame(status);
  if (!frame.nonnull(line, end)) return;
  *end = line->end;
}
QV_EXPORT void QVLineGetParameterRange2d(const GLine2d* line, double* start, double* end,
                                         int* status) noexcept {
  qv::Frame frame(status);
  if (!frame.nonnull(line, start, end)) return;
  *start = line->start;
  *end = line->end;
}
// The new start is checked against the current end, so order matters when both move. To go from
// 0..5 to 10..20, set the end first: a start of 10 would be refused while the end is still 5.
// Equal values are accepted, giving a zero-length line.
QV_EXPORT void QVLineSetStartParameter2d(GLine2d* line, double start, int* status) noexcept {
  qv::Frame frame("QVLnStSPr2d", status);
  if (!frame.nonnull(line)) return;
  if (frame.require(!(start > line->end))) line->start = start;
}
// The mirror case of the start setter: to go from 0..5 to -20..-10, set the start first, or the
// end of -10 is refused.
QV_EXPORT void QVLineSetEndParameter2d(GLine2d* line, double end, int* status) noexcept {
  qv::Frame frame("QVLnStEPr2d", status);
  if (!frame.nonnull(line)) return;
  if (frame.require(!(end < line->start))) line->end = end;
}

// ---- points, length, angle ----------------------------------------------------------------------

QV_EXPORT void QVLineGetEndPoints2d(const GLine2d* line, GPosition2d* startPoint,
                                    GPosition2d* endPoint, int* status) noexcept {
  qv::Frame frame(status);
  if (!frame.nonnull(line, startPoint, endPoint)) return;
  const GUnitVector2d u = unit(*line);
  *startPoint = at(*line, u, line->start);
  *endPoint = at(*line, u, line->end);
}

QV_EXPORT void QVLineGetEndPoint2d(const GLine2d* line, int whichEnd, GPosition2d* point,
                                   int* status) noexcept {
  qv::Frame frame("QVLnGtEPt2d", status);
  if (!frame.nonnull(line, point)) return;
  *point = at(*line, unit(*line), whichEnd ? line->end : line->start);
}

QV_EXPORT void QVLineGetLength2d(const GLine2d* line, double* length, int* status) noexcept {
  qv::Frame frame(status);
  if (!frame.nonnull(line, length)) return;
  // The length is measured between the computed end points rather than taken as end minus start,
  // so the length of the stored direction doesn't affect it.
  const GUnitVector2d u = unit(*line);
  const GPosition2d a = at(*line, u, line->start), b = at(*line, u, line->end);
  *length = static_cast<double>(OvDistance(&a, &b));
}

QV_EXPORT void QVLineGetAngle2d(const GLine2d* line, double* angle, int* status) noexcept {
  qv::Frame frame("QVLnGtAng2d", status);
  if (!frame.nonnull(line, angle)) return;
  const GUnitVector2d u = unit(*line);
  const GPosition2d a = at(*line, u, line->start), b = at(*line, u, line->end);
  // Taken from start point to end point, so a zero-length line gives atan2(0, 0), which is 0,
  // whatever its stored direction. atan2 can return -pi when the y difference is a negative zero
  // or a tiny negative value, hence the fold below.
  const double phi = std::atan2(b.y - a.y, b.x - a.x);
  *angle = phi == -std::numbers::pi ? std::numbers::pi : phi;  // (-pi, pi]
}

QV_EXPORT void QVLineGetApproxMidPoint2d(const GLine2d* line, GPosition2d* point,
                                         int* status) noexcept {
  qv::Frame frame(status);
  if (!frame.nonnull(line, point)) return;
  // The parameter is linear along the line, so ratio 0.5 is the middle of the segment.
  QVLineGetPositionFromRatio2d(line, 0.5, point, frame.status());
}

// ---- parameterization -------------------------------------------------------------------------

QV_EXPORT void QVLineGetPositionFromParameter2d(const GLine2d* line, double t,
                                                GPosition2d* position, int* status) noexcept {
  // t is not limited to the range: a value outside it gives a point on the line's extension.
  qv::Frame frame(status);
  if (!frame.nonnull(line, position)) return;
  *position = at(*line, unit(*line), t);
}

// Returns the parameter of the point's foot, without checking how far the point is from the line.
// A foot within the distance tolerance of an end gets exactly that end's parameter, so callers can
// compare with the ends; a foot farther out is returned unclamped.
QV_EXPORT void QVLineGetParameterFromPosition2d(const GLine2d* line, const GPosition2d* position,
                                                double* t, int* status) noexcept {
  qv::Frame frame("QVLnGPrPs2d", status);
  if (!frame.nonnull(line, position, t)) return;
  const double d = qv::distance_tolerance();
  double p = project(*line, unit(*line), *position);
  if (std::fabs(p - line->end) < d) p = line->end;
  // This tests the value the line above may already have changed. With tolerance d, range 0 to
  // 0.5d and a foot at 1.2d, p first becomes 0.5d and then 0.
  if (std::fabs(p - line->start) < d) p = line->start;  // the start wins when both apply
  *t = p;
}

QV_EXPORT void QVLineGetPositionFromRatio2d(const GLine2d* line, double ratio,
                                            GPosition2d* position, int* status) noexcept {
  qv::Frame frame(status);
  if (!frame.nonnull(line, position)) return;
  // Ratios are clamped, so the result stays on the segment. For range 2 to 6 and ratio 0.25, along
  // is 1 and the position is the one at parameter 3.
  if (!(ratio >= 0.0)) ratio = 0.0;  // NaN too
  if (ratio > 1.0) ratio = 1.0;
  const GUnitVector2d u = unit(*line);
  const double s = line->start, along = (line->end - line->start) * ratio;
  *position = {line->rootPoint.x + s * u.x + along * u.x,
               line->rootPoint.y + s * u.y + along * u.y};
}

// The ratio is set to -1 first and keeps that value if the parameter lookup fails. A point outside
// the ends reports QV_E_RANGE but still gets a usable ratio: for range 0 to 10, a foot at 12 gives
// 1 and a foot at -3 gives 0.
QV_EXPORT void QVLineGetRatioFromPosition2d(const GLine2d* line, const GPosition2d* position,
                                            double* ratio, int* status) noexcept {
  qv::Frame frame("QVLnGRtPs2d", status);
  if (!frame.nonnull(line, position, ratio)) return;
  *ratio = -1.0;
  double t = 0.0;
  QVLineGetParameterFromPosition2d(line, position, &t, frame.status());
  if (!frame.ok()) return;
  const double d = qv::distance_tolerance(), eps = qv::relative_tolerance();
  // Remembered separately because both kinds of overshoot raise the same status, yet only the one
  // past the end goes on to the division.
  const bool before = t < line->start - d;
  if (t > line->end + d || before) {
    *ratio = 0.0;
    frame.fail(QV_E_RANGE);  // the computation goes on
  }
  const double span = std::fabs(line->end - line->start);
  // Leaves before the division: on a line no longer than the tolerance the quotient would be
  // meaningless, so the ratio is 0.
  if (span <= d) {
    *ratio = 0.0;
    return;
  }
  // Before the start the ratio stays 0: |t - start| would mirror the point onto the line.
  if (before) return;
  double r = std::fabs(t - line->start) / span;
  // Catches NaN, since the absolute value above can't be negative.
  if (!(r >= 0.0)) r = 0.0;
  // A ratio above 1 by no more than eps is returned as it is, so callers can't assume an upper
  // limit of exactly 1.
  if (r > 1.0 + eps) r = 1.0;
  *ratio = r;
}

// ---- relations to a point ---------------------------------------------------------------------

QV_EXPORT void QVLineGetPerp2d(const GLine2d* line, const GPosition2d* point,
                               GLine2d* perpendicular, int* status) noexcept {
  qv::Frame frame("QVLnGtPrp2d", status);
  if (!frame.nonnull(line, point, perpendicular)) return;
  // A quarter turn counterclockwise: (1, 0) becomes (0, 1). The result starts at the given point
  // with range 0 to 1; it points to the left of the line and not necessarily towards it. As turned
  // is a local copy, perpendicular may be the same record as line.
  const GUnitVector2d turned{-line->direction.y, line->direction.x};
  QVLineByPtDirStEnd2d(perpendicular, point, &turned, 0.0, 1.0, frame.status());
  if (!frame.ok()) return;
  frame.post_validate(QVLineValid2d, perpendicular);
}

// Tests against the line without ends: for a segment from (0, 0) to (5, 0), the point (100, 0) is
// on it. Use QVLineIsPositionOnLine2d when the ends matter.
QV_EXPORT void QVLineIsPointOn2d(const GLine2d* line, const GPosition2d* point, int* on,
                                 int* status) noexcept {
  qv::Frame frame("QVLnPtOn2d", status);
  if (!frame.nonnull(line, point, on)) return;
  const double d = qv::distance_tolerance();
  const GUnitVector2d u = unit(*line);
  const GPosition2d a = at(*line, u, line->start), b = at(*line, u, line->end);
  // Measure from the farther end, where the direction of v is best conditioned.
  const GPosition2d& far =
      OvDistance(point, &a) > OvDistance(point, &b) ? a : b;  // ties pick the end point
  // v is the longer of the two offsets, so the short-length test below succeeds only when the
  // point is within tolerance of both ends, where v has no reliable direction. Otherwise the point
  // is on the line if v runs parallel to it.
  GVector2d v;
  OvVectorFromTo(&v, &far, point);
  *on = OvLength(&v) < d ? 1 : parallel(u, v.x, v.y);
}

// The foot is not held within the ends: for a segment from (0, 0) to (5, 0), the point (8, 3)
// gives foot (8, 0) and distance 3. foot must not share storage with point, because the distance
// is measured between them after foot is written.
QV_EXPORT void QVLineGetDistancePtToLine2d(const GLine2d* line, const GPosition2d* point,
                                           GPosition2d* foot, double* distance,
                                           int* status) noexcept {
  qv::Frame frame("QVLnGDPLn2d", status);
  if (!frame.nonnull(line, point, foot, distance)) return;
  int on = 0;
  QVLineIsPointOn2d(line, point, &on, frame.status());
  if (!frame.ok()) return;
  // A point accepted as on the line is returned unchanged as its own foot, so the distance is
  // exactly 0 rather than a small remainder.
  if (on) {
    *foot = *point;
    *distance = 0.0;
    return;
  }
  const GUnitVector2d u = unit(*line);
  *foot = at(*line, u, project(*line, u, *point));
  *distance = static_cast<double>(OvDistance(point, foot));
}

// The code combines two answers: positive when the point is within tolerance of its foot, negative
// when not; magnitude 1 when the foot lies within the ends, 2 when beyond. For a segment from (0,
// 0) to (5, 0), (8, 3) gives -2 and (8, 0) gives 2. The unclamped foot and its parameter are
// written in every case.
QV_EXPORT void QVLineIsPositionOnLine2d(const GLine2d* line, const GPosition2d* position,
                                        double* parameter, GPosition2d* projection, int* code,
                                        int* status) noexcept {
  qv::Frame frame("QVLnPsOn2d", status);
  if (!frame.nonnull(line, position, parameter, projection, code)) return;
  const double d = qv::distance_tolerance();
  const GUnitVector2d u = unit(*line);
  const double t = project(*line, u, *position);
  *parameter = t;
  *projection = at(*line, u, t);
  // Reads projection after it was written, so projection and position must be separate objects.
  const bool near = OvDistance(position, projection) < d;
  // The range is widened by the tolerance at both ends, so a foot just past an end still counts as
  // inside.
  const bool inside = line->start - d < t && t < line->end + d;
  *code = near ? (inside ? 1 : 2) : (inside ? -1 : -2);
}

// Judged by the stored direction, not the end points, so a zero-length line is still classified.
QV_EXPORT void QVLineHorizontal2d(const GLine2d* line, int* horizontal, int* status) noexcept {
  qv::Frame frame("QVLnHori2d", status);
  if (!frame.nonnull(line, horizontal)) return;
  *horizontal = parallel(unit(*line), 1.0, 0.0);
}

QV_EXPORT void QVLineVertical2d(const GLine2d* line, int* vertical, int* status) noexcept {
  qv::Frame frame("QVLnVer2d", status);
  if (!frame.nonnull(line, vertical)) return;
  *vertical = parallel(unit(*line), 0.0, 1.0);
}

// Works on the raw difference of the points without building a line, so points closer than the
// tolerance are not replaced by the x direction as in QVLineSetEndPoints2d.
QV_EXPORT void QVLnTwoPtsHorizontal2d(const GPosition2d* p1, const GPosition2d* p2, int* horizontal,
                                      int* status) noexcept {
  qv::Frame frame("QVLn2PtsHori2d", status);
  if (!frame.nonnull(p1, p2, horizontal)) return;
  *horizontal = parallel(unit_between(*p1, *p2), 1.0, 0.0);
}

QV_EXPORT void QVLnTwoPtsVertical2d(const GPosition2d* p1, const GPosition2d* p2, int* vertical,
                                    int* status) noexcept {
  qv::Frame frame("QVLn2PtsVer2d", status);
  if (!frame.nonnull(p1, p2, vertical)) return;
  *vertical = parallel(unit_between(*p1, *p2), 0.0, 1.0);
}

// Moves fromPoint parallel to the line, towards the side of the root point on which referencePoint
// lies. With root (0, 0), direction (1, 0), reference (-4, 1), fromPoint (2, 2) and distance 3,
// the sign is -1 and the result is (-1, 2). A negative distance goes the other way.
QV_EXPORT void QVPointAlongLine2d(const GLine2d* line, const GPosition2d* fromPoint,
                                  const GPosition2d* referencePoint, double distance,
                                  GPosition2d* result, int* status) noexcept {
  qv::Frame frame("QVPtAlLn2d", status);
  if (!frame.nonnull(line, fromPoint, referencePoint, result)) return;
  const GVector2d w{referencePoint->x - line->rootPoint.x, referencePoint->y - line->rootPoint.y};
  const GVector2d dir{line->direction.x, line->direction.y};
  // A reference level with the root gives a dot product of 0 and counts as forward. Since dir also
  // scales the step below, the distance travelled is exact only when the stored direction is unit.
  const double sign = OvDot(&dir, &w) >= 0 ? 1.0 : -1.0;  // the stored vector, not normalised
  *result = {fromPoint->x + distance * sign * dir.x, fromPoint->y + distance * sign * dir.y};
}

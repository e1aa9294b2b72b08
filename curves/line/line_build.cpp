// Construction, copy, reversal, transformation and extension of bounded lines.
#include <qvgeom2d/line.h>

#include <algorithm>
#include <cmath>

#include "curves/line/line_internal.h"
#include "frame/frame.h"
#include "frame/tol.h"
#include "frame/transform.h"

namespace {

// point + length * (cos angle, sin angle)
GPosition2d polar(const GPosition2d& p, double angle, double length) {
  // The angle is in radians, and a negative length steps the opposite way: (1, 2) with angle pi/2
  // and length 3 gives (1, 5) up to rounding.
  return {p.x + length * std::cos(angle), p.y + length * std::sin(angle)};
}

// Distance from the origin, so the domain test in QVLineSetEndPoints2d is a circle, while
// QVLineByPtDirStEnd2d tests x and y separately, which is a square.
double norm(const GPosition2d& p) {
  const GVector2d v{p.x, p.y};
  return static_cast<double>(OvLength(&v));
}

}  // namespace

// The root is p1 and the direction is divided by the length, so the parameter is the distance from
// p1. From (1, 1) to (4, 5) the length is 5, the direction (0.6, 0.8) and the range 0 to 5.
QV_EXPORT void QVLineSetEndPoints2d(GLine2d* line, const GPosition2d* p1, const GPosition2d* p2,
                                    int* status) noexcept {
  qv::Frame frame("QVLnSEPts2d", status);
  if (!frame.nonnull(line, p1, p2)) return;
  const double d = qv::distance_tolerance(), w = qv::working_domain();
  const double length = static_cast<double>(OvDistance(p1, p2));
  // Nearly coincident points would give a meaningless quotient, so they become a zero-length line
  // at p1 along x, and p2 is dropped. A NaN length fails this test too and takes the same branch,
  // which has no domain check.
  if (length >= d) {
    if (norm(*p1) > w || norm(*p2) > w) frame.fail(QV_E_DOMAIN);  // still built
    *line = GLine2d{.rootPoint = *p1,
                    .direction = {(p2->x - p1->x) / length, (p2->y - p1->y) / length},
                    .start = 0.0,
                    .end = length};
  } else {
    *line = GLine2d{.rootPoint = *p1, .direction = {1.0, 0.0}, .start = 0.0, .end = 0.0};
  }
  frame.post_validate(QVLineValid2d, line);
}

// The constructors below build through QVLineSetEndPoints2d, which validates the line it built,
// and then validate it again as their own result.

QV_EXPORT void QVLineByPtPt2d(GLine2d* line, const GPosition2d* p1, const GPosition2d* p2,
                              int* status) noexcept {
  qv::Frame frame(status);
  if (!frame.nonnull(line, p1, p2)) return;
  QVLineSetEndPoints2d(line, p1, p2, frame.status());
  if (!frame.ok()) return;
  frame.post_validate(QVLineValid2d, line);
}

// A negative length turns the stored direction round; the range still runs from 0 up to the
// absolute length. Below the distance tolerance the angle is lost, because the degenerate line
// points along x.
QV_EXPORT void QVLineByPtAngLen2d(GLine2d* line, const GPosition2d* point, double angle,
                                  double length, int* status) noexcept {
  qv::Frame frame(status);
  if (!frame.nonnull(line, point)) return;
  const GPosition2d end = polar(*point, angle, length);
  QVLineSetEndPoints2d(line, point, &end, frame.status());
  if (!frame.ok()) return;
  frame.post_validate(QVLineValid2d, line);
}

// p2 gives only the length, its distance from p1; the angle alone sets the direction. With p1 (0,
// 0), p2 (3, 4) and angle 0 the line ends at (5, 0).
QV_EXPORT void QVLineByPtPtAng2d(GLine2d* line, const GPosition2d* p1, const GPosition2d* p2,
                                 double angle, int* status) noexcept {
  qv::Frame frame("QVLnSEALn2d", status);
  if (!frame.nonnull(line, p1, p2)) return;
  const GPosition2d end = polar(*p1, angle, static_cast<double>(OvDistance(p1, p2)));
  QVLineSetEndPoints2d(line, p1, &end, frame.status());
  if (!frame.ok()) return;
  frame.post_validate(QVLineValid2d, line);
}

QV_EXPORT void QVLineByPtPtLen2d(GLine2d* line, const GPosition2d* p1, const GPosition2d* p2,
                                 double length, int* status) noexcept {
  qv::Frame frame(status);
  if (!frame.nonnull(line, p1, p2)) return;
  GPosition2d end = *p2;
  // A zero or NaN length means "up to p2". Otherwise p2 gives only the direction: (0, 0) towards
  // (0, 10) with length 4 ends at (0, 4). If the points coincide, atan2(0, 0) is 0 and the line
  // runs along x.
  if (length != 0.0 && !std::isnan(length))
    end = polar(*p1, std::atan2(p2->y - p1->y, p2->x - p1->x), length);
  QVLineSetEndPoints2d(line, p1, &end, frame.status());
  if (!frame.ok()) return;
  frame.post_validate(QVLineValid2d, line);
}

QV_EXPORT void QVLineByPtDirStEnd2d(GLine2d* line, const GPosition2d* point,
                                    const GUnitVector2d* direction, double start, double end,
                                    int* status) noexcept {
  qv::Frame frame("QVLnPDSE2d", status);
  if (!frame.nonnull(line, point, direction)) return;
  const double w = qv::working_domain();
  // Written as negated comparisons, so a NaN gets past this test and is left to the validation at
  // the end. Equal start and end are accepted.
  if (!frame.require(!(start > end) && !(std::fabs(point->x) > w) && !(std::fabs(point->y) > w)))
    return;
  QVLineSetRootPoint2d(line, point, frame.status());
  QVLineSetDirectionVector2d(line, direction, frame.status());
  // Assigned directly because QVLineSetStartParameter2d would compare it with line->end, which
  // still holds whatever the record contained before. The end setter then compares against this
  // new start.
  line->start = start;
  QVLineSetEndParameter2d(line, end, frame.status());
  frame.clear();  // the setters' verdicts do not count here
  frame.post_validate(QVLineValid2d, line);
}

QV_EXPORT void QVLineCopy2d(const GLine2d* source, GLine2d* destination, int* status) noexcept {
  qv::Frame frame("QVLnCopy2d", status);
  if (!frame.nonnull(source, destination)) return;
  *destination = *source;
  frame.post_validate(QVLineValid2d, destination);
}

QV_EXPORT void QVGLineReverse2d(const GLine2d* source, GLine2d* destination, int* status) noexcept {
  qv::Frame frame("QVLnRev2d", status);
  if (!frame.nonnull(source, destination)) return;
  // Negating and swapping the parameters keeps the segment in place around the same root. Range 2
  // to 5 becomes -5 to -2, and the new start, -5 along the negated direction, is the old end.
  const GLine2d s = *source;  // source and destination may be the same record
  *destination = GLine2d{.rootPoint = s.rootPoint,
                         .direction = {-s.direction.x, -s.direction.y},
                         .start = -s.end,
                         .end = -s.start};
  frame.post_validate(QVLineValid2d, destination);
}

QV_EXPORT void QVLineTransform2d(const GLine2d* line, const GTransf2d* transf, GLine2d* destination,
                                 int* status) noexcept {
  qv::Frame frame("QVLnTrn2d", status);
  if (!frame.nonnull(line, transf, destination)) return;
  const GLine2d l = *line;
  const double s = transf->scale;
  // The matrix is a rotation or reflection: the direction stays unit and lengths scale with s.
  *destination = GLine2d{.rootPoint = qv::transform_point(*transf, l.rootPoint),
                         .direction = qv::transform_direction(*transf, l.direction),
                         .start = s * l.start,
                         .end = s * l.end};
  frame.post_validate(QVLineValid2d, destination);
}

QV_EXPORT void QVLineExtendDistance2d(GLine2d* line, int atStart, double distance,
                                      int* status) noexcept {
  qv::Frame frame("QVLnExDst2d", status);
  if (!frame.nonnull(line)) return;
  // Taken before either end moves, as the limit for shortening. With range 0 to 5 and distance -7,
  // the start moves to 5 or the end moves to 0, never past the opposite end.
  const double len = line->end - line->start;
  // A negative distance shortens; the shortest result is a zero-length line at the other end.
  // A NaN distance is neither and leaves the line as it was.
  if (atStart) {
    if (distance >= 0.0) {
      line->start -= distance;
    } else if (distance < 0.0) {
      line->start += std::min(-distance, len);
    }
  } else {
    if (distance >= 0.0) {
      line->end += distance;
    } else if (distance < 0.0) {
      line->end += std::max(distance, -len);
    }
  }
  frame.post_validate(QVLineValid2d, line);
}

QV_EXPORT void QVLineExtendToPoint2d(GLine2d* line, int atStart, const GPosition2d* point,
                                     int* status) noexcept {
  qv::Frame frame("QVLnExPt2d", status);
  if (!frame.nonnull(line, point)) return;
  // Only the foot of the point counts, so the point may lie off the line. The chosen end moves to
  // that foot, which can shorten the line as well as extend it.
  const double t = qv::line::project(*line, qv::line::unit(*line), *point);
  if (atStart) {
    // A foot beyond the opposite end collapses the line to zero length there: range 0 to 5 with
    // the foot at 8 sets the start to 5. A NaN foot does the same.
    line->start = t < line->end ? t : line->end;
  } else {
    line->end = t >= line->start ? t : line->start;
  }
  frame.post_validate(QVLineValid2d, line);
}

// The cheap relations: conic centres, line directions and points on unbounded lines.
#include <qvgeom2d/relation.h>

#include <cmath>

#include "frame/frame.h"
#include "frame/tol.h"

namespace {

// Only the centres count, not radii, axes or sweep. The comparison is strict: centres exactly one
// tolerance apart are not concentric.
int centres_close(const GPosition2d& a, const GPosition2d& b) noexcept {
  return std::hypot(a.x - b.x, a.y - b.y) < qv::distance_tolerance() ? 1 : 0;
}

// The unit vector of a line's stored direction (the stored one may drift from unit length).
GVector2d unit_direction(const GLine2d& line) noexcept {
  // A stored direction of (3, 4) has length 5 and becomes (0.6, 0.8).
  const double n = std::hypot(line.direction.x, line.direction.y);
  // Written as a negation so that a NaN length also ends here, along with zero, before the
  // division.
  if (!(n > 0.0)) return GVector2d{0.0, 0.0};
  return GVector2d{line.direction.x / n, line.direction.y / n};
}

// `status` must not be null, as it is read back after the call; the callers pass their frame's.
int on_unbounded(const GLine2d* line, const GPosition2d* point, int* status) noexcept {
  double parameter = 0.0;
  GPosition2d foot{0.0, 0.0};
  int code = 0;
  QVLineIsPositionOnLine2d(line, point, &parameter, &foot, &code, status);
  // The status comes first, so a code left by a failed call is not taken for an answer. Codes 1
  // and 2 both count as on the line, any other as off it.
  return *status == QV_OK && (code == 1 || code == 2) ? 1 : 0;
}

}  // namespace

QV_EXPORT void QVTwoArcsConcentric2d(const GArc2d* arc1, const GArc2d* arc2, int* concentric,
                                     int* status) noexcept {
  qv::Frame frame("QV2ArcsCctr2d", status);
  if (!frame.nonnull(arc1, arc2, concentric)) return;
  *concentric = centres_close(arc1->ellipse.center, arc2->ellipse.center);
}

QV_EXPORT void QVTwoEllipsesConcentric2d(const GEllipse2d* ellipse1, const GEllipse2d* ellipse2,
                                         int* concentric, int* status) noexcept {
  qv::Frame frame("QV2ElsCctr2d", status);
  if (!frame.nonnull(ellipse1, ellipse2, concentric)) return;
  *concentric = centres_close(ellipse1->center, ellipse2->center);
}

QV_EXPORT void QVArcEllipseConcentric2d(const GArc2d* arc, const GEllipse2d* ellipse,
                                        int* concentric, int* status) noexcept {
  qv::Frame frame("QVArElCctr2d", status);
  if (!frame.nonnull(arc, ellipse, concentric)) return;
  *concentric = centres_close(arc->ellipse.center, ellipse->center);
}

QV_EXPORT void QVTwoLnsParallel2d(const GLine2d* line1, const GLine2d* line2, int* parallel,
                                  int* status) noexcept {
  qv::Frame frame("QV2LnsPrl2d", status);
  if (!frame.nonnull(line1, line2, parallel)) return;
  // Parallelism is judged on unit vectors, so the stored lengths of the two directions have no
  // influence on it.
  const GVector2d a = unit_direction(*line1), b = unit_direction(*line2);
  *parallel = OvVectorsParallel(&a, &b) ? 1 : 0;
}

QV_EXPORT void QVTwoLnsColinear2d(const GLine2d* line1, const GLine2d* line2, int* colinear,
                                  int* status) noexcept {
  qv::Frame frame("QV2LnsColr2d", status);
  if (!frame.nonnull(line1, line2, colinear)) return;
  *colinear = 0;
  // Two steps decide: the directions must be parallel, and then a single shared point is enough,
  // because parallel lines with a common point coincide.
  const GVector2d a = unit_direction(*line1), b = unit_direction(*line2);
  // Lines that are not parallel leave with 0 already stored, even if they cross at line1's root
  // point.
  if (!OvVectorsParallel(&a, &b)) return;
  *colinear = on_unbounded(line2, &line1->rootPoint, frame.status());
}

// The line's direction goes to the position test as stored, without the normalising used for pairs
// of lines. The result is 0 when that test fails, and the failure is left in the status.
QV_EXPORT void QVLnPtColinear2d(const GLine2d* line, const GPosition2d* point, int* colinear,
                                int* status) noexcept {
  qv::Frame frame("QVLnPtColr2d", status);
  if (!frame.nonnull(line, point, colinear)) return;
  *colinear = 0;
  *colinear = on_unbounded(line, point, frame.status());
}

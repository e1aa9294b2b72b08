// Nearest point of a line, bounded or unbounded, to a point.
#include <qvgeom2d/distance.h>

#include <cmath>

#include "frame/frame.h"
#include "frame/tol.h"
#include "frame/vec.h"

QV_EXPORT void QVMinDistInfLnPt2d(const GLine2d* line, const GPosition2d* point, int infinite,
                                  double* par, GPosition2d* foot, double* distance,
                                  int* status) noexcept {
  qv::Frame frame("QVMDILnPt2d", status);
  if (!frame.nonnull(line, point, par, foot, distance)) return;
  // The stored direction may be a little off unit length. The vector arithmetic is the vector
  // library's own doubles, done inline.
  const GUnitVector2d u = qv::vec::unit(GVector2d{line->direction.x, line->direction.y});
  const GPosition2d& root = line->rootPoint;
  const GVector2d v{point->x - root.x, point->y - root.y};
  const GVector2d uv{u.x, u.y}, n{-u.y, u.x};
  const double t = qv::vec::dot(v, uv);
  const double tol = qv::distance_tolerance();
  // An end reached within the tolerance is the end itself (the start wins when both apply).
  double end_par = t;
  bool at_end = false;
  if (infinite == 0) {
    if (t < line->start + tol) {
      end_par = line->start;
      at_end = true;
    } else if (t > line->end - tol) {
      end_par = line->end;
      at_end = true;
    }
  }
  *par = end_par;
  *foot = GPosition2d{root.x + end_par * u.x, root.y + end_par * u.y};
  *distance = at_end ? qv::vec::distance(*point, *foot) : std::fabs(qv::vec::dot(v, n));
}

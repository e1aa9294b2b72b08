// Rectangles against rectangles and ellipses, side by side: each side is the line from corner
// i to corner i + 1 (corner 4 = corner 0). Points within 1e-6 of one kept are dropped.
#include <qvgeom2d/intersect.h>

#include <cmath>

#include "analysis/intersect/intersect_internal.h"
#include "frame/frame.h"
#include "frame/tol.h"

namespace qv::isect {
namespace {

constexpr double kRectEps = 1e-6;
// The caller's array for two rectangles: 8 points stored, two work slots after the last.
constexpr int kRectRoom = 10;

bool close(const GPosition2d& a, const GPosition2d& b) noexcept {
  return static_cast<double>(OvDistance(&a, &b)) < kRectEps;
}

// The four sides of a rectangle.
[[nodiscard]] bool sides_of(const GRectangle2d& r, GLine2d sides[4], GPosition2d corners[5],
                            Frame& frame) noexcept {
  QVRectGetCorners2d(&r, corners, frame.status());
  if (!frame.ok()) return false;
  corners[4] = corners[0];
  for (int i = 0; i < 4; ++i) {
    QVLineByPtPt2d(&sides[i], &corners[i], &corners[i + 1], frame.status());
    if (!frame.ok()) return false;
  }
  return true;
}

}  // namespace
}  // namespace qv::isect

using namespace qv::isect;

QV_EXPORT void QVIntersectRectRect2d(GRectangle2d rectangle1, GRectangle2d rectangle2, int* overlap,
                                     int* numPoints, GPosition2d points[], int* status) noexcept {
  qv::Frame frame("QVXRcRc2d", status);
  if (!frame.nonnull(overlap, numPoints, points)) return;
  *overlap = 0;
  *numPoints = 0;
  GLine2d s1[4], s2[4];
  GPosition2d c1[5], c2[5];
  if (!sides_of(rectangle1, s1, c1, frame) || !sides_of(rectangle2, s2, c2, frame)) return;
  int count = 0, overlaps = 0;
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      // The two slots the line intersection writes must lie within the caller's room.
      if (count + 2 > kRectRoom) return frame.fail(QV_E_OVERFLOW);
      int n = 0, shared = 0;
      QVIntersectLnLn2d(&s1[i], &s2[j], &n, points + count, &shared, frame.status());
      if (!frame.ok()) return;
      if (!shared) {
        if (overlaps > 0 || n == 0) continue;
        bool dropped = false;
        for (int k = 0; k < count && !dropped; ++k) dropped = close(points[count], points[k]);
        if (!dropped) ++count;
        continue;
      }
      if (overlaps == 0) {
        points[0] = points[count];
        points[1] = points[count + 1];
        count = 2;
      } else if (close(points[count], points[count - 1])) {
        points[count - 1] = points[count + 1];  // the stretches join
      } else {
        count += 2;  // both ends appended, where the line intersection wrote them
      }
      ++overlaps;
      break;  // the other sides of rectangle 2 against this side are skipped
    }
  }
  *overlap = overlaps > 0 ? 1 : 0;
  *numPoints = count;
}

QV_EXPORT void QVIntersectRectEllipse2d(GRectangle2d rectangle, GEllipse2d ellipse, int* numPoints,
                                        GPosition2d points[8], int* status) noexcept {
  qv::Frame frame("QVXRcEl2d", status);
  if (!frame.nonnull(numPoints, points)) return;
  *numPoints = 0;
  GLine2d sides[4];
  GPosition2d c[5];
  if (!sides_of(rectangle, sides, c, frame)) return;
  const GPosition2d centre{0.5 * (c[0].x + c[2].x), 0.5 * (c[0].y + c[2].y)};
  const double reach = 0.5 * static_cast<double>(OvDistance(&c[0], &c[2])) +
                       static_cast<double>(OvLength(&ellipse.majorAxis));
  if (static_cast<double>(OvDistance(&centre, &ellipse.center)) > reach) return;
  GArc2d full{ellipse, 0.0, qv::kTwoPi};
  const GTypedCurve2d arc{&full, QV_TAG_ARC};
  int count = 0;
  for (GLine2d& side : sides) {
    const GTypedCurve2d line{&side, QV_TAG_LINE};
    int n = 0;
    double p1[2], p2[2];
    GPosition2d* at = points + count;
    QVIntersectInfLnAr2d(&line, &arc, 0, &n, at, p1, p2, frame.status());
    if (!frame.ok()) return;
    if (n == 2 && p1[1] < p1[0]) std::swap(at[0], at[1]);  // along the side
    if (n > 0 && count > 0 && close(at[0], points[count - 1])) {
      at[0] = at[1];
      --n;
    }
    count += n;
  }
  // The last side ends at corner 0, where the first one began.
  if (count > 1 && close(points[count - 1], points[0])) --count;
  *numPoints = count;
}

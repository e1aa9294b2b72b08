// The circle through three points.
#include <qvgeom2d/arc.h>
#include <qvgeom2d/ellipse.h>

#include "frame/frame.h"

// Writes a circle as an ellipse of ratio 1, its major axis laid along +x with the length from the
// found centre to p1, so that parameter 0 is the rightmost point.
QV_EXPORT void QVEllipseBy3Pt2d(const GPosition2d* p1, const GPosition2d* p2, const GPosition2d* p3,
                                GEllipse2d* ellipse, int* status) noexcept {
  qv::Frame frame("QVEl3Pt2d", status);
  if (!frame.nonnull(p1, p2, p3, ellipse)) return;
  GPosition2d c{};
  unsigned char orientation = 1;
  QVCircleCenter2d(p1, p2, p3, &c, &orientation, frame.status());  // collinear: its status
  // A failed centre leaves *ellipse untouched, while the validation at the end runs after it is
  // written.
  if (!frame.ok()) return;
  *ellipse = GEllipse2d{.center = c,
                        .majorAxis = {static_cast<double>(OvDistance(p1, &c)), 0.0},
                        .minorMajorRatio = 1.0,
                        .orientation = orientation};
  frame.post_validate(QVEllipseValid2d, ellipse);
}

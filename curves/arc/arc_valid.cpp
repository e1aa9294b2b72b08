// Validation of arcs: the angles, an arc of no length, then the checks of its ellipse.
#include <qvgeom2d/arc.h>

#include <cmath>

#include "curves/arc/arc_internal.h"
#include "frame/tol.h"
#include "frame/validate.h"

QV_EXPORT void QVArcValid2d(const GArc2d* arc, int* valid, int* status) noexcept {
  qv::validate(arc, QV_TAG_ARC, "QVArVal2d", valid, status, [&](qv::Checks& c) {
    c.fail_if(std::isnan(arc->endAngle), "GArc2d: end angle is NaN");
    c.fail_if(std::isnan(arc->startAngle), "GArc2d: start angle is NaN");
    GPosition2d s, e;
    QVArcGetEndPoints2d(arc, &s, &e, c.status());
    if (!c.ok()) return;
    const double d = qv::distance_tolerance();
    if (qv::arc::distance(s, e) < d) {
      // The ends meet: the arc has no length unless it runs (almost) a full turn.
      double delta = arc->ellipse.orientation == 1 ? arc->endAngle - arc->startAngle
                                                   : arc->startAngle - arc->endAngle;
      if (delta < 0.0) delta += qv::kTwoPi;
      c.fail_if(qv::arc::major_radius(arc->ellipse) * delta < d,
                "GArc2d: start point and end point are the same");
    }
    int ellipse_valid = 1;
    QVEllipseValid2d(&arc->ellipse, &ellipse_valid, c.status());
    if (!c.ok()) return;
    if (ellipse_valid == 0) c.invalidate();  // the ellipse has reported its messages
  });
}

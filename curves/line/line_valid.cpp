// Validation of bounded lines.
#include <qvgeom2d/line.h>

#include <cmath>

#include "frame/tol.h"
#include "frame/validate.h"

// The checks cover finite range, unit length and order of the bounds; start and end are not held
// to the working domain.
QV_EXPORT void QVLineValid2d(const GLine2d* line, int* valid, int* status) noexcept {
  qv::validate(line, QV_TAG_LINE, "QVLnVal2d", valid, status, [&](qv::Checks& c) {
    const double w = qv::working_domain(), d = qv::distance_tolerance();
    const GPosition2d& p = line->rootPoint;
    const GUnitVector2d& u = line->direction;
    // Comparisons with NaN are false, so the range test below would let one pass.
    c.fail_if(std::isnan(p.x) || std::isnan(p.y), "GLine2d: root point coordinate is NaN");
    c.fail_if(std::fabs(p.x) > w || std::fabs(p.y) > w,
              "GLine2d: root point coordinate is outside working_domain");
    c.fail_if(std::isnan(u.x) || std::isnan(u.y), "GLine2d: direction coordinate is NaN");
    c.fail_if(std::isnan(line->start) || std::isnan(line->end), "GLine2d: start or end is NaN");
    // Direction (1, 1) has length 1.414 and is off by 0.414.
    c.fail_if(std::fabs(std::sqrt(u.x * u.x + u.y * u.y) - 1.0) > d,
              "GLine2d: direction vector is not a unit vector");
    // Equal bounds pass.
    c.fail_if(line->start > line->end, "GLine2d: start > end");
  });
}

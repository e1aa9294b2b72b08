// Validation of ellipses.
#include <qvgeom2d/ellipse.h>

#include <cmath>

#include "curves/ellipse/ellipse_internal.h"
#include "frame/tol.h"
#include "frame/validate.h"

// Tests an ellipse record field by field inside the callback run by validate, handing each failing
// condition to the checker with its own message.
QV_EXPORT void QVEllipseValid2d(const GEllipse2d* ellipse, int* valid, int* status) noexcept {
  qv::validate(ellipse, QV_TAG_ELLIPSE, "QVElVal2d", valid, status, [&](qv::Checks& c) {
    const double d = qv::distance_tolerance(), e = qv::relative_tolerance();
    const GPosition2d& p = ellipse->center;
    const GVector2d& M = ellipse->majorAxis;
    const double ratio = ellipse->minorMajorRatio;
    const double major = qv::ellipse::major_radius(*ellipse);
    const double minor = major * ratio;
    // NaN needs its own tests: every ordered comparison with NaN is false, so the radius limits
    // below would let it through.
    c.fail_if(std::isnan(p.x) || std::isnan(p.y), "GEllipse2d: center coordinate is NaN");
    c.fail_if(std::isnan(M.x) || std::isnan(M.y), "GEllipse2d: majorAxis coordinate is NaN");
    c.fail_if(std::isnan(ratio), "GEllipse2d: minorMajorRatio is NaN");
    c.fail_if(major < e, "GEllipse2d: majorAxis length is zero");
    c.fail_if(minor < e, "GEllipse2d: minor length is zero");
    c.fail_if(major < d && minor < d, "GEllipse2d: major and minor lengths are < dist_tol");
    c.fail_if(ellipse->orientation > 1, "GEllipse2d: orientation out of range");
    // A ratio above 1 is accepted: the setters that keep the minor radius produce it.
    const GVector2d x_axis{1.0, 0.0};
    // Turning the axis of a circle leaves its shape unchanged but moves parameter 0, so circles
    // are held to one axis direction; true ellipses may point anywhere.
    c.fail_if(qv::ellipse::is_circle(*ellipse) && OvVectorsParallel(&M, &x_axis) == 0,
              "GEllipse2d: majorAxis is not along x axis");
  });
}

// Validation of rectangles (the anchor point is not checked).
#include <qvgeom2d/rectangle.h>

#include <cmath>

#include "frame/tol.h"
#include "frame/validate.h"

QV_EXPORT void QVRectangleValid2d(const GRectangle2d* rectangle, int* valid, int* status) noexcept {
  qv::validate(rectangle, QV_TAG_RECTANGLE, "QVRcVal2d", valid, status, [&](qv::Checks& c) {
    const GVector2d& w = rectangle->widthVector;
    const double ratio = rectangle->heightWidthRatio;
    c.fail_if(std::isnan(w.x) || std::isnan(w.y), "GRectangle2d: width vector coordinate is NAN");
    // NaN needs its own test, because every ordered comparison with it is false and the ratio
    // check below would let it through.
    c.fail_if(std::isnan(ratio), "GRectangle2d: heightwidthRatio is NAN");
    c.fail_if(OvIsZeroVector(&w) != 0, "GRectangle2d: width vector is NULL");
    // The absolute value admits negative ratios: -0.5 is as valid as 0.5.
    c.fail_if(std::fabs(ratio) < qv::relative_tolerance(),
              "GRectangle2d: ratio < relativeTolerance");
  });
}

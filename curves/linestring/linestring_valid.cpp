// Validation of line strings.
#include <qvgeom2d/linestring.h>

#include <cmath>

#include "frame/validate.h"

QV_EXPORT void QVLineStringValid2d(const GLineString2d* lineString, int* valid,
                                   int* status) noexcept {
  // Without an array only the pointer check applies, and there is nothing to dump: the message
  // is reported inside the frame but the verdict is set after it, so that no dump is written.
  bool no_points = false;
  qv::validate(lineString, QV_TAG_LINE_STRING, "QVLSVal2d", valid, status, [&](qv::Checks& c) {
    if (!lineString->pPoints) {
      no_points = true;
      OvReportMessage(nullptr, "GLineString2d: NULL pointer", 1);
      return;
    }
    c.fail_if(lineString->numPoints < 2, "GLineString2d: num points < 2");
    for (int32_t i = 0; i < lineString->numPoints; ++i) {
      const GPosition2d& p = lineString->pPoints[i];
      c.fail_if(std::isnan(p.x) || std::isnan(p.y), "GLineString2d: point has NaN coordinate");
    }
    c.fail_if(lineString->scope > 4 && lineString->scope != 6, "GLineString2d: scope out of range");
    c.fail_if(lineString->form > 6, "GLineString2d: form out of range");
  });
  if (no_points) *valid = 0;  // the checks ran, so the frame has seen a verdict pointer
}

// The extent of a linear exchange record.
#include "platform/kelbra/core/extent.h"

#include <kelbra/geom.h>

#include "platform/kelbra/api/curve_view.h"

extern "C" {

// Finds the two end points of a curve that is a straight line. They are computed into local arrays
// and copied out only on success, so a failed call leaves the caller's points unchanged.
KB_API void KbCurveLinearExtent(int* rc, const TAVbsp_curve* curve, double p0[3],
                                double p1[3]) noexcept {
  int local = KB_OK;
  if (!rc) rc = &local;
  kelbra::CurveView view;
  *rc = kelbra::api::view_of(curve, &view);
  if (*rc != KB_OK) return;
  if (!p0 || !p1) {
    *rc = KB_E_INVALID;
    return;
  }
  double a[3] = {0, 0, 0}, b[3] = {0, 0, 0};
  *rc = kelbra::linear_extent(view, a, b);
  if (*rc != KB_OK) return;
  for (int d = 0; d < 3; ++d) {
    p0[d] = a[d];
    p1[d] = b[d];
  }
}

}  // extern "C"

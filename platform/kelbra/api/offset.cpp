// The offset of an exchange record: the side from the side point, the kernel's cubic offset.
#include "platform/kelbra/core/offset.h"

#include <kelbra/memory.h>
#include <kelbra/offset.h>
#include <kelbra/settings.h>

#include <climits>
#include <cmath>
#include <cstring>

#include "platform/kelbra/api/kernel_memory.h"
#include "platform/kelbra/api/null_args.h"
#include "platform/kelbra/api/record_view.h"
#include "platform/kelbra/core/closest.h"

namespace {

// +1 when the point lies left of the curve's running direction at its nearest point, -1 right,
// 0 within `tol` of the curve; a kelbra code in *rc on failure.
double side_of(const kelbra::CurveView& v, const double side[3], double tol, int* rc) noexcept {
  kelbra::ClosestPoint near;
  *rc = kelbra::closest_point(v, {side, 3}, &near);
  if (*rc != KB_OK) return 0.0;
  // The negated test also returns 0 for a NaN distance.
  if (!(near.distance > tol)) return 0.0;
  double out[3 * 2];
  *rc = kelbra::evaluate(v, near.parameter, 1, out);
  if (*rc != KB_OK) return 0.0;
  // The z component of tangent x (side - nearest point); out[3] and out[4] are the x and y of the
  // first derivative. With tangent (1, 0) and the point 2 above the curve it is 1 * 2 - 0 * 0 = 2,
  // so left.
  const double cr = out[3] * (side[1] - near.point[1]) - out[4] * (side[0] - near.point[0]);
  if (cr == 0.0 || !std::isfinite(cr)) return 0.0;
  return cr > 0.0 ? 1.0 : -1.0;
}

}  // namespace

extern "C" {

// Only the magnitude of distance counts; the side point alone picks the direction.
KB_API void KbCurveOffset(int* rc, const TAVbsp_curve* curve, double distance, const double side[3],
                          double tolerance, TAVbsp_curve** offset) noexcept {
  if (kelbra::api::refuse_null(rc, curve, side, offset)) return;
  *offset = nullptr;
  int code = KB_OK;
  auto done = [&](int c) {
    if (rc) *rc = c;
  };
  if (!kelbra::api::usable(curve) || !std::isfinite(distance) || !(std::fabs(distance) > 0.0) ||
      !std::isfinite(tolerance) || !(tolerance > 0.0) || !std::isfinite(side[0]) ||
      !std::isfinite(side[1]))
    return done(KB_E_INVALID);
  const kelbra::CurveView v = kelbra::api::view_of(*curve);
  // The side point's z is dropped, which is why only its x and y are checked above.
  const double flat[3] = {side[0], side[1], 0.0};
  // What counts as on the curve is decided by the library's own setting, not by the tolerance
  // argument, which goes to the offset itself.
  const double sign = side_of(v, flat, KbGetTolerance(1), &code);
  if (code != KB_OK) return done(code);
  if (sign == 0.0) return done(KB_E_INVALID);
  kelbra::OffsetOutput out;
  const int result = kelbra::offset_curve(v, sign * std::fabs(distance), tolerance,
                                          kelbra::api::kWorkMemory, &out);
  // KB_E_DOMAIN still comes with a usable output: the record is built and returned beside that
  // code, so the caller owns *offset although rc reports an error.
  if (result != KB_OK && result != KB_E_DOMAIN) return done(result);
  TAVbsp_curve* made = nullptr;
  KbCurveAlloc(4, static_cast<int>(out.num_poles), 0, 0, &made, &code);
  if (code == KB_OK) {
    std::memcpy(made->poles, out.poles, 3 * out.num_poles * sizeof(double));
    std::memcpy(made->knots, out.knots, (out.num_poles + 4) * sizeof(double));
    made->planar = 1;
    made->closed = curve->closed;
    *offset = made;
  }
  // The record holds copies by now, so the kernel's arrays are released whether or not its
  // allocation succeeded; an allocation error takes precedence over the kernel's code.
  kelbra::release_offset(kelbra::api::kWorkMemory, &out);
  done(code == KB_OK ? result : code);
}

}  // extern "C"

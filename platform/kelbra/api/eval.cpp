// Evaluation and curvature of the exchange record.
#include "platform/kelbra/core/eval.h"

#include <kelbra/eval.h>
#include <kelbra/settings.h>

#include <cmath>
#include <cstddef>

#include "platform/kelbra/api/curve_view.h"
#include "platform/kelbra/core/curvature.h"

namespace kelbra::api {

// Checks curve records and evaluates points, derivatives and curvature on them. Each evaluation
// first has its record turned into a view that borrows the record's arrays without copying, so the
// record must outlive the view. The view may be used only after KB_OK, because its fields are
// filled before the last check runs.
int view_of(const TAVbsp_curve* curve, CurveView* view) noexcept {
  if (!curve) return KB_E_INVALID;
  if (curve->order > kMaxOrder) return KB_E_ORDER;
  if (curve->order < 1 || curve->num_poles < curve->order || !curve->poles || !curve->knots ||
      curve->num_knots != curve->order + curve->num_poles || (curve->rational && !curve->weights))
    return KB_E_INVALID;
  view->order = curve->order;
  view->dim = 3;
  view->num_poles = static_cast<std::size_t>(curve->num_poles);
  view->poles = curve->poles;
  view->weights = curve->rational ? curve->weights : nullptr;
  view->homogeneous = curve->rational != 0;
  view->knots = std::span<const double>(curve->knots, static_cast<std::size_t>(curve->num_knots));
  return check_view(*view);
}

double arc_tolerance(double tol) noexcept {
  // NaN needs its own test, as it would pass the comparison with zero.
  if (std::isnan(tol) || tol < 0.0) return -1.0;
  return tol == 0.0 ? KbGetTolerance(15) : tol;
}

}  // namespace kelbra::api

extern "C" {

KB_API void KbCurveEvalDeriv(const TAVbsp_curve* curve, double t, int nDeriv, double* out,
                             int* rc) noexcept {
  int local = KB_OK;
  if (!rc) rc = &local;
  kelbra::CurveView view;
  *rc = kelbra::api::view_of(curve, &view);
  if (*rc != KB_OK) return;
  // The view is checked: the span and the evaluation directly.
  if (!out || nDeriv < 0 || nDeriv > kelbra::kMaxDeriv || !std::isfinite(t)) {
    *rc = KB_E_INVALID;
    return;
  }
  // The parameter is known to be finite here, so the span search compares real numbers only.
  const std::size_t s = kelbra::find_span(view.knots, view.order, view.num_poles, t);
  *rc = kelbra::evaluate_on_span(view, s, t, nDeriv, out);
}

KB_API void KbCurveCurvature(const TAVbsp_curve* curve, int count, const double* params,
                             double scale, KbCurvatureInfo* out, int* rc) noexcept {
  int local = KB_OK;
  if (!rc) rc = &local;
  kelbra::CurveView view;
  *rc = kelbra::api::view_of(curve, &view);
  if (*rc != KB_OK) return;
  // At least one parameter is required, and the negated comparison is paired with isfinite so that
  // only a positive finite scale passes.
  if (count < 1 || !params || !out || !std::isfinite(scale) || !(scale > 0.0)) {
    *rc = KB_E_INVALID;
    return;
  }
  for (int i = 0; i < count; ++i) {
    kelbra::Curvature k;
    *rc = kelbra::curvature_at(view, params[i], &k);
    if (*rc != KB_OK) return;
    KbCurvatureInfo& info = out[i];
    // The reciprocal is taken after scaling: radius 2 at scale 10 gives 20 and 0.05. Without a
    // positive radius, -1 marks its absence and the second value carries the kernel's code.
    if (k.radius > 0.0) {
      info.radius = k.radius * scale;
      info.second = 1.0 / info.radius;
    } else {
      info.radius = -1.0;
      info.second = k.curvature;  // 0 straight, -1 without tangent
    }
    for (int d = 0; d < 3; ++d) info.centre[d] = k.centre[d];
  }
}

}  // extern "C"

// Arc length, arc distance and the point at a ratio of the length, on the exchange record.
#include "platform/kelbra/core/arclength.h"

#include <kelbra/eval.h>

#include <cmath>

#include "platform/kelbra/api/curve_view.h"

extern "C" {

KB_API void KbCurveArcLength(const TAVbsp_curve* curve, double tol, double* length,
                             int* rc) noexcept {
  int local = KB_OK;
  // A null rc is replaced by a local, so the lines below can write *rc unconditionally; such a
  // caller gets no failure code.
  if (!rc) rc = &local;
  kelbra::CurveView view;
  *rc = kelbra::api::view_of(curve, &view);
  // The view must be filled before its domain limits are read, so a rejected record ends the call
  // here with length unwritten.
  if (*rc != KB_OK) return;
  *rc = kelbra::arc_length(view, kelbra::domain_start(view), kelbra::domain_end(view),
                           kelbra::api::arc_tolerance(tol), length);
}

KB_API void KbCurveArcLengthBetween(const TAVbsp_curve* curve, double t0, double t1, double tol,
                                    double* length, int* rc) noexcept {
  int local = KB_OK;
  if (!rc) rc = &local;
  kelbra::CurveView view;
  *rc = kelbra::api::view_of(curve, &view);
  if (*rc != KB_OK) return;
  *rc = kelbra::arc_length(view, t0, t1, kelbra::api::arc_tolerance(tol), length);
}

KB_API void KbCurveArcDistance(const TAVbsp_curve* curve, double tStart, double distance,
                               double tToward, double tol, double* t, int* rc) noexcept {
  int local = KB_OK;
  if (!rc) rc = &local;
  kelbra::CurveView view;
  *rc = kelbra::api::view_of(curve, &view);
  if (*rc != KB_OK) return;
  *rc = kelbra::arc_distance(view, tStart, distance, tToward, kelbra::api::arc_tolerance(tol), t);
}

KB_API void KbCurvePointAtLengthRatio(const TAVbsp_curve* curve, double ratio, double tol,
                                      double pos[3], double* param, int* rc) noexcept {
  int local = KB_OK;
  if (!rc) rc = &local;
  kelbra::CurveView view;
  *rc = kelbra::api::view_of(curve, &view);
  if (*rc != KB_OK) return;
  // The ratio may stray 1e-12 beyond either end, so a sum that rounds to 1.0000000000000002 is
  // still accepted. A NaN would slip through both comparisons, hence isfinite.
  if (!pos || !param || !std::isfinite(ratio) || ratio < -1e-12 || ratio > 1.0 + 1e-12) {
    *rc = KB_E_INVALID;
    return;
  }
  double t = 0.0;
  *rc = kelbra::parameter_at_length_ratio(view, ratio, kelbra::api::arc_tolerance(tol), &t);
  // Without a parameter there is nothing to evaluate, and neither output has been touched yet.
  if (*rc != KB_OK) return;
  *rc = kelbra::evaluate(view, t, 0, pos);
  // The parameter is handed out only once its point has been evaluated, so param keeps its old
  // value on failure, whereas pos was passed straight to the evaluation.
  if (*rc == KB_OK) *param = t;
}

}  // extern "C"

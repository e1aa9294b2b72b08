// Evaluation of the exchange record at many parameters.
#include "platform/kelbra/core/eval_many.h"

#include <kelbra/eval.h>

#include "platform/kelbra/api/curve_view.h"

extern "C" {

// Evaluates a curve record at a list of parameters in a single kernel call, after checking the
// record and the arrays. A count of zero is accepted, and the arrays may then be null.
KB_API void KbCurveEvalMany(const TAVbsp_curve* curve, int count, const double* params, int nDeriv,
                            double* out, int* rc) noexcept {
  int local = KB_OK;
  if (!rc) rc = &local;
  kelbra::CurveView view;
  *rc = kelbra::api::view_of(curve, &view);
  if (*rc != KB_OK) return;
  if (count < 0 || (count > 0 && (!params || !out))) {
    *rc = KB_E_INVALID;
    return;
  }
  *rc = kelbra::evaluate_many(view, {params, static_cast<std::size_t>(count)}, nDeriv, out);
}

}  // extern "C"

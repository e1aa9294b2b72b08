// One-sided evaluation and the discontinuity search on exchange records.
#include "platform/kelbra/core/continuity.h"

#include <kelbra/continuity.h>
#include <kelbra/memory.h>
#include <kelbra/settings.h>

#include "platform/kelbra/api/curve_view.h"

extern "C" {

// Evaluates a curve record from one side of a parameter and lists the parameters where the
// requested continuity fails. Both entry points turn the record into a checked view first and
// leave the mathematics to the kernel. The search hands its caller an array to own, and reports
// zero hits and a null array when it fails after its pointer check.
KB_API void KbCurveEvalSided(int* rc, const TAVbsp_curve* curve, double t, int nDeriv, int side,
                             double* out) noexcept {
  int local = KB_OK;
  if (!rc) rc = &local;
  kelbra::CurveView view;
  *rc = kelbra::api::view_of(curve, &view);
  if (*rc != KB_OK) return;
  *rc = kelbra::evaluate_sided(view, t, nDeriv, side, out);
}

KB_API void KbCurveFindDiscont(int* rc, const TAVbsp_curve* curve, int continuity, double tol,
                               int* numFound, double** params) noexcept {
  int local = KB_OK;
  if (!rc) rc = &local;
  if (!numFound || !params) {
    *rc = KB_E_INVALID;
    return;
  }
  *numFound = 0;
  *params = nullptr;
  kelbra::CurveView view;
  *rc = kelbra::api::view_of(curve, &view);
  if (*rc != KB_OK) return;
  // The negated test sends NaN, like zero and negative values, to the configured tolerance.
  if (!(tol > 0.0)) tol = KbGetTolerance(1);
  std::size_t count = 0;
  *rc = kelbra::find_discontinuities(view, continuity, tol, nullptr, 0, &count);
  if (*rc == KB_OK || count == 0) return;
  // The first pass had no array, so KB_E_CAPACITY only says that hits exist; the second pass fills
  // an array of exactly that count.
  if (*rc != KB_E_CAPACITY) return;
  auto* found = static_cast<double*>(KbCalloc(static_cast<int>(count), sizeof(double)));
  if (!found) {
    *rc = KB_E_NO_MEMORY;
    return;
  }
  *rc = kelbra::find_discontinuities(view, continuity, tol, found, count, &count);
  if (*rc != KB_OK) {
    KbFree(found);
    return;
  }
  *numFound = static_cast<int>(count);
  *params = found;
}

}  // extern "C"

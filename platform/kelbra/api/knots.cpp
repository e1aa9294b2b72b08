// Boehm knot insertion on the exchange record: a new record, the source untouched.
#include "platform/kelbra/core/knots.h"

#include <kelbra/eval.h>

#include <climits>

#include "platform/kelbra/api/curve_view.h"

extern "C" {

// Hands the new record over only once the kernel has filled it, so a failure after the null test
// leaves *result null.
KB_API void KbCurveInsertKnot(int* rc, const TAVbsp_curve* curve, double t, int times,
                              TAVbsp_curve** result) noexcept {
  int local = KB_OK;
  if (!rc) rc = &local;
  if (!result) {
    *rc = KB_E_INVALID;
    return;
  }
  *result = nullptr;
  kelbra::CurveView view;
  *rc = kelbra::api::view_of(curve, &view);
  if (*rc != KB_OK) return;
  if (times < 0 || times > INT_MAX - curve->num_knots) {
    *rc = KB_E_INVALID;
    return;
  }
  kelbra::InsertInput in;
  in.order = view.order;
  in.dim = 3;
  in.num_poles = view.num_poles;
  in.knots = view.knots;
  in.poles = view.poles;
  in.weights = view.weights;
  // The arguments are checked before anything is allocated.
  const int s = kelbra::knot_multiplicity(view.knots, t);
  // t must lie strictly inside the domain, and a NaN fails the negated test. Multiplicity may
  // reach order - 1 at most: at order 4, a knot already present once takes two more (1 + 2 = 3),
  // but not three.
  if (!(view.knots[view.num_poles] > t &&
        t > view.knots[static_cast<std::size_t>(view.order) - 1]) ||
      s + times > view.order - 1) {
    *rc = KB_E_INVALID;
    return;
  }
  TAVbsp_curve* out = nullptr;
  KbCurveAlloc(curve->order, curve->num_poles + times, curve->rational, 0, &out, rc);
  if (*rc != KB_OK) return;
  *rc = kelbra::insert_knot(in, t, times, out->knots, out->poles, out->weights);
  if (*rc != KB_OK) {
    // KbCurveFree writes KB_OK to its rc, so a separate variable keeps the kernel's error code for
    // the caller.
    int ignored = KB_OK;
    KbCurveFree(out, &ignored);
    return;
  }
  // KbCurveAlloc sets the order, counts and rational flag; these remaining flags have to be
  // carried over by hand.
  out->periodic = curve->periodic;
  out->non_uniform = curve->non_uniform;
  out->planar = curve->planar;
  out->closed = curve->closed;
  out->num_boundaries = 0;
  out->boundaries = nullptr;
  *result = out;
}

}  // extern "C"

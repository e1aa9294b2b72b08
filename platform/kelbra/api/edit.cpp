// Record rebuilds: order elevation, Bezier form, clamping and knot removal on exchange records.
// New poles are computed into work arrays of this library's allocator and then copied into the
// record, whose arrays the caller sized.
#include <kelbra/edit.h>
#include <kelbra/memory.h>
#include <kelbra/settings.h>

#include <climits>
#include <cmath>
#include <cstring>

#include "platform/kelbra/api/curve_view.h"
#include "platform/kelbra/core/extend.h"
#include "platform/kelbra/core/refine.h"
#include "platform/kelbra/core/remove.h"

namespace {

// Work arrays for `poles` poles of three coordinates, their weights and `knots` knots.
class Work {
 public:
  // One block holds three arrays in a row. For 4 poles and 8 knots it has 4 * 4 + 8 = 24 doubles:
  // coordinates from 0, weights from 12, knots from 16. A refused size or a failed allocation
  // leaves every pointer null.
  Work(long long poles, long long knots) noexcept {
    if (poles < 1 || knots < 1 || poles > INT_MAX / 32 || knots > INT_MAX / 8) return;
    block_ = static_cast<double*>(KbWorkAlloc(
        static_cast<int>((4 * poles + knots) * static_cast<long long>(sizeof(double)))));
    if (!block_) return;
    poles_ = block_;
    weights_ = block_ + 3 * poles;
    knots_ = weights_ + poles;
  }
  ~Work() {
    if (block_) KbWorkFree(block_);
  }
  // The destructor frees the block, so a copied object would free it a second time.
  Work(const Work&) = delete;
  Work& operator=(const Work&) = delete;
  // Must be tested before the accessors are used, since they return null after a failed
  // construction.
  [[nodiscard]] bool ok() const noexcept { return block_ != nullptr; }
  double* poles() noexcept { return poles_; }
  double* weights() noexcept { return weights_; }
  double* knots() noexcept { return knots_; }

 private:
  double* block_ = nullptr;
  double* poles_ = nullptr;
  double* weights_ = nullptr;
  double* knots_ = nullptr;
};

// Writes order, sizes and arrays of a rebuilt curve into the record.
void write_back(TAVbsp_curve* curve, int order, std::size_t num_poles, const double* poles,
                const double* weights, const double* knots) noexcept {
  // The record's arrays must already hold the new sizes, because nothing is reallocated here;
  // callers compare sizes before they get this far. Whether weights are copied depends on the
  // record's own rational flag, so that flag must be set before the call.
  std::memcpy(curve->poles, poles, 3 * num_poles * sizeof(double));
  if (curve->rational) std::memcpy(curve->weights, weights, num_poles * sizeof(double));
  std::memcpy(curve->knots, knots, (num_poles + static_cast<std::size_t>(order)) * sizeof(double));
  curve->order = static_cast<int16_t>(order);
  curve->num_poles = static_cast<int32_t>(num_poles);
  curve->num_knots = static_cast<int32_t>(num_poles) + order;
  // Cleared for every rebuild; a caller whose knots may still be periodic has to set the flag
  // again afterwards.
  curve->periodic = 0;
}

// Rebuilds `curve` on `knots` of `order` (refit_poles) into itself.
int rebuild_in_place(TAVbsp_curve* curve, const kelbra::CurveView& view, int order,
                     const double* knots, std::size_t num_knots) noexcept {
  // Poles are knots minus order, so 11 knots of order 4 give 7 poles.
  const std::size_t n = num_knots - static_cast<std::size_t>(order);
  // The view still reads the curve's own arrays during the refit, so the new poles go to separate
  // memory. They are copied back only on success, which leaves the curve unchanged after a
  // failure.
  Work out(static_cast<long long>(n), static_cast<long long>(num_knots));
  if (!out.ok()) return KB_E_NO_MEMORY;
  const kelbra::PoleOut po{out.poles(), view.weights ? out.weights() : nullptr};
  if (const int rc = kelbra::refit_poles(view, order, {knots, num_knots}, po); rc != KB_OK)
    return rc;
  write_back(curve, order, n, out.poles(), out.weights(), knots);
  return KB_OK;
}

// A copy of the record with both ends clamped (a new record; free with KbCurveFree).
int clamped_copy(const TAVbsp_curve* source, TAVbsp_curve** copy) noexcept {
  int rc = KB_OK;
  KbCurveCopy(&rc, source, copy);
  if (rc != KB_OK) return rc;
  KbCurveClampEnds(&rc, *copy);
  // A copy that could not be clamped is freed here, so the caller owns a record only when KB_OK is
  // returned.
  if (rc != KB_OK) {
    int ignored = KB_OK;
    KbCurveFree(*copy, &ignored);
    *copy = nullptr;
  }
  return rc;
}

// The curve extended by the kind given into `target` (arrays sized for its num_poles).
int extend_into(const TAVbsp_curve* source, int atStart, double distance, int kind,
                TAVbsp_curve* target) noexcept {
  // The extension works on a clamped copy, which keeps the source untouched and lets a periodic or
  // unclamped curve be extended from its true end.
  TAVbsp_curve* clamped = nullptr;
  if (const int rc = clamped_copy(source, &clamped); rc != KB_OK) return rc;
  kelbra::CurveView view;
  int rc = kelbra::api::view_of(clamped, &view);
  kelbra::CurveArrays out;
  // On entry the target's num_poles is its capacity; it becomes the real count only after the
  // extension succeeds.
  out.capacity = static_cast<std::size_t>(target->num_poles);
  out.poles = target->poles;
  out.weights = clamped->rational ? target->weights : nullptr;
  out.knots = target->knots;
  bool partial = false;
  // A failed view skips the extension but still runs on to the release of the clamped copy below.
  if (rc == KB_OK)
    rc = kind == KB_EXTEND_POLY
             ? kelbra::extend_polynomial(view, atStart != 0, distance, &out, &partial)
             : kelbra::extend_straight(view, atStart != 0, distance, &out);
  if (rc == KB_OK) {
    target->order = clamped->order;
    target->num_poles = static_cast<int32_t>(out.num_poles);
    target->num_knots = target->num_poles + target->order;
    target->rational = clamped->rational;
    target->periodic = 0;
    target->closed = 0;
    target->planar = clamped->planar;
    target->non_uniform = 1;
    if (!clamped->rational) target->weights = nullptr;
    // KB_E_DOMAIN is set after the target has been filled in: it marks an extension that was only
    // partly possible, and the record is still complete.
    if (partial) rc = KB_E_DOMAIN;
  }
  int ignored = KB_OK;
  KbCurveFree(clamped, &ignored);
  return rc;
}

}  // namespace

extern "C" {

KB_API void KbCurveRaiseDegree(int* rc, TAVbsp_curve* curve, int newDegree, int capacity) noexcept {
  int local = KB_OK;
  if (!rc) rc = &local;
  kelbra::CurveView view;
  *rc = kelbra::api::view_of(curve, &view);
  if (*rc != KB_OK) return;
  // Tested on the degree itself, before 1 is added, so that a huge value cannot overflow.
  if (newDegree >= kelbra::kMaxOrder) {  // order newDegree + 1 above the limit
    *rc = KB_E_ORDER;
    return;
  }
  if (newDegree < curve->order - 1 || capacity < curve->num_poles) {
    *rc = KB_E_INVALID;
    return;
  }
  // Asking for the present degree succeeds and leaves the record as it is.
  if (newDegree == curve->order - 1) return;
  // Going from order 4 to degree 5 takes 5 + 1 - 4 = 2 elevations.
  const int times = newDegree + 1 - curve->order;
  const std::size_t count = kelbra::elevated_knot_count(view, times);
  // The poles needed are the knot count minus the new order: 12 knots at degree 5 make 12 - 6 = 6.
  // The check comes before any write, so a record that is too small stays intact.
  if (count - static_cast<std::size_t>(newDegree + 1) > static_cast<std::size_t>(capacity)) {
    *rc = KB_E_CAPACITY;
    return;
  }
  // Only the knot part is used; the pole count is 1 because Work refuses anything less.
  Work knots(1, static_cast<long long>(count));
  if (!knots.ok()) {
    *rc = KB_E_NO_MEMORY;
    return;
  }
  (void)kelbra::elevated_knots(view, times, knots.knots());
  *rc = rebuild_in_place(curve, view, newDegree + 1, knots.knots(), count);
}

KB_API void KbCurveToBezierForm(int* rc, const TAVbsp_curve* source,
                                TAVbsp_curve* target) noexcept {
  int local = KB_OK;
  if (!rc) rc = &local;
  kelbra::CurveView view;
  *rc = kelbra::api::view_of(source, &view);
  if (*rc != KB_OK) return;
  if (!target || !target->poles || !target->knots || target->order != source->order ||
      (source->rational && !target->weights)) {
    *rc = KB_E_INVALID;
    return;
  }
  const std::size_t count = kelbra::bezier_knot_count(view);
  const std::size_t n = count - static_cast<std::size_t>(source->order);
  // The target's num_poles states its capacity on entry and is replaced by the real count at the
  // end. The sign is tested first, since a negative value cast to an unsigned size would look
  // enormous.
  if (target->num_poles < 0 || n > static_cast<std::size_t>(target->num_poles)) {
    *rc = KB_E_CAPACITY;
    return;
  }
  Work out(static_cast<long long>(n), static_cast<long long>(count));
  if (!out.ok()) {
    *rc = KB_E_NO_MEMORY;
    return;
  }
  (void)kelbra::bezier_knots(view, out.knots());
  const kelbra::PoleOut po{out.poles(), view.weights ? out.weights() : nullptr};
  *rc = kelbra::refit_poles(view, source->order, {out.knots(), count}, po);
  if (*rc != KB_OK) return;
  // The rational flag has to be set before write_back, which reads it to decide whether the
  // weights are copied.
  target->rational = source->rational;
  target->non_uniform = source->non_uniform;
  target->planar = source->planar;
  target->closed = source->closed;
  write_back(target, source->order, n, out.poles(), out.weights(), out.knots());
}

KB_API void KbCurveClampEnds(int* rc, TAVbsp_curve* curve) noexcept {
  int local = KB_OK;
  if (!rc) rc = &local;
  kelbra::CurveView view;
  *rc = kelbra::api::view_of(curve, &view);
  if (*rc != KB_OK) return;
  Work knots(1, curve->num_knots);
  if (!knots.ok()) {
    *rc = KB_E_NO_MEMORY;
    return;
  }
  const std::size_t count = kelbra::clamped_knots(view, knots.knots());
  // Identical bytes mean the ends were clamped already, so the poles need no refit and only the
  // periodic flag is cleared.
  if (std::memcmp(knots.knots(), curve->knots, count * sizeof(double)) == 0) {
    curve->periodic = 0;
    return;
  }
  *rc = rebuild_in_place(curve, view, curve->order, knots.knots(), count);
}

KB_API void KbCurveRemoveKnots(int* rc, const TAVbsp_curve* source, double tol,
                               TAVbsp_curve* target) noexcept {
  int local = KB_OK;
  if (!rc) rc = &local;
  kelbra::CurveView view;
  *rc = kelbra::api::view_of(source, &view);
  if (*rc != KB_OK) return;
  if (!target || !target->poles || !target->knots || (source->rational && !target->weights) ||
      target->num_poles < 0) {
    *rc = KB_E_INVALID;
    return;
  }
  // Room for the full source is required even though removal may leave fewer poles, because the
  // final size is not known beforehand.
  if (target->num_poles < source->num_poles) {
    *rc = KB_E_CAPACITY;
    return;
  }
  Work out(source->num_poles, source->num_knots);
  if (!out.ok()) {
    *rc = KB_E_NO_MEMORY;
    return;
  }
  // The result is collected in work arrays, so the target is not touched when the removal fails.
  kelbra::CurveArrays arrays;
  arrays.capacity = static_cast<std::size_t>(source->num_poles);
  arrays.poles = out.poles();
  arrays.weights = view.weights ? out.weights() : nullptr;
  arrays.knots = out.knots();
  *rc = kelbra::remove_knots(view, tol, &arrays);
  if (*rc != KB_OK) return;
  target->rational = source->rational;
  target->non_uniform = source->non_uniform;
  target->planar = source->planar;
  target->closed = source->closed;
  write_back(target, source->order, arrays.num_poles, arrays.poles, arrays.weights, arrays.knots);
  // write_back has just cleared this flag, so it must be restored after that call and not before
  // it.
  target->periodic = source->periodic;
}

KB_API void KbCurveExtendPoly(int* rc, const TAVbsp_curve* source, int atStart, double distance,
                              TAVbsp_curve* target) noexcept {
  int local = KB_OK;
  if (!rc) rc = &local;
  kelbra::CurveView view;
  *rc = kelbra::api::view_of(source, &view);
  if (*rc != KB_OK) return;
  // An extension may add up to order - 1 poles: a cubic of 6 poles needs a target with room for 6
  // + 3 = 9.
  if (!target || !target->poles || !target->knots || (source->rational && !target->weights) ||
      target->num_poles < source->num_poles + source->order - 1) {
    *rc = KB_E_INVALID;
    return;
  }
  *rc = extend_into(source, atStart, distance, KB_EXTEND_POLY, target);
}

KB_API void KbCurveExtend(int* rc, const TAVbsp_curve* source, double distance, short* kind,
                          int atStart, TAVbsp_curve** result) noexcept {
  int local = KB_OK;
  if (!rc) rc = &local;
  kelbra::CurveView view;
  *rc = kelbra::api::view_of(source, &view);
  if (*rc != KB_OK) return;
  if (!kind || !result ||
      (*kind != KB_EXTEND_LINE && *kind != KB_EXTEND_ARC && *kind != KB_EXTEND_POLY)) {
    *rc = KB_E_INVALID;
    return;
  }
  *result = nullptr;
  // An arc request is carried out as a straight extension, and the caller learns of this through
  // kind, which is overwritten with what was made.
  const int made = *kind == KB_EXTEND_POLY ? KB_EXTEND_POLY : KB_EXTEND_LINE;
  TAVbsp_curve* out = nullptr;
  KbCurveAlloc(source->order, source->num_poles + source->order - 1, source->rational, 0, &out, rc);
  if (*rc != KB_OK) return;
  *rc = extend_into(source, atStart, distance, made, out);
  // KB_E_DOMAIN still delivers a record, so the caller must free the result in that case too. Any
  // other error frees it here and leaves the result null and kind unchanged.
  if (*rc != KB_OK && *rc != KB_E_DOMAIN) {
    int ignored = KB_OK;
    KbCurveFree(out, &ignored);
    return;
  }
  *kind = static_cast<short>(made);
  *result = out;
}

KB_API void KbCurveModifyThroughPoint(int* rc, const TAVbsp_curve* source, double u,
                                      const double point[3], int keepEnds, int keepKnots,
                                      TAVbsp_curve** result) noexcept {
  int local = KB_OK;
  if (!rc) rc = &local;
  kelbra::CurveView view;
  *rc = kelbra::api::view_of(source, &view);
  if (*rc != KB_OK) return;
  // The knots of the result are always those of the source, so a request that lets them change is
  // refused.
  if (!point || !result || keepKnots == 0) {
    *rc = KB_E_INVALID;
    return;
  }
  *result = nullptr;
  Work cartesian(source->num_poles, 1);
  if (!cartesian.ok()) {
    *rc = KB_E_NO_MEMORY;
    return;
  }
  *rc = kelbra::modify_through_point(view, u, point, keepEnds != 0, cartesian.poles());
  if (*rc != KB_OK) return;
  KbCurveCopy(rc, source, result);
  if (*rc != KB_OK) return;
  TAVbsp_curve* r = *result;
  for (int i = 0; i < r->num_poles; ++i) {
    const double w = r->rational ? r->weights[i] : 1.0;
    // The kernel returns plain coordinates while the record stores them multiplied by the weight:
    // x = 3 with weight 2 is stored as 6.
    for (int d = 0; d < 3; ++d) r->poles[3 * i + d] = w * cartesian.poles()[3 * i + d];
  }
}

// Moves the start of a closed curve in Bezier form to the pole at index junction, which must be an
// inner joint between two pieces. Source and target must not share arrays, because the target is
// written while the source is still being read.
KB_API void KbCurveMoveSeam(int* rc, const TAVbsp_curve* source, int junction,
                            TAVbsp_curve* target) noexcept {
  int local = KB_OK;
  if (!rc) rc = &local;
  kelbra::CurveView view;
  *rc = kelbra::api::view_of(source, &view);
  if (*rc != KB_OK) return;
  const int k = source->order, p = k - 1, n = source->num_poles;
  const double* K = source->knots;
  // The test p >= 1 comes first to avoid a remainder by zero, and the later junction % p is
  // likewise reached only when this form holds. Cubic pieces need 3m + 1 poles, such as 7 for two.
  bool bezier = p >= 1 && (n - 1) % p == 0;
  for (int i = 0; bezier && i < k; ++i) bezier = K[i] == K[0] && K[n + i] == K[n];
  // Each inner joint must repeat its knot p times: with 7 cubic poles, K[4], K[5] and K[6] must be
  // equal.
  for (int j = p; bezier && j < n - 1; j += p)
    for (int r = 1; r <= p; ++r) bezier = bezier && K[j + r] == K[j + 1];
  const double* P = source->poles;
  const double w0 = source->rational ? source->weights[0] : 1.0;
  const double wn = source->rational ? source->weights[n - 1] : 1.0;
  double gap = 0.0;
  // The end poles are divided by their weights first, since a closed curve may have different
  // weights at its two ends.
  for (int d = 0; d < 3; ++d) gap += std::pow(P[d] / w0 - P[3 * (n - 1) + d] / wn, 2);
  if (!bezier || std::sqrt(gap) > KbGetTolerance(1) || junction <= 0 || junction >= n - 1 ||
      junction % p != 0 || !target || !target->poles || !target->knots ||
      (source->rational && !target->weights) || target->num_poles < 2 * n - 1) {
    *rc = KB_E_INVALID;
    return;
  }
  // Poles junction .. n - 1, then 1 .. junction (the old seam's pole once), the second part
  // scaled by w[n-1] / w[0] so both sides of the old seam carry one weight.
  const double scale = wn / w0;
  int at = 0;
  auto put = [&](int i, double f) {
    for (int d = 0; d < 3; ++d) target->poles[3 * at + d] = P[3 * i + d] * f;
    if (source->rational) target->weights[at] = source->weights[i] * f;
    ++at;
  };
  // With n = 7, p = 3 and junction = 3 the order is 3, 4, 5, 6, 1, 2, 3, which is again 7 poles.
  // Pole 0 is left out because pole 6 already stands for the same point.
  for (int i = junction; i < n; ++i) put(i, 1.0);
  for (int i = 1; i <= junction; ++i) put(i, scale);
  // Knots 0,0,0,0,1,1,1,2,2,2,2 with junction 3 give start 1 and period 2, and the result is
  // 1,1,1,1,2,2,2,3,3,3,3. Knots from before the junction move up by one period, so the sequence
  // never decreases.
  const double period = K[n] - K[0], start = K[junction + 1];
  int kt = 0;
  for (int i = 0; i < k; ++i) target->knots[kt++] = start;
  for (int i = junction + k; i < n; ++i) target->knots[kt++] = K[i];
  for (int i = 0; i < p; ++i) target->knots[kt++] = K[n];  // the old seam, now a junction
  for (int i = k; i <= junction; ++i) target->knots[kt++] = K[i] + period;
  for (int i = 0; i < k; ++i) target->knots[kt++] = start + period;
  target->order = source->order;
  target->num_poles = at;
  target->num_knots = kt;
  target->rational = source->rational;
  target->periodic = 0;
  target->closed = 1;
  target->planar = source->planar;
  target->non_uniform = 1;
  if (!source->rational) target->weights = nullptr;
}

}  // extern "C"

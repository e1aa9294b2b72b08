// Fitting, interpolation data, data reduction and characteristic points on exchange records.
#include "platform/kelbra/core/fit.h"

#include <kelbra/fit.h>
#include <kelbra/memory.h>
#include <kelbra/settings.h>

#include <climits>
#include <cmath>
#include <cstring>

#include "platform/kelbra/api/curve_view.h"
#include "platform/kelbra/api/kernel_memory.h"
#include "platform/kelbra/core/deviation.h"
#include "platform/kelbra/core/remove.h"
#include "platform/kelbra/core/sample.h"

namespace {

// A new polynomial record for the curve in `out` (order k, 3-D poles).
int make_record(int order, const kelbra::FitOutput& out, bool periodic,
                TAVbsp_curve** result) noexcept {
  // Hands the caller a new record through `result`. When the allocation fails, its status is
  // passed on and nothing is copied.
  int rc = KB_OK;
  KbCurveAlloc(order, static_cast<int>(out.num_poles), 0, 0, result, &rc);
  if (rc != KB_OK) return rc;
  TAVbsp_curve* r = *result;
  std::memcpy(r->poles, out.poles, 3 * out.num_poles * sizeof(double));
  // A B-spline has one knot for each pole plus `order` more, so 10 poles of order 4 need 14 knots.
  std::memcpy(r->knots, out.knots,
              (out.num_poles + static_cast<std::size_t>(order)) * sizeof(double));
  r->periodic = periodic ? 1 : 0;
  r->closed = periodic ? 1 : 0;
  r->planar = 1;
  return KB_OK;
}

// Work arrays for a fitted curve of up to `poles` poles of `order`.
struct FitArrays {
  double* block = nullptr;
  kelbra::FitOutput out;
  FitArrays(std::size_t poles, int order) noexcept {
    // One block holds both arrays: three coordinates per pole, then poles + order knots. With 10
    // poles of order 4 that is 30 + 14 = 44 doubles, and the knots begin at offset 30.
    const std::size_t doubles = 3 * poles + poles + static_cast<std::size_t>(order);
    block = static_cast<double*>(kelbra::api::kWorkMemory.get(doubles * sizeof(double)));
    // A constructor cannot return a status, so `block` stays null and `out` keeps its defaults.
    // The caller must test `block` before using `out`.
    if (!block) return;
    out.capacity = poles;
    out.poles = block;
    out.knots = block + 3 * poles;
  }
  // Releases the work block on every return path of the fit, so the finished curve has to be
  // copied into a record before the object goes out of scope.
  ~FitArrays() {
    if (block) KbWorkFree(block);
  }
  // A copy would hold the same block and free it a second time.
  FitArrays(const FitArrays&) = delete;
  FitArrays& operator=(const FitArrays&) = delete;
};

}  // namespace

extern "C" {

// Checks the settings, turns them into a FitInput, lets the kernel fit into work arrays sized for
// the largest expected result, then copies the poles actually used into a new record. A fitType of
// 1 interpolates and 2 approximates within `tolerance` and `maxPoles`. The caller owns the record
// in `result`.
KB_API void KbCurveFit3d(int* rc, int count, const double* points3, const KbFitSettings* settings,
                         TAVbsp_curve** result, double report[2]) noexcept {
  // A null `rc` is redirected to a local, so the rest of the function can store a status without
  // testing the pointer.
  int local = KB_OK;
  if (!rc) rc = &local;
  // Negative counts must stop here, because `count`, `numKnots` and `maxPoles` are later converted
  // to std::size_t, where -1 would become a huge number.
  if (!result || !settings || !points3 || count < 2 ||
      (settings->fitType != 1 && settings->fitType != 2) || settings->numKnots < 0 ||
      (settings->numKnots > 0 && !settings->knots) || settings->parametrization < 0 ||
      settings->parametrization > 2 || settings->maxPoles < 0) {
    *rc = KB_E_INVALID;
    return;
  }
  *result = nullptr;
  kelbra::FitInput in;
  in.dim = 3;
  in.count = static_cast<std::size_t>(count);
  in.points = points3;
  in.params = settings->params;
  in.parametrization = static_cast<kelbra::Parametrization>(settings->parametrization);
  in.order = settings->order;
  // A null leg tells the kernel that no tangent is imposed at that end.
  in.start_leg = settings->startTangent ? settings->start : nullptr;
  in.end_leg = settings->endTangent ? settings->end : nullptr;
  in.knots = settings->numKnots > 0 ? settings->knots : nullptr;
  in.num_knots = static_cast<std::size_t>(settings->numKnots);
  in.periodic = settings->periodic != 0;
  // A periodic curve has no free ends, so end tangents are dropped even when the settings ask for
  // them.
  if (in.periodic) in.start_leg = in.end_leg = nullptr;
  // Room for the interpolating curve, enlarged by the number of knots the caller supplies. This
  // becomes `out.capacity`, the limit for both kinds of fit.
  const std::size_t poles = kelbra::interpolation_poles(in) + (in.knots ? in.num_knots : 0);
  // An order below 1 is replaced for the allocation size alone, since a negative one would wrap in
  // the conversion to std::size_t. The kernel still receives the order from the settings.
  FitArrays arrays(poles, settings->order > 0 ? settings->order : 1);
  if (!arrays.block) {
    *rc = KB_E_NO_MEMORY;
    return;
  }
  int fit = settings->fitType == 1
                ? kelbra::interpolate(in, kelbra::api::kWorkMemory, &arrays.out)
                : kelbra::approximate(in, settings->tolerance,
                                      static_cast<std::size_t>(settings->maxPoles),
                                      kelbra::api::kWorkMemory, &arrays.out);
  // KB_E_DOMAIN with poles present still yields a curve, so it goes on to become a record and the
  // status is returned with it. The caller may therefore have a result to free although `rc` is
  // not KB_OK.
  if (fit != KB_OK && !(fit == KB_E_DOMAIN && arrays.out.num_poles > 0)) {
    *rc = fit;
    return;
  }
  // A periodic fit of few points may have lowered the order to their count.
  const int order = static_cast<int>(arrays.out.num_poles) >= settings->order || !in.periodic
                        ? settings->order
                        : static_cast<int>(in.count) - 1;
  // The order must match the knots just computed, since it sets how many are copied. If a periodic
  // fit of 4 points at order 4 returns 3 poles, the record gets order 4 - 1 = 3.
  const int made = make_record(order, arrays.out, in.periodic, result);
  if (made != KB_OK) {
    *rc = made;
    return;
  }
  // Filled once the record exists. The second entry is the `worst` value converted to double to
  // share the array.
  if (report) {
    report[0] = arrays.out.deviation;
    report[1] = static_cast<double>(arrays.out.worst);
  }
  *rc = fit;
}

// Interpolates straight into the arrays of an existing record instead of allocating one. On entry
// `num_poles` states the room for poles, and on success it becomes the number used, so a record
// used again offers only that smaller room unless the caller restores it.
KB_API void KbCurveInterpolate3d(int* rc, int count, const double* points3, int order,
                                 TAVbsp_curve* curve) noexcept {
  int local = KB_OK;
  if (!rc) rc = &local;
  // Rational records are refused because the kernel output set up here has poles and knots but no
  // weights.
  if (!curve || !curve->poles || !curve->knots || count < 2 || !points3 || curve->rational ||
      curve->num_poles < 1) {
    *rc = KB_E_INVALID;
    return;
  }
  kelbra::FitInput in;
  in.dim = 3;
  in.count = static_cast<std::size_t>(count);
  in.points = points3;
  in.order = order;
  kelbra::FitOutput out;
  // This bounds the poles. The knot array must also have room for that many plus `order` doubles.
  out.capacity = static_cast<std::size_t>(curve->num_poles);
  out.poles = curve->poles;
  out.knots = curve->knots;
  // No deviation is returned from this call, so the kernel need not measure it.
  out.measure = false;
  *rc = kelbra::interpolate(in, kelbra::api::kWorkMemory, &out);
  // On failure the header fields keep their old values, but the pole and knot arrays may already
  // have been written.
  if (*rc != KB_OK) return;
  curve->order = static_cast<int16_t>(order);
  curve->num_poles = static_cast<int32_t>(out.num_poles);
  curve->num_knots = static_cast<int32_t>(out.num_poles) + order;
  curve->periodic = 0;
  curve->planar = 1;
}

KB_API void KbCircleThrough3Points(int* rc, const double p0[3], const double p1[3],
                                   const double p2[3], double centre[3], double* radius) noexcept {
  int local = KB_OK;
  if (!rc) rc = &local;
  if (!p0 || !p1 || !p2 || !centre || !radius) {
    *rc = KB_E_INVALID;
    return;
  }
  *rc = kelbra::circle_through(p0, p1, p2, centre, radius);
}

// Samples an order 4 curve at its start, its distinct interior knots and its end. A call with
// capacity 0 stores no points, but gives the needed count in `numPoints` along with KB_E_CAPACITY.
KB_API void KbCurveToInterpData3d(int* rc, const TAVbsp_curve* curve, int capacity, int* numPoints,
                                  double* points3, double* params) noexcept {
  int local = KB_OK;
  if (!rc) rc = &local;
  kelbra::CurveView view;
  *rc = kelbra::api::view_of(curve, &view);
  if (*rc != KB_OK) return;
  // The loop below takes index 4 as the first interior knot, which holds for order 4.
  if (curve->order != 4 || !numPoints || capacity < 0 || (capacity > 0 && (!points3 || !params))) {
    *rc = KB_E_INVALID;
    return;
  }
  const double merge = KbGetTolerance(8);
  const double a = kelbra::domain_start(view), e = kelbra::domain_end(view);
  int count = 0;
  double last = a;
  // Counts every parameter but stores only those that fit, so `count` ends as the full number
  // needed. An evaluation error is kept in `rc` while the counting goes on.
  auto add = [&](double t) {
    if (count < capacity) {
      params[count] = t;
      if (const int r = kelbra::evaluate(view, t, 0, points3 + 3 * count); r != KB_OK) *rc = r;
    }
    ++count;
    last = t;
  };
  add(a);
  // Knots within `merge` of the last accepted one or of the end are skipped, so multiple knots
  // give one point. For 7 poles and knots 0 0 0 0 1 2 2 3 3 3 3, indices 4 to 6 hold 1, 2, 2 and
  // the points lie at 0, 1, 2, 3.
  for (std::size_t i = 4; i < view.num_poles; ++i) {
    const double t = view.knots[i];
    if (t > last + merge && t < e - merge) add(t);
  }
  add(e);
  *numPoints = count;
  // An evaluation error takes precedence over the lack of room.
  if (*rc == KB_OK && count > capacity) *rc = KB_E_CAPACITY;
}

// Copies the curve into a new record with as many knots removed as the tolerance allows, then
// optionally measures the deviation and evaluates both ends. On failure no record is left behind.
KB_API void KbCurveReduce3d(int* rc, const TAVbsp_curve* curve, int startCondition,
                            int endCondition, const double startVector[3],
                            const double endVector[3], double tolerance, double* deviation,
                            double ends[6], TAVbsp_curve** result) noexcept {
  int local = KB_OK;
  if (!rc) rc = &local;
  kelbra::CurveView view;
  *rc = kelbra::api::view_of(curve, &view);
  if (*rc != KB_OK) return;
  // A missing vector counts as zero, so condition 2 needs a real direction at its end.
  auto zero = [](const double* v) { return !v || (v[0] == 0.0 && v[1] == 0.0 && v[2] == 0.0); };
  if (!result || !std::isfinite(tolerance) || tolerance < 0.0 ||
      (startCondition == 2 && zero(startVector)) || (endCondition == 2 && zero(endVector))) {
    *rc = KB_E_INVALID;
    return;
  }
  *result = nullptr;
  if (tolerance == 0.0) tolerance = KbGetTolerance(10);
  // The number of poles that will remain is not known yet, so the record is allocated at the size
  // of the input and its counts are lowered afterwards.
  KbCurveAlloc(curve->order, curve->num_poles, curve->rational, 0, result, rc);
  if (*rc != KB_OK) return;
  TAVbsp_curve* r = *result;
  kelbra::CurveArrays arrays;
  arrays.capacity = static_cast<std::size_t>(curve->num_poles);
  arrays.poles = r->poles;
  arrays.weights = r->weights;
  arrays.knots = r->knots;
  kelbra::RemovalLimits limits;
  limits.keep_start_leg = startCondition == 2;
  limits.keep_end_leg = endCondition == 2;
  *rc = kelbra::remove_knots(view, tolerance, &arrays, limits);
  if (*rc == KB_OK) {
    r->num_poles = static_cast<int32_t>(arrays.num_poles);
    r->num_knots = r->num_poles + r->order;
    r->periodic = curve->periodic;
    r->closed = curve->closed;
    r->planar = curve->planar;
    // The view must be taken after the counts are updated, or it would include poles and knots
    // beyond the reduced curve.
    kelbra::CurveView reduced;
    *rc = kelbra::api::view_of(r, &reduced);
    kelbra::Deviation dev;
    if (*rc == KB_OK && deviation)
      *rc = kelbra::parametric_deviation(reduced, view, kelbra::domain_start(view),
                                         kelbra::domain_end(view), &dev);
    if (*rc == KB_OK && deviation) *deviation = dev.distance;
    if (*rc == KB_OK && ends)
      *rc = kelbra::evaluate(reduced, kelbra::domain_start(reduced), 0, ends);
    if (*rc == KB_OK && ends)
      *rc = kelbra::evaluate(reduced, kelbra::domain_end(reduced), 0, ends + 3);
  }
  if (*rc != KB_OK) {
    // The record is freed with a separate status so that the original error in `rc` survives.
    int ignored = KB_OK;
    KbCurveFree(r, &ignored);
    *result = nullptr;
  }
}

// Works in two passes: the first finds the number of spans, the second fills the steps for each.
// Capacity 0 returns the counts alone with KB_OK; too small a capacity also returns them, with
// KB_E_CAPACITY and no points.
KB_API void KbCurveCharPoints3d(int* rc, const TAVbsp_curve* curve, double tolerance, int capacity,
                                int* count, double* points3, double* params, int* numSpans,
                                int* counts) noexcept {
  int local = KB_OK;
  if (!rc) rc = &local;
  kelbra::CurveView view;
  *rc = kelbra::api::view_of(curve, &view);
  if (*rc != KB_OK) return;
  if (!count || capacity < 0 || (capacity > 0 && !points3) || !std::isfinite(tolerance) ||
      tolerance < 0.0) {
    *rc = KB_E_INVALID;
    return;
  }
  // Written as a negated comparison so that a NaN weight is refused along with zero and negative
  // ones.
  for (int i = 0; curve->rational && i < curve->num_poles; ++i)
    if (!(curve->weights[i] > 0.0)) {
      *rc = KB_E_BAD_WEIGHT;
      return;
    }
  if (tolerance == 0.0) tolerance = KbGetTolerance(10);
  std::size_t spans = 0, points = 0;
  *rc = kelbra::span_steps(view, tolerance, nullptr, &spans, &points);
  if (*rc != KB_OK) return;
  // Asks for at least one element, so a curve without spans does not request zero bytes and have a
  // null answer mistaken for lack of memory.
  auto* steps = static_cast<std::size_t*>(
      kelbra::api::kWorkMemory.get((spans > 0 ? spans : 1) * sizeof(std::size_t)));
  if (!steps) {
    *rc = KB_E_NO_MEMORY;
    return;
  }
  *rc = kelbra::span_steps(view, tolerance, steps, &spans, &points);
  if (*rc == KB_OK && points > static_cast<std::size_t>(INT_MAX)) *rc = KB_E_CAPACITY;
  if (*rc == KB_OK) {
    *count = static_cast<int>(points);
    if (numSpans) *numSpans = static_cast<int>(spans);
    // The array needs room for one entry per span; `capacity` limits the points and says nothing
    // about it.
    if (counts)
      for (std::size_t i = 0; i < spans; ++i) counts[i] = static_cast<int>(steps[i]);
    if (capacity > 0) {
      if (points > static_cast<std::size_t>(capacity)) {
        *rc = KB_E_CAPACITY;
      } else {
        *rc = kelbra::sample_spans(view, steps, points3, params);
      }
    }
  }
  // Once `steps` is allocated, control must reach this line, so later failures are carried in `rc`
  // instead of returning early.
  KbWorkFree(steps);
}

}  // extern "C"

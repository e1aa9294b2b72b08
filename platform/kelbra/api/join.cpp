// Records of elementary shapes, knot preparation, the degeneracy test and the join of records.
#include "platform/kelbra/core/join.h"

#include <kelbra/conic.h>
#include <kelbra/memory.h>
#include <kelbra/settings.h>

#include <array>
#include <climits>
#include <cmath>

#include "platform/kelbra/api/join_records.h"
#include "platform/kelbra/api/record_view.h"
#include "platform/kelbra/api/work_buffer.h"

namespace {

using kelbra::api::usable;
using kelbra::api::view_of;

// Gives the functions a status they can write to when the caller passes a null `rc`. The local
// must belong to the calling function, so that it outlives the returned pointer.
int* sink(int* rc, int& local) noexcept { return rc ? rc : &local; }

// Clears what an earlier use of the record may have left. The boundaries pointer is dropped
// without being freed. Callers set `closed` after this where it applies, since this resets it.
void reset_flags(TAVbsp_curve& c) noexcept {
  c.periodic = 0;
  c.non_uniform = 1;
  c.closed = 0;
  c.num_boundaries = 0;
  c.boundaries = nullptr;
}

double distance3(const double* a, const double* b) noexcept {
  const double dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// A work list of kernel views: in the frame for short lists, KbAlloc beyond.
using ViewList = kelbra::api::WorkBuffer<kelbra::CurveView, 16>;

}  // namespace

extern "C" {

// Fills a caller's record with a line of order 2, running from `start` at parameter 0 to `end` at
// 1. The arrays must have room for 6 pole coordinates and 4 knots.
KB_API void KbCurveFillSegment(int* rc, const double start[3], const double end[3],
                               TAVbsp_curve* curve) noexcept {
  int local = KB_OK;
  rc = sink(rc, local);
  if (!start || !end || !curve || !curve->poles || !curve->knots) {
    *rc = KB_E_INVALID;
    return;
  }
  curve->order = 2;
  curve->num_poles = 2;
  curve->num_knots = 4;
  curve->rational = 0;
  // The record is not rational, so a weights pointer left in it is dropped, not freed.
  curve->weights = nullptr;
  for (int i = 0; i < 3; ++i) {
    curve->poles[i] = start[i];
    curve->poles[3 + i] = end[i];
  }
  const double knots[] = {0.0, 0.0, 1.0, 1.0};
  for (int i = 0; i < 4; ++i) curve->knots[i] = knots[i];
  reset_flags(*curve);
  curve->planar = 0;
  *rc = KB_OK;
}

// Builds an order 2 curve with the points as its poles, so it passes through each of them. The
// arrays must hold 3 * count coordinates and count + 2 knots.
KB_API void KbCurveFillPolyline(int* rc, int count, const double* points3,
                                TAVbsp_curve* curve) noexcept {
  int local = KB_OK;
  rc = sink(rc, local);
  // The upper limit keeps count + 2 from overflowing an int.
  if (count < 2 || count > INT_MAX - 2 || !points3 || !curve || !curve->poles || !curve->knots) {
    *rc = KB_E_INVALID;
    return;
  }
  curve->order = 2;
  curve->num_poles = count;
  curve->num_knots = count + 2;
  curve->rational = 0;
  curve->weights = nullptr;
  const std::size_t n = static_cast<std::size_t>(count);
  for (std::size_t i = 0; i < 3 * n; ++i) curve->poles[i] = points3[i];
  bool chord = true;
  double* k = curve->knots;
  k[0] = k[1] = 0.0;
  // Knots grow by the length of each leg, so the parameter is the distance travelled. Points
  // (0,0,0), (3,0,0), (3,4,0) give knots 0 0 3 7 7.
  for (std::size_t i = 1; i < n; ++i) {
    const double leg = distance3(points3 + 3 * (i - 1), points3 + 3 * i);
    chord = chord && leg > 0.0 && std::isfinite(leg);
    k[i + 1] = k[i] + leg;
  }
  // A repeated point would give two equal knots, and a non-finite leg would spoil all knots after
  // it. In either case the whole vector is numbered by point instead; three points then give 0 0 1
  // 2 2.
  if (!chord)
    for (std::size_t i = 1; i < n; ++i) k[i + 1] = static_cast<double>(i);
  k[n + 1] = k[n];
  reset_flags(*curve);
  curve->planar = 0;
  curve->closed = distance3(points3, points3 + 3 * (n - 1)) <= KbGetTolerance(1) ? 1 : 0;
  *rc = KB_OK;
}

// Makes a curve that stays at one point. The order is read from the record and must be set
// beforehand, and the arrays must match it and `numPoles`.
KB_API void KbCurveFillPoint(int* rc, const double point[3], int numPoles, int rational,
                             TAVbsp_curve* curve) noexcept {
  int local = KB_OK;
  rc = sink(rc, local);
  if (!point || !curve || !curve->poles || !curve->knots || curve->order < 1 ||
      numPoles < curve->order || numPoles > INT_MAX - curve->order ||
      (rational && !curve->weights)) {
    *rc = KB_E_INVALID;
    return;
  }
  const int k = curve->order;
  curve->num_poles = numPoles;
  curve->num_knots = k + numPoles;
  curve->rational = rational ? 1 : 0;
  if (!rational) curve->weights = nullptr;
  for (int i = 0; i < numPoles; ++i) {
    for (int c = 0; c < 3; ++c) curve->poles[3 * i + c] = point[c];
    if (rational) curve->weights[i] = 1.0;
  }
  // At least 1, because `numPoles` is not below the order, so the division below is defined. Order
  // 4 with 6 poles has 3 spans and knots 0 0 0 0 1/3 2/3 1 1 1 1.
  const int spans = numPoles - k + 1;
  for (int i = 0; i < k + numPoles; ++i) {
    const int j = i < k ? 0 : (i >= numPoles ? spans : i - k + 1);
    curve->knots[i] = static_cast<double>(j) / spans;
  }
  reset_flags(*curve);
  curve->planar = 0;
  *rc = KB_OK;
}

// Works in place on order + numPoles knots, which the caller's array must hold.
KB_API void KbKnotsPrepare(int* rc, int order, int numPoles, double* knots) noexcept {
  int local = KB_OK;
  rc = sink(rc, local);
  if (!knots || order < 1 || numPoles < order || numPoles > INT_MAX - order) {
    *rc = KB_E_INVALID;
    return;
  }
  const std::size_t count = static_cast<std::size_t>(order) + static_cast<std::size_t>(numPoles);
  *rc = kelbra::prepare_knots(order, static_cast<std::size_t>(numPoles), {knots, count});
}

KB_API void KbCurveIsDegenerate(int* rc, const TAVbsp_curve* curve, int* degenerate) noexcept {
  int local = KB_OK;
  rc = sink(rc, local);
  if (!usable(curve) || !degenerate) {
    *rc = KB_E_INVALID;
    return;
  }
  *degenerate = kelbra::is_degenerate(view_of(*curve), KbGetTolerance(1)) ? 1 : 0;
  *rc = KB_OK;
}

// Uses the distance tolerance as the largest gap between one record's end and the next one's
// start.
KB_API void KbCurveJoinList(int* rc, int count, const TAVbsp_curve* const* records,
                            TAVbsp_curve** result) noexcept {
  kelbra::api::join_records(rc, count, records, KbGetTolerance(1), result);
}

}  // extern "C"

// Views the records, asks the kernel for the size of the joined curve, allocates a record of that
// size and lets the kernel fill it. `result` is written only on success, so after a failure it
// keeps its old value.
void kelbra::api::join_records(int* rc, int count, const TAVbsp_curve* const* records,
                               double gap_tol, TAVbsp_curve** result) noexcept {
  int local = KB_OK;
  rc = sink(rc, local);
  if (count < 1 || !records || !result) {
    *rc = KB_E_INVALID;
    return;
  }
  ViewList views(static_cast<std::size_t>(count), kelbra::api::zeroed);
  if (!views.data()) {
    *rc = KB_E_NO_MEMORY;
    return;
  }
  bool planar = true;
  // All records are checked before anything is allocated for the result. The result counts as
  // planar only if each member does.
  for (int i = 0; i < count; ++i) {
    if (!usable(records[i])) {
      *rc = KB_E_INVALID;
      return;
    }
    views.data()[i] = view_of(*records[i]);
    planar = planar && records[i]->planar != 0;
  }
  const std::span<const kelbra::CurveView> members{views.data(), static_cast<std::size_t>(count)};
  kelbra::JoinLayout layout;
  if ((*rc = kelbra::join_layout(members, &layout)) != KB_OK) return;
  // Keeps poles plus order, the number of knots, within an int.
  if (layout.num_poles > static_cast<std::size_t>(INT_MAX - layout.order)) {
    *rc = KB_E_INVALID;
    return;
  }
  TAVbsp_curve* out = nullptr;
  KbCurveAlloc(layout.order, static_cast<int>(layout.num_poles), layout.rational ? 1 : 0, 0, &out,
               rc);
  if (*rc != KB_OK) return;
  *rc = kelbra::join_curves(members, gap_tol, layout, out->poles, out->weights, out->knots);
  if (*rc != KB_OK) {
    // The failed record is freed with its own status, so the join's error stays in `rc`.
    int ignored = KB_OK;
    KbCurveFree(out, &ignored);
    return;
  }
  reset_flags(*out);
  out->planar = planar ? 1 : 0;
  const std::size_t last = 3 * (layout.num_poles - 1);
  std::array<double, 3> a{}, b{};
  for (int c = 0; c < 3; ++c) {
    // Poles of a rational record are stored multiplied by their weights, so they are divided
    // before the ends are compared. A pole (4, 2, 0) of weight 2 stands for the point (2, 1, 0).
    const double wa = layout.rational ? out->weights[0] : 1.0;
    const double wb = layout.rational ? out->weights[layout.num_poles - 1] : 1.0;
    a[static_cast<std::size_t>(c)] = out->poles[c] / wa;
    b[static_cast<std::size_t>(c)] = out->poles[last + static_cast<std::size_t>(c)] / wb;
  }
  // Closure is judged by the distance tolerance, not by `gap_tol`, which may be wider.
  out->closed = distance3(a.data(), b.data()) <= KbGetTolerance(1) ? 1 : 0;
  *result = out;
}

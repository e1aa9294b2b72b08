// Nearest points of curves given as packed arrays or as exchange records.
#include <kelbra/distance.h>
#include <kelbra/memory.h>

#include <cmath>
#include <cstddef>

#include "platform/kelbra/api/curve_view.h"
#include "platform/kelbra/api/work_buffer.h"
#include "platform/kelbra/core/closest.h"

namespace {

// Interleaved pole coordinates for the kernel: in the frame for small curves, KbAlloc beyond.
using PoleBuffer = kelbra::api::WorkBuffer<double, 512>;

}  // namespace

extern "C" {

KB_API void KbPointCurveMinDist(int degree, int numPoles, int dim, int rational,
                                const double* poles, const double* knots, int mode,
                                const double* point, double tolerance, double* distance,
                                double* nearest, double* parameter, int* rc) noexcept {
  int local = KB_OK;
  if (!rc) rc = &local;
  if (!poles || !knots || !point || !distance || !nearest || !parameter) {
    *rc = KB_E_INVALID;
    return;
  }
  if (degree >= kelbra::kMaxOrder) {  // order degree + 1 above the limit (no overflow at INT_MAX)
    *rc = KB_E_ORDER;
    return;
  }
  if (mode != 1 || degree < 0 || numPoles <= degree || (dim != 2 && dim != 3) ||
      !std::isfinite(tolerance) || tolerance < 0.0) {
    *rc = KB_E_INVALID;
    return;
  }
  const auto n = static_cast<std::size_t>(numPoles);
  const auto width = static_cast<std::size_t>(dim);
  PoleBuffer interleaved(n * width);
  double* xyz = interleaved.data();
  if (!xyz) {
    *rc = KB_E_NO_MEMORY;
    return;
  }
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t d = 0; d < width; ++d) xyz[i * width + d] = poles[d * n + i];
  kelbra::CurveView view;
  view.order = degree + 1;
  view.dim = dim;
  view.num_poles = n;
  view.poles = xyz;
  view.weights = rational ? poles + width * n : nullptr;  // the weights follow the coordinates
  view.homogeneous = rational != 0;
  view.knots = std::span<const double>(knots, n + static_cast<std::size_t>(view.order));
  kelbra::ClosestPoint found;
  *rc = kelbra::closest_point(view, std::span<const double>(point, width), &found);
  if (*rc != KB_OK) return;
  *distance = found.distance;
  for (std::size_t d = 0; d < width; ++d) nearest[d] = found.point[d];
  *parameter = found.parameter;
}

KB_API void KbCurveProjectPoint(int* rc, const TAVbsp_curve* curve, const double point[3],
                                double* parameter, double foot[3], double* distance) noexcept {
  int local = KB_OK;
  if (!rc) rc = &local;
  kelbra::CurveView view;
  *rc = kelbra::api::view_of(curve, &view);
  if (*rc != KB_OK) return;
  if (!point || !parameter || !foot || !distance) {
    *rc = KB_E_INVALID;
    return;
  }
  kelbra::ClosestPoint found;
  *rc = kelbra::closest_point(view, std::span<const double>(point, 3), &found);
  if (*rc != KB_OK) return;
  *parameter = found.parameter;
  for (int d = 0; d < 3; ++d) foot[d] = found.point[d];
  *distance = found.distance;
}

}  // extern "C"

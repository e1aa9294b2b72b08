// Nearest points of curves given as packed arrays or as exchange records.
#include <kelbra/distance.h>
#include <kelbra/memory.h>

#include <cmath>
#include <cstddef>

#include "platform/kelbra/api/curve_view.h"
#include "platform/kelbra/api/kernel_memory.h"
#include "platform/kelbra/core/closest.h"

extern "C" {

// Finds the point of a curve nearest to each given point, with its parameter and distance. The
// curve comes either as packed arrays or as an exchange record, and both forms end in a
// PointProjector that is built once and then queried for each point. Outputs are written only
// after a query succeeds, so a refused call leaves them untouched.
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
  // The caller's coordinate-major arrays are read as they are: no copy of the poles.
  kelbra::CurveView view;
  view.order = degree + 1;
  view.dim = dim;
  view.num_poles = n;
  // The knot count is poles plus order: degree 3 with 5 poles reads 5 + 4 = 9 knots, which the
  // caller must supply.
  view.knots = std::span<const double>(knots, n + static_cast<std::size_t>(view.order));
  kelbra::PoleLayout layout;
  layout.poles = poles;
  // With 5 poles in three dimensions, x fills entries 0 to 4, y 5 to 9, z 10 to 14, and the
  // weights start at 3 * 5 = 15.
  layout.weights = rational ? poles + width * n : nullptr;  // the weights follow the coordinates
  layout.homogeneous = rational != 0;
  layout.coordinate_major = true;
  kelbra::PointProjector projector(&kelbra::api::kKernelMemory);
  if ((*rc = projector.build(view, layout)) != KB_OK) return;
  kelbra::ClosestPoint found;
  *rc = projector.nearest(std::span<const double>(point, width), &found);
  if (*rc != KB_OK) return;
  *distance = found.distance;
  for (std::size_t d = 0; d < width; ++d) nearest[d] = found.point[d];
  *parameter = found.parameter;
}

// A single point is a batch of one, so the batch call's pointer check covers these arguments too.
KB_API void KbCurveProjectPoint(int* rc, const TAVbsp_curve* curve, const double point[3],
                                double* parameter, double foot[3], double* distance) noexcept {
  KbCurveProjectPoints(rc, curve, 1, point, parameter, foot, distance);
}

// Building the projector once spreads its cost over the whole batch. A query that fails at point i
// ends the loop, and the results of the points before i stay written.
KB_API void KbCurveProjectPoints(int* rc, const TAVbsp_curve* curve, int count,
                                 const double* points, double* parameters, double* feet,
                                 double* distances) noexcept {
  int local = KB_OK;
  if (!rc) rc = &local;
  kelbra::CurveView view;
  *rc = kelbra::api::view_of(curve, &view);
  if (*rc != KB_OK) return;
  // An empty batch may pass null arrays; the curve is still checked and the projector still built.
  if (count < 0 || (count > 0 && (!points || !parameters || !feet || !distances))) {
    *rc = KB_E_INVALID;
    return;
  }
  kelbra::PointProjector projector(&kelbra::api::kKernelMemory);
  if ((*rc = projector.build(view)) != KB_OK) return;
  for (int i = 0; i < count; ++i) {
    kelbra::ClosestPoint found;
    *rc = projector.nearest(std::span<const double>(points + 3 * i, 3), &found);
    if (*rc != KB_OK) return;
    parameters[i] = found.parameter;
    for (int d = 0; d < 3; ++d) feet[3 * i + d] = found.point[d];
    distances[i] = found.distance;
  }
}

}  // extern "C"

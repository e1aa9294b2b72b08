// The fence test: the closed fence polyline met with the curve, then the crossing number of
// the fence polygon about the curve's start point.
#include "platform/kelbra/core/fence.h"

#include <kelbra/base.h>

#include <cmath>

#include "platform/kelbra/core/intersect.h"

namespace kelbra {
namespace {

// The pole's x and y (divided by its weight when stored weighted); false for a weight that is
// not positive.
bool pole_xy(const CurveView& c, std::size_t i, double* x, double* y) noexcept {
  const double* p = c.poles + i * static_cast<std::size_t>(c.dim);
  double w = 1.0;
  if (c.weights) {
    w = c.weights[i];
    if (!(w > 0.0)) return false;
  }
  const double scale = c.weights && c.homogeneous ? 1.0 / w : 1.0;
  *x = p[0] * scale;
  *y = p[1] * scale;
  return true;
}

// Crossings of the polygon poly[0..n) (closed: poly[n - 1] == poly[0]) by the ray from (x, y)
// toward +x, counted half-open in y: odd inside.
bool inside_polygon(const double* poly, std::size_t n, double x, double y) noexcept {
  bool inside = false;
  for (std::size_t i = 0; i + 1 < n; ++i) {
    const double x0 = poly[2 * i], y0 = poly[2 * i + 1];
    const double x1 = poly[2 * i + 2], y1 = poly[2 * i + 3];
    if ((y0 > y) == (y1 > y)) continue;
    const double at = x0 + (y - y0) * (x1 - x0) / (y1 - y0);
    if (at > x) inside = !inside;
  }
  return inside;
}

}  // namespace

int fence_locate(const CurveView& fence, const CurveView& curve, double tol, const Allocator& mem,
                 int* located) noexcept {
  *located = kFenceOutside;
  if (fence.order != 2 || !(tol > 0.0)) return KB_E_INVALID;
  if (int rc = check_view(fence); rc != KB_OK) return rc;
  if (int rc = check_view(curve); rc != KB_OK) return rc;
  // The closed polygon: distinct poles, then the first again.
  Buffer<double> poly(mem);
  if (!poly.reserve(2 * (fence.num_poles + 1))) return KB_E_NO_MEMORY;
  std::size_t n = 0;
  for (std::size_t i = 0; i < fence.num_poles; ++i) {
    double x = 0.0, y = 0.0;
    if (!pole_xy(fence, i, &x, &y)) return KB_E_INVALID;
    if (!std::isfinite(x) || !std::isfinite(y)) return KB_E_INVALID;
    if (n > 0 && std::hypot(x - poly[2 * n - 2], y - poly[2 * n - 1]) <= tol) continue;
    if (!poly.push(x) || !poly.push(y)) return KB_E_NO_MEMORY;
    ++n;
  }
  while (n > 1 && std::hypot(poly[2 * n - 2] - poly[0], poly[2 * n - 1] - poly[1]) <= tol) --n;
  if (n < 3) return KB_E_INVALID;
  poly.truncate(2 * n);
  const double x0 = poly[0], y0 = poly[1];
  if (!poly.push(x0) || !poly.push(y0)) return KB_E_NO_MEMORY;
  ++n;
  // Its order-2 view, one knot interval an edge.
  Buffer<double> knots(mem);
  if (!knots.resize(n + 2)) return KB_E_NO_MEMORY;
  knots[0] = 0.0;
  for (std::size_t i = 0; i < n; ++i) knots[i + 1] = static_cast<double>(i);
  knots[n + 1] = static_cast<double>(n - 1);
  CurveView ring;
  ring.order = 2;
  ring.dim = 2;
  ring.num_poles = n;
  ring.poles = poly.data();
  ring.knots = std::span<const double>(knots.data(), n + 2);
  Intersections found(mem);
  if (int rc = intersect_curves(ring, curve, tol, mem, &found); rc != KB_OK) return rc;
  if (!found.points.empty() || !found.overlaps.empty()) {
    *located = kFenceCrossing;
    return KB_OK;
  }
  double p[3] = {0.0, 0.0, 0.0};
  if (int rc = evaluate(curve, curve.knots[static_cast<std::size_t>(curve.order) - 1], 0, p);
      rc != KB_OK)
    return rc;
  *located = inside_polygon(poly.data(), n, p[0], p[1]) ? kFenceInside : kFenceOutside;
  return KB_OK;
}

}  // namespace kelbra

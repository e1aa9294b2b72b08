// Curves through points and within a tolerance of points: global interpolation (optionally with
// the first or last leg of the control polygon given, or periodic), least-squares approximation
// refined until every point lies within the tolerance, and the circle through three points.
//
// Points have `dim` coordinates (2 or 3). The work arrays come from the caller's allocator, so
// the kernel keeps no state and its tests need no library.
#pragma once

#include <cstddef>

#include "platform/kelbra/core/allocator.h"

namespace kelbra {

enum class Parametrization { chord = 0, centripetal = 1, uniform = 2 };

struct FitInput {
  int dim = 3;
  std::size_t count = 0;
  const double* points = nullptr;  // count * dim
  const double* params = nullptr;  // count increasing values, or null: computed
  Parametrization parametrization = Parametrization::chord;
  int order = 4;
  // The first leg of the control polygon (P1 - P0) and the last one (P[n-1] - P[n-2]) when
  // given: the curve leaves its first point along `start_leg` and enters its last along
  // `end_leg`, with end derivatives (order - 1) leg / (knot span at that end).
  const double* start_leg = nullptr;
  const double* end_leg = nullptr;
  // A knot vector to use (num_poles + order knots for the pole count the conditions give), or
  // null: the parameters averaged.
  const double* knots = nullptr;
  std::size_t num_knots = 0;
  bool periodic = false;  // the last point repeats the first; fitted as one periodic curve
};

// The fitted curve, in arrays the caller provides: `capacity` poles of dim coordinates and
// capacity + order knots. num_poles is set; the curve is polynomial of the input's order.
struct FitOutput {
  std::size_t capacity = 0;
  double* poles = nullptr;
  double* knots = nullptr;
  std::size_t num_poles = 0;
  bool measure = true;     // false: deviation and worst are not computed (left 0)
  double deviation = 0.0;  // largest distance from a point to the curve at its parameter
  std::size_t worst = 0;   // the index of that point
};

// Poles an interpolation makes: count, plus one for each given leg; a periodic fit count - 1 +
// order - 1 (the first order - 1 poles repeated at the end); at least the order (fewer points
// give a curve of lower degree raised to the order).
[[nodiscard]] std::size_t interpolation_poles(const FitInput& in) noexcept;

// The curve of in.order through every point at its parameter. KB_E_INVALID for fewer than 2
// points (3 when periodic), an order outside 2..kMaxOrder, parameters that do not increase
// (coincident consecutive points with computed ones), a periodic input whose last point is not
// its first, knots of the wrong count or domain; KB_E_CAPACITY when out cannot hold the curve;
// KB_E_FAILED when the collocation system is singular (knots that break the Schoenberg-Whitney
// condition); KB_E_NO_MEMORY.
[[nodiscard]] int interpolate(const FitInput& in, const Allocator& mem, FitOutput* out) noexcept;

// A curve of in.order whose points at the data parameters lie within `tol` of the data (the
// first and last points, and the given legs, kept exactly): least squares on a knot vector
// refined where the error exceeds tol, the spans split at the median of their points, until
// every point is within tol or `max_poles` (0: no limit besides the point count) is reached, at
// which point the interpolation is taken. out->deviation reports the largest error. Codes of
// interpolate; KB_E_INVALID also for a tolerance that is negative or not finite.
[[nodiscard]] int approximate(const FitInput& in, double tol, std::size_t max_poles,
                              const Allocator& mem, FitOutput* out) noexcept;

// The circle through three points (xy plane): its centre and radius. KB_E_PARALLEL when the
// points are collinear (or two coincide).
[[nodiscard]] int circle_through(const double* p0, const double* p1, const double* p2,
                                 double centre[3], double* radius) noexcept;

}  // namespace kelbra

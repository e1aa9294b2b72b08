// Rules of the typed evaluation that several rows share: the linear ratio of kinds measured
// along their range, the distance along a curve parameterized by arc length, and the conic
// formulas of ellipses and arcs. Rows include this; it never includes a kind's internals.
#pragma once

#include <qvgeom2d/ellipse.h>
#include <qvgeom2d/status.h>

#include <utility>

#include "frame/tol.h"

namespace qv::typed {

inline constexpr double kPi = 3.141592653589793;

// The caller's range mapped linearly: start + ratio (end - start).
inline void linear_ratio(const void*, double start, double end, double ratio, double* parameter,
                         int*) noexcept {
  *parameter = start + ratio * (end - start);
}

// The distance tolerance, for kinds whose parameter is a length.
inline void length_knot_tolerance(const void*, double* tolerance, int*) noexcept {
  *tolerance = distance_tolerance();
}

// Curves parameterized by arc length: the distance between two of their points is the
// difference of their parameters; on a closed curve with a through point outside the two,
// the rest of the length.
template <class Rec, auto ParameterFromPosition, auto Length, auto Closed>
void parameter_distance(const void* record, GPosition2d first, GPosition2d second, int useThrough,
                        GPosition2d through, double* distance, int* status) noexcept {
  const Rec* r = static_cast<const Rec*>(record);
  double s = 0.0, t = 0.0;
  ParameterFromPosition(r, &first, &s, status);
  if (*status != QV_OK) return;
  ParameterFromPosition(r, &second, &t, status);
  if (*status != QV_OK) return;
  if (s > t) std::swap(s, t);
  *distance = t - s;
  if (!useThrough || !Closed(r)) return;
  double m = 0.0, total = 0.0;
  ParameterFromPosition(r, &through, &m, status);
  if (*status != QV_OK) return;
  if (!(m < s) && !(m > t)) return;
  Length(r, &total, status);
  if (*status == QV_OK) *distance = total - *distance;
}

// Curves parameterized by arc length: the middle point by length is at half the length past
// the range start.
template <class Rec, auto Range, auto Length, auto Position>
void mid_by_parameter(const void* record, GPosition2d* point, double* parameter,
                      int* status) noexcept {
  const Rec* r = static_cast<const Rec*>(record);
  double s = 0.0, e = 0.0, length = 0.0;
  Range(r, &s, &e, status);
  if (*status != QV_OK) return;
  Length(r, &length, status);
  if (*status != QV_OK) return;
  *parameter = s + 0.5 * length;
  Position(r, *parameter, point, status);
}

// ---- ellipses and arcs ----

// d / |majorAxis|, the major radius taken as at least 0.001.
[[nodiscard]] double conic_knot_tolerance(const GEllipse2d& e) noexcept;
// (a + b) theta (64 - 3 h^2) / (64 - 16 h), h = ((a - b) / (a + b))^2: theta = pi for the
// whole ellipse, half the sweep for an arc.
[[nodiscard]] double conic_approx_length(const GEllipse2d& e, double theta) noexcept;
// The unit tangent in the ellipse's running sense at t; status 14 when it vanishes.
void conic_tangent(const GEllipse2d& e, double t, GVector2d* tangent, int* status) noexcept;
// Whether the angle interval from start to end in the ellipse's sense passes the angle origin,
// and its middle angle; k is the angular tolerance.
void conic_cross_seam(const GEllipse2d& e, double k, double start, double end, int* crosses,
                      double* midParameter, int* status) noexcept;

}  // namespace qv::typed

// Vector arithmetic and the equality, parallel and perpendicular tests. All arithmetic is done
// in double; long double results are exact widenings.
#include <orvex.h>

#include <cmath>
#include <limits>

#include "null_args.h"

namespace {

using ov::any_null;
using ov::kNoValue;

double dist_tol() { return static_cast<double>(OvGetDistTol()); }
double rel_tol() { return static_cast<double>(OvGetRelTol()); }
double length(double x, double y) { return std::sqrt(x * x + y * y); }

// The direction of a finite nonzero (x, y) whose squared length under- or overflows (beyond
// about 1e154 or below 1e-154): scaled by its larger magnitude first. False for a zero vector
// or one with a coordinate that is not finite.
bool scaled_direction(double x, double y, GUnitVector2d* unit) {
  if (!std::isfinite(x) || !std::isfinite(y)) return false;
  const double m = std::fmax(std::fabs(x), std::fabs(y));
  if (m == 0.0) return false;
  const double sx = x / m, sy = y / m, len = length(sx, sy);
  *unit = {sx / len, sy / len};
  return true;
}

}  // namespace

extern "C" {

OV_API long double OvDistance(const GPosition2d* a, const GPosition2d* b) noexcept {
  if (any_null(a, b)) return kNoValue;
  return length(b->x - a->x, b->y - a->y);
}
OV_API long double OvDot(const GVector2d* a, const GVector2d* b) noexcept {
  if (any_null(a, b)) return kNoValue;
  return a->x * b->x + a->y * b->y;
}
OV_API long double OvCross(const GVector2d* a, const GVector2d* b) noexcept {
  if (any_null(a, b)) return kNoValue;
  return a->x * b->y - a->y * b->x;
}
OV_API long double OvLength(const GVector2d* v) noexcept {
  if (!v) return kNoValue;
  return length(v->x, v->y);
}

OV_API int OvUnitize(const GVector2d* v, GUnitVector2d* unit) noexcept {
  if (any_null(v, unit)) return 0;
  const double len = length(v->x, v->y);
  if (!(len > 0.0) || !std::isfinite(len)) {
    if (scaled_direction(v->x, v->y, unit)) return 1;
    *unit = {0.0, 0.0};
    return 0;
  }
  *unit = {v->x / len, v->y / len};
  return 1;
}

OV_API GVector2d* OvVectorMake(GVector2d* result, double x, double y) noexcept {
  if (!result) return nullptr;
  *result = {x, y};
  return result;
}
OV_API GPosition2d* OvPointPlusVector(GPosition2d* result, const GPosition2d* a,
                                      const GVector2d* b) noexcept {
  if (any_null(result, a, b)) return nullptr;
  *result = {a->x + b->x, a->y + b->y};
  return result;
}
OV_API GVector2d* OvVectorFromTo(GVector2d* result, const GPosition2d* a,
                                 const GPosition2d* b) noexcept {
  if (any_null(result, a, b)) return nullptr;
  *result = {b->x - a->x, b->y - a->y};
  return result;
}
OV_API GPosition2d* OvPointMinusVector(GPosition2d* result, const GPosition2d* a,
                                       const GVector2d* b) noexcept {
  if (any_null(result, a, b)) return nullptr;
  *result = {a->x - b->x, a->y - b->y};
  return result;
}

OV_API double OvPosCoord(const GPosition2d* p, int i) noexcept {
  if (!p) return kNoValue;
  return i == 0 ? p->x : p->y;
}
OV_API double OvVecCoord(const GVector2d* v, int i) noexcept {
  if (!v) return kNoValue;
  return i == 0 ? v->x : v->y;
}
OV_API double OvUnitCoord(const GUnitVector2d* u, int i) noexcept {
  if (!u) return kNoValue;
  return i == 0 ? u->x : u->y;
}
// A null value has no coordinates: null, not the address of a member of nothing.
OV_API double* OvPosCoordRef(GPosition2d* p, int i) noexcept {
  if (!p) return nullptr;
  return i == 0 ? &p->x : &p->y;
}
OV_API double* OvVecCoordRef(GVector2d* v, int i) noexcept {
  if (!v) return nullptr;
  return i == 0 ? &v->x : &v->y;
}
OV_API double* OvUnitCoordRef(GUnitVector2d* u, int i) noexcept {
  if (!u) return nullptr;
  return i == 0 ? &u->x : &u->y;
}

OV_API int OvPositionsEqual(const GPosition2d* a, const GPosition2d* b) noexcept {
  if (any_null(a, b)) return 0;
  return length(b->x - a->x, b->y - a->y) < dist_tol();
}
OV_API int OvVectorsParallel(const GVector2d* a, const GVector2d* b) noexcept {
  if (any_null(a, b)) return 0;
  const double cross = a->x * b->y - a->y * b->x;
  return std::fabs(cross) <= rel_tol() * length(a->x, a->y) * length(b->x, b->y);
}
OV_API int OvVectorsPerpendicular(const GVector2d* a, const GVector2d* b) noexcept {
  if (any_null(a, b)) return 0;
  const double dot = a->x * b->x + a->y * b->y;
  return std::fabs(dot) <= rel_tol() * length(a->x, a->y) * length(b->x, b->y);
}
OV_API int OvIsZeroVector(const GVector2d* v) noexcept {
  if (!v) return 0;
  return length(v->x, v->y) < dist_tol();
}

OV_API GBox2d* OvBoxOfPositions(GBox2d* result, int count, const GPosition2d* positions) noexcept {
  // The positions are read only when there are some.
  if (!result || (count > 0 && !positions)) return nullptr;
  constexpr double inf = std::numeric_limits<double>::infinity();
  GBox2d box{{inf, inf}, {-inf, -inf}};
  // Plain comparisons: a NaN coordinate compares false and is ignored, as fmin/fmax would, at a
  // fraction of their cost on long point arrays.
  for (int i = 0; i < count; ++i) {
    const GPosition2d& p = positions[i];
    if (p.x < box.low.x) box.low.x = p.x;
    if (p.y < box.low.y) box.low.y = p.y;
    if (p.x > box.high.x) box.high.x = p.x;
    if (p.y > box.high.y) box.high.y = p.y;
  }
  *result = box;
  return result;
}

}  // extern "C"

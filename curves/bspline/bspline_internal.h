// Shared math of B-spline curves: the shape check of a record, the parameter range, the control
// polygon and the default knot vector. Range: pKnots[order-1] .. pKnots[numPoles]. A curve
// counts as rational when its flag is set and it has weights.
#pragma once

#include <kelbra/base.h>
#include <qvgeom2d/bspline.h>

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "frame/frame.h"

namespace qv::bspline {

inline constexpr double kNoValue = 1e30;  // sentinel ratio, point coordinate and box corner

// The arrays of a record agree with its counts, so that numPoles poles (and weights) and
// numPoles + order knots can be read: counts within int (a field above INT32_MAX holds a negative
// count); poles, knots and, when the flag says rational, weights present for a positive pole
// count, and knots for a positive knot count; a knot array holding numPoles + order knots. An
// empty record (no poles, no knots) passes. Every function that reads a record's arrays checks
// this first (status 5).
[[nodiscard]] inline bool well_formed(const GBspCurve2d& c) noexcept {
  if (c.numPoles > INT32_MAX || c.numKnots > INT32_MAX) return false;
  if (c.numPoles > 0 && (!c.pPoles || !c.pKnots || (c.rational != 0 && !c.pWeights))) return false;
  if (!c.pKnots) return c.numKnots == 0;
  return c.numKnots >= static_cast<std::uint64_t>(c.numPoles) + c.order;
}

[[nodiscard]] inline bool is_rational(const GBspCurve2d& c) noexcept {
  return c.rational != 0 && c.pWeights != nullptr;
}

// The range exists when the record is well formed and has knots and an order.
[[nodiscard]] inline bool has_range(const GBspCurve2d& c) noexcept {
  return well_formed(c) && c.pKnots != nullptr && c.order >= 1;
}
[[nodiscard]] inline double range_start(const GBspCurve2d& c) noexcept {
  return c.pKnots[c.order - 1];
}
[[nodiscard]] inline double range_end(const GBspCurve2d& c) noexcept {
  return c.pKnots[c.numPoles];
}

// Sum of the distances between consecutive poles; 0 for fewer than two.
[[nodiscard]] inline double polygon_length(const GBspCurve2d& c) noexcept {
  double sum = 0.0;
  if (!c.pPoles) return sum;
  for (std::size_t i = 1; i < c.numPoles; ++i) {
    const double dx = c.pPoles[i].x - c.pPoles[i - 1].x, dy = c.pPoles[i].y - c.pPoles[i - 1].y;
    sum += std::sqrt(dx * dx + dy * dy);
  }
  return sum;
}

// Clamped uniform knots over [0, length]: order times 0, equal steps, order times length.
// `knots` holds numPoles + order values.
inline void fill_default_knots(double* knots, int order, int numPoles, double length) noexcept {
  const double step = length / (numPoles - order + 1);
  for (int i = 0; i < order; ++i) knots[i] = 0.0;
  for (int i = order; i < numPoles; ++i) knots[i] = knots[i - 1] + step;
  for (int i = numPoles; i < numPoles + order; ++i) knots[i] = length;
}

// The scalar fields a copy carries: order, length, form, scope, properties, rational.
inline void copy_fields(const GBspCurve2d& from, GBspCurve2d* to) noexcept {
  to->order = from.order;
  to->length = from.length;
  to->form = from.form;
  to->scope = from.scope;
  to->properties = from.properties;
  to->rational = from.rational;
}

// A spline-library result code: memory that could not be had is status 6, any other failure
// status 1.
[[nodiscard]] inline bool spline_ok(Frame& frame, int rc) noexcept {
  if (rc == KB_E_NO_MEMORY) frame.fail(QV_E_NO_MEMORY);
  return rc == KB_E_NO_MEMORY ? false : frame.spline(rc);
}

// The associated curve of `from` goes into the associated record of `to` (status 5 when `to`
// has none); without one, `to` gets none.
void carry_associated(const GBspCurve2d& from, GBspCurve2d* to, Frame& frame) noexcept;

// A record whose arrays are released when it goes out of scope; the release never changes the
// status of the operation that used it.
class TempCurve {
 public:
  TempCurve() noexcept = default;
  ~TempCurve() {
    int ignored = 0;
    QVGBspCurveFreeMem2d(&record_, &ignored);
  }
  TempCurve(const TempCurve&) = delete;
  TempCurve& operator=(const TempCurve&) = delete;
  [[nodiscard]] GBspCurve2d* get() noexcept { return &record_; }
  GBspCurve2d* operator->() noexcept { return &record_; }

 private:
  GBspCurve2d record_{};
};

// Whether both ends of the curve's knot vector have multiplicity order - 1 at least.
bool clamped(const GBspCurve2d& c) noexcept;
// The curve with clamped ends: itself, or a clamped copy held by `own` (null on failure, the
// status set).
const GBspCurve2d* clamped_view(Frame& frame, const GBspCurve2d& c, TempCurve& own) noexcept;

}  // namespace qv::bspline

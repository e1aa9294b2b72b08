// Kernel views over exchange records, for the operations of this layer.
#pragma once

#include <kelbra/record.h>

#include "platform/kelbra/core/eval.h"

namespace kelbra::api {

// Arrays present, order >= 1, num_poles >= order, num_knots == order + num_poles, weights when
// rational.
[[nodiscard]] inline bool usable(const TAVbsp_curve* c) noexcept {
  return c && c->poles && c->knots && c->order >= 1 && c->num_poles >= c->order &&
         c->num_knots == c->order + c->num_poles && (!c->rational || c->weights);
}

// Three coordinates a pole, weighted when rational.
[[nodiscard]] inline CurveView view_of(const TAVbsp_curve& c) noexcept {
  CurveView v;
  v.order = c.order;
  v.dim = 3;
  v.num_poles = static_cast<std::size_t>(c.num_poles);
  v.poles = c.poles;
  v.weights = c.rational ? c.weights : nullptr;
  v.homogeneous = c.rational != 0;
  v.knots = {c.knots, static_cast<std::size_t>(c.num_knots)};
  return v;
}

}  // namespace kelbra::api

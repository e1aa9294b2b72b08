// Positions, vectors and unit directions under a transformation: the vector library's formulas
// (platform/orvex/transform_formula.h), inline, so curves map their points exactly as
// OvTransfApply and OvTransfApplyVector do without a call per point.
#pragma once

#include "platform/orvex/transform_formula.h"

namespace qv {

using ov::transform_direction;
using ov::transform_point;
using ov::transform_vector;

}  // namespace qv

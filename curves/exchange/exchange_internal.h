// Shared pieces of the conversions into and out of the exchange record.
#pragma once

#include <kelbra/record.h>
#include <qvgeom2d/bspline.h>

namespace qv::exchange {

// Writes the fields and arrays of `rec` from `curve` (arrays already sized): homogeneous poles
// for a rational curve (rational field exactly 1), z = 0, flags from form and scope.
void fill_from_bspline(const GBspCurve2d& curve, TAVbsp_curve& rec) noexcept;

}  // namespace qv::exchange

// The bounded line's row of the kind table.
#include <qvgeom2d/exchange.h>
#include <qvgeom2d/line.h>
#include <qvgeom2d/rectangle.h>

#include "typed/kinds.h"
#include "typed/points.h"

namespace qv::typed {

namespace {
using Rec = GLine2d;
static_assert(sizeof(Rec) <= kPayloadBytes);

// A line shorter than the distance tolerance is its midpoint.
void degenerate(void* record, int* degenerate, GPosition2d* point, int* status) noexcept {
  GPosition2d a, b;
  QVLineGetEndPoints2d(static_cast<const Rec*>(record), &a, &b, status);
  if (*status != QV_OK || !(OvDistance(&a, &b) < OvGetDistTol())) return;
  *degenerate = 1;
  *point = midpoint(a, b);
}

}  // namespace

extern const KindOps kLineOps = {
    .tag = QV_TAG_LINE,
    .name = "GLine2d",
    .bytes = sizeof(Rec),
    .copy = adapt<Rec, &QVLineCopy2d>,
    .valid = adapt<Rec, &QVLineValid2d>,
    .transform = adapt<Rec, &QVLineTransform2d>,
    .reverse = adapt<Rec, &QVGLineReverse2d>,
    .to_exchange = adapt<Rec, &QVGLine2dToTAVbsp_curve>,
    .range = adapt<Rec, &QVLineGetParameterRange2d>,
    .parameter_from_position = adapt<Rec, &QVLineGetParameterFromPosition2d>,
    .position_from_parameter = adapt<Rec, &QVLineGetPositionFromParameter2d>,
    .length = adapt<Rec, &QVLineGetLength2d>,
    .end_points = adapt<Rec, &QVLineGetEndPoints2d>,
    .range_box = adapt<Rec, &QVLineRangeBox2d>,
    .degenerate = degenerate,
};

}  // namespace qv::typed

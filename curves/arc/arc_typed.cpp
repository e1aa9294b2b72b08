// The arc's row of the kind table.
#include <qvgeom2d/arc.h>
#include <qvgeom2d/exchange.h>
#include <qvgeom2d/rectangle.h>

#include "typed/kinds.h"

namespace qv::typed {

namespace {
using Rec = GArc2d;
static_assert(sizeof(Rec) <= kPayloadBytes);

void to_exchange(const void* record, TAVbsp_curve** out, int* status) noexcept {
  QVGArc2dToTAVbsp_curveOpt(static_cast<const Rec*>(record), 1, out, status);
}

}  // namespace

extern const KindOps kArcOps = {
    .tag = QV_TAG_ARC,
    .name = "GArc2d",
    .bytes = sizeof(Rec),
    .copy = adapt<Rec, &QVArcCopy2d>,
    .valid = adapt<Rec, &QVArcValid2d>,
    .transform = adapt<Rec, &QVArcTransform2d>,
    .reverse = adapt<Rec, &QVArcReverse2d>,
    .to_exchange = to_exchange,
    .parameter_from_position = adapt<Rec, &QVArcGetParameterFromPosition2d>,
    .position_from_parameter = adapt<Rec, &QVArcGetPositionFromParameter2d>,
    .length = adapt<Rec, &QVArcGetLength2d>,
    .end_points = adapt<Rec, &QVArcGetEndPoints2d>,
    .range_box = adapt<Rec, &QVArcRangeBox2d>,
};

}  // namespace qv::typed

// The ellipse's row of the kind table.
#include <qvgeom2d/ellipse.h>
#include <qvgeom2d/exchange.h>
#include <qvgeom2d/rectangle.h>

#include "typed/kinds.h"

namespace qv::typed {

namespace {
using Rec = GEllipse2d;
static_assert(sizeof(Rec) <= kPayloadBytes);

// A closed curve starts and ends at its parameter origin.
void end_points(const void* record, GPosition2d* start, GPosition2d* end, int* status) noexcept {
  QVEllipseGetPositionFromParameter2d(static_cast<const Rec*>(record), 0.0, start, status);
  *end = *start;
}

}  // namespace

extern const KindOps kEllipseOps = {
    .tag = QV_TAG_ELLIPSE,
    .name = "GEllipse2d",
    .bytes = sizeof(Rec),
    .copy = adapt<Rec, &QVEllipseCopy2d>,
    .valid = adapt<Rec, &QVEllipseValid2d>,
    .transform = adapt<Rec, &QVEllipseTransform2d>,
    .reverse = adapt<Rec, &QVEllipseReverse2d>,
    .to_exchange = adapt<Rec, &QVGEllipse2dToTAVbsp_curve>,
    .parameter_from_position = adapt<Rec, &QVEllipseGetParameterFromPosition2d>,
    .position_from_parameter = adapt<Rec, &QVEllipseGetPositionFromParameter2d>,
    .end_points = end_points,
    .range_box = adapt<Rec, &QVEllipseRangeBox2d>,
};

}  // namespace qv::typed

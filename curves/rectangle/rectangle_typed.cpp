// The rectangle's row of the kind table.
#include <qvgeom2d/exchange.h>
#include <qvgeom2d/rectangle.h>
#include <qvgeom2d/tolerance.h>

#include "typed/kinds.h"
#include "typed/points.h"

namespace qv::typed {

namespace {
using Rec = GRectangle2d;
static_assert(sizeof(Rec) <= kPayloadBytes);

// The perimeter starts and ends at the anchor corner.
void end_points(const void* record, GPosition2d* start, GPosition2d* end, int*) noexcept {
  *start = *end = static_cast<const Rec*>(record)->anchorPoint;
}

// A rectangle whose corners coincide.
void degenerate(void* record, int* degenerate, GPosition2d* point, int* status) noexcept {
  GPosition2d corners[4];
  QVRectGetCorners2d(static_cast<const Rec*>(record), corners, status);
  if (*status != QV_OK) return;
  unsigned char scope = 0;
  QVSetScope2d(4, corners, 0, nullptr, &scope, status);
  if (*status != QV_OK || scope != QV_SCOPE_POINT) return;
  *degenerate = 1;
  *point = centroid(corners, 4);
}

}  // namespace

extern const KindOps kRectangleOps = {
    .tag = QV_TAG_RECTANGLE,
    .name = "GRectangle2d",
    .bytes = sizeof(Rec),
    .copy = adapt<Rec, &QVRectangleCopy2d>,
    .valid = adapt<Rec, &QVRectangleValid2d>,
    .transform = adapt<Rec, &QVRectangleTransform2d>,
    .reverse = adapt<Rec, &QVRectangleReverse2d>,
    .to_exchange = adapt<Rec, &QVGRectangle2dToTAVbsp_curve>,
    .range = adapt<Rec, &QVRectangleGetParameterRange2d>,
    .parameter_from_position = adapt<Rec, &QVRectangleGetParameterFromPosition2d>,
    .position_from_parameter = adapt<Rec, &QVRectangleGetPositionFromParameter2d>,
    .end_points = end_points,
    .range_box = adapt<Rec, &QVRectangleRangeBox2d>,
    .degenerate = degenerate,
};

}  // namespace qv::typed

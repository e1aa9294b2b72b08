// The ellipse's row of the kind table.
#include <qvgeom2d/ellipse.h>
#include <qvgeom2d/exchange.h>
#include <qvgeom2d/rectangle.h>

#include <cmath>

#include "frame/tol.h"
#include "typed/kinds.h"

namespace qv::typed {

namespace {
using Rec = GEllipse2d;
static_assert(sizeof(Rec) <= kPayloadBytes);

// A whole turn in the ellipse's own sense: [0, 2 pi] counter-clockwise, [2 pi, 0] clockwise.
void range(const void* record, double* start, double* end, int*) noexcept {
  const bool ccw = static_cast<const Rec*>(record)->orientation != 0;
  *start = ccw ? 0.0 : kTwoPi;
  *end = ccw ? kTwoPi : 0.0;
}

// A closed curve starts and ends at its parameter origin.
void end_points(const void* record, GPosition2d* start, GPosition2d* end, int* status) noexcept {
  QVEllipseGetPositionFromParameter2d(static_cast<const Rec*>(record), 0.0, start, status);
  *end = *start;
}

// Either radius below the relative tolerance, or both below the distance tolerance.
bool shrunk(const GEllipse2d& e) noexcept {
  const double a = std::sqrt(e.majorAxis.x * e.majorAxis.x + e.majorAxis.y * e.majorAxis.y);
  const double b = a * e.minorMajorRatio;
  const double d = distance_tolerance(), r = relative_tolerance();
  return a < r || b < r || (a < d && b < d);
}

void degenerate(void* record, int* degenerate, GPosition2d* point, int*) noexcept {
  const Rec& e = *static_cast<const Rec*>(record);
  if (!shrunk(e)) return;
  *degenerate = 1;
  *point = e.center;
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
    .range = range,
    .parameter_from_position = adapt<Rec, &QVEllipseGetParameterFromPosition2d>,
    .position_from_parameter = adapt<Rec, &QVEllipseGetPositionFromParameter2d>,
    .end_points = end_points,
    .range_box = adapt<Rec, &QVEllipseRangeBox2d>,
    .degenerate = degenerate,
};

}  // namespace qv::typed

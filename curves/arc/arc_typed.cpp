// The arc's row of the kind table.
#include <qvgeom2d/arc.h>
#include <qvgeom2d/exchange.h>
#include <qvgeom2d/rectangle.h>

#include <cmath>

#include "frame/tol.h"
#include "typed/kinds.h"
#include "typed/points.h"

namespace qv::typed {

namespace {
using Rec = GArc2d;
static_assert(sizeof(Rec) <= kPayloadBytes);

void range(const void* record, double* start, double* end, int*) noexcept {
  *start = static_cast<const Rec*>(record)->startAngle;
  *end = static_cast<const Rec*>(record)->endAngle;
}

void to_exchange(const void* record, TAVbsp_curve** out, int* status) noexcept {
  QVGArc2dToTAVbsp_curveOpt(static_cast<const Rec*>(record), 1, out, status);
}

// An arc of a shrunk ellipse is its centre; otherwise an arc whose ends and whole length lie
// within the distance tolerance is its midpoint. Equal angles are a full turn, never short.
void degenerate(void* record, int* degenerate, GPosition2d* point, int* status) noexcept {
  const Rec& arc = *static_cast<const Rec*>(record);
  const GEllipse2d& e = arc.ellipse;
  const double a = std::sqrt(e.majorAxis.x * e.majorAxis.x + e.majorAxis.y * e.majorAxis.y);
  const double b = a * e.minorMajorRatio, d = distance_tolerance(), r = relative_tolerance();
  if (a < r || b < r || (a < d && b < d)) {
    *degenerate = 1;
    *point = e.center;
    return;
  }
  GPosition2d p, q;
  QVArcGetEndPoints2d(&arc, &p, &q, status);
  if (*status != QV_OK || !(OvDistance(&p, &q) < d)) return;
  double sweep = 0.0;
  QVArcGetSweepAngle2d(&arc, &sweep, status);
  if (*status != QV_OK || !(a * sweep < d)) return;
  *degenerate = 1;
  *point = midpoint(p, q);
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
    .range = range,
    .parameter_from_position = adapt<Rec, &QVArcGetParameterFromPosition2d>,
    .position_from_parameter = adapt<Rec, &QVArcGetPositionFromParameter2d>,
    .length = adapt<Rec, &QVArcGetLength2d>,
    .end_points = adapt<Rec, &QVArcGetEndPoints2d>,
    .range_box = adapt<Rec, &QVArcRangeBox2d>,
    .degenerate = degenerate,
};

}  // namespace qv::typed

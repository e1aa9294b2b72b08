// The line string's row of the kind table.
#include <qvgeom2d/exchange.h>
#include <qvgeom2d/linestring.h>
#include <qvgeom2d/rectangle.h>
#include <qvgeom2d/tolerance.h>

#include "typed/kinds.h"
#include "typed/points.h"

namespace qv::typed {

namespace {
using Rec = GLineString2d;
static_assert(sizeof(Rec) <= kPayloadBytes);

void alloc_sized(int count, int, int, void* record, int* status) noexcept {
  QVLineString2dAllocMem(count, static_cast<Rec*>(record), status);
}
void alloc_like(const void* model, void* record, int* status) noexcept {
  QVLineString2dAllocMem(static_cast<const Rec*>(model)->numPoints, static_cast<Rec*>(record),
                         status);
}

// A string whose points all lie at one point (its scope, computed and kept when unknown).
void degenerate(void* record, int* degenerate, GPosition2d* point, int* status) noexcept {
  Rec& s = *static_cast<Rec*>(record);
  if (s.numPoints > 0 && !s.pPoints) {
    *status = QV_E_INVALID_ARG;
    return;
  }
  if (s.scope == QV_SCOPE_UNCLASSIFIED) {
    QVSetScope2d(s.numPoints, s.pPoints, 0, nullptr, &s.scope, status);
    if (*status != QV_OK) return;
  }
  if (s.scope != QV_SCOPE_POINT) return;
  *degenerate = 1;
  *point = centroid(s.pPoints, static_cast<std::size_t>(s.numPoints));
}

}  // namespace

extern const KindOps kLineStringOps = {
    .tag = QV_TAG_LINE_STRING,
    .name = "GLineString2d",
    .bytes = sizeof(Rec),
    .alloc_sized = alloc_sized,
    .alloc_like = alloc_like,
    .free_inner = adapt<Rec, &QVLineStringFreePoints2d>,
    .copy = adapt<Rec, &QVLineStringCopy2d>,
    .valid = adapt<Rec, &QVLineStringValid2d>,
    .transform = adapt<Rec, &QVLineStringTransform2d>,
    .reverse = adapt<Rec, &QVLineStringReverse2d>,
    .to_exchange = adapt<Rec, &QVGLineString2dToTAVbsp_curve>,
    .range = adapt<Rec, &QVLineStringGetParameterRange2d>,
    .parameter_from_position = adapt<Rec, &QVLineStringGetParameterFromPosition2d>,
    .position_from_parameter = adapt<Rec, &QVLineStringGetPositionFromParameter2d>,
    .length = adapt<Rec, &QVLineStringGetLength2d>,
    .is_closed = adapt<Rec, &QVLineStringIsClosed2d>,
    .end_points = adapt<Rec, &QVLineStringGetEndPoints2d>,
    .range_box = adapt<Rec, &QVLineStringRangeBox2d>,
    .degenerate = degenerate,
};

}  // namespace qv::typed

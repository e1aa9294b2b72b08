// The B-spline curve's row of the kind table.
#include <qvgeom2d/bspline.h>
#include <qvgeom2d/exchange.h>
#include <qvgeom2d/tolerance.h>

#include "frame/frame.h"
#include "typed/kinds.h"
#include "typed/points.h"

namespace qv::typed {

namespace {
using Rec = GBspCurve2d;
static_assert(sizeof(Rec) <= kPayloadBytes);

void alloc_sized(int count, int order, int rational, void* record, int* status) noexcept {
  Frame frame(status);
  if (!frame.require(order >= 1 && order <= 255)) return;  // the record holds the order in a byte
  QVGBspCurve2dAllocMem(count, static_cast<unsigned char>(order), rational,
                        static_cast<Rec*>(record), frame.status());
}
void alloc_like(const void* model, void* record, int* status) noexcept {
  const Rec& m = *static_cast<const Rec*>(model);
  Frame frame(status);
  if (!frame.require(m.numPoles <= INT32_MAX)) return;
  QVGBspCurve2dAllocMem(static_cast<int>(m.numPoles), m.order, m.rational,
                        static_cast<Rec*>(record), frame.status());
}
// The arrays, then the associated curve the record owns (a typed-curve record and its payload).
void free_inner(void* record, int* status) noexcept {
  Rec* c = static_cast<Rec*>(record);
  Frame frame(status);
  QVGBspCurveFreeMem2d(c, frame.status());
  if (!frame.ok() || !c->pCurve) return;
  QVGTypedCurveFreeAll2d(c->pCurve, frame.status());
  c->pCurve = nullptr;
}

// The reversal may work in place, so its source is not const; a distinct target leaves the
// source as it was.
void reverse(const void* source, void* target, int* status) noexcept {
  QVBspCurveReverse2d(static_cast<Rec*>(const_cast<void*>(source)), static_cast<Rec*>(target),
                      status);
}

// A curve whose poles all lie at one point (its scope, computed and kept when unknown).
void degenerate(void* record, int* degenerate, GPosition2d* point, int* status) noexcept {
  Rec& c = *static_cast<Rec*>(record);
  if (c.numPoles > 0 && !c.pPoles) {
    *status = QV_E_INVALID_ARG;
    return;
  }
  if (c.scope == QV_SCOPE_UNCLASSIFIED) {
    QVSetScope2d(static_cast<int>(c.numPoles), c.pPoles, 0, nullptr, &c.scope, status);
    if (*status != QV_OK) return;
  }
  if (c.scope != QV_SCOPE_POINT) return;
  *degenerate = 1;
  *point = centroid(c.pPoles, c.numPoles);
}

}  // namespace

extern const KindOps kBspCurveOps = {
    .tag = QV_TAG_BSPLINE,
    .name = "GBspCurve2d",
    .bytes = sizeof(Rec),
    .alloc_sized = alloc_sized,
    .alloc_like = alloc_like,
    .free_inner = free_inner,
    .copy = adapt<Rec, &QVBspCurveCopy2d>,
    .valid = adapt<Rec, &QVBspCurveValid2d>,
    .transform = adapt<Rec, &QVBspCurveTransform2d>,
    .reverse = reverse,
    .to_exchange = adapt<Rec, &QVGBspCurve2dToTAVbsp_curve>,
    .range = adapt<Rec, &QVGBspCurveGetParameterRange2d>,
    .parameter_from_position = adapt<Rec, &QVGBspCurveGetParameterFromPosition2d>,
    .position_from_parameter = adapt<Rec, &QVGBspCurveGetPositionFromParameter2d>,
    .length = adapt<Rec, &QVArcLengthGBspline2d>,
    .approx_length = adapt<Rec, &QVGBspCurveGetApproxLength2d>,
    .knot_tolerance = adapt<Rec, &QVBspCurveGetKnotTolerance2d>,
    .is_closed = adapt<Rec, &QVGBspCurveIsClosed2d>,
    .end_points = adapt<Rec, &QVGBspCurveGetEndPoints2d>,
    .range_box = adapt<Rec, &QVBspCurveRangeBox2d>,
    .degenerate = degenerate,
};

}  // namespace qv::typed

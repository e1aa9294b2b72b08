// The fit curve's row of the kind table. A fit curve is data for a B-spline rather than a curve
// with a parameter of its own: it has no parameter range (status 5) and no end points to give
// (nothing written); its box is that of its points and its parameter tolerance is the distance
// tolerance over the length of the polygon through them.
#include <qvgeom2d/fitcurve.h>

#include "curves/fitcurve/fit_internal.h"
#include "frame/frame.h"
#include "frame/tol.h"
#include "typed/kinds.h"

namespace qv::typed {

namespace {
using Rec = GFitCurve2d;
static_assert(sizeof(Rec) <= kPayloadBytes);

void alloc_sized(int count, int order, int rational, void* record, int* status) noexcept {
  Frame frame(status);
  (void)order;
  (void)rational;
  if (!frame.require(count >= 0)) return;
  QVFitCurveAlloc2d(static_cast<unsigned>(count), 0, 0, static_cast<Rec*>(record), frame.status());
}
// Points, parameters and knots as the model has them.
void alloc_like(const void* model, void* record, int* status) noexcept {
  const Rec& m = *static_cast<const Rec*>(model);
  QVFitCurveAlloc2d(m.numPoints, m.pars != nullptr ? 1 : 0, m.pKnots ? m.numKnots : 0,
                    static_cast<Rec*>(record), status);
}
void range(const void*, double*, double*, int* status) noexcept { *status = QV_E_INVALID_ARG; }
void end_points(const void*, GPosition2d*, GPosition2d*, int*) noexcept {}
void knot_tolerance(const void* record, double* tolerance, int*) noexcept {
  *tolerance = qv::fit::parameter_tolerance(*static_cast<const Rec*>(record));
}
void is_closed(const void* record, int* closed, int* status) noexcept {
  const Rec& f = *static_cast<const Rec*>(record);
  if (!qv::fit::points_readable(f)) {
    *status = QV_E_INVALID_ARG;
    return;
  }
  *closed = f.numPoints >= 2 &&
                    static_cast<double>(OvDistance(&f.pPoints[0], &f.pPoints[f.numPoints - 1])) <
                        qv::distance_tolerance()
                ? 1
                : 0;
}

}  // namespace

extern const KindOps kFitCurveOps = {
    .tag = QV_TAG_FIT_CURVE,
    .name = "GFitCurve2d",
    .bytes = sizeof(Rec),
    .alloc_sized = alloc_sized,
    .alloc_like = alloc_like,
    .free_inner = adapt<Rec, &QVFitCurveFreeMem2d>,
    .copy = adapt<Rec, &QVFitCurveCopy2d>,
    .valid = adapt<Rec, &QVFitCurveValid2d>,
    .transform = adapt<Rec, &QVFitCurveTransform2d>,
    .reverse = adapt<Rec, &QVFitCurveReverse2d>,
    .range = range,
    .knot_tolerance = knot_tolerance,
    .is_closed = is_closed,
    .end_points = end_points,
    .range_box = adapt<Rec, &QVFitCurveRangeBox2d>,
    .write = adapt<Rec, &QVGFitCurveWriteToStream2d>,
    .read = adapt<Rec, &QVGFitCurveReadFromStream2d>,
};

}  // namespace qv::typed

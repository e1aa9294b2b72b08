// The complex string's row of the kind table.
#include <qvgeom2d/complex.h>
#include <qvgeom2d/exchange.h>

#include "typed/kinds.h"

namespace qv::typed {

namespace {
using Rec = GComplexString2d;
static_assert(sizeof(Rec) <= kPayloadBytes);

void alloc_like(const void* model, void* record, int* status) noexcept {
  const Rec& m = *static_cast<const Rec*>(model);
  QVComplexStringAllocFrmGTypedCurve2d(m.numCurves, m.pCurves, static_cast<Rec*>(record), status);
}

}  // namespace

extern const KindOps kComplexStringOps = {
    .tag = QV_TAG_COMPLEX_STRING,
    .name = "GComplexString2d",
    .bytes = sizeof(Rec),
    .alloc_like = alloc_like,
    .free_inner = adapt<Rec, &QVGComplexStringFreeMem2d>,
    .copy = adapt<Rec, &QVGComplexStringCopyNoAlloc2d>,
    .valid = adapt<Rec, &QVGComplexStringValid2d>,
    .to_exchange = adapt<Rec, &QVGComplexString2dToTAVbsp_curve>,
    .end_points = adapt<Rec, &QVGetGComplexString2dEndPts>,
};

}  // namespace qv::typed

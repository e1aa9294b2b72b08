// The point's row of the kind table (typed geometry only).
#include <qvgeom2d/text.h>
#include <qvgeom2d/typed.h>

#include "frame/frame.h"
#include "io/text/rows.h"
#include "typed/kinds.h"

namespace qv::typed {

namespace {
using Rec = GPoint2d;
// A point record has to fit the fixed payload; one that grew past kPayloadBytes stops the build
// here.
static_assert(sizeof(Rec) <= kPayloadBytes);

void copy(const void* source, void* target, int* status) noexcept {
  Frame frame(status);
  static_cast<Rec*>(target)->position = static_cast<const Rec*>(source)->position;
}
void transform(const void* source, const GTransf2d* transf, void* target, int* status) noexcept {
  Frame frame(status);
  // The position is copied out first so that source and target may be the same record.
  const GPosition2d p = static_cast<const Rec*>(source)->position;
  OvTransfApply(&static_cast<Rec*>(target)->position, transf, &p);
}

}  // namespace

// A const at namespace scope is local to its source file unless it is declared extern.
extern const KindOps kPointOps = {
    .tag = QV_TAG_POINT,
    .name = "GPoint2d",
    .bytes = sizeof(Rec),
    .copy = copy,
    .transform = transform,
    .print = adapt<Rec, &QVPrint_GPoint2d>,
    .read_text = text::read_point_text,
};

}  // namespace qv::typed

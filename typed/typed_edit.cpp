// Editing of typed curves through the kind table.
#include <qvgeom2d/typed.h>

#include "typed/typed_internal.h"

using qv::typed::payload_of;

// Reverses through the kind's row into a payload the target must already have. Complex strings are
// not in the accepted list, so they are refused.
QV_EXPORT void QVTypedCurveReverse2d(const GTypedCurve2d* source, GTypedCurve2d* target,
                                     int* status) noexcept {
  qv::Frame frame("QVTCRev2d", status);
  if (!frame.nonnull(source, target, payload_of(source), payload_of(target))) return;
  const qv::typed::KindOps* k =
      qv::typed::accept(source->type, {QV_TAG_LINE, QV_TAG_LINE_STRING, QV_TAG_RECTANGLE,
                                       QV_TAG_ELLIPSE, QV_TAG_ARC, QV_TAG_BSPLINE});
  if (!frame.require(k != nullptr && k->reverse != nullptr)) return;
  // Set after the checks, so a refused kind leaves the target's tag unchanged.
  target->type = source->type;
  k->reverse(source->pCurve, target->pCurve, frame.status());
}

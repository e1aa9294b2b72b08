// The offset of any typed curve, through its kind's offset column.
#include <qvgeom2d/offset.h>
#include <qvgeom2d/typed.h>

#include <cmath>

#include "frame/frame.h"
#include "typed/edit.h"
#include "typed/kinds.h"
#include "typed/typed_internal.h"

namespace {

// Dispatches on the curve's type tag: a tag listed here is looked up with accept, and that kind's
// offset function builds into a temporary owned curve. The temporary is placed in the caller's
// result only after the offset has ended with QV_OK or the one condition passed on.
constexpr qv::typed::TagSet kOffset = {QV_TAG_LINE,    QV_TAG_LINE_STRING, QV_TAG_RECTANGLE,
                                       QV_TAG_ELLIPSE, QV_TAG_ARC,         QV_TAG_COMPLEX_STRING,
                                       QV_TAG_BSPLINE};

}  // namespace

QV_EXPORT void QVTypedCurveOffset2d(const GTypedCurve2d* curve, const GPosition2d* side,
                                    const double* distance, const int* mode, GTypedCurve2d* result,
                                    int* origins, int* status) noexcept {
  qv::Frame frame("QVTCOff2d", status);
  if (!frame.nonnull(curve, side, distance, mode, result, curve ? curve->pCurve : nullptr)) return;
  if (!frame.require(std::isfinite(*distance))) return;
  const qv::typed::KindOps* k = qv::typed::accept(curve->type, kOffset);
  if (!frame.require(k != nullptr && k->offset != nullptr)) return;
  qv::typed::OwnedCurve made;
  // The sign of the distance is dropped, so -3 and 3 make the same call and the side argument is
  // passed on unchanged.
  k->offset(curve->pCurve, side, std::fabs(*distance), *mode, made.get(), frame.status());
  // A result with the spline library's condition (status 10) is handed on as well.
  const int condition = frame.code();
  if (condition != QV_OK && condition != QV_E_DOMAIN) return;
  // Placement is judged by frame.ok(), so the saved condition is cleared first and reported again
  // at the end.
  frame.clear();
  qv::typed::place(frame, made.get(), result);
  if (!frame.ok()) return;
  if (origins) origins[0] = 0;
  frame.fail(condition);
}

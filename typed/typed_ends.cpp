// End points of typed curves and complex strings.
#include <qvgeom2d/complex.h>
#include <qvgeom2d/typed.h>

#include "typed/typed_internal.h"

using qv::typed::payload_of;

// Finds end points through the row of the curve's kind, with the two series kinds accepted as
// well. A complex string takes its start from its first member and its end from its last, asking
// the typed function for each.
QV_EXPORT void QVGetGTypedCurve2dEndPts(const GTypedCurve2d* typedCurve, GPosition2d* start,
                                        GPosition2d* end, int* status) noexcept {
  qv::Frame frame("QVGGTC2dEPts", status);
  if (!frame.nonnull(typedCurve, start, end, payload_of(typedCurve))) return;
  const qv::typed::KindOps* k =
      qv::typed::accept(typedCurve->type, {QV_TAG_LINE, QV_TAG_LINE_STRING, QV_TAG_RECTANGLE,
                                           QV_TAG_COMPLEX_STRING, QV_TAG_ELLIPSE, QV_TAG_ARC,
                                           QV_TAG_BSPLINE, QV_TAG_MODEL_SERIES, QV_TAG_PAR_SERIES});
  if (!frame.require(k != nullptr && k->end_points != nullptr)) return;
  k->end_points(typedCurve->pCurve, start, end, frame.status());
}

QV_EXPORT void QVGetGComplexString2dEndPts(const GComplexString2d* complexString,
                                           GPosition2d* start, GPosition2d* end,
                                           int* status) noexcept {
  qv::Frame frame("QVGGCS2dEPts", status);
  if (!frame.nonnull(complexString, start, end)) return;
  const uint32_t n = complexString->numCurves;
  // This must pass before the members are indexed: n is unsigned, so for a count of 0, n - 1 would
  // wrap to 4294967295.
  if (!frame.require(qv::typed::has_members(*complexString))) return;
  // The typed function refuses null outputs, so the unwanted end of each member needs somewhere to
  // go. With a single member, both calls query the same curve.
  GPosition2d ignored;
  QVGetGTypedCurve2dEndPts(&complexString->pCurves[0], start, &ignored, frame.status());
  if (!frame.ok()) return;
  QVGetGTypedCurve2dEndPts(&complexString->pCurves[n - 1], &ignored, end, frame.status());
}

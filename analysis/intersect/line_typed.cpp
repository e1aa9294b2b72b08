// A bounded line against any curve, through the kind's row: the allocating form and the form
// that fills the caller's array, bounded by the most points the curve can give.
#include <qvgeom2d/intersect.h>

#include "analysis/intersect/intersect_internal.h"
#include "frame/frame.h"
#include "typed/kinds.h"
#include "typed/typed_internal.h"

namespace {

constexpr qv::typed::TagSet kLineAgainst = {
    QV_TAG_LINE,    QV_TAG_LINE_STRING, QV_TAG_RECTANGLE, QV_TAG_COMPLEX_STRING,
    QV_TAG_ELLIPSE, QV_TAG_ARC,         QV_TAG_BSPLINE};

}  // namespace

QV_EXPORT void QVLineXGTypedCurve2d(const GLine2d* line, const GTypedCurve2d* curve, int* numPoints,
                                    int* numOverlaps, GPosition2d** points, double** parsLine,
                                    double** parsCurve, int* status) noexcept {
  qv::Frame frame("QVXLnTC2d", status);
  if (!frame.nonnull(line, curve, numPoints, numOverlaps, points, parsLine, parsCurve,
                     qv::typed::payload_of(curve)))
    return;
  *numPoints = *numOverlaps = 0;
  *points = nullptr;
  *parsLine = *parsCurve = nullptr;
  const qv::typed::KindOps* k = qv::typed::accept(curve->type, kLineAgainst);
  if (!k || !k->intersect_line) return frame.fail(QV_E_BAD_TYPE);
  k->intersect_line(line, curve->pCurve, numPoints, numOverlaps, points, parsLine, parsCurve,
                    frame.status());
}

QV_EXPORT void QVIntersectLnTypedCurve2d(const GLine2d* line, const GTypedCurve2d* curve,
                                         int* numPoints, GPosition2d points[],
                                         int* status) noexcept {
  qv::Frame frame("QVXLnTcv2d", status);
  if (!frame.nonnull(line, curve, numPoints, points, qv::typed::payload_of(curve))) return;
  *numPoints = 0;
  const qv::typed::KindOps* k = qv::typed::accept(curve->type, kLineAgainst);
  if (!k || !k->intersect_line || !k->line_crossings) return frame.fail(QV_E_BAD_TYPE);
  // The caller's array holds the most points the curve can give; a chain of a member kind
  // without that bound is refused before anything is computed.
  const long long room = k->line_crossings(curve->pCurve);
  if (!frame.require(room >= 0)) return;
  qv::isect::Received r;
  QVLineXGTypedCurve2d(line, curve, &r.numPoints, &r.numOverlaps, &r.points, &r.pars1, &r.pars2,
                       frame.status());
  if (!frame.ok()) return;
  if (r.slots() > room) return frame.fail(QV_E_OVERFLOW);
  for (long long i = 0; i < r.slots(); ++i) points[i] = r.points[i];
  *numPoints = static_cast<int>(r.slots());
}

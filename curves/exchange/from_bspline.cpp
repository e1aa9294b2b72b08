// B-spline curves back to lines, line strings, arcs and ellipses.
#include <qvgeom2d/convert.h>
#include <qvgeom2d/exchange.h>

#include "frame/exchange_guard.h"
#include "frame/frame.h"
#include "frame/scratch.h"

// Reads B-spline curves back as simpler geometry by two routes. Lines and line strings come
// straight from the poles of an order-2 curve, without reading weights or knot values. Arcs and
// ellipses go through a temporary exchange record, on which the conic recognition works. A failed
// step ends the conversion, its status held in the frame.
QV_EXPORT void QVGBspCurve2dToGLine2d(const GBspCurve2d* curve, GLine2d* line,
                                      int* status) noexcept {
  qv::Frame frame("QVCv2dLn2d", status);
  if (!frame.nonnull(curve, line)) return;
  if (!frame.require(curve->order == 2 && curve->numPoles == 2 && curve->numKnots == 4 &&
                     curve->pPoles))
    return;
  // QVLineByPtPt2d validates the line it builds.
  QVLineByPtPt2d(line, &curve->pPoles[0], &curve->pPoles[1], frame.status());
}

QV_EXPORT void QVGBspCurve2dToGLineString2d(const GBspCurve2d* curve, GLineString2d* lineString,
                                            int* status) noexcept {
  qv::Frame frame("QVCv2dLS2d", status);
  if (!frame.nonnull(curve, lineString) || !frame.require(curve->order == 2)) return;
  const long long n = curve->numPoles;
  // The upper bound keeps the later cast of the count to int32_t exact.
  if (!frame.require(n >= 1 && n <= INT32_MAX && curve->pPoles)) return;
  qv::Owned<GPosition2d> points = qv::Owned<GPosition2d>::alloc(n);
  if (!frame.allocated(points.get())) return;
  for (long long i = 0; i < n; ++i) points[static_cast<std::size_t>(i)] = curve->pPoles[i];
  // Ownership of the copied points passes to the line string here; an array it held before is
  // overwritten, not freed. All fields are set before validation reads them.
  lineString->pPoints = points.release();
  lineString->numPoints = static_cast<int32_t>(n);
  lineString->form = curve->form;
  lineString->scope = curve->scope;
  frame.post_validate(QVLineStringValid2d, lineString);
}

// The recognitions validate the arc or ellipse they build.

QV_EXPORT void QVGBspCurve2dToGArc2d(const GBspCurve2d* curve, GArc2d* arc, int* status) noexcept {
  qv::Frame frame("QVCv2dAr2d", status);
  if (!frame.nonnull(curve, arc)) return;
  qv::ExchangeGuard record(frame);  // released on every path; a failed release gives 1
  QVGBspCurve2dToTAVbsp_curve(curve, record.out(), frame.status());
  if (!frame.ok()) return;
  // arc is written only once a circle or ellipse is recognised and its length agrees with the
  // record's.
  QVTAVbsp_curveToGArc2d(record.get(), arc, frame.status());
}

QV_EXPORT void QVGBspCurve2dToGEllipse2d(const GBspCurve2d* curve, GEllipse2d* ellipse,
                                         int* status) noexcept {
  qv::Frame frame("QVCv2dEl2d", status);
  if (!frame.nonnull(curve, ellipse)) return;
  qv::ExchangeGuard record(frame);
  QVGBspCurve2dToTAVbsp_curve(curve, record.out(), frame.status());
  if (!frame.ok()) return;
  // A curve starting on a minor axis end gets that axis as majorAxis, so the ratio can exceed 1:
  // half axes 4 and 2 then give 2.
  QVTAVbsp_curveToGEllipse2d(record.get(), ellipse, frame.status());
}

// B-spline curves back to lines and line strings.
#include <qvgeom2d/convert.h>

#include "frame/frame.h"
#include "frame/scratch.h"

QV_EXPORT void QVGBspCurve2dToGLine2d(const GBspCurve2d* curve, GLine2d* line,
                                      int* status) noexcept {
  qv::Frame frame("QVCv2dLn2d", status);
  if (!frame.require(curve && line && curve->pPoles)) return;
  if (!frame.require(curve->order == 2 && curve->numPoles == 2 && curve->numKnots == 4)) return;
  // QVLineByPtPt2d validates the line it builds.
  QVLineByPtPt2d(line, &curve->pPoles[0], &curve->pPoles[1], frame.status());
}

QV_EXPORT void QVGBspCurve2dToGLineString2d(const GBspCurve2d* curve, GLineString2d* lineString,
                                            int* status) noexcept {
  qv::Frame frame("QVCv2dLS2d", status);
  if (!frame.require(curve && lineString && curve->order == 2)) return;
  const long long n = curve->numPoles;
  if (!frame.require(n >= 1 && n <= INT32_MAX && curve->pPoles)) return;
  qv::Owned<GPosition2d> points = qv::Owned<GPosition2d>::alloc(n);
  if (!frame.allocated(points.get())) return;
  for (long long i = 0; i < n; ++i) points[static_cast<std::size_t>(i)] = curve->pPoles[i];
  lineString->pPoints = points.release();
  lineString->numPoints = static_cast<int32_t>(n);
  lineString->form = curve->form;
  lineString->scope = curve->scope;
  frame.post_validate(QVLineStringValid2d, lineString);
}

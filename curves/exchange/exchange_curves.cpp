// Arcs, ellipses and line strings into the exchange record.
#include <kelbra/conic.h>
#include <qvgeom2d/convert.h>
#include <qvgeom2d/exchange.h>

#include "curves/exchange/exchange_internal.h"
#include "frame/frame.h"
#include "frame/scratch.h"
#include "frame/tol.h"
#include "frame/work_heap.h"

namespace qv::exchange {

namespace {

constexpr std::size_t kLocalPoints = 100;

// Two arrays of n three-coordinate points (48 n bytes): a fixed local area up to 100 points.
using PointPairs = Scratch<double, 6 * kLocalPoints, qv::WorkHeap>;

// An elementary curve through its B-spline form: `to_bspline` fills a temporary record, which
// is converted with allocFlag and released; *record is written only when a record exists.
template <class Curve>
void through_bspline(Frame& frame, const Curve* curve,
                     void (*to_bspline)(const Curve*, GBspCurve2d*, int*), int alloc_flag,
                     TAVbsp_curve** record) noexcept {
  GBspCurve2d temporary{};
  temporary.length = -1.0;
  to_bspline(curve, &temporary, frame.status());
  if (frame.ok()) {
    TAVbsp_curve* target = alloc_flag != 0 ? nullptr : *record;
    QVGBspCurve2dToTAVbsp_curveAllocOpt(&temporary, alloc_flag, &target, frame.status());
    if (alloc_flag != 0 && target) *record = target;
  }
  if (temporary.pPoles) {
    int released = QV_OK;
    QVGBspCurveFreeMem2d(&temporary, &released);
    if (released != QV_OK && frame.ok()) frame.fail(released);
  }
}

}  // namespace

}  // namespace qv::exchange

QV_EXPORT void QVGArc2dToTAVbsp_curveOpt(const GArc2d* arc, int allocFlag, TAVbsp_curve** record,
                                         int* status) noexcept {
  qv::Frame frame("QVGAr2dIcvOp", status);
  if (!frame.nonnull(arc, record) || !frame.require(allocFlag != 0 || *record)) return;
  qv::exchange::through_bspline(frame, arc, &QVGArc2dToGBspCurve2d, allocFlag, record);
}

QV_EXPORT void QVGEllipse2dToTAVbsp_curve(const GEllipse2d* ellipse, TAVbsp_curve** record,
                                          int* status) noexcept {
  qv::Frame frame("QVGEl2dIcv", status);
  if (!frame.nonnull(ellipse, record)) return;
  qv::exchange::through_bspline(frame, ellipse, &QVGEllipse2dToGBspCurve2d, 1, record);
}

QV_EXPORT void QVGLineString2dToTAVbsp_curve(const GLineString2d* lineString, TAVbsp_curve** record,
                                             int* status) noexcept {
  qv::Frame frame("QVGLS2dIcv", status);
  if (!frame.nonnull(lineString, record)) return;
  *record = nullptr;
  const int n = lineString->numPoints;  // no points, or a negative count: status 5
  if (!frame.require(n >= 1 && lineString->pPoints)) return;
  qv::exchange::PointPairs buffer(6LL * n);
  if (!frame.allocated(buffer.data())) return;
  double* points = buffer.data();
  double* kept = points + 3 * n;
  for (int i = 0; i < n; ++i) {
    points[3 * i] = lineString->pPoints[i].x;
    points[3 * i + 1] = lineString->pPoints[i].y;
    points[3 * i + 2] = 0.0;
  }
  // A single point is its own kept set; the duplicate removal then has nothing to compare.
  int m = 1;
  for (int c = 0; c < 3; ++c) kept[c] = points[c];
  int repeated = 0;
  QVDuplicatePoints(n, points, 3, 1, &repeated, &m, kept, frame.status());
  if (!frame.ok()) return;
  if (n == 1) m = 1;
  int rc = KB_OK;
  if (m == 1) {
    KbCurveAlloc(2, 2, 0, 0, record, &rc);
    if (!frame.spline(rc)) return;
    KbCurveFillPoint(&rc, kept, 2, 0, *record);
  } else {
    KbCurveAlloc(2, n, 0, 0, record, &rc);
    if (!frame.spline(rc)) return;
    KbCurveFillPolyline(&rc, m, kept, *record);
  }
  if (!frame.spline(rc)) return;
}

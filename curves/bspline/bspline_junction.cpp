// Removal of the poles of one junction of a curve in piecewise Bezier form: the two Bezier
// segments that meet at the junction nearest a point become one (at the first or last junction
// the end segment goes), on the even-order form of the curve.
#include <kelbra/conic.h>
#include <kelbra/edit.h>
#include <kelbra/vector3.h>
#include <qvgeom2d/bspline.h>
#include <qvgeom2d/exchange.h>

#include <cstring>

#include "curves/bspline/bspline_internal.h"
#include "frame/exchange_guard.h"
#include "frame/frame.h"
#include "frame/tol.h"

namespace qv::bspline {
namespace {

// Pole i of the record with its weight divided out.
void cartesian(const TAVbsp_curve& r, int i, double* p) noexcept {
  const double w = r.rational ? r.weights[i] : 1.0;
  for (int d = 0; d < 3; ++d) p[d] = r.poles[3 * i + d] / w;
}

// Removes `count` poles (and weights) from index `first`, and `knots` knots from index `from`.
void cut(TAVbsp_curve& r, int first, int count, int from, int knots) noexcept {
  const int n = r.num_poles, m = r.num_knots;
  std::memmove(r.poles + 3 * first, r.poles + 3 * (first + count),
               3 * static_cast<std::size_t>(n - first - count) * sizeof(double));
  if (r.rational)
    std::memmove(r.weights + first, r.weights + first + count,
                 static_cast<std::size_t>(n - first - count) * sizeof(double));
  std::memmove(r.knots + from, r.knots + from + knots,
               static_cast<std::size_t>(m - from - knots) * sizeof(double));
  r.num_poles = n - count;
  r.num_knots = m - knots;
}

}  // namespace
}  // namespace qv::bspline

QV_EXPORT void QVBspCurveRemoveOrd1Poles2d(const GBspCurve2d* curve, GPosition2d point,
                                           GBspCurve2d* result, int* status) noexcept {
  qv::Frame frame("QVCvRmPos2d", status);
  if (!frame.nonnull(curve, result)) return;
  GBspCurve2d c = *curve;
  c.pCurve = nullptr;
  if (!frame.require(qv::bspline::well_formed(c) && c.order >= 2 && c.numPoles > c.order &&
                     c.pPoles && c.pKnots))
    return;
  // The junction poles are those of the piecewise Bezier form: a curve in another form is
  // refused rather than sized wrongly for its raised form.
  int bezier = 0;
  QVBspCurveMultIsMax2d(&c, &bezier, frame.status());
  if (!frame.ok()) return;
  if (!frame.require(bezier == 1)) return;
  const int k = c.order, n = static_cast<int>(c.numPoles), p = k - 1;
  const int even = k + k % 2, spans = (n - 1) / p;
  const int capacity = k % 2 == 0 ? n : n + spans;  // the raised form: spans (k' - 1) + 1 poles
  qv::ExchangeGuard record(frame), moved(frame);
  int rc = KB_OK;
  KbCurveAlloc(even, 2 * capacity - 1, c.rational, 0, record.out(), &rc);
  if (!frame.spline(rc)) return;
  TAVbsp_curve* fill = record.get();
  double* weights = fill->weights;
  QVGBspCurve2dToTAVbsp_curveAllocOpt(&c, 0, &fill, frame.status());
  if (!frame.ok()) return;
  if (c.rational) fill->weights = weights;
  if (k != even) {
    KbCurveRaiseDegree(&rc, fill, even - 1, capacity);
    if (!frame.spline(rc)) return;
  }
  TAVbsp_curve* r = fill;
  const int pe = even - 1;
  // The junction pole nearest to the point (the first of equal distances).
  const double at[3] = {point.x, point.y, 0.0};
  int j = 0;
  double best = -1.0;
  for (int i = 0; i < r->num_poles; i += pe) {
    double q[3];
    qv::bspline::cartesian(*r, i, q);
    int drc = KB_OK;
    const double dist = static_cast<double>(KbDistance3d(&drc, q, at));
    if (best < 0.0 || dist < best) {
      best = dist;
      j = i;
    }
  }
  const int last = r->num_poles - 1;
  const bool closed =
      static_cast<double>(OvDistance(&c.pPoles[0], &c.pPoles[n - 1])) < qv::distance_tolerance();
  if (closed && (j == 0 || j == last) && last / pe >= 2) {
    // The seam moved to the middle junction, so the old seam becomes an interior junction.
    const int middle = (last / pe / 2) * pe;
    KbCurveAlloc(even, 2 * r->num_poles - 1, r->rational, 0, moved.out(), &rc);
    if (!frame.spline(rc)) return;
    KbCurveMoveSeam(&rc, r, middle, moved.get());
    if (!frame.spline(rc)) return;
    r = moved.get();
    j = r->num_poles - 1 - middle;
  }
  const int C = (pe - 1) / 2, D = 2 * C + 1;
  if (j == r->num_poles - 1) {
    qv::bspline::cut(*r, r->num_poles - D, D, r->num_knots - D, D);
    r->knots[r->num_knots - 1] = r->knots[r->num_knots - 2];
  } else if (j == 0) {
    qv::bspline::cut(*r, 0, D, 0, D);
    r->knots[0] = r->knots[1];
  } else {
    qv::bspline::cut(*r, j - C, D, j + 1, D);
  }
  if (j == 0 || j == last) {
    KbKnotsPrepare(&rc, r->order, r->num_poles, r->knots);
    if (!frame.spline(rc)) return;
  }
  QVTAVbsp_curveToGBspCurveAllocOpt2d(r, 0, result, frame.status());
  if (!frame.ok()) return;
  frame.post_validate(QVBspCurveValid2d, static_cast<const GBspCurve2d*>(result));
}

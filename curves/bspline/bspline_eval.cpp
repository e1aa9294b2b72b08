// Point and derivative evaluation of B-spline records, on the spline kernel. Points (order up
// to 50) and derivatives up to order 50 and 50 derivatives use the kernel's fixed buffers; any
// larger derivative evaluation runs the span's derivative pyramid here in work arrays taken from
// the stack while small and from QVAlloc above (status 7 when one cannot be obtained).
#include <qvgeom2d/bspline.h>

#include <cmath>
#include <cstddef>
#include <span>

#include "curves/bspline/bspline_internal.h"
#include "frame/frame.h"
#include "frame/scratch.h"
#include "platform/kelbra/core/basis.h"
#include "platform/kelbra/core/eval.h"

namespace qv::bspline {
namespace {

// Derivatives 0..nder of the homogeneous (rational) or plain curve on span s, written to out
// ((nder + 1) * 2 values, Cartesian). Any order, any nder.
int general_derivatives(const GBspCurve2d& c, std::size_t s, double u, int nder,
                        double* out) noexcept {
  const int k = c.order, p = k - 1;
  const bool rational = is_rational(c);
  const int dim = rational ? 3 : 2;
  const double* K = c.pKnots;
  const std::size_t first = s - static_cast<std::size_t>(p);
  // A(i, j) = 1 / (K(s-p+j+k-i) - K(s-p+j)), rows i = 1..p; B(i) = u - K(s-p+i);
  // C: dim rows of the active poles, then dim rows of de Boor work; D: the derivatives.
  Scratch<double> A(static_cast<long long>(p) * k), B(k), C(2LL * dim * k),
      D((static_cast<long long>(nder) + 1) * dim);
  if (!A.ok() || !B.ok() || !C.ok() || !D.ok()) return QV_E_OVERFLOW;
  for (int i = 1; i <= p; ++i)
    for (int j = i; j <= p; ++j) A[(i - 1) * k + j] = 1.0 / (K[first + j + k - i] - K[first + j]);
  for (int i = 1; i <= p; ++i) B[i] = u - K[first + i];
  double* coef = C.data();
  double* work = C.data() + dim * k;
  for (int m = 0; m <= p; ++m) {
    const GPosition2d& q = c.pPoles[first + m];
    const double w = rational ? c.pWeights[first + m] : 1.0;
    coef[0 * k + m] = w * q.x;
    coef[1 * k + m] = w * q.y;
    if (rational) coef[2 * k + m] = w;
  }
  for (int r = 0; r <= nder; ++r) {
    double* dr = D.data() + r * dim;
    if (r > p) {
      for (int d = 0; d < dim; ++d) dr[d] = 0.0;
      continue;
    }
    if (r > 0)  // level-r coefficients j = r..p of the r-th derivative
      for (int j = p; j >= r; --j) {
        const double f = (p - r + 1) * A[(r - 1) * k + j];
        for (int d = 0; d < dim; ++d) coef[d * k + j] = f * (coef[d * k + j] - coef[d * k + j - 1]);
      }
    // de Boor on the degree p - r piece: alpha = B(j) A(r + l, j).
    for (int d = 0; d < dim; ++d)
      for (int j = r; j <= p; ++j) work[d * k + j] = coef[d * k + j];
    for (int l = 1; l <= p - r; ++l)
      for (int j = p; j >= r + l; --j) {
        const double alpha = B[j] * A[(r + l - 1) * k + j];
        for (int d = 0; d < dim; ++d)
          work[d * k + j] = (1.0 - alpha) * work[d * k + j - 1] + alpha * work[d * k + j];
      }
    for (int d = 0; d < dim; ++d) dr[d] = work[d * k + p];
  }
  if (!rational) {
    for (int i = 0; i < 2 * (nder + 1); ++i) out[i] = D[i];
    return QV_OK;
  }
  // Quotient rule: C(r) = (A(r) - sum_{i=1..r} binom(r, i) w(i) C(r-i)) / w.
  const double w0 = D[2];
  if (!(w0 > 0.0)) return QV_E_FAILED;
  for (int r = 0; r <= nder; ++r) {
    double x = D[r * 3], y = D[r * 3 + 1];
    double binom = 1.0;
    for (int i = 1; i <= r; ++i) {
      binom = binom * (r - i + 1) / i;
      const double wi = D[i * 3 + 2];
      x -= binom * wi * out[(r - i) * 2];
      y -= binom * wi * out[(r - i) * 2 + 1];
    }
    out[r * 2] = x / w0;
    out[r * 2 + 1] = y / w0;
  }
  return QV_OK;
}

// The record can be evaluated: poles and knots present, at least `order` poles, a non-empty
// range and a finite parameter (the kernel's view check, inline on the hot path).
inline bool evaluable(const GBspCurve2d& c, double u) noexcept {
  return c.pPoles && c.pKnots && c.numPoles >= c.order && std::isfinite(u) &&
         c.pKnots[c.order - 1] < c.pKnots[c.numPoles];
}

}  // namespace
}  // namespace qv::bspline

QV_EXPORT void QVBspCurveEval2d(GBspCurve2d curve, double u, int nDer, GPosition2d* out,
                                int* status) noexcept {
  qv::Frame frame("QVBspCvEval2d", status);
  if (!frame.nonnull(out)) return;
  if (curve.order == 0) {
    out[0] = GPosition2d{0.0, 0.0};
    return;
  }
  if (!frame.require(nDer >= 0)) return;
  // A point of an order beyond the kernel's buffer is refused before the record is read.
  if (nDer == 0 && curve.order > kelbra::kMaxOrder) return frame.fail(QV_E_ORDER);
  if (!frame.require(qv::bspline::well_formed(curve))) return;
  const bool rational = qv::bspline::is_rational(curve);
  const kelbra::CurveView view{.order = curve.order,
                               .dim = 2,
                               .num_poles = curve.numPoles,
                               .poles = reinterpret_cast<const double*>(curve.pPoles),
                               .weights = rational ? curve.pWeights : nullptr,
                               .homogeneous = false,
                               .knots = qv::view(curve.pKnots, curve.numPoles + curve.order)};
  double* result = reinterpret_cast<double*>(out);
  if (nDer == 0) {
    if (!qv::bspline::evaluable(curve, u)) return frame.fail(QV_E_FAILED);
    const std::size_t s = kelbra::find_span(view.knots, view.order, view.num_poles, u);
    if (kelbra::evaluate_point_on_span(view, s, u, result) != 0) frame.fail(QV_E_WEIGHT_SUM);
    return;
  }
  if (!qv::bspline::evaluable(curve, u)) return frame.fail(QV_E_FAILED);
  if (curve.order <= kelbra::kMaxOrder && nDer <= kelbra::kMaxDeriv) {
    const std::size_t s = kelbra::find_span(view.knots, view.order, view.num_poles, u);
    if (kelbra::evaluate_on_span(view, s, u, nDer, result) != 0) frame.fail(QV_E_FAILED);
    return;
  }
  // Orders or derivative counts beyond the kernel's buffers.
  const std::size_t s = kelbra::find_span(view.knots, view.order, view.num_poles, u);
  const int rc = qv::bspline::general_derivatives(curve, s, u, nDer, result);
  if (rc != QV_OK) frame.fail(rc);
}

QV_EXPORT void QVBspCurvePtDrvs2d(const GBspCurve2d* curve, double u, GPosition2d* point,
                                  GVector2d* first, GVector2d* second, int* status) noexcept {
  qv::Frame frame("QVCvPtDrvs2d", status);
  if (!frame.nonnull(curve, point, first, second)) return;
  GPosition2d out[3];
  QVBspCurveEval2d(*curve, u, 2, out, frame.status());
  if (!frame.ok()) return;
  *point = out[0];
  *first = GVector2d{out[1].x, out[1].y};
  *second = GVector2d{out[2].x, out[2].y};
}

QV_EXPORT void QVGBspCurveGetPositionFromParameter2d(const GBspCurve2d* curve, double u,
                                                     GPosition2d* point, int* status) noexcept {
  qv::Frame frame("QVGCvPsPr2d", status);
  if (!frame.nonnull(curve, point)) return;
  QVBspCurveEval2d(*curve, u, 0, point, frame.status());
}

QV_EXPORT void QVGBspCurveGetEndPoints2d(const GBspCurve2d* curve, GPosition2d* start,
                                         GPosition2d* end, int* status) noexcept {
  qv::Frame frame("QVGCvEPts2d", status);
  if (!frame.nonnull(curve, start, end) || !frame.require(qv::bspline::has_range(*curve))) return;
  QVBspCurveEval2d(*curve, qv::bspline::range_start(*curve), 0, start, frame.status());
  if (!frame.ok()) return;
  QVBspCurveEval2d(*curve, qv::bspline::range_end(*curve), 0, end, frame.status());
}

// Piecewise Bezier form of B-spline curves and its uses: Bezier segment records and the poles
// of a piecewise cubic Bezier form. Knots closer than 1e-12 count as one breakpoint.
//
// The Bezier poles of the span [a, b] are the blossom values f(a^(p-i), b^i), i = 0..p, each a
// de Boor triangle whose level r uses its own argument; rational curves run on the weighted
// poles (w x, w y, w) and are divided back afterwards.
#include <qvgeom2d/bspline.h>
#include <qvgeom2d/fitcurve.h>
#include <qvgeom2d/line.h>
#include <qvgeom2d/memory.h>

#include <array>
#include <cstdint>
#include <cstring>

#include "curves/bspline/bspline_internal.h"
#include "frame/frame.h"
#include "frame/scratch.h"

namespace qv::bspline {
namespace {

constexpr double kRunTol = 1e-12;
constexpr int kMaxPieceOrder = 256;

// Clamped ends and every interior run (indices order .. numPoles - 1) of exactly order - 1
// knots. An unclamped end is not Bezier form even when the interior is.
bool is_piecewise_bezier(const GBspCurve2d& c) noexcept {
  const std::size_t n = c.numPoles, k = c.order, p = k - 1u;
  const double* K = c.pKnots;
  if (!(K[p] - K[0] < kRunTol) || !(K[n + p] - K[n] < kRunTol)) return false;
  for (std::size_t i = k; i < n;) {
    std::size_t j = i;
    while (j + 1 < n && K[j + 1] - K[j] < kRunTol) ++j;
    if (j - i + 1 != p) return false;
    i = j + 1;
  }
  return true;
}

// Blossom of span s at (a^(p-i), b^i) in `dim` homogeneous coordinates: `local` holds the
// p + 1 active poles (dim values each) on entry and is overwritten.
void blossom(const double* K, std::size_t s, int p, double a, double b, int i, int dim,
             double* local) noexcept {
  const std::size_t first = s - static_cast<std::size_t>(p);
  for (int r = 1; r <= p; ++r) {
    const double u = r <= p - i ? a : b;
    for (int j = p; j >= r; --j) {
      const std::size_t g = first + static_cast<std::size_t>(j);
      const double alpha = (u - K[g]) / (K[g + static_cast<std::size_t>(p - r + 1)] - K[g]);
      for (int d = 0; d < dim; ++d)
        local[j * dim + d] = (1.0 - alpha) * local[(j - 1) * dim + d] + alpha * local[j * dim + d];
    }
  }
}

// Writes the Bezier form of `c`: `poles` receives S p + 1 poles of `dim` homogeneous values,
// `breaks` the S + 1 breakpoints; returns the segment count S.
int decompose(const GBspCurve2d& c, int dim, double* poles, double* breaks) noexcept {
  const int k = c.order, p = k - 1;
  const std::size_t n = c.numPoles;
  const double* K = c.pKnots;
  std::array<double, kMaxPieceOrder * 3> local;
  int segments = 0;
  breaks[0] = K[p];
  for (std::size_t s = static_cast<std::size_t>(p); s < n; ++s) {
    const double a = K[s], b = K[s + 1];
    if (!(b - a >= kRunTol)) continue;  // inside a run of equal knots
    for (int i = segments == 0 ? 0 : 1; i <= p; ++i) {
      for (int j = 0; j <= p; ++j) {
        const std::size_t g = s - static_cast<std::size_t>(p) + static_cast<std::size_t>(j);
        const double w = dim == 3 ? c.pWeights[g] : 1.0;
        local[j * dim] = w * c.pPoles[g].x;
        local[j * dim + 1] = w * c.pPoles[g].y;
        if (dim == 3) local[j * dim + 2] = w;
      }
      blossom(K, s, p, a, b, i, dim, local.data());
      double* out = poles + (static_cast<std::size_t>(segments) * p + i) * dim;
      for (int d = 0; d < dim; ++d) out[d] = local[p * dim + d];
    }
    breaks[++segments] = b;
  }
  return segments;
}

// The poles of the piecewise Bezier form of a polynomial cubic (at least 4 poles) in a new array.
void cubic_bezier_poles(Frame& frame, const GBspCurve2d& cubic, GPosition2d** poles,
                        int* numPoles) noexcept {
  GBspCurve2d view = cubic;
  view.pCurve = nullptr;  // only the poles are wanted
  TempCurve holder;
  GBspCurve2d& temp = *holder.get();
  // Room for the 3 (numPoles - 3) + 1 poles of the raised knots.
  const long long capacity = 3LL * cubic.numPoles - 8;
  if (!frame.require(cubic.numPoles >= 4 && capacity <= INT32_MAX)) return;
  QVGBspCurve2dAllocMem(static_cast<int>(capacity), 4, 0, &temp, frame.status());
  if (!frame.ok()) return;
  QVBspCurveIncKnotMultDeg2d(&view, &temp, frame.status());
  if (!frame.ok()) return;
  Owned<GPosition2d> out = Owned<GPosition2d>::alloc(temp.numPoles);
  if (!frame.allocated(out.get())) return;
  std::memcpy(out.get(), temp.pPoles, temp.numPoles * sizeof(GPosition2d));
  *numPoles = static_cast<int>(temp.numPoles);
  *poles = out.release();
}

}  // namespace
}  // namespace qv::bspline

QV_EXPORT void QVBspCurveIncKnotMultDeg2d(const GBspCurve2d* curve, GBspCurve2d* result,
                                          int* status) noexcept {
  qv::Frame frame("QVCvIKtM2d", status);
  if (!frame.nonnull(curve, result)) return;
  const GBspCurve2d c = *curve;
  const bool rational = qv::bspline::is_rational(c);
  if (!frame.require(qv::bspline::well_formed(c) && c.order >= 2 && c.numPoles >= c.order &&
                     c.pPoles && c.pKnots && result->pPoles && result->pKnots &&
                     !(rational && !result->pWeights)))
    return;
  if (qv::bspline::is_piecewise_bezier(c)) return QVBspCurveCopy2d(curve, result, frame.status());

  const int k = c.order, p = k - 1, g = rational ? 3 : 2;
  const long long n = c.numPoles, spans = n - p;
  const long long need = (g * k + 1LL) * spans + g * n + 1;
  std::array<double, 1000> local;
  qv::Owned<double> heap;
  double* work = local.data();
  if (need > static_cast<long long>(local.size())) {
    heap = qv::Owned<double>::alloc(need);
    if (!frame.allocated(heap.get())) return;
    work = heap.get();
  }
  double* breaks = work + (spans * p + 1) * g;
  const int segments = qv::bspline::decompose(c, g, work, breaks);
  if (!frame.require(segments > 0)) return;  // an empty parameter range

  const std::size_t count = static_cast<std::size_t>(segments) * p + 1;
  for (std::size_t i = 0; i < count; ++i) {
    const double* h = work + i * g;
    const double w = rational ? h[2] : 1.0;
    result->pPoles[i] = GPosition2d{h[0] / w, h[1] / w};
    if (rational) result->pWeights[i] = w;
  }
  // Clamped ends keep the curve's own end poles exactly.
  if (c.pKnots[k - 1] - c.pKnots[0] < 1e-12) {
    result->pPoles[0] = c.pPoles[0];
    if (rational) result->pWeights[0] = c.pWeights[0];
  }
  if (c.pKnots[n + p] - c.pKnots[n] < 1e-12) {
    result->pPoles[count - 1] = c.pPoles[n - 1];
    if (rational) result->pWeights[count - 1] = c.pWeights[n - 1];
  }
  std::size_t at = 0;
  for (int i = 0; i < k; ++i) result->pKnots[at++] = breaks[0];
  for (int b = 1; b < segments; ++b)
    for (int i = 0; i < p; ++i) result->pKnots[at++] = breaks[b];
  for (int i = 0; i < k; ++i) result->pKnots[at++] = breaks[segments];

  result->numPoles = static_cast<uint32_t>(count);
  result->numKnots = static_cast<uint32_t>(count + k);
  qv::bspline::copy_fields(c, result);
  qv::bspline::carry_associated(c, result, frame);
}

QV_EXPORT void QVGBspCurveToGBezier2d(const GBspCurve2d* curve, int* numSegments,
                                      GBspCurve2d** segments, int* status) noexcept {
  qv::Frame frame("QVGCvBzCv2d", status);
  if (!frame.nonnull(curve, numSegments, segments)) return;
  *numSegments = 0;
  *segments = nullptr;
  if (!frame.require(qv::bspline::well_formed(*curve))) return;
  GBspCurve2d c = *curve;
  c.pCurve = nullptr;  // segments carry no associated curve
  if (!qv::bspline::is_rational(c)) c.rational = 0;
  if (!frame.require(c.order >= 2 && c.numPoles >= c.order)) return;
  if (c.numPoles == c.order) {
    GBspCurve2d* one = nullptr;
    QVBspCurveAlloc2d(&one, static_cast<int>(c.numPoles), c.order, c.rational, frame.status());
    if (!frame.ok()) return;
    QVBspCurveCopy2d(&c, one, frame.status());
    if (!frame.ok()) {
      int ignored = 0;
      QVBspCurveFree2d(one, &ignored);
      return;
    }
    *segments = one;
    *numSegments = 1;
    return frame.silence();
  }
  const int k = c.order, p = k - 1;
  const long long capacity = k + (static_cast<long long>(c.numPoles) - k) * p;
  if (!frame.require(capacity <= INT32_MAX)) return;
  qv::bspline::TempCurve holder;
  GBspCurve2d& temp = *holder.get();
  QVGBspCurve2dAllocMem(static_cast<int>(capacity), c.order, c.rational, &temp, frame.status());
  if (!frame.ok()) return;
  QVBspCurveIncKnotMultDeg2d(&c, &temp, frame.status());
  if (!frame.ok()) return;
  const int n = static_cast<int>((temp.numPoles - 1) / static_cast<unsigned>(p));
  auto* array = static_cast<GBspCurve2d*>(QVCalloc(n, sizeof(GBspCurve2d)));
  if (!frame.allocated(array)) return;
  const bool rational = qv::bspline::is_rational(temp);
  for (int i = 0; i < n && frame.ok(); ++i) {
    GBspCurve2d& seg = array[i];
    QVGBspCurve2dAllocMem(k, c.order, c.rational, &seg, frame.status());
    if (!frame.ok()) break;
    seg.numKnots = static_cast<uint32_t>(2 * k);
    seg.length = -1.0;
    seg.form = QV_FORM_OPEN;
    seg.scope = c.scope;
    seg.properties = 1;
    const std::size_t from = static_cast<std::size_t>(i) * p;
    std::memcpy(seg.pPoles, temp.pPoles + from, static_cast<std::size_t>(k) * sizeof(GPosition2d));
    if (rational && seg.pWeights)
      std::memcpy(seg.pWeights, temp.pWeights + from, static_cast<std::size_t>(k) * sizeof(double));
    for (int j = 0; j < k; ++j) {
      seg.pKnots[j] = 0.0;
      seg.pKnots[k + j] = 1.0;
    }
  }
  if (!frame.ok()) {
    for (int i = 0; i < n; ++i) {
      int ignored = 0;
      QVGBspCurveFreeMem2d(&array[i], &ignored);
    }
    QVFree(array);
    return;
  }
  *segments = array;
  *numSegments = n;
}

QV_EXPORT void QVGBspCurveToBezierPoles2d(const GBspCurve2d* curve, GPosition2d** poles,
                                          int* numPoles, int* status) noexcept {
  qv::Frame frame("QVGCvBzPo2d", status);
  if (!frame.nonnull(curve, poles, numPoles)) return;
  const GBspCurve2d& c = *curve;
  if (!frame.require(qv::bspline::well_formed(c) && c.pPoles && c.numPoles >= 1 && c.order >= 2))
    return;
  if (c.order == 2) {
    const long long count = 3LL * c.numPoles - 2;
    qv::Owned<GPosition2d> out = qv::Owned<GPosition2d>::alloc(count);
    if (!frame.allocated(out.get())) return;
    std::size_t at = 0;
    out[at++] = c.pPoles[0];
    for (std::size_t i = 1; i < c.numPoles; ++i) {
      GLine2d leg;
      QVLineByPtPt2d(&leg, &c.pPoles[i - 1], &c.pPoles[i], frame.status());
      if (!frame.ok()) return;
      QVLineGetPositionFromRatio2d(&leg, 1.0 / 3.0, &out[at++], frame.status());
      if (!frame.ok()) return;
      QVLineGetPositionFromRatio2d(&leg, 2.0 / 3.0, &out[at++], frame.status());
      if (!frame.ok()) return;
      out[at++] = c.pPoles[i];
    }
    *poles = out.release();
    *numPoles = static_cast<int>(count);
    return;
  }
  if (qv::bspline::is_rational(c) || c.order != 4) {
    // First replaced by a polynomial cubic: through the characteristic points at 0.002, reduced
    // at the same tolerance.
    int count = 0;
    qv::Owned<GPosition2d> points;
    GPosition2d* raw = nullptr;
    QVGBspCurveChtPts2d(curve, 0.002, &count, &raw, nullptr, frame.status());
    points = qv::Owned<GPosition2d>(raw);
    if (!frame.ok()) return;
    qv::bspline::TempCurve fitted, reduced;
    QVGBspCurveFit2d(points.get(), count, 4, fitted.get(), frame.status());
    if (!frame.ok()) return;
    QVCurveDataReduction2d(fitted.get(), 0, 0, nullptr, nullptr, 0, 0.002, nullptr, nullptr, 0,
                           nullptr, nullptr, nullptr, reduced.get(), frame.status());
    if (!frame.ok()) return;
    qv::bspline::cubic_bezier_poles(frame, *reduced.get(), poles, numPoles);
    return;
  }
  if (!frame.require(c.numPoles >= 4 && c.pKnots)) return;
  qv::bspline::cubic_bezier_poles(frame, c, poles, numPoles);
}

QV_EXPORT void QVGBspCurveGPosition2dToBezierPnts2d(const GPosition2d* points, int numPoints,
                                                    GPosition2d** poles, int* numPoles,
                                                    int* status) noexcept {
  qv::Frame frame("QVGCvPsBPt2d", status);
  if (!frame.nonnull(points, poles, numPoles) || !frame.require(numPoints > 1)) return;
  // Two or three points give a cubic of four poles (a lower-degree curve raised), so the Bezier
  // form always has room.
  qv::bspline::TempCurve cubic;
  QVGBspCurveFit2d(points, numPoints, 4, cubic.get(), frame.status());
  if (!frame.ok()) return;
  qv::bspline::cubic_bezier_poles(frame, *cubic.get(), poles, numPoles);
}

QV_EXPORT void QVGBspCurveFreeBezierPoles2d(GPosition2d** poles, int* status) noexcept {
  qv::Frame frame("QVGCvFBPo2d", status);
  if (!poles || !*poles) return;
  QVFree(*poles);
  *poles = nullptr;
}

// Knot insertion, knot normalisation, the piecewise Bezier test and the coordinate swap of
// B-spline records, all on the record's own arrays.
#include <qvgeom2d/bspline.h>
#include <qvgeom2d/distance.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "curves/bspline/bspline_internal.h"
#include "frame/frame.h"
#include "frame/scratch.h"
#include "platform/kelbra/core/knots.h"

namespace qv::bspline {
namespace {

constexpr double kSameKnot = 1e-10;

bool readable(const GBspCurve2d& c) noexcept {
  return well_formed(c) && c.order >= 2 && c.numPoles >= c.order && c.pPoles && c.pKnots;
}

bool can_hold(const GBspCurve2d& result, bool rational) noexcept {
  return result.pPoles && result.pKnots && (!rational || result.pWeights);
}

}  // namespace
}  // namespace qv::bspline

QV_EXPORT void QVBspCurveAddKnot2d(const GBspCurve2d* curve, int byPoint, double u,
                                   GPosition2d point, int multiplicity, GBspCurve2d* result,
                                   int* status) noexcept {
  qv::Frame frame("QVCvAdKt2d", status);
  if (!frame.nonnull(curve, result)) return;
  const GBspCurve2d& c = *curve;
  const bool rational = qv::bspline::is_rational(c);
  if (!frame.require(qv::bspline::readable(c) && qv::bspline::can_hold(*result, rational))) return;
  if (byPoint != 0) {
    double distance = 0.0;
    GPosition2d nearest;
    QVMinDistPtBspCv2d(curve, 1, &point, 1e-10, &distance, &nearest, &u, frame.status());
    if (!frame.ok()) return;
  }
  const int k = c.order, p = k - 1;
  const std::size_t n = c.numPoles;
  // A wanted multiplicity above the degree would make the curve fall apart at the knot.
  if (!frame.require(qv::bspline::range_start(c) < u && u < qv::bspline::range_end(c) &&
                     multiplicity >= 1 && multiplicity <= p))
    return;
  // The multiplicity u already has (knots within 1e-10 of it); the insertion goes onto that
  // knot's own value, so the run stays one knot value.
  int s = 0;
  double at = u;
  for (std::size_t i = static_cast<std::size_t>(k); i < n; ++i) {
    if (std::fabs(c.pKnots[i] - u) < qv::bspline::kSameKnot) {
      if (s == 0) at = c.pKnots[i];
      ++s;
    }
  }
  const int r = multiplicity - s;
  if (r <= 0) return QVBspCurveCopy2d(curve, result, frame.status());
  // The result needs room for more poles than the curve has: it cannot be the curve.
  if (!frame.require(result != curve)) return;
  // Boehm's insertion on the weighted poles (w x, w y) with the weight as a third coordinate.
  qv::Scratch<double> in(2LL * static_cast<long long>(n)),
      out(2LL * (static_cast<long long>(n) + r));
  if (!frame.allocated(in.ok() && out.ok() ? in.data() : nullptr)) return;
  for (std::size_t i = 0; i < n; ++i) {
    const double w = rational ? c.pWeights[i] : 1.0;
    in[2 * i] = w * c.pPoles[i].x;
    in[2 * i + 1] = w * c.pPoles[i].y;
  }
  kelbra::InsertInput input;
  input.order = k;
  input.dim = 2;
  input.num_poles = n;
  input.poles = in.data();
  input.weights = rational ? c.pWeights : nullptr;
  // The knots and weights go straight into the result; pKnots may be the curve's own, so the
  // source knots are copied first.
  qv::Scratch<double> knots(static_cast<long long>(n) + k);
  if (!frame.allocated(knots.data())) return;
  std::memcpy(knots.data(), c.pKnots, (n + static_cast<std::size_t>(k)) * sizeof(double));
  input.knots = {knots.data(), n + static_cast<std::size_t>(k)};
  qv::Scratch<double> weights(rational ? static_cast<long long>(n) + r : 0);
  if (!frame.allocated(weights.data())) return;
  if (kelbra::insert_knot(input, at, r, result->pKnots, out.data(),
                          rational ? weights.data() : nullptr) != 0)
    return frame.fail(QV_E_INVALID_ARG);
  const GBspCurve2d source = c;
  const std::size_t count = n + static_cast<std::size_t>(r);
  for (std::size_t i = 0; i < count; ++i) {
    const double w = rational ? weights[i] : 1.0;
    result->pPoles[i] = GPosition2d{out[2 * i] / w, out[2 * i + 1] / w};
    if (rational) result->pWeights[i] = w;
  }
  qv::bspline::copy_fields(source, result);  // the shape is the same, the length too
  result->numPoles = static_cast<uint32_t>(count);
  result->numKnots = static_cast<uint32_t>(count + static_cast<std::size_t>(k));
  result->pCurve = nullptr;
  frame.post_validate(QVBspCurveValid2d, static_cast<const GBspCurve2d*>(result));
}

QV_EXPORT void QVKnotsNormalize2d(GBspCurve2d* curve, int* status) noexcept {
  qv::Frame frame("QVKnotsNor2d", status);
  if (!frame.nonnull(curve)) return;
  GBspCurve2d& c = *curve;
  if (!frame.require(qv::bspline::well_formed(c) && c.pKnots && c.order >= 1 &&
                     c.numPoles >= c.order))
    return;
  const std::size_t k = c.order, n = c.numPoles;
  double* K = c.pKnots;
  const double lo = K[k - 1], hi = K[n];
  // An empty (or not finite) range has no image on [0, 1]: the knots stay as they are.
  if (!frame.require(hi - lo >= 0x1p-52 && std::isfinite(hi - lo))) return;
  for (std::size_t i = 0; i < n + k; ++i) {
    if (i < k) {
      K[i] = 0.0;
    } else if (i >= n) {
      K[i] = 1.0;
    } else {
      K[i] = (K[i] - lo) / (hi - lo);
    }
  }
}

QV_EXPORT void QVBspCurveMultIsMax2d(const GBspCurve2d* curve, int* isMax, int* status) noexcept {
  qv::Frame frame("QVCvMIM2d", status);
  if (!frame.nonnull(curve, isMax)) return;
  const GBspCurve2d& c = *curve;
  if (!frame.require(qv::bspline::readable(c))) return;
  double t = 0.0;
  QVBspCurveGetKnotTolerance2d(curve, &t, frame.status());
  if (!frame.ok()) return;
  const std::size_t k = c.order, n = c.numPoles, p = k - 1;
  const double* K = c.pKnots;
  bool every = true;
  for (std::size_t i = k; i < n;) {
    std::size_t j = i + 1;
    while (j < n && K[j] - K[j - 1] < t) ++j;
    const std::size_t run = j - i;
    if (run > p) return frame.fail(QV_E_INVALID_ARG);
    if (run < p) every = false;
    i = j;
  }
  *isMax = every ? 1 : 0;
}

QV_EXPORT void QVBspCurveExchuv2d(GBspCurve2d* src, GBspCurve2d* dst, int* status) noexcept {
  qv::Frame frame(status);
  if (!frame.nonnull(src, dst)) return;
  const GBspCurve2d s = *src;
  if (!frame.require(qv::bspline::well_formed(s) && (s.numPoles == 0 || s.pPoles))) return;
  const bool rational = s.rational != 0 && s.pWeights;
  if (dst != src) {
    // The swapped curve needs its knots and weights as well as its poles.
    if (!frame.require(s.numPoles == 0 ||
                       (dst->pPoles && (!s.pKnots || dst->pKnots) && (!rational || dst->pWeights))))
      return;
    dst->numPoles = s.numPoles;
    dst->numKnots = s.numKnots;
    qv::bspline::copy_fields(s, dst);
    dst->pCurve = nullptr;
    if (s.pKnots && s.numKnots > 0)
      std::memmove(dst->pKnots, s.pKnots, s.numKnots * sizeof(double));
    if (rational) std::memmove(dst->pWeights, s.pWeights, s.numPoles * sizeof(double));
  }
  for (std::size_t i = 0; i < s.numPoles; ++i)
    dst->pPoles[i] = GPosition2d{s.pPoles[i].y, s.pPoles[i].x};
}

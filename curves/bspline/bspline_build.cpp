// Construction of B-spline records from raw data and from points, and their classification.
// Without knots a curve gets the clamped uniform knot vector over [0, L], L the length of its
// control polygon.
#include <qvgeom2d/bspline.h>
#include <qvgeom2d/memory.h>
#include <qvgeom2d/tolerance.h>

#include <cstdarg>
#include <cstring>

#include "curves/bspline/bspline_internal.h"
#include "frame/frame.h"
#include "frame/scratch.h"
#include "frame/tol.h"

namespace qv::bspline {
namespace {

// Fills `knots` (numPoles + order values) with the default knot vector of the curve's poles;
// status 2 when the control polygon is shorter than the distance tolerance. The record is half
// built (its knots are these), so the polygon is measured here rather than through the
// approximate length, which would refuse a record without knots.
void default_knots(GBspCurve2d* curve, double* knots, Frame& frame) noexcept {
  const double length = polygon_length(*curve);
  if (!(length >= distance_tolerance())) return frame.fail(QV_E_RANGE);
  fill_default_knots(knots, curve->order, static_cast<int>(curve->numPoles), length);
}

// properties 0, scope from the poles, form from the curve; the length stays as it is.
void classify(GBspCurve2d* curve, int periodic, Frame& frame) noexcept {
  curve->properties = 0;
  QVSetScope2d(static_cast<int>(curve->numPoles), curve->pPoles, 0, nullptr, &curve->scope,
               frame.status());
  if (!frame.ok()) return;
  QVSetForm2d(curve, periodic, &curve->form, frame.status());
}

// Releases the arrays of a construction that failed, keeping its status.
void release_arrays(GBspCurve2d* curve) noexcept {
  int ignored = 0;
  QVGBspCurveFreeMem2d(curve, &ignored);
}

// Takes over the caller's array: the record's pointer becomes *given and *given is nulled.
template <class T>
void adopt(T*& field, T** given) noexcept {
  if (!given || !*given || *given == field) return;
  field = *given;
  *given = nullptr;
}

}  // namespace
}  // namespace qv::bspline

QV_EXPORT void QVGBspCurveByOrPoKnWeMem2d(GBspCurve2d* curve, unsigned char order, int numPoles,
                                          GPosition2d** poles, int periodic, double** knots,
                                          double** weights, int takeMemory, int* status) noexcept {
  qv::Frame frame(status);
  if (!frame.nonnull(curve, poles) || !frame.require(numPoles >= order && order >= 2 && *poles))
    return;
  const bool has_weights = weights && *weights;
  const bool has_knots = knots && *knots;
  curve->numKnots = static_cast<uint32_t>(numPoles) + order;  // unsigned: numPoles may be INT_MAX
  curve->order = order;
  curve->numPoles = static_cast<uint32_t>(numPoles);
  curve->rational = has_weights ? 1 : 0;
  curve->length = -1.0;
  curve->pCurve = nullptr;
  if (takeMemory) {
    qv::bspline::adopt(curve->pPoles, poles);
    qv::bspline::adopt(curve->pWeights, weights);
    qv::bspline::adopt(curve->pKnots, knots);
    if (!has_knots && !curve->pKnots) {
      // A record with no knots at all gets the default vector rather than none.
      qv::Owned<double> fresh = qv::Owned<double>::alloc(curve->numKnots);
      if (!frame.allocated(fresh.get())) return;
      qv::bspline::default_knots(curve, fresh.get(), frame);
      if (!frame.ok()) return;
      curve->pKnots = fresh.release();
    }
    qv::bspline::classify(curve, periodic, frame);
    return;  // the adopted arrays stay with the record on every path
  }
  curve->pPoles = nullptr;
  curve->pWeights = nullptr;
  curve->pKnots = nullptr;
  QVGBspCurve2dAllocMem(numPoles, order, curve->rational, curve, frame.status());
  if (frame.ok()) {
    const std::size_t n = static_cast<std::size_t>(numPoles);
    std::memcpy(curve->pPoles, *poles, n * sizeof(GPosition2d));
    if (has_weights) std::memcpy(curve->pWeights, *weights, n * sizeof(double));
    if (has_knots) {
      std::memcpy(curve->pKnots, *knots, curve->numKnots * sizeof(double));
    } else {
      qv::bspline::default_knots(curve, curve->pKnots, frame);
    }
  }
  if (frame.ok()) qv::bspline::classify(curve, periodic, frame);
  if (!frame.ok()) qv::bspline::release_arrays(curve);
}

QV_EXPORT void QVGBspCurveByOrPts2d(int* status, GBspCurve2d* curve, unsigned char order,
                                    int numPoles, ...) noexcept {
  qv::Frame frame("QVGCvOrPt2d", status);
  if (!frame.nonnull(curve) || !frame.require(!(numPoles < order || order < 2))) return;
  curve->numKnots = static_cast<uint32_t>(numPoles) + order;  // unsigned: numPoles may be INT_MAX
  curve->pPoles = nullptr;
  curve->pWeights = nullptr;
  curve->pKnots = nullptr;
  curve->numPoles = static_cast<uint32_t>(numPoles);
  curve->order = order;
  curve->rational = 0;
  curve->pCurve = nullptr;

  qv::Owned<GPosition2d> poles = qv::Owned<GPosition2d>::alloc(numPoles);
  if (!frame.allocated(poles.get())) return;
  std::va_list args;
  va_start(args, numPoles);
  for (int i = 0; i < numPoles && frame.ok(); ++i) {
    const GPosition2d* p = va_arg(args, const GPosition2d*);
    if (!p) {
      frame.fail(QV_E_NO_MEMORY);
    } else if (i > 0 && OvPositionsEqual(p, &poles[static_cast<std::size_t>(i) - 1])) {
      frame.fail(QV_E_INVALID_ARG);
    } else {
      poles[static_cast<std::size_t>(i)] = *p;
    }
  }
  va_end(args);
  if (!frame.ok()) return;
  curve->pPoles = poles.release();

  curve->length = -1.0;
  qv::Owned<double> knots = qv::Owned<double>::alloc(curve->numKnots);
  if (frame.allocated(knots.get())) qv::bspline::default_knots(curve, knots.get(), frame);
  if (frame.ok()) {
    curve->pKnots = knots.release();
    QVGBspCurveSetProperties2d(curve, 0, frame.status());
  }
  if (!frame.ok()) return qv::bspline::release_arrays(curve);
  frame.post_validate(QVBspCurveValid2d, static_cast<const GBspCurve2d*>(curve));
}

QV_EXPORT void QVGBspCurveSetProperties2d(GBspCurve2d* curve, int periodic, int* status) noexcept {
  qv::Frame frame("QVGCvSPrp2d", status);
  if (!frame.nonnull(curve) || !frame.require(qv::bspline::well_formed(*curve))) return;
  qv::bspline::classify(curve, periodic, frame);
  if (!frame.ok()) return;
  if (!(curve->length >= 0.0)) QVArcLengthGBspline2d(curve, &curve->length, frame.status());
}

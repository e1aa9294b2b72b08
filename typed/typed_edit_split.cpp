// Splitting typed curves at a parameter and between two, moving the seam of a closed curve and
// the exact B-spline form of any kind.
#include <qvgeom2d/bspline.h>
#include <qvgeom2d/typed.h>

#include <cmath>

#include "typed/edit.h"
#include "typed/typed_internal.h"

using qv::typed::kEditTags;
using qv::typed::KindOps;
using qv::typed::payload_of;
using qv::typed::Span;
using qv::typed::within;

namespace qv::typed {

// Splits a curve at one parameter, cuts out the stretch between two, moves the seam of a closed
// curve and converts to a B-spline, each through a function of the kind's row. Both splitting
// calls first send their parameters through within, which reduces them in place to the kind's
// period, fills the span with the range and knot tolerance, and refuses what lies outside. The
// results are emptied before the kind is accepted, so a refused kind leaves no stale curve in
// them.
bool within(Frame& frame, const KindOps& kind, const GTypedCurve2d* c, Span* span,
            double* t) noexcept {
  // A NaN must be stopped here, because the tolerance tests in the callers compare false for it
  // and would let it through.
  if (!frame.require(!std::isnan(*t))) return false;
  if (kind.reduce_parameter) *t = kind.reduce_parameter(c->pCurve, *t);
  QVTypedCurveGetParameterRange2d(c, &span->range[0], &span->range[1], frame.status());
  if (frame.ok()) QVTypedCurveGetKnotTolerance2d(c, &span->k, frame.status());
  int in = 0;
  // The range test needs both the range and the tolerance, so it runs only after the two queries
  // have succeeded.
  if (frame.ok()) QVTypedCurveParInRange2d(c, *t, span->k, span->range, &in, frame.status());
  return frame.ok() && frame.require(in != 0);
}

}  // namespace qv::typed

QV_EXPORT void QVTypedCurveSplit2d(const GTypedCurve2d* source, double parameter,
                                   GTypedCurve2d* first, GTypedCurve2d* second,
                                   int* status) noexcept {
  qv::Frame frame("QVTCSplit2d", status);
  if (!frame.nonnull(source, first, second, payload_of(source))) return;
  *first = GTypedCurve2d{nullptr, source->type};
  *second = GTypedCurve2d{nullptr, source->type};
  const KindOps* k = qv::typed::accept(source->type, kEditTags);
  if (!frame.require(k != nullptr && k->split != nullptr)) return;
  // The guards are set up after both results were emptied, so a failure cannot release a pointer
  // the caller had left in them.
  qv::typed::ReleaseOnFailure release_first(frame, first), release_second(frame, second);
  Span span;
  double t = parameter;
  if (!within(frame, *k, source, &span, &t)) return;
  // A split at an end makes no zero-length piece: one result gets a full copy and the other stays
  // empty. For a range of 0 to 1, a parameter of 0 fills only second and a parameter of 1 fills
  // only first.
  if (std::fabs(t - span.range[0]) < span.k)  // at the start: all of it comes after
    return QVGTypedCurveCopyWithAlloc2d(source, second, frame.status());
  if (std::fabs(t - span.range[1]) < span.k)
    return QVGTypedCurveCopyWithAlloc2d(source, first, frame.status());
  k->split(source->pCurve, t, first, second, frame.status());
}

QV_EXPORT void QVTypedCurveSplitAct2d(const GTypedCurve2d* source, double from, double to,
                                      GTypedCurve2d* result, int* status) noexcept {
  qv::Frame frame("QVTCSptA2d", status);
  if (!frame.nonnull(source, result, payload_of(source))) return;
  *result = GTypedCurve2d{nullptr, source->type};
  const KindOps* k = qv::typed::accept(source->type, kEditTags);
  if (!k || !k->split_between) return frame.fail(QV_E_BAD_TYPE);
  qv::typed::ReleaseOnFailure release(frame, result);
  Span span;
  if (!within(frame, *k, source, &span, &from) || !within(frame, *k, source, &span, &to)) return;
  // The comparison follows the reduction, so for a kind with a period of 2pi, pi/2 and 5pi/2 count
  // as the same place and are refused. The order of from and to is not changed; from may be the
  // larger.
  if (!frame.require(!(std::fabs(from - to) < span.k))) return;  // nothing between them
  k->split_between(source->pCurve, from, to, result, frame.status());
}

QV_EXPORT void QVTypedCurveShuffle2d(const GTypedCurve2d* source, double parameter,
                                     GTypedCurve2d* result, int* status) noexcept {
  qv::Frame frame("QVTCShuffle2d", status);
  if (!frame.nonnull(source, result, payload_of(source))) return;
  *result = GTypedCurve2d{nullptr, source->type};
  const KindOps* k = qv::typed::accept(
      source->type, {QV_TAG_LINE_STRING, QV_TAG_COMPLEX_STRING, QV_TAG_ELLIPSE, QV_TAG_BSPLINE});
  if (!frame.require(k != nullptr && k->shuffle != nullptr && !std::isnan(parameter))) return;
  qv::typed::ReleaseOnFailure release(frame, result);
  // Only the period is applied here; unlike the splits, this call does not test the parameter
  // against the curve's range before handing it to the row.
  const double t = k->reduce_parameter ? k->reduce_parameter(source->pCurve, parameter) : parameter;
  k->shuffle(source->pCurve, t, result, frame.status());
}

QV_EXPORT void QVTypedCurveToBspCurve2d(const GTypedCurve2d* source, GBspCurve2d* curve,
                                        int* status) noexcept {
  qv::Frame frame("QVTCBspCv2d", status);
  if (!frame.nonnull(source, curve, payload_of(source))) return;
  *curve = GBspCurve2d{};
  // Set before the kind is checked, so a refused kind also leaves the curve in this starting
  // state. Storage the curve held earlier is overwritten, not freed, and stays the caller's to
  // release beforehand.
  curve->length = -1.0;
  const KindOps* k = qv::typed::accept(source->type, kEditTags);
  if (!frame.require(k != nullptr && k->to_bspline != nullptr)) return;
  k->to_bspline(source->pCurve, curve, frame.status());
  if (frame.ok()) return;
  // The clean-up has a status of its own so that it cannot overwrite the error that led here.
  int ignored = QV_OK;  // nothing half made is handed back
  QVGBspCurveFreeMem2d(curve, &ignored);
}

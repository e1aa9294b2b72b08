// Uniform evaluation of typed curves: each operation names the kinds it takes and calls the
// kind's row.
#include <qvgeom2d/typed.h>

#include <cmath>

#include "typed/typed_internal.h"

using qv::typed::KindOps;
using qv::typed::payload_of;

namespace {

// The kinds with a parameterization of their own.
constexpr qv::typed::TagSet kEvaluated = {
    QV_TAG_LINE,    QV_TAG_LINE_STRING, QV_TAG_RECTANGLE, QV_TAG_COMPLEX_STRING,
    QV_TAG_ELLIPSE, QV_TAG_ARC,         QV_TAG_BSPLINE};

// The unbounded curve a bounded one lies on, in a local payload when the kind has one.
struct Unbounded {
  alignas(std::max_align_t) unsigned char scratch[qv::typed::kPayloadBytes];
  const KindOps* k = nullptr;
  const void* record = nullptr;
  Unbounded(const KindOps* kind, const void* rec) noexcept : k(kind), record(rec) {
    if (!k->unbounded) return;
    k = qv::typed::find(k->unbounded(rec, scratch));
    record = scratch;
  }
};

// The unit normal of a row's curve at a parameter, from its tangent.
void normal_of(qv::Frame& frame, const KindOps* k, const void* record, double parameter,
               GVector2d* normal) noexcept {
  GVector2d t;
  k->tangent(record, parameter, &t, frame.status());
  if (!frame.ok()) return;
  const double c = std::hypot(t.x, t.y);
  if (!(c > 0.0)) return frame.fail(QV_E_ZERO_TANGENT);
  const bool ccw = !k->normal_counter_clockwise || k->normal_counter_clockwise(record) != 0;
  *normal = ccw ? GVector2d{-t.y / c, t.x / c} : GVector2d{t.y / c, -t.x / c};
}

}  // namespace

QV_EXPORT void QVTypedCurveGetParameterRange2d(const GTypedCurve2d* typedCurve, double* start,
                                               double* end, int* status) noexcept {
  qv::Frame frame("QVTCGPrR2d", status);
  if (!frame.nonnull(typedCurve, start, end, payload_of(typedCurve))) return;
  const KindOps* k = qv::typed::accept(
      typedCurve->type, {QV_TAG_LINE, QV_TAG_LINE_STRING, QV_TAG_RECTANGLE, QV_TAG_COMPLEX_STRING,
                         QV_TAG_ELLIPSE, QV_TAG_ARC, QV_TAG_BSPLINE, QV_TAG_FIT_CURVE});
  if (!frame.require(k != nullptr && k->range != nullptr)) return;
  k->range(typedCurve->pCurve, start, end, frame.status());
}

QV_EXPORT void QVGTypedCurveGetPositionFromParameter2d(const GTypedCurve2d* typedCurve,
                                                       double parameter, GPosition2d* position,
                                                       int* status) noexcept {
  qv::Frame frame("QVTCGPsPr2d", status);
  if (!frame.nonnull(typedCurve, position, payload_of(typedCurve))) return;
  const KindOps* k = qv::typed::accept(typedCurve->type, kEvaluated);
  if (!k || !k->position_from_parameter) return frame.fail(QV_E_NO_SOLUTION);
  k->position_from_parameter(typedCurve->pCurve, parameter, position, frame.status());
}

QV_EXPORT void QVGTypedCurveGetParameterFromPosition2d(const GTypedCurve2d* typedCurve,
                                                       const GPosition2d* position,
                                                       double* parameter, int* status) noexcept {
  qv::Frame frame("QVTCGPrPs2d", status);
  if (!frame.nonnull(typedCurve, position, parameter, payload_of(typedCurve))) return;
  const KindOps* k = qv::typed::accept(typedCurve->type, kEvaluated);
  if (!k || !k->parameter_from_position) return frame.fail(QV_E_NO_SOLUTION);
  k->parameter_from_position(typedCurve->pCurve, position, parameter, frame.status());
}

QV_EXPORT void QVTypedCurveEvaluation2d(const GTypedCurve2d* typedCurve, double parameter,
                                        GPosition2d* position, GVector2d derivatives[2],
                                        int* status) noexcept {
  qv::Frame frame("QVTCEval2d", status);
  if (!frame.nonnull(typedCurve, position, derivatives, payload_of(typedCurve))) return;
  const KindOps* k = qv::typed::accept(typedCurve->type, kEvaluated);
  if (!frame.require(k != nullptr && k->evaluate != nullptr)) return;
  k->evaluate(typedCurve->pCurve, parameter, position, derivatives, frame.status());
}

QV_EXPORT void QVTCvTanVec2d(const GTypedCurve2d* typedCurve, double parameter, GVector2d* tangent,
                             int* status) noexcept {
  qv::Frame frame("QVTCTan2d", status);
  if (!frame.nonnull(typedCurve, tangent, payload_of(typedCurve))) return;
  const KindOps* k = qv::typed::accept(typedCurve->type, kEvaluated);
  if (!frame.require(k != nullptr && k->tangent != nullptr)) return;
  k->tangent(typedCurve->pCurve, parameter, tangent, frame.status());
}

QV_EXPORT void QVTCTanVecEx2d(const GTypedCurve2d* typedCurve, double parameter, int extended,
                              GVector2d* tangent, int* status) noexcept {
  qv::Frame frame("QVTCTanEx2d", status);
  if (!frame.nonnull(typedCurve, tangent, payload_of(typedCurve))) return;
  const KindOps* k = qv::typed::accept(typedCurve->type, kEvaluated);
  if (!frame.require(k != nullptr && k->tangent != nullptr)) return;
  if (!extended) return k->tangent(typedCurve->pCurve, parameter, tangent, frame.status());
  const Unbounded u(k, typedCurve->pCurve);
  u.k->tangent(u.record, parameter, tangent, frame.status());
}

QV_EXPORT void QVTCvNorVec2d(const GTypedCurve2d* typedCurve, double parameter, GVector2d* normal,
                             int* status) noexcept {
  qv::Frame frame("QVTCNor2d", status);
  if (!frame.nonnull(typedCurve, normal, payload_of(typedCurve))) return;
  const KindOps* k = qv::typed::accept(typedCurve->type, kEvaluated);
  if (!frame.require(k != nullptr && k->tangent != nullptr)) return;
  normal_of(frame, k, typedCurve->pCurve, parameter, normal);
}

QV_EXPORT void QVTCNorVecEx2d(const GTypedCurve2d* typedCurve, double parameter, int extended,
                              GVector2d* normal, int* status) noexcept {
  qv::Frame frame("QVTCNorEx2d", status);
  if (!frame.nonnull(typedCurve, normal, payload_of(typedCurve))) return;
  const KindOps* k =
      qv::typed::accept(typedCurve->type, {QV_TAG_LINE, QV_TAG_LINE_STRING, QV_TAG_COMPLEX_STRING,
                                           QV_TAG_ELLIPSE, QV_TAG_ARC, QV_TAG_BSPLINE});
  if (!k || !k->tangent)  // the rectangle has no extended normal; other kinds no normal at all
    return frame.fail(qv::typed::accept(typedCurve->type, kEvaluated) ? QV_E_BAD_TYPE
                                                                      : QV_E_INVALID_ARG);
  if (!extended) return normal_of(frame, k, typedCurve->pCurve, parameter, normal);
  const Unbounded u(k, typedCurve->pCurve);
  normal_of(frame, u.k, u.record, parameter, normal);
}

// Uniform evaluation of typed curves: each operation names the kinds it takes and calls the
// kind's row.
#include <qvgeom2d/typed.h>

#include "typed/typed_internal.h"

using qv::typed::KindOps;
using qv::typed::payload_of;

namespace {

// The kinds with a parameterization of their own.
constexpr std::initializer_list<unsigned char> kEvaluated = {
    QV_TAG_LINE,    QV_TAG_LINE_STRING, QV_TAG_RECTANGLE, QV_TAG_COMPLEX_STRING,
    QV_TAG_ELLIPSE, QV_TAG_ARC,         QV_TAG_BSPLINE};

}  // namespace

// Answers the parameter range and the position at a parameter by finding the row of the curve's
// kind and handing it the payload. Both calls accept just the kinds in kEvaluated, so a fit curve
// or a series is refused without its row being asked.
QV_EXPORT void QVTypedCurveGetParameterRange2d(const GTypedCurve2d* typedCurve, double* start,
                                               double* end, int* status) noexcept {
  qv::Frame frame("QVTCGPrR2d", status);
  if (!frame.nonnull(typedCurve, start, end, payload_of(typedCurve))) return;
  const KindOps* k = qv::typed::accept(typedCurve->type, kEvaluated);
  if (!frame.require(k != nullptr && k->range != nullptr)) return;
  k->range(typedCurve->pCurve, start, end, frame.status());
}

QV_EXPORT void QVGTypedCurveGetPositionFromParameter2d(const GTypedCurve2d* typedCurve,
                                                       double parameter, GPosition2d* position,
                                                       int* status) noexcept {
  qv::Frame frame("QVTCGPsPr2d", status);
  if (!frame.nonnull(typedCurve, position, payload_of(typedCurve))) return;
  const KindOps* k = qv::typed::accept(typedCurve->type, kEvaluated);
  // An unsupported kind is reported here as having no solution, whereas the range query refuses it
  // through require.
  if (!k || !k->position_from_parameter) return frame.fail(QV_E_NO_SOLUTION);
  // The parameter goes on as given: reducing it to a period or handling a NaN or a value out of
  // range is left to the row.
  k->position_from_parameter(typedCurve->pCurve, parameter, position, frame.status());
}

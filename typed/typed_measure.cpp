// Lengths, ratios, tolerances, closedness, range tests and range boxes of typed curves.
#include <qvgeom2d/typed.h>

#include <cmath>

#include "frame/tol.h"
#include "typed/typed_internal.h"

using qv::typed::KindOps;
using qv::typed::payload_of;

namespace {

// Length, approximate length and parameter-from-ratio share this list. Closedness and range boxes
// pass longer lists of their own, which also take fit curves.
constexpr qv::typed::TagSet kMeasured = {
    QV_TAG_LINE,    QV_TAG_LINE_STRING, QV_TAG_RECTANGLE, QV_TAG_COMPLEX_STRING,
    QV_TAG_ELLIPSE, QV_TAG_ARC,         QV_TAG_BSPLINE};

}  // namespace

// The tag picks a row of the kind table and the row's function does the measuring. A tag outside
// the list, or a row without a length function, ends with QV_E_BAD_TYPE and leaves *length
// unwritten.
QV_EXPORT void QVTypedCurveLength2d(const GTypedCurve2d* typedCurve, double* length,
                                    int* status) noexcept {
  qv::Frame frame("QVTCLen2d", status);
  if (!frame.nonnull(typedCurve, length, payload_of(typedCurve))) return;
  const KindOps* k = qv::typed::accept(typedCurve->type, kMeasured);
  if (!k || !k->length) return frame.fail(QV_E_BAD_TYPE);
  k->length(typedCurve->pCurve, length, frame.status());
}

// The approximate length has its own table entry, tested separately, so a kind can offer one of
// the two lengths without the other.
QV_EXPORT void QVTypedCurveApproxLength2d(const GTypedCurve2d* typedCurve, double* length,
                                          int* status) noexcept {
  qv::Frame frame("QVTCApLen2d", status);
  if (!frame.nonnull(typedCurve, length, payload_of(typedCurve))) return;
  const KindOps* k = qv::typed::accept(typedCurve->type, kMeasured);
  if (!k || !k->approx_length) return frame.fail(QV_E_BAD_TYPE);
  k->approx_length(typedCurve->pCurve, length, frame.status());
}

// The values of start, end and ratio go to the kind's function as given: nothing here orders or
// clamps them, so any limits on them are that function's to keep.
QV_EXPORT void QVTypedCurveGetParameterFromRatio2d(const GTypedCurve2d* typedCurve, double start,
                                                   double end, double ratio, double* parameter,
                                                   int* status) noexcept {
  qv::Frame frame("QVTCGPrRt2d", status);
  if (!frame.nonnull(typedCurve, parameter, payload_of(typedCurve))) return;
  const KindOps* k = qv::typed::accept(typedCurve->type, kMeasured);
  if (!frame.require(k != nullptr && k->parameter_from_ratio != nullptr)) return;
  k->parameter_from_ratio(typedCurve->pCurve, start, end, ratio, parameter, frame.status());
}

// Uses find rather than accept, so no tag list limits the kinds: one without its own ratio
// function is measured against its parameter range. With a range of 2 to 6 and a tolerance of
// 0.01, parameter 3 gives (3 - 2) / (6 - 2) = 0.25, 5.995 snaps to 1, and 7 gives 1e30 with
// QV_E_RANGE.
QV_EXPORT void QVGTypedCurveGetRatioFromParameter2d(const GTypedCurve2d* typedCurve,
                                                    double parameter, double* ratio,
                                                    int* status) noexcept {
  qv::Frame frame("QVTCGtRtPr2d", status);
  if (!frame.nonnull(typedCurve, ratio, payload_of(typedCurve))) return;
  const KindOps* k = qv::typed::find(typedCurve->type);
  if (k && k->ratio_from_parameter)
    return k->ratio_from_parameter(typedCurve->pCurve, parameter, ratio, frame.status());
  // Every other kind: the place within its range, snapped to the ends by its tolerance.
  double s = 0.0, e = 0.0, tol = 0.0;
  // The nested calls report through this frame's status, so each is checked before its results are
  // used. A failure here returns with *ratio unwritten.
  QVTypedCurveGetParameterRange2d(typedCurve, &s, &e, frame.status());
  if (!frame.ok()) return;
  QVTypedCurveGetKnotTolerance2d(typedCurve, &tol, frame.status());
  if (!frame.ok()) return;
  // The interior test comes first and is strict. With a tolerance of zero or more it can hold only
  // when e exceeds s, so the division never meets an empty range. A parameter that is not a number
  // fails all three tests and ends in the range error.
  if (s + tol < parameter && parameter < e - tol) {
    *ratio = (parameter - s) / (e - s);
  } else if (std::fabs(parameter - s) <= tol) {
    *ratio = 0.0;
  } else if (std::fabs(parameter - e) <= tol) {
    *ratio = 1.0;
  } else {
    *ratio = 1e30;
    frame.fail(QV_E_RANGE);
  }
}

QV_EXPORT void QVTypedCurveGetKnotTolerance2d(const GTypedCurve2d* typedCurve, double* tolerance,
                                              int* status) noexcept {
  qv::Frame frame("QVTCKtTl2d", status);
  if (!frame.nonnull(typedCurve, tolerance, payload_of(typedCurve))) return;
  // The kinds that must answer through their own table entry; fit curves are among them although
  // kMeasured leaves them out.
  constexpr qv::typed::TagSet own = {QV_TAG_LINE,           QV_TAG_LINE_STRING, QV_TAG_RECTANGLE,
                                     QV_TAG_COMPLEX_STRING, QV_TAG_ELLIPSE,     QV_TAG_ARC,
                                     QV_TAG_BSPLINE,        QV_TAG_FIT_CURVE};
  // This answer needs no table row, so a tag unknown to the table gets it too. A distance
  // tolerance of 1e-6 would give 1e-3.
  if (!own.has(typedCurve->type)) {  // kinds without a parameter of their own
    *tolerance = qv::distance_tolerance() / 0.001;
    return;
  }
  const KindOps* k = qv::typed::find(typedCurve->type);
  if (!frame.require(k != nullptr && k->knot_tolerance != nullptr)) return;
  k->knot_tolerance(typedCurve->pCurve, tolerance, frame.status());
}

// Model series and parameter series are not in the list and fail here. QVTypedCurveCrossSeam2d
// relies on this call for kinds without their own seam test, so the list also limits what that
// function accepts.
QV_EXPORT void QVTypedCurveIsClosed2d(const GTypedCurve2d* typedCurve, int* closed,
                                      int* status) noexcept {
  qv::Frame frame("QVTCClsd2d", status);
  if (!frame.nonnull(typedCurve, closed, payload_of(typedCurve))) return;
  const KindOps* k = qv::typed::accept(
      typedCurve->type, {QV_TAG_LINE, QV_TAG_LINE_STRING, QV_TAG_RECTANGLE, QV_TAG_COMPLEX_STRING,
                         QV_TAG_ELLIPSE, QV_TAG_ARC, QV_TAG_BSPLINE, QV_TAG_FIT_CURVE});
  if (!frame.require(k != nullptr && k->is_closed != nullptr)) return;
  k->is_closed(typedCurve->pCurve, closed, frame.status());
}

// Tests against the range the caller passes, not the curve's own. The payload is required only
// when the kind has its own test; otherwise a record with a null pCurve is still answered. The
// widened bounds are inclusive: for 0 to 1 with tolerance 0.01, 1.005 is in range and 1.02 is not.
QV_EXPORT void QVTypedCurveParInRange2d(const GTypedCurve2d* typedCurve, double parameter,
                                        double tolerance, const double range[2], int* inRange,
                                        int* status) noexcept {
  qv::Frame frame("QVTCPrInRg2d", status);
  if (!frame.nonnull(typedCurve, range, inRange)) return;
  const KindOps* k = qv::typed::find(typedCurve->type);
  if (k && k->parameter_in_range) {
    if (!frame.nonnull(payload_of(typedCurve))) return;
    return k->parameter_in_range(typedCurve->pCurve, parameter, tolerance, range, inRange,
                                 frame.status());
  }
  *inRange = range[0] - tolerance > parameter || parameter > range[1] + tolerance ? 0 : 1;
}

QV_EXPORT void QVTypedCurveRangeBox2d(const GTypedCurve2d* typedCurve, GBox2d* box,
                                      int* status) noexcept {
  qv::Frame frame("QVTCRgBx2d", status);
  if (!frame.nonnull(typedCurve, box, payload_of(typedCurve))) return;
  const KindOps* k =
      qv::typed::accept(typedCurve->type, {QV_TAG_LINE, QV_TAG_LINE_STRING, QV_TAG_RECTANGLE,
                                           QV_TAG_COMPLEX_STRING, QV_TAG_ELLIPSE, QV_TAG_ARC,
                                           QV_TAG_BSPLINE, QV_TAG_FIT_CURVE, QV_TAG_PAR_SERIES});
  if (!frame.require(k != nullptr && k->range_box != nullptr)) return;
  k->range_box(typedCurve->pCurve, box, frame.status());
}

// The payloads are not checked here because QVTypedCurveRangeBox2d checks each one. The corners
// are written only after both boxes succeed, so a failure leaves *low and *high as they were.
QV_EXPORT void QVTCTCRangeBox2d(const GTypedCurve2d* first, const GTypedCurve2d* second,
                                GPosition2d* low, GPosition2d* high, int* status) noexcept {
  qv::Frame frame("QVTCTCRgBx2d", status);
  if (!frame.nonnull(first, second, low, high)) return;
  GBox2d a, b;
  QVTypedCurveRangeBox2d(first, &a, frame.status());
  if (!frame.ok()) return;
  QVTypedCurveRangeBox2d(second, &b, frame.status());
  if (!frame.ok()) return;
  OvBoxUnion(&a, &a, &b);
  *low = a.low;
  *high = a.high;
}

// The plain answer, no crossing and the midpoint of start and end, is written before any test. It
// therefore stands when the interval runs forwards, when the curve is open and when a later call
// fails.
QV_EXPORT void QVTypedCurveCrossSeam2d(const GTypedCurve2d* typedCurve, double start, double end,
                                       int* crosses, double* midParameter, int* status) noexcept {
  qv::Frame frame(status);
  if (!frame.nonnull(typedCurve, crosses, midParameter, payload_of(typedCurve))) return;
  const KindOps* k = qv::typed::find(typedCurve->type);
  if (k && k->cross_seam)
    return k->cross_seam(typedCurve->pCurve, start, end, crosses, midParameter, frame.status());
  // Every other kind: an interval running backwards on a closed curve passes the seam.
  *crosses = 0;
  *midParameter = 0.5 * (start + end);
  int closed = 0;
  QVTypedCurveIsClosed2d(typedCurve, &closed, frame.status());
  // The status is tested first because closed means something only after a successful call. Equal
  // start and end do not count as running backwards.
  if (!frame.ok() || !(start > end) || !closed) return;
  // On a range of 0 to 10, an interval from 8 to 2 runs over the seam. Its end lies more than the
  // tolerance past the range start, so the middle is taken between the two: 0 + 0.5 * (2 - 0) = 1,
  // a parameter inside the interval, where the plain midpoint 5 is not.
  double s = 0.0, e = 0.0, tol = 0.0;
  QVTypedCurveGetParameterRange2d(typedCurve, &s, &e, frame.status());
  if (!frame.ok()) return;
  QVTypedCurveGetKnotTolerance2d(typedCurve, &tol, frame.status());
  if (!frame.ok()) return;
  *crosses = 1;
  *midParameter = end - s > tol ? s + 0.5 * (end - s) : end + 0.5 * (e - end);
}

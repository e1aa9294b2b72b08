// Extension of typed curves: by a distance, without bound, to a point, and to a point on the
// curve's own continuation; and the move of an end point.
#include <kelbra/conic.h>
#include <kelbra/distance.h>
#include <kelbra/edit.h>
#include <kelbra/extract.h>
#include <kelbra/memory.h>
#include <qvgeom2d/exchange.h>
#include <qvgeom2d/typed.h>

#include <cmath>

#include "frame/exchange_guard.h"
#include "frame/tol.h"
#include "typed/edit.h"
#include "typed/typed_internal.h"

using qv::typed::kEditTags;
using qv::typed::KindOps;
using qv::typed::payload_of;

namespace {

// The result starts empty with the source's tag.
void clear(GTypedCurve2d* result, const GTypedCurve2d* source) noexcept {
  result->pCurve = nullptr;
  result->type = source->type;
}

bool is_closed(qv::Frame& frame, const GTypedCurve2d* c) noexcept {
  int closed = 0;
  QVTypedCurveIsClosed2d(c, &closed, frame.status());
  return frame.ok() && closed != 0;
}

// A negative distance: twice the curve's approximate length.
double reach(qv::Frame& frame, const GTypedCurve2d* source, double distance) noexcept {
  if (distance >= 0.0) return distance;
  double length = 0.0;
  QVTypedCurveApproxLength2d(source, &length, frame.status());
  return 2.0 * length;
}

// The exchange record's rule: the record continued at the end by five times the end's
// distance to the point and cut at the point's projection when the continuation passes within
// d of it; otherwise carried on from the end to the point itself (its end pole there, else
// status 4). The record comes back as the source's kind.
void extend_through_exchange(qv::Frame& frame, const KindOps& k, const GTypedCurve2d* source,
                             int atStart, const GPosition2d& point,
                             GTypedCurve2d* result) noexcept {
  GPosition2d first, last;
  QVGetGTypedCurve2dEndPts(source, &first, &last, frame.status());
  if (!frame.ok()) return;
  const GPosition2d end = atStart ? first : last;
  const double d = qv::distance_tolerance(), gap = OvDistance(&end, &point);
  if (gap < d) return QVGTypedCurveCopyWithAlloc2d(source, result, frame.status());
  qv::ExchangeGuard record(frame), longer(frame), part(frame);
  k.to_exchange(source->pCurve, record.out(), frame.status());
  if (!frame.ok() || !frame.nonnull_or(QV_E_FAILED, record.get())) return;
  int rc = KB_OK;
  KbCurveClampEnds(&rc, record.get());  // the parts below need clamped ends
  if (!frame.spline(rc)) return;
  const TAVbsp_curve& r = *record.get();
  KbCurveAlloc(r.order, r.num_poles + 6 * r.order - 3, r.rational, 0, longer.out(), &rc);
  if (!frame.spline(rc)) return;
  KbCurveExtendPoly(&rc, record.get(), atStart, 5.0 * gap, longer.get());
  if (rc == KB_E_DOMAIN) rc = KB_OK;  // the continuation that could be had
  if (!frame.spline(rc)) return;
  const double target[3] = {point.x, point.y, 0.0};
  double t = 0.0, foot[3], distance = 0.0;
  KbCurveProjectPoint(&rc, longer.get(), target, &t, foot, &distance);
  if (!frame.spline(rc)) return;
  const TAVbsp_curve* made = nullptr;
  if (distance < d) {
    TAVbsp_curve& l = *longer.get();
    l.closed = 0;
    l.periodic = 0;
    const double far = atStart ? l.knots[l.num_poles] : l.knots[l.order - 1];
    KbCurveAlloc(l.order, l.num_poles + 2 * l.order - 1, l.rational, 0, part.out(), &rc);
    if (!frame.spline(rc)) return;
    KbCurveExtractThrough(&rc, &l, t, 0.5 * (t + far), far, part.get());
    if (rc == KB_OK) KbCurveTidy(&rc, part.get());
    if (rc == KB_OK) KbKnotsPrepare(&rc, part->order, part->num_poles, part->knots);
    if (rc == KB_OK && part->rational) KbRationalNormalize(&rc, part.get());
    if (!frame.spline(rc)) return;
    made = part.get();
  } else {
    KbCurveAlloc(r.order, r.num_poles + 6 * r.order - 3, r.rational, 0, longer.out(), &rc);
    if (!frame.spline(rc)) return;
    KbCurveExtendToPoint(&rc, record.get(), atStart, target, longer.get());
    if (!frame.spline(rc)) return;
    const TAVbsp_curve& l = *longer.get();
    const int i = atStart ? 0 : l.num_poles - 1;
    const double w = l.rational ? l.weights[i] : 1.0;
    const double dx = l.poles[3 * i] / w - point.x, dy = l.poles[3 * i + 1] / w - point.y;
    if (!(dx * dx + dy * dy <= d * d)) return frame.fail(QV_E_NO_SOLUTION);
    made = longer.get();
  }
  QVTAVbsp_curveToGTypedCurve2d(made, source->type, result, frame.status());
}

// The opening of the extensions by a distance: the result cleared, the kind accepted, and a
// closed curve (or, with `copy_short`, a distance below d) copied. Null when the call ends there
// (refused or copied).
const KindOps* open_to_extend(qv::Frame& frame, const GTypedCurve2d* source, double distance,
                              bool copy_short, GTypedCurve2d* result) noexcept {
  clear(result, source);
  const KindOps* k = qv::typed::accept(source->type, qv::typed::kCurveTags);
  if (!frame.require(k != nullptr && !std::isnan(distance))) return nullptr;
  const bool closed = is_closed(frame, source);
  if (!frame.ok()) return nullptr;
  if (!closed && !(copy_short && std::fabs(distance) < qv::distance_tolerance())) return k;
  QVGTypedCurveCopyWithAlloc2d(source, result, frame.status());
  return nullptr;
}

}  // namespace

QV_EXPORT void QVTypedCurveExtendByDist2d(const GTypedCurve2d* source, double distance, int mode,
                                          int atStart, GTypedCurve2d* result,
                                          int* status) noexcept {
  qv::Frame frame("QVTCExDst2d", status);
  if (!frame.nonnull(source, result, payload_of(source))) return;
  qv::typed::ReleaseOnFailure release(frame, result);
  const KindOps* k = open_to_extend(frame, source, distance, true, result);
  if (!k || !frame.require(k->extend_by_distance != nullptr)) return;
  const double length = reach(frame, source, distance);
  if (!frame.ok()) return;
  k->extend_by_distance(source->pCurve, length, mode, atStart, result, frame.status());
}

QV_EXPORT void QVTypedCurveExtendByInfOrDist2d(const GTypedCurve2d* source, int mode,
                                               double distance, GTypedCurve2d* result,
                                               int* status) noexcept {
  qv::Frame frame("QVTCExID2d", status);
  if (!frame.nonnull(source, result, payload_of(source))) return;
  qv::typed::ReleaseOnFailure release(frame, result);
  const KindOps* k = open_to_extend(frame, source, distance, false, result);
  if (!k) return;
  if (k->extend_unbounded) return k->extend_unbounded(source->pCurve, result, frame.status());
  if (!frame.require(k->extend_by_distance != nullptr)) return;
  const double length = reach(frame, source, distance);
  if (!frame.ok()) return;
  GTypedCurve2d first{};
  QVTypedCurveExtendByDist2d(source, length, mode, 1, &first, frame.status());
  if (!frame.ok()) return;
  int second = QV_OK;
  QVTypedCurveExtendByDist2d(&first, length, mode, 0, result, &second);
  // An end that cannot be continued leaves the start's extension, and that is no failure;
  // running out of memory or a failing spline library is reported.
  if (second == QV_E_NO_SOLUTION || second == QV_E_INVALID_ARG || second == QV_E_ZERO_TANGENT) {
    *result = first;
    return;
  }
  if (second != QV_OK) {
    frame.fail(second);
    int ignored = QV_OK;
    QVGTypedCurveFreeMem2d(&first, &ignored);
    return;
  }
  int freed = QV_OK;
  QVGTypedCurveFreeMem2d(&first, &freed);
  if (freed != QV_OK) frame.fail(freed);
}

QV_EXPORT void QVTypedCurveExtendToPoint2d(const GTypedCurve2d* source, int mode, int atStart,
                                           const GPosition2d* point, GTypedCurve2d* result,
                                           int* status) noexcept {
  qv::Frame frame("QVTCExPt2d", status);
  if (!frame.nonnull(source, point, result, payload_of(source))) return;
  clear(result, source);
  const KindOps* k = qv::typed::accept(source->type, kEditTags);
  if (!frame.require(k != nullptr)) return;
  qv::typed::ReleaseOnFailure release(frame, result);
  GPosition2d first, last;
  QVGetGTypedCurve2dEndPts(source, &first, &last, frame.status());
  if (!frame.ok()) return;
  const double d = qv::distance_tolerance();
  const double dx = last.x - first.x, dy = last.y - first.y;
  if (!frame.require(!(dx * dx + dy * dy < d * d))) return;  // no end to move
  if (OvDistance(point, &first) < d || OvDistance(point, &last) < d)
    return QVGTypedCurveCopyWithAlloc2d(source, result, frame.status());
  if (!frame.require(k->extend_to_point != nullptr)) return;
  k->extend_to_point(source->pCurve, mode, atStart, point, result, frame.status());
}

QV_EXPORT void QVTypedCurveExtendToPointOnElement2d(const GTypedCurve2d* source, int atStart,
                                                    const GPosition2d* point, GTypedCurve2d* result,
                                                    int* status) noexcept {
  qv::Frame frame("QVTCExPtOn2d", status);
  if (!frame.nonnull(source, point, result, payload_of(source))) return;
  clear(result, source);
  const KindOps* k = qv::typed::accept(source->type, qv::typed::kCurveTags);
  if (!frame.require(k != nullptr)) return;
  qv::typed::ReleaseOnFailure release(frame, result);
  const bool closed = is_closed(frame, source);
  if (!frame.ok() || !frame.require(!closed)) return;
  if (k->extend_on_element) {
    k->extend_on_element(source->pCurve, atStart, point, result, frame.status());
  } else {
    if (!frame.require(k->to_exchange != nullptr)) return;
    extend_through_exchange(frame, *k, source, atStart, *point, result);
  }
  if (!frame.ok() || OvPostValidateOn() == 0) return;
  int valid = 1, local = QV_OK;
  QVGTypedCurveValid2d(result, &valid, &local);
  if (valid == 0) frame.fail(QV_E_NO_SOLUTION);  // the result is released with the failure
}

QV_EXPORT void QVTypedCurveModifyEndPoint2d(const GTypedCurve2d* source, GPosition2d newPoint,
                                            int atEnd, GTypedCurve2d* target,
                                            int* status) noexcept {
  qv::Frame frame("QVTCMdEPt2d", status);
  if (!frame.nonnull(source, target, payload_of(source), payload_of(target))) return;
  const KindOps* k = qv::typed::accept(source->type, kEditTags);
  if (!frame.require(k != nullptr && k->move_end_point != nullptr)) return;
  if (target->pCurve != source->pCurve) {
    QVTypedCurveCopy2d(source, target, frame.status());
    if (!frame.ok()) return;
  }
  target->type = source->type;
  k->move_end_point(target->pCurve, newPoint, atEnd, frame.status());
}

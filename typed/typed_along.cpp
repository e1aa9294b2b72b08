// Middle points, points at a distance and distances along typed curves, and the B-spline
// length between points through a third.
#include <kelbra/eval.h>
#include <kelbra/extract.h>
#include <kelbra/settings.h>
#include <qvgeom2d/bspline.h>
#include <qvgeom2d/distance.h>
#include <qvgeom2d/exchange.h>
#include <qvgeom2d/typed.h>

#include "frame/tol.h"
#include "typed/typed_internal.h"

using qv::typed::KindOps;
using qv::typed::payload_of;

namespace {

// Kinds accepted for mid points, points along and distances. Being in this set is not enough: each
// function also checks its own column in the kind's row, and an empty one means QV_E_BAD_TYPE, or
// for the mid point the general route by length.
constexpr qv::typed::TagSet kAlong = {QV_TAG_LINE,           QV_TAG_LINE_STRING, QV_TAG_RECTANGLE,
                                      QV_TAG_COMPLEX_STRING, QV_TAG_ELLIPSE,     QV_TAG_ARC,
                                      QV_TAG_BSPLINE};

// An exchange record released with KbCurveFree when it goes out of scope; a failed release
// turns a success into status 1.
class Record {
 public:
  explicit Record(qv::Frame& frame) noexcept : frame_(frame) {}
  // The frame is held by reference, so it must be declared before the record and outlive it. An
  // earlier failure keeps its own status, since only a frame that is still ok is failed here.
  ~Record() {
    int rc = KB_OK;
    KbCurveFree(r_, &rc);
    if (rc != KB_OK && frame_.ok()) frame_.fail(QV_E_FAILED);
  }
  // A copy would release the same exchange record a second time.
  Record(const Record&) = delete;
  Record& operator=(const Record&) = delete;
  TAVbsp_curve** out() noexcept { return &r_; }
  TAVbsp_curve* get() const noexcept { return r_; }

 private:
  qv::Frame& frame_;
  TAVbsp_curve* r_ = nullptr;
};

// Squared, so callers compare with a squared tolerance and need no root.
double squared(const GPosition2d& a, const GPosition2d& b) noexcept {
  return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y);
}

}  // namespace

QV_EXPORT void QVTypedCurveArcLengthMidPtPar2d(const GTypedCurve2d* typedCurve,
                                               GPosition2d* midPoint, double* parameter,
                                               int* status) noexcept {
  qv::Frame frame("QVTCALMdPtPr2d", status);
  if (!frame.nonnull(typedCurve, midPoint, parameter, payload_of(typedCurve))) return;
  const KindOps* k = qv::typed::accept(typedCurve->type, kAlong);
  // A kind with its own rule answers directly. A null row also goes on below, where
  // QVFindPointAlongTypeCurve2d refuses it at the latest.
  if (k && k->mid_point)
    return k->mid_point(typedCurve->pCurve, midPoint, parameter, frame.status());
  // Every other case: half the length along from the start point.
  double length = 0.0;
  QVTypedCurveLength2d(typedCurve, &length, frame.status());
  if (!frame.ok()) return;
  GPosition2d start, end;
  QVGetGTypedCurve2dEndPts(typedCurve, &start, &end, frame.status());
  if (!frame.ok()) return;
  int beyond = 0;
  // Direction 1 goes from the start towards the end: a curve of length 10 is followed for 5.
  QVFindPointAlongTypeCurve2d(typedCurve, start, 1, 0.5 * length, midPoint, parameter, &beyond,
                              frame.status());
  // Running off the curve before half the length is reached is a failure here, whereas
  // QVFindPointAlongTypeCurve2d only reports it through its flag.
  if (frame.ok() && beyond) frame.fail(QV_E_NO_SOLUTION);
}

QV_EXPORT void QVFindPointAlongTypeCurve2d(const GTypedCurve2d* typedCurve, GPosition2d from,
                                           int direction, double distance, GPosition2d* point,
                                           double* parameter, int* beyond, int* status) noexcept {
  qv::Frame frame("QVFdPtAlTcv2d", status);
  if (!frame.nonnull(typedCurve, point, parameter, beyond, payload_of(typedCurve))) return;
  // Zero or any other value is refused before an output is written.
  if (!frame.require(direction == 1 || direction == -1)) return;
  *beyond = 0;
  const KindOps* k = qv::typed::accept(typedCurve->type, kAlong);
  if (!k || !k->find_point_along) return frame.fail(QV_E_BAD_TYPE);
  k->find_point_along(typedCurve->pCurve, from, direction, distance, point, parameter, beyond,
                      frame.status());
}

QV_EXPORT void QVFindDistanceOfTwoPointsOnTcv2d(const GTypedCurve2d* typedCurve, GPosition2d first,
                                                GPosition2d second, int useThrough,
                                                GPosition2d through, double* distance,
                                                int* status) noexcept {
  qv::Frame frame("QVFdDistOnTcv2d", status);
  if (!frame.nonnull(typedCurve, distance, payload_of(typedCurve))) return;
  const KindOps* k = qv::typed::accept(typedCurve->type, kAlong);
  if (!k || !k->distance_between) return frame.fail(QV_E_BAD_TYPE);
  k->distance_between(typedCurve->pCurve, first, second, useThrough, through, distance,
                      frame.status());
}

// Projects the three points to curve parameters, extracts the part that runs from first through
// the third point to second, and measures that part.
QV_EXPORT void QVArcLenCurve2d(const GBspCurve2d* curve, const GPosition2d* first,
                               const GPosition2d* second, const GPosition2d* through,
                               double* length, int* status) noexcept {
  qv::Frame frame("QVALenCv2d", status);
  if (!frame.nonnull(curve, first, second, through, length)) return;
  const double d = qv::distance_tolerance();
  // All three points must coincide for this shortcut. If only first and second do, the through
  // point may still ask for the way round a closed curve.
  if (squared(*first, *second) < d * d && squared(*first, *through) < d * d) {
    *length = 0.0;
    return;
  }
  // The parameters of the three points on the curve.
  double t[3];
  // The through point comes first, so t[0] belongs to it, t[1] to first and t[2] to second.
  const GPosition2d* points[3] = {through, first, second};
  for (int i = 0; i < 3; ++i) {
    double dist = 0.0;
    GPosition2d nearest;
    QVMinDistPtBspCv2d(curve, 1, points[i], d, &dist, &nearest, &t[i], frame.status());
    if (!frame.ok()) return;
  }
  int closed = 0;
  QVGBspCurveIsClosed2d(curve, &closed, frame.status());
  if (!frame.ok()) return;
  // Parameters {0.5, 0.2, 0.2} in the order of t give zero on an open curve, but go on to the
  // extraction on a closed one.
  if (t[1] == t[2] && (!closed || t[0] == t[1])) {  // distinct points with one foot: no part
    *length = 0.0;
    return;
  }
  // Both records are owned before anything fills them, so every return below releases them.
  Record whole(frame), part(frame);
  QVGBspCurve2dToTAVbsp_curve(curve, whole.out(), frame.status());
  if (!frame.ok()) return;
  // The extraction must work with the same closure answer as the test above, so the flag is set
  // from it.
  whole.get()->closed = closed ? 1 : 0;
  const int k = whole.get()->order, n = whole.get()->num_poles;
  int rc = KB_OK;
  // The part gets more room than the source has poles: order 4 with 10 poles asks for 17.
  KbCurveAlloc(k, n + 2 * k - 1, whole.get()->rational, 0, part.out(), &rc);
  // Lack of memory is singled out first to keep its own status; other codes go through
  // frame.spline.
  if (rc == KB_E_NO_MEMORY) return frame.fail(QV_E_NO_MEMORY);
  if (!frame.spline(rc)) return;
  // Parameters are passed in travel order: first, through, second.
  KbCurveExtractThrough(&rc, whole.get(), t[1], t[0], t[2], part.get());
  if (rc == KB_E_NO_MEMORY) return frame.fail(QV_E_NO_MEMORY);
  if (!frame.spline(rc)) return;
  KbCurveArcLength(part.get(), KbGetTolerance(15), length, &rc);
  if (!frame.spline(rc)) return;
}

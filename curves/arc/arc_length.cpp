// Lengths along an arc: its length, its mid point, the distance between two of its points and
// the point at a distance along it. Lengths of the ellipse pieces are the ellipse's own.
#include <kelbra/eval.h>
#include <qvgeom2d/arc.h>
#include <qvgeom2d/bspline.h>
#include <qvgeom2d/convert.h>
#include <qvgeom2d/exchange.h>
#include <qvgeom2d/tolerance.h>

#include <cmath>

#include "curves/arc/arc_internal.h"
#include "frame/exchange_guard.h"
#include "frame/frame.h"
#include "frame/tol.h"

namespace qv::arc {
namespace {

constexpr double kOnArcTolerance = 1e-6;  // angular widening of the distance between points

// A temporary B-spline record whose arrays are released when it goes out of scope; a failed
// release is reported only when the status is still 0.
class BsplineTemp {
 public:
  explicit BsplineTemp(Frame& frame) noexcept : frame_(frame) {}
  ~BsplineTemp() {
    int released = QV_OK;
    QVGBspCurveFreeMem2d(&curve_, &released);
    if (released != QV_OK && frame_.ok()) frame_.fail(QV_E_FAILED);
  }
  BsplineTemp(const BsplineTemp&) = delete;
  BsplineTemp& operator=(const BsplineTemp&) = delete;
  [[nodiscard]] GBspCurve2d* get() noexcept { return &curve_; }

 private:
  Frame& frame_;
  GBspCurve2d curve_{};
};

}  // namespace
}  // namespace qv::arc

QV_EXPORT void QVArcGetLength2d(const GArc2d* arc, double* length, int* status) noexcept {
  qv::Frame frame("QVArGtLen2d", status);
  if (!frame.nonnull(arc, length)) return;
  QVArcLengthOfEllipseParameter2d(&arc->ellipse, arc->startAngle, arc->endAngle, length,
                                  frame.status());
}

QV_EXPORT void QVArcGetMidPoint2d(const GArc2d* arc, GPosition2d* point, int* status) noexcept {
  qv::Frame frame("QVArGtMdPt2d", status);
  if (!frame.nonnull(arc, point)) return;
  if (qv::ellipse::is_circle(arc->ellipse)) {
    // Half the sweep on from the start in the arc's sense; not reduced into [0, 2 pi].
    const double half = 0.5 * qv::arc::sweep(*arc);
    const double t =
        arc->ellipse.orientation != 0 ? arc->startAngle + half : arc->startAngle - half;
    *point = qv::arc::at(arc->ellipse, t);
    return;
  }
  // An elliptical arc: the point at half its length, measured on its exact B-spline form.
  qv::arc::BsplineTemp bspline(frame);
  QVGArc2dToGBspCurve2d(arc, bspline.get(), frame.status());
  if (!frame.ok()) return;
  qv::ExchangeGuard record(frame);
  QVGBspCurve2dToTAVbsp_curve(bspline.get(), record.out(), frame.status());
  if (!frame.ok()) return;
  double pos[3] = {0.0, 0.0, 0.0}, param = 0.0;
  int rc = 0;
  KbCurvePointAtLengthRatio(record.get(), 0.5, 1e-3 * qv::distance_tolerance(), pos, &param, &rc);
  if (!frame.spline(rc)) return;
  *point = GPosition2d{pos[0], pos[1]};
}

QV_EXPORT void QVFindDistanceOfTwoPointOnArc2d(const GArc2d* arc, GPosition2d point1,
                                               GPosition2d point2, double* distance,
                                               int* status) noexcept {
  qv::Frame frame("QVFdDistOnArc2d", status);
  if (!frame.nonnull(arc, distance)) return;
  const unsigned char o = arc->ellipse.orientation;
  double t[2] = {0.0, 0.0}, swept[2] = {0.0, 0.0};
  const GPosition2d* points[2] = {&point1, &point2};
  for (int k = 0; k < 2; ++k) {
    QVArcGetParameterFromPosition2d(arc, points[k], &t[k], frame.status());
    if (!frame.ok()) return;
    int in = 0;
    QVArcIsParameterInRange2d(arc->startAngle, arc->endAngle, o, t[k], qv::arc::kOnArcTolerance,
                              &in, frame.status());
    if (!frame.ok()) return;
    if (!frame.require(in != 0)) return;
  }
  // A point accepted within the tolerance before the start has a sweep of almost a whole turn;
  // nearer the start than the end by the gap of the arc, it is taken just before the start.
  const double whole = qv::arc::sweep(*arc);
  for (int k = 0; k < 2; ++k) {
    QVCalcSweepFromAngle2d(o, arc->startAngle, t[k], &swept[k], frame.status());
    if (!frame.ok()) return;
    if (swept[k] > whole && qv::kTwoPi - swept[k] < swept[k] - whole) swept[k] -= qv::kTwoPi;
  }
  // The same point twice is no distance (equal angles would otherwise measure the whole ellipse).
  if (swept[0] == swept[1]) {
    *distance = 0.0;
    return;
  }
  const int first = swept[0] < swept[1] ? 0 : 1;
  QVArcLengthOfEllipseParameter2d(&arc->ellipse, t[first], t[1 - first], distance, frame.status());
}

QV_EXPORT void QVFindPointAlongArc2d(const GArc2d* arc, GPosition2d from, int direction,
                                     double distance, GPosition2d* point, double* parameter,
                                     int* beyond, int* status) noexcept {
  qv::Frame frame(status);
  if (!frame.nonnull(arc, point, parameter, beyond)) return;
  QVFindPointAlongEllipse2d(&arc->ellipse, from, direction, distance, point, parameter,
                            frame.status());
  if (!frame.ok()) return;
  int in = 0;
  QVArcIsParameterInRange2d(arc->startAngle, arc->endAngle, arc->ellipse.orientation, *parameter,
                            qv::distance_tolerance(), &in, frame.status());
  if (!frame.ok()) return;
  *beyond = in ? 0 : 1;
}

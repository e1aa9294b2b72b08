// The inside test of any closed typed curve, and of a chain of curves: the nearest point of the
// chain and the side of its tangent where the chain is smooth there, the chain's exact B-spline
// form where it is not.
#include <qvgeom2d/complex.h>
#include <qvgeom2d/distance.h>
#include <qvgeom2d/exchange.h>
#include <qvgeom2d/region.h>

#include <cmath>

#include "analysis/region/region_internal.h"
#include "frame/bspline_guard.h"
#include "frame/exchange_guard.h"
#include "frame/frame.h"
#include "frame/tol.h"
#include "typed/kinds.h"
#include "typed/typed_internal.h"

namespace {

// Tangents closer than this angle (radians) make a smooth point of the chain.
constexpr double kSmoothAngle = 0.0349;
// Chain parameters this close to a member boundary look across it.
constexpr double kMemberWindow = 0.001;

double angle_between(const GVector2d& a, const GVector2d& b) noexcept {
  return std::atan2(std::fabs(a.x * b.y - a.y * b.x), a.x * b.x + a.y * b.y);
}

// The chain decided by its exact B-spline form.
void inside_by_bspline(qv::Frame& frame, const GTypedCurve2d& chain, const GPosition2d& p,
                       int* inside) noexcept {
  qv::ExchangeGuard record(frame);
  QVGTypedCurve2dToTAVbsp_curve(&chain, record.out(), frame.status());
  if (!frame.ok()) return;
  qv::BsplineGuard form(frame);
  QVTAVbsp_curveToGBspCurveAllocOpt2d(record.get(), 1, form.get(), frame.status());
  if (!frame.ok()) return;
  QVPointInsideGBspCurve2d(form.get(), &p, inside, frame.status());
}

// The chain test: members in order, closed.
void inside_chain(qv::Frame& frame, GTypedCurve2d* curves, uint32_t n, GPosition2d p,
                  int* inside) noexcept {
  GComplexString2d cs{curves, n, 0, 0};
  const GTypedCurve2d chain{&cs, QV_TAG_COMPLEX_STRING};
  const double d = qv::distance_tolerance();
  GBox2d box;
  QVTypedCurveRangeBox2d(&chain, &box, frame.status());
  if (!frame.ok()) return;
  if (p.x < box.low.x - d || p.x > box.high.x + d || p.y < box.low.y - d || p.y > box.high.y + d)
    return;
  int closed = 0;
  QVTypedCurveIsClosed2d(&chain, &closed, frame.status());
  if (!frame.ok()) return;
  if (!frame.require(closed != 0)) return;
  unsigned char ccw = 0;
  QVComplexStringGetOrientation2d(&cs, &ccw, frame.status());
  if (!frame.ok()) return;
  double distance = 0.0, u = 0.0;
  GPosition2d foot;
  QVMinDistPtTCvWithProjPoint2d(&chain, &p, &distance, &foot, &u, frame.status());
  if (!frame.ok()) return;
  if (distance < d) {
    *inside = 1;
    return;
  }
  GVector2d t;
  QVTCTanVecEx2d(&chain, u, 0, &t, frame.status());
  if (!frame.ok()) return;
  if (std::fabs(t.x) + std::fabs(t.y) > d) {
    // The tangents a little before and after the foot, across the seam at the chain's ends.
    const double members = n;
    const double before = u <= kMemberWindow ? members - kMemberWindow : u - kMemberWindow;
    double after = u + kMemberWindow;
    if (after > members) after -= members;
    GVector2d tb, ta;
    QVTCTanVecEx2d(&chain, before, 0, &tb, frame.status());
    if (!frame.ok()) return;
    QVTCTanVecEx2d(&chain, after, 0, &ta, frame.status());
    if (!frame.ok()) return;
    if (angle_between(tb, ta) < kSmoothAngle) {
      const double side = qv::region::inner_side(t, ccw != 0, p, foot);
      if (std::fabs(side) >= d) {
        *inside = side > 0 ? 1 : 0;
        return;
      }
    }
  }
  inside_by_bspline(frame, chain, p, inside);
}

}  // namespace

QV_EXPORT void QVTypedCurvesIsPointInside2d(int numCurves, const GTypedCurve2d curves[],
                                            GPosition2d point, int* inside, int* status) noexcept {
  qv::Frame frame("QVTCsPtIn2d", status);
  if (!frame.nonnull(curves, inside)) return;
  *inside = 0;
  if (!frame.require(numCurves >= 1)) return;
  for (int i = 0; i < numCurves; ++i)
    if (!frame.nonnull(curves[i].pCurve)) return;
  if (numCurves == 1) {
    const qv::typed::KindOps* k =
        qv::typed::accept(curves[0].type, {QV_TAG_LINE_STRING, QV_TAG_RECTANGLE,
                                           QV_TAG_COMPLEX_STRING, QV_TAG_ELLIPSE, QV_TAG_BSPLINE});
    if (!frame.require(k != nullptr && k->contains != nullptr)) return;
    return k->contains(curves[0].pCurve, point, inside, frame.status());
  }
  inside_chain(frame, const_cast<GTypedCurve2d*>(curves), static_cast<uint32_t>(numCurves), point,
               inside);
}

// Locating a record of any kind by a bore point or a fence, the answer also as the status.
#include <orvex.h>
#include <qvgeom2d/fitcurve.h>
#include <qvgeom2d/locate.h>

#include <cmath>

#include "analysis/locate/locate_internal.h"
#include "analysis/region/region_internal.h"
#include "frame/bspline_guard.h"
#include "frame/frame.h"
#include "frame/scratch.h"
#include "frame/tol.h"

namespace {

// The host's bore record is nine doubles on every target.
static_assert(sizeof(GBoreLine) == 72);

// The kinds that locate accepts. The point is handled apart from the rest, because the closure
// test and the curve tests take a typed curve.
constexpr unsigned kLocateTypes[] = {QV_TAG_LINE,           QV_TAG_LINE_STRING, QV_TAG_RECTANGLE,
                                     QV_TAG_COMPLEX_STRING, QV_TAG_ELLIPSE,     QV_TAG_ARC,
                                     QV_TAG_BSPLINE,        QV_TAG_FIT_CURVE,   QV_TAG_POINT};

bool accepted(unsigned type) noexcept {
  for (unsigned t : kLocateTypes)
    if (t == type) return true;
  return false;
}

// Whether a curve kind can be tested as a region (QVGTypedCurveBorelineLocate2d).
bool region_kind(unsigned type) noexcept {
  // The fit curve is absent because locate has already replaced it by a B-spline when this is
  // asked. Lines and arcs are never tested as the container of a fence.
  return type == QV_TAG_LINE_STRING || type == QV_TAG_RECTANGLE || type == QV_TAG_COMPLEX_STRING ||
         type == QV_TAG_ELLIPSE || type == QV_TAG_BSPLINE;
}

// An operation called failed: the message, and status 4 for the caller.
void called_failed(qv::Frame& frame) noexcept {
  // The called routine's own status stays in a local variable at the call sites, so the caller
  // sees this one code whichever routine failed.
  OvReportMessage(nullptr, "QVUtilGTypeLocate: failure in QVroutine", 1);
  frame.fail(QV_E_NO_SOLUTION);
}

void bore(qv::Frame& frame, const GTypedCurve2d& curve, bool as_region, const GBoreLine& b,
          int* located) noexcept {
  // Only the first two coordinates of the bore point count, as the test is planar.
  const GPosition2d p{b.point[0], b.point[1]};
  int local = 0;
  if (as_region)
    QVGTypedCurveBorelineLocate2d(&p, b.aperture, &curve, located, &local);
  else
    QVTypedCurveBoreLocate2d(&p, b.aperture, &curve, located, &local);
  if (local != 0) called_failed(frame);
}

void fence(qv::Frame& frame, const GTypedCurve2d* curve, bool as_region, const GPtFence& f,
           const GPosition2d& point, int* located) noexcept {
  if (!frame.require(f.numPoints >= 3 && f.pPoints)) return;
  // One slot more than the fence has points, because close_fence repeats the first point at the
  // end: four distinct corners become five entries.
  qv::Scratch<GPosition2d> polygon(static_cast<long long>(f.numPoints) + 1);
  if (!frame.allocated(polygon.data())) return;
  for (int32_t i = 0; i < f.numPoints; ++i)
    polygon[static_cast<std::size_t>(i)] = {f.pPoints[i][0], f.pPoints[i][1]};
  const int closed = qv::locate::close_fence(polygon.data(), f.numPoints);
  if (!frame.require(closed > 0)) return;
  // The ring only borrows the scratch array, so it must not outlive this function.
  const GLineString2d ring{polygon.data(), closed, QV_FORM_CLOSED, QV_SCOPE_PLANAR};
  // A null curve stands for a point record, whose position comes in separately. The answer is 2 on
  // the fence within the tolerance, 1 for any nonzero winding count, so an area wound twice still
  // counts as inside, and 0 elsewhere.
  if (!curve) {
    // A point: on the fence, inside or outside the polygon.
    const qv::region::Winding w = qv::region::winding(
        ring.pPoints, static_cast<std::size_t>(closed), point, qv::distance_tolerance());
    *located = w.on_boundary ? 2 : (w.count != 0 ? 1 : 0);
    return;
  }
  int local = 0;
  if (!as_region) {
    QVGTypedCurveInFence2d(curve, &ring, located, &local);
    if (local != 0) called_failed(frame);
    return;
  }
  // The typed record holds a non-const pointer, hence the cast; the fence is passed on as const.
  const GTypedCurve2d fence_curve{const_cast<GLineString2d*>(&ring), QV_TAG_LINE_STRING};
  QVTypedCurveFenceLocate2d(&fence_curve, curve, located, &local);
  if (local != 0) return called_failed(frame);
  // The containment test below is needed only when the spline test found nothing and the curve is
  // of a kind that can enclose an area.
  if (*located != 0 || !region_kind(curve->type)) return;
  // A fence wholly within the closed curve: its first point inside or near the curve.
  int hit = 0;
  // One vertex is enough here: if the two outlines do not meet, the fence lies wholly inside the
  // curve or wholly outside it.
  QVGTypedCurveBorelineLocate2d(&ring.pPoints[0], 10.0 * qv::distance_tolerance(), curve, &hit,
                                &local);
  if (local != 0) return called_failed(frame);
  if (hit != 0) *located = 2;
}

void locate(int options, unsigned type, const void* geometry, int locate_kind, const void* data,
            int* located, int* status) noexcept {
  qv::Frame frame("QVugtyloc2d", status);
  if (!frame.nonnull(geometry, data, located)) return;
  *located = 0;
  if (!accepted(type)) {
    OvReportMessage(nullptr, "QVUtilGTypeLocate: INVALID TYPE", 1);
    return frame.fail(QV_E_INVALID_ARG);
  }
  if (!frame.require(locate_kind == 0 || locate_kind == 1)) return;
  const bool point = type == QV_TAG_POINT;
  // For every kind but the point this is a zero position that nothing reads.
  const GPosition2d at = point ? static_cast<const GPoint2d*>(geometry)->position : GPosition2d{};
  GTypedCurve2d curve{const_cast<void*>(geometry), static_cast<unsigned char>(type)};
  // A fit curve is located by the B-spline fitted to its points.
  qv::BsplineGuard fitted(frame);
  // The guard is declared outside this block because curve points to its B-spline until the
  // function ends.
  if (type == QV_TAG_FIT_CURVE) {
    int local = 0;
    QVFitCurveToBspCurve2d(static_cast<const GFitCurve2d*>(geometry), fitted.get(), 0, 0, nullptr,
                           nullptr, &local);
    if (local != 0) return called_failed(frame);
    curve = {fitted.get(), QV_TAG_BSPLINE};
  }
  int closed = 0;
  if (!point) {
    int local = 0;
    QVTypedCurveIsClosed2d(&curve, &closed, &local);
    if (local != 0) return called_failed(frame);
  }
  // Bit 0 of the options asks for the region test, but only a closed curve can have it: with
  // options 1 an open arc is still tested as a plain curve.
  const bool as_region = closed != 0 && (options & 1) != 0;
  if (locate_kind == 0) {
    const GBoreLine& b = *static_cast<const GBoreLine*>(data);
    // The limit itself is a hit: a point 0.5 away from the bore is located with an aperture of
    // 0.5.
    if (point) {
      *located = std::hypot(at.x - b.point[0], at.y - b.point[1]) <= b.aperture ? 1 : 0;
    } else {
      bore(frame, curve, as_region, b, located);
    }
  } else {
    fence(frame, point ? nullptr : &curve, as_region, *static_cast<const GPtFence*>(data), at,
          located);
  }
  // A miss without any error also ends in a failure status, so the returned status alone tells a
  // hit from a miss. An earlier failure keeps its own code because of the ok test.
  if (frame.ok() && *located == 0) frame.fail(QV_E_FAILED);
}

}  // namespace

QV_EXPORT int UtilGTypeLocate2d(int options, unsigned type, const void* geometry, int locateKind,
                                const void* locateData, int* located) noexcept {
  int status = 0;
  locate(options, type, geometry, locateKind, locateData, located, &status);
  return status;
}

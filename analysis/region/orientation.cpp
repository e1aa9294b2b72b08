// The sense in which closed boundaries run: the sign of a polygon's area (the shoelace sum
// S = -sum (x[i+1] - x[i]) (y[i] + y[i+1]), counter-clockwise when S > 0), over the points of
// a line string, the characteristic points of a B-spline or a few points of each member of a
// chain; ellipses and rectangles by their own sense.
#include <qvgeom2d/bspline.h>
#include <qvgeom2d/complex.h>
#include <qvgeom2d/fitcurve.h>
#include <qvgeom2d/region.h>

#include "analysis/region/moments.h"
#include "analysis/region/region_internal.h"
#include "frame/frame.h"
#include "frame/scratch.h"
#include "typed/kinds.h"
#include "typed/typed_internal.h"

namespace qv::region {

// Works about p[0], so the first point is the origin of every term and only the sign of the area
// is kept. For (0,0), (4,0), (0,3) with `close`, the middle segment gives 4 * 3 / 2 = 6 and the
// other two give 0, so the result is 1; the reverse order gives -6 and 0.
int shoelace_sense(const GPosition2d* p, std::size_t n, bool close) noexcept {
  if (n < 2) return 0;
  double sums[kFirstMoments] = {0, 0, 0};
  add_polyline(p, n, p[0], kFirstMoments, sums);
  if (close) {
    // The closing segment ends at the origin and adds x y / 2 of the last point, which cancels the
    // end term add_polyline took there. It adds nothing when the last point already repeats the
    // first.
    const GPosition2d closing[2] = {p[n - 1], p[0]};
    add_segments(closing, 2, p[0], kFirstMoments, sums);
  }
  // A zero area gives 0 as well, so a degenerate polygon reads the same as a clockwise one.
  return sums[kArea] > 0 ? 1 : 0;
}

}  // namespace qv::region

QV_EXPORT void QVGetLineStringOrientation2d(int numPoints, const GPosition2d* points,
                                            int* orientation) noexcept {
  if (!orientation) return;
  *orientation = 0;
  // Fewer than three points enclose no area; the answer stays 0.
  if (!points || numPoints < 3) return;
  *orientation = qv::region::shoelace_sense(points, static_cast<std::size_t>(numPoints), true);
}

QV_EXPORT void QVGetBspCurveOrientation2d(const GBspCurve2d* curve, int* orientation,
                                          int* status) noexcept {
  qv::Frame frame("QVGtCvOrt2d", status);
  if (!frame.nonnull(curve, orientation)) return;
  *orientation = 0;
  double length = 0.0;
  QVGBspCurveGetApproxLength2d(curve, &length, frame.status());
  if (!frame.ok()) return;
  int count = 0;
  GPosition2d* handed = nullptr;
  // The tolerance follows the curve's size: a length of 50 gives 0.05.
  QVGBspCurveChtPts2d(curve, 0.001 * length, &count, &handed, nullptr, frame.status());
  // Ownership is taken before the status is tested, so the early return below also goes through
  // the owner.
  const qv::Owned<GPosition2d> points(handed);
  if (!frame.ok() || !points) return;
  *orientation = qv::region::shoelace_sense(points.get(), static_cast<std::size_t>(count), true);
}

QV_EXPORT void QVComplexStringGetOrientation2d(const GComplexString2d* complexString,
                                               unsigned char* orientation, int* status) noexcept {
  qv::Frame frame("QVCSGtOrt2d", status);
  if (!frame.nonnull(complexString, orientation)) return;
  *orientation = 0;
  const GComplexString2d& cs = *complexString;
  if (!frame.require(qv::typed::has_members(cs))) return;
  // Both passes below hand pCurve on untested, so each member is checked here first.
  for (uint32_t i = 0; i < cs.numCurves; ++i)
    if (!frame.nonnull(cs.pCurves[i].pCurve)) return;
  const qv::typed::KindOps* one = qv::typed::find(cs.pCurves[0].type);
  // A lone member whose kind offers no polygon points but knows its own sense is asked directly.
  if (cs.numCurves == 1 && one && one->orientation && !one->sense_points) {
    int sense = 0;
    one->orientation(cs.pCurves[0].pCurve, &sense, frame.status());
    *orientation = static_cast<unsigned char>(sense);
    return;
  }
  // The polygon: room for each member's points and the chain's end.
  long long room = 1;
  // This pass has no output array and only counts; the next one skips the same kinds, so the room
  // matches what is written.
  for (uint32_t i = 0; i < cs.numCurves; ++i) {
    const qv::typed::KindOps* k = qv::typed::find(cs.pCurves[i].type);
    if (k && k->sense_points)
      room += k->sense_points(cs.pCurves[i].pCurve, nullptr, frame.status());
  }
  if (!frame.ok()) return;
  qv::Scratch<GPosition2d> polygon(room);
  if (!frame.allocated(polygon.data())) return;
  std::size_t n = 0;
  for (uint32_t i = 0; i < cs.numCurves; ++i) {
    const qv::typed::KindOps* k = qv::typed::find(cs.pCurves[i].type);
    if (!k || !k->sense_points) continue;
    n += static_cast<std::size_t>(
        k->sense_points(cs.pCurves[i].pCurve, polygon.data() + n, frame.status()));
    if (!frame.ok()) return;
  }
  GPosition2d start, end;
  QVGetGComplexString2dEndPts(&cs, &start, &end, frame.status());
  if (!frame.ok()) return;
  // Members leave out their last point, since the next member's first stands for it; only the
  // chain's end is still missing. That end brings a closed chain back to its start, hence no
  // closing segment.
  polygon[n++] = end;
  *orientation = static_cast<unsigned char>(qv::region::shoelace_sense(polygon.data(), n, false));
}

QV_EXPORT void QVGetTypedCurveOrientation2d(const GTypedCurve2d* typedCurve, int* orientation,
                                            int* status) noexcept {
  qv::Frame frame("QVTCGtOrt2d", status);
  if (!frame.nonnull(typedCurve, orientation, qv::typed::payload_of(typedCurve))) return;
  *orientation = 0;
  int closed = 0;
  QVTypedCurveIsClosed2d(typedCurve, &closed, frame.status());
  if (!frame.ok()) return;
  // An open curve has no sense and is refused here.
  if (!frame.require(closed != 0)) return;
  const qv::typed::KindOps* k =
      qv::typed::accept(typedCurve->type, {QV_TAG_LINE_STRING, QV_TAG_RECTANGLE,
                                           QV_TAG_COMPLEX_STRING, QV_TAG_ELLIPSE, QV_TAG_BSPLINE});
  if (!k || !k->orientation) return frame.fail(QV_E_BAD_TYPE);
  k->orientation(typedCurve->pCurve, orientation, frame.status());
}

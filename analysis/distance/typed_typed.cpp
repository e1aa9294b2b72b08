// Two typed curves of any kind: the spline library's nearest points of every pair of their
// pieces (a complex string member by member, another curve whole) whose boxes could hold a
// nearer pair than the best so far, optionally on the curves continued without end; an arc or a
// line against a B-spline curve through the same path.
#include <qvgeom2d/complex.h>
#include <qvgeom2d/distance.h>
#include <qvgeom2d/exchange.h>
#include <qvgeom2d/typed.h>

#include <cmath>
#include <cstdint>

#include "analysis/distance/distance_internal.h"
#include "frame/scratch.h"
#include "typed/edit.h"

namespace {

// The pieces of a typed curve: a complex string's members, or the curve itself.
struct Pieces {
  const GTypedCurve2d* first = nullptr;
  uint32_t count = 0;
  bool whole = true;  // the curve itself, not members of it
};

// False with status 5 for an empty complex string, one whose count is above INT32_MAX, or one
// that holds a complex string.
bool pieces_of(qv::Frame& frame, const GTypedCurve2d& c, Pieces* out) noexcept {
  if (c.type != QV_TAG_COMPLEX_STRING) {
    *out = Pieces{&c, 1, true};
    return true;
  }
  const auto& s = *static_cast<const GComplexString2d*>(c.pCurve);
  // A count above INT32_MAX is a negative count stored in the unsigned field.
  if (!frame.require(s.numCurves > 0 && s.numCurves <= INT32_MAX && s.pCurves)) return false;
  for (uint32_t i = 0; i < s.numCurves; ++i)
    if (!frame.require(s.pCurves[i].type != QV_TAG_COMPLEX_STRING && s.pCurves[i].pCurve))
      return false;
  *out = Pieces{s.pCurves, s.numCurves, false};
  return true;
}

// The range box of a piece; false with the frame's status set.
bool box_of(qv::Frame& frame, const GTypedCurve2d& c, GBox2d* box) noexcept {
  QVTypedCurveRangeBox2d(&c, box, frame.status());
  return frame.ok();
}

// The least distance between points of two boxes.
double box_gap(const GBox2d& a, const GBox2d& b) noexcept {
  const double dx = std::fmax(0.0, std::fmax(a.low.x - b.high.x, b.low.x - a.high.x));
  const double dy = std::fmax(0.0, std::fmax(a.low.y - b.high.y, b.low.y - a.high.y));
  return std::hypot(dx, dy);
}

// The nearest pair of two curves over all pairs of their pieces, the first strictly nearest
// pair winning; a pair whose boxes lie no nearer than the best so far is not searched. `whole`
// tells whether the winning pieces are the curves themselves.
bool nearest_pieces(qv::Frame& frame, const GTypedCurve2d& a, const GTypedCurve2d& b,
                    qv::distance::Closest* best, bool* whole) noexcept {
  Pieces pa, pb;
  if (!pieces_of(frame, a, &pa) || !pieces_of(frame, b, &pb)) return false;
  qv::Scratch<GBox2d> boxes(static_cast<long long>(pb.count));
  if (!frame.allocated(boxes.data())) return false;
  for (uint32_t j = 0; j < pb.count; ++j)
    if (!box_of(frame, pb.first[j], &boxes[j])) return false;
  bool held = false;
  for (uint32_t i = 0; i < pa.count && !(held && best->distance == 0.0); ++i) {
    GBox2d box{};
    if (!box_of(frame, pa.first[i], &box)) return false;
    qv::ExchangeGuard ea(frame);
    for (uint32_t j = 0; j < pb.count; ++j) {
      if (held && !(box_gap(box, boxes[j]) < best->distance)) continue;  // cannot be nearer
      if (!ea.get()) {
        QVGTypedCurve2dToTAVbsp_curve(&pa.first[i], ea.out(), frame.status());
        if (!frame.ok()) return false;
      }
      qv::ExchangeGuard eb(frame);
      QVGTypedCurve2dToTAVbsp_curve(&pb.first[j], eb.out(), frame.status());
      if (!frame.ok()) return false;
      qv::distance::Closest c;
      if (!qv::distance::nearest(frame, ea.get(), eb.get(), QV_E_FAILED, &c)) return false;
      if (!held || c.distance < best->distance) {
        *best = c;
        held = true;
      }
      if (best->distance == 0.0) break;  // they meet: nothing is nearer
    }
  }
  *whole = pa.whole && pb.whole;
  return true;
}

}  // namespace

QV_EXPORT void QVMinDistInfTCTC2d(const GTypedCurve2d* curve1, const GTypedCurve2d* curve2,
                                  int infinite, GPosition2d* point1, GPosition2d* point2,
                                  double* par1, double* par2, double* distance,
                                  int* status) noexcept {
  qv::Frame frame("QVMDITCTC2d", status);
  if (!frame.nonnull(curve1, curve2, point1, point2, par1, par2, distance,
                     curve1 ? curve1->pCurve : nullptr, curve2 ? curve2->pCurve : nullptr))
    return;
  // Unbounded: both curves continued at both ends; the continued copies answer from here on.
  qv::typed::OwnedCurve long1, long2;
  const GTypedCurve2d* a = curve1;
  const GTypedCurve2d* b = curve2;
  if (infinite) {
    QVTypedCurveExtendByInfOrDist2d(curve1, 2, -1.0, long1.get(), frame.status());
    if (!frame.ok()) return;
    QVTypedCurveExtendByInfOrDist2d(curve2, 2, -1.0, long2.get(), frame.status());
    if (!frame.ok()) return;
    a = long1.get();
    b = long2.get();
  }
  // Curves that cross are at distance 0 at their first meeting point: the library's nearest
  // points find that first.
  qv::distance::Closest c;
  bool whole = false;
  if (!nearest_pieces(frame, *a, *b, &c, &whole)) return;
  *point1 = c.point1;
  *point2 = c.point2;
  *distance = c.distance;
  // A B-spline curve's parameter is the library's; any other from the position on the curve.
  if (whole && a->type == QV_TAG_BSPLINE)
    *par1 = c.par1;
  else
    QVGTypedCurveGetParameterFromPosition2d(a, point1, par1, frame.status());
  if (!frame.ok()) return;
  if (whole && b->type == QV_TAG_BSPLINE)
    *par2 = c.par2;
  else
    QVGTypedCurveGetParameterFromPosition2d(b, point2, par2, frame.status());
}

QV_EXPORT void QVMinDistInfArCv2d(const GArc2d* arc, const GBspCurve2d* curve, int infinite,
                                  GPosition2d* point1, GPosition2d* point2, double* par1,
                                  double* par2, double* distance, int* status) noexcept {
  qv::Frame frame("QVMDIArCv2d", status);
  if (!frame.nonnull(arc, curve, point1, point2, par1, par2, distance)) return;
  GArc2d a = *arc;
  GBspCurve2d b = *curve;
  const GTypedCurve2d ta{&a, QV_TAG_ARC}, tb{&b, QV_TAG_BSPLINE};
  QVMinDistInfTCTC2d(&ta, &tb, infinite, point1, point2, par1, par2, distance, frame.status());
}

QV_EXPORT void QVMinDistInfLnCv2d(const GLine2d* line, const GBspCurve2d* curve, int infinite,
                                  GPosition2d* point1, GPosition2d* point2, double* par1,
                                  double* par2, double* distance, int* status) noexcept {
  qv::Frame frame("QVMDILnCv2d", status);
  if (!frame.nonnull(line, curve, point1, point2, par1, par2, distance)) return;
  GLine2d a = *line;
  GBspCurve2d b = *curve;
  const GTypedCurve2d ta{&a, QV_TAG_LINE}, tb{&b, QV_TAG_BSPLINE};
  QVMinDistInfTCTC2d(&ta, &tb, infinite, point1, point2, par1, par2, distance, frame.status());
}

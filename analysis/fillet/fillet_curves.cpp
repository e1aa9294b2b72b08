// Fillets of arcs and of any two curves with exact offsets: the centre where the curves' offsets
// at the radius meet, the contacts the centre's nearest points on each curve. Candidate centres
// of any two curves.
#include <qvgeom2d/distance.h>
#include <qvgeom2d/fillet.h>
#include <qvgeom2d/intersect.h>
#include <qvgeom2d/memory.h>
#include <qvgeom2d/offset.h>

#include <cmath>

#include "analysis/fillet/fillet_internal.h"
#include "frame/scratch.h"
#include "frame/tol.h"
#include "typed/edit.h"

namespace {

// The offset of `curve` by `radius` towards `side` into `result`; a result the offset marks
// with status 10 (cusps, or the fit tolerance not reached everywhere) is taken as it is.
void offset_towards(qv::Frame& frame, const GTypedCurve2d& curve, const GPosition2d& side,
                    double radius, GTypedCurve2d* result) noexcept {
  const int mode = 0;
  QVTypedCurveOffset2d(&curve, &side, &radius, &mode, result, nullptr, frame.status());
  if (frame.code() == QV_E_DOMAIN && result->pCurve) frame.clear();
}

// Whether the curve is a circle or a circular arc (false for another kind).
bool circular(qv::Frame& frame, const GTypedCurve2d& curve) noexcept {
  int yes = 0;
  if (curve.type == QV_TAG_ARC)
    QVArcIsCircular2d(static_cast<const GArc2d*>(curve.pCurve), &yes, frame.status());
  else if (curve.type == QV_TAG_ELLIPSE)
    QVEllipseIsCircle2d(static_cast<const GEllipse2d*>(curve.pCurve), &yes, frame.status());
  return frame.ok() && yes != 0;
}

// Where a fillet of centre `c` touches the curve: the foot on the (unbounded) line, the point
// at the centre's angle on a circle, else the centre's nearest point on the curve.
bool contact(qv::Frame& frame, const GTypedCurve2d& curve, const GPosition2d& c,
             GPosition2d* touch) noexcept {
  if (curve.type == QV_TAG_LINE) {
    const auto* line = static_cast<const GLine2d*>(curve.pCurve);
    const double len = std::hypot(line->direction.x, line->direction.y);
    const double ux = line->direction.x / len, uy = line->direction.y / len;
    const double t = (c.x - line->rootPoint.x) * ux + (c.y - line->rootPoint.y) * uy;
    *touch = {line->rootPoint.x + t * ux, line->rootPoint.y + t * uy};
    return true;
  }
  if (circular(frame, curve)) {
    const GEllipse2d& e = curve.type == QV_TAG_ARC
                              ? static_cast<const GArc2d*>(curve.pCurve)->ellipse
                              : *static_cast<const GEllipse2d*>(curve.pCurve);
    const double r = std::hypot(e.majorAxis.x, e.majorAxis.y);
    const double d = std::hypot(c.x - e.center.x, c.y - e.center.y);
    if (!(d > 0.0)) {
      frame.fail(QV_E_DEGENERATE);
      return false;
    }
    *touch = {e.center.x + r * (c.x - e.center.x) / d, e.center.y + r * (c.y - e.center.y) / d};
    return true;
  }
  if (!frame.ok()) return false;
  double dist = 0.0, par = 0.0;
  QVMinDistPtTCvWithProjPoint2d(&curve, &c, &dist, touch, &par, frame.status());
  return frame.ok();
}

// Whether the curve's offsets are exact (lines, line strings, rectangles, circles and circular
// arcs): the curves whose fillets and candidate centres are found here.
bool exact_offset(qv::Frame& frame, const GTypedCurve2d& curve) noexcept {
  if (!curve.pCurve) return false;
  switch (curve.type) {
    case QV_TAG_LINE:
    case QV_TAG_LINE_STRING:
    case QV_TAG_RECTANGLE:
      return true;
    case QV_TAG_ELLIPSE:
    case QV_TAG_ARC:
      return circular(frame, curve);
    default:
      return false;
  }
}

GTypedCurve2d typed(const void* record, unsigned char tag) noexcept {
  return GTypedCurve2d{const_cast<void*>(record), tag};
}

}  // namespace

namespace qv::fillet {

void by_offsets(Frame& frame, const GTypedCurve2d& curve1, const GTypedCurve2d& curve2,
                double radius, const GPosition2d& side, int infinite, GArc2d* fillet) noexcept {
  if (!exact_offset(frame, curve1) || !exact_offset(frame, curve2)) {
    if (frame.ok()) frame.fail(QV_E_INVALID_ARG);
    return;
  }
  typed::OwnedCurve o1, o2;
  offset_towards(frame, curve1, side, radius, o1.get());
  if (!frame.ok()) return;
  offset_towards(frame, curve2, side, radius, o2.get());
  if (!frame.ok()) return;
  int count = 0, overlaps = 0;
  GPosition2d* pts = nullptr;
  double *pars1 = nullptr, *pars2 = nullptr;
  QVIntersectInfTCTC2d(o1.get(), o2.get(), infinite ? 1 : 0, 3, &count, &pts, &pars1, &pars2,
                       &overlaps, frame.status());
  const Owned<GPosition2d> own_pts(pts);
  const Owned<double> own1(pars1), own2(pars2);
  if (!frame.ok()) return;
  if (count < 1 || overlaps > 0) return frame.fail(QV_E_NO_SOLUTION);
  const GPosition2d c = pts[nearest_index(pts, count, side)];
  GPosition2d t1, t2;
  if (!contact(frame, curve1, c, &t1) || !contact(frame, curve2, c, &t2)) return;
  // A centre beyond a corner of a line string or rectangle (whose offsets keep the corners
  // sharp) is farther than the radius from the curve: no fillet of this radius touches there.
  const double tol = distance_tolerance();
  if (std::fabs(std::hypot(t1.x - c.x, t1.y - c.y) - radius) > tol ||
      std::fabs(std::hypot(t2.x - c.x, t2.y - c.y) - radius) > tol)
    return frame.fail(QV_E_NO_SOLUTION);
  arc_about(frame, c, t1, t2, fillet);
}

}  // namespace qv::fillet

QV_EXPORT void QVFilletLnAr2d(const GLine2d* line, const GArc2d* arc, double radius,
                              const GPosition2d* sidePoint, int infinite, GArc2d* fillet,
                              int* status) noexcept {
  qv::Frame frame("QVFlLnAr2d", status);
  if (!frame.nonnull(line, arc, sidePoint, fillet)) return;
  if (!frame.require(qv::fillet::radius_ok(radius))) return;
  qv::fillet::by_offsets(frame, typed(line, QV_TAG_LINE), typed(arc, QV_TAG_ARC), radius,
                         *sidePoint, infinite, fillet);
}

QV_EXPORT void QVFilletArAr2d(const GArc2d* arc1, const GArc2d* arc2, double radius,
                              const GPosition2d* sidePoint, int infinite, GArc2d* fillet,
                              int* status) noexcept {
  qv::Frame frame("QVFlArAr2d", status);
  if (!frame.nonnull(arc1, arc2, sidePoint, fillet)) return;
  if (!frame.require(qv::fillet::radius_ok(radius))) return;
  qv::fillet::by_offsets(frame, typed(arc1, QV_TAG_ARC), typed(arc2, QV_TAG_ARC), radius,
                         *sidePoint, infinite, fillet);
}

QV_EXPORT void QVFilletTCTC2d(const GTypedCurve2d* curve1, const GTypedCurve2d* curve2,
                              double radius, const GPosition2d* sidePoint, int infinite,
                              GArc2d* fillet, int* status) noexcept {
  qv::Frame frame("QVFlTCTC2d", status);
  if (!frame.nonnull(curve1, curve2, sidePoint, fillet)) return;
  if (!frame.require(curve1->pCurve && curve2->pCurve)) return;
  const auto supported = [](unsigned char t) {
    return t == QV_TAG_LINE || t == QV_TAG_LINE_STRING || t == QV_TAG_RECTANGLE ||
           t == QV_TAG_ELLIPSE || t == QV_TAG_ARC;
  };
  if (!frame.require(supported(curve1->type) && supported(curve2->type))) return;
  const unsigned char a = curve1->type, b = curve2->type;
  const void* p1 = curve1->pCurve;
  const void* p2 = curve2->pCurve;
  const auto* line1 = static_cast<const GLine2d*>(p1);
  if (a == QV_TAG_LINE && b == QV_TAG_LINE)
    return QVFilletLnLn2d(line1, static_cast<const GLine2d*>(p2), radius, sidePoint, infinite,
                          fillet, frame.status());
  if (a == QV_TAG_LINE && b == QV_TAG_ARC)
    return QVFilletLnAr2d(line1, static_cast<const GArc2d*>(p2), radius, sidePoint, infinite,
                          fillet, frame.status());
  if (a == QV_TAG_ARC && b == QV_TAG_LINE)
    return QVFilletLnAr2d(static_cast<const GLine2d*>(p2), static_cast<const GArc2d*>(p1), radius,
                          sidePoint, infinite, fillet, frame.status());
  if (a == QV_TAG_ARC && b == QV_TAG_ARC)
    return QVFilletArAr2d(static_cast<const GArc2d*>(p1), static_cast<const GArc2d*>(p2), radius,
                          sidePoint, infinite, fillet, frame.status());
  if (!frame.require(qv::fillet::radius_ok(radius))) return;
  qv::fillet::by_offsets(frame, *curve1, *curve2, radius, *sidePoint, infinite, fillet);
}

namespace {

// The centres list of QVNumFilletTCTC2d: room in steps of 16 positions, grown until the new
// points fit.
struct Centres {
  qv::Owned<GPosition2d> block;
  int count = 0, room = 0;

  bool append(const GPosition2d* pts, int n) noexcept {
    if (count + n > room) {
      const int want = (count + n + 15) / 16 * 16;
      auto grown = qv::Owned<GPosition2d>::alloc(want);
      if (!grown) return false;
      for (int i = 0; i < count; ++i) grown[i] = block[i];
      block = static_cast<qv::Owned<GPosition2d>&&>(grown);
      room = want;
    }
    for (int i = 0; i < n; ++i) block[count++] = pts[i];
    return true;
  }
};

}  // namespace

QV_EXPORT void QVNumFilletTCTC2d(const GTypedCurve2d* curve1, const GTypedCurve2d* curve2,
                                 double radius, int* numCentres, GPosition2d** centres,
                                 int* status) noexcept {
  qv::Frame frame("QVNFlTCTC2d", status);
  if (!frame.nonnull(curve1, curve2, numCentres, centres)) return;
  *numCentres = 0;
  *centres = nullptr;
  if (!frame.require(curve1->pCurve && curve2->pCurve)) return;
  if (!frame.require(qv::fillet::radius_ok(radius))) return;
  if (!exact_offset(frame, *curve1) || !exact_offset(frame, *curve2)) {
    if (frame.ok()) frame.fail(QV_E_INVALID_ARG);
    return;
  }
  Centres found;
  if (curve1->type == QV_TAG_LINE && curve2->type == QV_TAG_LINE) {
    GPosition2d four[4];
    int n = 0;
    QVNumFilletLnLn2d(static_cast<const GLine2d*>(curve1->pCurve),
                      static_cast<const GLine2d*>(curve2->pCurve), radius, &n, four,
                      frame.status());
    if (!frame.ok()) return;
    if (!found.append(four, n)) return frame.fail(QV_E_NO_MEMORY);
  } else {
    // Each curve offset to the left (+) and the right (-) of its start.
    qv::typed::OwnedCurve offsets[2][2];
    const GTypedCurve2d* curves[2] = {curve1, curve2};
    for (int k = 0; k < 2; ++k) {
      double s = 0.0, e = 0.0;
      QVTypedCurveGetParameterRange2d(curves[k], &s, &e, frame.status());
      if (!frame.ok()) return;
      GVector2d t;
      QVTCvTanVec2d(curves[k], s, &t, frame.status());
      if (!frame.ok()) return;
      GPosition2d start, end;
      QVGetGTypedCurve2dEndPts(curves[k], &start, &end, frame.status());
      if (!frame.ok()) return;
      for (int side = 0; side < 2; ++side) {
        const double sign = side == 0 ? 1.0 : -1.0;
        const GPosition2d towards{start.x - sign * radius * t.y, start.y + sign * radius * t.x};
        offset_towards(frame, *curves[k], towards, radius, offsets[k][side].get());
        if (frame.code() == QV_E_NO_MEMORY) return;
        if (!frame.ok()) {
          frame.clear();  // no offset on this side: no centres from it
          offsets[k][side].reset();
          *offsets[k][side].get() = GTypedCurve2d{};
        }
      }
    }
    static constexpr int kPairs[4][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
    for (const auto& pair : kPairs) {
      GTypedCurve2d* a = offsets[0][pair[0]].get();
      GTypedCurve2d* b = offsets[1][pair[1]].get();
      if (!a->pCurve || !b->pCurve) continue;
      int count = 0, overlaps = 0;
      GPosition2d* pts = nullptr;
      double *pars1 = nullptr, *pars2 = nullptr;
      QVIntersectTCTC2d(a, b, &count, &pts, &pars1, &pars2, &overlaps, frame.status());
      const qv::Owned<GPosition2d> own_pts(pts);
      const qv::Owned<double> own1(pars1), own2(pars2);
      if (!frame.ok()) return;
      if (!found.append(pts, count)) return frame.fail(QV_E_NO_MEMORY);
    }
  }
  if (found.count == 0) return;
  *numCentres = found.count;
  *centres = found.block.release();
}

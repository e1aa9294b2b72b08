// Lines as order-2 B-splines, and the cubic from a tangent line and two points.
#include <kelbra/geom.h>
#include <qvgeom2d/convert.h>

#include <cmath>

#include "curves/exchange/convert_internal.h"
#include "frame/frame.h"
#include "frame/tol.h"

namespace qv::convert {

// The allocator reports into a local status, so callers see QV_E_NO_MEMORY for any failure of it,
// whatever its own code was.
bool alloc_arrays(Frame& frame, GBspCurve2d& curve, int num_poles, int order,
                  bool rational) noexcept {
  int local = QV_OK;
  QVGBspCurve2dAllocMem(num_poles, static_cast<unsigned char>(order), rational ? 1 : 0, &curve,
                        &local);
  if (local == QV_OK) return true;
  // Frees arrays that a partly successful allocation may have left in the curve; the result of
  // this call is dropped.
  QVGBspCurveFreeMem2d(&curve, &local);
  frame.fail(QV_E_NO_MEMORY);
  return false;
}

}  // namespace qv::convert

QV_EXPORT void QVGLine2dToGBspCurve2d(const GLine2d* line, GBspCurve2d* curve,
                                      int* status) noexcept {
  qv::Frame frame("QVLn2dCv2d", status);
  if (!frame.nonnull(line, curve)) return;
  if (!qv::convert::alloc_arrays(frame, *curve, 2, 2, false)) return;
  const GPosition2d r = line->rootPoint;
  const GUnitVector2d u = line->direction;
  // The limits are signed distances along the unit direction: root (1, 0), direction (0, 1), start
  // -2 and end 3 give poles (1, -2) and (1, 3).
  curve->pPoles[0] = {r.x + line->start * u.x, r.y + line->start * u.y};
  curve->pPoles[1] = {r.x + line->end * u.x, r.y + line->end * u.y};
  const double knots[] = {0.0, 0.0, 1.0, 1.0};
  for (int i = 0; i < 4; ++i) curve->pKnots[i] = knots[i];
  curve->length = -1.0;
  curve->form = QV_FORM_OPEN;
  curve->properties = 0;
  curve->pCurve = nullptr;
  const double dx = curve->pPoles[1].x - curve->pPoles[0].x;
  const double dy = curve->pPoles[1].y - curve->pPoles[0].y;
  const double d = qv::distance_tolerance();
  // Squares are compared to save a root. A segment shorter than the distance tolerance counts as a
  // point.
  curve->scope = dx * dx + dy * dy < d * d ? QV_SCOPE_POINT : QV_SCOPE_LINEAR;
  frame.post_validate(QVBspCurveValid2d, curve);
}

QV_EXPORT void QVCurveByTanLnTanPtEnd2d(const GLine2d* tangentLine, const GPosition2d* start,
                                        const GPosition2d* end, GBspCurve2d* curve,
                                        int* status) noexcept {
  qv::Frame frame("QVCvTTE2d", status);
  if (!frame.nonnull(tangentLine, start, end, curve)) return;
  // Nothing is allocated here: the caller's arrays must have room for 4 poles and 8 knots.
  if (!frame.require(curve->pPoles && curve->pKnots)) return;
  const double chord = static_cast<double>(OvDistance(start, end));
  if (!frame.require(!(chord < qv::distance_tolerance()))) return;
  // The circle through both points tangent to T0 at the start: its centre X lies on the normal
  // at the start and on the perpendicular bisector of the chord.
  const GUnitVector2d t0 = tangentLine->direction;
  const double ps[3] = {start->x, start->y, 0.0};
  // Only the direction of the tangent line is used, never its root point. If it runs along the
  // chord, this normal is parallel to the bisector and the two lines have no single crossing.
  const double normal[3] = {-t0.y, t0.x, 0.0};
  const double mid[3] = {0.5 * (start->x + end->x), 0.5 * (start->y + end->y), 0.0};
  const double bisector[3] = {-(end->y - start->y), end->x - start->x, 0.0};
  double x[3];
  int rc = KB_OK;
  KbIntersectLines(&rc, ps, normal, mid, bisector, x);
  if (!frame.spline(rc)) return;
  // T1: the unit tangent at the end that points back along the arc, i.e. turning about X in the
  // sense opposite to T0's.
  const double rx = end->x - x[0], ry = end->y - x[1];
  const double r = std::sqrt(rx * rx + ry * ry);
  GVector2d t1{-ry / r, rx / r};
  // Signs of the cross products of radius and tangent. Start (0,0), end (2,0) and T0 (0,1) put X
  // at (1,0); the senses are -1 and 1, so T1 stays (0,1) and the inner poles become (0,0.8) and
  // (2,0.8).
  const double sense0 = (start->x - x[0]) * t0.y - (start->y - x[1]) * t0.x;
  const double sense1 = rx * t1.y - ry * t1.x;
  if ((sense0 > 0.0) == (sense1 > 0.0)) t1 = {-t1.x, -t1.y};
  const double a = 0.4 * chord;
  curve->pPoles[0] = *start;
  curve->pPoles[1] = {start->x + a * t0.x, start->y + a * t0.y};
  curve->pPoles[2] = {end->x + a * t1.x, end->y + a * t1.y};
  curve->pPoles[3] = *end;
  // Four equal knots at each end make a single cubic span that starts and ends on the outer poles.
  for (int i = 0; i < 8; ++i) curve->pKnots[i] = i < 4 ? 0.0 : 1.0;
  curve->order = 4;
  curve->numPoles = 4;
  curve->numKnots = 8;
  curve->rational = 0;
  curve->pWeights = nullptr;
  curve->length = -1.0;
  curve->form = QV_FORM_OPEN;
  curve->scope = QV_SCOPE_PLANAR;
  curve->properties = 0;
  curve->pCurve = nullptr;
  frame.post_validate(QVBspCurveValid2d, curve);
}

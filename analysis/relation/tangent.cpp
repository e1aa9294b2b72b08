// Perpendicularity and tangency of two curves, at a given point or where they meet.
#include <qvgeom2d/distance.h>
#include <qvgeom2d/intersect.h>
#include <qvgeom2d/relation.h>

#include <cmath>

#include "analysis/relation/relation_internal.h"
#include "frame/frame.h"
#include "frame/tol.h"
#include "typed/edit.h"

namespace {

// Decides whether two curves are perpendicular or tangent, either at a point the caller gives or
// where the curves meet. Both entry points take a unit tangent of each curve at that curve's own
// parameter and compare a product with a bound: |dot|, the cosine of the angle, for
// perpendicularity and |cross|, the sine, for tangency. The Frame carries the status between the
// steps. Extended or lengthened copies live in OwnedCurve locals, which must outlast the pointers
// into them.
double dot(const GVector2d& a, const GVector2d& b) noexcept { return a.x * b.x + a.y * b.y; }
double cross(const GVector2d& a, const GVector2d& b) noexcept { return a.x * b.y - a.y * b.x; }

// The unit tangent, an arc taken as its whole ellipse.
GVector2d tangent_ex(qv::Frame& frame, const GTypedCurve2d* c, double parameter) noexcept {
  GVector2d t{0.0, 0.0};
  QVTCTanVecEx2d(c, parameter, 1, &t, frame.status());
  return t;
}

// The unit tangent: a line's normalised direction, otherwise the curve's at the parameter.
GVector2d tangent_at(qv::Frame& frame, const GTypedCurve2d* c, double parameter) noexcept {
  if (c->type == QV_TAG_LINE) {
    const GLine2d& l = *static_cast<const GLine2d*>(c->pCurve);
    const double n = std::hypot(l.direction.x, l.direction.y);
    // Direction (3, 4) has n = 5 and gives (0.6, 0.8); a zero direction gives the zero vector
    // instead of a division by zero.
    return n > 0.0 ? GVector2d{l.direction.x / n, l.direction.y / n} : GVector2d{0.0, 0.0};
  }
  GVector2d t{0.0, 0.0};
  QVTCvTanVec2d(c, parameter, &t, frame.status());
  return t;
}

double parameter_of(qv::Frame& frame, const GTypedCurve2d* c, const GPosition2d& p) noexcept {
  double parameter = 0.0;
  QVGTypedCurveGetParameterFromPosition2d(c, &p, &parameter, frame.status());
  return parameter;
}

// The curve as it is (extend 0) or continued without bound in mode `extend` into `owned`.
const GTypedCurve2d* extended(qv::Frame& frame, const GTypedCurve2d* c, int extend,
                              qv::typed::OwnedCurve& owned) noexcept {
  // Here the result is the caller's own curve and `owned` stays unused; otherwise it points into
  // `owned`, and the caller checks the frame before using it.
  if (!extend) return c;
  QVTypedCurveExtendByInfOrDist2d(c, extend, -1.0, owned.get(), frame.status());
  return owned.get();
}

// A line given as one of the two and a circular arc as the other.
bool line_and_circle(const GTypedCurve2d* a, const GTypedCurve2d* b) noexcept {
  const auto circle = [](const GTypedCurve2d* c) {
    // The type test must come first, since the cast holds only for an arc. An elliptical arc fails
    // the ratio test.
    return c->type == QV_TAG_ARC &&
           std::fabs(static_cast<const GArc2d*>(c->pCurve)->ellipse.minorMajorRatio - 1.0) <
               qv::relative_tolerance();
  };
  return (a->type == QV_TAG_LINE && circle(b)) || (b->type == QV_TAG_LINE && circle(a));
}

// Code 1 of the bounded line's and the bounded arc's position tests.
bool on_both_bounded(qv::Frame& frame, const GTypedCurve2d* a, const GTypedCurve2d* b,
                     const GPosition2d& p) noexcept {
  // Relies on line_and_circle having accepted the pair: one curve is a line and the other an arc,
  // in either order, and the casts check nothing themselves.
  const GLine2d* line = static_cast<const GLine2d*>((a->type == QV_TAG_LINE ? a : b)->pCurve);
  const GArc2d* arc = static_cast<const GArc2d*>((a->type == QV_TAG_LINE ? b : a)->pCurve);
  double parameter = 0.0;
  GPosition2d foot{0.0, 0.0};
  int onLine = 0, onArc = 0;
  QVLineIsPositionOnLine2d(line, &p, &parameter, &foot, &onLine, frame.status());
  if (!frame.ok()) return false;
  QVArcIsPositionOnArc2d(arc, &p, &parameter, &foot, &onArc, frame.status());
  return frame.ok() && onLine == 1 && onArc == 1;
}

// A copy of the line lengthened at both ends by `by`.
void lengthened(qv::Frame& frame, const GTypedCurve2d* line, double by,
                qv::typed::OwnedCurve& owned) noexcept {
  GLine2d* out = qv::typed::attach<GLine2d>(owned.get(), QV_TAG_LINE, frame.status());
  if (!out) return;
  *out = *static_cast<const GLine2d*>(line->pCurve);
  // Equal ends count as ascending. Both ends move outward whichever way the parameters run: with
  // `by` = 2, 0 to 5 becomes -2 to 7, and 5 to 0 becomes 7 to -2.
  const bool ascending = !(out->start > out->end);
  out->start += ascending ? -by : by;
  out->end += ascending ? by : -by;
}

}  // namespace

// The point is both input and output: a given one selects the test at that point and is left as it
// is, a missing one is replaced by the meeting point closest to a right angle. The result is 1 for
// perpendicular, 2 when the curves cross but at no right angle, and otherwise 0.
QV_EXPORT void QVTwoGTypedCurvesPerpendicular2d(const GTypedCurve2d* curve1,
                                                const GTypedCurve2d* curve2, int extend,
                                                double tolerance, GPosition2d* point, int* result,
                                                int* status) noexcept {
  qv::Frame frame("QV2TCsPer2d", status);
  if (!frame.nonnull(curve1, curve2, point, result)) return;
  *result = 0;
  if (!frame.require(curve1->pCurve && curve2->pCurve)) return;
  qv::typed::OwnedCurve own1, own2;
  const GTypedCurve2d* a = extended(frame, curve1, extend, own1);
  if (!frame.ok()) return;
  const GTypedCurve2d* b = extended(frame, curve2, extend, own2);
  if (!frame.ok()) return;

  if (!qv::relation::point_missing(*point)) {
    const double ta = parameter_of(frame, a, *point);
    if (!frame.ok()) return;
    const double tb = parameter_of(frame, b, *point);
    if (!frame.ok()) return;
    const GVector2d u = tangent_ex(frame, a, ta);
    if (!frame.ok()) return;
    const GVector2d v = tangent_ex(frame, b, tb);
    if (!frame.ok()) return;
    *result = std::fabs(dot(u, v)) < tolerance ? 1 : 0;
    return;
  }

  qv::relation::Meeting m;
  qv::relation::intersect(frame, a, b, &m);
  if (!frame.ok()) return;
  // Crossing points, or with none the overlaps' ends.
  const int from = 0, to = m.numPoints > 0 ? m.numPoints : m.entries();
  // Curves that do not meet leave the point missing and the result 0.
  if (to == 0) return;
  // Provisional until the smallest cosine is known; overlaps alone leave 0 here.
  if (m.numPoints > 0) *result = 2;
  int best = -1;
  double smallest = 0.0;
  for (int i = from; i < to; ++i) {
    const GVector2d u = tangent_ex(frame, a, m.pars1[i]);
    if (!frame.ok()) return;
    const GVector2d v = tangent_ex(frame, b, m.pars2[i]);
    if (!frame.ok()) return;
    const double c = std::fabs(dot(u, v));
    // The first candidate is taken whatever its value, so `best` is a valid index after the loop.
    // Of equal cosines the earliest stays: 0.4, 0.01, 0.01 gives index 1.
    if (best < 0 || c < smallest) {
      best = i;
      smallest = c;
    }
  }
  *point = m.points[best];
  // The point already holds the best meeting here, even when the angle fails the tolerance. The
  // negated test also turns away NaN.
  if (!(smallest < tolerance)) return;
  *result = 1;
  // The extended curves can meet where the bounded ones do not, so a meeting on both original
  // curves is preferred. A line cuts a circle at the same angle at both crossings, which is why
  // the angle is not tested again.
  if (!line_and_circle(curve1, curve2)) return;
  for (int i = from; i < to; ++i) {
    const bool both = on_both_bounded(frame, curve1, curve2, m.points[i]);
    if (!frame.ok()) return;
    if (both) {
      *point = m.points[i];
      return;
    }
  }
}

QV_EXPORT void QVTwoGTypedCurvesTangent2d(const GTypedCurve2d* curve1, const GTypedCurve2d* curve2,
                                          GPosition2d point, int* tangent, int* status) noexcept {
  qv::Frame frame("QV2TCsTan2d", status);
  if (!frame.nonnull(curve1, curve2, tangent)) return;
  *tangent = 0;
  if (!frame.require(curve1->pCurve && curve2->pCurve)) return;
  // A bound on the sine between unit tangents, not on a length: a distance tolerance of 1e-8 would
  // give 1e-5.
  const double parallel = 1000.0 * qv::distance_tolerance();

  if (!qv::relation::point_missing(point)) {
    double d1 = 0.0, d2 = 0.0;
    QVMinDistPtTCv2d(curve1, &point, &d1, frame.status());
    if (!frame.ok()) return;
    QVMinDistPtTCv2d(curve2, &point, &d2, frame.status());
    if (!frame.ok()) return;
    // A point away from either curve is a failed requirement, not the answer "not tangent".
    if (!frame.require(d1 <= qv::distance_tolerance() && d2 <= qv::distance_tolerance())) return;
    const double t1 = parameter_of(frame, curve1, point);
    if (!frame.ok()) return;
    const double t2 = parameter_of(frame, curve2, point);
    if (!frame.ok()) return;
    const GVector2d u = tangent_at(frame, curve1, t1);
    if (!frame.ok()) return;
    const GVector2d v = tangent_at(frame, curve2, t2);
    if (!frame.ok()) return;
    *tangent = std::fabs(cross(u, v)) < parallel ? 1 : 0;
    return;
  }

  const bool line1 = curve1->type == QV_TAG_LINE, line2 = curve2->type == QV_TAG_LINE;
  if (line1 && line2) {
    // Lines touch only where they lie on one another.
    QVTwoLnsColinear2d(static_cast<const GLine2d*>(curve1->pCurve),
                       static_cast<const GLine2d*>(curve2->pCurve), tangent, frame.status());
    return;
  }
  const GTypedCurve2d* a = curve1;
  const GTypedCurve2d* b = curve2;
  // One holder is enough: two lines have already returned, so at most one curve is replaced. It is
  // declared out here because a or b points into it until the function ends.
  qv::typed::OwnedCurve longer;
  if (line1 || line2) {
    GPosition2d low{0.0, 0.0}, high{0.0, 0.0};
    QVTCTCRangeBox2d(curve1, curve2, &low, &high, frame.status());
    if (!frame.ok()) return;
    // The line grows at each end by the diagonal of the box, 5 for a box of 3 by 4, so a touch
    // beyond its own ends counts too.
    lengthened(frame, line1 ? curve1 : curve2, std::hypot(high.x - low.x, high.y - low.y), longer);
    if (!frame.ok()) return;
    (line1 ? a : b) = longer.get();
  }
  qv::relation::Meeting m;
  qv::relation::intersect(frame, a, b, &m);
  if (!frame.ok()) return;
  // Along a shared stretch the tangents are parallel, so no angle is measured.
  if (m.numOverlaps > 0) {
    *tangent = 1;
    return;
  }
  if (m.numPoints == 0) return;
  // Smooth closed curves that truly cross do so an even number of times, so a single meeting of
  // two ellipses is a touch, however inexact the tangents there. An arc can simply end after one
  // crossing and goes through the angle test.
  if (a->type == QV_TAG_ELLIPSE && b->type == QV_TAG_ELLIPSE && m.numPoints == 1) {
    *tangent = 1;
    return;
  }
  for (int i = 0; i < m.numPoints; ++i) {
    const GVector2d u = tangent_at(frame, a, m.pars1[i]);
    if (!frame.ok()) return;
    const GVector2d v = tangent_at(frame, b, m.pars2[i]);
    if (!frame.ok()) return;
    if (std::fabs(cross(u, v)) < parallel) {
      *tangent = 1;
      return;
    }
  }
}

// Two curves lengthened until they meet.
#include <qvgeom2d/distance.h>
#include <qvgeom2d/ellipse.h>
#include <qvgeom2d/intersect.h>
#include <qvgeom2d/line.h>
#include <qvgeom2d/linestring.h>
#include <qvgeom2d/typed.h>

#include <algorithm>
#include <cmath>

#include "analysis/intersect/intersect_internal.h"
#include "frame/frame.h"
#include "frame/scratch.h"
#include "frame/tol.h"
#include "typed/edit.h"
#include "typed/typed_internal.h"

// Lengthens two curves until they meet, and hands back plain copies when they already do. Two
// lines are lengthened directly to the crossing of their carriers. For other pairs
// QVTCTCExtendToInt2d continues each open curve, intersects the continuations, and takes each
// given curve to the crossings nearest to it, or to the nearest points when nothing crosses. A
// closed curve is copied, never lengthened. The helpers return false once the frame holds a
// failure, so a caller only has to return.
QV_EXPORT void QVLnLnExtendToInt2d(const GLine2d* line1, const GLine2d* line2, GLine2d* result1,
                                   GLine2d* result2, int* status) noexcept {
  qv::Frame frame("QVLnLnExX2d", status);
  if (!frame.nonnull(line1, line2, result1, result2)) return;
  GPosition2d p[2];
  double t1[2], t2[2];
  int n = 0, overlap = 0;
  QVIntersectInfLnLn2d(line1, line2, 1, &n, p, t1, t2, &overlap, frame.status());
  if (!frame.ok()) return;
  if (n == 0) return frame.fail(QV_E_NOT_ON_CURVE);
  // Both inputs are copied before either result is written, so a result may be the same object as
  // an input: writing result1 would otherwise change line2 if the two were one.
  const GLine2d a = *line1, b = *line2;
  *result1 = a;
  *result2 = b;
  if (overlap != 0) {
    // One carrier: lines that already meet or share a stretch stay as they are.
    GPosition2d q[2];
    int m = 0, shared = 0;
    QVIntersectLnLn2d(&a, &b, &m, q, &shared, frame.status());
    if (!frame.ok()) return;
    // With m at zero the stretches lie apart on their carrier, and the lengthening below goes on
    // with the first parameters found.
    if (m > 0) return;
  }
  // The range only grows. For a line from 0 to 1, t = 3 gives 0 to 3, t = -2 gives -2 to 1, and t
  // = 0.5 changes nothing.
  auto lengthen = [](GLine2d* line, double t) {
    if (t < line->start)
      line->start = t;
    else if (t > line->end)
      line->end = t;
  };
  lengthen(result1, t1[0]);
  lengthen(result2, t2[0]);
  frame.post_validate(QVLineValid2d, result1);
  frame.post_validate(QVLineValid2d, result2);
}

namespace qv::isect {
namespace {

constexpr double kTwoPi = 6.283185307179586476925286766559;

double wrap(double a) noexcept {
  // fmod keeps the sign of its first argument, so a negative remainder needs one more turn: -pi/2
  // becomes 3 pi/2, while 5 pi/2 becomes pi/2 without it.
  a = std::fmod(a, kTwoPi);
  return a < 0.0 ? a + kTwoPi : a;
}

// The angle swept from `from` to `to` in the arc's sense.
double sweep_to(const GArc2d& arc, double from, double to) noexcept {
  // From 0 to pi/2 the sweep is pi/2 with a nonzero orientation and 3 pi/2 with orientation 0.
  return arc.ellipse.orientation != 0 ? wrap(to - from) : wrap(from - to);
}

// The curve's points at the start and end of its parameter range.
bool end_points(Frame& frame, const GTypedCurve2d& c, GPosition2d* first,
                GPosition2d* last) noexcept {
  double lo = 0.0, hi = 0.0;
  QVTypedCurveGetParameterRange2d(&c, &lo, &hi, frame.status());
  if (!frame.ok()) return false;
  QVGTypedCurveGetPositionFromParameter2d(&c, lo, first, frame.status());
  if (!frame.ok()) return false;
  QVGTypedCurveGetPositionFromParameter2d(&c, hi, last, frame.status());
  return frame.ok();
}

// The return value alone cannot tell an open curve from a failed query, so the caller must look at
// the frame before using it.
bool closed_curve(Frame& frame, const GTypedCurve2d& c) noexcept {
  int closed = 0;
  QVTypedCurveIsClosed2d(&c, &closed, frame.status());
  return closed != 0;
}

// A copy of the curve in a fresh payload.
bool copy_into(Frame& frame, const GTypedCurve2d& c, GTypedCurve2d* result) noexcept {
  QVGTypedCurveCopyWithAlloc2d(&c, result, frame.status());
  return frame.ok();
}

// The arc lengthened at the end that reaches one of the angles (on its ellipse) by the
// smallest sweep; a copy when none lies outside it.
bool arc_to_nearest(Frame& frame, const GTypedCurve2d& c, const double* angles, std::size_t n,
                    GTypedCurve2d* result) noexcept {
  const GArc2d arc = *static_cast<const GArc2d*>(c.pCurve);
  const double k = parameter_gap(c);
  const double own = sweep_to(arc, arc.startAngle, arc.endAngle);
  double best = INFINITY, start = arc.startAngle, end = arc.endAngle;
  for (std::size_t i = 0; i < n; ++i) {
    const double a = wrap(angles[i]);
    // Take an arc from 0 to pi/2 with nonzero orientation. Angle pi lies outside it, pi/2 past the
    // end and pi before the start, so the end moves to pi. Angle 3 pi/2 is pi past the end but
    // pi/2 before the start, so the start moves.
    if (sweep_to(arc, arc.startAngle, a) <= own + k) continue;  // on the arc
    const double forward = sweep_to(arc, arc.endAngle, a);      // beyond its end
    const double backward = sweep_to(arc, a, arc.startAngle);   // before its start
    // Each win sets both ends again from the given arc, so one call moves at most one end, however
    // many angles are passed. On a tie the end moves, since it is tested first and the comparison
    // is strict.
    if (forward < best) {
      best = forward;
      start = arc.startAngle;
      end = a;
    }
    if (backward < best) {
      best = backward;
      start = a;
      end = arc.endAngle;
    }
  }
  // The copy supplies the ellipse and the fresh payload; only the two angles are then overwritten.
  if (!copy_into(frame, c, result)) return false;
  auto* out = static_cast<GArc2d*>(result->pCurve);
  out->startAngle = start;
  out->endAngle = end;
  return true;
}

// The parameter on `curve` of its point nearest to p.
bool parameter_near(Frame& frame, const GTypedCurve2d& curve, const GPosition2d& p,
                    double* par) noexcept {
  QVGTypedCurveGetParameterFromPosition2d(&curve, &p, par, frame.status());
  return frame.ok();
}

// The open curve `given`, whose continuation is `ext`, lengthened to the crossings (parameters
// on `ext`) nearest beyond each of its ends.
bool cut_at_crossings(Frame& frame, const GTypedCurve2d& given, const GTypedCurve2d& ext,
                      const double* pars, std::size_t n, GTypedCurve2d* result) noexcept {
  GPosition2d first, last;
  if (!end_points(frame, given, &first, &last)) return false;
  double s = 0.0, e = 0.0;
  if (!parameter_near(frame, ext, first, &s) || !parameter_near(frame, ext, last, &e)) return false;
  // The continuation may number its points against the direction of the given curve, and the tests
  // below need s to be the smaller parameter.
  if (s > e) std::swap(s, e);
  const double k = parameter_gap(ext);
  double before = -INFINITY, after = INFINITY;
  for (std::size_t i = 0; i < n; ++i) {
    // Each side is searched on its own, and the gap k keeps a crossing at an end itself from
    // counting as beyond it. With s = 2, e = 5 and crossings at 0, 1, 7 and 9, the curve is cut
    // from 1 to 7.
    if (pars[i] < s - k) before = std::max(before, pars[i]);
    if (pars[i] > e + k) after = std::min(after, pars[i]);
  }
  if (before == -INFINITY && after == INFINITY) return copy_into(frame, given, result);
  // A side without a crossing keeps the given curve's own end.
  const double from = before == -INFINITY ? s : before;
  const double to = after == INFINITY ? e : after;
  QVTypedCurvePartOfCurve2d(&ext, from, 0.5 * (from + to), to, result, frame.status());
  if (!frame.ok()) return false;
  if (given.type == QV_TAG_LINE_STRING) {  // the ends that stay keep their exact points
    auto* out = static_cast<GLineString2d*>(result->pCurve);
    const auto* in = static_cast<const GLineString2d*>(given.pCurve);
    if (before == -INFINITY && out->numPoints > 0) out->pPoints[0] = in->pPoints[0];
    if (after == INFINITY && out->numPoints > 0)
      out->pPoints[out->numPoints - 1] = in->pPoints[in->numPoints - 1];
  }
  return true;
}

// The nearest points of the two continued curves: samples of the first projected onto the
// second, the best refined by projecting back and forth.
bool nearest_points(Frame& frame, const GTypedCurve2d& a, const GTypedCurve2d& b, GPosition2d* pa,
                    GPosition2d* pb) noexcept {
  double lo = 0.0, hi = 0.0;
  QVTypedCurveGetParameterRange2d(&a, &lo, &hi, frame.status());
  if (!frame.ok()) return false;
  double best = INFINITY;
  // Both ends of the range are sampled, 257 points in all. The samples choose the region in which
  // the refinement starts, as projecting back and forth only improves a pair locally.
  const int samples = 256;
  for (int i = 0; i <= samples; ++i) {
    GPosition2d p, q;
    QVGTypedCurveGetPositionFromParameter2d(&a, lo + (hi - lo) * i / samples, &p, frame.status());
    if (!frame.ok()) return false;
    double d = 0.0, t = 0.0;
    QVMinDistPtTCvWithProjPoint2d(&b, &p, &d, &q, &t, frame.status());
    if (!frame.ok()) return false;
    if (d < best) {
      best = d;
      *pa = p;
      *pb = q;
    }
  }
  for (int it = 0; it < 50; ++it) {
    double d = 0.0, t = 0.0;
    GPosition2d p, q;
    QVMinDistPtTCvWithProjPoint2d(&a, pb, &d, &p, &t, frame.status());
    if (!frame.ok()) return false;
    QVMinDistPtTCvWithProjPoint2d(&b, &p, &d, &q, &t, frame.status());
    if (!frame.ok()) return false;
    // The loop settles when the squared moves of both points add up to less than 1e-30, a move
    // below about 1e-15. If that is not reached in 50 rounds, the last pair is used and the
    // function still succeeds.
    const bool settled = squared(p, *pa) + squared(q, *pb) < 1e-30;
    *pa = p;
    *pb = q;
    if (settled) break;
  }
  return true;
}

// The open curve brought to the point at its nearer end, unless the point lies on it.
bool extend_to(Frame& frame, const GTypedCurve2d& given, const GPosition2d& p,
               GTypedCurve2d* result) noexcept {
  double d = 0.0;
  QVMinDistPtTCv2d(&given, &p, &d, frame.status());
  if (!frame.ok()) return false;
  if (d < distance_tolerance()) return copy_into(frame, given, result);
  GPosition2d first, last;
  if (!end_points(frame, given, &first, &last)) return false;
  // When both ends are equally far from the point, the comparison is false and the curve grows at
  // its last end.
  const int at_start = squared(first, p) < squared(last, p) ? 1 : 0;
  QVTypedCurveExtendToPoint2d(&given, 3, at_start, &p, result, frame.status());
  return frame.ok();
}

}  // namespace
}  // namespace qv::isect

QV_EXPORT void QVTCTCExtendToInt2d(const GTypedCurve2d* curve1, const GTypedCurve2d* curve2,
                                   GTypedCurve2d* result1, GTypedCurve2d* result2,
                                   int* status) noexcept {
  qv::Frame frame("QVTCTCExX2d", status);
  if (!frame.nonnull(curve1, curve2, result1, result2, qv::typed::payload_of(curve1),
                     qv::typed::payload_of(curve2)))
    return;
  // The payload pointers are cleared before the guards are set up, so the guards never see
  // whatever the caller's structures held. The results must therefore be other objects than the
  // input curves, whose payloads are still needed below.
  result1->pCurve = result2->pCurve = nullptr;
  qv::typed::ReleaseOnFailure keep1(frame, result1), keep2(frame, result2);
  const GTypedCurve2d* given[2] = {curve1, curve2};
  GTypedCurve2d* results[2] = {result1, result2};
  if (curve1->type == QV_TAG_LINE && curve2->type == QV_TAG_LINE) {
    // The line function writes into existing GLine2d records, so both results need their payloads
    // first.
    if (!qv::isect::copy_into(frame, *curve1, result1) ||
        !qv::isect::copy_into(frame, *curve2, result2))
      return;
    QVLnLnExtendToInt2d(static_cast<const GLine2d*>(curve1->pCurve),
                        static_cast<const GLine2d*>(curve2->pCurve),
                        static_cast<GLine2d*>(result1->pCurve),
                        static_cast<GLine2d*>(result2->pCurve), frame.status());
    return;
  }
  bool closed[2];
  for (int i = 0; i < 2; ++i) {
    closed[i] = qv::isect::closed_curve(frame, *given[i]);
    if (!frame.ok()) return;
  }
  auto copies = [&] {
    return qv::isect::copy_into(frame, *curve1, result1) &&
           qv::isect::copy_into(frame, *curve2, result2);
  };
  // Neither curve has an end that could be lengthened.
  if (closed[0] && closed[1]) {
    copies();
    return;
  }
  {
    // Curves that already meet or overlap are not changed, so this test has to come before any
    // continuation is built.
    qv::isect::Hits now;
    if (!qv::isect::intersect_typed(frame, *curve1, *curve2, 1e-6, &now)) return;
    if (now.num_points() + now.num_overlaps() > 0) {
      copies();
      return;
    }
  }
  GPosition2d low, high;
  QVTCTCRangeBox2d(curve1, curve2, &low, &high, frame.status());
  if (!frame.ok()) return;
  // The diagonal of the box around both curves sets the extension distance, so it scales with the
  // size and separation of the pair.
  const double diagonal = static_cast<double>(OvDistance(&low, &high));
  qv::typed::OwnedCurve ext[2];
  for (int i = 0; i < 2; ++i) {
    if (closed[i]) {
      if (!qv::isect::copy_into(frame, *given[i], ext[i].get())) return;
      continue;
    }
    QVTypedCurveExtendByInfOrDist2d(given[i], 3, diagonal, ext[i].get(), frame.status());
    // A domain failure does not end the work: the status is cleared and the loop carries on.
    if (frame.code() == QV_E_DOMAIN) frame.clear();
    if (!frame.ok()) return;
  }
  qv::isect::Hits met;
  if (!qv::isect::intersect_typed(frame, *ext[0].get(), *ext[1].get(), 1e-6, &met)) return;
  if (met.num_overlaps() > 0) {
    // Continuations on one carrier: two arcs of one ellipse are joined, the first growing over
    // the second to both its ends; other curves have no meeting point.
    if (curve1->type != QV_TAG_ARC || curve2->type != QV_TAG_ARC)
      return frame.fail(QV_E_NO_SOLUTION);
    GPosition2d ends[2];
    if (!qv::isect::end_points(frame, *curve2, &ends[0], &ends[1])) return;
    const auto& arc1 = *static_cast<const GArc2d*>(curve1->pCurve);
    double angles[2];
    for (int k = 0; k < 2; ++k) {
      // The ends of the second arc are turned into angles on the first arc's ellipse, because the
      // second arc's own angles may be counted from another axis or in another sense.
      QVEllipseGetParameterFromPosition2d(&arc1.ellipse, &ends[k], &angles[k], frame.status());
      if (!frame.ok()) return;
    }
    // Since one call moves only one end, the two angles are taken in turn. A first arc from 0 to
    // pi/2 and a second from pi to 5 pi/4 give 0 to pi, then 0 to 5 pi/4.
    if (!qv::isect::arc_to_nearest(frame, *curve1, &angles[0], 1, result1)) return;
    qv::typed::OwnedCurve grown;
    // This is a shallow copy that shares result1's payload, so the payload may be freed only after
    // the second growth has read it. Until then result1 still holds it if that growth fails.
    const GTypedCurve2d first = *result1;
    if (!qv::isect::arc_to_nearest(frame, first, &angles[1], 1, grown.get())) return;
    int ignored = QV_OK;
    QVGTypedCurveFreeMem2d(result1, &ignored);
    *result1 = grown.release();
    qv::isect::copy_into(frame, *curve2, result2);
    return;
  }
  if (met.num_points() > 0) {
    qv::Scratch<double> pars(met.num_points());
    if (!pars.ok()) return frame.fail(QV_E_NO_MEMORY);
    for (int i = 0; i < 2; ++i) {
      if (closed[i]) {
        if (!qv::isect::copy_into(frame, *given[i], results[i])) return;
        continue;
      }
      // The scratch array is refilled for each curve, with the parameters that belong to that
      // curve.
      for (std::size_t k = 0; k < met.num_points(); ++k)
        pars[k] = i == 0 ? met.point(k).par1 : met.point(k).par2;
      // An arc reads the crossing parameters as angles on its own ellipse and does not need the
      // continuation. Other kinds are cut out of the continuation, because the parameters refer to
      // it.
      const bool ok = given[i]->type == QV_TAG_ARC
                          ? qv::isect::arc_to_nearest(frame, *given[i], pars.data(),
                                                      met.num_points(), results[i])
                          : qv::isect::cut_at_crossings(frame, *given[i], *ext[i].get(),
                                                        pars.data(), met.num_points(), results[i]);
      if (!ok) return;
    }
  } else {
    // No crossing even so: each open curve is brought to its point nearest to the other.
    GPosition2d near[2];
    if (!qv::isect::nearest_points(frame, *ext[0].get(), *ext[1].get(), &near[0], &near[1])) return;
    for (int i = 0; i < 2; ++i) {
      // Each curve goes to its own point of the nearest pair, so the two results can still end
      // apart.
      const bool ok = closed[i] ? qv::isect::copy_into(frame, *given[i], results[i])
                                : qv::isect::extend_to(frame, *given[i], near[i], results[i]);
      if (!ok) return;
    }
  }
  for (int i = 0; i < 2; ++i) {
    int valid = 1, ignored = QV_OK;
    if (OvPostValidateOn() != 0) QVGTypedCurveValid2d(results[i], &valid, &ignored);
  }
}

// Arc-length parameterization of line strings: length, parameter range, position from parameter
// and ratio, parameter and ratio from position, and stepping a distance along the string. Each
// function makes one linear pass over the points (two where the length is needed first).
#include <qvgeom2d/distance.h>
#include <qvgeom2d/linestring.h>

#include <cmath>

#include "curves/linestring/linestring_internal.h"
#include "frame/frame.h"
#include "frame/numbers.h"
#include "frame/tol.h"

namespace qv::linestring {

namespace {

double squared(const GPosition2d& a, const GPosition2d& b) noexcept {
  const double dx = b.x - a.x, dy = b.y - a.y;
  return dx * dx + dy * dy;
}

// Distance class of a position from segment a-b of length len > 0: the projection s along the
// segment decides between the start (s < d), the end (s > end_limit) and the perpendicular.
double squared_to_segment(const GPosition2d& a, const GPosition2d& b, double len,
                          const GPosition2d& q, double d, double end_limit) noexcept {
  const double ex = (b.x - a.x) / len, ey = (b.y - a.y) / len;
  const double vx = q.x - a.x, vy = q.y - a.y;
  const double s = vx * ex + vy * ey;
  if (s < d) return vx * vx + vy * vy;
  if (s > end_limit) return squared(b, q);
  const double perp = vx * ey - vy * ex;
  return perp * perp;
}

}  // namespace

GPosition2d position_at(std::span<const GPosition2d> p, double t, double d) noexcept {
  if (t < d) return p.front();
  double acc = 0.0;
  for (std::size_t i = 1; i < p.size(); ++i) {
    const double len = distance(p[i - 1], p[i]);
    if (acc + len >= t) {
      const double f = len > 0.0 ? std::fmin((t - acc) / len, 1.0) : 0.0;
      return lerp(p[i - 1], p[i], f);
    }
    acc += len;
  }
  return p.back();
}

Nearest nearest_for_parameter(std::span<const GPosition2d> p, const GPosition2d& position,
                              double d) noexcept {
  const double stop = (0.1 * d) * (0.1 * d);
  Nearest best;
  const double len0 = distance(p[0], p[1]);
  double best_d2 = len0 < qv::kTiny ? squared(p[0], position)
                                    : squared_to_segment(p[0], p[1], len0, position, d, len0 - d);
  if (best_d2 < stop) return best;
  double running = len0;
  for (std::size_t i = 1; i + 1 < p.size(); ++i) {
    const double len = distance(p[i], p[i + 1]);
    if (len < d) continue;  // passed over, and its length not counted
    const double d2 = squared_to_segment(p[i], p[i + 1], len, position, d, len - d);
    if (d2 < best_d2) {
      best_d2 = d2;
      best.segment = i;
      best.before = running;
    }
    running += len;
    if (d2 < stop) break;
  }
  return best;
}

Nearest nearest_for_ratio(std::span<const GPosition2d> p, const GPosition2d& position,
                          double d) noexcept {
  auto dist = [&](std::size_t i, double len) {
    if (len < qv::kNullSegment) return distance(p[i], position);
    return std::sqrt(squared_to_segment(p[i], p[i + 1], len, position, d, len + d));
  };
  Nearest best;
  const double len0 = distance(p[0], p[1]);
  double best_dist = len0 < d ? distance(p[0], position) : dist(0, len0);
  double running = len0;  // the first segment always counts
  for (std::size_t i = 1; i + 1 < p.size(); ++i) {
    const double len = distance(p[i], p[i + 1]);
    if (len < d) continue;
    const double e = dist(i, len);
    if (e < best_dist) {
      best_dist = e;
      best.segment = i;
      best.before = running;
    }
    running += len;
  }
  best.counted = running;
  return best;
}

GLine2d segment_line(std::span<const GPosition2d> p, std::size_t i) noexcept {
  const double len = distance(p[i], p[i + 1]);
  GUnitVector2d u{0.0, 0.0};
  if (len >= qv::kTiny) u = {(p[i + 1].x - p[i].x) / len, (p[i + 1].y - p[i].y) / len};
  return GLine2d{.rootPoint = p[i], .direction = u, .start = 0.0, .end = len};
}

}  // namespace qv::linestring

namespace ls = qv::linestring;

namespace {

// The parameter, along segment i, of the position's foot. The foot on the segment's unbounded
// line overshoots where the nearest point is a vertex: it is held within the segment, except
// beyond the two ends of an open string, whose parameter goes on past them.
double foot_parameter(qv::Frame& frame, const GLineString2d& s, ls::Points p, std::size_t i,
                      const GPosition2d& position) noexcept {
  const GLine2d carrier = ls::segment_line(p, i);
  double par = 0.0, dist = 0.0;
  GPosition2d foot;
  QVMinDistInfLnPt2d(&carrier, &position, 1, &par, &foot, &dist, frame.status());
  const bool open = s.form <= QV_FORM_OPEN;
  if (!(open && i == 0) && par < 0.0) par = 0.0;  // comparisons keep a NaN a NaN
  if (!(open && i + 2 == p.size()) && par > carrier.end) par = carrier.end;
  return par;
}

}  // namespace

QV_EXPORT void QVLineStringGetLength2d(const GLineString2d* lineString, double* length,
                                       int* status) noexcept {
  qv::Frame frame(status);
  if (!frame.nonnull(lineString, length)) return;
  const auto p = ls::points(*lineString, frame);
  if (!p) return;
  *length = ls::length(*p);
}

QV_EXPORT void QVLineStringGetParameterRange2d(const GLineString2d* lineString, double* start,
                                               double* end, int* status) noexcept {
  qv::Frame frame("QVLSGPrR2d", status);
  if (!frame.nonnull(lineString, start, end)) return;
  const auto p = ls::points(*lineString, frame);
  if (!p) return;
  *start = 0.0;
  *end = ls::length(*p);
}

QV_EXPORT void QVLineStringGetParameterTolerance2d(const GLineString2d* /*lineString*/,
                                                   double* tolerance, int* status) noexcept {
  qv::Frame frame("QVLSPrTl2d", status);
  if (!frame.nonnull(tolerance)) return;
  *tolerance = qv::distance_tolerance();
}

QV_EXPORT void QVLineStringGetPositionFromParameter2d(const GLineString2d* lineString, double t,
                                                      GPosition2d* position, int* status) noexcept {
  qv::Frame frame("QVLSGPsPr2d", status);
  if (!frame.nonnull(lineString, position)) return;
  const auto p = ls::points(*lineString, frame);
  if (!p || !frame.require(!p->empty())) return;
  *position = ls::position_at(*p, t, qv::distance_tolerance());
}

QV_EXPORT void QVLineStringGetParameterFromPosition2d(const GLineString2d* lineString,
                                                      const GPosition2d* position, double* t,
                                                      int* status) noexcept {
  qv::Frame frame("QVLSGPrPs2d", status);
  if (!frame.nonnull(lineString, position, t)) return;
  const auto p = ls::points(*lineString, frame);
  if (!p || !frame.require(!p->empty())) return;
  if (p->size() == 1) {
    *t = 0.0;
    return;
  }
  const ls::Nearest best = ls::nearest_for_parameter(*p, *position, qv::distance_tolerance());
  const double par = foot_parameter(frame, *lineString, *p, best.segment, *position);
  if (!frame.ok()) return;
  *t = par + best.before;
}

QV_EXPORT void QVLineStringGetPositionFromRatio2d(const GLineString2d* lineString, double ratio,
                                                  GPosition2d* position, int* status) noexcept {
  qv::Frame frame("QVLSGPsRt2d", status);
  if (!frame.nonnull(lineString, position)) return;
  const auto points = ls::points(*lineString, frame);
  if (!points) return;
  const ls::Points p = *points;
  *position = GPosition2d{0.0, 0.0};
  if (p.empty()) return frame.fail(QV_E_FAILED);
  if (p.size() == 1) {
    *position = p.front();
    return;
  }
  const double e = qv::relative_tolerance();
  if (ratio > e && ratio < 1.0 - e) {
    *position = ls::position_at(p, ratio * ls::length(p), qv::distance_tolerance());
  } else if (ratio >= 0.0 && ratio <= e) {
    *position = p.front();
  } else if (ratio >= 1.0 - e) {  // ratios above 1 included
    *position = p.back();
  } else {  // negative or NaN
    frame.fail(QV_E_FAILED);
  }
}

QV_EXPORT void QVLineStringGetRatioFromPosition2d(const GLineString2d* lineString,
                                                  const GPosition2d* position, double* ratio,
                                                  int* status) noexcept {
  qv::Frame frame("QVLSGRtPs2d", status);
  if (!frame.nonnull(lineString, position, ratio)) return;
  const auto p = ls::points(*lineString, frame);
  if (!p || !frame.require(!p->empty())) return;
  const double d = qv::distance_tolerance();
  *ratio = 0.0;
  if (p->size() == 1) return;
  const ls::Nearest best = ls::nearest_for_ratio(*p, *position, d);
  if (best.counted < d) return;  // no length to divide by: every point in one place
  const double par = foot_parameter(frame, *lineString, *p, best.segment, *position);
  if (!frame.ok()) return;
  *ratio = (par + best.before) / best.counted;
}

QV_EXPORT void QVFindPointAlongLineString2d(const GLineString2d* lineString, GPosition2d from,
                                            int direction, double distance, GPosition2d* point,
                                            double* parameter, int* status) noexcept {
  qv::Frame frame("QVFdPtAlLS2d", status);
  if (!frame.nonnull(lineString, point, parameter)) return;
  const auto points = ls::points(*lineString, frame);
  if (!points) return;
  const ls::Points p = *points;
  const double total = ls::length(p), d = qv::distance_tolerance();
  // A negative distance steps the other way: its size is bounded by the length as well, so
  // that a single wrap brings any parameter back onto a closed string.
  if (!frame.require((direction == 1 || direction == -1) && std::fabs(distance) <= total)) return;
  double t = 0.0;
  QVLineStringGetParameterFromPosition2d(lineString, &from, &t, frame.status());
  if (!frame.ok()) return;
  t += direction * distance;
  *parameter = t;
  // A from point at an end may project a rounding error beyond it: the ends hold within d.
  if (t < -d || t > total + d) {
    if (!frame.require(lineString->form > QV_FORM_OPEN)) return;
    t += t < 0.0 ? total : -total;
  }
  // A from point that projects far beyond an end, or one that is not a number, leaves a
  // parameter that no single wrap brings onto the string.
  if (!frame.require(t >= -d && t <= total + d)) return;
  *point = ls::position_at(p, t, d);
}

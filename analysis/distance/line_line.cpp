// Two lines, and a point against a line: closed forms.
#include <qvgeom2d/distance.h>
#include <qvgeom2d/intersect.h>

#include <cmath>

#include "analysis/distance/distance_internal.h"

namespace {

// A point on one line and its foot on the other, as a candidate pair.
struct Pair {
  GPosition2d p1, p2;
  double par1, par2, distance;
};

// The foot of `point` on `line`, its parameter and whether it lies in the line's range.
bool foot_on(qv::Frame& frame, const GLine2d* line, const GPosition2d& point, GPosition2d* foot,
             double* par) noexcept {
  int code = 0;
  QVLineIsPositionOnLine2d(line, &point, par, foot, &code, frame.status());
  return code == 1 || code == -1;
}

}  // namespace

QV_EXPORT void QVMinDistInfLnLn2d(const GLine2d* line1, const GLine2d* line2, int infinite,
                                  GPosition2d* point1, GPosition2d* point2, double* par1,
                                  double* par2, double* distance, int* status) noexcept {
  qv::Frame frame("QVMDILnLn2d", status);
  if (!frame.nonnull(line1, line2, point1, point2, par1, par2, distance)) return;
  int n = 0, overlap = 0;
  GPosition2d pts[2];
  double p1[2], p2[2];
  QVIntersectInfLnLn2d(line1, line2, infinite, &n, pts, p1, p2, &overlap, frame.status());
  if (!frame.ok()) return;
  if (n > 0) {  // they meet: the (first) meeting point on both
    QVLineGetParameterFromPosition2d(line1, &pts[0], par1, frame.status());
    QVLineGetParameterFromPosition2d(line2, &pts[0], par2, frame.status());
    QVLineGetPositionFromParameter2d(line1, *par1, point1, frame.status());
    QVLineGetPositionFromParameter2d(line2, *par2, point2, frame.status());
    if (!frame.ok()) return;
    *distance = static_cast<double>(OvDistance(point1, point2));
    return;
  }
  GPosition2d a[2], b[2];
  QVLineGetEndPoints2d(line1, &a[0], &a[1], frame.status());
  QVLineGetEndPoints2d(line2, &b[0], &b[1], frame.status());
  if (!frame.ok()) return;
  if (infinite) {  // parallel: the first line's start and its foot
    *par1 = line1->start;
    *point1 = a[0];
    (void)foot_on(frame, line2, a[0], point2, par2);
    if (frame.ok()) *distance = static_cast<double>(OvDistance(point1, point2));
    return;
  }
  // Bounded: each end with its foot on the other line (when the foot lies in its range), then
  // the pairs of ends; the first of equal candidates is kept.
  bool held = false;
  Pair best{};
  auto offer = [&](const Pair& c) {
    if (!held || c.distance < best.distance) best = c;
    held = true;
  };
  const double ends1[2] = {line1->start, line1->end}, ends2[2] = {line2->start, line2->end};
  for (int k = 0; k < 2; ++k) {
    Pair c{a[k], {}, ends1[k], 0.0, 0.0};
    if (foot_on(frame, line2, a[k], &c.p2, &c.par2)) {
      c.distance = static_cast<double>(OvDistance(&c.p1, &c.p2));
      offer(c);
    }
  }
  for (int k = 0; k < 2; ++k) {
    Pair c{{}, b[k], 0.0, ends2[k], 0.0};
    if (foot_on(frame, line1, b[k], &c.p1, &c.par1)) {
      c.distance = static_cast<double>(OvDistance(&c.p1, &c.p2));
      offer(c);
    }
  }
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j)
      offer(Pair{a[i], b[j], ends1[i], ends2[j], static_cast<double>(OvDistance(&a[i], &b[j]))});
  if (!frame.ok()) return;
  *point1 = best.p1;
  *point2 = best.p2;
  *par1 = best.par1;
  *par2 = best.par2;
  *distance = best.distance;
}

QV_EXPORT void QVMinDistLnILnPt2d(const GLine2d* line, const GPosition2d* point, int infinite,
                                  GLine2d* result, int* status) noexcept {
  qv::Frame frame("QVMLILnPt2d", status);
  if (!frame.nonnull(line, point, result)) return;
  double par = 0.0;
  GPosition2d foot;
  int code = 0;
  QVLineIsPositionOnLine2d(line, point, &par, &foot, &code, frame.status());
  if (!frame.ok()) return;
  if (!infinite && (code == 2 || code == -2))
    QVLineGetEndPoint2d(line, par > line->end ? 1 : 0, &foot, frame.status());
  if (!frame.ok()) return;
  *result = qv::distance::short_line(foot, *point, true);
}

QV_EXPORT void QVMinDistLnLnPt2d(const GLine2d* line, const GPosition2d* point, GLine2d* result,
                                 int* status) noexcept {
  qv::Frame frame("QVMLLnPt2d", status);
  if (!frame.nonnull(line, point, result)) return;
  double par = 0.0, d = 0.0;
  GPosition2d nearest;
  QVMinDistInfLnPt2d(line, point, 0, &par, &nearest, &d, frame.status());
  if (frame.ok()) *result = qv::distance::line_from_point(*point, nearest, d);
}

QV_EXPORT void QVProjectPointOnLine2d(const GPosition2d* point, const GLine2d* line, int extended,
                                      int* onLine, GPosition2d* projection, int* status) noexcept {
  qv::Frame frame("QVPjPtLn2d", status);
  if (!frame.nonnull(point, line, onLine, projection)) return;
  double par = 0.0;
  int code = 0;
  QVLineIsPositionOnLine2d(line, point, &par, projection, &code, frame.status());
  if (frame.ok()) *onLine = (code == 1 || code == -1 || extended) ? 1 : 0;
}

// Points where two lines meet, bounded or unbounded. Each direction is normalised before use, so
// parameters are arc length as in the lines' own parameterisation even when a stored direction
// is a little off unit length; unbounded lines are parallel when |u1 x u2| < 1e-6, bounded ones
// when besides their separation changes by no more than the distance tolerance over the longer
// line, and parameter ranges are widened by 1e-6.
#include <qvgeom2d/intersect.h>

#include <algorithm>
#include <cmath>

#include "curves/line/line_internal.h"
#include "frame/frame.h"
#include "frame/tol.h"

namespace qv::intersect {
namespace {

constexpr double kLineEps = 1e-6;

// A line with its direction normalised.
struct Carrier {
  const GLine2d& line;
  GUnitVector2d u;
  explicit Carrier(const GLine2d& l) noexcept : line(l), u(qv::line::unit(l)) {}
  GPosition2d at(double t) const noexcept { return qv::line::at(line, u, t); }
};

double cross_of(const Carrier& a, const Carrier& b) noexcept {
  return a.u.x * b.u.y - a.u.y * b.u.x;
}

// Crossing rather than parallel: the angle's sine reaches 1e-6, or the separation of the lines
// changes by more than the distance tolerance along the longer one (long lines at a tiny angle
// cross).
bool crossing(const Carrier& a, const Carrier& b, double cross) noexcept {
  if (std::fabs(cross) >= kLineEps) return true;
  const double longer = std::max(a.line.end - a.line.start, b.line.end - b.line.start);
  return std::fabs(cross) * longer > qv::distance_tolerance();
}

// Parameter on line 2 of the crossing of two lines that are not parallel.
double crossing_on_second(const Carrier& l1, const Carrier& l2, double cross) noexcept {
  const double rx = l1.line.rootPoint.x - l2.line.rootPoint.x;
  const double ry = l1.line.rootPoint.y - l2.line.rootPoint.y;
  return (-l1.u.y * rx + l1.u.x * ry) / cross;
}

double manhattan(const GPosition2d& a, const GPosition2d& b) noexcept {
  return std::fabs(b.x - a.x) + std::fabs(b.y - a.y);
}

}  // namespace
}  // namespace qv::intersect

using namespace qv::intersect;

QV_EXPORT void QVIntersectLnLn2d(const GLine2d* line1, const GLine2d* line2, int* numPoints,
                                 GPosition2d points[2], int* overlap, int* status) noexcept {
  qv::Frame frame("QVXLnLn2d", status);
  if (!frame.nonnull(line1, line2, numPoints, points, overlap)) return;
  *numPoints = 0;
  *overlap = 0;
  const Carrier c1(*line1), c2(*line2);
  const double cross = cross_of(c1, c2);
  if (crossing(c1, c2, cross)) {
    double t2 = crossing_on_second(c1, c2, cross);
    if (!(line2->start - kLineEps < t2 && t2 < line2->end + kLineEps)) return;
    if (std::fabs(t2 - line2->start) < kLineEps) {
      t2 = line2->start;
    } else if (std::fabs(t2 - line2->end) < kLineEps) {
      t2 = line2->end;
    }
    const GPosition2d p = c2.at(t2);
    double t1 = 0.0;
    QVLineGetParameterFromPosition2d(line1, &p, &t1, frame.status());
    if (!frame.ok()) return;
    if (line1->start - kLineEps < t1 && t1 < line1->end + kLineEps) {
      points[0] = p;
      *numPoints = 1;
    }
    return;
  }
  // Parallel: each end of line 1 that lies on line 2, else the end of line 2 facing it when
  // that lies on line 1.
  const GPosition2d a[2] = {c1.at(line1->start), c1.at(line1->end)};
  const GPosition2d b[2] = {c2.at(line2->start), c2.at(line2->end)};
  const bool same = c1.u.x * c2.u.x + c1.u.y * c2.u.y > 0.0;
  int n = 0;
  for (int k = 0; k < 2; ++k) {
    double t = 0.0;
    GPosition2d foot;
    int code = 0;
    QVLineIsPositionOnLine2d(line2, &a[k], &t, &foot, &code, frame.status());
    if (!frame.ok()) return;
    if (code == 1) {
      points[n++] = a[k];
      continue;
    }
    const GPosition2d& facing = b[same ? k : 1 - k];
    QVLineIsPositionOnLine2d(line1, &facing, &t, &foot, &code, frame.status());
    if (!frame.ok()) return;
    if (code == 1) points[n++] = foot;
  }
  if (n == 2 && manhattan(points[0], points[1]) >= kLineEps) {
    *overlap = 1;
  } else if (n == 2) {
    n = 1;
  }
  *numPoints = n;
}

QV_EXPORT void QVIntersectInfLnLn2d(const GLine2d* line1, const GLine2d* line2, int infinite,
                                    int* numPoints, GPosition2d points[2], double pars1[2],
                                    double pars2[2], int* overlap, int* status) noexcept {
  qv::Frame frame("QVXILnLn2d", status);
  if (!frame.nonnull(line1, line2, numPoints, points, pars1, pars2, overlap)) return;
  *numPoints = 0;
  *overlap = 0;
  if (!infinite) {
    int n = 0;
    QVIntersectLnLn2d(line1, line2, &n, points, overlap, frame.status());
    if (!frame.ok()) return;
    for (int k = 0; k < n; ++k) {
      QVLineGetParameterFromPosition2d(line1, &points[k], &pars1[k], frame.status());
      if (!frame.ok()) return;
      QVLineGetParameterFromPosition2d(line2, &points[k], &pars2[k], frame.status());
      if (!frame.ok()) return;
    }
    *numPoints = n;
    return;
  }
  const Carrier c1(*line1), c2(*line2);
  const double cross = cross_of(c1, c2);
  if (std::fabs(cross) >= kLineEps) {
    const double t2 = crossing_on_second(c1, c2, cross);
    points[0] = c2.at(t2);
    pars2[0] = t2;
    QVLineGetParameterFromPosition2d(line1, &points[0], &pars1[0], frame.status());
    if (!frame.ok()) return;
    *numPoints = 1;
    return;
  }
  double t = 0.0;
  GPosition2d foot;
  int code = 0;
  QVLineIsPositionOnLine2d(line2, &line1->rootPoint, &t, &foot, &code, frame.status());
  if (!frame.ok()) return;
  if (code != 1 && code != 2) return;  // parallel and apart
  // Colinear: the end of line 1 nearest to an end of line 2, strictly smaller distances winning.
  const GPosition2d a[2] = {c1.at(line1->start), c1.at(line1->end)};
  const GPosition2d b[2] = {c2.at(line2->start), c2.at(line2->end)};
  int best = 0;
  double nearest = static_cast<double>(OvDistance(&a[0], &b[0]));
  const double others[3] = {static_cast<double>(OvDistance(&a[0], &b[1])),
                            static_cast<double>(OvDistance(&a[1], &b[0])),
                            static_cast<double>(OvDistance(&a[1], &b[1]))};
  for (int k = 0; k < 3; ++k) {
    if (others[k] < nearest) {
      nearest = others[k];
      best = k == 0 ? 0 : 1;
    }
  }
  points[0] = a[best];
  QVLineGetParameterFromPosition2d(line1, &points[0], &pars1[0], frame.status());
  if (!frame.ok()) return;
  QVLineGetParameterFromPosition2d(line2, &points[0], &pars2[0], frame.status());
  if (!frame.ok()) return;
  *numPoints = 1;
  *overlap = 1;
}

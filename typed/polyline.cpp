// The polyline walk.
#include "typed/polyline.h"

#include <qvgeom2d/status.h>

#include <cmath>

#include "frame/tol.h"

namespace qv::typed {

namespace {

// Walks a point string by arc length, adding up segment lengths until the running total reaches
// the parameter. The evaluation skips segments shorter than kShortSegment and interpolates on the
// one it finds; the tangent counts short segments like the rest and reports an error when it lands
// on one. The two share segment_length and keep no state between calls.
constexpr double kShortSegment = qv::kTiny;

double segment_length(const GPosition2d& a, const GPosition2d& b) noexcept {
  return std::hypot(b.x - a.x, b.y - a.y);
}

}  // namespace

void polyline_evaluate(const GPosition2d* points, std::size_t n, double parameter,
                       GPosition2d* position, GVector2d derivatives[2], int* status) noexcept {
  if (n < 2) {
    *status = QV_E_INVALID_ARG;
    return;
  }
  derivatives[1] = {0.0, 0.0};
  double walked = 0.0;
  bool any = false;
  for (std::size_t i = 0; i + 1 < n; ++i) {
    const double len = segment_length(points[i], points[i + 1]);
    if (!(len >= kShortSegment)) continue;  // a repeated point: the next segment serves
    any = true;
    // For (0,0), (3,0), (3,4) and parameter 5, the first segment ends at 3, so the second is taken
    // with u = (0,1) and the position is (3, 0 + 2).
    if (parameter <= walked + len) {
      const GVector2d u{(points[i + 1].x - points[i].x) / len,
                        (points[i + 1].y - points[i].y) / len};
      derivatives[0] = u;
      *position = {points[i].x + (parameter - walked) * u.x,
                   points[i].y + (parameter - walked) * u.y};
      return;
    }
    walked += len;
  }
  if (!any) {  // every point at one place
    *position = points[0];
    derivatives[0] = {0.0, 0.0};
    return;
  }
  *status = QV_E_INVALID_ARG;
}

void polyline_tangent(const GPosition2d* points, std::size_t n, double parameter,
                      GVector2d* tangent, int* status) noexcept {
  if (n < 2) {
    *status = QV_E_INVALID_ARG;
    return;
  }
  const double d = distance_tolerance();
  double walked = 0.0;
  std::size_t i = 0;
  for (; i + 1 < n; ++i) {
    const double len = segment_length(points[i], points[i + 1]);
    if (parameter <= walked + len) break;
    walked += len;
  }
  if (i + 1 == n) {  // beyond the last segment: on it only within the tolerance of the end
    // The negated test also turns away a NaN parameter, which fails the comparison in the loop
    // too.
    if (!(std::fabs(walked - parameter) < d)) {
      *status = QV_E_INVALID_ARG;
      return;
    }
    i = n - 2;
  }
  const double len = segment_length(points[i], points[i + 1]);
  if (!(len > d)) {
    *status = QV_E_ZERO_TANGENT;
    return;
  }
  *tangent = {(points[i + 1].x - points[i].x) / len, (points[i + 1].y - points[i].y) / len};
}

}  // namespace qv::typed

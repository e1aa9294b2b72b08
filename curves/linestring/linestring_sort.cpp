// Sorting points by polar angle about a centre and by their parameter along a line, through the
// spline library's sorts.
#include <kelbra/sort.h>
#include <qvgeom2d/linestring.h>

#include "frame/frame.h"
#include "frame/scratch.h"

namespace {

// Points of three coordinates (z = 0): a local area up to 100 points, QVAlloc above.
constexpr std::size_t kLocalPoints = 100;
using Points3 = qv::Scratch<double, 3 * kLocalPoints>;

}  // namespace

QV_EXPORT void QVPolarSortPoints2d(int count, const GPosition2d* points, GPosition2d centre,
                                   int* numOut, GPosition2d* sorted, int* status) noexcept {
  qv::Frame frame("QVPolrSrtPts2d", status);
  // Null points or too few of them: 5; a null output: 6.
  if (!frame.nonnull(points) || !frame.require(count >= 2) ||
      !frame.nonnull_or(QV_E_NO_MEMORY, numOut, sorted))
    return;
  Points3 in(3LL * count), out(3LL * count);
  if (!frame.allocated(in.data()) || !frame.allocated(out.data())) return;
  for (int i = 0; i < count; ++i) {
    in.data()[3 * i] = points[i].x;
    in.data()[3 * i + 1] = points[i].y;
    in.data()[3 * i + 2] = 0.0;
  }
  const double c3[3] = {centre.x, centre.y, 0.0};
  int num = 0, rc = KB_OK;
  KbPolarSortPoints(count, in.data(), c3, out.data(), &num, &rc);
  if (rc == KB_E_FEWER && count == 2) rc = KB_OK;  // two points: nothing to order them against
  if (rc == KB_E_NO_MEMORY) return frame.fail(QV_E_NO_MEMORY);
  if (!frame.spline(rc)) return;
  for (int i = 0; i < num; ++i) sorted[i] = GPosition2d{out.data()[3 * i], out.data()[3 * i + 1]};
  *numOut = num;
}

QV_EXPORT void QVPointsSortOnLine2d(const GPosition2d* origin, const GVector2d* direction,
                                    int count, const GPosition2d* points, double* params,
                                    int* order, int* first, int* status) noexcept {
  qv::Frame frame("QVPtsSrtLn2d", status);
  if (!frame.nonnull(origin, direction, points, params, order, first) || !frame.require(count >= 1))
    return;
  GUnitVector2d u;
  OvUnitize(direction, &u);
  const GVector2d uv{u.x, u.y};
  for (int i = 0; i < count; ++i) {
    const GVector2d v{points[i].x - origin->x, points[i].y - origin->y};
    params[i] = static_cast<double>(OvDot(&v, &uv));
  }
  int rc = KB_OK;
  KbSortIndex(count, params, order, &rc);
  if (!frame.spline(rc)) return;
  *first = -1;
  for (int k = 0; k < count; ++k) {
    if (params[order[k]] >= 0.0) {
      *first = k;
      break;
    }
  }
}

// Clip volumes of a fence and of a bore point: the prism the fence sweeps along its view.
#include <kelbra/geom.h>
#include <kelbra/vector3.h>
#include <qvgeom2d/locate.h>

#include <cmath>

#include "frame/frame.h"
#include "frame/scratch.h"
#include "frame/tol.h"

namespace {

// Shortest normal or direction the planes can be built on.
constexpr double kShortest = 2.220446e-16;

// The spline library's vector operations; the arguments are never null here.
double dot(const double a[3], const double b[3]) noexcept {
  int rc = 0;
  return static_cast<double>(KbDot3d(&rc, a, b));
}

void cross(const double a[3], const double b[3], double out[3]) noexcept {
  int rc = 0;
  KbCross3d(&rc, a, b, out);
}

// Scales v to unit length; false when it is shorter than kShortest (or not finite).
bool unitize(double v[3]) noexcept {
  // The negated comparison also turns away a NaN length, which a plain less-than test would let
  // through.
  int rc = 0;
  if (!(static_cast<double>(KbLength3d(&rc, v)) >= kShortest)) return false;
  KbNormalize3d(&rc, v);
  return rc == 0;
}

double distance(const double a[3], const double b[3]) noexcept {
  int rc = 0;
  return static_cast<double>(KbDistance3d(&rc, a, b));
}

GClipPlane plane(const double point[3], const double normal[3]) noexcept {
  GClipPlane p;
  for (int k = 0; k < 3; ++k) p.point[k] = point[k], p.normal[k] = normal[k];
  return p;
}

}  // namespace

// Builds one plane per distinct fence edge, each holding the edge and the view direction, with its
// normal turned inward, plus a front and a back plane unless option is 1. The volume stays empty
// until all planes are done, so a failure after the null check leaves no planes in it.
QV_EXPORT void QVPtFenceToClipVolume(const GPtFence* fence, int option, GClipVolume* volume,
                                     int* status) noexcept {
  qv::Frame frame("QVPtFcTCV", status);
  if (!frame.nonnull(fence, volume)) return;
  *volume = GClipVolume{0, nullptr};
  const int32_t count = fence->numPoints;
  if (!frame.require(count >= 3 && fence->pPoints && (option & ~1) == 0 &&
                     !(fence->depthRange[0] > fence->depthRange[1])))
    return;
  // The distinct points, closed implicitly.
  const double d = qv::distance_tolerance();
  qv::Scratch<double[3]> pts(count);
  if (!frame.allocated(pts.data())) return;
  int n = 0;
  for (int32_t i = 0; i < count; ++i) {
    // Compared with the last point kept, not the last one read, so a run of tiny steps still
    // yields a new point once it has moved more than d.
    if (n > 0 && distance(fence->pPoints[i], pts[static_cast<std::size_t>(n - 1)]) <= d) continue;
    for (int k = 0; k < 3; ++k) pts[static_cast<std::size_t>(n)][k] = fence->pPoints[i][k];
    ++n;
  }
  while (n > 1 && distance(pts[static_cast<std::size_t>(n - 1)], pts[0]) <= d) --n;
  // A square given as five points, the last repeating the first, arrives here with n = 4.
  if (!frame.require(n >= 3)) return;
  double v[3] = {fence->viewDirection[0], fence->viewDirection[1], fence->viewDirection[2]};
  if (!unitize(v)) return frame.fail(QV_E_DEGENERATE);
  int rc = 0;
  double origin[3], normal[3];
  KbPlaneFit(&rc, n, pts.data(), origin, normal);
  if (!frame.spline(rc)) return;
  if (!unitize(normal)) return frame.fail(QV_E_DEGENERATE);
  // A fence whose plane holds the view direction is seen edge on.
  if (!(std::fabs(dot(normal, v)) >= kShortest)) return frame.fail(QV_E_DEGENERATE);
  const bool depth = (option & 1) == 0;
  // Four distinct points give six planes with depth and four without.
  const int planes = n + (depth ? 2 : 0);
  qv::Owned<GClipPlane> out = qv::Owned<GClipPlane>::alloc(planes);
  if (!frame.allocated(out.get())) return;
  for (int i = 0; i < n; ++i) {
    const double* p = pts[static_cast<std::size_t>(i)];
    const double* q = pts[static_cast<std::size_t>((i + 1) % n)];
    const double e[3] = {q[0] - p[0], q[1] - p[1], q[2] - p[2]};
    double side[3], inward[3];
    cross(e, v, side);
    // An edge parallel to the view has a zero cross product and so spans no plane with it.
    if (!unitize(side)) return frame.fail(QV_E_DEGENERATE);
    cross(normal, e, inward);  // into the polygon across this edge
    // For an edge along +x seen along -z, side is +y; with the fence normal at +z inward is +y
    // too, so the sign stays.
    if (dot(side, inward) < 0.0)
      for (double& c : side) c = -c;
    out[static_cast<std::size_t>(i)] = plane(p, side);
  }
  if (depth) {
    // Front and back normals face each other, towards the space between the two planes.
    const double back_normal[3] = {-v[0], -v[1], -v[2]};
    double front[3], back[3];
    for (int k = 0; k < 3; ++k) {
      front[k] = origin[k] + fence->depthRange[0] * v[k];
      back[k] = origin[k] + fence->depthRange[1] * v[k];
    }
    out[static_cast<std::size_t>(n)] = plane(front, v);
    out[static_cast<std::size_t>(n + 1)] = plane(back, back_normal);
  }
  // Ownership of the array passes to the caller only here; the earlier returns free it.
  volume->numPlanes = planes;
  volume->pPlanes = out.release();
}

QV_EXPORT void QVBoreLineToClipVolume(const GBoreLine* bore, int option, GClipVolume* volume,
                                      int* status) noexcept {
  qv::Frame frame("QVBrLnTCV", status);
  if (!frame.nonnull(bore, volume)) return;
  *volume = GClipVolume{0, nullptr};
  const double a = bore->aperture, x = bore->point[0], y = bore->point[1];
  // The negative, zero and NaN cases all fail this test.
  if (!frame.require(a > 0.0)) return;
  // A point at (5, 5) with aperture 1 gives corners from 4 to 6. An aperture of at most half the
  // distance tolerance is refused by the fence routine, because neighbouring corners then merge.
  double square[5][3] = {{x - a, y - a, 0.0},
                         {x + a, y - a, 0.0},
                         {x + a, y + a, 0.0},
                         {x - a, y + a, 0.0},
                         {x - a, y - a, 0.0}};
  const double w = qv::working_domain();
  // The view runs down z, so a depth of -w puts the front plane at z = w and the back one at z =
  // -w.
  const GPtFence fence{5, square, {0.0, 0.0, -1.0}, {-w, w}};
  QVPtFenceToClipVolume(&fence, option, volume, frame.status());
}

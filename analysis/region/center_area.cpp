// Centroid, area and inertia of regions bounded by loops of typed curves: each member adds its
// Green's-theorem integrals about one local origin (the start of the first member), the sums
// are compensated, and the central and principal moments are taken from them there, so the
// digits a region far from the coordinate origin would lose to yc^2 A are never lost.
#include <qvgeom2d/region.h>
#include <qvgeom2d/typed.h>

#include <cmath>

#include "analysis/region/moments.h"
#include "frame/frame.h"
#include "frame/tol.h"
#include "typed/kinds.h"

namespace {

using qv::region::Compensated;
using qv::typed::KindOps;

// The region's sums about the origin, one member at a time.
struct Region {
  GPosition2d origin{};
  bool has_origin = false;
  Compensated sums[qv::region::kAllMoments];

  // Adds a member of a kind `k` accepts (status 5 or 8, `refused`, for the others).
  void add(qv::Frame& frame, const GTypedCurve2d& c, const qv::typed::TagSet& kinds, int refused,
           double tolerance, int count) noexcept {
    if (!frame.nonnull(c.pCurve)) return;
    const KindOps* k = qv::typed::accept(c.type, kinds);
    if (!k || !k->lamina) return frame.fail(refused);
    if (!has_origin) {
      GPosition2d end;
      QVGetGTypedCurve2dEndPts(&c, &origin, &end, frame.status());
      if (!frame.ok()) return;
      has_origin = true;
    }
    double part[qv::region::kAllMoments] = {0, 0, 0, 0, 0, 0};
    k->lamina(c.pCurve, &origin, tolerance, count, part, frame.status());
    if (!frame.ok()) return;
    for (int i = 0; i < count; ++i) sums[i].add(part[i]);
  }
  [[nodiscard]] double value(int i) const noexcept { return sums[i].value(); }
};

constexpr qv::typed::TagSet kLoopMembers = {QV_TAG_LINE,    QV_TAG_LINE_STRING, QV_TAG_RECTANGLE,
                                            QV_TAG_ELLIPSE, QV_TAG_ARC,         QV_TAG_BSPLINE};
constexpr qv::typed::TagSet kOneCurve = {QV_TAG_LINE_STRING, QV_TAG_RECTANGLE, QV_TAG_ELLIPSE,
                                         QV_TAG_BSPLINE};
constexpr qv::typed::TagSet kChainMembers = {QV_TAG_LINE, QV_TAG_LINE_STRING, QV_TAG_ARC,
                                             QV_TAG_BSPLINE};

// Principal moments of the central moments and the angle of the axis of the larger one. The
// special directions are chosen against the size of the moments, not an absolute threshold, so
// a region of any size gets its axes.
struct Principal {
  double major, minor, angle;
};
Principal principal(double ixx, double iyy, double ixy) noexcept {
  constexpr double kFlat = 1e-12;
  const double h = (ixx - iyy) / 2, v = (ixx + iyy) / 2;
  const double u = std::sqrt(ixy * ixy + h * h);
  Principal p{v + u, v - u, 0.0};
  const double scale = std::fabs(v);
  if (std::fabs(ixy) < kFlat * scale) {
    p.angle = 0.0;
  } else if (std::fabs(h) < kFlat * scale) {
    p.angle = qv::kTwoPi / 8;
  } else {
    p.angle = std::atan2(-ixy, h) / 2;
  }
  // The moment about the chosen direction must be the larger one.
  const double about = v + std::cos(2 * p.angle) * h - ixy * std::sin(2 * p.angle);
  if (std::fabs(about - p.major) > std::fabs(about - p.minor)) p.angle += qv::kTwoPi / 4;
  return p;
}

}  // namespace

QV_EXPORT void QVClosedCurvesCenterAreaInertia2d(int numLoops, const int numMembers[],
                                                 const GTypedGeometry2d members[], double tolerance,
                                                 GPosition2d* centroid, double* area, double* Ixx,
                                                 double* Iyy, double* Ixy, double* I1, double* I2,
                                                 GVector2d* axis1, GVector2d* axis2,
                                                 int* status) noexcept {
  qv::Frame frame("QVCCsCnArIn2d", status);
  if (!frame.nonnull(numMembers, members, centroid, area, Ixx, Iyy, Ixy, I1, I2, axis1, axis2))
    return;
  *centroid = GPosition2d{0, 0};
  *area = *Ixx = *Iyy = *Ixy = *I1 = *I2 = 0.0;
  *axis1 = *axis2 = GVector2d{0, 0};
  if (!frame.require(numLoops >= 1)) return;
  using namespace qv::region;
  Region r;
  long long next = 0;  // the first member of the loop
  for (int l = 0; l < numLoops; ++l) {
    if (!frame.require(numMembers[l] >= 0)) return;
    for (int m = 0; m < numMembers[l]; ++m, ++next) {
      const GTypedCurve2d c{members[next].pGeometry, members[next].type};
      r.add(frame, c, kLoopMembers, QV_E_INVALID_ARG, tolerance, kAllMoments);
      if (!frame.ok()) return;
    }
  }
  double a = r.value(kArea);
  const double d = qv::distance_tolerance();
  if (!(std::fabs(a) >= d * d)) return frame.fail(QV_E_DEGENERATE);
  // Central moments about the centroid, taken at the local origin.
  const double xc = r.value(kX) / a, yc = r.value(kY) / a;
  double ixx = r.value(kYY) - yc * yc * a, iyy = r.value(kXX) - xc * xc * a;
  double ixy = r.value(kXY) - xc * yc * a;
  if (a < 0) {
    a = -a;
    ixx = -ixx;
    iyy = -iyy;
    ixy = -ixy;
  }
  const Principal p = principal(ixx, iyy, ixy);
  *centroid = GPosition2d{r.origin.x + xc, r.origin.y + yc};
  *area = a;
  *Ixx = ixx;
  *Iyy = iyy;
  *Ixy = ixy;
  *I1 = p.major;
  *I2 = p.minor;
  const double quarter = p.angle + qv::kTwoPi / 4;
  *axis1 = GVector2d{std::cos(p.angle), std::sin(p.angle)};
  *axis2 = GVector2d{std::cos(quarter), std::sin(quarter)};
}

QV_EXPORT void QVTypedCurvesCenterArea2d(int numCurves, const GTypedCurve2d curves[],
                                         double tolerance, GPosition2d* centroid, double* area,
                                         int* status) noexcept {
  qv::Frame frame("QVTCsCenAr2d", status);
  if (!frame.nonnull(curves, centroid, area)) return;
  *centroid = GPosition2d{0, 0};
  *area = 0.0;
  if (!frame.require(numCurves >= 1)) return;
  // A complex string given alone is the chain of its members.
  const GTypedCurve2d* members = curves;
  long long count = numCurves;
  if (numCurves == 1 && curves[0].type == QV_TAG_COMPLEX_STRING) {
    if (!frame.nonnull(curves[0].pCurve)) return;
    const auto* cs = static_cast<const GComplexString2d*>(curves[0].pCurve);
    if (!frame.require(cs->numCurves >= 1 && cs->numCurves <= INT32_MAX && cs->pCurves)) return;
    members = cs->pCurves;
    count = cs->numCurves;
  }
  using namespace qv::region;
  Region r;
  for (long long i = 0; i < count; ++i) {
    r.add(frame, members[i], count == 1 ? kOneCurve : kChainMembers, QV_E_BAD_TYPE, tolerance,
          kFirstMoments);
    if (!frame.ok()) return;
  }
  // A region without area (below the square of the distance tolerance) has no centroid: it
  // stays 0, rather than the quotient of two rounding errors.
  const double a = r.value(kArea), d = qv::distance_tolerance();
  if (std::fabs(a) >= d * d)
    *centroid = GPosition2d{r.origin.x + r.value(kX) / a, r.origin.y + r.value(kY) / a};
  *area = std::fabs(a);
}

// Checks shared by the fillet tests: a fillet arc tangent to two curves.
#pragma once

#include <gtest/gtest.h>
#include <qvgeom2d.h>

#include <cmath>

namespace qv::test {

// The arc's centre and radius.
inline GPosition2d arc_centre(const GArc2d& a) { return a.ellipse.center; }
inline double arc_radius(const GArc2d& a) {
  return std::hypot(a.ellipse.majorAxis.x, a.ellipse.majorAxis.y);
}

// Whether the fillet is an arc of `radius` (within radius_tol) whose one end lies on each curve
// within `tol` with the arc's tangent parallel to the curve's there (sine of the angle within
// angle_tol).
inline testing::AssertionResult tangent_to_both(const GArc2d& fillet, const GTypedCurve2d& c1,
                                                const GTypedCurve2d& c2, double radius, double tol,
                                                double radius_tol, double angle_tol) {
  if (std::fabs(arc_radius(fillet) - radius) > radius_tol)
    return testing::AssertionFailure() << "radius " << arc_radius(fillet) << " not " << radius;
  GTypedCurve2d arc{const_cast<GArc2d*>(&fillet), QV_TAG_ARC};
  GPosition2d ends[2];
  int st = -1;
  QVArcGetEndPoints2d(&fillet, &ends[0], &ends[1], &st);
  if (st != QV_OK) return testing::AssertionFailure() << "end points: status " << st;
  const double angles[2] = {fillet.startAngle, fillet.endAngle};
  const GTypedCurve2d* curves[2] = {&c1, &c2};
  bool used[2] = {false, false};
  for (int k = 0; k < 2; ++k) {
    // The end of the arc that touches curve k (the nearer one not yet used).
    int best = -1;
    double best_d = INFINITY, best_par = 0.0;
    for (int e = 0; e < 2; ++e) {
      if (used[e]) continue;
      double d = 0.0, par = 0.0;
      GPosition2d near{};
      QVMinDistPtTCvWithProjPoint2d(curves[k], &ends[e], &d, &near, &par, &st);
      if (st != QV_OK) return testing::AssertionFailure() << "distance: status " << st;
      if (d < best_d) {
        best_d = d;
        best = e;
        best_par = par;
      }
    }
    if (best_d > tol)
      return testing::AssertionFailure()
             << "end " << best << " is " << best_d << " off curve " << k + 1;
    used[best] = true;
    GVector2d ta{}, tc{};
    QVTCvTanVec2d(&arc, angles[best], &ta, &st);
    if (st != QV_OK) return testing::AssertionFailure() << "arc tangent: status " << st;
    QVTCvTanVec2d(curves[k], best_par, &tc, &st);
    if (st != QV_OK) return testing::AssertionFailure() << "curve tangent: status " << st;
    const double sine =
        (ta.x * tc.y - ta.y * tc.x) / (std::hypot(ta.x, ta.y) * std::hypot(tc.x, tc.y));
    if (std::fabs(sine) > angle_tol)
      return testing::AssertionFailure() << "tangents at end " << best << " differ, sine " << sine;
  }
  return testing::AssertionSuccess();
}

}  // namespace qv::test

// Shared pieces of the relation tests: typed views of records on the stack, the intersection
// results released on scope exit, and the marker of a point not given.
#pragma once

#include <gtest/gtest.h>
#include <qvgeom2d.h>

#include "tests/analysis/intersect/intersect_support.h"

namespace qv::test {

inline constexpr GPosition2d kNoPoint{QV_NO_POINT, QV_NO_POINT};

inline double dist_tol() { return static_cast<double>(OvGetDistTol()); }

inline GTypedCurve2d typed(const GRectangle2d& r) {
  return GTypedCurve2d{const_cast<GRectangle2d*>(&r), QV_TAG_RECTANGLE};
}

// QVIntersectTCTC2d of two curves, its arrays released when it goes.
struct Meets {
  int numPoints = 0, numOverlaps = 0, status = -1;
  GPosition2d* points = nullptr;
  double* pars1 = nullptr;
  double* pars2 = nullptr;
  Meets(const GTypedCurve2d& a, const GTypedCurve2d& b) {
    QVIntersectTCTC2d(&a, &b, &numPoints, &points, &pars1, &pars2, &numOverlaps, &status);
  }
  ~Meets() {
    if (points) QVFree(points);
    if (pars1) QVFree(pars1);
    if (pars2) QVFree(pars2);
  }
  Meets(const Meets&) = delete;
  Meets& operator=(const Meets&) = delete;
};

}  // namespace qv::test

// Elementary constructions: the C ABI over the kernel, with the distance tolerance read from
// the settings record.
#include "platform/kelbra/core/geom.h"

#include <kelbra/geom.h>
#include <kelbra/settings.h>

#include "platform/kelbra/api/null_args.h"
#include "platform/kelbra/core/plane.h"

extern "C" {

// Null arguments end the call before the kernel reads them. A null `rc` is accepted, and the
// status is then dropped.
KB_API void KbIntersectLines(int* rc, const double p1[3], const double d1[3], const double p2[3],
                             const double d2[3], double x[3]) noexcept {
  if (kelbra::api::refuse_null(rc, p1, d1, p2, d2, x)) return;
  const int code = kelbra::intersect_lines_xy(p1, d1, p2, d2, x);
  if (rc) *rc = code;
}

KB_API void KbPlaneFit(int* rc, int count, const double points[][3], double origin[3],
                       double normal[3]) noexcept {
  if (kelbra::api::refuse_null(rc, points, origin, normal)) return;
  // A plane needs three points. The test also keeps a negative count from turning into a huge
  // std::size_t.
  const int code = count < 3
                       ? KB_E_INVALID
                       : kelbra::fit_plane(static_cast<std::size_t>(count), points, origin, normal);
  if (rc) *rc = code;
}

// Finds the centres of circles of the given radius through both points. `centres` must have room
// for two, and `numCentres` tells how many were found.
KB_API void KbCirclesThrough2Points(int* rc, const double p1[3], const double p2[3], double radius,
                                    const double normal[3], int* numCentres,
                                    double centres[2][3]) noexcept {
  if (kelbra::api::refuse_null(rc, p1, p2, normal, numCentres, centres)) return;
  // Starts at 0 because it is copied to `numCentres` whatever the status, so a failing kernel call
  // that leaves it alone reports no centres.
  int count = 0;
  const int code = kelbra::circles_through_two_points(p1, p2, radius, normal, KbGetTolerance(1),
                                                      &count, centres);
  *numCentres = count;
  if (rc) *rc = code;
}

}  // extern "C"

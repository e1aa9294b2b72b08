/* Fitting curves to points. A null required pointer gives status 5. */
#ifndef QVGEOM2D_FITCURVE_H
#define QVGEOM2D_FITCURVE_H

#include <qvgeom2d/base.h>
#include <qvgeom2d/line.h>
QV_BEGIN_C_DECLS

/* ---- lines through points ------------------------------------------------------------------ */
/* The least-squares line of n points, bounded by the points' extreme projections: rootPoint the
   lowest projection, start 0, end the highest. Status 4 when the points do not spread enough to
   give a direction (both centred second moments below 1e-12); 5 for n < 1. */
QV_API void QVLeastSquareLineFit2d(int n, const GPosition2d points[], GLine2d* line,
                                   int* status) QV_NOEXCEPT;

/* Kinds answered by QVLeastSqPointLinePlane2d. */
enum { QV_FIT_POINT = 1, QV_FIT_LINE = 2, QV_FIT_PLANE = 3 };

/* Whether n points lie at one point (kind 1: every point within the distance tolerance of their
   centroid, returned in `point`), on one line (kind 2: every point within the distance
   tolerance of the least-squares line, whose root point and unit direction are returned) or
   span the plane (kind 3). direction is written for kind 2 only. Status 5 for n < 1. */
QV_API void QVLeastSqPointLinePlane2d(int n, const GPosition2d points[], int* kind,
                                      GPosition2d* point, GVector2d* direction,
                                      int* status) QV_NOEXCEPT;

QV_END_C_DECLS

#endif

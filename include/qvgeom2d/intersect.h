/* Intersect operations between curves and points.

   Every pointer argument is required, the caller's arrays included: a null one is refused with
   status 5 before anything is read or written (a null status pointer is tolerated). Non-finite
   coordinates are not refused: bounded lines then meet nowhere, unbounded ones may meet in a
   point that is not finite. */
#ifndef QVGEOM2D_INTERSECT_H
#define QVGEOM2D_INTERSECT_H

#include <qvgeom2d/arc.h>
#include <qvgeom2d/line.h>

QV_BEGIN_C_DECLS

/* ---- line against line ------------------------------------------------------------------ */
/* Points where two bounded lines meet, within 1e-6 of their parameter ranges: numPoints 0, 1 or
   2. Crossing lines (|d1 x d2| >= 1e-6) meet at most once, a crossing within 1e-6 of an end of
   line 2 being snapped to that end. Parallel lines that share a stretch give its two ends and
   overlap 1; lines that touch end to end give one point and overlap 0. */
QV_API void QVIntersectLnLn2d(const GLine2d* line1, const GLine2d* line2, int* numPoints,
                              GPosition2d points[2], int* overlap, int* status) QV_NOEXCEPT;
/* As QVIntersectLnLn2d with the parameters of each point on line 1 (pars1) and line 2 (pars2).
   With `infinite` nonzero both lines are unbounded: crossing lines meet once; colinear lines
   give one point, the end of line 1 nearest to an end of line 2 (the start of line 1 on a tie),
   with overlap 1; other parallel lines give none. */
QV_API void QVIntersectInfLnLn2d(const GLine2d* line1, const GLine2d* line2, int infinite,
                                 int* numPoints, GPosition2d points[2], double pars1[2],
                                 double pars2[2], int* overlap, int* status) QV_NOEXCEPT;

QV_END_C_DECLS

#endif

/* Intersect operations between curves and points.

   Every pointer argument is required, the caller's arrays included: a null one is refused with
   status 5 before anything is read or written (a null status pointer is tolerated). Non-finite
   coordinates are not refused: bounded lines then meet nowhere, unbounded ones may meet in a
   point that is not finite. */
#ifndef QVGEOM2D_INTERSECT_H
#define QVGEOM2D_INTERSECT_H

#include <qvgeom2d/arc.h>
#include <qvgeom2d/bspline.h>
#include <qvgeom2d/line.h>
#include <qvgeom2d/rectangle.h>
#include <qvgeom2d/typed.h>

QV_BEGIN_C_DECLS

/* Results. A point comes with its parameter on each curve in that curve's own parameterization
   (line parameter, ellipse or arc angle, B-spline parameter). An overlap, where the curves
   coincide along a stretch, takes two consecutive slots, its start and its end. Functions
   without a fixed maximum allocate three arrays with QVAlloc, released by the caller with
   QVFree: points (numPoints + 2 numOverlaps positions: the isolated points first, then each
   overlap's start and end), pars1 and pars2 (as many doubles). When nothing is found no array
   is allocated and the caller's pointers are left as they were; when an allocation fails
   (status 6) none is handed out, the pointers are set to null and the counts to 0. Isolated
   points closer than the distance tolerance to an end of an overlap are not reported. Every
   function refuses a null pointer argument with status 5 before it reads anything; a null
   status pointer is allowed. */

/* ---- line against line ------------------------------------------------------------------ */
/* Points where two bounded lines meet, within 1e-6 of their parameter ranges: numPoints 0, 1 or
   2. Lines cross (meeting at most once) when |d1 x d2| >= 1e-6, or when their separation
   changes by more than the distance tolerance over the longer line (|d1 x d2| times its
   length); a crossing within 1e-6 of an end of line 2 is snapped to that end. Other lines are
   parallel: those that share a stretch give its two ends and overlap 1; lines that touch end to
   end give one point and overlap 0. */
QV_API void QVIntersectLnLn2d(const GLine2d* line1, const GLine2d* line2, int* numPoints,
                              GPosition2d points[2], int* overlap, int* status) QV_NOEXCEPT;
/* As QVIntersectLnLn2d with the parameters of each point on line 1 (pars1) and line 2 (pars2).
   With `infinite` nonzero both lines are unbounded: lines with |d1 x d2| >= 1e-6 meet once;
   colinear lines give one point, the end of line 1 nearest to an end of line 2 (the
   start of line 1 on a tie), with overlap 1; other parallel lines give none. */
QV_API void QVIntersectInfLnLn2d(const GLine2d* line1, const GLine2d* line2, int infinite,
                                 int* numPoints, GPosition2d points[2], double pars1[2],
                                 double pars2[2], int* overlap, int* status) QV_NOEXCEPT;

/* ---- line against arc or ellipse -------------------------------------------------------- */
/* 0-2 points of a line (tag 103) and an arc (116) or ellipse (115), in either order, with
   their parameters on curve1 and curve2. A circle is met in closed form (tangent, one point at
   the foot of the perpendicular, when the line passes within 1e-10 inside or up to the distance
   tolerance outside it); a non-circular ellipse through the quadratic of the line in its frame,
   a near miss by Newton's method on the ellipse angle (one point where the tangent is parallel
   to the line within the distance tolerance of it). With `infinite` nonzero the line is
   unbounded and an arc is its full ellipse; otherwise points beyond either curve's parameter
   range (by more than the distance tolerance) are removed. Status 5 for other tags or a null
   payload; 15 for a circle of radius below the distance tolerance whose centre lies on the
   line. */
QV_API void QVIntersectInfLnAr2d(const GTypedCurve2d* curve1, const GTypedCurve2d* curve2,
                                 int infinite, int* numPoints, GPosition2d points[2],
                                 double pars1[2], double pars2[2], int* status) QV_NOEXCEPT;
/* The point of the bounded line and arc nearest to pickPoint (the second one when both are
   equally near). numPoints is the number found (0, 1 or 2), though only one point is written. */
QV_API void QVIntersectLnAr2d(const GLine2d* line, const GArc2d* arc, const GPosition2d* pickPoint,
                              int* numPoints, GPosition2d* point, int* status) QV_NOEXCEPT;

/* ---- arcs and ellipses -------------------------------------------------------------------- */
/* The point of two arcs nearest to pickPoint (numPoints 1), or numPoints 0. Circular arcs are
   met in closed form; other arcs, which may cross in up to four points, through the spline
   library's curve/curve intersection; an overlap's ends are candidates as well (the first
   overlap's start when there is no isolated point); the first isolated point wins unless
   another candidate is strictly nearer. Status 4 when more than 4 points or 2 overlaps come
   back; 1 when the spline library fails. */
QV_API void QVIntersectArAr2d(const GArc2d* arc1, const GArc2d* arc2, const GPosition2d* pickPoint,
                              int* numPoints, GPosition2d* point, int* status) QV_NOEXCEPT;
/* 0-4 points of two full ellipses with their angles on each (pars1, pars2). Two circles in
   closed form; two coincident circles (centres and radii within the distance tolerance) give
   overlap 1 and no point, as do ellipses that share a stretch. Status 1 when the spline
   library fails. */
QV_API void QVIntersectElEl2d(const GEllipse2d* ellipse1, const GEllipse2d* ellipse2,
                              int* numPoints, GPosition2d points[4], double pars1[4],
                              double pars2[4], int* overlap, int* status) QV_NOEXCEPT;
/* Points and overlaps of two arcs (tag 116) or ellipses (115), as allocated arrays (see
   Results), with parameters from each curve's parameter-from-position. With `infinite` nonzero
   an arc is its full ellipse. Overlaps come in counter-clockwise order: each overlap's start and
   end are exchanged when curve1 runs clockwise; a start angle within the relative tolerance of
   2 pi is given as 0 and an end angle within it of 0 as 2 pi. Status 5 for other tags or a null
   payload, 1 when the spline library fails, 6 when memory runs out. */
QV_API void QVIntersectInfArEl2d(const GTypedCurve2d* curve1, const GTypedCurve2d* curve2,
                                 int infinite, int* numPoints, GPosition2d** points, double** pars1,
                                 double** pars2, int* numOverlaps, int* status) QV_NOEXCEPT;

/* ---- B-spline curves ---------------------------------------------------------------------- */
/* Points and overlaps of two B-spline curves (the spline library's curve/curve intersection)
   as allocated arrays (see Results), with B-spline parameters. Crossings, tangential contacts
   (one point however slowly the curves part), crossings at knots, ends and seams are each
   reported once; a stretch where the curves coincide is one overlap whatever their
   parameterisation. Status 5 for a record without poles or knots; 1 when the spline library
   fails (for example a weight that is not positive); 6 when memory runs out. */
QV_API void QVIntersectCvCv2d(const GBspCurve2d* curve1, const GBspCurve2d* curve2, int* numPoints,
                              GPosition2d** points, double** pars1, double** pars2,
                              int* numOverlaps, int* status) QV_NOEXCEPT;

/* ---- rectangles --------------------------------------------------------------------------- */
/* Crossing points of the two boundaries (overlap 0), or, when sides share stretches, the ends
   of those stretches (overlap 1, joined where they meet, crossings then left out). points[]
   needs room for 10: at most 8 are stored, and the two slots after the last stored one are
   work space; status 7 (more results than the array can hold) rather than a write past slot 9.
   Points within 1e-6 of one already stored are dropped. */
QV_API void QVIntersectRectRect2d(GRectangle2d rectangle1, GRectangle2d rectangle2, int* overlap,
                                  int* numPoints, GPosition2d points[], int* status) QV_NOEXCEPT;
/* Crossing points (at most 8) of the rectangle's boundary with the ellipse, side by side in the
   rectangle's order, each side's points along the side; a point within 1e-6 of the one stored
   before it is dropped, and so is a last point within 1e-6 of the first (corner 0). A rectangle
   whose centre lies farther from the ellipse's centre than half its diagonal plus the major
   radius is not met. */
QV_API void QVIntersectRectEllipse2d(GRectangle2d rectangle, GEllipse2d ellipse, int* numPoints,
                                     GPosition2d points[8], int* status) QV_NOEXCEPT;

QV_END_C_DECLS

#endif

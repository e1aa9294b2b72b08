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
#include <qvgeom2d/linestring.h>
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

/* ---- typed curves --------------------------------------------------------------------------
   The functions below take curves of any kind. They clear their counts and output pointers
   first; allocated results follow the Results rule above. Parameters are each curve's own: a
   line string's is the arc length from its first point, a complex string's the member index
   plus the ratio along that member (member i covers [i, i + 1]). d is the distance tolerance. */

/* QVIntersectTCTC2d_2 with the box tolerance 1e-6. */
QV_API void QVIntersectTCTC2d(const GTypedCurve2d* curve1, const GTypedCurve2d* curve2,
                              int* numPoints, GPosition2d** points, double** pars1, double** pars2,
                              int* numOverlaps, int* status) QV_NOEXCEPT;
/* Points and overlaps of two curves of the kinds 103, 104, 105, 112, 115, 116, 127 (status 8
   for another). Complex strings are taken member by member: member pairs whose range boxes
   are farther apart than boxTolerance are skipped, and at most 50 pairs may find something
   (status 7 when pairs remain once 50 have). A line string meets the other curve segment by
   segment (QVGLineStringXGTypedCurve2d; two line strings by their segment pairs over a sweep of
   the segment boxes), a line by QVLineXGTypedCurve2d; rectangles, ellipses and arcs meet in
   closed form; other pairs through the B-spline forms (QVIntersectCvCv2d, parameters then
   recomputed on curves that are not B-splines). Curves that coincide along a stretch give one
   overlap, found by the pair's own method (shared segments, shared arcs, the spline library's
   overlaps) and joined where it continues across segments or members. A point within d of
   one already found, or of an overlap's end, is dropped. An overlap on a closed curve that
   ends on its seam ends at the range end (an ellipse: 2 pi, or 0 clockwise). Status 5 for a
   complex-string member that is itself a complex string. */
QV_API void QVIntersectTCTC2d_2(const GTypedCurve2d* curve1, const GTypedCurve2d* curve2,
                                double boxTolerance, int* numPoints, GPosition2d** points,
                                double** pars1, double** pars2, int* numOverlaps,
                                int* status) QV_NOEXCEPT;
/* As QVIntersectTCTC2d; with `infinite` nonzero both curves are first continued at both ends
   (QVTypedCurveExtendByInfOrDist2d with extendMode: lines and arcs without bound when both
   curves are lines or arcs, others by the diagonal of the box holding both curves), so points
   beyond their ends count. Parameters are on the continued curves; on a line string they are
   the given string's, negative before its first point and beyond its length after its last.
   Status 5 when curve1 is a line string shorter than d. */
QV_API void QVIntersectInfTCTC2d(const GTypedCurve2d* curve1, const GTypedCurve2d* curve2,
                                 int infinite, int extendMode, int* numPoints, GPosition2d** points,
                                 double** pars1, double** pars2, int* numOverlaps,
                                 int* status) QV_NOEXCEPT;

/* ---- a line against any curve -------------------------------------------------------------- */
/* The bounded line against a curve of kind 103, 104, 105, 112, 115, 116, 127 (status 8 for
   another): a line through QVIntersectLnLn2d (a shared stretch is one overlap), a line string
   segment by segment (QVLineXGLineString2d), a rectangle as its closed outline from the anchor
   corner, an ellipse or arc through QVIntersectInfLnAr2d, a B-spline through QVIntersectCvCv2d.
   A complex string is met member by member, each member's overlaps taken as plain points
   (numOverlaps 0), a member's first point dropped when it lies within d of the last one
   stored; status 5 for a member that is a complex string, 7 when more points come back than
   the members can give (2 a line, rectangle, ellipse or arc, the point count of a line string,
   the pole count of a B-spline). parsLine are parameters on the line, parsCurve on the curve. */
QV_API void QVLineXGTypedCurve2d(const GLine2d* line, const GTypedCurve2d* curve, int* numPoints,
                                 int* numOverlaps, GPosition2d** points, double** parsLine,
                                 double** parsCurve, int* status) QV_NOEXCEPT;
/* The points of QVLineXGTypedCurve2d (the ends of an overlap among them) into the caller's
   array, which needs room for the most points the curve can give: 2 for a line, rectangle,
   ellipse or arc, the point count of a line string, the pole count of a B-spline, the sum over
   a complex string's members. Status 7, nothing written, when more are found. */
QV_API void QVIntersectLnTypedCurve2d(const GLine2d* line, const GTypedCurve2d* curve,
                                      int* numPoints, GPosition2d points[],
                                      int* status) QV_NOEXCEPT;

/* ---- line strings ---------------------------------------------------------------------------
   A line string is met segment by segment (each segment the line from its point i to point
   i + 1): a point at a vertex is reported once, by the earlier segment; on a closed string
   (form above 1) a last point within d of the first is dropped. `cumLengths` may be null;
   when given it holds the arc length from the first point to each point (numPoints values). */
/* The bounded line against the line string, into the caller's arrays, which need room for
   lineString->numPoints entries: status 7 when more points are found. parsLine are parameters
   on the line, parsLineString on the line string. Status 6 when the lengths' array cannot be
   obtained. */
QV_API void QVIntersectLnLineString2d(const GLine2d* line, const GLineString2d* lineString,
                                      const double* cumLengths, int* numPoints,
                                      GPosition2d points[], double parsLine[],
                                      double parsLineString[], int* status) QV_NOEXCEPT;
/* As QVIntersectLnLineString2d, the results in allocated arrays; a closed string is one
   QVLineStringIsClosed2d calls closed. `cumLengths` may be null. */
QV_API void QVLineXGLineString2d(const GLine2d* line, const GLineString2d* lineString,
                                 const double* cumLengths, int* numPoints, GPosition2d** points,
                                 double** parsLine, double** parsLineString,
                                 int* status) QV_NOEXCEPT;
/* Points of two line strings, by increasing parameter on the first, each point once (points
   closer than d along the first string are one); overlapping segments give their ends. Only
   segment pairs whose boxes meet are tested (a sort and sweep of the segment boxes). The
   caller's arrays need room for every point: at most (numPoints1 - 1) numPoints2; status 7
   when one segment of the first string meets the second in more than numPoints2 points. */
QV_API void QVIntersectLineString2d(const GLineString2d* lineString1,
                                    const GLineString2d* lineString2, int* numPoints,
                                    GPosition2d points[], double pars1[], double pars2[],
                                    int* status) QV_NOEXCEPT;
/* As QVIntersectLineString2d, the results in allocated arrays (the work space grows as the
   points come, never shrinking; status 6 when it cannot). */
QV_API void QVLineStringXLineString2d(const GLineString2d* lineString1,
                                      const GLineString2d* lineString2, int* numPoints,
                                      GPosition2d** points, double** pars1, double** pars2,
                                      int* status) QV_NOEXCEPT;
/* The line string against a curve of kind 103, 104, 105, 112, 115, 116, 127: each segment
   whose box meets the curve's by QVLineXGTypedCurve2d, at most min(5 (numPoints - 1), 50)
   segments finding something (status 7 when segments remain once they have); results merged
   as QVIntersectTCTC2d_2 does. pars1 are on the line string (on a closed string an overlap
   ending at its first point ends at its length), pars2 on the curve. Status 5 for fewer than
   2 points. */
QV_API void QVGLineStringXGTypedCurve2d(const GLineString2d* lineString, const GTypedCurve2d* curve,
                                        int* numPoints, int* numOverlaps, GPosition2d** points,
                                        double** pars1, double** pars2, int* status) QV_NOEXCEPT;

/* ---- one curve --------------------------------------------------------------------------- */
/* Where the curve crosses or touches itself: numPoints parameter pairs, parsA[k] < parsB[k]
   the two passes through point k, and numOverlaps stretches it runs along twice, the first pass
   from overlap1[k] to overlap2[k] (increasing) lying on the second from overlap3[k] to
   overlap4[k] (overlap3[k] at the same place as overlap1[k]). Lines, rectangles, ellipses and
   arcs never meet themselves; a line string is met segment pair by segment pair (a sweep over
   the segment boxes), a B-spline piece by piece (pieces that turn by less than half a turn
   cannot cross themselves), a complex string member by member and member pair by member pair.
   Where neighbouring segments, pieces or members join, and the seam of a closed curve, is not
   a crossing. Parameters are the curve's own (a line string's arc length, a complex string's
   member index plus ratio). Arrays from QVAlloc, none for a count of 0 (the pointers null).
   Status 8 for another kind, 5 for a complex string holding one, 1 when the spline library
   fails, 6 when memory runs out. */
QV_API void QVTypedCurveSelfIntersect2d(const GTypedCurve2d* curve, int* numPoints, double** parsA,
                                        double** parsB, int* numOverlaps, double** overlap1,
                                        double** overlap2, double** overlap3, double** overlap4,
                                        int* status) QV_NOEXCEPT;

/* ---- curves lengthened until they meet ---------------------------------------------------- */
/* Copies of both lines, each lengthened to their crossing (the line taken as unbounded). Lines
   on one carrier meet at the end of line 1 nearest to an end of line 2 unless they already
   meet or overlap. Status 11 for parallel lines on different carriers. */
QV_API void QVLnLnExtendToInt2d(const GLine2d* line1, const GLine2d* line2, GLine2d* result1,
                                GLine2d* result2, int* status) QV_NOEXCEPT;

/* Both curves lengthened until they meet, into fresh payloads of result1 and result2 (release
   with QVGTypedCurveFreeMem2d; on failure none is left). A closed curve and curves that
   already meet are copied. Otherwise each open curve is continued at both ends by the diagonal
   of the box of both (mode 3) and cut at the crossing nearest beyond each end (an arc at the
   crossing its ends reach by the smaller sweep); curves whose continuations do not cross are
   brought to their nearest points. Status 4 when the continued curves share a stretch (two
   arcs of one ellipse are joined instead: the first grows over the second). */
QV_API void QVTCTCExtendToInt2d(const GTypedCurve2d* curve1, const GTypedCurve2d* curve2,
                                GTypedCurve2d* result1, GTypedCurve2d* result2,
                                int* status) QV_NOEXCEPT;

QV_END_C_DECLS

#endif

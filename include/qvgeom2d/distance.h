/* Distance operations between curves and points.

   Every pointer argument is required: a null one is refused with status 5 before anything is
   read or written (a null status pointer is tolerated). Non-finite coordinates are not refused
   unless a function says so: the results are then not finite. */
#ifndef QVGEOM2D_DISTANCE_H
#define QVGEOM2D_DISTANCE_H

#include <qvgeom2d/arc.h>
#include <qvgeom2d/bspline.h>
#include <qvgeom2d/ellipse.h>
#include <qvgeom2d/line.h>
#include <qvgeom2d/linestring.h>
#include <qvgeom2d/typed.h>

QV_BEGIN_C_DECLS

/* ---- a point against a curve ------------------------------------------------------------ */
/* Nearest point of the line to the point: its parameter, the foot and the distance. With
   `infinite` nonzero the line is unbounded; otherwise a parameter within the distance tolerance
   of an end, or beyond it, is that end (the start wins when both apply). */
QV_API void QVMinDistInfLnPt2d(const GLine2d* line, const GPosition2d* point, int infinite,
                               double* par, GPosition2d* foot, double* distance,
                               int* status) QV_NOEXCEPT;

/* Nearest point of the B-spline curve to the point (the global minimum over the bounded curve;
   a foot beyond an end is that end): the distance, the point and its parameter. mode 1 (other
   modes are refused by the spline library); `tolerance` is the accuracy asked for on the
   distance. Status 5 for a record without poles or knots, with a knot count other than
   numPoles + order or rational without weights; 6 when the work array is not obtained; 1 when
   the spline library refuses the curve (also a NaN or infinite point, pole or tolerance). */
QV_API void QVMinDistPtBspCv2d(const GBspCurve2d* curve, int mode, const GPosition2d* point,
                               double tolerance, double* distance, GPosition2d* nearest,
                               double* par, int* status) QV_NOEXCEPT;

/* Nearest point of the arc to the point: its ellipse angle, the point and the distance. With
   `infinite` nonzero the whole ellipse counts; otherwise a nearest point of the ellipse off the
   arc gives the nearer end (the end point unless the start is strictly nearer), with that end's
   angle, unless the arc of a non-circular ellipse holds a foot nearer than both ends by more
   than the distance tolerance (a point inside the evolute), which then wins. The arc's range
   is tested on the angle and a turn either side of it. An angle within d / |majorAxis| of the
   seam is read as the arc's own seam angle. Status 13 for a degenerate ellipse. */
QV_API void QVMinDistInfArPt2d(const GArc2d* arc, const GPosition2d* point, int infinite,
                               double* angle, GPosition2d* nearest, double* distance,
                               int* status) QV_NOEXCEPT;

/* Distance from the point to the polyline and the index of the nearest segment (the first of
   equal ones; 0 for a string of one point). Status 5 for a string without points. */
QV_API void QVLineStringMinDist2Pt2d(const GLineString2d* lineString, const GPosition2d* point,
                                     int* segment, double* distance, int* status) QV_NOEXCEPT;

/* Distance from the point to the bounded typed curve: 103, 104, 105, 112 (the nearest member;
   a nested complex string gives status 5), 115, 116, 127; another tag gives status 8. */
QV_API void QVMinDistPtTCv2d(const GTypedCurve2d* curve, const GPosition2d* point, double* distance,
                             int* status) QV_NOEXCEPT;
/* As QVMinDistPtTCv2d, with the nearest point and its parameter on the curve (on a complex
   string the chain parameter, member index plus the member's ratio). */
QV_API void QVMinDistPtTCvWithProjPoint2d(const GTypedCurve2d* curve, const GPosition2d* point,
                                          double* distance, GPosition2d* nearest, double* par,
                                          int* status) QV_NOEXCEPT;

/* ---- two curves ----------------------------------------------------------------------------
   Results: the closest point of each curve, its parameter there and the distance. "Where they
   meet" is the first meeting point, on both curves, at distance 0. */

/* Two lines; with `infinite` nonzero both unbounded. Lines that meet: the meeting point with its
   parameters. Parallel unbounded lines: the first line's start and its foot on the second.
   Bounded lines that do not meet: the nearest of, in this order, each end of the first line
   with its foot on the second (when the foot lies in the second's range), each end of the
   second with its foot on the first, then the pairs of ends; the first of equal candidates is
   kept. Parallel bounded lines facing each other therefore give the first line's start with
   its foot when that foot lies on the second line. */
QV_API void QVMinDistInfLnLn2d(const GLine2d* line1, const GLine2d* line2, int infinite,
                               GPosition2d* point1, GPosition2d* point2, double* par1, double* par2,
                               double* distance, int* status) QV_NOEXCEPT;

/* Two arcs, with `infinite` nonzero as their whole ellipses: where they meet (angles from the
   positions), else the spline library's nearest points. Status 4 when it finds none. */
QV_API void QVMinDistInfArAr2d(const GArc2d* arc1, const GArc2d* arc2, int infinite,
                               GPosition2d* point1, GPosition2d* point2, double* par1, double* par2,
                               double* distance, int* status) QV_NOEXCEPT;

/* Two typed curves of the kinds 103, 104, 105, 112, 115, 116 and 127: the spline library's
   nearest points over every pair of pieces (a complex string member by member, any other curve
   whole; the first strictly nearest pair wins), so curves that meet give their first meeting
   point at distance 0. With `infinite` nonzero both curves are first continued at both ends
   (QVTypedCurveExtendByInfOrDist2d, mode 2, distance -1) and the continued copies answer. A
   B-spline curve's parameter is the spline library's, any other the kind's parameter of the
   point (QVGTypedCurveGetParameterFromPosition2d, on the continued copy when unbounded).
   Status 5 for an empty curve, an empty complex string or one holding a complex string, and,
   unbounded, for an open complex string (the continuation has no rule for chains); 1 when
   the spline library fails or finds no pair; a kind without an exchange form is refused by the
   conversion (status 5). */
QV_API void QVMinDistInfTCTC2d(const GTypedCurve2d* curve1, const GTypedCurve2d* curve2,
                               int infinite, GPosition2d* point1, GPosition2d* point2, double* par1,
                               double* par2, double* distance, int* status) QV_NOEXCEPT;
/* An arc and a B-spline curve as the typed curves 116 and 127, by QVMinDistInfTCTC2d. */
QV_API void QVMinDistInfArCv2d(const GArc2d* arc, const GBspCurve2d* curve, int infinite,
                               GPosition2d* point1, GPosition2d* point2, double* par1, double* par2,
                               double* distance, int* status) QV_NOEXCEPT;
/* A line and a B-spline curve as the typed curves 103 and 127, by QVMinDistInfTCTC2d. */
QV_API void QVMinDistInfLnCv2d(const GLine2d* line, const GBspCurve2d* curve, int infinite,
                               GPosition2d* point1, GPosition2d* point2, double* par1, double* par2,
                               double* distance, int* status) QV_NOEXCEPT;

/* ---- distance lines ------------------------------------------------------------------------
   A distance line is a GLine2d from the closest point of the first object toward the closest
   point of the second: rootPoint that point, start 0, end the distance and direction the unit
   vector between the points; direction (1, 0) and end 0 when the distance is below the
   threshold each function names. */

/* Curve against curve through the spline library's nearest points of their exchange forms (the
   global minimum over both bounded curves; an ellipse is its whole curve). The threshold is the
   spline library's distance tolerance: curves that meet give direction (1, 0) and end 0 at
   their first meeting point along the first curve. Several nearest pairs at one distance (two
   concentric circles, parallel lines side by side): the one with the smallest parameter on the
   first curve among those the library finds. Status 4 when the library finds no pair, 1 when
   it fails, and the statuses of the conversions. */
QV_API void QVMinDistLnLnLn2d(const GLine2d* line1, const GLine2d* line2, GLine2d* result,
                              int* status) QV_NOEXCEPT;
QV_API void QVMinDistLnLnAr2d(const GLine2d* line, const GArc2d* arc, GLine2d* result,
                              int* status) QV_NOEXCEPT;
QV_API void QVMinDistLnLnEl2d(const GLine2d* line, const GEllipse2d* ellipse, GLine2d* result,
                              int* status) QV_NOEXCEPT;
QV_API void QVMinDistLnLnCv2d(const GLine2d* line, const GBspCurve2d* curve, GLine2d* result,
                              int* status) QV_NOEXCEPT;
QV_API void QVMinDistLnArAr2d(const GArc2d* arc1, const GArc2d* arc2, GLine2d* result,
                              int* status) QV_NOEXCEPT;
QV_API void QVMinDistLnArEl2d(const GArc2d* arc, const GEllipse2d* ellipse, GLine2d* result,
                              int* status) QV_NOEXCEPT;
QV_API void QVMinDistLnArCv2d(const GArc2d* arc, const GBspCurve2d* curve, GLine2d* result,
                              int* status) QV_NOEXCEPT;
QV_API void QVMinDistLnElEl2d(const GEllipse2d* ellipse1, const GEllipse2d* ellipse2,
                              GLine2d* result, int* status) QV_NOEXCEPT;
QV_API void QVMinDistLnElCv2d(const GEllipse2d* ellipse, const GBspCurve2d* curve, GLine2d* result,
                              int* status) QV_NOEXCEPT;
QV_API void QVMinDistLnCvCv2d(const GBspCurve2d* curve1, const GBspCurve2d* curve2, GLine2d* result,
                              int* status) QV_NOEXCEPT;

/* Rooted at the point, toward the curve's nearest point (bounded arc, whole ellipse, bounded
   line, typed curve as QVMinDistPtTCvWithProjPoint2d); threshold the distance tolerance. A
   point at the centre of a circle goes toward the point of angle 0. */
QV_API void QVMinDistLnArPt2d(const GArc2d* arc, const GPosition2d* point, GLine2d* result,
                              int* status) QV_NOEXCEPT;
QV_API void QVMinDistLnElPt2d(const GEllipse2d* ellipse, const GPosition2d* point, GLine2d* result,
                              int* status) QV_NOEXCEPT;
QV_API void QVMinDistLnLnPt2d(const GLine2d* line, const GPosition2d* point, GLine2d* result,
                              int* status) QV_NOEXCEPT;
QV_API void QVMinDistLnPtTCv2d(const GTypedCurve2d* curve, const GPosition2d* point,
                               GLine2d* result, int* status) QV_NOEXCEPT;

/* Rooted on the line (unbounded with `infinite` nonzero; otherwise a foot beyond an end is that
   end), toward the point; end the distance whatever it is, direction (1, 0) below 2^-52. The
   opposite sense of QVMinDistLnLnPt2d. */
QV_API void QVMinDistLnILnPt2d(const GLine2d* line, const GPosition2d* point, int infinite,
                               GLine2d* result, int* status) QV_NOEXCEPT;
/* Rooted on the line (unbounded with `infinite` nonzero, the arc then its whole ellipse), toward
   the arc: where they meet, a line of length 0 at the first meeting point; a circular arc in
   closed form (the foot of the centre, the ends of each curve against the other and the pairs
   of ends); another arc through the spline library's nearest points, an unbounded line taken
   as a segment long enough to reach past the ellipse's shadow on it (status 4 when the library
   finds no pair). Direction (1, 0) below 2^-52. */
QV_API void QVMinDistLnILnAr2d(const GLine2d* line, const GArc2d* arc, int infinite,
                               GLine2d* result, int* status) QV_NOEXCEPT;
/* As QVMinDistLnILnAr2d with the whole ellipse as the arc. */
QV_API void QVMinDistLnILnEl2d(const GLine2d* line, const GEllipse2d* ellipse, int infinite,
                               GLine2d* result, int* status) QV_NOEXCEPT;

/* ---- nearest and farthest pairs with parallel tangents --------------------------------------
   Each curve an ellipse (115), an arc (116) or a B-spline curve (127), else status 5. The
   nearest pair (minFound) and the farthest pair (maxFound) at which the line between the points
   is normal to both curves: points, parameters (each curve's own), distances, and for each
   point whether it lies on the bounded curve (minOnCurve, maxOnCurve; an ellipse and a
   B-spline always, an arc when the point is in its range).
   - A B-spline curve first or second (the pair then taken the other way round and every output
     exchanged back): the spline library's global nearest and farthest pairs start its
     common-normal solver; a nearest pair is found when the solver converges no farther than
     the start, a farthest pair when, in addition, the curvature vector at the first point
     points toward the second point and the one at the second away from the first (w . C1'' >=
     0 and w . C2'' < 0 with w from the first point to the second) and it is not the nearest
     pair. Curves that meet have no nearest pair (minFound 0).
   - Two conics, not both circles: the spline library's nearest points of the whole ellipses;
     minFound when their distance is at least the distance tolerance. The far points are the
     near points' opposites (angle + pi) on each conic; with two nearest pairs and no minimum
     found, the opposites of the mean of the two angles. maxFound 1. Status 4 when the library
     finds no pair.
   - Two circles in closed form: apart, the near points face each other along the line of the
     centres (minFound 1) and the far points are their opposites; overlapping (the sum of the
     radii above the centres' distance) minFound 0 and the far points are, on each circle, the
     point opposite the other centre. Concentric circles take the +x axis as the line of the
     centres. maxFound 1.
   Status 6 when a work array is not obtained, 1 when the spline library fails. */
QV_API void QVMinMaxDist2TypedCurvesWithParTangents(
    const GTypedCurve2d* curve1, const GTypedCurve2d* curve2, int* minFound, double* minPar1,
    double* minPar2, GPosition2d* minPoint1, GPosition2d* minPoint2, int minOnCurve[2],
    double* minDistance, int* maxFound, double* maxPar1, double* maxPar2, GPosition2d* maxPoint1,
    GPosition2d* maxPoint2, int maxOnCurve[2], double* maxDistance, int* status) QV_NOEXCEPT;

/* ---- projection ------------------------------------------------------------------------- */
/* The foot of the perpendicular from the point on the unbounded line; onLine 1 when it lies in
   the line's range (within the distance tolerance) or `extended` is nonzero, else 0. */
QV_API void QVProjectPointOnLine2d(const GPosition2d* point, const GLine2d* line, int extended,
                                   int* onLine, GPosition2d* projection, int* status) QV_NOEXCEPT;
/* The nearest point of the ellipse (a circle in closed form: a point within the distance
   tolerance of the centre goes to the point of angle 0). */
QV_API void QVProjectPointOnEllipse2d(const GPosition2d* point, const GEllipse2d* ellipse,
                                      GPosition2d* projection, int* status) QV_NOEXCEPT;
/* The nearest point of the arc's ellipse, which must lie on the arc (its angle, or a turn
   either side of it, in the arc's range widened by the distance tolerance over the major
   radius): status 11 otherwise. */
QV_API void QVProjectPointOnArc2d(const GPosition2d* point, const GArc2d* arc,
                                  GPosition2d* projection, int* status) QV_NOEXCEPT;
/* As QVProjectPointOnArc2d; with `extended` nonzero there is no range test. */
QV_API void QVProjectPointOnExtArc2d(const GPosition2d* point, const GArc2d* arc, int extended,
                                     GPosition2d* projection, int* status) QV_NOEXCEPT;
/* The nearest point of the B-spline curve (QVMinDistPtBspCv2d, the distance tolerance). A foot
   within the distance tolerance of the first or last knot, farther than the tolerance from the
   point, must still be perpendicular: status 11 when the cosine between the tangent there and
   the direction to the point exceeds the distance tolerance. */
QV_API void QVProjectPointOnCurve2d(const GPosition2d* point, const GBspCurve2d* curve,
                                    GPosition2d* projection, int* status) QV_NOEXCEPT;
/* The projection and its parameter for any kind: a line's foot must lie in its range (status
   11); an ellipse's nearest point; an arc's as QVProjectPointOnArc2d; a B-spline curve's as
   QVProjectPointOnCurve2d; a line string, rectangle or complex string by the parameter of the
   position (kept within the curve's range) and the position there. Another tag: status 8. */
QV_API void QVProjectPointOnTypeCurve2d(GPosition2d point, const GTypedCurve2d* curve,
                                        GPosition2d* projection, double* par,
                                        int* status) QV_NOEXCEPT;
/* Nearest point of the ellipse and its parameter (eccentric angle) in [0, 2 pi); a value within
   the relative tolerance of 0 or 2 pi is 0. A point within the distance tolerance of the centre
   gets parameter pi / 2 when the major radius is the longer one, else 0. Status 13 for a major or
   minor radius below the relative tolerance or NaN. */
QV_API void QVProjectPointOntoEllipEllipse2d(const GPosition2d* point, const GEllipse2d* ellipse,
                                             double* angle, GPosition2d* projection,
                                             int* status) QV_NOEXCEPT;

QV_END_C_DECLS

#endif

/* Elliptical and circular arcs: an ellipse with start and end parameters. */
#ifndef QVGEOM2D_ARC_H
#define QVGEOM2D_ARC_H

#include <qvgeom2d/ellipse.h>
#include <qvgeom2d/line.h>
QV_BEGIN_C_DECLS

typedef struct GArc2d {
  GEllipse2d ellipse; /* center, majorAxis, minorMajorRatio, orientation */
  double startAngle;  /* ellipse parameter of the start point, radians */
  double endAngle;    /* ellipse parameter of the end point (an angle, not a sweep) */
} GArc2d;

/* The arc runs from P(startAngle) to P(endAngle) on its ellipse: upward through the parameter
   (counter-clockwise) for orientation 1, passing the seam 2 pi -> 0 when endAngle <= startAngle;
   downward for orientation 0. Its sweep lies in (0, 2 pi]: equal angles are a full turn. Seam
   conventions: with orientation 1 a start at 2 pi is written 0 and an end at 0 is written 2 pi;
   with orientation 0 a start at 0 is written 2 pi and an end at 2 pi is written 0. A circular arc
   lies on a circle whose major axis is along +x, so its parameters are geometric angles.

   Every arc and circle-centre function refuses a null pointer argument with status 5 before it
   reads anything (the hooks see that failure as any other); a null status pointer is allowed.
   NaN and infinite numbers go through the arithmetic as IEEE values unless a function says
   otherwise; lengths and searches along the arc refuse them as the ellipse functions do. */

/* ---- circle centres ------------------------------------------------------------------------ */
/* Centre of the circle through three points; orientation 1 when p1 -> p2 -> p3 turns left.
   Status 5 when p2 lies on the line p1 -> p3 (collinear points); status 4 when the perpendicular
   bisectors do not cross once (p1 on p3, or points so nearly collinear that the bisectors are
   parallel to 1e-6). */
QV_API void QVCircleCenter2d(const GPosition2d* p1, const GPosition2d* p2, const GPosition2d* p3,
                             GPosition2d* centre, unsigned char* orientation,
                             int* status) QV_NOEXCEPT;
/* The two centres of the circles of `radius` through p1 and p2: centres[0] left of p1 -> p2,
   centres[1] right of it; index 0 when the hint lies left of the chord, else 1. A chord within
   the distance tolerance of the diameter gives the midpoint twice and index 0. Status 5 for a
   radius or chord below the distance tolerance, or a chord longer than the diameter by more
   than the distance tolerance (no such circle). */
QV_API void QVCentersCircleBy2PtsRad2d(const GPosition2d* p1, const GPosition2d* p2, double radius,
                                       const GPosition2d* hint, GPosition2d centres[2], int* index,
                                       int* status) QV_NOEXCEPT;
/* The centre, chosen by the hint, of a circle of `radius` through p1 and p2: a hint inside the
   bulge of the shorter arc over the chord selects the centre across the chord, a hint beyond it
   the centre on its own side. Status 5 for a chord below the distance tolerance; status 4 when
   the chord exceeds the diameter by more than the distance tolerance (within it: the midpoint). */
QV_API void QVCenterArcBy2PtsRad2d(const GPosition2d* p1, const GPosition2d* p2, double radius,
                                   const GPosition2d* hint, GPosition2d* centre,
                                   int* status) QV_NOEXCEPT;

/* ---- construction (those marked PV validate their result when post-validation is on) ------- */
/* Counter-clockwise circular arc about `centre` with the radius of the start point; the end
   point gives only the end angle. Status 5 for equal points or a start point on the centre. PV */
QV_API void QVArcByCtrStEnd2d(const GPosition2d* centre, const GPosition2d* startPoint,
                              const GPosition2d* endPoint, GArc2d* arc, int* status) QV_NOEXCEPT;
/* The ellipse with the parameters of the two points (their nearest points on it). PV */
QV_API void QVArcByEllStEnd2d(const GEllipse2d* ellipse, const GPosition2d* startPoint,
                              const GPosition2d* endPoint, GArc2d* arc, int* status) QV_NOEXCEPT;
/* The circular arc from the start point through `pointOn` to the end point, orientation from
   the turn start -> pointOn -> end; radius the mean distance of the two end points from the
   centre. Statuses of QVCircleCenter2d. */
QV_API void QVArcByStEndPtOn2d(const GPosition2d* startPoint, const GPosition2d* endPoint,
                               const GPosition2d* pointOn, GArc2d* arc, int* status) QV_NOEXCEPT;
/* Counter-clockwise circular arc whose centre lies on the line through the start point along
   (cos startAngle, sin startAngle) and on the perpendicular bisector of the two points; the
   start angle is stored as given. Status 5 for points closer than the distance tolerance or
   when the two lines do not cross once. */
QV_API void QVArcByStEndStAng2d(const GPosition2d* startPoint, const GPosition2d* endPoint,
                                double startAngle, GArc2d* arc, int* status) QV_NOEXCEPT;
/* Counter-clockwise circular arc with the angles startAngle and startAngle + sweep (less 2 pi
   above 2 pi); the centre is the crossing of the two radial lines through the points, or their
   midpoint when the lines are parallel (a half turn). Status 5 for equal points, a sweep of a
   full turn, a NaN sweep, or parallel lines without a half turn (no sweep); status 1 when the
   spline library cannot cross the lines. PV */
QV_API void QVArcByStEndStAngSwAng2d(const GPosition2d* startPoint, const GPosition2d* endPoint,
                                     double startAngle, double sweep, GArc2d* arc,
                                     int* status) QV_NOEXCEPT;
/* Circular arc from the start point to the end point sweeping `sweep` (0 < sweep < 2 pi);
   orientation 1 when start -> direction point -> end turns left or runs straight. Of the two
   circles of radius chord / (2 sin(sweep / 2)) through the points the one whose arc sweeps
   closer to `sweep` is taken (the right one on a tie); a chord within the spline library's
   distance tolerance of the diameter gives the midpoint. Status 5 for equal points, a sweep with
   |sin(sweep / 2)| below 2^-52 or a chord longer than that diameter; status 4 when the spline
   library finds no circle; 1 when it fails. PV */
QV_API void QVArcByStEndSwAngDir2d(const GPosition2d* startPoint, const GPosition2d* endPoint,
                                   double sweep, const GPosition2d* directionPoint, GArc2d* arc,
                                   int* status) QV_NOEXCEPT;
/* Circular arc of `radius` from the start point to the end point whose centre lies on the far
   side of the chord from the direction point; orientation 1 when start -> dir -> end turns left
   or runs straight. Statuses of QVCentersCircleBy2PtsRad2d. */
QV_API void QVArcByStEndRadDir2d(const GPosition2d* startPoint, double radius,
                                 const GPosition2d* endPoint, const GPosition2d* directionPoint,
                                 GArc2d* arc, int* status) QV_NOEXCEPT;
/* Circular arc of `radius` with the given orientation (nonzero: 1) about the centre on the
   hint's side of the chord (QVCentersCircleBy2PtsRad2d); angles by QVArcSetEndPoints2d. */
QV_API void QVGArcByStEndRadOrtACen2d(const GPosition2d* startPoint, const GPosition2d* endPoint,
                                      double radius, unsigned char orientation,
                                      const GPosition2d* hint, GArc2d* arc,
                                      int* status) QV_NOEXCEPT;
/* Circular arc from the start point to the end point that leaves the start point along the
   line's direction (tangent to it there). Status 5 for points closer than the distance tolerance
   or an end point on the tangent line (no single centre). */
QV_API void QVArcByTanLnTanPtEnd2d(const GLine2d* line, const GPosition2d* startPoint,
                                   const GPosition2d* endPoint, GArc2d* arc,
                                   int* status) QV_NOEXCEPT;
/* Ellipse part by QVEllipseCopy2d, then both angles. PV */
QV_API void QVArcCopy2d(const GArc2d* source, GArc2d* destination, int* status) QV_NOEXCEPT;
/* Same points, opposite sense: orientation inverted, angles exchanged. Source and destination
   may be the same record. */
QV_API void QVArcReverse2d(const GArc2d* source, GArc2d* destination, int* status) QV_NOEXCEPT;
/* Ellipse part by QVEllipseTransform2d (a mirroring transformation inverts the orientation),
   angles from the mapped end points by QVArcSetEndPoints2d. Source and destination may be the
   same record. */
QV_API void QVArcTransform2d(const GArc2d* arc, const GTransf2d* transf, GArc2d* destination,
                             int* status) QV_NOEXCEPT;

/* ---- end points and angles -------------------------------------------------------------- */
/* Moves the start (atStart nonzero) or the end to the parameter of the point. PV */
QV_API void QVArcExtendToPoint2d(GArc2d* arc, int atStart, const GPosition2d* point,
                                 int* status) QV_NOEXCEPT;
/* Angles = the ellipse parameters of the two points (in [0, 2 pi)), then the seam conventions
   with the relative tolerance: a full turn from a point back to itself is 0 -> 2 pi for
   orientation 1 and 2 pi -> 0 for orientation 0. PV */
QV_API void QVArcSetEndPoints2d(GArc2d* arc, const GPosition2d* startPoint,
                                const GPosition2d* endPoint, int* status) QV_NOEXCEPT;
/* Status 5 (arc unchanged) when the two positions are closer than the distance tolerance while
   the angles are not a whole turn apart (to the relative tolerance): an arc of no length. */
QV_API void QVArcSetAngles2d(GArc2d* arc, double startAngle, double endAngle,
                             int* status) QV_NOEXCEPT;
/* Status 5 (unchanged) unless -relative tolerance <= angle <= 2 pi + relative tolerance. */
QV_API void QVArcSetStartAngle2d(GArc2d* arc, double angle, int* status) QV_NOEXCEPT;
QV_API void QVArcSetEndAngle2d(GArc2d* arc, double angle, int* status) QV_NOEXCEPT;
/* End angle = start angle + sweep in the arc's sense (QVCalcAngleFromSweep2d); status 5 for a
   sweep outside [0, 2 pi + relative tolerance]. */
QV_API void QVArcSetSweepAngle2d(GArc2d* arc, double sweep, int* status) QV_NOEXCEPT;
/* Applies the seam conventions to angles within 1e-10 of 0 or 2 pi. */
QV_API void QVArcCheckParameter2d(GArc2d* arc, int* status) QV_NOEXCEPT;
QV_API void QVArcGetAngles2d(const GArc2d* arc, double* startAngle, double* endAngle,
                             int* status) QV_NOEXCEPT;
QV_API void QVArcGetStartAngle2d(const GArc2d* arc, double* angle, int* status) QV_NOEXCEPT;
QV_API void QVArcGetEndAngle2d(const GArc2d* arc, double* angle, int* status) QV_NOEXCEPT;
/* In (0, 2 pi]; angles a whole turn apart to within distance tolerance / larger radius, and
   equal angles, give 2 pi. */
QV_API void QVArcGetSweepAngle2d(const GArc2d* arc, double* sweep, int* status) QV_NOEXCEPT;

/* ---- fields shared with the ellipse (each forwards to the ellipse function of that name) ---- */
QV_API void QVArcGetCenter2d(const GArc2d* arc, GPosition2d* center, int* status) QV_NOEXCEPT;
QV_API void QVArcSetCenter2d(GArc2d* arc, const GPosition2d* center, int* status) QV_NOEXCEPT;
QV_API void QVArcGetMajorAxis2d(const GArc2d* arc, GVector2d* majorAxis, int* status) QV_NOEXCEPT;
/* As QVEllipseSetMajorAxis2d: keeps the minor radius. */
QV_API void QVArcSetMajorAxis2d(GArc2d* arc, const GVector2d* majorAxis, int* status) QV_NOEXCEPT;
QV_API void QVArcGetMinorAxis2d(const GArc2d* arc, GVector2d* minorAxis, int* status) QV_NOEXCEPT;
QV_API void QVArcGetMajorRadius2d(const GArc2d* arc, double* radius, int* status) QV_NOEXCEPT;
/* As QVEllipseSetMajorRadius2d: keeps the direction and the minor radius. */
QV_API void QVArcSetMajorRadius2d(GArc2d* arc, double radius, int* status) QV_NOEXCEPT;
QV_API void QVArcGetMinorRadius2d(const GArc2d* arc, double* radius, int* status) QV_NOEXCEPT;
QV_API void QVArcSetMinorRadius2d(GArc2d* arc, double radius, int* status) QV_NOEXCEPT;
QV_API void QVArcGetOrientation2d(const GArc2d* arc, unsigned char* orientation,
                                  int* status) QV_NOEXCEPT;
/* Any nonzero byte is stored as 1; the angles are kept, so the arc becomes the other piece of
   its ellipse between the same end points. */
QV_API void QVArcSetOrientation2d(GArc2d* arc, unsigned char orientation, int* status) QV_NOEXCEPT;
/* 1 when the ratio is within the relative tolerance of 1. */
QV_API void QVArcIsCircular2d(const GArc2d* arc, int* isCircle, int* status) QV_NOEXCEPT;

/* ---- points and parameterization --------------------------------------------------------- */
QV_API void QVArcGetEndPoints2d(const GArc2d* arc, GPosition2d* startPoint, GPosition2d* endPoint,
                                int* status) QV_NOEXCEPT;
/* whichEnd nonzero: the end point; zero: the start point. */
QV_API void QVArcGetEndPoint2d(const GArc2d* arc, int whichEnd, GPosition2d* point,
                               int* status) QV_NOEXCEPT;
/* P(t) for any t. */
QV_API void QVArcGetPositionFromParameter2d(const GArc2d* arc, double t, GPosition2d* position,
                                            int* status) QV_NOEXCEPT;
/* The ellipse parameter of the position; a position, or its foot on the ellipse, within the
   distance tolerance of an end point gives that end's angle (the start wins). */
QV_API void QVArcGetParameterFromPosition2d(const GArc2d* arc, const GPosition2d* position,
                                            double* t, int* status) QV_NOEXCEPT;
/* The parameter at `ratio` of the arc's sweep from the start angle, in the arc's sense; ratios
   within the relative tolerance of 0 or 1 give the start or end angle exactly, ratios above 1
   go on past the end. Equal angles count as a full turn. Status 5 for a negative or NaN ratio
   (returned without the hooks) and for a ratio whose sweep passes a full turn. */
QV_API void QVArcGetParameterFromRatio2d(const GArc2d* arc, double ratio, double* t,
                                         int* status) QV_NOEXCEPT;
QV_API void QVArcGetPositionFromRatio2d(const GArc2d* arc, double ratio, GPosition2d* position,
                                        int* status) QV_NOEXCEPT;
/* The sweep from the start angle to t over the arc's sweep (above 1 for t off the arc); within
   the relative tolerance of the start or end angle exactly 0 or 1. Status 1 for an arc whose two
   angles coincide; angles a whole turn apart whose sweep reads as none (2 pi -> 0 for
   orientation 1) are the full circle. */
QV_API void QVArcGetRatioFromParameter2d(const GArc2d* arc, double t, double* ratio,
                                         int* status) QV_NOEXCEPT;
QV_API void QVArcGetRatioFromPosition2d(const GArc2d* arc, const GPosition2d* position,
                                        double* ratio, int* status) QV_NOEXCEPT;
/* The parameter and foot of the position on the arc's ellipse, and code 1 (on the curve, in the
   arc's range), 2 (on the curve, outside the range), -1 (off the curve, projecting into the
   range) or -2 (off and outside). The range is widened by the distance tolerance over the mean
   radius. */
QV_API void QVArcIsPositionOnArc2d(const GArc2d* arc, const GPosition2d* position,
                                   double* parameter, GPosition2d* foot, int* code,
                                   int* status) QV_NOEXCEPT;

/* ---- lengths ----------------------------------------------------------------------------- */
/* Length from startAngle to endAngle in the arc's sense (QVArcLengthOfEllipseParameter2d: status
   5 for a NaN or infinite angle). */
QV_API void QVArcGetLength2d(const GArc2d* arc, double* length, int* status) QV_NOEXCEPT;
/* The point halfway along the arc: for a circular arc at half the sweep from the start angle;
   for an elliptical arc at half its length, measured on its B-spline form (status 1 when the
   spline library cannot measure it; the conversion's own statuses). */
QV_API void QVArcGetMidPoint2d(const GArc2d* arc, GPosition2d* point, int* status) QV_NOEXCEPT;
/* Length along the arc between two of its points (in either order; 0 for the same point).
   Status 5 when a point's parameter lies off the arc by more than 1e-6 rad; a point within that
   outside an end is measured where it lies, the short way. */
QV_API void QVFindDistanceOfTwoPointOnArc2d(const GArc2d* arc, GPosition2d point1,
                                            GPosition2d point2, double* distance,
                                            int* status) QV_NOEXCEPT;
/* The point at `distance` along the arc's ellipse from the point `from`, in the arc's sense
   (direction 1) or against it (-1), as QVFindPointAlongEllipse2d; beyond = 1 when it lies off
   the arc (its parameter out of range by more than the distance tolerance as an angle). */
QV_API void QVFindPointAlongArc2d(const GArc2d* arc, GPosition2d from, int direction,
                                  double distance, GPosition2d* point, double* parameter,
                                  int* beyond, int* status) QV_NOEXCEPT;

/* ---- in-range tests ------------------------------------------------------------------------ */
/* 1 when t lies on the arc from startAngle to endAngle in the sense of `orientation`, widened by
   `tolerance` at both ends. An angle exactly 0 or 2 pi marks an arc on the seam: its range then
   never wraps, and t within the tolerance of 0 or 2 pi is in range. t is not reduced into
   [0, 2 pi] first. */
QV_API void QVArcIsParameterInRange2d(double startAngle, double endAngle, unsigned char orientation,
                                      double t, double tolerance, int* inRange,
                                      int* status) QV_NOEXCEPT;
/* 1 when both t1 and t2 are in range (t2 is tested only when t1 is). */
QV_API void QVArcIsParIntvInRange2d(double startAngle, double endAngle, unsigned char orientation,
                                    double t1, double t2, double tolerance, int* inRange,
                                    int* status) QV_NOEXCEPT;

/* ---- validation ------------------------------------------------------------------------------ */
QV_API void QVArcValid2d(const GArc2d* arc, int* valid, int* status) QV_NOEXCEPT;

QV_END_C_DECLS

#endif

/* Relations between curves: the yes/no answers of design constraints (concentric, parallel,
   colinear, equal, perpendicular, tangent) within the library's tolerances. d is the distance
   tolerance, read at each call. Flags are 1 for yes and 0 for no, with further values where a
   function states them. A point argument whose coordinates are both 1e30 (QV_NO_POINT) means
   that no point is given and the function finds the candidate points itself.

   Every pointer argument is required: a null one is refused with status 5 before anything is
   read or written (a null status pointer is tolerated). */
#ifndef QVGEOM2D_RELATION_H
#define QVGEOM2D_RELATION_H

#include <qvgeom2d/arc.h>
#include <qvgeom2d/ellipse.h>
#include <qvgeom2d/line.h>
#include <qvgeom2d/typed.h>

QV_BEGIN_C_DECLS

/* The coordinate of a point that is not given. */
#define QV_NO_POINT 1e30

/* ---- lines and conic centres ------------------------------------------------------------- */
/* 1 when the centres are closer than d. */
QV_API void QVTwoArcsConcentric2d(const GArc2d* arc1, const GArc2d* arc2, int* concentric,
                                  int* status) QV_NOEXCEPT;
QV_API void QVTwoEllipsesConcentric2d(const GEllipse2d* ellipse1, const GEllipse2d* ellipse2,
                                      int* concentric, int* status) QV_NOEXCEPT;
QV_API void QVArcEllipseConcentric2d(const GArc2d* arc, const GEllipse2d* ellipse, int* concentric,
                                     int* status) QV_NOEXCEPT;
/* 1 when the normalised directions are parallel or opposite (OvVectorsParallel: the sine of
   the angle between them at most the relative tolerance). */
QV_API void QVTwoLnsParallel2d(const GLine2d* line1, const GLine2d* line2, int* parallel,
                               int* status) QV_NOEXCEPT;
/* 1 when the lines are parallel and line1's root point lies on the unbounded line2 (within
   d). */
QV_API void QVTwoLnsColinear2d(const GLine2d* line1, const GLine2d* line2, int* colinear,
                               int* status) QV_NOEXCEPT;
/* 1 when the point lies on the unbounded line (within d). */
QV_API void QVLnPtColinear2d(const GLine2d* line, const GPosition2d* point, int* colinear,
                             int* status) QV_NOEXCEPT;

/* ---- equality ---------------------------------------------------------------------------- */
/* 1 when the curves have the same tag and are equal field by field within d: a line's start
   and end points (the sense counts); a line string's point count, form, scope and points; a
   rectangle's ratio, anchor and width vector; an ellipse's major radius, ratio, orientation,
   centre and major axis (compared as a vector, so the same parameterization); an arc's start
   and end angles and then its ellipse; a B-spline's order, counts, form, rational flag, scope,
   knots, poles (closer than d) and weights; a complex string's members in turn. 0 for
   different tags. Status 5 (and 0) for another kind, a member that is itself a complex string
   or an empty curve. */
QV_API int QVTwoGTypedCurvesEqual2d(const GTypedCurve2d* curve1, const GTypedCurve2d* curve2,
                                    int* status) QV_NOEXCEPT;
/* 1 when one curve lies on the other within `tolerance`. first and last start as the parameter
   ranges of curve1 and curve2; when the curves overlap along a stretch bounded by ends of
   either curve they receive that stretch's two ends as parameters on curve1 (first) and on
   curve2 (last), in the order found. Curves equal field by field answer 1 at once; two closed
   curves answer by positions of curve1 tested against curve2; otherwise the ends of each
   curve that lie within `tolerance` of the other give the overlap, and positions along the
   overlapped piece (evenly spaced in parameter, 5 on a line, 2n - 1 on a polyline of n points,
   more on curved kinds) are tested against the other curve; curves that share only a stretch
   answer 1 with that stretch. Statuses of the distance and
   split functions (5 for an empty curve or unsupported kind). */
QV_API void QVTwoGTypedCurvesGeomEqual2d(const GTypedCurve2d* curve1, const GTypedCurve2d* curve2,
                                         double tolerance, int* equal, double first[2],
                                         double last[2], int* status) QV_NOEXCEPT;

/* ---- perpendicular and tangent ----------------------------------------------------------- */
/* With `extend` nonzero both curves are first continued without bound in that mode
   (QVTypedCurveExtendByInfOrDist2d, distance -1); tangents are taken with arcs as their whole
   ellipses. Point given: result 1 when |T1 . T2| < tolerance for the unit tangents at the
   point's parameters on both curves. Point not given: at each intersection point of the curves
   (or, with none, at each end of their overlaps) |T1 . T2| is taken, the point of the smallest
   is written to `point` (for a line and a circular arc, the first crossing on both bounded
   curves when they are perpendicular), and the result is 1 when it is below tolerance, else 2
   when the curves cross, else 0. */
QV_API void QVTwoGTypedCurvesPerpendicular2d(const GTypedCurve2d* curve1,
                                             const GTypedCurve2d* curve2, int extend,
                                             double tolerance, GPosition2d* point, int* result,
                                             int* status) QV_NOEXCEPT;
/* Tangent: the unit tangents parallel within 1000 d (|T1 x T2|). Point given: both curves must
   pass within d of it (else status 5 and 0), and the tangents there decide. Point not given:
   two lines are tangent when they are colinear; a single line is first lengthened at both
   ends by the diagonal of the box holding both curves; then curves that overlap are tangent,
   curves that do not meet are not, two ellipses meeting once are, and otherwise the first
   meeting point where the tangents are parallel makes them tangent. */
QV_API void QVTwoGTypedCurvesTangent2d(const GTypedCurve2d* curve1, const GTypedCurve2d* curve2,
                                       GPosition2d point, int* tangent, int* status) QV_NOEXCEPT;

/* Tangency of curves continued without bound when `extend` is nonzero (as in
   QVTwoGTypedCurvesPerpendicular2d), within `tolerance` (positive; with a B-spline among the
   curves a tolerance above 1 becomes at most 0.001 of the shorter approximate length). Point
   given: both curves pass within the tolerance of it, the feet of the point on them lie within
   the tolerance of each other and |T1 x T2| < tolerance there (tangent 1); the point is left
   as it is. Point not given: the curves are intersected with the distance tolerance set to
   `tolerance` and the fit tolerance to 12 times it (both put back before the call returns,
   on every path); an overlap gives tangent 1 and its first end in `point`; otherwise, when
   they meet, `point` receives the meeting point where the unit tangents come closest to
   parallel, tangent 1 when |T1 x T2| < tolerance there, else 2 (they cross) unless two
   meeting points closer than 15 times the tolerance hold between them a point of curve2 whose
   tangent is parallel to their chord and which lies within the tolerance of curve1 (tangent
   1, that point). */
QV_API void QVIsTwoInfTypedCurvesTangent2d(const GTypedCurve2d* curve1, const GTypedCurve2d* curve2,
                                           int extend, double tolerance, GPosition2d* point,
                                           int* tangent, int* status) QV_NOEXCEPT;

/* ---- tangent direction ------------------------------------------------------------------ */
/* The point of the curve nearest to `nearPoint` where its tangent is parallel (or opposite)
   to `direction`, with found 1; found 0 and the point unchanged when there is none. A line
   answers when it runs parallel (the sine below 1e-6): the near point's foot, kept within the
   ends. An ellipse answers in closed form; an arc on its whole ellipse, found 2 when the point
   lies off the arc; a B-spline curve by a search along it. A rectangle uses the side that
   runs along the direction (the sine below 1e-6, positive dot product): the near point's foot
   on it, or the corner it passes (by more than 1e-6); status 5 when no side runs along it.
   Status 5 for a zero direction or an empty curve; 8 for line strings, complex strings and
   other kinds. */
QV_API void QVTypedCurvePtGivenTangent2d(const GTypedCurve2d* curve, const GPosition2d* nearPoint,
                                         const GVector2d* direction, int* found, GPosition2d* point,
                                         int* status) QV_NOEXCEPT;

QV_END_C_DECLS

#endif

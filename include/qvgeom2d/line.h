/* Bounded lines: position(t) = rootPoint + t * direction for t from start to end. */
#ifndef QVGEOM2D_LINE_H
#define QVGEOM2D_LINE_H

#include <qvgeom2d/base.h>
QV_BEGIN_C_DECLS

typedef struct GLine2d {
  GPosition2d rootPoint;   /* the point of parameter 0 */
  GUnitVector2d direction; /* unit vector of the line's sense */
  double start;            /* parameter of the start point */
  double end;              /* parameter of the end point */
} GLine2d;

/* Every line function refuses a null pointer argument with status 5 before it reads anything
   (the hooks see that failure as any other); a null status pointer is allowed. NaN and infinite
   numbers go through the arithmetic as IEEE values (a NaN parameter gives a NaN position, a NaN
   start or end is not refused by the setters) unless a function says otherwise. */

/* ---- construction (each validates its result when post-validation is on) ------------------ */
/* From point 1 to point 2. Points closer than the distance tolerance give the degenerate line:
   rootPoint = point 1, direction (1, 0), start = end = 0. Status 10 (the line still built) when
   an end point lies farther than the working domain from the origin. */
QV_API void QVLineByPtPt2d(GLine2d* line, const GPosition2d* p1, const GPosition2d* p2,
                           int* status) QV_NOEXCEPT;
/* From a point along (cos angle, sin angle) for `length`. */
QV_API void QVLineByPtAngLen2d(GLine2d* line, const GPosition2d* point, double angle, double length,
                               int* status) QV_NOEXCEPT;
/* From point 1 along (cos angle, sin angle), as long as the distance of the two points. */
QV_API void QVLineByPtPtAng2d(GLine2d* line, const GPosition2d* p1, const GPosition2d* p2,
                              double angle, int* status) QV_NOEXCEPT;
/* From point 1 toward point 2 for `length` (negative: away from point 2); a length of 0 or NaN
   ends the line at point 2. */
QV_API void QVLineByPtPtLen2d(GLine2d* line, const GPosition2d* p1, const GPosition2d* p2,
                              double length, int* status) QV_NOEXCEPT;
/* Direction stored as given. Status 5 (line not written) if start > end or a coordinate of the
   point lies beyond the working domain. */
QV_API void QVLineByPtDirStEnd2d(GLine2d* line, const GPosition2d* point,
                                 const GUnitVector2d* direction, double start, double end,
                                 int* status) QV_NOEXCEPT;
/* As QVLineByPtPt2d. */
QV_API void QVLineSetEndPoints2d(GLine2d* line, const GPosition2d* p1, const GPosition2d* p2,
                                 int* status) QV_NOEXCEPT;
QV_API void QVLineCopy2d(const GLine2d* source, GLine2d* destination, int* status) QV_NOEXCEPT;
/* Same points, opposite sense; source and destination may be the same record. */
QV_API void QVGLineReverse2d(const GLine2d* source, GLine2d* destination, int* status) QV_NOEXCEPT;
/* Root point mapped; direction mapped by the matrix alone (neither scaled nor normalised);
   start and end scaled. */
QV_API void QVLineTransform2d(const GLine2d* line, const GTransf2d* transf, GLine2d* destination,
                              int* status) QV_NOEXCEPT;

/* ---- extension (atStart nonzero: the start end) ------------------------------------------- */
/* A negative distance shortens, never past the other end; a NaN distance changes nothing. */
QV_API void QVLineExtendDistance2d(GLine2d* line, int atStart, double distance,
                                   int* status) QV_NOEXCEPT;
/* To the projection of the point, never past the other end. */
QV_API void QVLineExtendToPoint2d(GLine2d* line, int atStart, const GPosition2d* point,
                                  int* status) QV_NOEXCEPT;

/* ---- fields ------------------------------------------------------------------------------- */
QV_API void QVLineGetRootPoint2d(const GLine2d* line, GPosition2d* point, int* status) QV_NOEXCEPT;
QV_API void QVLineSetRootPoint2d(GLine2d* line, const GPosition2d* point, int* status) QV_NOEXCEPT;
QV_API void QVLineGetDirectionVector2d(const GLine2d* line, GUnitVector2d* direction,
                                       int* status) QV_NOEXCEPT;
/* Stored as given, not normalised. */
QV_API void QVLineSetDirectionVector2d(GLine2d* line, const GUnitVector2d* direction,
                                       int* status) QV_NOEXCEPT;
QV_API void QVLineGetStartParameter2d(const GLine2d* line, double* start, int* status) QV_NOEXCEPT;
QV_API void QVLineGetEndParameter2d(const GLine2d* line, double* end, int* status) QV_NOEXCEPT;
QV_API void QVLineGetParameterRange2d(const GLine2d* line, double* start, double* end,
                                      int* status) QV_NOEXCEPT;
/* Status 5, line unchanged, if start > end. */
QV_API void QVLineSetStartParameter2d(GLine2d* line, double start, int* status) QV_NOEXCEPT;
/* Status 5, line unchanged, if end < start. */
QV_API void QVLineSetEndParameter2d(GLine2d* line, double end, int* status) QV_NOEXCEPT;

/* ---- points, length, angle ------------------------------------------------------------------ */
QV_API void QVLineGetEndPoints2d(const GLine2d* line, GPosition2d* startPoint,
                                 GPosition2d* endPoint, int* status) QV_NOEXCEPT;
/* whichEnd nonzero: the end point; zero: the start point. */
QV_API void QVLineGetEndPoint2d(const GLine2d* line, int whichEnd, GPosition2d* point,
                                int* status) QV_NOEXCEPT;
QV_API void QVLineGetLength2d(const GLine2d* line, double* length, int* status) QV_NOEXCEPT;
/* Angle of the end point seen from the start point, in (-pi, pi]; 0 for a zero-length line. */
QV_API void QVLineGetAngle2d(const GLine2d* line, double* angle, int* status) QV_NOEXCEPT;
QV_API void QVLineGetApproxMidPoint2d(const GLine2d* line, GPosition2d* point,
                                      int* status) QV_NOEXCEPT;

/* ---- parameterization ------------------------------------------------------------------------ */
/* Any t, also outside [start, end]. */
QV_API void QVLineGetPositionFromParameter2d(const GLine2d* line, double t, GPosition2d* position,
                                             int* status) QV_NOEXCEPT;
/* Parameter of the orthogonal projection; within the distance tolerance of an end it snaps to
   that end (the start wins when both apply). */
QV_API void QVLineGetParameterFromPosition2d(const GLine2d* line, const GPosition2d* position,
                                             double* t, int* status) QV_NOEXCEPT;
/* Ratio clamped to [0, 1]; NaN counts as 0. */
QV_API void QVLineGetPositionFromRatio2d(const GLine2d* line, double ratio, GPosition2d* position,
                                         int* status) QV_NOEXCEPT;
/* Status 2 for a position beyond an end by more than the distance tolerance (ratio 0 before the
   start); ratio 0 for a line shorter than the distance tolerance. */
QV_API void QVLineGetRatioFromPosition2d(const GLine2d* line, const GPosition2d* position,
                                         double* ratio, int* status) QV_NOEXCEPT;

/* ---- relations to a point ------------------------------------------------------------------- */
/* The line from the point along the direction turned by +90 degrees, start 0, end 1. */
QV_API void QVLineGetPerp2d(const GLine2d* line, const GPosition2d* point, GLine2d* perpendicular,
                            int* status) QV_NOEXCEPT;
/* Foot of the perpendicular on the unbounded line and the distance to it. */
QV_API void QVLineGetDistancePtToLine2d(const GLine2d* line, const GPosition2d* point,
                                        GPosition2d* foot, double* distance,
                                        int* status) QV_NOEXCEPT;
/* 1 when the point lies on the unbounded line. */
QV_API void QVLineIsPointOn2d(const GLine2d* line, const GPosition2d* point, int* on,
                              int* status) QV_NOEXCEPT;
/* code 1: on the line and within the ends (distance tolerance); 2: on the unbounded line
   beyond an end; -1: off the line, projection within the ends; -2: off and beyond. */
QV_API void QVLineIsPositionOnLine2d(const GLine2d* line, const GPosition2d* position,
                                     double* parameter, GPosition2d* projection, int* code,
                                     int* status) QV_NOEXCEPT;
QV_API void QVLineHorizontal2d(const GLine2d* line, int* horizontal, int* status) QV_NOEXCEPT;
QV_API void QVLineVertical2d(const GLine2d* line, int* vertical, int* status) QV_NOEXCEPT;
QV_API void QVLnTwoPtsHorizontal2d(const GPosition2d* p1, const GPosition2d* p2, int* horizontal,
                                   int* status) QV_NOEXCEPT;
QV_API void QVLnTwoPtsVertical2d(const GPosition2d* p1, const GPosition2d* p2, int* vertical,
                                 int* status) QV_NOEXCEPT;
/* fromPoint + distance * (+-direction), the sign chosen so that the step points from the root
   point toward the reference point. */
QV_API void QVPointAlongLine2d(const GLine2d* line, const GPosition2d* fromPoint,
                               const GPosition2d* referencePoint, double distance,
                               GPosition2d* result, int* status) QV_NOEXCEPT;

/* ---- validation ------------------------------------------------------------------------------ */
QV_API void QVLineValid2d(const GLine2d* line, int* valid, int* status) QV_NOEXCEPT;

QV_END_C_DECLS

#endif

/* Line strings (polylines), parameterized by arc length from the first point.

   Every function refuses a null required pointer with status 5 before it reads anything; a
   pointer that may be null says so. A record whose numPoints is negative, or positive with a null
   pPoints, has no points to read: status 5 in every function that reads them. Numbers that are
   not finite run through the arithmetic: NaN or infinite coordinates or parameters give NaN or
   infinite results (status 0) unless a function says otherwise, and never a crash or a hang. */
#ifndef QVGEOM2D_LINESTRING_H
#define QVGEOM2D_LINESTRING_H

#include <qvgeom2d/base.h>
#include <qvgeom2d/line.h>
QV_BEGIN_C_DECLS

typedef struct GLineString2d {
  GPosition2d* pPoints; /* numPoints points, from QVAlloc, owned by the record */
  int32_t numPoints;
  unsigned char form;  /* form code */
  unsigned char scope; /* scope code */
} GLineString2d;

/* ---- memory and construction ------------------------------------------------------------- */
/* A new record (QVAlloc; release with QVLineStringFree2d) with room for numPoints points
   (pPoints null for 0), form and scope 0. Status 5 for a negative count; status 6 when memory
   runs out. On failure nothing stays allocated and *lineString is null. */
QV_API void QVLineStringAlloc2d(GLineString2d** lineString, int numPoints, int* status) QV_NOEXCEPT;
/* Sets numPoints and allocates an array of that many points (an array already there is not
   released). 0 points: pPoints null. Status 5 for a negative count; 6 when memory runs out
   (pPoints null, numPoints 0). */
QV_API void QVLineString2dAllocMem(int numPoints, GLineString2d* lineString,
                                   int* status) QV_NOEXCEPT;
/* A new array holding a copy of the points, then form and scope classified. Status 5 for null
   points or a count below 1; 6 when memory runs out. On any failure the new array is released
   and the record left with pPoints null and numPoints 0. */
QV_API void QVLineStringByNumPtsPts2d(GLineString2d* lineString, int numPoints,
                                      const GPosition2d* points, int* status) QV_NOEXCEPT;
/* Copies numPoints, the points (into the destination's existing array, which the caller has
   sized), form and scope. Status 5 if either record has no array. */
QV_API void QVLineStringCopy2d(const GLineString2d* source, GLineString2d* destination,
                               int* status) QV_NOEXCEPT;
/* Releases the points: pPoints null, numPoints 0. Hooks are called only when there was
   nothing to release. `lineString` may be null (nothing to release). */
QV_API void QVLineStringFreePoints2d(GLineString2d* lineString, int* status) QV_NOEXCEPT;
/* Releases the points and the record itself (a record from QVLineStringAlloc2d).
   `lineString` may be null (nothing to release). */
QV_API void QVLineStringFree2d(GLineString2d* lineString, int* status) QV_NOEXCEPT;

/* ---- form and scope ---------------------------------------------------------------------- */
/* scope by QVSetScope2d; form 1 (open), 2 when the first and last points are closer than the
   distance tolerance (scope not 3), 3 when, with at least 3 points, the string also leaves the
   seam in the direction in which it arrives. */
QV_API void QVLineStringSetProperties2d(GLineString2d* lineString, int* status) QV_NOEXCEPT;

/* ---- points ------------------------------------------------------------------------------ */
/* Replaces point `index` and classifies form and scope again. Status 5 unless the index is
   below numPoints. */
QV_API void QVLineStringSetPoint2d(GLineString2d* lineString, int index, const GPosition2d* point,
                                   int* status) QV_NOEXCEPT;
/* Status 5 unless the index is below numPoints (hooks only then). */
QV_API void QVLineStringGetPoint2d(const GLineString2d* lineString, int index, GPosition2d* point,
                                   int* status) QV_NOEXCEPT;
/* The record's own array (not a copy). */
QV_API void QVLineStringGetPoints2d(const GLineString2d* lineString, GPosition2d** points,
                                    int* status) QV_NOEXCEPT;
QV_API void QVLineStringGetNumPoints2d(const GLineString2d* lineString, int* numPoints,
                                       int* status) QV_NOEXCEPT;
QV_API void QVLineStringGetScope2d(const GLineString2d* lineString, unsigned char* scope,
                                   int* status) QV_NOEXCEPT;
/* 0 for fewer than 3 points; otherwise 1 when form > 1, or, for form 0, when the first and last
   points are equal within the distance tolerance. */
QV_API void QVLineStringIsClosed2d(const GLineString2d* lineString, int* closed,
                                   int* status) QV_NOEXCEPT;
/* Status 1 for a string without points. */
QV_API void QVLineStringGetEndPoints2d(const GLineString2d* lineString, GPosition2d* first,
                                       GPosition2d* last, int* status) QV_NOEXCEPT;

/* ---- parameterization: arc length from the first point ---------------------------------- */
/* Sum of the segment lengths (0 for fewer than 2 points). */
QV_API void QVLineStringGetLength2d(const GLineString2d* lineString, double* length,
                                    int* status) QV_NOEXCEPT;
/* 0 and the length. */
QV_API void QVLineStringGetParameterRange2d(const GLineString2d* lineString, double* start,
                                            double* end, int* status) QV_NOEXCEPT;
/* The distance tolerance. `lineString` is not read and may be null. */
QV_API void QVLineStringGetParameterTolerance2d(const GLineString2d* lineString, double* tolerance,
                                                int* status) QV_NOEXCEPT;
/* The first point for t below the distance tolerance (negative t included), the last point
   beyond the length and for a NaN t. Status 5 for a string without points. */
QV_API void QVLineStringGetPositionFromParameter2d(const GLineString2d* lineString, double t,
                                                   GPosition2d* position, int* status) QV_NOEXCEPT;
/* Parameter of the position's foot on the nearest segment, plus the lengths of the segments
   before it: a position nearest to a corner gets the corner's parameter. Beyond the two ends
   of an open string the foot on the end segment's line is taken, so the parameter is not
   clamped to [0, length] there. Segments after the first that are
   shorter than the distance tolerance are passed over and their length is not counted. One
   point: 0. Status 5 for a string without points. */
QV_API void QVLineStringGetParameterFromPosition2d(const GLineString2d* lineString,
                                                   const GPosition2d* position, double* t,
                                                   int* status) QV_NOEXCEPT;
/* ratio within the relative tolerance e of 0 (0 <= ratio <= e): the first point; at or above
   1 - e: the last point; in between: the position of ratio * length. One point: that point.
   Status 1 and (0, 0) for a negative or NaN ratio and for a string without points. */
QV_API void QVLineStringGetPositionFromRatio2d(const GLineString2d* lineString, double ratio,
                                               GPosition2d* position, int* status) QV_NOEXCEPT;
/* The parameter of the nearest segment's projection over the length of the counted segments;
   not clamped. One point, or a string shorter than the distance tolerance: 0. Status 5 for a
   string without points. */
QV_API void QVLineStringGetRatioFromPosition2d(const GLineString2d* lineString,
                                               const GPosition2d* position, double* ratio,
                                               int* status) QV_NOEXCEPT;
/* The point at `distance` from the parameter of `from`, forward (direction 1) or backward (-1);
   the unwrapped parameter is written to *parameter. Status 5 for another direction, a distance
   whose size is above the length (NaN included), or, on an open string (form 0 or 1), a
   parameter beyond either end by more than the distance tolerance; a closed string wraps by one
   length, and status 5 when that does not bring the parameter onto it (a from point that is not
   a number, or one projecting beyond an end by more than the length). */
QV_API void QVFindPointAlongLineString2d(const GLineString2d* lineString, GPosition2d from,
                                         int direction, double distance, GPosition2d* point,
                                         double* parameter, int* status) QV_NOEXCEPT;

/* ---- segments, editing ------------------------------------------------------------------- */
/* Segment `index` (from point index to point index + 1) as a bounded line. Status 5 unless the
   string has at least 2 points and 0 <= index <= numPoints - 2. */
QV_API void QVLineStringGetLine2d(GLineString2d lineString, int index, GLine2d* line,
                                  int* status) QV_NOEXCEPT;
/* Points in reverse order; numPoints, form and scope copied. In place when source and
   destination are the same record; otherwise into the destination's existing array (sized by
   the caller). Status 5 if either record has no array. */
QV_API void QVLineStringReverse2d(const GLineString2d* source, GLineString2d* destination,
                                  int* status) QV_NOEXCEPT;
/* Every point mapped to scale * (matrix * p) + translation, then form and scope classified.
   A destination without an array gets one (status 6 when memory runs out); an existing array
   must have room for the source's points. */
QV_API void QVLineStringTransform2d(const GLineString2d* source, const GTransf2d* transf,
                                    GLineString2d* destination, int* status) QV_NOEXCEPT;
/* Least and greatest of dot(p - origin, unit(direction)) over the points; code 2 when they
   differ, else 1. A direction without length (or not finite) has the unit vector (0, 0), so
   both are 0. Status 5 for a string without points. */
QV_API void QVLineStringExtrema2d(const GLineString2d* lineString, const GPosition2d* origin,
                                  const GVector2d* direction, unsigned char* code, double* min,
                                  double* max, int* status) QV_NOEXCEPT;
/* The piece between parameters t1 and t2 (both clamped to [0, length]) into the destination's
   array, which must hold numPoints + 1 points; on a closed string t1 > t2 runs across the seam,
   on an open one the parameters are swapped. The destination may be the source itself; then a
   piece of more than numPoints points (across the seam) gives status 5, the source unchanged.
   Status 5 when the parameters are closer than the distance tolerance (across the seam: the
   length from t1 round to t2) or a record has no array; 6 when memory runs out. */
QV_API void QVExtractLineString2d(const GLineString2d* lineString, double t1, double t2,
                                  GLineString2d* destination, int* status) QV_NOEXCEPT;

/* ---- sorting points ---------------------------------------------------------------------- */
/* Points sorted counter-clockwise by their angle about the centre (from +x); points at the
   centre or repeating a kept point within the distance tolerance are left out, *numOut says how
   many remain. `sorted` has room for `count` points. Status 5 for null points or fewer than 2;
   6 for a null output (numOut or sorted) or when memory runs out; 1 when the sort fails (points
   or centre not finite included). */
QV_API void QVPolarSortPoints2d(int count, const GPosition2d* points, GPosition2d centre,
                                int* numOut, GPosition2d* sorted, int* status) QV_NOEXCEPT;
/* params[i] = dot(points[i] - origin, unit(direction)); order = indices by ascending parameter
   (equal ones in input order); first = the position in `order` of the first parameter >= 0, or
   -1 when there is none. A direction without length (or not finite) has the unit vector (0, 0):
   every parameter is 0. Status 5 for a count below 1; 1 when the sort fails. */
QV_API void QVPointsSortOnLine2d(const GPosition2d* origin, const GVector2d* direction, int count,
                                 const GPosition2d* points, double* params, int* order, int* first,
                                 int* status) QV_NOEXCEPT;

/* ---- validation -------------------------------------------------------------------------- */
QV_API void QVLineStringValid2d(const GLineString2d* lineString, int* valid,
                                int* status) QV_NOEXCEPT;

QV_END_C_DECLS

#endif

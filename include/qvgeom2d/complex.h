/* Complex strings and boundaries. A complex string is an ordered chain of typed curves, each
   member starting where the previous one ends; a boundaries record is a list of complex strings
   that together bound a region (an outer loop and its holes).

   The chain parameter runs over [0, numCurves]: member i covers [i, i + 1]. A chain parameter p
   selects member m = trunc(p) (the last member when p equals numCurves); a parameter whose
   member index falls below 0 or above numCurves is refused with status 5 wherever it is used.

   A complex string owns its member array and every member's payload; a boundaries record owns
   its loops. Members are never complex strings themselves. A null required pointer gives
   status 5, and so does a record whose members or loops cannot be read where they would be:
   a positive count without its array, or a count above INT32_MAX (a negative count stored in
   the unsigned field). */
#ifndef QVGEOM2D_COMPLEX_H
#define QVGEOM2D_COMPLEX_H

#include <qvgeom2d/typed.h>
QV_BEGIN_C_DECLS

typedef struct GComplexString2d {
  GTypedCurve2d* pCurves; /* numCurves members in chain order; owned with their payloads */
  uint32_t numCurves;
  unsigned char form;  /* 0 not known, 1 open, 2 closed, 3 closed with the same tangent */
  unsigned char scope; /* 0 not known, 1 planar, 2 linear, 3 a single point */
} GComplexString2d;

typedef struct GBoundaries2d {
  GComplexString2d* pBoundaries; /* numBoundaries loops; owned */
  uint32_t numBoundaries;
} GBoundaries2d;

/* ---- allocation, copies and release --------------------------------------------------------- */
/* A member array of numCurves typed curves, member i of tag types[i] with a fresh payload. The
   argument arrays are consumed in member order, each only by the members that need it: counts
   by line strings (points) and B-splines (poles), orders and rationals by B-splines; fitWithPars
   and fitNumKnots are reserved for fit-curve members and may be null. Status 5 for a complex
   string member, 6 when memory runs out; on any failure nothing stays allocated. */
QV_API void QVComplexStringAlloc2d(unsigned numCurves, const unsigned char types[],
                                   const int counts[], const int orders[], const int rationals[],
                                   const int fitWithPars[], const int fitNumKnots[],
                                   GComplexString2d* complexString, int* status) QV_NOEXCEPT;
/* Members shaped like the model's: each a zeroed payload of the model's tag, with the points of
   a line string and the arrays of a B-spline sized like the model's. Status 5 for a complex
   string or fit-curve member, 6 when memory runs out; on failure nothing stays allocated. */
QV_API void QVComplexStringAllocFrmGTypedCurve2d(unsigned numCurves, const GTypedCurve2d model[],
                                                 GComplexString2d* complexString,
                                                 int* status) QV_NOEXCEPT;
/* count complex strings (QVCalloc; release each with QVGComplexStringFreeMem2d, then the array
   with QVFree), each shaped like models[i]. Stops at the first failure. */
QV_API void QVBoundariesAllocFrmComplexStrings2d(unsigned count, const GComplexString2d models[],
                                                 GComplexString2d** loops, int* status) QV_NOEXCEPT;
/* A full copy: fresh member array and payloads. Stops at the first failure, leaving what it
   made attached to the target for QVGComplexStringFreeMem2d. */
QV_API void QVGComplexStringCopy2d(const GComplexString2d* source, GComplexString2d* target,
                                   int* status) QV_NOEXCEPT;
/* Into a target whose members are already allocated like the source's (status 5 without a
   member array). */
QV_API void QVGComplexStringCopyNoAlloc2d(const GComplexString2d* source, GComplexString2d* target,
                                          int* status) QV_NOEXCEPT;
/* Every member's payload, then the member array; pCurves null and numCurves 0. The status is
   the last nonzero member status. */
QV_API void QVGComplexStringFreeMem2d(GComplexString2d* complexString, int* status) QV_NOEXCEPT;

/* ---- validation, form and scope ------------------------------------------------------------- */
/* At least one member, no nested complex string, every member valid, member i starting where
   member i - 1 ends, form and scope in range. */
QV_API void QVGComplexStringValid2d(const GComplexString2d* complexString, int* valid,
                                    int* status) QV_NOEXCEPT;
/* form 1 when the chain's ends differ; else 2, or 3 when the first member's unit tangent at its
   start equals the last member's at its end. A vanishing tangent, a last line-string segment
   not longer than 2^-52, or a member kind without a tangent ends the test with form 2 and
   status 0; a first member that is a rectangle in a chain of several gives status 5. */
QV_API void QVGComplexString2dSetForm(GComplexString2d* complexString, int* status) QV_NOEXCEPT;
/* scope 1 (planar) when a member is a rectangle, ellipse or arc; otherwise the scope of the
   points of the members (a line's ends, a line string's points, a B-spline's poles). A member
   of another kind gives status 5, 6 when memory runs out. */
QV_API void QVGComplexString2dSetScope(GComplexString2d* complexString, int* status) QV_NOEXCEPT;

/* ---- evaluation ---------------------------------------------------------------------------- */
/* The start of the first member and the end of the last. */
QV_API void QVGetGComplexString2dEndPts(const GComplexString2d* complexString, GPosition2d* start,
                                        GPosition2d* end, int* status) QV_NOEXCEPT;

/* 0 and numCurves. */
QV_API void QVComplexStringGetParameterRange2d(const GComplexString2d* complexString, double* start,
                                               double* end, int* status) QV_NOEXCEPT;
/* The member the chain parameter selects, at the fraction of its own parameterization (an arc
   or ellipse along its sweep, other kinds linearly over their range). Status 5 outside
   [0, numCurves]. */
QV_API void QVComplexStringGetPositionFromParameter2d(const GComplexString2d* complexString,
                                                      double parameter, GPosition2d* position,
                                                      int* status) QV_NOEXCEPT;
/* 0 within the distance tolerance of the chain's start, numCurves of its end; otherwise the
   member nearest to the position (the first of equal ones) gives member index plus its ratio.
   Status 5 for a nested complex string. */
QV_API void QVComplexStringGetParameterFromPosition2d(const GComplexString2d* complexString,
                                                      const GPosition2d* position,
                                                      double* parameter, int* status) QV_NOEXCEPT;
/* Sum of the member lengths; a member kind without a length gives status 8. */
QV_API void QVArcLengthComplexString2d(const GComplexString2d* complexString, double* length,
                                       int* status) QV_NOEXCEPT;
/* The smallest box holding every member's box. */
QV_API void QVComplexStringRangeBox2d(const GComplexString2d* complexString, GBox2d* box,
                                      int* status) QV_NOEXCEPT;
/* The point's projection on the nearest member (the later of equal ones), the unit normal there
   (the member's tangent turned a quarter turn clockwise) and the signed distance
   (point - projection) . normal. Status 5 for a nested complex string. */
QV_API void QVComplexStringGetProjPointNormal2d(const GComplexString2d* complexString,
                                                const GPosition2d* point, GPosition2d* projection,
                                                GVector2d* normal, double* signedDistance,
                                                int* status) QV_NOEXCEPT;
/* The point at `distance` along the chain from the point `from`, forward (direction 1) or
   backward (-1), and its chain parameter; beyond 1 when a one-member chain's point lies off
   its member. Status 5 when the distance runs past the chain's end (or start), for another
   direction and for a nested complex string. */
QV_API void QVFindPointAlongComplexString2d(const GComplexString2d* complexString,
                                            const GPosition2d* from, int direction, double distance,
                                            GPosition2d* point, double* parameter, int* beyond,
                                            int* status) QV_NOEXCEPT;
/* Indices (in chain order) of the members shorter than the distance tolerance; `indices` has
   room for numCurves entries. */
QV_API void QVComplexStringFindDegenTypedCurves2d(const GComplexString2d* complexString, int* count,
                                                  unsigned indices[], int* status) QV_NOEXCEPT;

/* ---- conversions and editing ----------------------------------------------------------------- */
/* A chain of the leaves of nested complex strings in depth-first order (a full copy when no
   member is nested); form and scope copied. */
QV_API void QVComplexStringFlatten2d(const GComplexString2d* source, GComplexString2d* target,
                                     int* status) QV_NOEXCEPT;
/* A copy whose line-string members are split into one line per segment; form and scope
   copied. */
QV_API void QVComplexStringLineStringToLines2d(const GComplexString2d* source,
                                               GComplexString2d* target, int* status) QV_NOEXCEPT;
/* A new chain of the source's members in reverse order, each reversed; form and scope kept.
   Status 5 for a nested complex string, 6 when memory runs out (what was made stays attached
   to the target for QVGComplexStringFreeMem2d). */
QV_API void QVGComplexString2dReverse(const GComplexString2d* source, GComplexString2d* target,
                                      int* status) QV_NOEXCEPT;
/* The chain reversed in place: member order and every member. */
QV_API void QVGComplexString2dReverse2(GComplexString2d* complexString, int* status) QV_NOEXCEPT;
/* A full copy with members that run against the chain reversed: member 0 when its end meets
   neither end of member 1, each later member whose start does not meet the previous end.
   The member order is kept. */
QV_API void QVGComplexString2dChkPar(const GComplexString2d* source, GComplexString2d* target,
                                     int* status) QV_NOEXCEPT;

/* ---- transformation ------------------------------------------------------------------------- */
/* targetAllocated 0: the target's members are first allocated like the source's. Each member
   is transformed into the target's; scope and form are computed again. */
QV_API void QVComplexStringTransform2d(const GComplexString2d* source, const GTransf2d* transf,
                                       int targetAllocated, GComplexString2d* target,
                                       int* status) QV_NOEXCEPT;
/* Into a target whose members exist (source and target may be the same record). */
QV_API void QVComplexStringTransformNoAlloc2d(const GComplexString2d* source,
                                              const GTransf2d* transf, GComplexString2d* target,
                                              int* status) QV_NOEXCEPT;

/* ---- boundaries ----------------------------------------------------------------------------- */
/* One loop: a complex string of one closed line string through the n points and the first
   again, with its form and scope computed. Status 5 for n < 1, 6 when memory runs out (nothing
   stays allocated). */
QV_API void QVGBoundaries2dFromNGPosition2ds(int n, const GPosition2d points[],
                                             GBoundaries2d* boundaries, int* status) QV_NOEXCEPT;
/* numBoundaries copied, loops array from QVCalloc (status 6), each loop by
   QVGComplexStringCopy2d. */
QV_API void QVGBoundariesCopy2d(const GBoundaries2d* source, GBoundaries2d* target,
                                int* status) QV_NOEXCEPT;
/* Into a target whose loops exist (status 5 without a loops array). */
QV_API void QVGBoundariesCopyNoAlloc2d(const GBoundaries2d* source, GBoundaries2d* target,
                                       int* status) QV_NOEXCEPT;
/* Each loop released (the status is the last nonzero one), then the array; pBoundaries null,
   numBoundaries 0. */
QV_API void QVGBoundariesFreeMem2d(GBoundaries2d* boundaries, int* status) QV_NOEXCEPT;
/* A null loops array with a nonzero count, or a zero count with an array, is invalid
   ("GBoundaries2d: no boundaries"); an empty record with a null array is valid; each loop is
   validated. */
QV_API void QVGBoundariesValid2dRegion(const GBoundaries2d* boundaries, int* valid,
                                       int* status) QV_NOEXCEPT;

QV_END_C_DECLS

#endif

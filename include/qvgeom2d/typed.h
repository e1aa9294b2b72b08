/* Typed curves and typed geometry: a record pointer with its type tag, through which every
   generic operation takes any kind of curve.

   Tags (QV_TAG_... in qvgeom2d/base.h): 103 line, 104 line string, 105 rectangle, 112 complex
   string, 115 ellipse, 116 arc, 127 B-spline curve, 140 point (typed geometry only), 145 fit
   curve, 150 and 151 composite series (typed curves only). Each function names the tags it
   takes; another tag gives status 5 unless its comment says otherwise.

   Payloads: a record the library allocates for a typed curve or typed geometry (its payload)
   is one zero-filled block from QVCalloc large enough for a record of any kind; its inner
   arrays (points, poles, knots, weights, members) belong to it. The free functions below
   release what the library allocated; freeing a typed curve whose pCurve is already null does
   nothing, so a second free is harmless.

   A null required pointer gives status 5. */
#ifndef QVGEOM2D_TYPED_H
#define QVGEOM2D_TYPED_H

#include <qvgeom2d/base.h>
QV_BEGIN_C_DECLS

struct GBspCurve2d;      /* qvgeom2d/bspline.h */
struct GComplexString2d; /* qvgeom2d/complex.h */

typedef struct GTypedCurve2d {
  void* pCurve;       /* the record of the kind named by type; null when empty */
  unsigned char type; /* type tag */
} GTypedCurve2d;

typedef struct GTypedGeometry2d {
  void* pGeometry;
  unsigned char type;
} GTypedGeometry2d;

typedef struct GPoint2d {
  GPosition2d position;
} GPoint2d;

/* ---- allocation and release ---------------------------------------------------------------- */
/* A fresh payload with the tag set; for 127 the B-spline arrays for `count` poles of `order`
   (with weights when `rational` is nonzero), for 104 the points array for `count` points; any
   other tag gets the bare payload. Status 6 when memory runs out; a failure after the payload
   leaves it attached for QVGTypedCurveFreeMem2d. */
QV_API void QVGTypedCurve2dAllocMem(unsigned char type, int count, int order, int rational,
                                    GTypedCurve2d* typedCurve, int* status) QV_NOEXCEPT;
/* A fresh payload with the model's tag and inner arrays sized like the model's (104 points,
   112 members shaped like the model's members, 127 poles, knots and weights, 151 a series of
   the model's segment count and coefficient sizes). Status 6 when memory runs out. */
QV_API void QVTypedCurve2dAllocWithCurve(const GTypedCurve2d* model, GTypedCurve2d* typedCurve,
                                         int* status) QV_NOEXCEPT;
/* Like QVTypedCurve2dAllocWithCurve into the payload typedCurve already holds (status 5
   without one): the tag is copied and, for 104, 112, 127 and 151, the inner arrays allocated like
   the model's. */
QV_API void QVTypedCurveAllocTypedCurve2d(const GTypedCurve2d* model, GTypedCurve2d* typedCurve,
                                          int* status) QV_NOEXCEPT;
/* Releases the payload's inner memory and the payload; pCurve becomes null. */
QV_API void QVGTypedCurveFreeMem2d(GTypedCurve2d* typedCurve, int* status) QV_NOEXCEPT;
/* QVGTypedCurveFreeMem2d, then QVFree of the typed-curve record itself (one from QVAlloc).
   `typedCurve` may be null (nothing to release). */
QV_API void QVGTypedCurveFreeAll2d(GTypedCurve2d* typedCurve, int* status) QV_NOEXCEPT;
/* Releases only the inner arrays (104, 112, 127, 150, 151); the payload and pCurve stay. */
QV_API void QVTypedCurveFreeFields2d(GTypedCurve2d* typedCurve, int* status) QV_NOEXCEPT;

/* ---- validation ------------------------------------------------------------------------------ */
/* The kind's validation of the payload (150: QVGModelCompositeSeriesValid_2 with code 0). A
   null pCurve ("GTypedCurve2d: zero pointer") and an unknown tag or one without a validation,
   such as 151 ("GTypedCurve2d: type is invalid"), make the verdict 0 with status 0. */
QV_API void QVGTypedCurveValid2d(const GTypedCurve2d* typedCurve, int* valid,
                                 int* status) QV_NOEXCEPT;

/* ---- copies ---------------------------------------------------------------------------------- */
/* Into the target's existing payload, whose arrays are sized like the source's: 103, 104, 105,
   112, 115, 116, 127, 151. The target's tag is set first. */
QV_API void QVTypedCurveCopy2d(const GTypedCurve2d* source, GTypedCurve2d* target,
                               int* status) QV_NOEXCEPT;
/* QVTypedCurve2dAllocWithCurve, then the kind's copy, for 103, 104, 105, 112, 115, 116, 127.
   Another tag: status 5 with the fresh payload left attached. */
QV_API void QVGTypedCurveCopyWithAlloc2d(const GTypedCurve2d* source, GTypedCurve2d* target,
                                         int* status) QV_NOEXCEPT;

/* ---- transformations ------------------------------------------------------------------------- */
/* The kind's transformation, for 103, 104, 105, 112, 115, 116, 127. A target without a payload
   gets a fresh one (status 6 when memory runs out), whose arrays the kind's transformation
   allocates; source and target may be the same typed curve. */
QV_API void QVTypedCurveTransform2d(const GTypedCurve2d* source, const GTransf2d* transf,
                                    GTypedCurve2d* target, int* status) QV_NOEXCEPT;
/* A 4x4 matrix (row order, applied to row vectors: (x, y) maps to (X / W, Y / W) with
   X = x m[0] + y m[4] + m[12], Y = x m[1] + y m[5] + m[13], W = x m[3] + y m[7] + 1) that may
   change the curve's kind. The target holds a payload; the result's arrays live in the caller's
   buffers: pointBuffer (line-string results: as many points as the source, 5 for a rectangle),
   poleBuffer, knotBuffer and weightBuffer (B-spline results, sized like the source's B-spline
   form). A source whose results need no buffer (a line) does not read them: `pointBuffer`,
   `poleBuffer`, `knotBuffer` and `weightBuffer` may be null; a buffer that the result needs
   and that is null gives status 5. typeChanged is 1 when the result's kind differs from the
   source's; isPoint 1 when the curve collapsed to `point`, and the target holds no usable
   curve. Status 8 for a tag it cannot map, 4 when a rational pole maps to infinity. */
QV_API void QVTypedCurveTransform4x42d(const double matrix[16], const GTypedCurve2d* source,
                                       GPosition2d* pointBuffer, GPosition2d* poleBuffer,
                                       double* knotBuffer, double* weightBuffer, int* typeChanged,
                                       int* isPoint, GTypedCurve2d* target, GPosition2d* point,
                                       int* status) QV_NOEXCEPT;

/* ---- degeneracy ------------------------------------------------------------------------------ */
/* isDegenerate 1 when the curve collapses to a point within the tolerances, then `point` holds
   it: 103, 104, 105, 112, 115, 116, 127. A line string, complex string or B-spline whose scope
   is not yet known gets it computed and stored. */
QV_API void QVTypedCurveCheckDegen2d(const GTypedCurve2d* typedCurve, int* isDegenerate,
                                     GPosition2d* point, int* status) QV_NOEXCEPT;

/* ---- typed geometry -------------------------------------------------------------------------- */
/* A copy of the curve as a typed geometry: payloadGiven 0 gives the target a fresh payload
   with inner arrays like the source's; nonzero uses the target's payload as it is. Kinds of
   QVGTypedCurveCopyWithAlloc2d; another tag gives status 5 and leaves the target empty. */
QV_API void QVTypedCurveToTypedGeom2d(const GTypedCurve2d* source, int payloadGiven,
                                      GTypedGeometry2d* target, int* status) QV_NOEXCEPT;
/* A fresh payload with the model's tag and, for 104, 112 and 127, inner arrays like the
   model's. Status 6 when memory runs out. */
QV_API void QVTypedGeometry2dAllocWithGeom(const GTypedGeometry2d* model, GTypedGeometry2d* target,
                                           int* status) QV_NOEXCEPT;
/* Into the target's existing payload: 140, 103, 104, 105, 112, 115, 116, 127. */
QV_API void QVTypedGeometryCopy2d(const GTypedGeometry2d* source, GTypedGeometry2d* target,
                                  int* status) QV_NOEXCEPT;
/* QVTypedGeometry2dAllocWithGeom, then the copy: 140, 103, 104, 105, 112, 115, 116, 127. */
QV_API void QVGTypedGeometryCopyWithAlloc2d(const GTypedGeometry2d* source,
                                            GTypedGeometry2d* target, int* status) QV_NOEXCEPT;
/* Inner memory (104, 112, 127), then the payload; pGeometry becomes null. */
QV_API void QVGTypedGeometryFreeMem2d(GTypedGeometry2d* geometry, int* status) QV_NOEXCEPT;
/* QVGTypedGeometryFreeMem2d, then QVFree of the record itself. `geometry` may be null (nothing
   to release). */
QV_API void QVGTypedGeometryFreeAll2d(GTypedGeometry2d* geometry, int* status) QV_NOEXCEPT;
/* Inner memory only (104, 112, 127); status 5 for a null payload. */
QV_API void QVGTypedGeometryFreeInternalMem2d(GTypedGeometry2d* geometry, int* status) QV_NOEXCEPT;
/* The point's position (tag 140). */
QV_API void QVTypedGeomToPos2d(const GTypedGeometry2d* geometry, GPosition2d* position,
                               int* status) QV_NOEXCEPT;
/* A typed curve sharing the geometry's payload (no copy): 103, 104, 105, 112, 115, 116, 127.
   pCurve is null after a refusal. */
QV_API void QVTypedGeomToTypedCurve2d(const GTypedGeometry2d* geometry, GTypedCurve2d* typedCurve,
                                      int* status) QV_NOEXCEPT;
/* The kind's transformation (140: the point's position); a target without a payload first gets
   one shaped like the source's. */
QV_API void QVTypedGeometryTransform2d(const GTypedGeometry2d* source, const GTransf2d* transf,
                                       GTypedGeometry2d* target, int* status) QV_NOEXCEPT;

/* ---- evaluation ---------------------------------------------------------------------------- */
/* The kind's parameter range: 103, 104, 105, 112 ([0, numCurves]), 115 ([0, 2 pi], or
   [2 pi, 0] for a clockwise ellipse), 116 ([startAngle, endAngle]), 127. */
QV_API void QVTypedCurveGetParameterRange2d(const GTypedCurve2d* typedCurve, double* start,
                                            double* end, int* status) QV_NOEXCEPT;
/* The kind's position at a parameter: 103, 104, 105, 112, 115, 116, 127; another tag gives
   status 4. */
QV_API void QVGTypedCurveGetPositionFromParameter2d(const GTypedCurve2d* typedCurve,
                                                    double parameter, GPosition2d* position,
                                                    int* status) QV_NOEXCEPT;
/* The curve's start and end points: 103, 104, 105 (both the anchor corner), 112, 115 (both the
   point at parameter 0), 116, 127, 150 and 151 (their first and last segments' ends). */
QV_API void QVGetGTypedCurve2dEndPts(const GTypedCurve2d* typedCurve, GPosition2d* start,
                                     GPosition2d* end, int* status) QV_NOEXCEPT;
/* Position and the first and second derivatives with respect to the kind's parameter
   (derivatives[0], derivatives[1]): a line's first derivative is its unit direction; line
   strings and rectangles are walked as polylines (segments shorter than 2^-52 passed over; a
   parameter beyond the last segment gives status 5); an arc only within its range (status 5
   outside); a complex string evaluates the member its chain parameter selects, with that
   member's derivatives. 103, 104, 105, 112, 115, 116, 127; another tag gives status 5. */
QV_API void QVTypedCurveEvaluation2d(const GTypedCurve2d* typedCurve, double parameter,
                                     GPosition2d* position, GVector2d derivatives[2],
                                     int* status) QV_NOEXCEPT;
/* The unit tangent in the curve's sense; for a line its direction as stored. A polyline
   parameter just past the end within the distance tolerance is on the last segment. Status 14
   for a vanishing tangent (a segment not longer than the distance tolerance), 5 for a
   parameter off a polyline or chain and for tags other than 103, 104, 105, 112, 115, 116,
   127. */
QV_API void QVTCvTanVec2d(const GTypedCurve2d* typedCurve, double parameter, GVector2d* tangent,
                          int* status) QV_NOEXCEPT;
/* QVTCvTanVec2d; with `extended` nonzero an arc is taken as its whole ellipse. */
QV_API void QVTCTanVecEx2d(const GTypedCurve2d* typedCurve, double parameter, int extended,
                           GVector2d* tangent, int* status) QV_NOEXCEPT;
/* The unit normal: the tangent turned a quarter turn counter-clockwise, or clockwise for a
   rectangle of negative height and a clockwise ellipse or arc. Statuses of QVTCvTanVec2d. */
QV_API void QVTCvNorVec2d(const GTypedCurve2d* typedCurve, double parameter, GVector2d* normal,
                          int* status) QV_NOEXCEPT;
/* QVTCvNorVec2d; with `extended` nonzero an arc is taken as its ellipse and a line as
   unbounded. A rectangle gives status 8. */
QV_API void QVTCNorVecEx2d(const GTypedCurve2d* typedCurve, double parameter, int extended,
                           GVector2d* normal, int* status) QV_NOEXCEPT;

/* ---- lengths, ratios and tolerances --------------------------------------------------------- */
/* Arc length: 103, 104, 105 (the perimeter), 112 (sum of the members), 115 (a whole turn), 116,
   127; another tag gives status 8. */
QV_API void QVTypedCurveLength2d(const GTypedCurve2d* typedCurve, double* length,
                                 int* status) QV_NOEXCEPT;
/* A cheap estimate of the length: a line's parameter length, 0.7 times the sum of |dx| + |dy|
   of a line string's segments, a rectangle's perimeter, Ramanujan's series for ellipses and
   arcs, a B-spline's cached or control-polygon length, the sum over a chain's members (a
   nested complex string gives status 5). Another tag gives status 8. */
QV_API void QVTypedCurveApproxLength2d(const GTypedCurve2d* typedCurve, double* length,
                                       int* status) QV_NOEXCEPT;
/* The kind's parameter of the point on the curve nearest to the position: 103, 104, 105, 112
   (member index plus the nearest member's ratio), 115, 116, 127; another tag gives status 4. */
QV_API void QVGTypedCurveGetParameterFromPosition2d(const GTypedCurve2d* typedCurve,
                                                    const GPosition2d* position, double* parameter,
                                                    int* status) QV_NOEXCEPT;
/* The parameter at a ratio: start + ratio (end - start) with the caller's start and end for
   103, 104, 105, with the chain's own range [0, numCurves] for 112; the kind's ratio alone for
   115, 116 (along the sweep) and 127. Another tag gives status 5. */
QV_API void QVTypedCurveGetParameterFromRatio2d(const GTypedCurve2d* typedCurve, double start,
                                                double end, double ratio, double* parameter,
                                                int* status) QV_NOEXCEPT;
/* The ratio of a parameter: the kind's own for 115, 116, 127; for the others (p - s) / (e - s)
   over the range, 0 or 1 within the knot tolerance of an end, and beyond it status 2 with the
   ratio 1e30. */
QV_API void QVGTypedCurveGetRatioFromParameter2d(const GTypedCurve2d* typedCurve, double parameter,
                                                 double* ratio, int* status) QV_NOEXCEPT;
/* The parameter distance that corresponds to the distance tolerance d: d for 103, 104, 105;
   d / |majorAxis| for 115, 116 (the radius taken as at least 0.001); the B-spline's knot
   tolerance; for 112 the smallest member value in chain units (a member shorter than d counts
   as d long). A fit curve (145) gives status 5 until its kind is available; any other tag
   d / 0.001. */
QV_API void QVTypedCurveGetKnotTolerance2d(const GTypedCurve2d* typedCurve, double* tolerance,
                                           int* status) QV_NOEXCEPT;
/* 0 for lines and arcs, 1 for rectangles and ellipses; a line string or B-spline by its form
   or end points; a complex string by its form (computed on the fly when unknown, the record
   left as it is). Another tag gives status 5. */
QV_API void QVTypedCurveIsClosed2d(const GTypedCurve2d* typedCurve, int* closed,
                                   int* status) QV_NOEXCEPT;
/* inRange 1 unless the parameter lies outside [range[0] - tolerance, range[1] + tolerance]; an
   arc tests its angular range with its orientation (QVArcIsParameterInRange2d), a clockwise
   ellipse the descending range [range[0], range[1]]. Any tag. */
QV_API void QVTypedCurveParInRange2d(const GTypedCurve2d* typedCurve, double parameter,
                                     double tolerance, const double range[2], int* inRange,
                                     int* status) QV_NOEXCEPT;

/* ---- boxes, middle points, points and distances along the curve ---------------------------- */
/* The kind's range box: 103, 104, 105, 112, 115, 116, 127, 151; another tag gives status 5. */
QV_API void QVTypedCurveRangeBox2d(const GTypedCurve2d* typedCurve, GBox2d* box,
                                   int* status) QV_NOEXCEPT;
/* The box holding both curves' boxes, as its low and high corners. */
QV_API void QVTCTCRangeBox2d(const GTypedCurve2d* first, const GTypedCurve2d* second,
                             GPosition2d* low, GPosition2d* high, int* status) QV_NOEXCEPT;
/* The point halfway along the curve by length and its parameter (an ellipse: parameter pi).
   Status 4 when the walk from the start point does not reach it. */
QV_API void QVTypedCurveArcLengthMidPtPar2d(const GTypedCurve2d* typedCurve, GPosition2d* midPoint,
                                            double* parameter, int* status) QV_NOEXCEPT;
/* The point at `distance` along the curve from the point `from` (taken at its parameter), in
   the curve's sense (direction 1) or against it (-1), and its parameter; `beyond` is 1 when
   the point lies off the bounded curve (lines, arcs and complex strings report it; line
   strings, rectangles and B-splines refuse such a point with their own status). Status 5 for
   another direction; 8 for tags other than 103, 104, 105, 112, 115, 116, 127. */
QV_API void QVFindPointAlongTypeCurve2d(const GTypedCurve2d* typedCurve, GPosition2d from,
                                        int direction, double distance, GPosition2d* point,
                                        double* parameter, int* beyond, int* status) QV_NOEXCEPT;
/* The length along the curve between two of its points; on a closed curve, with useThrough
   nonzero, the path through `through` (else the shorter parameter interval, or for a closed
   B-spline the path through the point halfway between the two parameters). Status 8 for tags
   other than 103, 104, 105, 112, 115, 116, 127. */
QV_API void QVFindDistanceOfTwoPointsOnTcv2d(const GTypedCurve2d* typedCurve, GPosition2d first,
                                             GPosition2d second, int useThrough,
                                             GPosition2d through, double* distance,
                                             int* status) QV_NOEXCEPT;
/* Length of the B-spline's part from `first` through `through` to `second` (each projected onto
   the curve): on a closed curve the part may run over the seam. 0 when the three points
   coincide within the distance tolerance. Status 1 when the spline library fails, 6 when
   memory runs out. */
QV_API void QVArcLenCurve2d(const struct GBspCurve2d* curve, const GPosition2d* first,
                            const GPosition2d* second, const GPosition2d* through, double* length,
                            int* status) QV_NOEXCEPT;
/* Whether the parameter interval from start to end on a closed curve passes the parameter
   origin, and a middle parameter of it: ellipses and arcs by their angles and orientation
   (the middle angle of the interval), other kinds when start > end on a closed curve (the
   middle between the range start and end, or between end and the range end when end lies
   within the knot tolerance of the start). Calls no hooks. */
QV_API void QVTypedCurveCrossSeam2d(const GTypedCurve2d* typedCurve, double start, double end,
                                    int* crosses, double* midParameter, int* status) QV_NOEXCEPT;

/* ---- editing -------------------------------------------------------------------------------- */
/* The kind's reversal into the target's payload (sized like the source's; may be the source's
   own): 103, 104, 105, 115, 116, 127. Complex strings use QVGComplexString2dReverse; another
   tag gives status 5. */
QV_API void QVTypedCurveReverse2d(const GTypedCurve2d* source, GTypedCurve2d* target,
                                  int* status) QV_NOEXCEPT;

/* Results. The extensions, QVTypedCurveSplit2d, QVTypedCurveSplitAct2d and
   QVTypedCurveShuffle2d make their results: the result's pCurve is overwritten (set null
   first) and on success holds a fresh payload; release it with QVGTypedCurveFreeMem2d. On any
   failure nothing they made is left in a result. QVTypedCurvePartOfCurve2d and
   QVTypedCurvePartialDelete2d write into the caller's typed curves: into the payload one holds
   (a block of the largest record's size, as the library's payloads are; the arrays of the
   record it held, by its tag, are released first) or, without one, into a fresh payload.
   Curves come back as the kind the operation names (an arc extended becomes its ellipse;
   parts of ellipses are arcs, of rectangles line strings). Parameters are the kind's own, as
   the evaluation above takes them, angles of ellipses and arcs first brought into [0, 2 pi];
   k below is the curve's parameter tolerance (QVTypedCurveGetKnotTolerance2d) and d the
   distance tolerance. */

/* The curve continued by `distance` at its start (atStart nonzero) or end. A closed curve, or
   |distance| < d, gives an unchanged copy; a negative distance means twice the approximate
   length. 103: the parameter range grows by the distance; 104: the end point moves out along
   its end segment (past repeated points); 116: the arc's whole ellipse (tag 115); 127: the
   B-spline extension of `mode` (0 or 1 straight, 2 along the circle of curvature, 3 the end
   polynomial carried on; QVBspCurveExtendByDist2d). Status 5 for an open curve of another
   kind and a NaN distance. */
QV_API void QVTypedCurveExtendByDist2d(const GTypedCurve2d* source, double distance, int mode,
                                       int atStart, GTypedCurve2d* result, int* status) QV_NOEXCEPT;
/* Both ends continued: a closed curve is copied; a line grows by 1000 times its parameter
   length at each end (2001 times as long); an arc becomes its ellipse; 104 and 127 are
   extended at the start and then at the end as QVTypedCurveExtendByDist2d (a negative
   distance: twice the approximate length). When the end cannot be continued (status 4, 5 or
   14 from its extension) the result is the curve extended at its start, with status 0; a
   failure for want of memory or of the spline library is reported. */
QV_API void QVTypedCurveExtendByInfOrDist2d(const GTypedCurve2d* source, int mode, double distance,
                                            GTypedCurve2d* result, int* status) QV_NOEXCEPT;
/* The start (atStart nonzero) or end brought to the point: 103 to the point's foot
   (QVLineExtendToPoint2d), 104 the end point along its end segment to the point's distance
   from its neighbour, 116 to the point's angle (QVArcExtendToPoint2d), 127 with mode 3 the end
   segment carried on to the point's projection (QVBspCurveExtendToPoint2d), with another mode
   the curve extended by twice its length in that mode and cut at the point's parameter on it.
   A point within d of an end gives an unchanged copy. Status 5 when the curve's ends lie
   within d of each other (closed curves) and for other kinds. */
QV_API void QVTypedCurveExtendToPoint2d(const GTypedCurve2d* source, int mode, int atStart,
                                        const GPosition2d* point, GTypedCurve2d* result,
                                        int* status) QV_NOEXCEPT;
/* The curve continued along itself to a point on its own continuation: 103 and 116 as
   QVTypedCurveExtendToPoint2d, the moved end within d of the point; 104, 127 (and 112, which
   then gives status 8) through the exchange record: continued by the spline library's end
   polynomial by five times the end's distance to the point and cut at the point's projection
   when that lies within d, else carried on to the point by one segment ending there. Status 5
   for a closed curve or a kind without an exchange form; 4 when the end does not reach the
   point, or when post-validation finds the result invalid (it is released). */
QV_API void QVTypedCurveExtendToPointOnElement2d(const GTypedCurve2d* source, int atStart,
                                                 const GPosition2d* point, GTypedCurve2d* result,
                                                 int* status) QV_NOEXCEPT;
/* The start (atEnd 0) or end of the curve moved to the point, in the target (a copy of the
   source first when they differ; its payload sized like the source's, as QVTypedCurveCopy2d
   wants). 103: the line through the end that stays and the point; 104: the first or last
   point; 127: the first or last pole (an unclamped end clamped first); 105: the anchor corner,
   whichever end; 112: the first or last member, by its kind; 116: a point on the arc's
   ellipse moves the end's angle there, another point becomes the end pole of the arc's
   B-spline form, recognised as an arc again (status of the recognition when that form has
   several spans). Status 5 for 115 and every other tag, the target unchanged. */
QV_API void QVTypedCurveModifyEndPoint2d(const GTypedCurve2d* source, GPosition2d newPoint,
                                         int atEnd, GTypedCurve2d* target, int* status) QV_NOEXCEPT;
/* The part from `start` to `end` that holds `mid`: on an open curve the part between them; on
   a closed one the side `mid` lies on, a part over the seam made of the piece from the higher
   parameter to the range end followed by the piece from the range start to the lower one
   (104, 105 as line strings, 127 merged, 112 members in that order). Ellipses and arcs give an
   arc of their ellipse with the seam conventions; B-spline results have knots on [0, 1].
   Equal start and end on a closed curve (within k) are the whole turn from there. Status 5
   for a part shorter than k, parameters outside the range, and tags other than 103, 104, 105,
   112, 115, 116, 127; 8 when pieces over the seam cannot be joined. */
QV_API void QVTypedCurvePartOfCurve2d(const GTypedCurve2d* source, double start, double mid,
                                      double end, GTypedCurve2d* result, int* status) QV_NOEXCEPT;
/* Removes the part from `start` to `end` that holds `mid` (as QVTypedCurvePartOfCurve2d) into
   `deleted`, and writes what stays into remaining1 and remaining2, *numRemaining of them: on a
   closed curve the rest in one piece (none when the deleted part is all of it; equal start and
   end delete the whole curve); on an open curve the piece before the deleted part and the one
   after it, where they are longer than k (start and end taken in the curve's sense). Status 5
   on a closed curve for `mid` within k of `start` or `end`, on an open one for start within k
   of end, and for the tags QVTypedCurvePartOfCurve2d refuses. */
QV_API void QVTypedCurvePartialDelete2d(const GTypedCurve2d* source, double start, double mid,
                                        double end, int* numRemaining, GTypedCurve2d* remaining1,
                                        GTypedCurve2d* remaining2, GTypedCurve2d* deleted,
                                        int* status) QV_NOEXCEPT;
/* The curve cut at a parameter into `first` (up to it) and `second` (from it). Within k of the
   range start `second` is a copy of the whole curve and `first` stays empty; within k of the
   end the other way round. 103: two lines; 104, 105: line strings; 115, 116: arcs (an
   ellipse's first piece from its range start, its second to its range end); 112: chains, the
   member the parameter falls in cut at its own parameter (a side left without members stays
   empty); 127: QVGBspCurveSplitInTwo2d. Status 5 for a parameter outside the range by more
   than k or NaN, and for other tags. */
QV_API void QVTypedCurveSplit2d(const GTypedCurve2d* source, double parameter, GTypedCurve2d* first,
                                GTypedCurve2d* second, int* status) QV_NOEXCEPT;
/* The part between two parameters (in either order; the result runs in the curve's sense): an
   arc for 116; for 115 the arc from `from` to `to` in the ellipse's sense, over its seam when
   the order asks for it (a whole turn is a copy of the ellipse); a line for 103, a line
   string for 104 and 105, a chain for 112, a B-spline for 127 (QVGBspCurveSplitAct2d). Status
   5 for parameters outside the range or within k of each other; 8 for other tags. */
QV_API void QVTypedCurveSplitAct2d(const GTypedCurve2d* source, double from, double to,
                                   GTypedCurve2d* result, int* status) QV_NOEXCEPT;
/* The same closed curve starting at the parameter (the seam moved there): 104 from a vertex
   within d of it, or from a new point on its segment (one point more); 112 the members
   rotated, the one holding the parameter inside it cut there; 115 for a circle at any
   parameter, for a true ellipse at its seam or the far vertex (pi within d / major radius);
   127 by the spline library's part of the whole turn from the parameter. At the seam an
   unchanged copy. Status 5 for an open curve, a parameter off the range, a nested complex
   string member, another parameter of a true ellipse and other tags. */
QV_API void QVTypedCurveShuffle2d(const GTypedCurve2d* source, double parameter,
                                  GTypedCurve2d* result, int* status) QV_NOEXCEPT;
/* The curve's exact B-spline form into `curve` (cleared first, fresh arrays; release with
   QVGBspCurveFreeMem2d): 103, 104, 115, 116 by their conversions, 127 a copy, 105 the order-2
   curve through its corners and the first again (knots 0, 0, the corners' distances along the
   outline over the perimeter, 1, 1), 112 its members' forms merged. Status 5 for other tags;
   on failure the record holds no arrays. */
QV_API void QVTypedCurveToBspCurve2d(const GTypedCurve2d* source, struct GBspCurve2d* curve,
                                     int* status) QV_NOEXCEPT;

/* ---- linking ----------------------------------------------------------------------------- */
/* Groups the n curves into chains whose consecutive members meet end to end within d (each
   member possibly reversed). A chain starts with the first unused curve forwards and grows at
   its end by the unused curve of lowest index with an end within d of it (its start there:
   forwards, else reversed), then at its start the same way; a chain whose ends meet is closed
   and grows no more. A candidate whose far end lies within d of the end of a member already
   in the chain (a branch), and any further curve meeting a closed chain's joint, make the chain
   ambiguous: status 15, and linking goes on. Per chain in turn: its size in chainSizes, its
   members' indices in chain order in `order` and their reversal flags in `reversed` (the
   arrays of the next chain follow directly), 1 in `closed` when closed; *numChains chains.
   End points are matched through a sort of their quantised coordinates, not pairwise. Tags
   103, 104, 105, 112, 115, 116, 127; another gives status 5, as does a curve without a
   payload, a negative n or an end point that is not finite. */
QV_API void QVGTypedCurvesLink2d(int n, const GTypedCurve2d curves[], int* numChains,
                                 int chainSizes[], int order[], int reversed[], int closed[],
                                 int* status) QV_NOEXCEPT;
/* The curves linked into one chain (QVGTypedCurvesLink2d): when they form exactly one chain
   without ambiguity, `chain` receives copies of them in chain order (reversed ones reversed;
   a reversed complex string member gives status 5), its form and scope computed, and
   *linked = 1; release it with QVGComplexStringFreeMem2d. Several chains leave *linked 0 and
   the chain untouched, with status 0; an ambiguous link gives status 15. Status 6 when memory
   runs out (nothing is left in the chain). */
QV_API void QVLinkTypedCurves2d(int n, const GTypedCurve2d curves[], int* linked,
                                struct GComplexString2d* chain, int* status) QV_NOEXCEPT;

QV_END_C_DECLS

#endif

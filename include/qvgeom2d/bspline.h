/* B-spline curves: record, validation, access, evaluation and parameterization.

   The parameter range runs from pKnots[order-1] (start) to pKnots[numPoles] (end); the span of
   u is the index s with pKnots[s] <= u < pKnots[s+1], the end belonging to the last non-empty
   span. A curve is taken as rational when `rational` is nonzero and pWeights is present.
   Arrays handed out come from QVAlloc and go back through QVFree (or the free functions below).
   Functions that need the parameter range give status 5 for a record without knots or with
   order 0, where the range does not exist.

   Every function refuses a null required pointer with status 5 before it reads anything; a
   pointer that may be null says so. A record whose arrays do not match its counts is refused
   with status 5 by every function that reads its arrays, before any other check: numPoles or
   numKnots above INT32_MAX (a negative count stored in the field), a positive numPoles without
   poles, without knots or, with `rational` nonzero, without weights, a positive numKnots without
   knots, or fewer than numPoles + order knots. An empty record (no poles, no knots) is read as
   one. NaN or infinite parameters, poles and knots never crash or hang: evaluation refuses a
   parameter that is not finite (status 1), and other results carry the NaN or infinity. */
#ifndef QVGEOM2D_BSPLINE_H
#define QVGEOM2D_BSPLINE_H

#include <qvgeom2d/ellipse.h>
#include <qvgeom2d/typed.h>
QV_BEGIN_C_DECLS

typedef struct GBspCurve2d {
  GPosition2d* pPoles; /* numPoles control points; owned */
  double* pWeights;    /* numPoles weights when rational, else null; owned */
  double* pKnots;      /* numKnots knots, non-decreasing; owned */
  double length;       /* arc length once computed; negative: not yet computed */
  uint32_t numPoles;
  uint32_t numKnots;        /* numPoles + order */
  int32_t rational;         /* 1 when pWeights is in use */
  GTypedCurve2d* pCurve;    /* optional associated curve; owned */
  unsigned char order;      /* degree + 1 */
  unsigned char form;       /* form code */
  unsigned char scope;      /* scope code */
  unsigned char properties; /* property code 0..3 */
} GBspCurve2d;

/* ---- allocation and release ----------------------------------------------------------------- */
/* Allocates a record (zero-filled) and, for numPoles > 0, numPoles poles, numPoles + order knots
   and, when rational is nonzero, numPoles weights (rational then 1). order, length, form, scope
   and properties are left for the caller. Status 5 for numPoles < 0; status 6 when memory runs
   out, with nothing left allocated and *curve null. Release with QVBspCurveFree2d. */
QV_API void QVBspCurveAlloc2d(GBspCurve2d** curve, int numPoles, unsigned char order, int rational,
                              int* status) QV_NOEXCEPT;
/* Gives an existing record fresh arrays: pPoles, pKnots, pWeights and pCurve nulled, then
   numPoles poles, numPoles + order knots and, when rational is nonzero, numPoles weights (an
   empty array is not allocated). Status 5 for numPoles < 0. A failed allocation gives status 1
   and frees nothing: the arrays already obtained stay in the record for QVGBspCurveFreeMem2d. */
QV_API void QVGBspCurve2dAllocMem(int numPoles, unsigned char order, int rational,
                                  GBspCurve2d* curve, int* status) QV_NOEXCEPT;
/* Empty record: the three arrays null, numPoles = numKnots = 0, rational 0, length -1.0; order,
   form, scope, properties and pCurve untouched. */
QV_API void QVGBspCurveByNull2d(GBspCurve2d* curve, int* status) QV_NOEXCEPT;
/* Releases a record from QVBspCurveAlloc2d with its arrays. `curve` may be null (nothing to
   release). */
QV_API void QVBspCurveFree2d(GBspCurve2d* curve, int* status) QV_NOEXCEPT;
/* Releases the poles, knots and weights (those present) and nulls them; numPoles = numKnots = 0.
   The associated curve stays in place. `curve` may be null (nothing to release). */
QV_API void QVGBspCurveFreeMem2d(GBspCurve2d* curve, int* status) QV_NOEXCEPT;

/* ---- copies --------------------------------------------------------------------------------- */
/* Copies into a destination that owns arrays large enough (status 5, nothing copied, when it
   lacks poles or knots, or weights for a rational source). A polynomial source leaves the
   destination without weights: a weights array the destination held is released unless it is
   the source's own. An associated curve of the source is copied into the destination's
   associated record (QVTypedCurveCopy2d, arrays sized by the caller); a destination without
   one, or with an empty one, gets a fresh copy of its own (QVGTypedCurveCopyWithAlloc2d). A
   source without one leaves the destination without one. */
QV_API void QVBspCurveCopy2d(const GBspCurve2d* src, GBspCurve2d* dst, int* status) QV_NOEXCEPT;
/* allocate nonzero: first QVGBspCurve2dAllocMem for the source's sizes; then the copy. */
QV_API void QVBspCurveCopyWithOption2d(const GBspCurve2d* src, GBspCurve2d* dst, int allocate,
                                       int* status) QV_NOEXCEPT;

/* ---- construction --------------------------------------------------------------------------- */
/* Builds a curve from order, poles and optional knots (numPoles + order) and weights: `knots`
   and `weights` may be null, as may the arrays they point to. Status 5 for numPoles < order,
   order < 2 or no poles. takeMemory nonzero: the record adopts the caller's arrays (each
   argument array it takes is set null); without knots a record whose pKnots is null gets the
   default knot vector, one with knots keeps them. takeMemory 0: fresh arrays are allocated
   (failure: status 1) and filled, the default knot vector when no knots are given (status 2 when
   the control polygon is shorter than the distance tolerance or its length is not a number); on
   any failure the fresh arrays are released. Default knots: order times 0, then equal steps of
   L / (numPoles - order + 1), then order times L, with L the control-polygon length.
   properties 0, scope and form classified (periodic nonzero: form 6), length -1.0. Calls no
   hooks. */
QV_API void QVGBspCurveByOrPoKnWeMem2d(GBspCurve2d* curve, unsigned char order, int numPoles,
                                       GPosition2d** poles, int periodic, double** knots,
                                       double** weights, int takeMemory, int* status) QV_NOEXCEPT;
/* Builds a polynomial curve whose poles are the numPoles points given (GPosition2d* each),
   over the default knot vector, then classifies it and measures its length. Status 5 for
   numPoles < order, order < 2 or two consecutive points equal within the distance tolerance;
   6 for a null point or when memory runs out; 2 for a control polygon shorter than the distance
   tolerance (or of a length that is not a number). On failure the record holds no arrays. */
QV_API void QVGBspCurveByOrPts2d(int* status, GBspCurve2d* curve, unsigned char order, int numPoles,
                                 ...) QV_NOEXCEPT;
/* properties 0; scope from the poles; form from the curve (periodic nonzero: 6); then, when
   length is not >= 0, the exact arc length. */
QV_API void QVGBspCurveSetProperties2d(GBspCurve2d* curve, int periodic, int* status) QV_NOEXCEPT;

/* ---- validation ----------------------------------------------------------------------------- */
/* *valid 1 or 0, with one "GBspCurve2d: ..." message per failed check. Missing arrays stop the
   checks at "GBspCurve2d: NULL pointer" (no dump). The knot check runs only when numKnots equals
   order + numPoles and order is at least 1 (otherwise the knot count is unknown). An associated
   curve is validated as a typed curve (its own messages); an invalid one makes the curve
   invalid. */
QV_API void QVBspCurveValid2d(const GBspCurve2d* curve, int* valid, int* status) QV_NOEXCEPT;

/* ---- evaluation ----------------------------------------------------------------------------- */
/* Point (out[0]) and derivatives 1..nDer (out[k]) at u; out holds nDer + 1 entries. u beyond
   the range extends the end piece; at an interior knot the piece to its right is used, at the
   end the last piece. order 0 gives (0, 0). Status 5 for nDer < 0 and for a record whose arrays
   do not match its counts; 50 for a point (nDer 0) of order above 50 (the record is not read);
   1 for a curve without poles, with fewer poles than its order or an empty range, for a u that
   is not finite, and for a failed rational quotient of the derivatives; 20 when the weighted
   basis sum of a rational point is not positive; 7 when a work array of the derivative
   evaluation cannot be obtained (a huge nDer). No validation. */
QV_API void QVBspCurveEval2d(GBspCurve2d curve, double u, int nDer, GPosition2d* out,
                             int* status) QV_NOEXCEPT;
/* Point and derivatives 1..nDer at each of `count` parameters: out holds count * (nDer + 1)
   entries, parameter i's point at out[i * (nDer + 1)] and its derivatives after it, each as
   QVBspCurveEval2d gives them. Ascending parameters are the fast path (the spans are walked, not
   searched); any order is accepted. count 0 writes nothing. Status 5 for count < 0, nDer outside
   0..50, null params or out with count > 0, and for a record whose arrays do not match its
   counts; 50 for an order above 50; 1 for a curve without poles, with fewer poles than its
   order or an empty range, and for a parameter that is not finite (the entries before it are
   written); 20 when a rational weight sum is not positive. No validation. */
QV_API void QVBspCurveEvalMany2d(const GBspCurve2d* curve, int count, const double* params,
                                 int nDer, GPosition2d* out, int* status) QV_NOEXCEPT;
/* Point, first and second derivative at u. */
QV_API void QVBspCurvePtDrvs2d(const GBspCurve2d* curve, double u, GPosition2d* point,
                               GVector2d* first, GVector2d* second, int* status) QV_NOEXCEPT;
QV_API void QVGBspCurveGetPositionFromParameter2d(const GBspCurve2d* curve, double u,
                                                  GPosition2d* point, int* status) QV_NOEXCEPT;
/* The points at the start and end parameters. */
QV_API void QVGBspCurveGetEndPoints2d(const GBspCurve2d* curve, GPosition2d* start,
                                      GPosition2d* end, int* status) QV_NOEXCEPT;

/* ---- parameterization ----------------------------------------------------------------------- */
QV_API void QVGBspCurveGetParameterRange2d(const GBspCurve2d* curve, double* start, double* end,
                                           int* status) QV_NOEXCEPT;
/* start + ratio * (end - start), for any ratio. */
QV_API void QVGBspCurveGetParameterFromRatio2d(const GBspCurve2d* curve, double ratio, double* u,
                                               int* status) QV_NOEXCEPT;
/* The ratio is linear in the parameter. Status 5 for ratio < 0 or above 1 + relative tolerance,
   and for a curve without poles (point (1e30, 1e30)). Within the relative tolerance of 0 or 1
   the first or last pole is returned, as for a curve of one pole. */
QV_API void QVGBspCurveGetPositionFromRatio2d(const GBspCurve2d* curve, double ratio,
                                              GPosition2d* point, int* status) QV_NOEXCEPT;
/* Within the knot tolerance of an end the ratio is 0 or 1; beyond it status 2 and 1e30. */
QV_API void QVGBspCurveGetRatioFromParameter2d(const GBspCurve2d* curve, double u, double* ratio,
                                               int* status) QV_NOEXCEPT;
/* Within the distance tolerance of the start (first) or end point: that end's parameter.
   Elsewhere the parameter of the curve's point nearest to the position (QVMinDistPtBspCv2d,
   mode 1, the distance tolerance), whose status a failure passes on. */
QV_API void QVGBspCurveGetParameterFromPosition2d(const GBspCurve2d* curve,
                                                  const GPosition2d* point, double* u,
                                                  int* status) QV_NOEXCEPT;
/* 0 or 1 within the distance tolerance of the start or end point; otherwise the ratio of the
   parameter from QVGBspCurveGetParameterFromPosition2d. `unused` is not read. */
QV_API void QVGBspCurveGetRatioFromPosition2d(const GBspCurve2d* curve, const GPosition2d* point,
                                              double unused, double* ratio,
                                              int* status) QV_NOEXCEPT;
/* Point and parameter at arc length `distance` from startPar, moving toward towardPar (which
   gives only the direction). Status 5 for startPar beyond the range by more than the distance
   tolerance; 1 when the spline library fails, e.g. the curve ends before the distance. */
QV_API void QVPtAtDistanceAlongBspCurve2d(const GBspCurve2d* curve, double startPar,
                                          double distance, double towardPar, GPosition2d* point,
                                          double* par, int* status) QV_NOEXCEPT;

/* ---- tolerances and lengths ----------------------------------------------------------------- */
/* The parameter distance that corresponds to the distance tolerance on this curve:
   range * distance tolerance / L (L the cached length when positive, else the control-polygon
   length, at least 0.001), reduced to a tenth of any shorter knot interval of the range that is
   above 2^-52. */
QV_API void QVBspCurveGetKnotTolerance2d(const GBspCurve2d* curve, double* tol,
                                         int* status) QV_NOEXCEPT;
/* The global distance tolerance. `curve` is not read and may be null. */
QV_API void QVGBspCurveGetKnotTolerance2d(const GBspCurve2d* curve, double* tol,
                                          int* status) QV_NOEXCEPT;
/* The cached length when positive; otherwise the control-polygon length (0 for fewer than two
   poles). */
QV_API void QVGBspCurveGetApproxLength2d(const GBspCurve2d* curve, double* length,
                                         int* status) QV_NOEXCEPT;
/* Exact arc length over the whole range by the spline library, at its arc-length tolerance.
   Status 1 when the spline library fails. */
QV_API void QVArcLengthGBspline2d(const GBspCurve2d* curve, double* length,
                                  int* status) QV_NOEXCEPT;

/* ---- range boxes and nodes ------------------------------------------------------------------ */
/* Box of the poles. */
QV_API void QVBspCurveRangeBox2d(const GBspCurve2d* curve, GBox2d* box, int* status) QV_NOEXCEPT;
/* Box of the poles; without poles the box (1e30, 1e30, -1e30, -1e30) and status 1. */
QV_API void QVGBspCurveGetBspCurveRange2d(const GBspCurve2d* curve, GBox2d* box,
                                          int* status) QV_NOEXCEPT;
/* The first pole, the curve point at each distinct interior knot (in increasing order) and the
   last pole; `nodes` holds at least numPoles - order + 2 positions. */
QV_API void QVGBspCurveGetNodes2d(const GBspCurve2d* curve, int* numNodes, GPosition2d* nodes,
                                  int* status) QV_NOEXCEPT;

/* ---- properties and fields ------------------------------------------------------------------ */
/* form 0: closed when the end points are closer than the distance tolerance; form 1: open; any
   other form: closed. */
QV_API void QVGBspCurveIsClosed2d(const GBspCurve2d* curve, int* closed, int* status) QV_NOEXCEPT;
/* form == 6. */
QV_API void QVGBspCurveIsPeriodic2d(const GBspCurve2d* curve, int* periodic,
                                    int* status) QV_NOEXCEPT;
/* 1 when pWeights is present (the rational flag is not read). */
QV_API void QVGBspCurveIsRational2d(const GBspCurve2d* curve, int* rational,
                                    int* status) QV_NOEXCEPT;
/* order - 1; status 5 (nothing written) when order < 2. */
QV_API void QVGBspCurveGetDegree2d(const GBspCurve2d* curve, unsigned char* degree,
                                   int* status) QV_NOEXCEPT;
/* Status 1 (nothing written) when order < 2. */
QV_API void QVGBspCurveGetOrder2d(const GBspCurve2d* curve, unsigned char* order,
                                  int* status) QV_NOEXCEPT;
QV_API void QVGBspCurveGetForm2d(const GBspCurve2d* curve, unsigned char* form,
                                 int* status) QV_NOEXCEPT;
QV_API void QVGBspCurveGetScope2d(const GBspCurve2d* curve, unsigned char* scope,
                                  int* status) QV_NOEXCEPT;
QV_API void QVGBspCurveGetNumPoles2d(const GBspCurve2d* curve, int* n, int* status) QV_NOEXCEPT;
QV_API void QVGBspCurveGetNumKnots2d(const GBspCurve2d* curve, int* n, int* status) QV_NOEXCEPT;
/* Status 5 for an index below 0 or not below numPoles, compared as 16-bit values. Calls the
   hooks only when it fails. */
QV_API void QVGBspCurveGetPole2d(const GBspCurve2d* curve, short index, GPosition2d* pole,
                                 int* status) QV_NOEXCEPT;
/* Copy the numPoles poles, the numKnots knots or the numPoles weights into the caller's array
   *buffer. Status 5 (poles, knots) or -2 (weights) when buffer or *buffer is null; -2 also for a
   curve without weights. */
QV_API void QVGBspCurveGetPoles2d(const GBspCurve2d* curve, GPosition2d** buffer,
                                  int* status) QV_NOEXCEPT;
QV_API void QVGBspCurveGetKnots2d(const GBspCurve2d* curve, double** buffer,
                                  int* status) QV_NOEXCEPT;
QV_API void QVGBspCurveGetWeights2d(const GBspCurve2d* curve, double** buffer,
                                    int* status) QV_NOEXCEPT;

/* ---- Bezier form ---------------------------------------------------------------------------- */
/* Splits the curve into its Bezier segments, each a record of order poles over [0, 1] (knots
   order times 0, order times 1), form 1, properties 1, length -1.0, no associated curve. The
   segments are one QVAlloc block of *numSegments records: release each with
   QVGBspCurveFreeMem2d, then the block with QVFree. Status 5 for order < 2 or fewer poles than
   the order; on failure *numSegments is 0, *segments null and nothing is left allocated. */
QV_API void QVGBspCurveToGBezier2d(const GBspCurve2d* curve, int* numSegments,
                                   GBspCurve2d** segments, int* status) QV_NOEXCEPT;
/* Poles of a piecewise cubic Bezier form of the curve, in a new array released with
   QVGBspCurveFreeBezierPoles2d. Order 2: 3 numPoles - 2 poles, the inner ones at the thirds of
   each leg. Polynomial cubics: the poles after raising every interior knot to multiplicity 3.
   Rational curves and other orders are first replaced by a polynomial cubic: the cubic through
   their characteristic points at 0.002 (QVGBspCurveChtPts2d, QVGBspCurveFit2d), reduced at
   0.002 (QVCurveDataReduction2d); their statuses are passed on. */
QV_API void QVGBspCurveToBezierPoles2d(const GBspCurve2d* curve, GPosition2d** poles, int* numPoles,
                                       int* status) QV_NOEXCEPT;
/* Poles of the piecewise cubic Bezier form of the cubic through the points (QVGBspCurveFit2d;
   two or three points give one Bezier segment of four poles). Status 5 for fewer than two
   points; the fit's status is passed on (1 for coincident consecutive points). */
QV_API void QVGBspCurveGPosition2dToBezierPnts2d(const GPosition2d* points, int numPoints,
                                                 GPosition2d** poles, int* numPoles,
                                                 int* status) QV_NOEXCEPT;
/* Releases *poles when present and nulls it. `poles` may be null (nothing to release). */
QV_API void QVGBspCurveFreeBezierPoles2d(GPosition2d** poles, int* status) QV_NOEXCEPT;
/* Piecewise Bezier form: every interior knot run (knots closer than 1e-12) raised to
   multiplicity order - 1, into the caller's record, whose arrays hold
   (numPoles - order + 1) * (order - 1) + 1 poles (and weights) and that count + order knots.
   The knots become the distinct breakpoints, the ends of multiplicity order and the interior
   ones of multiplicity order - 1. length, form, scope, properties and rational are copied. A
   curve already in that form (clamped ends included) is copied. Status 5 for order < 2, fewer
   poles than the order or a result without arrays; 6 when the work array cannot be obtained.
   An associated curve is carried over as by QVBspCurveCopy2d. */
QV_API void QVBspCurveIncKnotMultDeg2d(const GBspCurve2d* curve, GBspCurve2d* result,
                                       int* status) QV_NOEXCEPT;

/* ---- knots and order ------------------------------------------------------------------------ */
/* Inserts u (byPoint nonzero: the parameter of the curve's point nearest to `point`, whose
   failure status is passed on) until it has `multiplicity` (1 .. order - 1) in total, knots
   within 1e-10 of u counting as u (the new knots take that knot's value). The result is another
   record with room for numPoles + multiplicity poles (and weights) and that count + order
   knots; it gets the curve's order, rational flag, form, scope, properties and length (the
   shape is the same) and no associated curve. When u already has the multiplicity the result
   is QVBspCurveCopy2d of the curve. Status 5 for u not strictly inside the range, a
   multiplicity outside 1 .. order - 1, or a result without arrays (or the curve itself). */
QV_API void QVBspCurveAddKnot2d(const GBspCurve2d* curve, int byPoint, double u, GPosition2d point,
                                int multiplicity, GBspCurve2d* result, int* status) QV_NOEXCEPT;
/* Maps the knots onto [0, 1] in place: the first order knots 0, the last order knots 1, the
   others (K - K[order-1]) / (K[numPoles] - K[order-1]); the poles stay. Status 5 (knots
   unchanged) for a range shorter than 2^-52 or not finite. */
QV_API void QVKnotsNormalize2d(GBspCurve2d* curve, int* status) QV_NOEXCEPT;
/* *isMax 1 when every interior run of knots (neighbours closer than the curve's knot tolerance)
   has multiplicity order - 1, else 0. Status 5 for a run longer than that. */
QV_API void QVBspCurveMultIsMax2d(const GBspCurve2d* curve, int* isMax, int* status) QV_NOEXCEPT;
/* The same curve of order newOrder (at least the curve's; equal: a copy) in a cleared result
   with fresh arrays (QVGBspCurveFreeMem2d): every interior breakpoint's multiplicity raised by
   newOrder - order, the ends clamped (a periodic curve comes back clamped), no associated
   curve, length -1. Status 5 for a lower order; 1 when the spline library fails (an order
   above 50); 6 when the work record cannot be had. */
QV_API void QVBspCurveIncOrder2d(const GBspCurve2d* curve, unsigned char newOrder,
                                 GBspCurve2d* result, int* status) QV_NOEXCEPT;
/* The curve raised to the next even order (an even order is kept) and brought to piecewise
   Bezier form: (numPoles - order) (D - 1) + 2 D poles (D the even order) are enough. A result
   with arrays is filled (sized by the caller); one without poles is cleared and given fresh
   arrays. Status 1 when the spline library fails. */
QV_API void QVBspCurveIncOrderKnotsToDeg2d(const GBspCurve2d* curve, GBspCurve2d* result,
                                           int* status) QV_NOEXCEPT;
/* Removes every interior knot that can go without changing the curve (a move below 1e-12 of
   the poles' box) into the result, whose arrays hold at least the curve's sizes. */
QV_API void QVBspCurveRemKnotsNoChange2d(const GBspCurve2d* curve, GBspCurve2d* result,
                                         int* status) QV_NOEXCEPT;
/* Removes the poles of the junction nearest to `point` from a curve in piecewise Bezier form,
   taken at even order (an odd order is raised by one first): the two Bezier segments meeting
   there become one, keeping their outer poles (order - 1 poles and the junction's knots go); at
   the first or last junction the end segment goes and the knots are prepared onto [0, 1]
   (KbKnotsPrepare). A closed curve whose nearest junction is its seam has the seam moved first
   (KbCurveMoveSeam). The result's arrays, sized by the caller, take the curve of the even order
   with (numPoles - 1) / (order - 1) more poles than the curve when the order is odd. Status 5
   for a curve not in piecewise Bezier form (QVBspCurveMultIsMax2d) or without an interior
   junction; 1 when the spline library fails. */
QV_API void QVBspCurveRemoveOrd1Poles2d(const GBspCurve2d* curve, GPosition2d point,
                                        GBspCurve2d* result, int* status) QV_NOEXCEPT;
/* Clamps both ends in place (end knots of multiplicity order, the same curve over the same
   range, the same pole count) on fresh arrays; the associated curve and properties stay,
   length -1, a periodic form becomes 3. */
QV_API void QVGBspCurve2dMultEndKnots(GBspCurve2d* curve, int* status) QV_NOEXCEPT;
/* Swaps x and y of every pole, into the same record or into another with arrays for the
   curve's sizes, which gets the counts, length, order, form, scope, properties, rational flag,
   knots and weights and no associated curve. Calls no hooks. */
QV_API void QVBspCurveExchuv2d(GBspCurve2d* src, GBspCurve2d* dst, int* status) QV_NOEXCEPT;

/* ---- extension ------------------------------------------------------------------------------ */
/* Each extension gives a new curve in a record with fresh arrays (QVGBspCurveFreeMem2d); an
   unclamped end is clamped first. The parameter runs on beyond the old range. */
/* Straight along the end's first leg of distinct poles (within the distance tolerance d): p new
   poles at j distance / p, weights 1, the new end knot distance * range / approximate length
   beyond the old one; length -1, form 2 when the result's end poles meet within d, else 1.
   Status 5 when no two neighbouring poles are apart. */
QV_API void QVBspCurveExtendByLine2d(const GBspCurve2d* curve, int atStart, double distance,
                                     GBspCurve2d* result, int* status) QV_NOEXCEPT;
/* Along the circle of curvature at the end (QVGBspCurve2dRadCenCrv): an arc of distance / radius
   (at most three quarters of a turn) joined on (QVGBspCurveMergenn2d); where there is no finite
   curvature, or the arc or the join fails, the straight extension instead. */
QV_API void QVBspCurveExtendByArc2d(const GBspCurve2d* curve, int atStart, double distance,
                                    GBspCurve2d* result, int* status) QV_NOEXCEPT;
/* The end piece's polynomial carried on by `distance` of arc length (KbCurveExtendPoly; a
   continuation the spline library has to stop short is accepted). Status 1 when it fails. */
QV_API void QVBspCurvePolyExtend2d(const GBspCurve2d* curve, int atStart, double distance,
                                   GBspCurve2d* result, int* status) QV_NOEXCEPT;
/* One end by `distance` (negative: twice the approximate length) by mode 0 or 1 (straight), 2
   (arc) or 3 (polynomial); a closed curve, or a distance below the distance tolerance, gives a
   copy. The result's array pointers are nulled first. Status 5 for another mode. */
QV_API void QVBspCurveExtendByDist2d(const GBspCurve2d* curve, double distance, int mode,
                                     int atStart, GBspCurve2d* result, int* status) QV_NOEXCEPT;
/* Both ends, the start first, each as QVBspCurveExtendByDist2d. */
QV_API void QVBspCurveExtendTwoEndByDist2d(const GBspCurve2d* curve, double distance, int mode,
                                           GBspCurve2d* result, int* status) QV_NOEXCEPT;
/* The end Bezier segment (made one by a knot of multiplicity order - 1) carried on, or cut back,
   so that the curve ends at the point's projection onto it: trial continuations of half the
   segment's parameter length at a time, at most 10 (halved when a weight would fall below
   1e-15), until the nearest point of the continued segment lies inside it. Status 4 when no
   trial reaches the projection or a weight falls below 1e-15, 5 when the point lies behind the
   end segment or the order is above 64. */
QV_API void QVBspCurveExtendToPoint2d(const GBspCurve2d* curve, int atStart,
                                      const GPosition2d* point, GBspCurve2d* result,
                                      int* status) QV_NOEXCEPT;
/* The spline library's extension (KbCurveExtend): by `distance` at the start (atStart nonzero)
   or end, *flag the kind asked for (1 straight, 2 arc, 3 polynomial) and, on return, the kind
   made. Status 1 when the spline library fails. */
QV_API void QVGBspCurveExtend2d(const GBspCurve2d* curve, double distance, short* flag,
                                GBspCurve2d* result, int atStart, int* status) QV_NOEXCEPT;
/* The curve through `point` at parameter u by the smallest move of the poles active there, the
   end poles and the knots kept (KbCurveModifyThroughPoint), in a cleared result with fresh
   arrays. Status 1 when the spline library fails (u outside the range, or only end poles
   active). */
QV_API void QVGBspCurveModify2d(const GBspCurve2d* curve, double u, const GPosition2d* point,
                                GBspCurve2d* result, int* status) QV_NOEXCEPT;

/* ---- splitting and joining ----------------------------------------------------------------- */
/* The curve cut at u into two new curves (both cleared first, fresh arrays): u inserted to
   multiplicity order - 1, the first piece over [start, u] ending at the junction pole, the
   second over [u, end] starting at it; both clamped at u, the parameter kept. Within 1e-10 of
   the start the first piece is empty and the second a copy (QVBspCurveCopyWithOption2d), within
   1e-10 of the end the other way round. Status 5 for u outside the range or not finite; on
   failure neither piece holds arrays. */
QV_API void QVGBspCurveSplitInTwo2d(const GBspCurve2d* curve, double u, GBspCurve2d* first,
                                    GBspCurve2d* second, int* status) QV_NOEXCEPT;
/* The piece between two parameters (either order) as a new curve: status 5 for parameters closer
   than 1e-10 or outside the range. */
QV_API void QVGBspCurveSplitAct2d(const GBspCurve2d* curve, double u1, double u2,
                                  GBspCurve2d* result, int* status) QV_NOEXCEPT;
/* Joins two curves that share an end point (within the distance tolerance) into a cleared
   result with fresh arrays: the lower order raised, unclamped ends clamped, the curves taken in
   the order their ends meet (end of c1 to start of c2; else end to end, c2 reversed; start of
   c1 to end of c2, c2 first; start to start, c1 reversed), a junction of multiplicity
   order - 1 at the leading curve's end parameter, the trailing weights scaled to meet the
   leading curve's (all divided by the largest when it exceeds 1), rational when either is.
   length -1, properties of c1, scope and form classified. The inputs are left as they were
   given (a reversed input is reversed back). Status 5 when no ends meet. */
QV_API void QVGBspCurveMergenn2d(GBspCurve2d* c1, GBspCurve2d* c2, GBspCurve2d* result,
                                 int* status) QV_NOEXCEPT;
/* QVGBspCurveMergenn2d, then the knots prepared by the spline library (KbKnotsPrepare: mapped
   onto [0, 1]); status 4 when that fails. */
QV_API void QVGBspCurveMerge22d(GBspCurve2d* c1, GBspCurve2d* c2, GBspCurve2d* result,
                                int* status) QV_NOEXCEPT;
/* The `count` curves joined left to right (each join as QVGBspCurveMergenn2d), then the knots
   prepared (status 4 when that fails). Status 5 for fewer than two curves. */
QV_API void QVGBspCurveMerge2d(int count, GBspCurve2d curves[], GBspCurve2d* result,
                               int* status) QV_NOEXCEPT;

/* ---- pole edits and local properties --------------------------------------------------------- */
/* Replaces pole `index` (compared as 16-bit values, below numPoles): scope classified again,
   length -1, and form classified again (not periodic) unless the curve is periodic or the pole
   is one of 3 .. numPoles - 3, which cannot change the seam. */
QV_API void QVGBspCurveSetPole2d(GBspCurve2d* curve, short index, const GPosition2d* pole,
                                 int* status) QV_NOEXCEPT;
/* Turns the curve's tangent at its start (atEnd 0) or end to `tangent`, in place: with three
   poles the middle one moves to where the other end's leg line meets the tangent line (lines
   parallel: at its old distance from the start along the tangent); with more, the pole next to
   that end moves onto the tangent line at its old distance from the end. length -1. Status 5
   for fewer than three poles or a zero tangent. */
QV_API void QVGBspCurveChangeTanPole2d(const GVector2d* tangent, int atEnd, GBspCurve2d* curve,
                                       int* status) QV_NOEXCEPT;
/* Where a one-sided first derivative vanishes (shorter than the distance tolerance d) at the
   start, at an interior run of order - 1 knots or at the end, the pole next to that point moves
   toward the pole beyond it by 1 % of their distance, at least 10 d (when they are farther apart
   than 10 d). Orders 2 and below are left as they are. length -1 when anything moved. Status 1
   when the spline library fails. */
QV_API void QVGBspCurveHealZeroDerivative2d(GBspCurve2d* curve, int* status) QV_NOEXCEPT;
/* Radius and centre of curvature at u (only circle->center is written): radius 0 and the curve
   point where the first derivative is shorter than the distance tolerance d; radius -1 and
   centre (1e30, 1e30) where |C' x C''| < d^2 (straight); else |C'|^3 / |C' x C''| and the centre
   on the concave side. */
QV_API void QVGBspCurve2dRadCenCrv(const GBspCurve2d* curve, double u, double* radius,
                                   GEllipse2d* circle, int* status) QV_NOEXCEPT;
/* Parameters of the interior runs of order - 1 knots (neighbours closer than the knot tolerance)
   where the one-sided first derivatives make a cusp: mode 1 when they differ by more than the
   relative tolerance of the larger, other modes when they are not parallel or point apart;
   for a closed curve (first and last poles within the distance tolerance) also the end, when
   the derivatives at its two ends do. *numCusps and *cusps are 0 and null until cusps are
   found; *cusps is then a new array (QVAlloc; release with QVFree) of at most
   (numKnots - 2 order) / (order - 1) + 1 values (status 7 beyond, 6 when it cannot be had). */
QV_API void QVFindCuspOnGBspCurve2d(const GBspCurve2d* curve, int mode, int* numCusps,
                                    double** cusps, int* status) QV_NOEXCEPT;
/* The spline library's discontinuity search (KbCurveFindDiscont) on the curve: the interior
   knots where it is not of the given continuity (0 position, 1 unit tangent, 2 curvature)
   within `tolerance` (<= 0: the spline library's distance tolerance). *params is a new array
   (release with QVFree) of *numFound values, null when there are none. Status 1 when the spline
   library fails (a continuity outside 0..2 included). */
QV_API void QVGCvFndDCont2d(const GBspCurve2d* curve, int continuity, double tolerance,
                            int* numFound, double** params, int* status) QV_NOEXCEPT;

/* ---- reversal and transformation --------------------------------------------------------------
 */
/* Reverses the direction: poles and weights in reverse order, knots K'[i] = e - K[numKnots-1-i]
   with e the end of the range, so the result runs over [0, e - start]. result may be the curve
   (reversed in place) or a record with arrays for the curve's sizes, which receives the counts
   and classification and no associated curve. Status 5 for a curve without its arrays or a
   result without arrays. */
QV_API void QVBspCurveReverse2d(GBspCurve2d* curve, GBspCurve2d* result, int* status) QV_NOEXCEPT;
/* The affine image: every pole mapped by the transformation, weights and knots copied, scope
   and form classified again (periodic stays periodic). result may be the curve; a result
   without poles gets fresh arrays, one with poles must be sized like the curve. An associated
   curve is transformed into the result's (created when the result has none). On failure what
   this call allocated is released again. */
QV_API void QVBspCurveTransform2d(const GBspCurve2d* curve, const GTransf2d* transf,
                                  GBspCurve2d* result, int* status) QV_NOEXCEPT;

/* ---- points --------------------------------------------------------------------------------- */
/* Consecutive duplicates among numPoints points of dim (1..3) doubles each: points closer than
   the distance tolerance to their predecessor in the input. compact 0: *hasDuplicates tells
   whether there is one (the scan stops at the first). compact nonzero: the distinct points go
   to outPoints and their count to *numOut. Fewer than two points: no duplicates,
   *numOut = numPoints (0 or 1) and, compacting, the point is copied. With compact 0, numOut and
   outPoints may be null (numOut, when given, is written for fewer than two points only); points
   may be null when numPoints is 0. Status 5 for a negative numPoints and for dim outside 1..3. */
QV_API void QVDuplicatePoints(int numPoints, const double* points, int dim, int compact,
                              int* hasDuplicates, int* numOut, double* outPoints,
                              int* status) QV_NOEXCEPT;

QV_END_C_DECLS

#endif

/* Fit curves (the data a B-spline is fitted from) and fitting curves to points. A null required
   pointer gives status 5.

   A fitted curve's tangent conditions are legs of its control polygon: a given start tangent t
   makes the curve's second pole the first point plus t, a given end tangent makes the
   second-to-last pole the last point minus t (so the end derivatives are (order - 1) t over the
   end knot spans). Parameters, when given, are one increasing value a point; knots, when given,
   are the fitted curve's whole knot vector. */
#ifndef QVGEOM2D_FITCURVE_H
#define QVGEOM2D_FITCURVE_H

#include <qvgeom2d/base.h>
#include <qvgeom2d/bspline.h>
#include <qvgeom2d/ellipse.h>
#include <qvgeom2d/line.h>
QV_BEGIN_C_DECLS

/* Kinds of fit (fitType). */
enum { QV_FIT_POINTS = 0, QV_FIT_THROUGH = 1, QV_FIT_WITHIN = 2 };
/* closedForm: 0 open, 1 closed (first point equals last), 2 closed and fitted as periodic. */

typedef struct GFitCurve2d {
  uint32_t numPoints;
  GPosition2d* pPoints; /* the data points; owned */
  unsigned char fitType;
  unsigned char order; /* fitType != 0 */
  double fitTol;       /* fitType 2: the largest distance of a point from the curve */
  unsigned char closedForm;
  int32_t inpStTan; /* nonzero when startTan is given */
  GVector2d startTan;
  int32_t inpEndTan; /* nonzero when endTan is given */
  GVector2d endTan;
  double* pars;     /* numPoints parameters, or null; owned */
  int32_t numKnots; /* 0 when pKnots is null */
  double* pKnots;   /* owned */
} GFitCurve2d;

/* ---- the record ------------------------------------------------------------------------------ */
/* numPoints points, numPoints parameters when withPars is nonzero, numKnots knots when positive
   (QVAlloc; the other fields are left as they were). Status 6 when memory runs out, with every
   array pointer null; 5 for a negative numKnots. */
QV_API void QVFitCurveAlloc2d(unsigned numPoints, int withPars, int numKnots, GFitCurve2d* fit,
                              int* status) QV_NOEXCEPT;
/* Releases the three arrays (those present), nulls them, numPoints = numKnots = 0. `fit` may be
   null. */
QV_API void QVFitCurveFreeMem2d(GFitCurve2d* fit, int* status) QV_NOEXCEPT;
/* Every field into a target that has its own arrays (which it keeps): status 5 when the source
   has no points, the target no points array, or the source parameters (knots) and the target
   none. */
QV_API void QVFitCurveCopy2d(const GFitCurve2d* source, GFitCurve2d* target,
                             int* status) QV_NOEXCEPT;
/* The points in reverse order, parameters p0 + (p[n-1] - p[n-1-i]), knots likewise, the tangents
   exchanged and negated; the array rules of the copy. */
QV_API void QVFitCurveReverse2d(const GFitCurve2d* source, GFitCurve2d* target,
                                int* status) QV_NOEXCEPT;
/* Points and given tangents transformed (tangents without the translation), everything else
   copied. A target without arrays gets them (the points, and when fitType is nonzero the
   parameters and knots the source has); on failure what was allocated here is released. Status
   5 for a source without points. target may be the source. */
QV_API void QVFitCurveTransform2d(const GFitCurve2d* source, const GTransf2d* transf,
                                  GFitCurve2d* target, int* status) QV_NOEXCEPT;
/* Box of the points. */
QV_API void QVFitCurveRangeBox2d(const GFitCurve2d* fit, GBox2d* box, int* status) QV_NOEXCEPT;
/* *valid 1 or 0, one "GFitCurve2d: ..." message per failed check. */
QV_API void QVFitCurveValid2d(const GFitCurve2d* fit, int* valid, int* status) QV_NOEXCEPT;

/* ---- fit curves and B-splines ------------------------------------------------------------- */
/* The B-spline of the fit curve in a cleared record with fresh arrays: fitType 0 the polyline
   through the points (order 2); otherwise QVGBspCurveFitRat2d with the record's order, points,
   parameters, knots, fit type and tolerance and its tangents, a closed record (closedForm 1)
   without given tangents taking at both ends the average of the tangents of the circles through
   its first three and its last three points (chords where three points are collinear),
   closedForm 2 fitted as periodic. fitArgA (parametrization: 0 chord length, 1 centripetal, 2
   uniform) and fitArgB (fitType 2: a limit on the poles, 0 none) pass through; `fitArgC` is not
   read and may be null; fitResult (may be null) receives the largest distance of a point from
   the curve and that point's index. Status 5 for fewer than two points (closedForm 1: three). */
QV_API void QVFitCurveToBspCurve2d(const GFitCurve2d* fit, GBspCurve2d* curve, int fitArgA,
                                   int fitArgB, void* fitArgC, GVector2d* fitResult,
                                   int* status) QV_NOEXCEPT;
/* The fit curve of an order-2 curve (its poles, fitType 0) or of a cubic (its points at its
   distinct knots, those knots as parameters, both legs as tangents, the parameters with end
   multiplicity 4 as knots: fitted again it gives the cubic back when its interior knots are
   simple). The target's arrays must hold them: points (and for a cubic parameters and
   numPoints + 6 knots). Status 5 for another order or missing arrays; 1 when the arrays are too
   small. */
QV_API void QVBspCurveToFitCurve2d(const GBspCurve2d* curve, GFitCurve2d* fit,
                                   int* status) QV_NOEXCEPT;

/* ---- B-splines through points -------------------------------------------------------------- */
/* Order 2 through the n points (poles a copy), knots stepping 1 a leg, half the next leg for a
   leg shorter than the distance tolerance, then prepared by the spline library (KbKnotsPrepare:
   onto [0, 1]); polynomial, length -1, properties 0, scope and form classified. Status 5 for
   n < 2 or a short leg whose next leg is short too (or the last leg); 6 when memory runs out
   (nothing is left in the curve). */
QV_API void QVCvByPts2d(int n, const GPosition2d points[], GBspCurve2d* curve,
                        int* status) QV_NOEXCEPT;
/* The curve of `order` through the n points (chord-length parameters, averaged knots; fewer
   points than the order: a lower-degree curve raised to it) in a record with fresh arrays.
   Status 5 for order < 2 or n < 2; 1 when the spline library fails (coincident consecutive
   points, an order above 50); 6 when memory runs out. */
QV_API void QVGBspCurveFit2d(const GPosition2d points[], int n, unsigned char order,
                             GBspCurve2d* curve, int* status) QV_NOEXCEPT;
/* The spline library's fitting (KbCurveFit3d) of n points into a record with fresh arrays: pars
   (null: computed by fitArgA), knots (numKnots > 0), periodic, tangent legs, fitType 1 through or
   2 within fitTol, fitArgB a pole limit for fitType 2 (0 none; over it the curve is still
   returned with status 10). `startTan` and `endTan` are read only when their flag is nonzero
   and may be null; `fitArgC` is not read and may be null. fitResult (may be null): largest
   distance of a point from the curve at its parameter, and that point's index. Status 5 for
   n < 2, a fitType other than 1 or 2, or a null tangent flagged as given; 1 when the spline
   library fails; 6 when memory runs out. */
QV_API void QVGBspCurveFitRat2d(const GPosition2d points[], int n, const double* pars,
                                unsigned char order, int numKnots, const double* knots,
                                int periodic, int inpStTan, const GVector2d* startTan,
                                int inpEndTan, const GVector2d* endTan, int fitType, double fitTol,
                                GBspCurve2d* curve, int fitArgA, int fitArgB, void* fitArgC,
                                GVector2d* fitResult, int* status) QV_NOEXCEPT;
/* Data reduction: the curve's interior knots removed while the result stays within `tolerance`
   (<= 0: the spline library's fit tolerance) of it at every parameter, into a record with fresh
   arrays. The end points stay; a condition of 2 also keeps that end's leg, so its tangent (the
   vector given must not be zero). `startVector` and `endVector` are read only for a condition
   of 2 and may be null. With wantEnds the result's end points go to firstOut and secondOut.
   deviation and removed (may be null) receive the largest distance between the two curves and
   the number of knots removed; `flags` and `context` are not read and `context` may be null.
   Status 1 when the spline library fails. */
QV_API void QVCurveDataReduction2d(const GBspCurve2d* curve, int startCondition, int endCondition,
                                   const GVector2d* startVector, const GVector2d* endVector,
                                   int wantEnds, double tolerance, double* deviation, int* removed,
                                   int flags, void* context, GPosition2d* firstOut,
                                   GPosition2d* secondOut, GBspCurve2d* result,
                                   int* status) QV_NOEXCEPT;

/* ---- characteristic points ------------------------------------------------------------------- */
/* Points of the curve whose chords stay within `tolerance` of it: an order-2 curve's poles (its
   knots from index 1 as parameters); otherwise each span cut into equal parameter steps, as many
   as a bound of its second derivative needs, the span ends included. *points and *params (params
   may be null: not wanted) are new arrays (QVAlloc; release with QVFree) of *count entries.
   Status 49 for a rational curve with a weight that is not positive, 7 when sampling fails or
   would take more than 2^20 points (a tolerance far below the curve's size; the two display
   functions below likewise). */
QV_API void QVGBspCurveChtPts2d(const GBspCurve2d* curve, double tolerance, int* count,
                                GPosition2d** points, double** params, int* status) QV_NOEXCEPT;
/* The steps of each span for display at `tolerance` (the fit tolerance of the spline library set
   to it for the call): *counts a new array (QVAlloc) of *numSpans step counts, *total the number
   of points. */
QV_API void QVCvInfoChtPtsDisp2d(const GBspCurve2d* curve, double tolerance, int* numSpans,
                                 int** counts, int* total, int* status) QV_NOEXCEPT;
/* The display points themselves: *points a new array (QVAlloc) of *count points. */
QV_API void QVCvChtPtsDisp2d(const GBspCurve2d* curve, double tolerance, int* count,
                             GPosition2d** points, int* status) QV_NOEXCEPT;

/* ---- circles through points ---------------------------------------------------------------- */
/* The algebraic least-squares circle x^2 + y^2 + 2 u x + 2 v y + w = 0 of the n points: centre
   (-u, -v), major axis (r, 0), ratio 1, orientation 1 when the points run counter-clockwise
   (their polygon's signed area positive). Status 4 for a pivot below 1e-15 (collinear points),
   -2 when the reduced system vanishes, 5 for n < 3. */
QV_API void QVFitByCircle2d(int n, const GPosition2d points[], GEllipse2d* circle,
                            int* status) QV_NOEXCEPT;

/* ---- lines through points ------------------------------------------------------------------ */
/* The least-squares line of n points, bounded by the points' extreme projections: rootPoint the
   lowest projection, start 0, end the highest. Status 4 when the points do not spread enough to
   give a direction (both centred second moments below 1e-12); 5 for n < 1. */
QV_API void QVLeastSquareLineFit2d(int n, const GPosition2d points[], GLine2d* line,
                                   int* status) QV_NOEXCEPT;

/* Kinds answered by QVLeastSqPointLinePlane2d. */
enum { QV_FIT_POINT = 1, QV_FIT_LINE = 2, QV_FIT_PLANE = 3 };

/* Whether n points lie at one point (kind 1: every point within the distance tolerance of their
   centroid, returned in `point`), on one line (kind 2: every point within the distance
   tolerance of the least-squares line, whose root point and unit direction are returned) or
   span the plane (kind 3). direction is written for kind 2 only. Status 5 for n < 1. */
QV_API void QVLeastSqPointLinePlane2d(int n, const GPosition2d points[], int* kind,
                                      GPosition2d* point, GVector2d* direction,
                                      int* status) QV_NOEXCEPT;

QV_END_C_DECLS

#endif

/* Conversion of elementary curves to B-spline form and back.

   The exact conversions write into a caller's GBspCurve2d record (not allocated by the call),
   giving it fresh arrays from QVGBspCurve2dAllocMem (release them with QVGBspCurveFreeMem2d; any
   arrays the record held before are not released). Status 6 when the arrays cannot be
   allocated; a conversion that fails midway leaves the arrays it allocated in the record. Each
   result is post-validated when the vector library asks for it.

   Every pointer argument is required: a null one is refused with status 5 before anything is
   read or written (a null status pointer is tolerated), and so is a record whose count is
   negative or claims an array it does not have. Non-finite coordinates are not refused: they
   pass into the result (angles and sweeps that are not finite are refused where the arc
   rules need them). */
#ifndef QVGEOM2D_CONVERT_H
#define QVGEOM2D_CONVERT_H

#include <qvgeom2d/arc.h>
#include <qvgeom2d/bspline.h>
#include <qvgeom2d/line.h>
#include <qvgeom2d/linestring.h>
QV_BEGIN_C_DECLS

/* ---- exact conversions ------------------------------------------------------------------------
 */
/* Order 2, poles at the line's start and end points, knots 0, 0, 1, 1 (the range [0, 1], not
   the line's start and end parameters); form 1; scope 3 when the two poles are closer than the
   distance tolerance, else 2. */
QV_API void QVGLine2dToGBspCurve2d(const GLine2d* line, GBspCurve2d* curve,
                                   int* status) QV_NOEXCEPT;
/* Order 2 through the points: a point closer than the distance tolerance to the last kept pole
   is dropped; knots are the chord lengths between kept poles normalised onto [0, 1] (first two
   0, last two 1). A single remaining pole is doubled (knots 0, 0, 1, 1). form and scope are
   copied from the line string. Status 5 for no points. */
QV_API void QVGLineString2dToGBspCurve2d(const GLineString2d* lineString, GBspCurve2d* curve,
                                         int* status) QV_NOEXCEPT;
/* Rational quadratic of n = 1, 2 or 3 segments (sweep up to 2 pi / 3, up to 4 pi / 3, beyond),
   2n + 1 poles, from the arc's start to its end in the arc's own sense over [0, 1], segment k on
   [k/n, (k+1)/n] (knots 0, 0, 0, then k/n twice, then 1, 1, 1). End poles of each segment have
   weight 1, the middle pole the segment's weight (cos of half its sweep for a circle). form 1,
   or for 3 segments the form classification (a full ellipse is closed); scope 1. Status 4 when a
   segment's tangents or chord and shoulder line do not cross in exactly one point (a sweep far
   below a microradian per segment). */
QV_API void QVGArc2dToGBspCurve2d(const GArc2d* arc, GBspCurve2d* curve, int* status) QV_NOEXCEPT;
/* The ellipse as the arc from angle 0 to 2 pi: three segments, seven poles. */
QV_API void QVGEllipse2dToGBspCurve2d(const GEllipse2d* ellipse, GBspCurve2d* curve,
                                      int* status) QV_NOEXCEPT;

/* ---- constructions ----------------------------------------------------------------------------
 */
/* Polynomial B-spline of `order` (2 to 20) within the fit tolerance of the arc over [0, 1], in
   the arc's sense: the arc's 20-node Chebyshev series economised to degree order - 1 within
   0.05 of the fit tolerance (the span halved until it is), clamped, junction knots of
   multiplicity order - 1. The end poles are the arc's end points; from order 3 on, the poles
   next to them lie on the arc's end tangents (for one quadratic span: where the tangents meet).
   form 1, scope 1. Status 1 when the spline library cannot make the curve (an order outside
   2..20, or more than 4096 spans). */
QV_API void QVGArcToPolyBspCurve2d(const GArc2d* arc, int order, GBspCurve2d* curve,
                                   int* status) QV_NOEXCEPT;
/* Cubic Bezier (order 4, knots 0 x4, 1 x4) from start to end leaving the start along the line's
   direction T0, arriving along the tangent of the circle through both points tangent to T0 at
   the start: poles start, start + a T0, end + a T1, end with a = 0.4 |start end| and T1 the
   circle's unit tangent at the end pointing back toward the start. The poles and knots go into
   the curve's own arrays (room for 4 poles and 8 knots, status 5 when missing); pWeights is set
   to null (an array there is not released). Status 5 when start and end are closer than the
   distance tolerance; status 1 when the end lies on the tangent line (no such circle). */
QV_API void QVCurveByTanLnTanPtEnd2d(const GLine2d* tangentLine, const GPosition2d* start,
                                     const GPosition2d* end, GBspCurve2d* curve,
                                     int* status) QV_NOEXCEPT;

/* The piece of the conic a x^2 + b x y + c y^2 + d x + e y + f = 0 from (startX, startY) to
   (endX, endY) as a rational quadratic over [0, 1], made by the spline library
   (KbConicToCurve): an ellipse or circle counter-clockwise about its centre (equal points: the
   whole curve) in up to 3 segments, a hyperbola piece on one branch, a parabola piece (conicType
   6; unit weights, the curve still marked rational). Outputs centre (a parabola's vertex) and
   semi-axis lengths. The curve is cleared first and gets fresh arrays (QVGBspCurveFreeMem2d).
   `tolerance` bounds the distance of the two points from the conic (<= 0 or NaN: the spline
   library's distance tolerance). Status 1 for a degenerate or empty conic, a point off it, or
   points on two branches. */
QV_API void QVConicToBspline2d(double a, double b, double c, double d, double e, double f,
                               const double* startX, const double* startY, const double* endX,
                               const double* endY, double* centreX, double* centreY,
                               double* majorLength, double* minorLength, GBspCurve2d* curve,
                               int* conicType, double tolerance, int* status) QV_NOEXCEPT;

/* ---- back conversions ------------------------------------------------------------------------ */
/* The line from the first to the second pole (QVLineByPtPt2d, whose status 10 it passes on).
   Status 5 unless order 2, two poles and four knots. */
QV_API void QVGBspCurve2dToGLine2d(const GBspCurve2d* curve, GLine2d* line,
                                   int* status) QV_NOEXCEPT;
/* The poles as a line string: a new points array (QVAlloc; release with QVFree), numPoints =
   numPoles, form and scope copied; the knot spacing is not carried. Status 5 unless order 2,
   6 when the array cannot be allocated (the line string is then not written). */
QV_API void QVGBspCurve2dToGLineString2d(const GBspCurve2d* curve, GLineString2d* lineString,
                                         int* status) QV_NOEXCEPT;
/* Recognition as an arc through a temporary exchange record (QVTAVbsp_curveToGArc2d, whose
   statuses it passes on); the record is always released, a failed release giving status 1. */
QV_API void QVGBspCurve2dToGArc2d(const GBspCurve2d* curve, GArc2d* arc, int* status) QV_NOEXCEPT;
/* Recognition as an ellipse, likewise (QVTAVbsp_curveToGEllipse2d). */
QV_API void QVGBspCurve2dToGEllipse2d(const GBspCurve2d* curve, GEllipse2d* ellipse,
                                      int* status) QV_NOEXCEPT;

/* ---- approximation by arcs and lines ----------------------------------------------------------
 */
/* A chain of circular arcs (tag 116) and lines (tag 103) within `tol` (> 0) of the curve, in
   curve order: each Bezier segment is fitted on its own (a segment whose poles are collinear
   becomes one line from its first to its last pole), an interval whose fit fails being halved;
   consecutive parallel lines are merged. Where the first derivative vanishes (a repeated end
   pole) the tangent's limit is used; a chord shorter than tol (a segment that is one point
   too) becomes a line. *curves is a new array (QVCalloc) of *numCurves typed
   curves whose payloads are QVAlloc blocks: release each payload with QVFree, then the array.
   Status 7 when a segment needs more than 250 pieces or pending intervals or more than 1000
   fits (a tol finer than the coordinates resolve), 6 when memory runs out; on failure nothing
   is returned (*numCurves 0, *curves null). Status 5 (nothing written) for a tol that is not
   positive or NaN. */
QV_API void QVApproxGBspCurveByArcLine2d(const GBspCurve2d* curve, double tol, int* numCurves,
                                         GTypedCurve2d** curves, int* status) QV_NOEXCEPT;

QV_END_C_DECLS

#endif

/* Spline library: records of elementary shapes, knot-vector preparation, the degeneracy test,
   the join of records end to end, and conic operations.

   Records are exchange records (kelbra/record.h): three coordinates a pole, poles stored
   weighted when rational. Every operation writes 0 to *rc on success. Null pointers: KB_E_INVALID
   (kelbra/base.h). */
#ifndef KELBRA_CONIC_H
#define KELBRA_CONIC_H

#include <kelbra/record.h>

KB_BEGIN_C_DECLS

/* ---- elementary records (the record comes from KbCurveAlloc and has room for the result) --- */
/* Order 2, two poles: the straight segment from start to end, knots 0, 0, 1, 1. */
KB_API void KbCurveFillSegment(int* rc, const double start[3], const double end[3],
                               TAVbsp_curve* curve) KB_NOEXCEPT;
/* Order 2 through `count` >= 2 points (3 coordinates each), polynomial. The knots are the
   cumulative chord lengths (0, 0, |P1 - P0|, ..., L, L), so the parameter is the arc length
   from the first point; when a leg has zero length the knots are the point indices
   (0, 0, 1, ..., count - 1, count - 1). num_poles and num_knots are set to the points'. */
KB_API void KbCurveFillPolyline(int* rc, int count, const double* points3,
                                TAVbsp_curve* curve) KB_NOEXCEPT;
/* A degenerate curve at one point: `numPoles` (>= the record's order) equal poles, clamped
   uniform knots over [0, 1]; rational nonzero writes unit weights (the record must have them). */
KB_API void KbCurveFillPoint(int* rc, const double point[3], int numPoles, int rational,
                             TAVbsp_curve* curve) KB_NOEXCEPT;

/* ---- knots and degeneracy ------------------------------------------------------------------- */
/* In place on order + numPoles knots: rc KB_E_INVALID when the vector decreases, its domain
   [knots[order-1], knots[numPoles]] is empty or an interior knot repeats more than `order`
   times; knots within 1e-12 of the domain length of each other are made equal (a knot that near
   a domain end takes the end's value) and the vector is mapped affinely onto the domain [0, 1].
   The curve is unchanged apart from its parameter. */
KB_API void KbKnotsPrepare(int* rc, int order, int numPoles, double* knots) KB_NOEXCEPT;
/* *degenerate 1 when every pole (divided by its weight) lies within the distance tolerance
   (settings number 1) of the first. */
KB_API void KbCurveIsDegenerate(int* rc, const TAVbsp_curve* curve, int* degenerate) KB_NOEXCEPT;

/* ---- join ------------------------------------------------------------------------------------ */
/* A new record (free with KbCurveFree) of the `count` records end to end, in order. The result
   has the highest member order (lower orders raised exactly) and is rational when any member
   is; each member keeps the length of its domain and starts where the previous one ended, the
   junctions being knots of multiplicity order - 1, so members prepared with KbKnotsPrepare
   cover [i, i + 1]. The junction pole is the leading member's end; a member whose knots are not
   clamped is met at its curve start. rc KB_E_FAILED when an end and the next start are farther
   apart than the distance tolerance (settings number 1), so also for a member the wrong way
   round; KB_E_INVALID for an unusable record (decreasing knots included), KB_E_BAD_WEIGHT for a
   weight that is not positive, KB_E_NO_MEMORY. closed is set when the result ends within the
   tolerance of its start. */
KB_API void KbCurveJoinList(int* rc, int count, const TAVbsp_curve* const* records,
                            TAVbsp_curve** result) KB_NOEXCEPT;

/* ---- Bezier segments ------------------------------------------------------------------------ */
/* The curve split at its knots into *count single-span records of the curve's order and
   rationality, each clamped on its own span (knots a repeated order times, then b). *segments
   is an array from KbAlloc: free each record with KbCurveFree, then the array with KbFree.
   rc KB_E_INVALID for an unusable record, one without a span or with decreasing knots. */
KB_API void KbCurveSplitBezier(int* rc, const TAVbsp_curve* curve, int* count,
                               TAVbsp_curve*** segments) KB_NOEXCEPT;

/* ---- conic analysis ------------------------------------------------------------------------- */
/* Conic kind codes. */
enum {
  KB_CONIC_NONE = 0,
  KB_CONIC_LINE = 1, /* the poles are collinear */
  KB_CONIC_PARABOLA = 6,
  KB_CONIC_HYPERBOLA = 7,
  KB_CONIC_ELLIPSE = 8,
  KB_CONIC_CIRCLE = 9
};

/* The centroid of the poles, each divided by its weight. rc KB_E_BAD_WEIGHT for a weight that is
   not positive. */
KB_API void KbCurveRefPoint3d(int* rc, const TAVbsp_curve* curve, double centre[3]) KB_NOEXCEPT;
/* Conic analysis of an order-3 record (rational quadratic, or polynomial: a parabola): every
   span must lie on one conic within the distance tolerance (settings number 1). Results: kind,
   centre (a parabola's vertex), semi-axis lengths (major >= minor; a circle's radius twice; a
   hyperbola's real and imaginary semi-axes; 0 for a parabola), and axis points: for an ellipse
   centre + major * e1 and centre + minor * e2 (e2 = e1 turned a quarter turn counter-clockwise,
   the sign of e1 unspecified: see KbConicAxesFromStart3d); for a circle centre + (r, 0, 0) and
   centre - (r, 0, 0). z is 0. rc KB_E_ORDER for any other order, KB_E_FAILED when the spans do
   not form one conic, KB_E_BAD_WEIGHT for a weight that is not positive. */
KB_API void KbCurveConicAnalysis(int* rc, const TAVbsp_curve* curve, int* kind, double centre[3],
                                 double* majorLength, double* minorLength, double majorPoint[3],
                                 double minorPoint[3]) KB_NOEXCEPT;
/* Fixes the axis directions of an analysed ellipse against a point of it (a start pole): the
   major point becomes the axis end nearer to `start` (centre -/+ the major semi-axis), and the
   minor point centre + minor * (the new major direction turned counter-clockwise). */
KB_API void KbConicAxesFromStart3d(int* rc, const double centre[3], const double start[3],
                                   double majorPoint[3], double minorPoint[3]) KB_NOEXCEPT;
/* A single-span record of any order (a Bezier segment, rational or not) as a new order-3
   rational record of 3 poles on the same span (free with KbCurveFree): the end points, the
   crossing of the end tangents, and the weight from the segment's shoulder point. rc
   KB_E_FAILED (nothing allocated) when the tangents are parallel or turn back, or a sample of the
   segment lies farther than the distance tolerance from the quadratic's conic; KB_E_INVALID for
   a record of more than one span or of order below 3. */
KB_API void KbBezierToRatQuadratic3d(int* rc, const TAVbsp_curve* segment,
                                     TAVbsp_curve** quadratic) KB_NOEXCEPT;

/* ---- conic construction ---------------------------------------------------------------------- */
/* The piece of the conic a x^2 + b x y + c y^2 + d x + e y + f = 0 from (startX, startY) to
   (endX, endY), written into `curve` (room for order 3 and 7 rational poles, e.g. from
   KbCurveAlloc(3, 7, 1, 0, ...)) as a rational quadratic over [0, 1]. Ellipse and circle: the
   piece counter-clockwise about the centre (equal points: the whole curve), 1 to 3 segments of
   at most 120 degrees of eccentric angle, junction knots doubled; parabola (conicType 6): one
   segment with unit weights; hyperbola (7): one segment on the branch of both points. Outputs:
   centre (a parabola's vertex), semi-axis lengths (0 for a parabola), conicType (KB_CONIC_*).
   Both points must lie within `tolerance` of the conic (tolerance <= 0: settings number 1). rc
   KB_E_FAILED for a degenerate or empty conic, a point off it, or points on two branches;
   KB_E_INVALID for missing arguments or a record without room. */
KB_API void KbConicToCurve(int* rc, double a, double b, double c, double d, double e, double f,
                           const double* startX, const double* startY, const double* endX,
                           const double* endY, double* centreX, double* centreY,
                           double* majorLength, double* minorLength, double tolerance,
                           int* conicType, TAVbsp_curve* curve) KB_NOEXCEPT;

/* ---- Chebyshev series ------------------------------------------------------------------------ */
/* Nodes of the first kind on [-1, 1]: t_i = cos((2 i + 1) pi / (2 count)), decreasing;
   1 <= count <= 64. */
KB_API void KbChebyshevNodes(int* rc, int count, double* nodes) KB_NOEXCEPT;
/* Coefficients c_0..c_{count-1} of sum c_j T_j interpolating values[i] at the nodes. */
KB_API void KbChebyshevCoefficients(int* rc, int count, const double* values,
                                    double* coeffs) KB_NOEXCEPT;
/* A polynomial B-spline of `order` (2 <= order <= count <= 64) within `tolerance` of the plane
   curve whose coordinate series on [-1, 1] are cx and cy, with parameter (t + 1) / 2 on [0, 1].
   [-1, 1] is halved until every span's series, truncated to degree order - 1, is within the
   tolerance (at most 4096 spans); junction knots have multiplicity order - 1 and the junction
   poles are the series' values there. *poles (KbAlloc; free with KbFree) holds the *numPoles x
   values, then the *numPoles y values; *knots (KbAlloc) order + *numPoles values. rc KB_E_INVALID,
   KB_E_FAILED (too many spans), KB_E_NO_MEMORY. */
KB_API void KbChebyshevToCurve2d(int* rc, int count, const double* cx, const double* cy, int order,
                                 double tolerance, int* numPoles, double** poles,
                                 double** knots) KB_NOEXCEPT;

KB_END_C_DECLS

#endif

/* Spline library: records of elementary shapes, knot-vector preparation, the degeneracy test,
   the join of records end to end, and conic operations.

   Records are exchange records (kelbra/record.h): three coordinates a pole, poles stored
   weighted when rational. Every operation writes 0 to *rc on success. */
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
   times; knots within 1e-12 of the domain length of each other are made equal and the vector is
   mapped affinely onto the domain [0, 1]. The curve is unchanged apart from its parameter. */
KB_API void KbKnotsPrepare(int* rc, int order, int numPoles, double* knots) KB_NOEXCEPT;
/* *degenerate 1 when every pole (divided by its weight) lies within the distance tolerance
   (settings number 1) of the first. */
KB_API void KbCurveIsDegenerate(int* rc, const TAVbsp_curve* curve, int* degenerate) KB_NOEXCEPT;

/* ---- join ------------------------------------------------------------------------------------ */
/* A new record (free with KbCurveFree) of the `count` records end to end, in order. The result
   has the highest member order (lower orders raised exactly) and is rational when any member
   is; each member keeps the length of its domain and starts where the previous one ended, the
   junctions being knots of multiplicity order - 1, so members prepared with KbKnotsPrepare
   cover [i, i + 1]. The junction pole is the leading member's end. rc KB_E_FAILED when an end
   and the next start are farther apart than the distance tolerance (settings number 1),
   KB_E_INVALID for an unusable record, KB_E_BAD_WEIGHT for a weight that is not positive,
   KB_E_NO_MEMORY. closed is set when the result ends within the tolerance of its start. */
KB_API void KbCurveJoinList(int* rc, int count, const TAVbsp_curve* const* records,
                            TAVbsp_curve** result) KB_NOEXCEPT;

KB_END_C_DECLS

#endif

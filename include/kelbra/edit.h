/* Spline library: operations that rebuild an exchange record: order elevation, piecewise Bezier
   form, clamped ends and knot removal.

   Records are exchange records (kelbra/record.h), poles stored weighted when rational. An
   operation that writes into a record it did not allocate never reallocates the record's
   arrays: it is told how many poles they hold (`capacity`, or the record's num_poles on entry
   where stated) and gives KB_E_CAPACITY, the record unchanged, when the result needs more.
   The sizes written are left in num_poles and num_knots. Shape-preserving operations compute
   every new pole by blossoming the original poles, so the curve is kept to rounding. Periodic
   records come back clamped (periodic 0), the same curve over the same domain. */
#ifndef KELBRA_EDIT_H
#define KELBRA_EDIT_H

#include <kelbra/record.h>

KB_BEGIN_C_DECLS

/* Order elevation in place to degree newDegree (order newDegree + 1): every interior breakpoint
   gains newDegree - (order - 1) in multiplicity, the ends are clamped. The arrays hold
   `capacity` poles (and weights) and capacity + newDegree + 1 knots. newDegree equal to the
   degree leaves the record as it is; a lower one, or an order above 50, gives KB_E_INVALID
   (KB_E_ORDER above 50). KB_E_NO_MEMORY when the work arrays cannot be had. */
KB_API void KbCurveRaiseDegree(int* rc, TAVbsp_curve* curve, int newDegree,
                               int capacity) KB_NOEXCEPT;

/* The piecewise Bezier form of `source` written into `target`: every interior breakpoint of
   the domain of multiplicity order - 1, the ends clamped, S (order - 1) + 1 poles for S spans.
   target must have source's order and arrays for its num_poles on entry (its capacity); its
   flags are copied from source. */
KB_API void KbCurveToBezierForm(int* rc, const TAVbsp_curve* source,
                                TAVbsp_curve* target) KB_NOEXCEPT;

/* Clamped ends in place: knots[0 .. order-1] all knots[order-1] and the last `order` knots all
   knots[num_poles], the poles recomputed so the curve over its domain stays the same. The pole
   count does not change; a clamped record is left as it is. */
KB_API void KbCurveClampEnds(int* rc, TAVbsp_curve* curve) KB_NOEXCEPT;

/* Removes interior knots of `source` into `target` (arrays for its num_poles on entry) while the
   result stays within `tol` of the source at every parameter: the largest distance between the
   two at equal parameters, measured by dense sampling and refinement, never exceeds it.
   tol 0: only knots whose removal moves the curve by less than 1e-12 of its poles' box (the
   rounding of an exact removal). KB_E_INVALID for a negative or non-finite tol. */
KB_API void KbCurveRemoveKnots(int* rc, const TAVbsp_curve* source, double tol,
                               TAVbsp_curve* target) KB_NOEXCEPT;

/* The curve continued beyond its start (atStart nonzero) or end by `distance` of arc length: the
   end piece's polynomial carried on in a new Bezier segment, a knot of multiplicity order - 1 at
   the old end (an unclamped end is clamped first). target (arrays for its num_poles on entry,
   at least the source's pole count + order - 1) receives the curve. KB_E_DOMAIN when the
   continuation stops short of the distance (a rational weight reaching zero, or a length that
   no longer grows): the longest one is written. */
KB_API void KbCurveExtendPoly(int* rc, const TAVbsp_curve* source, int atStart, double distance,
                              TAVbsp_curve* target) KB_NOEXCEPT;

/* Extension kinds of KbCurveExtend. */
enum { KB_EXTEND_LINE = 1, KB_EXTEND_ARC = 2, KB_EXTEND_POLY = 3 };

/* The curve extended at its start (atStart nonzero) or end by `distance` into a new record (free
   with KbCurveFree): *kind in: KB_EXTEND_LINE (along the end tangent), KB_EXTEND_POLY (the end
   polynomial carried on, as KbCurveExtendPoly) or KB_EXTEND_ARC, which this library makes as a
   straight extension; out: the kind made. KB_E_INVALID for another kind or a distance that is
   not finite and positive; KB_E_ZERO_TANGENT for a straight extension of an end without a
   tangent. */
KB_API void KbCurveExtend(int* rc, const TAVbsp_curve* source, double distance, short* kind,
                          int atStart, TAVbsp_curve** result) KB_NOEXCEPT;

/* A new record (free with KbCurveFree) through `point` at parameter u: the poles active at u
   moved by the smallest change that does it (the displacement spread by the rational basis);
   keepEnds nonzero keeps the first and last poles; keepKnots must be nonzero (the knots stay).
   KB_E_FAILED when no pole that may move is active at u; KB_E_INVALID for u outside the domain. */
KB_API void KbCurveModifyThroughPoint(int* rc, const TAVbsp_curve* source, double u,
                                      const double point[3], int keepEnds, int keepKnots,
                                      TAVbsp_curve** result) KB_NOEXCEPT;

/* A closed record in piecewise Bezier form (clamped, every interior run order - 1 knots, first
   and last poles within the distance tolerance) rewritten to start at its junction pole
   `junction` (a multiple of order - 1): the segments after it first, then those before, the
   weights of the moved part scaled to meet at the old seam, the knots shifted by the period.
   target needs arrays for 2 num_poles - 1 poles (its num_poles on entry). KB_E_INVALID for a
   record not closed or not in that form, or an index that is no junction. */
KB_API void KbCurveMoveSeam(int* rc, const TAVbsp_curve* source, int junction,
                            TAVbsp_curve* target) KB_NOEXCEPT;

/* ---- finishing a part ------------------------------------------------------------------ */
/* The record tidied in place, the curve unchanged: both ends clamped (KbCurveClampEnds), and
   every interior knot of multiplicity order, where the two pieces meet within the distance
   tolerance (settings number 1), brought down to order - 1 with the two meeting poles made one
   (the trailing piece's weights first scaled to meet the leading one's). A break where the
   pieces do not meet stays. num_knots becomes num_poles + order. */
KB_API void KbCurveTidy(int* rc, TAVbsp_curve* curve) KB_NOEXCEPT;

/* The weights of a rational record divided by its first weight (weighted poles with them), so
   that the curve starts with weight 1; the curve is unchanged. A polynomial record is left as
   it is. KB_E_BAD_WEIGHT, the record unchanged, for a weight that is not positive and finite. */
KB_API void KbRationalNormalize(int* rc, TAVbsp_curve* curve) KB_NOEXCEPT;

/* The curve carried on from its start (atStart nonzero) or end to `point`: one new Bezier
   segment of the curve's order that continues the end polynomial over the chord's length
   (KbCurveExtendPoly) and ends with its end pole (weighted) at the point, so the join keeps
   every derivative below the degree. `extended` needs arrays for num_poles + order - 1 poles
   (its num_poles on entry). KB_E_INVALID for a point within the distance tolerance of the end,
   or too small a target; the codes of KbCurveExtendPoly otherwise (a continuation it has to
   stop short is accepted, the end pole still goes to the point). */
KB_API void KbCurveExtendToPoint(int* rc, const TAVbsp_curve* curve, int atStart,
                                 const double point[3], TAVbsp_curve* extended) KB_NOEXCEPT;

KB_END_C_DECLS

#endif

/* Spline library: evaluation, curvature, arc length and knot insertion on the exchange record.

   The record's poles are three-dimensional; a rational record stores them weighted
   (w x, w y, w z) and every result here is Cartesian (the weights divided out). The parameter
   domain is knots[order - 1] .. knots[num_poles]; the knots must not decrease. Common result
   codes: KB_E_INVALID for a null or inconsistent record (order < 1, num_poles < order,
   num_knots != order + num_poles, a missing array, an empty domain) or a bad argument;
   KB_E_ORDER for an order above 50; KB_E_WEIGHT_SUM when the weighted basis sum of a rational
   record is not positive at a parameter that is needed. Null pointers: KB_E_INVALID
   (kelbra/base.h). */
#ifndef KELBRA_EVAL_H
#define KELBRA_EVAL_H

#include <kelbra/record.h>

KB_BEGIN_C_DECLS

/* Position and nDeriv derivatives (0 <= nDeriv <= 50) at t of the exchange record: out holds
   3 * (nDeriv + 1) doubles, position first, Cartesian (a rational record's homogeneous poles
   are divided out by the quotient rule). At an interior knot the derivatives are those of the
   span that starts there; at the end of the domain those of the last span (the left limit).
   A t outside the domain evaluates the end piece's polynomial (extrapolation); a t that is not
   finite gives KB_E_INVALID. */
KB_API void KbCurveEvalDeriv(const TAVbsp_curve* curve, double t, int nDeriv, double* out,
                             int* rc) KB_NOEXCEPT;

/* Position and nDeriv derivatives (0 <= nDeriv <= 50) at `count` parameters (count >= 0):
   out holds 3 * (nDeriv + 1) doubles a parameter, parameter i at out[3 * (nDeriv + 1) * i], as
   KbCurveEvalDeriv writes them. Ascending parameters are the fast path: the spans are walked,
   and a span that takes several parameters in a row is evaluated from its polynomial, built
   once. Parameters may come in any order. KB_E_INVALID also for a null array with count > 0 or
   a parameter that is not finite (the values before it are written). */
KB_API void KbCurveEvalMany(const TAVbsp_curve* curve, int count, const double* params, int nDeriv,
                            double* out, int* rc) KB_NOEXCEPT;

/* Curvature at `count` parameters (count >= 1): radius of curvature times `scale` (-1 when the
   curve is straight there or has no tangent), `second` = 1 / radius (0 when straight, -1 when
   the tangent vanishes) and the centre of curvature (the curve point itself when the radius is
   missing). `scale` must be finite and positive; callers pass 1.0. An entry counts as straight
   when |C' x C''| <= 1e-14 |C'| |C''|, and as without tangent when |C'| is zero. */
typedef struct KbCurvatureInfo {
  double radius;
  double second;
  double centre[3];
} KbCurvatureInfo;
KB_API void KbCurveCurvature(const TAVbsp_curve* curve, int count, const double* params,
                             double scale, KbCurvatureInfo* out, int* rc) KB_NOEXCEPT;

/* Whole-curve arc length (knots[order-1] .. knots[num_poles]), rational or not by the record's
   flag. `tol` is the absolute accuracy asked for (0: settings number 15); the length is
   integrated span by span with the Gauss 7-point and Kronrod 15-point rules, bisecting until
   the two agree within the smaller of the tolerance's share and 1e-12 relative, so results
   are typically exact to about 1e-14 relative whatever the tolerance. A negative or non-finite
   tol gives KB_E_INVALID. */
KB_API void KbCurveArcLength(const TAVbsp_curve* curve, double tol, double* length,
                             int* rc) KB_NOEXCEPT;
/* Arc length between two parameters (either order; each clamped to the domain). */
KB_API void KbCurveArcLengthBetween(const TAVbsp_curve* curve, double t0, double t1, double tol,
                                    double* length, int* rc) KB_NOEXCEPT;

/* Parameter at arc distance `distance` (>= 0) from tStart (clamped to the domain), moving toward
   tToward: tToward only gives the direction. distance 0 gives tStart. KB_E_NO_POINT when the
   curve ends before the distance is reached (*t is then the end reached; a shortfall within
   the length tolerance, the smaller of tol and 1e-12 relative, reaches the end with KB_OK);
   KB_E_INVALID for a negative or non-finite distance, or tToward equal to tStart with a positive
   distance. */
KB_API void KbCurveArcDistance(const TAVbsp_curve* curve, double tStart, double distance,
                               double tToward, double tol, double* t, int* rc) KB_NOEXCEPT;

/* The point (3 coordinates) and parameter at `ratio` (0..1; within 1e-12 outside is taken as
   the end) of the whole arc length, measured from the start of the domain. A curve of zero
   length gives the start point for every ratio. */
KB_API void KbCurvePointAtLengthRatio(const TAVbsp_curve* curve, double ratio, double tol,
                                      double pos[3], double* param, int* rc) KB_NOEXCEPT;

/* Boehm knot insertion: a new record (allocated with KbAlloc; free with KbCurveFree) with t
   inserted `times` times, the same curve with times more poles. t must lie strictly inside
   the domain and the multiplicity it reaches (knots exactly equal to t counted) at most
   order - 1; times 0 gives a copy. KB_E_INVALID otherwise, KB_E_NO_MEMORY when memory runs out
   (*result is then null and nothing is left allocated). The other fields are copied. */
KB_API void KbCurveInsertKnot(int* rc, const TAVbsp_curve* curve, double t, int times,
                              TAVbsp_curve** result) KB_NOEXCEPT;

KB_END_C_DECLS

#endif

/* Spline library: the point of a curve nearest to a given point (the global minimum of the
   distance over the bounded curve; a foot beyond an end gives that end; on a tie the smaller
   parameter). Null pointers: KB_E_INVALID (kelbra/base.h). */
#ifndef KELBRA_DISTANCE_H
#define KELBRA_DISTANCE_H

#include <kelbra/record.h>

KB_BEGIN_C_DECLS

/* A curve given as bare arrays: `degree` (order - 1), numPoles, dim (2 or 3), rational, the
   poles in coordinate-major order (all x, then all y[, then all z], then, when rational, all
   weights, the coordinates multiplied by their weight), numPoles + degree + 1 knots. mode 1
   asks for the global minimum; other modes are reserved (KB_E_INVALID). point and nearest
   hold dim coordinates. `tolerance` (finite, >= 0) is the accuracy the caller needs on the
   distance; the solution is exact to rounding whatever it asks. KB_E_INVALID for bad counts,
   arrays or values, KB_E_ORDER for degree 50 or more, KB_E_WEIGHT_SUM when the weight sum is
   not positive on the way, KB_E_NO_MEMORY when the work array is not obtained. Outputs are
   written only on success. */
KB_API void KbPointCurveMinDist(int degree, int numPoles, int dim, int rational,
                                const double* poles, const double* knots, int mode,
                                const double* point, double tolerance, double* distance,
                                double* nearest, double* parameter, int* rc) KB_NOEXCEPT;

/* The same for an exchange record (three coordinates a pole) and point[3]: the parameter, the
   foot and the distance. Codes as KbPointCurveMinDist. */
KB_API void KbCurveProjectPoint(int* rc, const TAVbsp_curve* curve, const double point[3],
                                double* parameter, double foot[3], double* distance) KB_NOEXCEPT;

/* The nearest points of one record to `count` points (x, y, z triples): the curve's span boxes
   are computed once, and each point then costs the work near it, not the curve's length.
   Parameters, feet (triples) and distances in the caller's arrays. Codes as
   KbCurveProjectPoint; on a failure the points before the failing one are written. */
KB_API void KbCurveProjectPoints(int* rc, const TAVbsp_curve* curve, int count,
                                 const double* points, double* parameters, double* feet,
                                 double* distances) KB_NOEXCEPT;

/* The nearest points of two curves in the xy plane (z ignored): the global minimum of the
   distance over both bounded records, to within a quarter of the distance tolerance t
   (settings number 1). Curves that meet (within t) are at distance 0 exactly, with every point
   where they cross or touch and the start of every shared stretch as a solution, ordered along
   the first curve. Otherwise the solutions are the pairs found within t / 8 of the minimum, one
   per place, ordered by the parameter on the first curve (then the second): solution 0 is the
   first of them and *distance its distance. Four arrays are allocated with KbAlloc for the
   caller to release with KbFree: the parameters on each curve and the points on each curve as
   x, y, z (z = 0) triples, element k of each belonging to solution k. Outputs are cleared first
   (null arrays, no solution). rc KB_E_INVALID for a record that cannot be evaluated, decreasing
   knots or poles that are not finite or beyond 1e150; KB_E_ORDER above order 50;
   KB_E_BAD_WEIGHT for a weight that is not positive; KB_E_NO_MEMORY (nothing allocated). */
KB_API void KbCurveCurveMinDist(int* rc, const TAVbsp_curve* curve1, const TAVbsp_curve* curve2,
                                int* numSolutions, double** pars1, double** pars2, double** points1,
                                double** points2, double* distance) KB_NOEXCEPT;

/* The farthest points of two curves, to within t / 4 of the maximum; solutions, arrays and
   codes as KbCurveCurveMinDist. */
KB_API void KbCurveCurveMaxDist(int* rc, const TAVbsp_curve* curve1, const TAVbsp_curve* curve2,
                                int* numSolutions, double** pars1, double** pars2, double** points1,
                                double** points2, double* distance) KB_NOEXCEPT;

/* Newton's method on the common-normal equations (C1(s) - C2(t)) . C1'(s) = 0,
   (C1(s) - C2(t)) . C2'(t) = 0 from (s0, t0): a nearest, farthest or saddle pair, which the
   caller tells apart. Converged when both steps fall below settings number 3 (1e-12 when it is
   0) times the domains' lengths. rc KB_OK; KB_E_NO_POINT (-12) when the Jacobian is singular or
   the iteration leaves a domain; KB_E_FEWER (-1) when it does not converge in 60 steps;
   KB_E_DEGENERATE (4) when the points coincide (curves that meet have no common normal);
   otherwise as KbCurveCurveMinDist. Outputs are written only on success. */
KB_API void KbCurveCurveCommonNormal(int* rc, const TAVbsp_curve* curve1,
                                     const TAVbsp_curve* curve2, double s0, double t0, double* s,
                                     double* t, double point1[3], double point2[3],
                                     double* distance) KB_NOEXCEPT;

/* `count` (at least 2) samples at equal parameter steps from the start of the domain to its end
   inclusive: parameters and points (x, y, z triples). KB_E_INVALID for a record that cannot be
   evaluated, decreasing knots, a smaller count or a null array. */
KB_API void KbCurveSample(int* rc, const TAVbsp_curve* curve, int count, double* params,
                          double* points) KB_NOEXCEPT;

KB_END_C_DECLS

#endif

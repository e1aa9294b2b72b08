/* Spline library: one-sided evaluation at knots and the search for discontinuities. */
#ifndef KELBRA_CONTINUITY_H
#define KELBRA_CONTINUITY_H

#include <kelbra/record.h>

KB_BEGIN_C_DECLS

/* As KbCurveEvalDeriv, but at a knot the piece to the left of t (side < 0) or to its right
   (side >= 0): the left limit at an interior knot is the end of the piece before it. */
KB_API void KbCurveEvalSided(int* rc, const TAVbsp_curve* curve, double t, int nDeriv, int side,
                             double* out) KB_NOEXCEPT;

/* The interior knots where the curve is not of the given continuity (0 position, 1 unit
   tangent, 2 curvature vector), in increasing order: positions differ by more than tol (tol
   <= 0: the distance tolerance, settings number 1), unit tangents by more than tol, curvature
   vectors by more than tol times the larger (at least 1). *params is a new array (KbAlloc; free
   with KbFree) of *numFound values, null when there are none. KB_E_INVALID for a continuity
   outside 0..2, KB_E_NO_MEMORY. */
KB_API void KbCurveFindDiscont(int* rc, const TAVbsp_curve* curve, int continuity, double tol,
                               int* numFound, double** params) KB_NOEXCEPT;

KB_END_C_DECLS

#endif

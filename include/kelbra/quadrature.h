/* Spline library: the pieces of an integration over the Bezier segments of a curve (areas and
   moments of the region a closed curve bounds): the segment of one knot span, Gauss-Legendre
   rules on [0, 1] and weighted sums of integrand values. Null pointers: KB_E_INVALID
   (kelbra/base.h). */
#ifndef KELBRA_QUADRATURE_H
#define KELBRA_QUADRATURE_H

#include <kelbra/base.h>

KB_BEGIN_C_DECLS

/* The Bezier segment of knot span `span` (knots[span] < knots[span + 1], order - 1 <= span <=
   numPoles - 1) of a curve given as bare arrays: `dim` rows of numPoles values in
   coordinate-major order (all x, then all y, ...; for a rational curve the last row holds the
   weights and the rows before it the coordinates multiplied by their weight, as
   KbPointCurveMinDist takes them) over numPoles + order knots. `segment` receives `dim` rows of
   `order` values in the same packing; the segment's parameter runs over [0, 1] from
   knots[span] to knots[span + 1]. KB_E_INVALID for an order below 2, a dimension below 1,
   fewer poles than the order, a span out of that range or empty; KB_E_ORDER above order 50. */
KB_API void KbExtractBezierSegment(int order, int numPoles, int dim, const double* poles,
                                   const double* knots, int span, double* segment,
                                   int* rc) KB_NOEXCEPT;

/* The Gauss-Legendre rule of `count` points on [0, 1] (1 to 100 points): abscissae ascending,
   weights summing to 1, exact for polynomials of degree up to 2 count - 1. The counts 4, 12,
   20, 40 and 80 come from tables. KB_E_INVALID for another count. */
KB_API void KbGaussLegendre(int count, double* abscissae, double* weights, int* rc) KB_NOEXCEPT;

/* sums[j] = sum over i < count of weights[i] * values[j * count + i] for j < numSums: the
   values are numSums rows of count (compensated sums). KB_E_INVALID for a count below 1,
   numSums below 1 or a missing array. */
KB_API void KbWeightedSums(int count, const double* weights, int numSums, const double* values,
                           double* sums, int* rc) KB_NOEXCEPT;

KB_END_C_DECLS

#endif

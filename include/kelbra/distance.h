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

KB_END_C_DECLS

#endif

/* Three-coordinate vector helpers of the spline library. A null pointer: KB_E_INVALID before
   anything is read, nothing written, and NaN returned by the distances, the length and the dot
   product (kelbra/base.h).

   Distances, lengths and products are computed in double: with coordinates beyond about 1e154
   they overflow to inf, below about 1e-154 the squared ones underflow to 0. */
#ifndef KELBRA_VECTOR3_H
#define KELBRA_VECTOR3_H

#include <kelbra/base.h>

KB_BEGIN_C_DECLS

/* Nonzero for NaN. */
KB_API int KbIsNaN(double value) KB_NOEXCEPT;
KB_API long double KbSquaredDistance3d(int* rc, const double p[3], const double q[3]) KB_NOEXCEPT;
KB_API long double KbDistance3d(int* rc, const double p[3], const double q[3]) KB_NOEXCEPT;
/* In place, also a vector too small or too large for KbLength3d; rc KB_E_INVALID (vector
   unchanged) for a zero vector or one with a coordinate that is not finite. */
KB_API void KbNormalize3d(int* rc, double v[3]) KB_NOEXCEPT;
KB_API long double KbDot3d(int* rc, const double u[3], const double v[3]) KB_NOEXCEPT;
KB_API void KbCross3d(int* rc, const double u[3], const double v[3], double w[3]) KB_NOEXCEPT;
KB_API long double KbLength3d(int* rc, const double v[3]) KB_NOEXCEPT;

KB_END_C_DECLS

#endif

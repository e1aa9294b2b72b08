/* Three-coordinate vector helpers of the spline library. */
#ifndef KELBRA_VECTOR3_H
#define KELBRA_VECTOR3_H

#include <kelbra/base.h>

KB_BEGIN_C_DECLS

/* Nonzero for NaN. */
KB_API int KbIsNaN(double value) KB_NOEXCEPT;
KB_API long double KbSquaredDistance3d(int* rc, const double p[3], const double q[3]) KB_NOEXCEPT;
KB_API long double KbDistance3d(int* rc, const double p[3], const double q[3]) KB_NOEXCEPT;
/* In place; rc KB_E_INVALID (vector unchanged) for a zero or non-finite vector. */
KB_API void KbNormalize3d(int* rc, double v[3]) KB_NOEXCEPT;
KB_API long double KbDot3d(int* rc, const double u[3], const double v[3]) KB_NOEXCEPT;
KB_API void KbCross3d(int* rc, const double u[3], const double v[3], double w[3]) KB_NOEXCEPT;
KB_API long double KbLength3d(int* rc, const double v[3]) KB_NOEXCEPT;

KB_END_C_DECLS

#endif

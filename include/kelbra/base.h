/* Export macro and result codes of the spline library. Every operation with an `rc` argument
   writes 0 there on success and one of the codes below on failure.

   Null pointers, the rule of every header of the library: no operation reads or writes through
   a null pointer. One with an `rc` argument refuses a null pointer it needs with KB_E_INVALID
   (a record it checks first may give its own code before; a null rc is accepted: the code is
   then not reported), and one that also returns a value returns NaN for a distance, length or
   product, 0 otherwise. One without rc says what a null pointer does. Only what a comment says
   "may be null" is optional. */
#ifndef KELBRA_BASE_H
#define KELBRA_BASE_H

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

#if defined(_WIN32)
#if defined(KELBRA_BUILDING)
#define KB_API __declspec(dllexport)
#else
#define KB_API __declspec(dllimport)
#endif
#else
#define KB_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
#define KB_BEGIN_C_DECLS extern "C" {
#define KB_END_C_DECLS }
#define KB_NOEXCEPT noexcept
#else
#define KB_BEGIN_C_DECLS
#define KB_END_C_DECLS
#define KB_NOEXCEPT
#endif

enum {
  KB_OK = 0,
  KB_E_NO_CONFIG = -16,     /* no valid configuration (curves cannot be linked) */
  KB_E_NOT_CONVERGED = -14, /* an iteration did not converge */
  KB_E_NO_MEMORY = -13,     /* allocation failure */
  KB_E_NO_POINT = -12,      /* no qualifying point; lines that do not meet */
  KB_E_ZERO_TANGENT = -6,   /* zero-length tangent */
  KB_E_WEIGHT_SUM = -5,     /* rational weight sum not positive */
  KB_E_INVALID = -2,        /* invalid argument, count too small, missing weights */
  KB_E_FEWER = -1,          /* fewer results than asked for (for example a sort of two points) */
  KB_E_FAILED = 1,          /* general failure */
  KB_E_DEGENERATE = 4,      /* a degenerate curve: every pole at one point */
  KB_E_DOMAIN = 5,          /* outside the working domain or over a limit */
  KB_E_KNOTS = 9,           /* a knot vector that decreases or repeats a knot beyond the order */
  KB_E_WORK_ARRAY = 33,     /* work array not obtained */
  KB_E_OUTSIDE = 35,        /* a parameter outside the curve's domain */
  KB_E_APART = 36,          /* curves too far apart to be joined */
  KB_E_PARALLEL = 46,       /* lines parallel */
  KB_E_COINCIDENT = 47,     /* curves that coincide along a stretch */
  KB_E_BAD_TYPE = 48,       /* unsupported type */
  KB_E_BAD_WEIGHT = 49,     /* weight not positive */
  KB_E_ORDER = 50,          /* order above 50 */
  KB_E_NOT_REMOVABLE = 60,  /* a knot that cannot be removed within the tolerance */
  KB_E_CAPACITY = 61,       /* more poles or knots than the output can hold */
  KB_E_CUSP = 62,           /* a vanishing derivative: the curve has a cusp */
  KB_E_SELF_CROSSING = 63   /* a curve that crosses itself */
};

#endif

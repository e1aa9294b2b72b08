/* TAVbsp_curve, the exchange B-spline record shared with the geometry library.

   Poles are three-dimensional, x y z one after another (24 bytes a pole). A rational record
   stores its poles weighted: pole i holds (w_i x_i, w_i y_i, w_i z_i) and `weights` the w_i.
   The record has num_poles + order knots. The field order and types are fixed; on a 32-bit
   target the record is 44 bytes with the offsets noted.
   Null pointers: KB_E_INVALID (kelbra/base.h). */
#ifndef KELBRA_RECORD_H
#define KELBRA_RECORD_H

#include <kelbra/base.h>

KB_BEGIN_C_DECLS

typedef struct TAVbsp_curve {
  int16_t order;          /*  0: degree + 1 */
  int16_t periodic;       /*  2: 1 periodic */
  int16_t non_uniform;    /*  4: 1 non-uniform knot vector */
  int32_t num_poles;      /*  8 */
  double* poles;          /* 12: 3 * num_poles coordinates */
  int32_t num_knots;      /* 16: order + num_poles */
  double* knots;          /* 20 */
  int16_t rational;       /* 24: 1 rational */
  double* weights;        /* 28: num_poles weights, null when not rational */
  int16_t planar;         /* 32 */
  int16_t closed;         /* 34 */
  int16_t num_boundaries; /* 36 */
  void* boundaries;       /* 40 */
} TAVbsp_curve;

#if defined(__cplusplus) && UINTPTR_MAX == 0xFFFFFFFFu
static_assert(sizeof(TAVbsp_curve) == 44, "exchange record layout");
static_assert(offsetof(TAVbsp_curve, poles) == 12 && offsetof(TAVbsp_curve, knots) == 20 &&
                  offsetof(TAVbsp_curve, weights) == 28 && offsetof(TAVbsp_curve, boundaries) == 40,
              "exchange record offsets");
#elif !defined(__cplusplus) && UINTPTR_MAX == 0xFFFFFFFFu && __STDC_VERSION__ >= 201112L
_Static_assert(sizeof(TAVbsp_curve) == 44, "exchange record layout");
#endif

/* Allocates a record with arrays for `numPoles` poles, order + numPoles knots and, when
   rational, numPoles weights; the arrays are zero-filled, order, num_poles, num_knots and
   rational are set, non_uniform is 1 and the other fields 0. `reserved` must be 0.
   rc KB_E_INVALID for order < 1 or numPoles < 1, KB_E_NO_MEMORY when memory runs out (nothing
   is left allocated). */
KB_API void KbCurveAlloc(int order, int numPoles, int rational, int reserved, TAVbsp_curve** curve,
                         int* rc) KB_NOEXCEPT;
/* Frees the record and its arrays; a null record is accepted (rc 0). */
KB_API void KbCurveFree(TAVbsp_curve* curve, int* rc) KB_NOEXCEPT;
/* A new record allocated alike and filled with the source's fields and arrays. */
KB_API void KbCurveCopy(int* rc, const TAVbsp_curve* source, TAVbsp_curve** target) KB_NOEXCEPT;

KB_END_C_DECLS

#endif

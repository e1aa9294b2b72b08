/* orvex: the vector library of the qvgeom2d family. Two-dimensional value types, the three
   global tolerances, the validation switches and their message channel, and vector arithmetic.

   Numbers: every result declared long double is computed in double and widened exactly, so a
   result narrowed back with a cast is bit-for-bit the double computation on every platform. */
#ifndef ORVEX_H
#define ORVEX_H

#include <stdio.h>

#if defined(_WIN32)
#if defined(ORVEX_BUILDING)
#define OV_API __declspec(dllexport)
#else
#define OV_API __declspec(dllimport)
#endif
#else
#define OV_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
#define OV_NOEXCEPT noexcept
extern "C" {
#else
#define OV_NOEXCEPT
#endif

/* ---- value types ---------------------------------------------------------------------------- */
typedef struct GPosition2d {
  double x, y;
} GPosition2d;
typedef struct GVector2d {
  double x, y;
} GVector2d;
typedef struct GUnitVector2d {
  double x, y;
} GUnitVector2d; /* length 1 */
typedef struct GBox2d {
  GPosition2d low, high;
} GBox2d; /* low corner, then high corner */
/* A point maps to (a*x + c*y, b*x + d*y). */
typedef struct GMatrix2d {
  double a, b, c, d;
} GMatrix2d;
/* A position maps to scale * (matrix * p) + translation; flags[1] nonzero: mirroring. */
typedef struct GTransf2d {
  GMatrix2d matrix;
  GVector2d translation;
  double scale;
  unsigned char flags[3];
} GTransf2d;

/* ---- tolerances ------------------------------------------------------------------------------
   Defaults: distance 1e-6, relative 1e-12 (working domain 100 * 1e-6 / 1e-12 = 1e8), fit 1e-4.
   A setter refuses (rc nonzero, value unchanged) a value that is not finite and positive; the
   relative tolerance must also be below 1. */
OV_API long double OvGetDistTol(void) OV_NOEXCEPT;
OV_API long double OvGetRelTol(void) OV_NOEXCEPT;
OV_API long double OvGetFitTol(void) OV_NOEXCEPT;
OV_API void OvSetDistTol(double tolerance, int* rc) OV_NOEXCEPT;
OV_API void OvSetRelTol(double tolerance, int* rc) OV_NOEXCEPT;
OV_API void OvSetFitTol(double tolerance, int* rc) OV_NOEXCEPT;

/* ---- validation switches, re-entry guard, messages, log --------------------------------------
   Defaults: validation on (1), post-validation off (0). */
OV_API int OvValidationOn(void) OV_NOEXCEPT;
OV_API int OvPostValidateOn(void) OV_NOEXCEPT;
OV_API void OvSetValidation(int on) OV_NOEXCEPT;
OV_API void OvSetPostValidate(int on) OV_NOEXCEPT;

/* A counter per type tag: busy while a validation of that kind is running. */
OV_API int OvTypeCheckBusy(unsigned char tag) OV_NOEXCEPT;
OV_API void OvTypeCheckEnter(unsigned char tag) OV_NOEXCEPT;
OV_API void OvTypeCheckLeave(unsigned char tag) OV_NOEXCEPT;

/* Emits `count` copies (normally 1) of one validation message. With a null stream the message
   goes to the message sink; the default sink writes the text and a newline to standard error.
   With a stream, the text and a newline are written to it. */
typedef void (*OvMessageSink)(const char* text, void* context);
OV_API void OvReportMessage(FILE* stream, const char* text, int count) OV_NOEXCEPT;
OV_API void OvSetMessageSink(OvMessageSink sink, void* context) OV_NOEXCEPT;

/* The validation log: a stream (default none) and a level (default 0). Records that fail
   validation are dumped to it when its level is 3 or more. The getter writes the stream and
   returns the level; `request` is the level the caller is about to write at. */
OV_API int OvGetValidationLog(FILE** stream, int request) OV_NOEXCEPT;
OV_API void OvSetValidationLog(FILE* stream, int level) OV_NOEXCEPT;

/* ---- arithmetic -------------------------------------------------------------------------------
 */
OV_API long double OvDistance(const GPosition2d* a, const GPosition2d* b) OV_NOEXCEPT;
OV_API long double OvDot(const GVector2d* a, const GVector2d* b) OV_NOEXCEPT;
OV_API long double OvCross(const GVector2d* a, const GVector2d* b) OV_NOEXCEPT; /* z of a x b */
OV_API long double OvLength(const GVector2d* v) OV_NOEXCEPT;
/* Direction of v. A zero vector (or one with NaN) gives (0, 0) and returns 0; otherwise 1. */
OV_API int OvUnitize(const GVector2d* v, GUnitVector2d* unit) OV_NOEXCEPT;
OV_API GVector2d* OvVectorMake(GVector2d* result, double x, double y) OV_NOEXCEPT;
OV_API GPosition2d* OvPointPlusVector(GPosition2d* result, const GPosition2d* a,
                                      const GVector2d* b) OV_NOEXCEPT; /* a + b */
OV_API GVector2d* OvVectorFromTo(GVector2d* result, const GPosition2d* a,
                                 const GPosition2d* b) OV_NOEXCEPT; /* b - a */
OV_API GPosition2d* OvPointMinusVector(GPosition2d* result, const GPosition2d* a,
                                       const GVector2d* b) OV_NOEXCEPT; /* a - b */
/* Coordinate i: 0 x, 1 y (any other index reads or writes y). */
OV_API double OvPosCoord(const GPosition2d* p, int i) OV_NOEXCEPT;
OV_API double OvVecCoord(const GVector2d* v, int i) OV_NOEXCEPT;
OV_API double OvUnitCoord(const GUnitVector2d* u, int i) OV_NOEXCEPT;
OV_API double* OvPosCoordRef(GPosition2d* p, int i) OV_NOEXCEPT;
OV_API double* OvVecCoordRef(GVector2d* v, int i) OV_NOEXCEPT;
OV_API double* OvUnitCoordRef(GUnitVector2d* u, int i) OV_NOEXCEPT;

/* Tests. Equal positions: distance below the distance tolerance. Parallel: |a x b| <= e |a||b|
   with e the relative tolerance, so opposite directions are parallel and a zero vector is
   parallel to everything. Perpendicular: |a . b| <= e |a||b| (a zero vector is perpendicular to
   everything). */
OV_API int OvPositionsEqual(const GPosition2d* a, const GPosition2d* b) OV_NOEXCEPT;
OV_API int OvVectorsParallel(const GVector2d* a, const GVector2d* b) OV_NOEXCEPT;
OV_API int OvVectorsPerpendicular(const GVector2d* a, const GVector2d* b) OV_NOEXCEPT;
/* Length below the distance tolerance. */
OV_API int OvIsZeroVector(const GVector2d* v) OV_NOEXCEPT;

/* Smallest box holding the positions. With no positions the box is empty: low = +inf,
   high = -inf. */
OV_API GBox2d* OvBoxOfPositions(GBox2d* result, int count,
                                const GPosition2d* positions) OV_NOEXCEPT;

/* ---- transformations ------------------------------------------------------------------------- */
/* Rotation by `angle` (radians, counter-clockwise) about `centre`; scale 1, no mirroring. */
OV_API GTransf2d* OvTransfRotation(GTransf2d* result, const GPosition2d* centre,
                                   double angle) OV_NOEXCEPT;
/* The identity: unit matrix, no translation, scale 1. */
OV_API GTransf2d* OvTransfIdentity(GTransf2d* result) OV_NOEXCEPT;
/* Inverse of t. rc nonzero (result unchanged) for a singular matrix or a zero scale. */
OV_API void OvTransfInverse(const GTransf2d* t, GTransf2d* result, int* rc) OV_NOEXCEPT;
/* scale * (matrix * p) + translation. */
OV_API GPosition2d* OvTransfApply(GPosition2d* result, const GTransf2d* t,
                                  const GPosition2d* p) OV_NOEXCEPT;
/* scale * (matrix * v): a direction or difference of positions, without the translation. */
OV_API GVector2d* OvTransfApplyVector(GVector2d* result, const GTransf2d* t,
                                      const GVector2d* v) OV_NOEXCEPT;

/* 4x4 matrices: 16 doubles in row order, m[4 r + c], applied to row vectors, so (x, y) maps to
   (X / W, Y / W) with X = x m[0] + y m[4] + m[12], Y = x m[1] + y m[5] + m[13] and
   W = x m[3] + y m[7] + 1. */
/* The image of p. rc nonzero, result unchanged, when |W| < 2^-52 (the point maps to
   infinity) or a value is not finite. */
OV_API void OvTransf4x4Apply(const double m[16], const GPosition2d* p, GPosition2d* result,
                             int* rc) OV_NOEXCEPT;
/* The 2-D transformation of a matrix whose linear part is a similarity (rows of equal length
   and orthogonal, no perspective: the caller tests that): its linear part divided by its scale,
   the scale, the translation (m[12], m[13]), flags[1] set for a mirroring. rc nonzero, result
   unchanged, for a linear part of zero or non-finite scale. */
OV_API void OvTransfFrom4x4(const double m[16], GTransf2d* result, int* rc) OV_NOEXCEPT;

#ifdef __cplusplus
}
#endif

#endif

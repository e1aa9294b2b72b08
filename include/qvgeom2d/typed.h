/* Typed curves and typed geometry: a record pointer with its type tag, through which every
   generic operation takes any kind of curve.

   Tags (QV_TAG_... in qvgeom2d/base.h): 103 line, 104 line string, 105 rectangle, 112 complex
   string, 115 ellipse, 116 arc, 127 B-spline curve, 140 point (typed geometry only), 145 fit
   curve, 150 and 151 composite series (typed curves only). Each function names the tags it
   takes; another tag gives status 5 unless its comment says otherwise.

   Payloads: a record the library allocates for a typed curve or typed geometry (its payload)
   is one zero-filled block from QVCalloc large enough for a record of any kind; its inner
   arrays (points, poles, knots, weights, members) belong to it. The free functions below
   release what the library allocated; freeing a typed curve whose pCurve is already null does
   nothing, so a second free is harmless.

   A null required pointer gives status 5. */
#ifndef QVGEOM2D_TYPED_H
#define QVGEOM2D_TYPED_H

#include <qvgeom2d/base.h>
QV_BEGIN_C_DECLS

typedef struct GTypedCurve2d {
  void* pCurve;       /* the record of the kind named by type; null when empty */
  unsigned char type; /* type tag */
} GTypedCurve2d;

typedef struct GTypedGeometry2d {
  void* pGeometry;
  unsigned char type;
} GTypedGeometry2d;

typedef struct GPoint2d {
  GPosition2d position;
} GPoint2d;

/* ---- allocation and release ---------------------------------------------------------------- */
/* A fresh payload with the tag set; for 127 the B-spline arrays for `count` poles of `order`
   (with weights when `rational` is nonzero), for 104 the points array for `count` points; any
   other tag gets the bare payload. Status 6 when memory runs out; a failure after the payload
   leaves it attached for QVGTypedCurveFreeMem2d. */
QV_API void QVGTypedCurve2dAllocMem(unsigned char type, int count, int order, int rational,
                                    GTypedCurve2d* typedCurve, int* status) QV_NOEXCEPT;
/* A fresh payload with the model's tag and inner arrays sized like the model's (104 points,
   112 members shaped like the model's members, 127 poles, knots and weights). Status 6 when
   memory runs out. */
QV_API void QVTypedCurve2dAllocWithCurve(const GTypedCurve2d* model, GTypedCurve2d* typedCurve,
                                         int* status) QV_NOEXCEPT;
/* Like QVTypedCurve2dAllocWithCurve into the payload typedCurve already holds (status 5
   without one): the tag is copied and, for 104, 112 and 127, the inner arrays allocated like
   the model's. */
QV_API void QVTypedCurveAllocTypedCurve2d(const GTypedCurve2d* model, GTypedCurve2d* typedCurve,
                                          int* status) QV_NOEXCEPT;
/* Releases the payload's inner memory and the payload; pCurve becomes null. */
QV_API void QVGTypedCurveFreeMem2d(GTypedCurve2d* typedCurve, int* status) QV_NOEXCEPT;
/* QVGTypedCurveFreeMem2d, then QVFree of the typed-curve record itself (one from QVAlloc); a
   null typedCurve is accepted. */
QV_API void QVGTypedCurveFreeAll2d(GTypedCurve2d* typedCurve, int* status) QV_NOEXCEPT;
/* Releases only the inner arrays (104, 112, 127); the payload and pCurve stay. */
QV_API void QVTypedCurveFreeFields2d(GTypedCurve2d* typedCurve, int* status) QV_NOEXCEPT;

/* ---- validation ------------------------------------------------------------------------------ */
/* The kind's validation of the payload. A null pCurve ("GTypedCurve2d: zero pointer") and an
   unknown tag ("GTypedCurve2d: type is invalid") make the verdict 0 with status 0. */
QV_API void QVGTypedCurveValid2d(const GTypedCurve2d* typedCurve, int* valid,
                                 int* status) QV_NOEXCEPT;

/* ---- copies ---------------------------------------------------------------------------------- */
/* Into the target's existing payload, whose arrays are sized like the source's: 103, 104, 105,
   112, 115, 116, 127. The target's tag is set first. */
QV_API void QVTypedCurveCopy2d(const GTypedCurve2d* source, GTypedCurve2d* target,
                               int* status) QV_NOEXCEPT;
/* QVTypedCurve2dAllocWithCurve, then the kind's copy, for 103, 104, 105, 112, 115, 116, 127.
   Another tag: status 5 with the fresh payload left attached. */
QV_API void QVGTypedCurveCopyWithAlloc2d(const GTypedCurve2d* source, GTypedCurve2d* target,
                                         int* status) QV_NOEXCEPT;

/* ---- transformations ------------------------------------------------------------------------- */
/* The kind's transformation, for 103, 104, 105, 112, 115, 116, 127. A target without a payload
   gets a fresh one (status 6 when memory runs out), whose arrays the kind's transformation
   allocates; source and target may be the same typed curve. */
QV_API void QVTypedCurveTransform2d(const GTypedCurve2d* source, const GTransf2d* transf,
                                    GTypedCurve2d* target, int* status) QV_NOEXCEPT;
/* A 4x4 matrix (row order, applied to row vectors: (x, y) maps to (X / W, Y / W) with
   X = x m[0] + y m[4] + m[12], Y = x m[1] + y m[5] + m[13], W = x m[3] + y m[7] + 1) that may
   change the curve's kind. The target holds a payload; the result's arrays live in the caller's
   buffers: pointBuffer (line-string results: as many points as the source, 5 for a rectangle),
   poleBuffer, knotBuffer and weightBuffer (B-spline results, sized like the source's B-spline
   form). typeChanged is 1 when the result's kind differs from the source's; isPoint 1 when the
   curve collapsed to `point`, and the target holds no usable curve. Status 8 for a tag it
   cannot map, 4 when a rational pole maps to infinity. */
QV_API void QVTypedCurveTransform4x42d(const double matrix[16], const GTypedCurve2d* source,
                                       GPosition2d* pointBuffer, GPosition2d* poleBuffer,
                                       double* knotBuffer, double* weightBuffer, int* typeChanged,
                                       int* isPoint, GTypedCurve2d* target, GPosition2d* point,
                                       int* status) QV_NOEXCEPT;

/* ---- degeneracy ------------------------------------------------------------------------------ */
/* isDegenerate 1 when the curve collapses to a point within the tolerances, then `point` holds
   it: 103, 104, 105, 112, 115, 116, 127. A line string, complex string or B-spline whose scope
   is not yet known gets it computed and stored. */
QV_API void QVTypedCurveCheckDegen2d(const GTypedCurve2d* typedCurve, int* isDegenerate,
                                     GPosition2d* point, int* status) QV_NOEXCEPT;

/* ---- typed geometry -------------------------------------------------------------------------- */
/* A copy of the curve as a typed geometry: payloadGiven 0 gives the target a fresh payload
   with inner arrays like the source's; nonzero uses the target's payload as it is. Kinds of
   QVGTypedCurveCopyWithAlloc2d; another tag gives status 5 and leaves the target empty. */
QV_API void QVTypedCurveToTypedGeom2d(const GTypedCurve2d* source, int payloadGiven,
                                      GTypedGeometry2d* target, int* status) QV_NOEXCEPT;
/* A fresh payload with the model's tag and, for 104, 112 and 127, inner arrays like the
   model's. Status 6 when memory runs out. */
QV_API void QVTypedGeometry2dAllocWithGeom(const GTypedGeometry2d* model, GTypedGeometry2d* target,
                                           int* status) QV_NOEXCEPT;
/* Into the target's existing payload: 140, 103, 104, 105, 112, 115, 116, 127. */
QV_API void QVTypedGeometryCopy2d(const GTypedGeometry2d* source, GTypedGeometry2d* target,
                                  int* status) QV_NOEXCEPT;
/* QVTypedGeometry2dAllocWithGeom, then the copy: 140, 103, 104, 105, 112, 115, 116, 127. */
QV_API void QVGTypedGeometryCopyWithAlloc2d(const GTypedGeometry2d* source,
                                            GTypedGeometry2d* target, int* status) QV_NOEXCEPT;
/* Inner memory (104, 112, 127), then the payload; pGeometry becomes null. */
QV_API void QVGTypedGeometryFreeMem2d(GTypedGeometry2d* geometry, int* status) QV_NOEXCEPT;
/* QVGTypedGeometryFreeMem2d, then QVFree of the record itself; a null geometry is accepted. */
QV_API void QVGTypedGeometryFreeAll2d(GTypedGeometry2d* geometry, int* status) QV_NOEXCEPT;
/* Inner memory only (104, 112, 127); status 5 for a null payload. */
QV_API void QVGTypedGeometryFreeInternalMem2d(GTypedGeometry2d* geometry, int* status) QV_NOEXCEPT;
/* The point's position (tag 140). */
QV_API void QVTypedGeomToPos2d(const GTypedGeometry2d* geometry, GPosition2d* position,
                               int* status) QV_NOEXCEPT;
/* A typed curve sharing the geometry's payload (no copy): 103, 104, 105, 112, 115, 116, 127.
   pCurve is null after a refusal. */
QV_API void QVTypedGeomToTypedCurve2d(const GTypedGeometry2d* geometry, GTypedCurve2d* typedCurve,
                                      int* status) QV_NOEXCEPT;
/* The kind's transformation (140: the point's position); a target without a payload first gets
   one shaped like the source's. */
QV_API void QVTypedGeometryTransform2d(const GTypedGeometry2d* source, const GTransf2d* transf,
                                       GTypedGeometry2d* target, int* status) QV_NOEXCEPT;

/* ---- evaluation ---------------------------------------------------------------------------- */
/* The kind's parameter range: 103, 104, 105, 112 ([0, numCurves]), 115 ([0, 2 pi], or
   [2 pi, 0] for a clockwise ellipse), 116 ([startAngle, endAngle]), 127. */
QV_API void QVTypedCurveGetParameterRange2d(const GTypedCurve2d* typedCurve, double* start,
                                            double* end, int* status) QV_NOEXCEPT;
/* The kind's position at a parameter: 103, 104, 105, 112, 115, 116, 127; another tag gives
   status 4. */
QV_API void QVGTypedCurveGetPositionFromParameter2d(const GTypedCurve2d* typedCurve,
                                                    double parameter, GPosition2d* position,
                                                    int* status) QV_NOEXCEPT;
/* The curve's start and end points: 103, 104, 105 (both the anchor corner), 112, 115 (both the
   point at parameter 0), 116, 127. */
QV_API void QVGetGTypedCurve2dEndPts(const GTypedCurve2d* typedCurve, GPosition2d* start,
                                     GPosition2d* end, int* status) QV_NOEXCEPT;

QV_END_C_DECLS

#endif

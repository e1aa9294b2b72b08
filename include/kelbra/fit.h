/* Spline library: curves through points and within a tolerance of points, the interpolation
   data of a cubic, data reduction, and samples of a curve for display and for refitting.

   Points have three coordinates. Fitted curves are polynomial records (KbCurveAlloc; free with
   KbCurveFree) unless a caller's record is named. */
#ifndef KELBRA_FIT_H
#define KELBRA_FIT_H

#include <kelbra/record.h>

KB_BEGIN_C_DECLS

/* Settings of KbCurveFit3d. */
typedef struct KbFitSettings {
  int order;            /* order of the curve (2 .. 50) */
  int fitType;          /* 1 through the points, 2 within `tolerance` of them */
  double tolerance;     /* fitType 2: largest distance of a point from the curve at its parameter */
  const double* params; /* one increasing parameter a point, or null: computed */
  int numKnots;         /* a knot vector to use (numKnots values), or 0: the parameters averaged */
  const double* knots;
  int periodic;     /* nonzero: the last point repeats the first; one periodic curve */
  int startTangent; /* nonzero: `start` is the first leg of the control polygon (P1 - P0) */
  double start[3];
  int endTangent; /* nonzero: `end` is the last leg (P[n-1] - P[n-2]) */
  double end[3];
  int parametrization; /* computed parameters: 0 chord length, 1 centripetal, 2 uniform */
  int maxPoles;        /* fitType 2: a limit on the poles (0: none); over it KB_E_DOMAIN */
} KbFitSettings;

/* The curve of settings->order through (fitType 1) or within settings->tolerance of (fitType 2)
   the `count` points, as a new record. Interpolation passes through every point at its
   parameter; fewer points than the order give a curve of lower degree raised to the order.
   Approximation keeps the end points (and given legs), refines its knots where a point is
   farther than the tolerance and interpolates when nothing less meets it. report[0] receives
   the largest distance of a point from the curve at its parameter, report[1] that point's
   index (report may be null). A periodic record has its last order - 1 poles equal to its first
   ones, unclamped knots and periodic 1. KB_E_INVALID for bad settings, too few points,
   coincident consecutive points (computed parameters), parameters that do not increase, a
   periodic input whose last point is not its first; KB_E_FAILED for a singular system (knots
   that do not suit the parameters); KB_E_DOMAIN over maxPoles (the record is still made);
   KB_E_NO_MEMORY. */
KB_API void KbCurveFit3d(int* rc, int count, const double* points3, const KbFitSettings* settings,
                         TAVbsp_curve** result, double report[2]) KB_NOEXCEPT;

/* The curve of `order` through the points at their chord-length parameters (knots averaged),
   written into `curve`, a polynomial record from KbCurveAlloc(order, count + order, 0, 0, ...):
   count poles, or `order` poles for fewer points (a lower-degree interpolant raised). */
KB_API void KbCurveInterpolate3d(int* rc, int count, const double* points3, int order,
                                 TAVbsp_curve* curve) KB_NOEXCEPT;

/* The centre and radius of the circle through three points (z ignored). KB_E_PARALLEL for
   collinear points. */
KB_API void KbCircleThrough3Points(int* rc, const double p0[3], const double p1[3],
                                   const double p2[3], double centre[3],
                                   double* radius) KB_NOEXCEPT;

/* The interpolation data of a cubic: its points at its distinct knots in the domain (knots
   closer than settings number 8 taken as one; 0: exact), the end ones included, and those knot
   values. `capacity` points and parameters fit the arrays; *numPoints is set (more than the
   capacity: KB_E_CAPACITY). KB_E_INVALID for a record of another order. */
KB_API void KbCurveToInterpData3d(int* rc, const TAVbsp_curve* curve, int capacity, int* numPoints,
                                  double* points3, double* params) KB_NOEXCEPT;

/* Data reduction: interior knots of `curve` removed while the result stays within `tolerance`
   (0: settings number 10, the fit tolerance) at every parameter (KbCurveRemoveKnots), into a new
   record. The end points stay; startCondition or endCondition 2 also keeps that end's leg of the
   control polygon, so its tangent (the vector given must not be zero); `startVector` and
   `endVector` are read only for a condition of 2 and may be null. *deviation (may be null)
   receives the largest distance found between the two curves, and `ends` (may be null) the
   reduced curve's start and end points (six doubles). */
KB_API void KbCurveReduce3d(int* rc, const TAVbsp_curve* curve, int startCondition,
                            int endCondition, const double startVector[3],
                            const double endVector[3], double tolerance, double* deviation,
                            double ends[6], TAVbsp_curve** result) KB_NOEXCEPT;

/* Points of the curve dense enough that every chord stays within `tolerance` of the curve
   (0: settings number 10), span by span: each span gets the same number of parameter steps, as
   many as a bound of its second derivative needs, the span's ends included, a junction once.
   With `capacity` 0 only *count is set; otherwise up to capacity points (3 coordinates) and
   their parameters (params may be null) are written (KB_E_CAPACITY when more are needed).
   counts (may be null) receives each span's number of steps and *numSpans the span count.
   KB_E_BAD_WEIGHT for a weight that is not positive. */
KB_API void KbCurveCharPoints3d(int* rc, const TAVbsp_curve* curve, double tolerance, int capacity,
                                int* count, double* points3, double* params, int* numSpans,
                                int* counts) KB_NOEXCEPT;

KB_END_C_DECLS

#endif

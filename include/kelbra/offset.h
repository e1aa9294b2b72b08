/* Spline library: the offset of a curve, approximated by a cubic B-spline.
   A null pointer: KB_E_INVALID before anything is read, nothing written (kelbra/base.h). */
#ifndef KELBRA_OFFSET_H
#define KELBRA_OFFSET_H

#include <kelbra/record.h>

KB_BEGIN_C_DECLS

/* The curve at `distance` (its magnitude) on the side of the point `side` (z ignored), as a new
   polynomial cubic record (release with KbCurveFree) within `tolerance` of the exact offset: at
   every check point between its samples the result lies within `tolerance` of C(u) + d N(u).
   The side is that of the side point against the curve's normal at the side point's nearest
   point. The result runs with the curve over the curve's domain; where the curve turns a corner
   the two sides' offsets are joined by a circular arc about the corner, which takes a further
   stretch of parameter. Where the radius of curvature on the offset side equals the distance
   the offset has a cusp (a C0 joint). rc KB_OK; KB_E_DOMAIN (5) with the result made when the
   offset has cusps or corners whose sides overlap (its loops are left in) or the tolerance was
   not reached; KB_E_INVALID for an unusable record, a distance or tolerance that is not finite
   and positive, a tolerance below 1e-13 of the largest of the distance and the poles'
   coordinates, a side point within the distance tolerance (settings number 1) of the curve or
   not finite; KB_E_ZERO_TANGENT when the curve has no tangent somewhere; KB_E_NO_MEMORY. On
   failure *offset is null. */
KB_API void KbCurveOffset(int* rc, const TAVbsp_curve* curve, double distance, const double side[3],
                          double tolerance, TAVbsp_curve** offset) KB_NOEXCEPT;

KB_END_C_DECLS

#endif

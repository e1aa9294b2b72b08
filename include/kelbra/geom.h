/* Spline library: elementary constructions (line crossings, circles through two points).
   A null pointer: KB_E_INVALID before anything is read, nothing written (kelbra/base.h). */
#ifndef KELBRA_GEOM_H
#define KELBRA_GEOM_H

#include <kelbra/record.h>

KB_BEGIN_C_DECLS

/* Intersection of the unbounded lines p1 + s d1 and p2 + t d2 in the xy plane (z ignored;
   x[2] = 0). KB_E_PARALLEL (46) for parallel lines (the sine of their angle at most 2.22e-15),
   also when they coincide; KB_E_INVALID for a zero direction or a non-finite coordinate. x is
   written only on success. */
KB_API void KbIntersectLines(int* rc, const double p1[3], const double d1[3], const double p2[3],
                             const double d2[3], double x[3]) KB_NOEXCEPT;
/* Centres of the circles of `radius` through p1 and p2 about `normal` (0, 0, 1 for the xy
   plane), with t the distance tolerance (settings number 1): numCentres 0 when the chord
   exceeds the diameter by more than t; 1, the midpoint, when the chord is within t of the
   diameter; else 2, the centre left of p1 -> p2 about the normal first, then the right one.
   KB_E_INVALID (numCentres 0) for points closer than t, a radius that is not finite and
   positive, or a normal parallel to the chord. */
KB_API void KbCirclesThrough2Points(int* rc, const double p1[3], const double p2[3], double radius,
                                    const double normal[3], int* numCentres,
                                    double centres[2][3]) KB_NOEXCEPT;

/* The plane of the polygon through the count points in order (closed): origin the centroid,
   normal Newell's normal, not normalised (twice the polygon's area for a planar polygon, so
   collinear or coincident points give a normal of length near 0), by the right-hand rule about
   the polygon's sense. KB_E_INVALID for fewer than 3 points or a coordinate that is not
   finite; origin and normal are written only on success. */
KB_API void KbPlaneFit(int* rc, int count, const double points[][3], double origin[3],
                       double normal[3]) KB_NOEXCEPT;
/* The two extreme points of a curve that lies on a straight line, along that line (the line
   from the first pole towards the pole farthest from it; the lower extreme first): the curve's
   true extent, turning points included, not its poles'. Poles that coincide give their point
   twice. rc KB_E_INVALID for an unusable record or null outputs. */
KB_API void KbCurveLinearExtent(int* rc, const TAVbsp_curve* curve, double p0[3],
                                double p1[3]) KB_NOEXCEPT;

KB_END_C_DECLS

#endif

/* Regions bounded by closed curves: whether a point lies inside, which way a boundary runs, the
   centroid, area and second moments with principal axes.

   Inside: 1 for a point inside the region or within the distance tolerance of its boundary
   (the tolerance read at each call), 0 outside. Orientation: 1 when the boundary runs
   counter-clockwise (positive signed area), 0 otherwise. Moments are taken with respect to the
   coordinate axes unless a function says otherwise: area A, the first moments of x and y (the
   integrals of x and y over the region), Ixx = integral of y^2, Iyy = integral of x^2 and the
   product Ixy = integral of x y. Straight boundaries are integrated exactly, ellipses in closed
   form, arcs and B-splines by Gauss-Legendre quadrature on their Bezier segments (4, 12, 20, 40
   and 80 points in turn until a segment's area changes by less than the caller's tolerance);
   every integral is taken about a point on the boundary and summed with compensation, so a
   region far from the coordinate origin keeps its digits.

   Every pointer argument is required unless a function says otherwise: a null one is refused
   with status 5 before anything is read or written (a null status pointer is tolerated). */
#ifndef QVGEOM2D_REGION_H
#define QVGEOM2D_REGION_H

#include <qvgeom2d/bspline.h>
#include <qvgeom2d/complex.h>
#include <qvgeom2d/ellipse.h>
#include <qvgeom2d/linestring.h>
#include <qvgeom2d/rectangle.h>
#include <qvgeom2d/typed.h>

QV_BEGIN_C_DECLS

/* ---- is a point inside ------------------------------------------------------------------- */
/* The winding test of the polygon through the points (not closed implicitly: a region's line
   string repeats its first point at the end). Returns the winding count of the polygon about
   the point, 0 for a point within the distance tolerance of a segment (then *inside is 1 and
   the walk stops there) and for fewer than 2 points; *inside is 1 when the count is not 0.
   Crossings are counted half-open in y, so a vertex at the point's height is crossed once.
   One pass over the points, no allocation, no hooks. Status 5 for a negative count or a
   positive one without points. */
QV_API int QVPointInsideLineString2d(const GLineString2d* lineString, const GPosition2d* point,
                                     int* inside, int* status) QV_NOEXCEPT;
/* Inside when the point lies on the centre's side of its nearest boundary point, or within
   the distance tolerance of it. */
QV_API void QVIsPtInsideRectangle2d(const GRectangle2d* rectangle, GPosition2d point, int* inside,
                                    int* status) QV_NOEXCEPT;
/* Inside within the smaller radius plus the distance tolerance of the centre, outside beyond
   the larger one plus the tolerance; between them inside when the point lies within the
   tolerance of its nearest ellipse point or when the segment from the centre to it does not
   meet the ellipse (QVIntersectLnAr2d). Status 13 for a degenerate ellipse. */
QV_API void QVIsPtInsideEllipse2d(const GEllipse2d* ellipse, GPosition2d point, int* inside,
                                  int* status) QV_NOEXCEPT;
/* A closed B-spline (QVGBspCurveIsClosed2d; an open one gives status 5): inside within the
   distance tolerance of the nearest curve point, otherwise on the inner side of the curve's
   tangent there (a chord across a cusp near it, across the seam at the ends). Status 4 when the
   point lies within the relative tolerance of that tangent's line, where the side cannot be
   told; the statuses of the nearest-point search. */
QV_API void QVPointInsideGBspCurve2d(const GBspCurve2d* curve, const GPosition2d* point,
                                     int* inside, int* status) QV_NOEXCEPT;
/* One curve: a line string (104), rectangle (105), ellipse (115), B-spline (127) by the tests
   above; a complex string (112) by its single member, or as a chain. Several curves: taken in
   order as one chain, which must be closed (status 5 otherwise). A chain answers 0 outside its
   range box widened by the distance tolerance, 1 within the tolerance of its nearest point;
   where the chain is smooth at that point the side of its tangent decides, elsewhere the
   chain's exact B-spline form does (QVPointInsideGBspCurve2d). Status 5 for a count below 1, a
   member without a payload or any other kind. */
QV_API void QVTypedCurvesIsPointInside2d(int numCurves, const GTypedCurve2d curves[],
                                         GPosition2d point, int* inside, int* status) QV_NOEXCEPT;

/* ---- orientation ------------------------------------------------------------------------- */
/* The sign of the area of the closed polygon through the points, the segment from the last
   back to the first included. No status: a null `orientation` is left alone; null points or
   fewer than 3 give 0. */
QV_API void QVGetLineStringOrientation2d(int numPoints, const GPosition2d* points,
                                         int* orientation) QV_NOEXCEPT;
/* The sign of the area of the polygon through the curve's characteristic points at a chord
   height of 0.001 of its approximate length (QVGBspCurveChtPts2d), closed. */
QV_API void QVGetBspCurveOrientation2d(const GBspCurve2d* curve, int* orientation,
                                       int* status) QV_NOEXCEPT;
/* A single ellipse or rectangle member by its own sense. Otherwise the polygon of a few
   points of each member in chain order (a line's start and midpoint, a line string's points
   but its last, an arc's start and the points at a third and two thirds along it, a
   B-spline's poles but its last; a point within the distance tolerance of the one before it
   is left out; other kinds add none) and the chain's end point. Status 5 for a chain without
   members or a member without a payload, 6 when the polygon's array cannot be had. */
QV_API void QVComplexStringGetOrientation2d(const GComplexString2d* complexString,
                                            unsigned char* orientation, int* status) QV_NOEXCEPT;
/* A closed curve (status 5 for an open one): 104, 105 (1 when heightWidthRatio > 0), 112, 115
   (its orientation byte), 127 by the functions above; another kind gives status 8. */
QV_API void QVGetTypedCurveOrientation2d(const GTypedCurve2d* typedCurve, int* orientation,
                                         int* status) QV_NOEXCEPT;

/* ---- area, centroid, inertia ------------------------------------------------------------- */
/* The signed area and moments of the region a closed B-spline bounds (positive for a
   counter-clockwise curve): firstMoments = {integral of y, integral of x}, secondMoments =
   {Ixx, Iyy, Ixy}, all about the coordinate axes; an open curve gives the integrals of its
   path as Green's theorem takes them. Every output is 0 first. `tolerance` bounds the change of
   a Bezier segment's area between two point counts (a NaN or negative one never settles). The
   work array of (numPoles + order) (2 + rational) values lies in a local area up to 1000
   values. Status 5 for a record without poles or knots, with fewer poles than its order, with
   a knot count other than numPoles + order or rational without weights; 33 when a larger work
   array cannot be had; 4 when a segment does not settle within 80 points; 1 when the spline
   library fails (an order above 50, a weight sum that vanishes). */
QV_API void QVBspLamina2d(const GBspCurve2d* curve, double tolerance, double* area,
                          double firstMoments[2], double secondMoments[3], int* status) QV_NOEXCEPT;
/* The lamina of the region bounded by numLoops loops of curves: `members` holds the loops one
   after another, loop i its next numMembers[i] curves in chain order (lines, line strings,
   rectangles, ellipses, arcs and B-splines; another kind gives status 5 and ends the call).
   Holes run against the outer loop: the loops' signed integrals are summed. Centroid, area, the
   moments Ixx, Iyy, Ixy about axes through the centroid parallel to the coordinate axes, the
   principal moments I1 >= I2 and their unit axes (axis1 at angle theta in (-pi/2, pi], axis2 a
   quarter turn further). A clockwise region gives the same positive results as the
   counter-clockwise one. Every output is 0 first. Status 5 for numLoops below 1, a negative
   member count, a member payload missing; 13 when the area is below the square of the distance
   tolerance (outputs 0); the statuses of QVBspLamina2d for B-splines and arcs; 6 when a
   temporary copy cannot be had. */
QV_API void QVClosedCurvesCenterAreaInertia2d(int numLoops, const int numMembers[],
                                              const GTypedGeometry2d members[], double tolerance,
                                              GPosition2d* centroid, double* area, double* Ixx,
                                              double* Iyy, double* Ixy, double* I1, double* I2,
                                              GVector2d* axis1, GVector2d* axis2,
                                              int* status) QV_NOEXCEPT;
/* Centroid and area (|A|) of the region one closed curve bounds (104, 105, 115, 127; a
   complex string as its members) or of several curves taken as one closed chain (103, 104,
   116, 127); another kind gives status 8 and ends the call. A line string is integrated along
   its points as they are (not closed implicitly). B-splines and arcs by the area quadrature
   (pole array local up to 300 values, segment up to 100, status 6 beyond when memory runs out;
   spans shorter than 1e-15 skipped; a segment settles when its area changes by at most the
   tolerance, status 4 when none of the counts does); an arc whose quadrature fails is
   integrated as the polyline of 30 points along it. The centroid stays 0 for an area below the
   square of the distance tolerance. Status 5 for a count below 1 or a member without a payload. */
QV_API void QVTypedCurvesCenterArea2d(int numCurves, const GTypedCurve2d curves[], double tolerance,
                                      GPosition2d* centroid, double* area, int* status) QV_NOEXCEPT;

QV_END_C_DECLS

#endif

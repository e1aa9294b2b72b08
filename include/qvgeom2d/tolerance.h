/* Tolerances, scope and form classification, knot check and angle helpers.

   Every pointer argument is required unless its comment says it may be null: a null one is
   refused with status 5 before anything is read (a null status pointer is tolerated). */
#ifndef QVGEOM2D_TOLERANCE_H
#define QVGEOM2D_TOLERANCE_H

#include <kelbra/record.h>
#include <qvgeom2d/bspline.h>
QV_BEGIN_C_DECLS

/* ---- tolerances --------------------------------------------------------------------------- */
/* The three global tolerances live in the vector library; the spline library keeps copies for
   its own algorithms (its settings numbers 1, 9, 10 and 15). Status 3 when the vector library
   refuses the value (a value that is not finite and positive): nothing changed. Status 1 when
   the spline library refuses it: the vector library already holds the new value. */
QV_API void QVSetDistanceTolerance(double tolerance, int* status) QV_NOEXCEPT;
/* Also the spline library's number 10. */
QV_API void QVSetFitTolerance(double tolerance, int* status) QV_NOEXCEPT;
/* The spline library is not told. */
QV_API void QVSetRelativeTolerance(double tolerance, int* status) QV_NOEXCEPT;
/* Pushes the current tolerances into the spline library: the distance tolerance, then the fit
   tolerance as numbers 10, 15 and 9. Status 1 at the first refusal (the later ones not sent). */
QV_API void QVSetBspTol(int* status) QV_NOEXCEPT;

/* ---- scope and form ------------------------------------------------------------------------ */
/* Scope of a point set (QV_SCOPE_*): 3 when every point lies within half the distance tolerance
   d of the centroid (also for an empty set), 2 for two points otherwise, else 2 when the points
   lie within d of one line (the spline library's classification at its distance tolerance,
   settings number 1), else 1. More than 4 points are taken as planar at once when the point
   count/4 or 3 count/4 lies farther than 10 d from the line through the centroid and the first
   point. `rational` and `weights` are accepted and not used (`weights` may be null; `points`
   may be null for count 0). A NaN coordinate lies within no distance of anything, so it never
   makes a point set. Status 5 for a negative count or no points for a positive one, 7 when the
   work array for the classification cannot be obtained, 1 when the classification fails. */
QV_API void QVSetScope2d(int count, const GPosition2d* points, int rational, const double* weights,
                         unsigned char* scope, int* status) QV_NOEXCEPT;
/* Scope of exchange-record poles (three coordinates each, stored weighted when `rational` is
   nonzero; `weights` may be null when `rational` is 0): coincident 3, collinear 2, planar 1,
   non-planar 4, by the spline library's classification at its distance tolerance. Status 5 for
   a negative count, no poles for a positive one or rational without weights; 1 when the
   classification fails (scope 0). */
QV_API void QVSetScope(int numPoles, const double* poles, int rational, const double* weights,
                       unsigned char* scope, int* status) QV_NOEXCEPT;
/* Form of a B-spline record (QV_FORM_*): 6 when `periodic` is nonzero; 1 when the record's scope
   is 3 or its ends (knots[order - 1] and knots[numPoles]) lie d or more apart; 2 when closed;
   3 when the unit tangents at the ends also agree (cross product within the parallel tolerance
   max(m / h * 1e-14, relative tolerance), m the largest pole distance from the origin, h the
   shorter end derivative, and a positive dot product); 4 when, order above 2, the signed radii
   of curvature at the ends also agree within d. Ends that are not finite are not within d of
   each other (form 1). A failed evaluation ends the call with its status (form then as far as
   decided); status 5 (form 1) for a record without poles or knots, with fewer poles than its
   order or with numKnots not above numPoles. */
QV_API void QVSetForm2d(const GBspCurve2d* curve, int periodic, unsigned char* form,
                        int* status) QV_NOEXCEPT;
/* Form of an exchange record, with `scope` its scope when known (0: classified here): 1 when not
   closed, scope 3 or its poles coincide; 6 when periodic; else 2, 3 or 4 by the tests of
   QVSetForm2d in three dimensions at knots[order - 1] and knots[num_poles] (the closed flag is
   trusted; the end points are not compared). Form 4 through the spline library's curvature
   evaluation: no missing value, radii within d, and the directions from the ends to their
   centres of curvature parallel (cross product below d^2 / 2) and the same way round. Status 5
   (form 2) for a closed, non-periodic record with a negative pole count, or without the poles,
   the weights (rational) or the knots up to index num_poles that its counts claim; status 1
   when a spline-library operation fails or the order exceeds the pole count (form then as far
   as decided). */
QV_API void QVSetFormCurve(const TAVbsp_curve* record, unsigned char scope, unsigned char* form,
                           int* status) QV_NOEXCEPT;
/* Knot-vector check: *valid 1 when the knots never decrease, at most `order` knots equal the
   first (and the last), and no interior run (indices order .. numKnots - order) holds more than
   order - 1 equal knots; neighbours closer than `tolerance` count as equal (a NaN tolerance:
   only equal knots). Else 0; a NaN knot makes the vector invalid. No knots are valid (`knots`
   may be null for numKnots 0). Status 5 for a negative count or no knots for a positive one. */
QV_API void QVCheckKnots(int numKnots, unsigned char order, const double* knots, double tolerance,
                         int* valid, int* status) QV_NOEXCEPT;

/* ---- angles -------------------------------------------------------------------------------- */
/* Every loop here is bounded; a NaN or infinite angle or value passes into the result (NaN or
   infinite) with status 0 unless the function says otherwise. */
/* End angle from a start angle and a sweep in the sense of `orientation` (nonzero: increasing):
   start + sweep less 2 pi when above 2 pi, or start - sweep plus 2 pi when below 0. Status 5
   (end not written) for a sweep that is negative, NaN or above 2 pi + relative tolerance. */
QV_API void QVCalcAngleFromSweep2d(unsigned char orientation, double startAngle, double sweep,
                                   double* endAngle, int* status) QV_NOEXCEPT;
/* Sweep (never negative) from the start angle to the end angle in the sense of `orientation`;
   a start within the relative tolerance of the seam counts as 0 or 2 pi as the sense needs, and
   orientation 0 from 0 to 2 pi is a full turn. */
QV_API void QVCalcSweepFromAngle2d(unsigned char orientation, double startAngle, double endAngle,
                                   double* sweep, int* status) QV_NOEXCEPT;
/* On the ellipse of major radius `majorRadius` and minor/major `ratio`: toParameter nonzero, the
   parametric angle of the point at geometric angle `angle`; zero, the inverse. A result outside
   [0, 2 pi] is reduced into it. A circle (ratio within 2^-52 of 1) returns the angle. */
QV_API void QVPhysicalAngleToParamAngle(double majorRadius, double ratio, double angle,
                                        int toParameter, double* result, int* status) QV_NOEXCEPT;
/* Shifts `value` by whole periods into [low, high]: at most 50 additions while below low, then
   at most 50 subtractions while above high, so the result may still lie outside. */
QV_API void QVParAdjustByPeriod(double low, double high, double period, double value,
                                double* result, int* status) QV_NOEXCEPT;
/* Angle from the first vector to the second, counter-clockwise, in [0, 2 pi). Status 1 when
   either vector is zero or not finite. */
QV_API void QVAng2Vec2d(const GVector2d* first, const GVector2d* second, double* angle,
                        int* status) QV_NOEXCEPT;

QV_END_C_DECLS

#endif

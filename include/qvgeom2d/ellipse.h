/* Ellipses: P(t) = center + cos t * majorAxis + sin t * ratio * perp(majorAxis). */
#ifndef QVGEOM2D_ELLIPSE_H
#define QVGEOM2D_ELLIPSE_H

#include <qvgeom2d/base.h>
QV_BEGIN_C_DECLS

typedef struct GEllipse2d {
  GPosition2d center;
  GVector2d majorAxis;       /* centre to the point of parameter 0; length = major radius */
  double minorMajorRatio;    /* minor radius / major radius */
  unsigned char orientation; /* 1: runs with increasing parameter; 0: decreasing */
} GEllipse2d;

/* The ellipse at a parameter t: E, E' and E'' of the curve in its running sense. */
typedef struct GEllipseEval2d {
  GPosition2d position; /* P(t) */
  GVector2d tangent;    /* dP/dt, negated for orientation 0; not normalised */
  GVector2d toCenter;   /* center - P(t), the second derivative */
} GEllipseEval2d;

/* Parameters are eccentric angles in radians, not the geometric angle of a point seen from the
   centre. The minor axis m = ratio * (-majorAxis.y, majorAxis.x) always lies to the left of the
   major axis. A circle has |ratio - 1| <= relative tolerance and its major axis along x.

   Every ellipse function refuses a null pointer argument with status 5 before it reads anything
   (the hooks see that failure as any other; QVStAngEndAngMaj2d says which of its pointers may be
   null); a null status pointer is allowed. NaN and infinite numbers go through the arithmetic as
   IEEE values (a NaN parameter gives a NaN position) unless a function says otherwise; lengths
   and searches along the curve refuse them. */

/* ---- construction (each validates its result when post-validation is on) ------------------ */
/* majorAxis = major point - centre; ratio = |minor point - centre| / |majorAxis|; orientation 1
   when the minor point lies to the left of the major axis. Status 13 (ellipse not written) when
   the major point is closer than the distance tolerance to the centre. */
QV_API void QVEllipseByCtrMajMin2d(const GPosition2d* center, const GPosition2d* majorPoint,
                                   const GPosition2d* minorPoint, GEllipse2d* ellipse,
                                   int* status) QV_NOEXCEPT;
/* Full axis lengths; majorAxis = majorLength / 2 * (cos rotation, sin rotation), orientation 1
   when rotation > 0. Status 5 if either length is below the distance tolerance. */
QV_API void QVEllipseByCtrMajMinRot2d(const GPosition2d* center, double majorLength,
                                      double minorLength, double rotation, GEllipse2d* ellipse,
                                      int* status) QV_NOEXCEPT;
/* Points 1 and 2 end one axis, point 3 ends the other; the longer half-axis becomes the major
   axis. Status 13 (ellipse not written) when the longer half-axis is below the distance
   tolerance. */
QV_API void QVEllipseByMajMin2d(const GPosition2d* p1, const GPosition2d* p2, const GPosition2d* p3,
                                GEllipse2d* ellipse, int* status) QV_NOEXCEPT;
/* The circle through three points: majorAxis (|p1 - c|, 0), ratio 1, orientation 1 when
   p1 -> p2 -> p3 turns left. Collinear points: the status of QVCircleCenter2d (5 or 4). */
QV_API void QVEllipseBy3Pt2d(const GPosition2d* p1, const GPosition2d* p2, const GPosition2d* p3,
                             GEllipse2d* ellipse, int* status) QV_NOEXCEPT;
/* Status 5 (ellipse not written) if |majorAxis| is below the distance tolerance, or if the ratio
   is within the relative tolerance of 1 while majorAxis is not parallel to (1, 0). The ratio is
   stored as QVEllipseSetMinorMajorRatio2d stores it; any nonzero orientation is 1. */
QV_API void QVEllipseByCtrMajRatOr2d(GEllipse2d* ellipse, GPosition2d center,
                                     const GVector2d* majorAxis, double ratio, int orientation,
                                     int* status) QV_NOEXCEPT;
QV_API void QVEllipseCopy2d(const GEllipse2d* source, GEllipse2d* destination,
                            int* status) QV_NOEXCEPT;
/* Same curve, opposite running sense; source and destination may be the same record. */
QV_API void QVEllipseReverse2d(const GEllipse2d* source, GEllipse2d* destination,
                               int* status) QV_NOEXCEPT;
/* Centre mapped; majorAxis mapped by scale * matrix (a circle's axis is only scaled, so it stays
   along x); ratio kept; orientation inverted by a mirroring transformation. Not validated. */
QV_API void QVEllipseTransform2d(const GEllipse2d* ellipse, const GTransf2d* transf,
                                 GEllipse2d* destination, int* status) QV_NOEXCEPT;

/* ---- fields ------------------------------------------------------------------------------- */
QV_API void QVEllipseGetCenter2d(const GEllipse2d* ellipse, GPosition2d* center,
                                 int* status) QV_NOEXCEPT;
QV_API void QVEllipseSetCenter2d(GEllipse2d* ellipse, const GPosition2d* center,
                                 int* status) QV_NOEXCEPT;
QV_API void QVEllipseGetMajorAxis2d(const GEllipse2d* ellipse, GVector2d* majorAxis,
                                    int* status) QV_NOEXCEPT;
/* ratio * (-majorAxis.y, majorAxis.x). */
QV_API void QVEllipseGetMinorAxis2d(const GEllipse2d* ellipse, GVector2d* minorAxis,
                                    int* status) QV_NOEXCEPT;
QV_API void QVEllipseGetMajorRadius2d(const GEllipse2d* ellipse, double* radius,
                                      int* status) QV_NOEXCEPT;
/* |majorAxis| * ratio. */
QV_API void QVEllipseGetMinorRadius2d(const GEllipse2d* ellipse, double* radius,
                                      int* status) QV_NOEXCEPT;
QV_API void QVEllipseGetMinorMajorRatio2d(const GEllipse2d* ellipse, double* ratio,
                                          int* status) QV_NOEXCEPT;
QV_API void QVEllipseGetOrientation2d(const GEllipse2d* ellipse, unsigned char* orientation,
                                      int* status) QV_NOEXCEPT;
/* Any nonzero byte is stored as 1. */
QV_API void QVEllipseSetOrientation2d(GEllipse2d* ellipse, unsigned char orientation,
                                      int* status) QV_NOEXCEPT;
/* Keeps the minor radius: ratio = minor radius / |new axis| (it may exceed 1). Status 5 if the
   new axis is shorter than the distance tolerance; status 4 if the current minor radius is below
   the distance tolerance; the ellipse is unchanged on failure. */
QV_API void QVEllipseSetMajorAxis2d(GEllipse2d* ellipse, const GVector2d* majorAxis,
                                    int* status) QV_NOEXCEPT;
/* Keeps the direction and the minor radius; the radius is raised to the distance tolerance.
   Status 13 (unchanged) if |majorAxis| < 2^-52. */
QV_API void QVEllipseSetMajorRadius2d(GEllipse2d* ellipse, double radius, int* status) QV_NOEXCEPT;
/* ratio = max(radius, distance tolerance) / |majorAxis|. Status 13 (unchanged) if
   |majorAxis| < 2^-52. */
QV_API void QVEllipseSetMinorRadius2d(GEllipse2d* ellipse, double radius, int* status) QV_NOEXCEPT;
/* The minor radius never falls below the distance tolerance: a smaller ratio is raised to
   distance tolerance / |majorAxis|. Status 13 (unchanged) if |majorAxis| < 2^-52. */
QV_API void QVEllipseSetMinorMajorRatio2d(GEllipse2d* ellipse, double ratio,
                                          int* status) QV_NOEXCEPT;
/* 1 when |ratio - 1| <= relative tolerance. */
QV_API void QVEllipseIsCircle2d(const GEllipse2d* ellipse, int* isCircle, int* status) QV_NOEXCEPT;

/* ---- parameterization ------------------------------------------------------------------------ */
/* P(t) for any t. */
QV_API void QVEllipseGetPositionFromParameter2d(const GEllipse2d* ellipse, double t,
                                                GPosition2d* position, int* status) QV_NOEXCEPT;
/* The parameter, in [0, 2 pi), of the nearest point of the ellipse
   (QVProjectPointOntoEllipEllipse2d when |ratio - 1| > 2^-52); for a circle the angle of the
   position, 0 within 0.01 distance tolerance / R below the seam and for a position within the
   distance tolerance of the centre. Status 13 for a degenerate ellipse (a circle of radius below
   2^-52; for others, a radius below the relative tolerance); status 5 for a position with a NaN
   or infinite coordinate. */
QV_API void QVEllipseGetParameterFromPosition2d(const GEllipse2d* ellipse,
                                                const GPosition2d* position, double* t,
                                                int* status) QV_NOEXCEPT;
/* Ratio clamped to [0, 1] (NaN counts as 0); t = ratio * 2 pi for orientation 1,
   (1 - ratio) * 2 pi for orientation 0. */
QV_API void QVEllipseGetParameterFromRatio2d(const GEllipse2d* ellipse, double ratio, double* t,
                                             int* status) QV_NOEXCEPT;
QV_API void QVEllipseGetPositionFromRatio2d(const GEllipse2d* ellipse, double ratio,
                                            GPosition2d* position, int* status) QV_NOEXCEPT;
/* t outside [0, 2 pi] is first reduced into [0, 2 pi] by whole turns; ratio = t / 2 pi, or 1 - t /
   2 pi for orientation 0. */
QV_API void QVEllipseGetRatioFromParameter2d(const GEllipse2d* ellipse, double t, double* ratio,
                                             int* status) QV_NOEXCEPT;
QV_API void QVEllipseGetRatioFromPosition2d(const GEllipse2d* ellipse, const GPosition2d* position,
                                            double* ratio, int* status) QV_NOEXCEPT;
QV_API void QVEvaluateEllipse2d(const GEllipse2d* ellipse, double t, GEllipseEval2d* evaluation,
                                int* status) QV_NOEXCEPT;
/* Extreme points for a direction: points[0], points[1] where the tangent is parallel to the
   direction (extremes across it), points[2], points[3] where it is perpendicular (extremes
   along it), and their parameters. Status 5 for a direction shorter than 2^-52. */
QV_API void QVEllipseVecPtPar2d(const GEllipse2d* ellipse, const GVector2d* direction,
                                GPosition2d points[4], double params[4], int* status) QV_NOEXCEPT;

/* ---- length and distance along the curve -------------------------------------------------- */
/* Length of the piece from t1 to t2 in the running sense, by the sweep rule of arcs (equal
   angles, or angles a whole turn apart: the whole ellipse); a difference of more than a whole
   turn counts modulo whole turns. Accurate to about 1e-14 relative for every ratio, nearly flat
   ellipses included (down to the smallest double, where the length tends to that of the major
   axis traced back and forth), in bounded time. Status 5 (length 0) for a NaN or infinite t1 or
   t2, or radii that are not finite; status 1 when the spline library cannot measure the piece. */
QV_API void QVArcLengthOfEllipseParameter2d(const GEllipse2d* ellipse, double t1, double t2,
                                            double* length, int* status) QV_NOEXCEPT;
/* Length of the piece from start to end through mid; start = end gives the whole ellipse, or 0
   when mid is also there. */
QV_API void QVArcLenEllipse2d(const GEllipse2d* ellipse, const GPosition2d* startPoint,
                              const GPosition2d* endPoint, const GPosition2d* midPoint,
                              double* length, int* status) QV_NOEXCEPT;
/* The point at arc distance `distance` from the point `from` (taken at its parameter), moving in
   the running sense (direction 1) or against it (-1); whole perimeters are dropped. Status 5 for
   any other direction, a negative, NaN or infinite distance, a `from` with a NaN or infinite
   coordinate, or radii that are not finite; 13 for an ellipse whose perimeter or major radius is
   below the distance tolerance; 4 when the search does not converge within 20 lengths. */
QV_API void QVFindPointAlongEllipse2d(const GEllipse2d* ellipse, GPosition2d from, int direction,
                                      double distance, GPosition2d* point, double* parameter,
                                      int* status) QV_NOEXCEPT;

/* ---- circular arc angles ------------------------------------------------------------------ */
/* Angles and major axis of a circular arc about `centre` from its end points. What is not given
   is computed: majorAxis = (|start - centre|, 0); the start angle in [0, 2 pi] (2 pi instead of 0
   for orientation 0); the end angle in (0, 2 pi] for orientation 1 and [0, 2 pi) for 0. Status 5
   for end points whose squared distance is below the spline library's tolerance number 2, or a
   start point within the distance tolerance of the centre; status 1 when the spline library's
   angle fails. A value that is given is neither read nor written: majorAxis, startAngle and
   endAngle may be null when their flag (majorAxisGiven, startGiven, endGiven) is nonzero, and
   are required otherwise (status 5). */
QV_API void QVStAngEndAngMaj2d(const GPosition2d* startPoint, const GPosition2d* endPoint,
                               const GPosition2d* centre, unsigned char orientation,
                               int majorAxisGiven, int startGiven, int endGiven,
                               GVector2d* majorAxis, double* startAngle, double* endAngle,
                               int* status) QV_NOEXCEPT;

/* ---- validation ------------------------------------------------------------------------------ */
QV_API void QVEllipseValid2d(const GEllipse2d* ellipse, int* valid, int* status) QV_NOEXCEPT;

QV_END_C_DECLS

#endif

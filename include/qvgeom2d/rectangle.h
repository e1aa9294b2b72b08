/* Rectangles and range boxes.

   Every function refuses a null required pointer with status 5 before it reads anything; a
   pointer that may be null says so. Numbers that are not finite run through the arithmetic: a
   NaN or infinite coordinate, ratio or parameter gives NaN or infinite results (status 0) unless
   a function says otherwise, and never a crash or a hang. */
#ifndef QVGEOM2D_RECTANGLE_H
#define QVGEOM2D_RECTANGLE_H

#include <qvgeom2d/arc.h>
#include <qvgeom2d/base.h>
#include <qvgeom2d/line.h>
#include <qvgeom2d/linestring.h>
QV_BEGIN_C_DECLS

/* Corners in traversal order: c0 = anchorPoint, c1 = c0 + widthVector, c2 = c1 + h,
   c3 = c2 - widthVector, with the height vector h = heightWidthRatio * (-widthVector.y,
   widthVector.x). The parameter is the arc length along the perimeter from c0, in
   [0, 2 W (1 + |ratio|)] with W = |widthVector|. */
typedef struct GRectangle2d {
  GPosition2d anchorPoint; /* corner c0 */
  GVector2d widthVector;   /* c0 to c1; its length is the width */
  double heightWidthRatio; /* signed height / width; positive: counter-clockwise */
} GRectangle2d;

/* ---- construction (each validates its result when post-validation is on) ------------------ */
/* Axis-aligned from corner 1 to the opposite corner 2: widthVector (x2 - x1, 0), ratio
   (y2 - y1) / (x2 - x1). Status 5 if either side is below the distance tolerance. */
QV_API void QVRectByPtPt2d(GRectangle2d* rectangle, const GPosition2d* corner1,
                           const GPosition2d* corner2, int* status) QV_NOEXCEPT;
/* The box's rectangle, counter-clockwise from its low corner. */
QV_API void QVBox2dToRectangle2d(const GBox2d* box, GRectangle2d* rectangle,
                                 int* status) QV_NOEXCEPT;
/* Corners c0 and c1 and a corner next to one of them: the height is that point's distance from
   the nearer of c0 and c1, on the side of c0 -> c1 where the point lies. Status 5 if c0 and c1 are
   closer than the distance tolerance or the point lies on their line. */
QV_API void QVRectBy3Pts2d(const GPosition2d* corner0, const GPosition2d* corner1,
                           const GPosition2d* point2, GRectangle2d* rectangle,
                           int* status) QV_NOEXCEPT;
/* From corner 1 to the opposite corner 2 with the width along (cos angle, sin angle) or against
   it: with s and t the components of corner2 - corner1 along that direction and its left normal,
   widthVector = s (cos angle, sin angle) and ratio = t / s (signed, so that corner 2 is always c2).
   Status 5 if either side is below the distance tolerance. */
QV_API void QVRectByPtPtAngle2d(GRectangle2d* rectangle, const GPosition2d* corner1,
                                const GPosition2d* corner2, double angle, int* status) QV_NOEXCEPT;
/* widthVector = |width| (cos angle, sin angle); the sign of height gives the sense (positive:
   counter-clockwise). Status 5 if |width| or |height| is below the distance tolerance. */
QV_API void QVRectByPtWidthHeightAngle2d(GRectangle2d* rectangle, const GPosition2d* anchor,
                                         double width, double height, double angle,
                                         int* status) QV_NOEXCEPT;
QV_API void QVRectangleCopy2d(const GRectangle2d* source, GRectangle2d* destination,
                              int* status) QV_NOEXCEPT;
/* The same corners traversed the other way (c0, c3, c2, c1): widthVector = the height vector,
   ratio = -1 / ratio. Status 13 (destination unchanged) for |ratio| below 2^-52. Source and
   destination may be the same record. */
QV_API void QVRectangleReverse2d(const GRectangle2d* source, GRectangle2d* destination,
                                 int* status) QV_NOEXCEPT;
/* Anchor mapped to scale * (matrix * p) + translation, widthVector scaled and mapped by the
   matrix; the ratio changes sign under a mirroring transformation (flags[1] set). */
QV_API void QVRectangleTransform2d(const GRectangle2d* source, const GTransf2d* transf,
                                   GRectangle2d* destination, int* status) QV_NOEXCEPT;

/* ---- fields and derived values ----------------------------------------------------------- */
QV_API void QVRectGetCorners2d(const GRectangle2d* rectangle, GPosition2d corners[4],
                               int* status) QV_NOEXCEPT;
QV_API void QVRectGetOrigin2d(const GRectangle2d* rectangle, GPosition2d* origin,
                              int* status) QV_NOEXCEPT;
QV_API void QVRectSetOrigin2d(GRectangle2d* rectangle, const GPosition2d* origin,
                              int* status) QV_NOEXCEPT;
QV_API void QVRectGetWidthVector2d(const GRectangle2d* rectangle, GVector2d* widthVector,
                                   int* status) QV_NOEXCEPT;
/* h, pointing to the right of the width vector for a negative ratio. */
QV_API void QVRectGetHeightVector2d(const GRectangle2d* rectangle, GVector2d* heightVector,
                                    int* status) QV_NOEXCEPT;
QV_API void QVRectGetWidth2d(const GRectangle2d* rectangle, double* width, int* status) QV_NOEXCEPT;
/* W * |ratio|. */
QV_API void QVRectGetHeight2d(const GRectangle2d* rectangle, double* height,
                              int* status) QV_NOEXCEPT;
/* atan2 of the width vector, in [-pi, pi]. */
QV_API void QVRectGetRotAngle2d(const GRectangle2d* rectangle, double* angle,
                                int* status) QV_NOEXCEPT;
/* Unit direction of the width vector. Status 13, without hooks, for a width vector shorter
   than 2^-52. */
QV_API void QVRectGetOrientation2d(const GRectangle2d* rectangle, GUnitVector2d* orientation,
                                   int* status) QV_NOEXCEPT;
/* The distance tolerance. `rectangle` is not read and may be null. */
QV_API void QVRectangleGetKnotTolerance2d(const GRectangle2d* rectangle, double* tolerance,
                                          int* status) QV_NOEXCEPT;
/* ratio = height / W. Status 13 (unchanged) for a width below 2^-52. */
QV_API void QVRectSetHeight2d(GRectangle2d* rectangle, double height, int* status) QV_NOEXCEPT;
/* Width vector scaled to length `width` (a negative width reverses it), the height kept.
   Status 5 for |width| below the distance tolerance, 13 for a current width below 2^-52. */
QV_API void QVRectSetWidth2d(GRectangle2d* rectangle, double width, int* status) QV_NOEXCEPT;
/* Stores the vector and, when the old width exceeded the distance tolerance, keeps the height.
   Status 5 for a vector shorter than the distance tolerance. */
QV_API void QVRectSetWidthVector2d(GRectangle2d* rectangle, const GVector2d* widthVector,
                                   int* status) QV_NOEXCEPT;
/* widthVector = W * unit(direction); width and ratio kept. Status 13 (unchanged) for a
   direction shorter than 2^-52. */
QV_API void QVRectSetOrientation2d(GRectangle2d* rectangle, const GVector2d* direction,
                                   int* status) QV_NOEXCEPT;
/* widthVector = W * (cos angle, sin angle). */
QV_API void QVRectSetRotAngle2d(GRectangle2d* rectangle, double angle, int* status) QV_NOEXCEPT;

/* ---- parameterization along the perimeter ------------------------------------------------ */
/* 0 and 2 W (|ratio| + 1). */
QV_API void QVRectangleGetParameterRange2d(const GRectangle2d* rectangle, double* start,
                                           double* end, int* status) QV_NOEXCEPT;
/* Status 5 for t more than the distance tolerance outside the range; a t slightly below 0 lies
   on the first side just before c0, one slightly above the end is c0, and so is a NaN t. */
QV_API void QVRectangleGetPositionFromParameter2d(const GRectangle2d* rectangle, double t,
                                                  GPosition2d* position, int* status) QV_NOEXCEPT;
/* Parameter of the nearest point of the perimeter (the earlier side wins a tie); 0 for a
   position that is not finite. */
QV_API void QVRectangleGetParameterFromPosition2d(const GRectangle2d* rectangle,
                                                  const GPosition2d* position, double* t,
                                                  int* status) QV_NOEXCEPT;
/* The point `distance` along the perimeter from the parameter of `from`, forward (direction 1)
   or backward (-1); *parameter receives the unwrapped parameter, the point is taken after
   wrapping by one perimeter. Status 5 for another direction or a distance above the perimeter. */
QV_API void QVFindPointAlongRectangle2d(const GRectangle2d* rectangle, GPosition2d from,
                                        int direction, double distance, GPosition2d* point,
                                        double* parameter, int* status) QV_NOEXCEPT;

/* ---- validation -------------------------------------------------------------------------- */
QV_API void QVRectangleValid2d(const GRectangle2d* rectangle, int* valid, int* status) QV_NOEXCEPT;

/* ---- range boxes: low corner (least x, least y), high corner (greatest x, greatest y) ------ */
QV_API void QVLineRangeBox2d(const GLine2d* line, GBox2d* box, int* status) QV_NOEXCEPT;
/* A string without points gives the empty box: low (+inf, +inf), high (-inf, -inf). */
QV_API void QVLineStringRangeBox2d(const GLineString2d* lineString, GBox2d* box,
                                   int* status) QV_NOEXCEPT;
QV_API void QVRectangleRangeBox2d(const GRectangle2d* rectangle, GBox2d* box,
                                  int* status) QV_NOEXCEPT;
/* The tight box of the whole ellipse (centre +- the radius for a circle). */
QV_API void QVEllipseRangeBox2d(const GEllipse2d* ellipse, GBox2d* box, int* status) QV_NOEXCEPT;
/* The tight box of the arc: its end points and those extreme points of its ellipse in x and y
   that lie on the arc. */
QV_API void QVArcRangeBox2d(const GArc2d* arc, GBox2d* box, int* status) QV_NOEXCEPT;

QV_END_C_DECLS

#endif

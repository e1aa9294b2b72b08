/* Distance operations between curves and points.

   Every pointer argument is required: a null one is refused with status 5 before anything is
   read or written (a null status pointer is tolerated). Non-finite coordinates are not refused
   unless a function says so: the results are then not finite. */
#ifndef QVGEOM2D_DISTANCE_H
#define QVGEOM2D_DISTANCE_H

#include <qvgeom2d/arc.h>
#include <qvgeom2d/bspline.h>
#include <qvgeom2d/line.h>
#include <qvgeom2d/linestring.h>
#include <qvgeom2d/typed.h>

QV_BEGIN_C_DECLS

/* ---- a point against a curve ------------------------------------------------------------ */
/* Nearest point of the line to the point: its parameter, the foot and the distance. With
   `infinite` nonzero the line is unbounded; otherwise a parameter within the distance tolerance
   of an end, or beyond it, is that end (the start wins when both apply). */
QV_API void QVMinDistInfLnPt2d(const GLine2d* line, const GPosition2d* point, int infinite,
                               double* par, GPosition2d* foot, double* distance,
                               int* status) QV_NOEXCEPT;

/* Nearest point of the B-spline curve to the point (the global minimum over the bounded curve;
   a foot beyond an end is that end): the distance, the point and its parameter. mode 1 (other
   modes are refused by the spline library); `tolerance` is the accuracy asked for on the
   distance. Status 5 for a record without poles or knots, with a knot count other than
   numPoles + order or rational without weights; 6 when the work array is not obtained; 1 when
   the spline library refuses the curve (also a NaN or infinite point, pole or tolerance). */
QV_API void QVMinDistPtBspCv2d(const GBspCurve2d* curve, int mode, const GPosition2d* point,
                               double tolerance, double* distance, GPosition2d* nearest,
                               double* par, int* status) QV_NOEXCEPT;

/* Nearest point of the arc to the point: its ellipse angle, the point and the distance. With
   `infinite` nonzero the whole ellipse counts; otherwise a nearest point off the arc is the
   nearer end (the end point unless the start is strictly nearer), with that end's angle. An
   angle within d / |majorAxis| of the seam is read as the arc's own seam angle. Status 13 for a
   degenerate ellipse. */
QV_API void QVMinDistInfArPt2d(const GArc2d* arc, const GPosition2d* point, int infinite,
                               double* angle, GPosition2d* nearest, double* distance,
                               int* status) QV_NOEXCEPT;

/* Distance from the point to the polyline and the index of the nearest segment (the first of
   equal ones; 0 for a string of one point). Status 5 for a string without points. */
QV_API void QVLineStringMinDist2Pt2d(const GLineString2d* lineString, const GPosition2d* point,
                                     int* segment, double* distance, int* status) QV_NOEXCEPT;

/* Distance from the point to the bounded typed curve: 103, 104, 105, 112 (the nearest member;
   a nested complex string gives status 5), 115, 116, 127; another tag gives status 8. */
QV_API void QVMinDistPtTCv2d(const GTypedCurve2d* curve, const GPosition2d* point, double* distance,
                             int* status) QV_NOEXCEPT;
/* As QVMinDistPtTCv2d, with the nearest point and its parameter on the curve (on a complex
   string the chain parameter, member index plus the member's ratio). */
QV_API void QVMinDistPtTCvWithProjPoint2d(const GTypedCurve2d* curve, const GPosition2d* point,
                                          double* distance, GPosition2d* nearest, double* par,
                                          int* status) QV_NOEXCEPT;

/* ---- projection ------------------------------------------------------------------------- */
/* Nearest point of the ellipse and its parameter (eccentric angle) in [0, 2 pi); a value within
   the relative tolerance of 0 or 2 pi is 0. A point within the distance tolerance of the centre
   gets parameter pi / 2 when the major radius is the longer one, else 0. Status 13 for a major or
   minor radius below the relative tolerance or NaN. */
QV_API void QVProjectPointOntoEllipEllipse2d(const GPosition2d* point, const GEllipse2d* ellipse,
                                             double* angle, GPosition2d* projection,
                                             int* status) QV_NOEXCEPT;

QV_END_C_DECLS

#endif

/* Offsets: the curve at a constant distance from a given curve, on the side of a side point.

   Every offset takes a side point instead of a signed distance: the side of the curve that
   point lies on is the side of the result. A side point on the curve is refused. Every pointer
   argument is required unless it says it may be null: a null one is refused with status 5
   before anything is read (a null status pointer is tolerated). Distances are taken as their
   magnitude; a distance that is not finite is refused with status 5. */
#ifndef QVGEOM2D_OFFSET_H
#define QVGEOM2D_OFFSET_H

#include <qvgeom2d/arc.h>
#include <qvgeom2d/bspline.h>
#include <qvgeom2d/ellipse.h>
#include <qvgeom2d/line.h>
#include <qvgeom2d/linestring.h>
#include <qvgeom2d/rectangle.h>
#include <qvgeom2d/typed.h>

QV_BEGIN_C_DECLS

/* ---- exact offsets of elementary curves --------------------------------------------------- */
/* The parallel line: the root point moved by the distance along the unit normal
   (-direction.y, direction.x) towards the side point; direction, start and end kept. Status 1
   when the side point lies on the unbounded line. */
QV_API void QVLineGetOffset2d(const GLine2d* line, const GPosition2d* side, double distance,
                              GLine2d* result, int* status) QV_NOEXCEPT;
/* The concentric circular arc of radius R + d', d' = +distance when the side point lies
   farther from the centre than R, else -distance; angles and orientation kept. Status 5 for an
   arc that is not circular, a radius or a result radius below the distance tolerance; 13 for a
   major axis shorter than 2^-52. */
QV_API void QVArcGetOffsetArc2d(const GArc2d* arc, double distance, const GPosition2d* side,
                                GArc2d* result, int* status) QV_NOEXCEPT;
/* The concentric circle, smaller by the distance when the side point lies inside the circle
   (within the distance tolerance of it counts as inside), else larger. Status 5 for an ellipse
   that is not a circle, a radius or a result radius below the distance tolerance. */
QV_API void QVEllipseOffset2d(const GEllipse2d* ellipse, double distance, const GPosition2d* side,
                              GEllipse2d* result, int* status) QV_NOEXCEPT;
/* The rectangle at the distance, with sharp corners (mode 0; other modes are refused with
   status 5): inside (the side point within the rectangle or within the distance tolerance of
   its boundary) each side moves inward by the distance, else outward; the anchor moves by
   +-distance along the unit width and height directions, the sense of the corners is kept.
   Status 13 for a width below 2^-52; 5 for an inward distance above half the shorter side
   (exactly half gives a rectangle of zero height or width). The result is a rectangle (105) in
   `result`: into the payload it holds (whose record's own arrays are released first), or in a
   fresh payload the caller releases with QVGTypedCurveFreeMem2d; on failure `result` stays as
   it was. */
QV_API void QVRectangleOffset2d(const GRectangle2d* rectangle, const GPosition2d* side,
                                const double* distance, const int* mode, GTypedCurve2d* result,
                                int* status) QV_NOEXCEPT;

/* ---- through the spline library's cubic offset --------------------------------------------- */
/* Status 10 marks a result returned although the offset has cusps (where the radius of
   curvature on the offset side equals the distance; loops between them are left in) or corners
   whose sides overlap, or did not reach the fit tolerance everywhere. Results lie within the fit
   tolerance of the exact offset; corners of the given curve are rounded with circular arcs. */
/* Any ellipse: a copy (115) for a distance below the distance tolerance, the exact circle (115)
   for a circle (QVEllipseOffset2d), otherwise the B-spline offset (127). Status 5 for an inward
   distance (the side point nearer the centre than the ellipse point of its parameter) of at
   least the minor radius, 1 when the spline library fails. `result` as QVRectangleOffset2d. */
QV_API void QVEllipseCEOffset2d(const GEllipse2d* ellipse, double distance, const GPosition2d* side,
                                GTypedCurve2d* result, int* status) QV_NOEXCEPT;
/* Any arc: the exact circular arc (116) for a circular one (QVArcGetOffsetArc2d), otherwise the
   B-spline offset (127) of the arc. Status 5 for an inward distance above the minor radius. */
QV_API void QVArcCEOffset2d(const GArc2d* arc, double distance, const GPosition2d* side,
                            GTypedCurve2d* result, int* status) QV_NOEXCEPT;
/* The offset of a B-spline curve as a cubic B-spline with fresh arrays (the result record is
   cleared first; arrays it held are not released; release with QVGBspCurveFreeMem2d). A closed
   curve (form 2 or 3) gives the closed offset whole; an open one the part of the offset between
   its crossings with the circles of radius `distance` about the first and last poles (the loops
   an end makes are cut off), whose ends must lie at the distance from those poles within the
   distance tolerance (else status 4). `mode` must be 0. Status 1 when the spline library fails
   (also for a side point on the curve). */
QV_API void QVGBspCurveOffset2d(const GBspCurve2d* curve, double distance, const GPosition2d* side,
                                int mode, GBspCurve2d* result, int* status) QV_NOEXCEPT;

/* ---- line strings ------------------------------------------------------------------------- */
/* The offset of a polyline segment by segment with sharp (mitred) joins, in the direction of
   the given string. Where offset segments cross each other, the given string or (for an open
   string) the circles of radius `distance` about its end points, the offset is cut; the pieces
   that come nearer the given string than the distance, or run against the segment they offset
   (a segment whose offset vanished at a tight concave turn), are dropped; a stretch the offset
   runs over twice is kept once; the pieces kept are linked into the results, one per connected
   stretch. A closed string (form 2 or 3) gives closed results. *results is an array of
   *numResults records (not pointers to records) from QVCalloc, each record's points from
   QVAlloc: release each with QVLineStringFreePoints2d and the array with QVFree. A distance
   below the distance tolerance gives one copy of the string. Status 4 for fewer than 2 points
   or when nothing stays at the full distance; 5 when the side point lies within the distance
   tolerance of the string; 6 when memory runs out (nothing is handed out). */
QV_API void QVLineStringOffset2d(const GLineString2d* lineString, const GPosition2d* side,
                                 double distance, int* numResults, GLineString2d** results,
                                 int* status) QV_NOEXCEPT;
/* The offset of a polyline at a distance that varies along it, with sharp joins and without
   trimming. Consecutive duplicate points (within the distance tolerance) are dropped first. The
   distance at a point whose arc length from the first point is the fraction s of the whole
   length is startDistance + s (endDistance - startDistance) when `useDistances` is nonzero
   (`law` is then not read and may be null), else the y coordinate of `law` at the parameter
   start + s (end - start) of its range; it may be negative (the other side) and may pass zero.
   `side` 1 offsets to the left of the running direction (the normal turned counter-clockwise),
   0 to the right. `subdivisions` points (0 to 1000) are inserted evenly into each segment so a
   curved law is followed between the vertices; `join` 0 mitres the offset segments at each
   vertex, 1 keeps both ends (a bevel); `closed` nonzero joins the last segment to the first (the
   string must end where it starts). The result gets a fresh array of points (QVAlloc; an array
   it held is not released), form and scope set. `reserved1` to `reserved4` must be 0. Status 4 for
   a string of fewer than 2 distinct points or a closed one that does not end where it starts, 5 for
   a value out of its range, a law that is not a usable B-spline or a distance that is not finite, 6
   when memory runs out. */
QV_API void QVLineStringVaringOffset2d(const GLineString2d* lineString, double startDistance,
                                       double endDistance, int side, int subdivisions, int join,
                                       int closed, int useDistances, const GBspCurve2d* law,
                                       int reserved1, int reserved2, int reserved3, int reserved4,
                                       GLineString2d* result, int* status) QV_NOEXCEPT;

/* ---- typed curves ------------------------------------------------------------------------- */
/* The offset of a line (103), line string (104; mode 0: QVLineStringOffset2d, one result
   needed; mode 1: QVGBspCurveOffset2d of its B-spline form, corners rounded, a B-spline 127),
   rectangle (105, QVRectangleOffset2d), ellipse (115, QVEllipseCEOffset2d), arc (116,
   QVArcCEOffset2d), B-spline curve (127, QVGBspCurveOffset2d) or a complex string of one member
   (112, offset as that member) into `result`, as QVRectangleOffset2d places its rectangle; a
   result with status 10 is placed too. `origins` may be null; otherwise its first entry receives
   0 when a result was placed. Status 4 when a line string keeps no offset, 8 when it splits into
   several results, 5 for another tag or a mode
   other than 0 (1 for a line string); on failure `result` stays as it
   was. */
QV_API void QVTypedCurveOffset2d(const GTypedCurve2d* curve, const GPosition2d* side,
                                 const double* distance, const int* mode, GTypedCurve2d* result,
                                 int* origins, int* status) QV_NOEXCEPT;

QV_END_C_DECLS

#endif

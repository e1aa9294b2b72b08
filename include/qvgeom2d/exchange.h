/* Conversion of every curve kind into the exchange record TAVbsp_curve.

   The record's poles are three-dimensional with z = 0; a rational record stores its poles
   weighted, (w x, w y, 0). Flags written from a B-spline curve: periodic = (form == 6),
   closed = (form is neither 0 nor 1), planar = (scope == 1), non_uniform = 1, no boundaries.
   A record made by a conversion belongs to the caller, who releases it with KbCurveFree (never
   QVFree). allocFlag nonzero: a new record sized for the curve is allocated into *record;
   0: the record *record points to is filled, its arrays sized by the caller for at least this
   curve. A spline-library failure gives status 1; a record already allocated when a later step
   fails stays in *record.

   Every pointer argument is required: a null one is refused with status 5 before anything is
   read or written (a null status pointer is tolerated). So is a record whose counts claim
   arrays it does not have (a positive count with a null array, a negative count, a knot count
   that does not match). Non-finite coordinates are not refused: they pass into the result. */
#ifndef QVGEOM2D_EXCHANGE_H
#define QVGEOM2D_EXCHANGE_H

#include <kelbra/record.h>
#include <kelbra/shapes.h>
#include <qvgeom2d/arc.h>
#include <qvgeom2d/bspline.h>
#include <qvgeom2d/complex.h>
#include <qvgeom2d/line.h>
#include <qvgeom2d/linestring.h>
#include <qvgeom2d/rectangle.h>
QV_BEGIN_C_DECLS

/* ---- B-spline curves ------------------------------------------------------------------------ */
/* A rational curve is one whose `rational` field is exactly 1; any other value converts as
   polynomial (unweighted poles, null weights, also in fill mode). The record gets order +
   numPoles knots whatever numKnots says, but numKnots below that (a knot array too short to
   copy from) is refused. Status 5 for a fill without a record or missing arrays (a rational
   fill needs record weights). */
QV_API void QVGBspCurve2dToTAVbsp_curveAllocOpt(const GBspCurve2d* curve, int allocFlag,
                                                TAVbsp_curve** record, int* status) QV_NOEXCEPT;
/* Sets *record to null (once both pointers are given), then converts with allocation. */
QV_API void QVGBspCurve2dToTAVbsp_curve(const GBspCurve2d* curve, TAVbsp_curve** record,
                                        int* status) QV_NOEXCEPT;

/* ---- lines and rectangles ---------------------------------------------------------------------
 */
/* Order 2, two poles: the start and end points, knots 0, 0, 1, 1 (the line's start..end maps
   onto 0..1). With allocation *record is written only once the new record exists. */
QV_API void QVGLine2dToTAVbsp_curveOpt(const GLine2d* line, int allocFlag, TAVbsp_curve** record,
                                       int* status) QV_NOEXCEPT;
QV_API void QVGLine2dToTAVbsp_curve(const GLine2d* line, TAVbsp_curve** record,
                                    int* status) QV_NOEXCEPT;
/* Closed order-2 record of five poles: anchor, anchor + width, the far corner on the
   counter-clockwise side of the width vector (|width| * heightWidthRatio along it; a negative
   ratio goes clockwise), the fourth corner, and the anchor again. Knots are the cumulative side
   lengths (a zero-size rectangle: the indices 0..4). *record is set to null first. */
QV_API void QVGRectangle2dToTAVbsp_curve(const GRectangle2d* rectangle, TAVbsp_curve** record,
                                         int* status) QV_NOEXCEPT;

/* ---- arcs, ellipses, line strings -------------------------------------------------------------
 */
/* Through the exact B-spline form (QVGArc2dToGBspCurve2d): a rational quadratic of 2n + 1 poles
   over [0, 1]; in fill mode the record needs room for that many rational poles. *record is
   written only once a record exists. */
QV_API void QVGArc2dToTAVbsp_curveOpt(const GArc2d* arc, int allocFlag, TAVbsp_curve** record,
                                      int* status) QV_NOEXCEPT;
/* Through QVGEllipse2dToGBspCurve2d: seven rational poles, always allocated. */
QV_API void QVGEllipse2dToTAVbsp_curve(const GEllipse2d* ellipse, TAVbsp_curve** record,
                                       int* status) QV_NOEXCEPT;
/* Order 2 through the points with repeated points removed (a point within the distance
   tolerance of its predecessor in the input is dropped), in a record allocated for all
   numPoints poles; knots are the cumulative chord lengths of the kept points (the arc length
   from the first point, as the line string's own parameter). When one point remains, a
   two-pole degenerate record at it (knots 0, 0, 1, 1). *record is set to null first. Status 5
   for no points or a negative count, 6 when the work array for more than 100 points cannot be
   obtained (also for a count too large to size it, before any point is read). */
QV_API void QVGLineString2dToTAVbsp_curve(const GLineString2d* lineString, TAVbsp_curve** record,
                                          int* status) QV_NOEXCEPT;

/* ---- complex strings and typed curves ------------------------------------------------------ */
/* The members converted in chain order (QVGTypedCurve2dToTAVbsp_curve), degenerate ones (every
   pole within the distance tolerance of the first) dropped, each kept member's knots mapped onto
   [0, 1] (KbKnotsPrepare), and the kept members joined end to end (KbCurveJoinList): the k-th
   kept member covers [k, k + 1]. One member is converted and prepared without a degeneracy
   test; when every member is degenerate the result is the first member. *record is set to null
   first. Status 5 for no members (or members counted without an array), a member kind that
   cannot be converted or a member without its record (the records made so far are released),
   and for chains nested more than 32 deep in one another, such as a chain that holds itself;
   6 when the list of more than 100 member records cannot be allocated, 1 when the spline
   library fails (for example members that do not meet). */
QV_API void QVGComplexString2dToTAVbsp_curve(const GComplexString2d* complexString,
                                             TAVbsp_curve** record, int* status) QV_NOEXCEPT;
/* Dispatch on the tag: line, line string, rectangle, complex string, ellipse, arc (with
   allocation) and B-spline curve. *record is set to null first. Status 5 for any other tag
   (fit curves, series, points) and for a null payload. */
QV_API void QVGTypedCurve2dToTAVbsp_curve(const GTypedCurve2d* typedCurve, TAVbsp_curve** record,
                                          int* status) QV_NOEXCEPT;

/* ---- reading records back ---------------------------------------------------------------------
 */
/* The record as a B-spline curve: poles divided by their weights, z dropped, weights copied when
   rational, knots copied; length -1, properties 0; scope (QVSetScope2d) and form (QVSetForm2d
   with the record's periodic flag) classified afresh. allocFlag nonzero: new arrays
   (QVGBspCurve2dAllocMem; status 6 when they cannot be had); 0: the curve's own arrays, sized
   by the caller (a polynomial record leaves the curve's weights pointer as it was). Status 5
   (nothing written) unless num_knots == order + num_poles with order >= 1 and poles present;
   49 for a weight that is not positive. */
QV_API void QVTAVbsp_curveToGBspCurveAllocOpt2d(const TAVbsp_curve* record, int allocFlag,
                                                GBspCurve2d* curve, int* status) QV_NOEXCEPT;
/* Sets the curve's three array pointers to null (once both pointers are given), then reads with
   allocation. */
QV_API void QVTAVbsp_curveToGBspCurve2d(const TAVbsp_curve* record, GBspCurve2d* curve,
                                        int* status) QV_NOEXCEPT;
/* The ellipse of an order-3 (rational quadratic) record, from the spline library's conic
   analysis: centre, axes, orientation (1 when the record leaves its start counter-clockwise
   about the centre). The major axis runs from the centre to the start point when that lies on
   an axis end (on a minor axis end the axis lengths are exchanged, so the ratio exceeds 1), else
   to the analysis's major axis point. Status 5 for a conic that is no ellipse or circle, and for
   a record that cannot be read (order or pole count below 1, num_knots other than order +
   num_poles, missing poles, knots or, when rational, weights); 1 when the analysis fails (any
   other order, spans of different conics). */
QV_API void QVTAVbsp_curveToGEllipse2d(const TAVbsp_curve* record, GEllipse2d* ellipse,
                                       int* status) QV_NOEXCEPT;
/* The arc of a record: as the ellipse rule (the same records refused), and from the end poles
   the angles (a closed record: the whole turn from angle 0). A rational record of order 4 or
   more that is no quadratic is split into Bezier segments, each reduced to a rational quadratic
   (status 5 when one is no conic) and recognised joined. Status 4 when a centre coordinate
   (about the poles' centroid) exceeds 10 distance tolerance / relative tolerance in magnitude
   (a near-straight record), or when the arc's length and the record's differ by more than the
   fit tolerance, relative. */
QV_API void QVTAVbsp_curveToGArc2d(const TAVbsp_curve* record, GArc2d* arc,
                                   int* status) QV_NOEXCEPT;

/* ---- elementary curves from records --------------------------------------------------------- */
/* The ellipse of the spline library's ellipse record: centre (x, y), major axis a times the
   primary axis direction over the homogeneous scale, ratio b / a, orientation 1 when the 2 x 2
   part of the matrix keeps the sense (positive determinant). Status 5 for a major radius or a
   scale that is not finite and nonzero. */
QV_API void QVTAVellipseToGEllipse2d(const TAVellipse* source, GEllipse2d* ellipse,
                                     int* status) QV_NOEXCEPT;
/* The arc of the spline library's arc record: its ellipse as above, and the angles of its end
   points (the points at start_angle and start_angle + sweep_angle in the record's frame, mapped
   by the matrix) on that ellipse. */
QV_API void QVTAVarcToGArc2d(const TAVarc* source, GArc2d* arc, int* status) QV_NOEXCEPT;
/* The line from the first to the last pole (divided by their weights); the record is not tested
   for straightness. QVLineByPtPt2d's status is passed on. */
QV_API void QVTAVbsp_curveToGLine2d(const TAVbsp_curve* record, GLine2d* line,
                                    int* status) QV_NOEXCEPT;
/* The poles (divided by their weights) as the points of a line string, form and scope set;
   allocFlag nonzero: a new points array (QVAlloc; status 6 when it cannot be had), 0: the line
   string's own, sized by the caller. The record's order is not tested. */
QV_API void QVTAVbsp_curveToGLineStringOpt2d(const TAVbsp_curve* record, int allocFlag,
                                             GLineString2d* lineString, int* status) QV_NOEXCEPT;
/* The above with allocation. Calls no hooks of its own. */
QV_API void QVTAVbsp_curveToGLineString2d(const TAVbsp_curve* record, GLineString2d* lineString,
                                          int* status) QV_NOEXCEPT;
/* The rectangle of an order-2 record of five poles P0 .. P4 with P4 within the distance
   tolerance d of P0, a first side longer than d, opposite sides of equal length within d and
   neighbouring sides perpendicular (the vector library's test, or a corner off the right angle
   by less than d over the longer side, which far from the origin the rounding of the corners
   needs): anchor P0, width P1 - P0, ratio |P2 - P1| / |P1 - P0|, negative when the record runs
   clockwise. Status 5 for any other record. */
QV_API void QVTAVbsp_curveToGRectangle2d(const TAVbsp_curve* record, GRectangle2d* rectangle,
                                         int* status) QV_NOEXCEPT;
/* The record as a typed curve of the kind asked for: a fresh payload (status 6 when it cannot
   be had) holding the line (103), line string (104), rectangle (105), ellipse (115), arc (116) or
   B-spline curve (127) read as above, the tag stored. Tag 112 gives status 8 and every other
   tag status 5; the payload stays in typedCurve in both cases and on any failure, for the
   caller's QVGTypedCurveFreeMem2d. */
QV_API void QVTAVbsp_curveToGTypedCurve2d(const TAVbsp_curve* record, unsigned char type,
                                          GTypedCurve2d* typedCurve, int* status) QV_NOEXCEPT;

QV_END_C_DECLS

#endif

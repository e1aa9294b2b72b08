/* The text layout: every record printed as readable text to a FILE and read back from one, and
   the debug dump.

   Layout. A record is a block: a line with its name and "{" ("GLine2d{"), one keyword line per
   field followed by the field's values, and a line with "}" and the name ("}GLine2d"). Every
   line ends with "\n". A keyword that introduces numbers stands alone on its line, each number
   on a line of its own; an integer field is one line, its keyword, a blank and the value
   ("order 4"). Doubles are printed as "%22.17le" prints them in the C locale whatever the
   process's locale (17 digits after the point, so that a double read back is the same double;
   NaN and infinities as nan, inf); one-byte codes as decimal integers. A list of points gives x
   and y on two lines per point with an empty line between consecutive points. Blocks nest: a
   typed curve holds the block of its curve, an arc the block of its ellipse, a B-spline its
   associated curve as a typed-curve block, a complex string its members and a boundaries record
   its loops, with an empty line between consecutive members and loops. The blocks, field by
   field:

     GLine2d{ rootPoint x y, direction x y, start v, end v }GLine2d
     GEllipse2d{ center x y, majorAxis x y, minorMajorRatio v, "orientation %d" }GEllipse2d
     GArc2d{ the GEllipse2d block, startAngle v, endAngle v }GArc2d
     GRectangle2d{ anchorPoint x y, widthVector x y, heightWidthRatio v }GRectangle2d
     GLineString2d{ "numPoints %d", pPoints and the points, "form %d", "scope %d" }GLineString2d
     GBspCurve2d{ "order %d", "numPoles %u", "numKnots %u", "rational %d", pPoles and the
       poles, (rational only) pWeights and a v per pole, pKnots and a v per knot, length v,
       "form %d", "scope %d", "properties %d", then "curve_flag 1" and the GTypedCurve2d block
       of the associated curve, or "curve_flag 0" }GBspCurve2d
     GPoint2d{ position x y }GPoint2d
     GTypedCurve2d{ "type %d", the block of the curve }GTypedCurve2d
     GTypedGeometry2d{ "type %d", the block of the geometry }GTypedGeometry2d
     GComplexString2d{ "numCurves %u", the GTypedCurve2d block of each member, "form %d",
       "scope %d" }GComplexString2d
     GBoundaries2d{ "numBoundaries %u", the GComplexString2d block of each loop }GBoundaries2d

   With `withExchange` nonzero, the blocks of lines, ellipses, arcs, rectangles, line strings and
   B-splines end (before their closing line) with the exchange block: a line "TAVbsp_curve{", the
   spline library's text form of the record's exchange conversion (KbCurvePrint,
   kelbra/text.h; an arc through QVGArc2dToTAVbsp_curveOpt), and a line "}TAVbsp_curve". The flag
   passes to nested blocks, except that an arc prints its ellipse without it.

   Printers, each (file, record, withExchange, status), return nonzero when the whole block was
   written, 0 otherwise. They refuse with status 5 before writing anything of the block a record
   they cannot read safely: a positive count whose array is null, a negative count or one beyond
   what any real record holds (the readers' limits below), a typed curve without its payload,
   and records nested in more than 64 typed curves (which also stops a record that holds
   itself). Counts that disagree with each other are printed as they are. Status 4 when the file
   refuses a write; status 1 when the exchange text could not be printed or its temporary record
   freed, and for a typed curve or typed geometry whose tag no printer takes (after its opening and
   type lines); a failed exchange conversion gives its own status before "TAVbsp_curve{". A printer
   that fails writes no closing line of its block or of the blocks around it. Nothing of the record
   is changed.

   Readers. Tokens are runs of non-blank characters, at most 250 (a longer run is read as several
   tokens). A keyword reader (QVRead_G...) looks for each keyword of its block in the printed
   order, skipping any other tokens between them (comment words, blank lines, the exchange
   block), but not past the block's closing token: a keyword missing before it is a failure. The
   value after a keyword must be one whole token: a number for a double (sign, digits, point,
   exponent, or inf, nan), a decimal integer for an integer, within the range of its field (a
   one-byte code 0..255). Counts must fit their field and stay below what any real record holds
   (16777216 points or poles, 1048576 members or loops); a B-spline with poles needs numKnots =
   numPoles + order with order >= 1 (without poles: at most 255 knots); an array grows as its
   values arrive, so a count the text does not back with values never claims its memory; typed
   curves nested in more than 64 others are refused. A reader that fails leaves the file just
   after the token where reading failed (at its end when it ended first), so the caller can
   name the line; it gives status 1 unless its comment says otherwise, 6 when memory runs out,
   or the status of the nested reader that failed.
   A keyword reader first sets null the pointers it may allocate (and their counts 0); when it
   fails it releases what it allocated, nulls those pointers again and sets their counts 0; other
   fields keep what was read. A positional reader (the older forms: values in a fixed order,
   without keywords) leaves on failure what it read completely attached (the record's own free
   function releases it; the array being read when it failed is released and its pointer null).
   The direction of a line is taken as written, not normalised, so a record reads back bit for
   bit.

   Mode readers take a `mode`: 0 the positional form, 1 the spline library's text form of the
   exchange record (KbCurveRead) turned into the kind, 2 the keyword form; another mode gives
   status 8. In mode 1 a spline-library read failure gives 1 (6 when memory ran out) and the
   kind's recognition its own status; the temporary record is always freed (a failed free gives
   4 for ellipses and arcs, 1 otherwise).

   Typed curves take the tags 103, 104, 105, 112, 115, 116, 127 (145 fit curves, 150 and 151
   composite series are named by the layout but have no text form in this build: they are
   refused as unsupported tags); typed geometry also takes 140. A payload the readers allocate
   is zero-filled and large enough for any kind; a reader that fails releases it (pCurve or
   pGeometry null).

   None of these functions calls the trace hook; each calls the error hook with its trace name
   when it fails. A null file or record gives status 5. */
#ifndef QVGEOM2D_TEXT_H
#define QVGEOM2D_TEXT_H

#include <qvgeom2d/arc.h>
#include <qvgeom2d/base.h>
#include <qvgeom2d/bspline.h>
#include <qvgeom2d/complex.h>
#include <qvgeom2d/ellipse.h>
#include <qvgeom2d/line.h>
#include <qvgeom2d/linestring.h>
#include <qvgeom2d/rectangle.h>
#include <qvgeom2d/typed.h>
#include <stdio.h>
QV_BEGIN_C_DECLS

/* ---- printers -------------------------------------------------------------------------------- */
QV_API int QVPrint_GLine2d(FILE* file, const GLine2d* line, int withExchange,
                           int* status) QV_NOEXCEPT;
QV_API int QVPrint_GEllipse2d(FILE* file, const GEllipse2d* ellipse, int withExchange,
                              int* status) QV_NOEXCEPT;
QV_API int QVPrint_GArc2d(FILE* file, const GArc2d* arc, int withExchange, int* status) QV_NOEXCEPT;
QV_API int QVPrint_GRectangle2d(FILE* file, const GRectangle2d* rectangle, int withExchange,
                                int* status) QV_NOEXCEPT;
QV_API int QVPrint_GLineString2d(FILE* file, const GLineString2d* lineString, int withExchange,
                                 int* status) QV_NOEXCEPT;
QV_API int QVPrint_GBspCurve2d(FILE* file, const GBspCurve2d* curve, int withExchange,
                               int* status) QV_NOEXCEPT;
/* withExchange is not used: a point has no exchange form. */
QV_API int QVPrint_GPoint2d(FILE* file, const GPoint2d* point, int withExchange,
                            int* status) QV_NOEXCEPT;
QV_API int QVPrint_GTypedCurve2d(FILE* file, const GTypedCurve2d* typedCurve, int withExchange,
                                 int* status) QV_NOEXCEPT;
QV_API int QVPrint_GTypedGeometry2d(FILE* file, const GTypedGeometry2d* geometry, int withExchange,
                                    int* status) QV_NOEXCEPT;
QV_API int QVPrint_GComplexString2d(FILE* file, const GComplexString2d* complexString,
                                    int withExchange, int* status) QV_NOEXCEPT;
QV_API int QVPrint_GBoundaries2d(FILE* file, const GBoundaries2d* boundaries, int withExchange,
                                 int* status) QV_NOEXCEPT;

/* Prints the typed curve to the file at `path`, emptied first when `truncate` is nonzero,
   appended to otherwise. Returns 0 when the curve was printed and the file closed; EOF when the
   file cannot be opened (nothing else happens: the process goes on), when the printer failed
   (the file then ends with the partial block) or when closing failed. No status, no hooks. */
QV_API int QVPrintTypedCurve_to_File2d(const char* path, GTypedCurve2d* curve, int truncate,
                                       int withExchange) QV_NOEXCEPT;

/* ---- the debug dump -------------------------------------------------------------------------- */
/* Appends one record and an empty line to the debug dump file (QVSetDebugDumpPath), by the low
   byte of `code`: 0 a GTypedCurve2d, 1 a GTypedGeometry2d, 103, 104, 105, 115, 116 and 127 the
   bare record of that kind, printed as a typed curve of that tag; 112 a GComplexString2d; 125 a
   GBoundaries2d; any other code prints nothing but the empty line. A record whose exchange
   conversion fails is printed without its exchange block rather than left unclosed. Nothing is
   written when the dump is off, the file cannot be opened safely or `record` is null. No
   status, no hooks; several threads dumping at once may interleave their text. */
QV_API void QVPrintGeom2d(unsigned code, void* record, int withExchange) QV_NOEXCEPT;

/* Where QVPrintGeom2d writes, a process-wide setting made before threads start (the path is
   copied). `path` may be null: that restores the default, the file Math_Geom-<process id>.txt in
   the folder qvgeom2d-<user id> of the temporary directory ($TMPDIR when it names an absolute
   folder, else /tmp), so that neither other users nor other processes share it. That folder is made
   when missing, for the user alone (mode 0700); one that is a symbolic link, not the user's own or
   writable by others is not used, and then nothing is dumped. An empty path "" switches the dump
   off. Any other path is used as given. The dump file is opened for appending without following
   a symbolic link at its name, made readable and writable by the user alone (0600) when it is
   created, and written only when it is a regular file. Status 5 for a path of 4096 bytes or
   more (the setting is then unchanged). */
QV_API void QVSetDebugDumpPath(const char* path, int* status) QV_NOEXCEPT;
/* The path of the next dump as a string in buffer (size bytes): "" when the dump is off.
   Status 7 (buffer "") when it needs more than size - 1 bytes; 5 for a size below 1. */
QV_API void QVGetDebugDumpPath(char* buffer, int size, int* status) QV_NOEXCEPT;

/* ---- keyword readers --------------------------------------------------------------------------
   Each finds its opening token first (a keyword reader of a nested block finds its own), then
   the fields as above, then its closing token. */
QV_API void QVRead_GLine2d(FILE* file, GLine2d* line, int* status) QV_NOEXCEPT;
QV_API void QVRead_GEllipse2d(FILE* file, GEllipse2d* ellipse, int* status) QV_NOEXCEPT;
QV_API void QVRead_GArc2d(FILE* file, GArc2d* arc, int* status) QV_NOEXCEPT;
QV_API void QVRead_GRectangle2d(FILE* file, GRectangle2d* rectangle, int* status) QV_NOEXCEPT;
QV_API void QVRead_GLineString2d(FILE* file, GLineString2d* lineString, int* status) QV_NOEXCEPT;
/* The associated curve (curve_flag nonzero) is a typed curve of its own from QVAlloc, read with
   QVRead_GTypedCurve2d (whose status a failure keeps); after a successful read the caller owns
   it (QVGTypedCurveFreeAll2d, which QVGBspCurveFreeMem2d does not call). */
QV_API void QVRead_GBspCurve2d(FILE* file, GBspCurve2d* curve, int* status) QV_NOEXCEPT;
QV_API void QVRead_GPoint2d(FILE* file, GPoint2d* point, int* status) QV_NOEXCEPT;
/* No opening token: the keyword "type" is looked for first (status 5 when the end of the file or
   a "}GTypedCurve2d" comes first, or the tag is no integer), then the curve of that tag with its
   keyword reader (a B-spline as QVReadGBspCurve2d finds it, a missing one giving status 1);
   another tag gives status 5. After the curve the closing token is looked for, and the status
   is 0 whether or not it is found. */
QV_API void QVRead_GTypedCurve2d(FILE* file, GTypedCurve2d* typedCurve, int* status) QV_NOEXCEPT;
/* The tags of typed geometry; a missing opening, type or closing token and another tag give
   status 1. */
QV_API void QVRead_GTypedGeometry2d(FILE* file, GTypedGeometry2d* geometry,
                                    int* status) QV_NOEXCEPT;
/* Members with QVRead_GTypedCurve2d, stopping at the first failure (whose status it keeps). */
QV_API void QVRead_GComplexString2d(FILE* file, GComplexString2d* complexString,
                                    int* status) QV_NOEXCEPT;
QV_API void QVRead_GBoundaries2d(FILE* file, GBoundaries2d* boundaries, int* status) QV_NOEXCEPT;

/* ---- positional readers and readers by mode ---------------------------------------------------
   Positional forms (values in this order, separated by any blanks):
     line: rootPoint x y, direction x y, start, end
     ellipse: center x y, majorAxis x y, minorMajorRatio, orientation
     arc: the ellipse's six values, startAngle, endAngle (radians)
     rectangle: anchorPoint x y, widthVector x y, heightWidthRatio
     line string: numPoints, x y of each point, form, scope
     complex string: numCurves, then for each member a mode (0, 1 or 2) and the member read by
       QVReadTypedCurveOpt2d in that mode, then form, scope
     boundaries: numBoundaries, then each loop as a positional complex string
     typed curve: the tag, then the curve's positional form (a B-spline as QVReadGBspCurve2d
       finds it); typed geometry likewise, a point (140) as x y */
QV_API void QVReadLine2d(FILE* file, int mode, GLine2d* line, int* status) QV_NOEXCEPT;
QV_API void QVReadEllipse2d(FILE* file, int mode, GEllipse2d* ellipse, int* status) QV_NOEXCEPT;
QV_API void QVReadArcOpt2d(FILE* file, int mode, GArc2d* arc, int* status) QV_NOEXCEPT;
QV_API void QVReadRectangle2d(FILE* file, int mode, GRectangle2d* rectangle,
                              int* status) QV_NOEXCEPT;
QV_API void QVReadLineString2d(FILE* file, int mode, GLineString2d* lineString,
                               int* status) QV_NOEXCEPT;
/* Modes 1 and 2 (mode 0 gives status 8). */
QV_API void QVReadGBspCurveOpt2d(FILE* file, int mode, GBspCurve2d* curve, int* status) QV_NOEXCEPT;
/* Modes 0 and 2. */
QV_API void QVReadComplexStringOpt2d(FILE* file, int mode, GComplexString2d* complexString,
                                     int* status) QV_NOEXCEPT;
/* Modes 0 and 2. */
QV_API void QVReadBoundaryOpt2d(FILE* file, int mode, GBoundaries2d* boundaries,
                                int* status) QV_NOEXCEPT;
/* Mode 2: QVRead_GTypedCurve2d. Modes 0 and 1: the tag, a fresh payload, then the kind's reader
   in the same mode (a complex string in its positional form and a B-spline as QVReadGBspCurve2d
   finds it, whatever the mode). A tag that is no integer gives status 1, another tag status 8;
   a B-spline not found gives status 1. */
QV_API void QVReadTypedCurveOpt2d(FILE* file, int mode, GTypedCurve2d* typedCurve,
                                  int* status) QV_NOEXCEPT;
/* As QVReadTypedCurveOpt2d, with the tags of typed geometry; mode 2: QVRead_GTypedGeometry2d. */
QV_API void QVReadTypedGeometry2d(FILE* file, int mode, GTypedGeometry2d* geometry,
                                  int* status) QV_NOEXCEPT;

QV_API void QVReadArc2d(FILE* file, GArc2d* arc, int* status) QV_NOEXCEPT;
QV_API void QVReadComplexString2d(FILE* file, GComplexString2d* complexString,
                                  int* status) QV_NOEXCEPT;
QV_API void QVReadBoundary2d(FILE* file, GBoundaries2d* boundaries, int* status) QV_NOEXCEPT;
/* The first B-spline met in the file, in whichever form comes first: a GBspCurve2d block (read
   as QVRead_GBspCurve2d reads it) or the spline library's text form from its token BScurve (read
   with KbCurveRead and QVTAVbsp_curveToGBspCurve2d; this needs a file that can seek back to the
   token, status 1 otherwise). Neither before the end of the file: status 0, the record as it
   was. */
QV_API void QVReadGBspCurve2d(FILE* file, GBspCurve2d* curve, int* status) QV_NOEXCEPT;
/* The older typed-curve form: the tag, then 103 a positional line, 104 a positional line
   string, 115 a positional ellipse, 116 a positional ellipse and the arc's start and end angles
   in degrees, 127 a B-spline as QVReadGBspCurve2d finds it. A fresh zero-filled payload with the
   tag read; another tag gives status 8, a B-spline not found status 1. */
QV_API void QVReadGTypedCurve2d(FILE* file, GTypedCurve2d* typedCurve, int* status) QV_NOEXCEPT;

QV_END_C_DECLS

#endif

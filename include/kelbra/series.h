/* Spline library: composite series, curves stored as chains of polynomial or rational
   segments, and their conversion to and from the exchange record.

   The series form. A series of `dimension` 2 or 3 has nSegment segments and nSegment + 1
   breakpoints `knots` (non-decreasing); segment i runs over [knots[i], knots[i + 1]] of the
   series' parameter, through a local parameter u = (2 t - knots[i] - knots[i + 1]) /
   (knots[i + 1] - knots[i]) in [-1, 1]. Per segment: `degree` (0 .. 49), a code `irat` and a
   basis code `ibase` (1, the power basis in u, is the only one). Its coefficients
   (curveSeries[i]) are degree + 1 rows, the constant row first, each row the coordinates and,
   for a rational segment, the weight coordinate last (homogeneous: the point is
   (X / W, Y / W[, Z / W]) with X, Y, Z, W the polynomials of the rows' columns). Codes: 0
   polynomial, 1 rational; in two dimensions also 2 polynomial and 3 rational with a third
   coordinate stored in each row, which the plane drops (the segment lies in z = 0). So a row
   holds dimension + 1 values for a rational segment and dimension values for a polynomial one,
   one more for codes 2 and 3 (2, 3, 3, 4 values in two dimensions). start_end_parameters are the
   series' own start and end parameters.

   Coefficient storage is one block of nSegment * sizeA * sizeB doubles referenced from the
   first entry of an array of nSegment pointers, entry i pointing sizeA * sizeB values on from
   entry i - 1: sizeA rows of up to sizeB values for each segment.

   Null pointers: KB_E_INVALID (kelbra/base.h). */
#ifndef KELBRA_SERIES_H
#define KELBRA_SERIES_H

#include <kelbra/record.h>

KB_BEGIN_C_DECLS

/* ---- coefficient storage -------------------------------------------------------------------- */
/* Zero-filled storage for nSegment segments of up to sizeA rows (1 .. 50) of up to sizeB values
   (dimension .. 4) each, in *curveSeries. rc KB_E_INVALID for dimension other than 2 or 3,
   nSegment < 1, sizes out of range or a block beyond an int's bytes; KB_E_NO_MEMORY when memory
   runs out (nothing is left allocated). */
KB_API void KbSeriesAlloc(int* rc, int dimension, int nSegment, int sizeA, int sizeB,
                          double*** curveSeries) KB_NOEXCEPT;
/* Releases the block behind (*curveSeries)[0] and the pointer array; *curveSeries null. A null
 *curveSeries is accepted (nothing to release). */
KB_API void KbSeriesFree(int* rc, double*** curveSeries) KB_NOEXCEPT;

/* ---- evaluation and extent --------------------------------------------------------------------
 */
/* The point of one segment at local parameter u: x, y and z (0 in two dimensions).
   rc KB_E_INVALID for a degree, code or basis the series form does not have, KB_E_WEIGHT_SUM
   when a rational segment's weight is 0 at u. */
KB_API void KbSeriesSegmentEval(int* rc, int dimension, int degree, int irat, int ibase,
                                const double* coefficients, double u, double point[3]) KB_NOEXCEPT;
/* The smallest box in x and y holding every segment (extremes to rounding). rc KB_E_INVALID
   for an unusable segment or a coefficient that is not finite, KB_E_BAD_WEIGHT for a rational
   segment whose weight vanishes on [-1, 1]. */
KB_API void KbSeriesRangeBox(int* rc, int dimension, int nSegment, const int* degree,
                             const int* irat, const int* ibase, double* const* curveSeries,
                             double low[2], double high[2]) KB_NOEXCEPT;

/* ---- Bezier form ------------------------------------------------------------------------------
 */
/* The series as Bezier pieces: one clamped record per segment of non-empty interval (segments
   over an empty interval are passed over), its poles the segment's Bezier points over
   [knots[i], knots[i + 1]], rational for a rational segment (weighted poles), z 0 in two
   dimensions. order 0: each piece of its segment's degree + 1 (at least 2);
   else every piece raised to `order`. argA nonzero: only the part between
   start_end_parameters (clamped into the breakpoints); argB nonzero: the pieces' parameters
   mapped so that the whole runs over [0, 1]. *pieces (release with KbBezierListFree) holds
   *pieceCount records. rc KB_E_INVALID for an unusable segment or knots, no piece (every
   interval empty, or argA with an empty part), an order above 50 or below a segment's
   degree + 1; KB_E_KNOTS for knots that decrease; KB_E_NO_MEMORY (nothing returned). */
KB_API void KbSeriesToBezier(int* rc, int dimension, int nSegment, const int* degree,
                             const int* irat, const int* ibase, double* const* curveSeries,
                             const double* knots, const double start_end_parameters[2], int argA,
                             int argB, int order, int* pieceCount,
                             TAVbsp_curve*** pieces) KB_NOEXCEPT;
/* The Bezier pieces of a record: one record per span of non-empty interval, of the record's
   order and rationality, over the span's interval (exact, by blossoming). Release with
   KbBezierListFree. rc KB_E_INVALID for an unusable record or one without a span, KB_E_ORDER
   above order 50, KB_E_NO_MEMORY (nothing returned). */
KB_API void KbCurveToBezier(int* rc, const TAVbsp_curve* curve, int* pieceCount,
                            TAVbsp_curve*** pieces) KB_NOEXCEPT;
/* Releases `count` records of a piece list (null entries passed over) and the list. */
KB_API void KbBezierListFree(int* rc, int count, TAVbsp_curve* pieces[]) KB_NOEXCEPT;
/* The pieces joined end to end into one new clamped record: the highest order of the pieces
   (the others raised), rational when any piece is; each piece keeps its parameter length and
   starts where the one before it ended; a junction is a knot of multiplicity order - 1, its
   pole the end pole of the piece before it. closed 1 when the ends meet within the distance
   tolerance (settings number 1). rc KB_E_FAILED when an end and the next start lie farther
   apart than `tolerance`; KB_E_INVALID for an unusable piece or count < 1; KB_E_BAD_WEIGHT;
   KB_E_NO_MEMORY. */
KB_API void KbBezierJoin(int* rc, int count, const TAVbsp_curve* const* pieces, double tolerance,
                         TAVbsp_curve** joined) KB_NOEXCEPT;
/* The series fields of `count` Bezier pieces (records of one span each, order == num_poles,
   each starting where the one before it ends): segment i is piece i in the power basis, its
   degree order - 1, code 1 when rational (else 0), basis 1; knots the pieces' interval ends;
   start_end_parameters the first and the last. dimension 2 drops z; 3 keeps it. The storage
   holds sizeA rows of sizeB values a segment: rc KB_E_CAPACITY for a piece that does not fit,
   KB_E_KNOTS for pieces that do not follow one another, KB_E_INVALID for a piece that is no
   Bezier segment. */
KB_API void KbBezierToSeries(int* rc, int dimension, int count, const TAVbsp_curve* const* pieces,
                             int sizeA, int sizeB, int* degree, int* irat, int* ibase,
                             double* const* curveSeries, double* knots,
                             double start_end_parameters[2]) KB_NOEXCEPT;

/* ---- text form --------------------------------------------------------------------------------
 */
/* The series as text, one token a line or a keyword and its value: "CompositeSeries",
   "dimension", "nSegment", "sizeA" and "sizeB" (the largest degree + 1 and row), "periodic",
   "start_end_parameters" and its two values, "knots" and nSegment + 1 values, then per segment
   "segment" i, "degree", "irat", "ibase", "coefficients" and its values, and
   "EndCompositeSeries". Numbers in 17 significant digits, so reading gives every bit back.
   Returns nonzero when the whole series was written; 0 (rc KB_E_INVALID) when a part could not
   be (null arrays, a count below 1, a segment without a usable degree and code): the fields up
   to it are written, so an invalid record can still be dumped. */
KB_API int KbSeriesPrint(FILE* file, int* rc, int dimension, int nSegment, int periodic,
                         const int* degree, const int* irat, const int* ibase,
                         double* const* curveSeries, const double* knots,
                         const double start_end_parameters[2]) KB_NOEXCEPT;
/* Reading the text back, in two steps so that the caller allocates the record. The first reads
   from "CompositeSeries" (the next token of the file) through sizeB: the counts to allocate
   for. rc KB_E_INVALID for another token, a missing or non-numeric value, the end of the
   file, dimension other than 2 or 3, nSegment outside 1 .. 2^24, sizeA outside 1 .. 50 or
   sizeB outside dimension .. 4. */
KB_API void KbSeriesReadHead(FILE* file, int* rc, int* dimension, int* nSegment, int* sizeA,
                             int* sizeB) KB_NOEXCEPT;
/* The second reads the rest through "EndCompositeSeries" into arrays of nSegment entries
   (knots nSegment + 1) and storage of sizeA rows of sizeB values a segment, given the first
   step's counts. rc KB_E_INVALID for a token out of place, a value that is no number, the end
   of the file, a segment index out of order, or a segment whose degree and code do not fit the
   storage; also, before anything is read, for counts outside those the first step gives. The
   arrays are written as far as read. */
KB_API void KbSeriesReadBody(FILE* file, int* rc, int dimension, int nSegment, int sizeA, int sizeB,
                             int* periodic, int* degree, int* irat, int* ibase,
                             double* const* curveSeries, double* knots,
                             double start_end_parameters[2]) KB_NOEXCEPT;

KB_END_C_DECLS

#endif

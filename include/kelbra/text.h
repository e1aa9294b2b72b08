/* The text form of the exchange record TAVbsp_curve: printed to a FILE and read back from one.

   The form, one item a line, every number in the exponent form of "%22.17le" (17 digits after
   the point, so that a record read back holds the same doubles bit for bit; NaN and infinities
   as nan, inf):

     BScurve
     order <order>
     num_poles <num_poles>
     num_knots <num_knots>
     rational <rational>
     periodic <periodic>
     non_uniform <non_uniform>
     planar <planar>
     closed <closed>
     poles
     <x> <y> <z>                  one line a pole, weighted as stored
     knots
     <knot>                       one line a knot
     weights                      only when rational
     <weight>                     one line a pole
     EndBScurve

   Tokens are separated by blanks (spaces, tabs, line ends); none is longer than 250 characters
   and none is "type" or a record name of the geometry library's text layout, so the form can
   stand inside that layout's blocks. Boundaries are not part of the form. */
#ifndef KELBRA_TEXT_H
#define KELBRA_TEXT_H

#include <kelbra/record.h>

KB_BEGIN_C_DECLS

/* Prints the record's text form. `format` must be 0 (the form above). Returns nonzero when the
   whole text was written; 0 with rc nonzero otherwise: KB_E_INVALID for a record the reader
   would refuse (counts as KbCurveRead requires them, arrays present, weights when rational, no
   boundaries) or a format other than 0, nothing written; KB_E_FAILED when the file refused a
   write (the text written so far stays). */
KB_API int KbCurvePrint(FILE* file, int* rc, const TAVbsp_curve* curve, int format) KB_NOEXCEPT;

/* Reads the next record of that form: everything up to the token BScurve is skipped, then the
   items are read in the order above, through EndBScurve, after which the file is left. Blank
   lines and spaces anywhere between tokens are accepted; anything else out of order is not.
   The record is allocated as KbCurveAlloc does (release it with KbCurveFree) and *curve set
   once it is complete; *curve is null on failure, and nothing stays allocated.
   Refused with rc KB_E_FAILED, the file left just after the token where reading stopped (the
   end of the file when it ended first): no BScurve before the end, a missing or misspelt
   keyword, a value that is not a number or an integer, an order outside 1..32767, num_poles
   below the order or above 16777216, num_knots other than order + num_poles, a flag outside
   the range of its field, a missing EndBScurve. The arrays grow as their values arrive, so a
   count the text does not back with values never claims its memory; KB_E_NO_MEMORY when memory
   runs out. */
KB_API void KbCurveRead(FILE* file, TAVbsp_curve** curve, int* rc) KB_NOEXCEPT;

KB_END_C_DECLS

#endif

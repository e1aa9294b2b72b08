/* Spline library: parts of a curve between parameters, on the exchange record. */
#ifndef KELBRA_EXTRACT_H
#define KELBRA_EXTRACT_H

#include <kelbra/record.h>

KB_BEGIN_C_DECLS

/* The part of the curve that runs from tFirst through tThrough to tSecond, written into `part`,
   a record the caller allocated (KbCurveAlloc) with the curve's order and rationality: its
   num_poles on entry is its room; on success num_poles and num_knots are those of the part
   and the other header fields are the curve's, with closed 0. The part is clamped and runs in
   the curve's sense. On an open curve (closed and periodic both 0), or when tThrough lies
   between the two parameters, it is the curve between them; on a closed curve with tThrough
   outside them it runs from the larger one over the seam to the smaller, the two pieces
   joined at the seam in one shared pole. Equal parameters with tThrough elsewhere on a closed
   curve give the whole turn from there. Parameters are clamped into the domain. Room of
   num_poles + 2 order - 1 poles always suffices. rc KB_E_INVALID for an unusable record or
   `part` (other order or rationality), unclamped domain ends, order 1, a NaN parameter or an
   empty part; KB_E_CAPACITY when `part` has too little room (its arrays may then hold
   anything); KB_E_NO_MEMORY when the work copy cannot be allocated; KB_E_ORDER above order
   50. */
KB_API void KbCurveExtractThrough(int* rc, const TAVbsp_curve* curve, double tFirst,
                                  double tThrough, double tSecond, TAVbsp_curve* part) KB_NOEXCEPT;

KB_END_C_DECLS

#endif

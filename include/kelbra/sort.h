/* Spline library: sort operations.
   A null pointer: KB_E_INVALID before anything is read, nothing written (kelbra/base.h). */
#ifndef KELBRA_SORT_H
#define KELBRA_SORT_H

#include <kelbra/record.h>

KB_BEGIN_C_DECLS

/* Sorts `count` points of three coordinates (pts3) counter-clockwise by their angle about
   `centre` in the x-y plane, measured from the +x direction in [0, 2 pi); equal angles by
   distance from the centre, then by input order; z is carried along. A point closer than the
   distance tolerance (settings number 1) to the centre has no angle and is dropped, and so is a
   point closer than that to one already kept. The kept points go to sorted3 (room for count
   points, not overlapping pts3); their count is written to numOut and returned. `numOut` may
   be null: the count is also the result.
   rc: KB_OK; KB_E_FEWER when fewer than 3 points are kept (the output still holds them);
   KB_E_INVALID (nothing written, 0 returned) for count < 2, a null array or a coordinate that
   is not finite; KB_E_NO_MEMORY when the work array cannot be obtained. */
KB_API int KbPolarSortPoints(int count, const double* pts3, const double centre[3], double* sorted3,
                             int* numOut, int* rc) KB_NOEXCEPT;

/* Ascending index order of `count` values: values[order[0]] <= values[order[1]] <= ...; equal
   values keep their input order, NaN values come last. rc KB_E_INVALID for count < 1 or a null
   array. */
KB_API void KbSortIndex(int count, const double* values, int* order, int* rc) KB_NOEXCEPT;

/* Sorts `count` values ascending in place; NaN values come last. rc KB_E_INVALID for a negative
   count or a null array with values. */
KB_API void KbSortDoubles(int count, double* values, int* rc) KB_NOEXCEPT;

KB_END_C_DECLS

#endif

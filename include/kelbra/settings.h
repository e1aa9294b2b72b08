/* The settings record: doubles, tolerance number n at byte 8 * n.
     1  distance tolerance (default 1e-6)
     2  squared point-coincidence distance, kept at the square of number 1 (default 1e-12)
     9  approximation tolerance of fitting (default 1e-4)
    10  fit tolerance (default 1e-4)
    15  arc-length tolerance (default 1e-4), absolute. Each knot span is integrated with the
        Gauss 7-point and Kronrod 15-point rules and bisected until the two agree within the
        smaller of the tolerance's share of the domain and 1e-12 of the piece's length (floored
        at rounding), so lengths are typically exact to about 1e-14 relative whatever the
        tolerance.

   No operation here takes a pointer but rc, and a null rc is accepted (kelbra/base.h).

   The record is a process-wide setting: change it before other threads start calling the
   library, not while they run. */
#ifndef KELBRA_SETTINGS_H
#define KELBRA_SETTINGS_H

#include <kelbra/base.h>

KB_BEGIN_C_DECLS

enum { KB_NUM_SETTINGS = 32 };
KB_API extern double kbSettings[KB_NUM_SETTINGS];

/* rc nonzero (value unchanged) for a value that is not finite and positive. Also sets number 2
   to the square of the value. */
KB_API void KbSetDistTolerance(double value, int* rc) KB_NOEXCEPT;
/* rc nonzero for a number outside 1..31 or a value that is not finite and positive. */
KB_API void KbSetTolerance(int* rc, int number, double value) KB_NOEXCEPT;
/* Number outside 1..31: 0. */
KB_API double KbGetTolerance(int number) KB_NOEXCEPT;

KB_END_C_DECLS

#endif

/* Status codes written through the trailing `int *status` of every exported function.
   QVStatusText (qvgeom2d/library.h) gives each its meaning as a string. */
#ifndef QVGEOM2D_STATUS_H
#define QVGEOM2D_STATUS_H

enum {
  QV_OK = 0,              /* success */
  QV_E_FAILED = 1,        /* general failure: a spline-library operation failed, a temporary
                             exchange record could not be freed, a required result does not
                             exist, or an unlisted spline code */
  QV_E_RANGE = 2,         /* a position or parameter beyond the bounded curve; a curve shorter
                             than the distance tolerance where a length is needed; no record to
                             read into */
  QV_E_TOLERANCE = 3,     /* the vector library refused a tolerance */
  QV_E_NO_SOLUTION = 4,   /* stream read or write failed; a construction has no solution or its
                             result failed its own check */
  QV_E_INVALID_ARG = 5,   /* null pointer, value outside its permitted range, start after end,
                             count too small (spline -2) */
  QV_E_NO_MEMORY = 6,     /* memory could not be allocated (spline -13) */
  QV_E_OVERFLOW = 7,      /* more results than the output can hold; a work array of the B-spline
                             evaluation could not be obtained (spline 33) */
  QV_E_BAD_TYPE = 8,      /* unsupported or unknown type tag or kind code (spline 48) */
  QV_E_SPLINE_46 = 9,     /* two lines are parallel (spline 46) */
  QV_E_DOMAIN = 10,       /* outside the working domain or over a design limit; the result may
                             still be built (spline 5) */
  QV_E_NOT_ON_CURVE = 11, /* no qualifying point on the bounded curve; lines that do not meet
                             (spline -12) */
  QV_E_DEGENERATE = 13,   /* zero-length vector, zero size or parallel lines where a direction,
                             ratio or unique construction is needed */
  QV_E_ZERO_TANGENT = 14, /* zero-length tangent (spline -6) */
  QV_E_NO_CONFIG = 15,  /* no valid configuration, e.g. curves that cannot be linked (spline -16) */
  QV_E_SPLINE_9 = 16,   /* a knot vector that decreases or repeats a knot beyond the order
                           (spline 9) */
  QV_E_SPLINE_4 = 19,   /* a degenerate curve: every pole at one point (spline 4) */
  QV_E_WEIGHT_SUM = 20, /* the weight sum of a rational evaluation is not positive (spline -5) */
  QV_E_SPLINE_M14 = 21, /* an iteration did not converge (spline -14) */
  QV_E_WORK_ARRAY = 33, /* a temporary work array could not be obtained */
  QV_E_SPLINE_35 = 35,  /* a parameter outside the curve's domain (spline 35) */
  QV_E_SPLINE_36 = 36,  /* curves too far apart to be joined (spline 36) */
  QV_E_SPLINE_47 = 47,  /* curves that coincide along a stretch (spline 47) */
  QV_E_BAD_WEIGHT = 49, /* a weight that is not positive (spline 49) */
  QV_E_ORDER = 50,      /* an order above 50 (spline 50) */
  QV_E_SPLINE_60 = 60,  /* a knot that cannot be removed within the tolerance (spline 60) */
  QV_E_SPLINE_61 = 61,  /* more poles or knots than the output can hold (spline 61) */
  QV_E_SPLINE_62 = 62,  /* a vanishing derivative: the curve has a cusp (spline 62) */
  QV_E_SPLINE_63 = 63,  /* a curve that crosses itself (spline 63) */
  QV_E_SPLINE_M2 = -2,  /* spline code passed on unmapped: missing weights, degenerate fit */
  QV_E_SPLINE_M13 = -13 /* spline code passed on unmapped: allocation failure */
};

#endif

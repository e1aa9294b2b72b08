/* Spline library: its ellipse and arc records, as the geometry library reads them. */
#ifndef KELBRA_SHAPES_H
#define KELBRA_SHAPES_H

#include <kelbra/base.h>

KB_BEGIN_C_DECLS

/* An ellipse: semi-axis lengths a (major_radius, along the primary axis) and b, its centre, and
   a 4 x 4 matrix in row order (m[r][c] at 4 r + c) whose first column (m[0][0], m[1][0]) is the
   primary axis direction, second column the secondary one; matrix[15] is a homogeneous scale.
   All doubles: the offsets are those of every target. */
typedef struct TAVellipse {
  double major_radius; /*   0 */
  double minor_radius; /*   8 */
  double center[3];    /*  16 */
  double matrix[16];   /*  40 */
} TAVellipse;

/* An arc of an ellipse: from start_angle over sweep_angle (radians, in the ellipse's own frame,
   positive counter-clockwise about its third axis). */
typedef struct TAVarc {
  TAVellipse ellipse; /*   0 */
  double start_angle; /* 168 */
  double sweep_angle; /* 176 */
} TAVarc;

#if defined(__cplusplus)
static_assert(sizeof(TAVellipse) == 168 && offsetof(TAVellipse, center) == 16 &&
                  offsetof(TAVellipse, matrix) == 40,
              "ellipse record layout");
static_assert(offsetof(TAVarc, start_angle) == 168 && offsetof(TAVarc, sweep_angle) == 176,
              "arc record layout");
#endif

KB_END_C_DECLS

#endif

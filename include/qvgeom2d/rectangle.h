/* Rectangles and range boxes. */
#ifndef QVGEOM2D_RECTANGLE_H
#define QVGEOM2D_RECTANGLE_H

#include <qvgeom2d/base.h>
QV_BEGIN_C_DECLS

typedef struct GRectangle2d {
  GPosition2d anchorPoint;  /* corner c0 */
  GVector2d widthVector;    /* c0 to c1; its length is the width */
  double heightWidthRatio;  /* signed height / width; positive: counter-clockwise */
} GRectangle2d;

QV_END_C_DECLS

#endif

/* Ellipses: P(t) = center + cos t * majorAxis + sin t * ratio * perp(majorAxis). */
#ifndef QVGEOM2D_ELLIPSE_H
#define QVGEOM2D_ELLIPSE_H

#include <qvgeom2d/base.h>
QV_BEGIN_C_DECLS

typedef struct GEllipse2d {
  GPosition2d center;
  GVector2d majorAxis;         /* centre to the point of parameter 0; length = major radius */
  double minorMajorRatio;      /* minor radius / major radius */
  unsigned char orientation;   /* 1: runs with increasing parameter; 0: decreasing */
} GEllipse2d;

QV_END_C_DECLS

#endif

/* Elliptical and circular arcs: an ellipse with start and end parameters. */
#ifndef QVGEOM2D_ARC_H
#define QVGEOM2D_ARC_H

#include <qvgeom2d/ellipse.h>
QV_BEGIN_C_DECLS

typedef struct GArc2d {
  GEllipse2d ellipse;  /* center, majorAxis, minorMajorRatio, orientation */
  double startAngle;   /* ellipse parameter of the start point, radians */
  double endAngle;     /* ellipse parameter of the end point (an angle, not a sweep) */
} GArc2d;

QV_END_C_DECLS

#endif

/* Conversion of elementary curves to B-spline form and back. */
#ifndef QVGEOM2D_CONVERT_H
#define QVGEOM2D_CONVERT_H

#include <qvgeom2d/bspline.h>
#include <qvgeom2d/arc.h>
#include <qvgeom2d/line.h>
#include <qvgeom2d/linestring.h>
QV_BEGIN_C_DECLS

QV_END_C_DECLS

#endif

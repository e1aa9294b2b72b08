/* Intersect operations between curves and points. */
#ifndef QVGEOM2D_INTERSECT_H
#define QVGEOM2D_INTERSECT_H

#include <qvgeom2d/arc.h>
#include <qvgeom2d/line.h>

QV_BEGIN_C_DECLS

QV_END_C_DECLS

#endif

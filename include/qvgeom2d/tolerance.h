/* Tolerances, scope and form classification, knot check and angle helpers. */
#ifndef QVGEOM2D_TOLERANCE_H
#define QVGEOM2D_TOLERANCE_H

#include <qvgeom2d/bspline.h>
#include <kelbra/record.h>
QV_BEGIN_C_DECLS

QV_END_C_DECLS

#endif

/* Conversion of every curve kind into the exchange record TAVbsp_curve. */
#ifndef QVGEOM2D_EXCHANGE_H
#define QVGEOM2D_EXCHANGE_H

#include <qvgeom2d/bspline.h>
#include <qvgeom2d/arc.h>
#include <qvgeom2d/line.h>
#include <qvgeom2d/linestring.h>
#include <qvgeom2d/rectangle.h>
#include <kelbra/record.h>
QV_BEGIN_C_DECLS

QV_END_C_DECLS

#endif

/* Line strings (polylines), parameterized by arc length from the first point. */
#ifndef QVGEOM2D_LINESTRING_H
#define QVGEOM2D_LINESTRING_H

#include <qvgeom2d/base.h>
QV_BEGIN_C_DECLS

typedef struct GLineString2d {
  GPosition2d* pPoints;     /* numPoints points, from QVAlloc, owned by the record */
  int32_t numPoints;
  unsigned char form;       /* form code */
  unsigned char scope;      /* scope code */
} GLineString2d;

QV_END_C_DECLS

#endif

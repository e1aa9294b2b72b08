/* Typed curves and typed geometry: a record pointer with its type tag. A function that reads
   the record refuses an empty one (pCurve null) with status 5, and a tag it does not handle
   with the status its comment gives. */
#ifndef QVGEOM2D_TYPED_H
#define QVGEOM2D_TYPED_H

#include <qvgeom2d/base.h>
QV_BEGIN_C_DECLS

typedef struct GTypedCurve2d {
  void* pCurve;       /* the record of the kind named by type; null when empty */
  unsigned char type; /* type tag */
} GTypedCurve2d;

typedef struct GTypedGeometry2d {
  void* pGeometry;
  unsigned char type;
} GTypedGeometry2d;

typedef struct GPoint2d {
  GPosition2d position;
} GPoint2d;

QV_END_C_DECLS

#endif

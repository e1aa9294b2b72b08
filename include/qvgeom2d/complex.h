/* Complex strings: an ordered chain of typed curves, each member starting where the previous
   one ends. The chain parameter runs over [0, numCurves]; member i covers [i, i + 1]. A chain
   that counts members without a pCurves array, or holds a member without its record, is
   refused with status 5 by every function that reads it; numCurves itself is trusted to bound
   pCurves. */
#ifndef QVGEOM2D_COMPLEX_H
#define QVGEOM2D_COMPLEX_H

#include <qvgeom2d/typed.h>
QV_BEGIN_C_DECLS

typedef struct GComplexString2d {
  GTypedCurve2d* pCurves; /* numCurves members in chain order; owned with their payloads */
  uint32_t numCurves;
  unsigned char form;  /* 0 not known, 1 open, 2 closed, 3 closed with the same tangent */
  unsigned char scope; /* 0 not known, 1 planar, 2 linear, 3 a single point */
} GComplexString2d;

QV_END_C_DECLS

#endif

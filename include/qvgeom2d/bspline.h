/* B-spline curves: record, validation, access, evaluation and parameterization. */
#ifndef QVGEOM2D_BSPLINE_H
#define QVGEOM2D_BSPLINE_H

#include <qvgeom2d/typed.h>
QV_BEGIN_C_DECLS

typedef struct GBspCurve2d {
  GPosition2d* pPoles;       /* numPoles control points; owned */
  double* pWeights;          /* numPoles weights when rational, else null; owned */
  double* pKnots;            /* numKnots knots, non-decreasing; owned */
  double length;             /* arc length once computed; negative: not yet computed */
  uint32_t numPoles;
  uint32_t numKnots;         /* numPoles + order */
  int32_t rational;          /* 1 when pWeights is in use */
  GTypedCurve2d* pCurve;     /* optional associated curve; owned */
  unsigned char order;       /* degree + 1 */
  unsigned char form;        /* form code */
  unsigned char scope;       /* scope code */
  unsigned char properties;  /* property code 0..3 */
} GBspCurve2d;

QV_END_C_DECLS

#endif

/* Spline library: conic operations. */
#ifndef KELBRA_CONIC_H
#define KELBRA_CONIC_H

#include <kelbra/record.h>

KB_BEGIN_C_DECLS

KB_END_C_DECLS

#endif

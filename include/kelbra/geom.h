/* Spline library: geom operations. */
#ifndef KELBRA_GEOM_H
#define KELBRA_GEOM_H

#include <kelbra/record.h>

KB_BEGIN_C_DECLS

KB_END_C_DECLS

#endif

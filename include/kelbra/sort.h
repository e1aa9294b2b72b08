/* Spline library: sort operations. */
#ifndef KELBRA_SORT_H
#define KELBRA_SORT_H

#include <kelbra/record.h>

KB_BEGIN_C_DECLS

KB_END_C_DECLS

#endif

/* Spline library: classify operations. */
#ifndef KELBRA_CLASSIFY_H
#define KELBRA_CLASSIFY_H

#include <kelbra/record.h>

KB_BEGIN_C_DECLS

KB_END_C_DECLS

#endif

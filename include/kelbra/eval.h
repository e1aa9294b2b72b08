/* Spline library: eval operations. */
#ifndef KELBRA_EVAL_H
#define KELBRA_EVAL_H

#include <kelbra/record.h>

KB_BEGIN_C_DECLS

KB_END_C_DECLS

#endif

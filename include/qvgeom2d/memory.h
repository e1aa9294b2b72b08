/* Memory entry points, the memory function flag, allocation diagnostics and the status map. */
#ifndef QVGEOM2D_MEMORY_H
#define QVGEOM2D_MEMORY_H

#include <qvgeom2d/base.h>
#include <qvgeom2d/status.h>

QV_BEGIN_C_DECLS

/* All memory the library hands out comes from these and goes back through QVFree. A negative
   size or count, and a count * size that overflows an int, is refused with null. The block
   given to QVRealloc may be null (a new block), and so may the one given to QVFree, which then
   frees nothing and returns 1 (the allocation diagnostics note it); otherwise it returns 0. */
QV_API void* QVAlloc(int size) QV_NOEXCEPT;
QV_API void* QVCalloc(int count, int elementSize) QV_NOEXCEPT;
QV_API void* QVRealloc(void* block, int size) QV_NOEXCEPT;
QV_API int QVFree(void* block) QV_NOEXCEPT;

/* A stored flag of the host's, 0 or 1 (initially 0); nothing in the library reads it. */
QV_API int QVGetMemoryFunctionFlag(int* status) QV_NOEXCEPT;
/* Status 5 and the stored flag unchanged for a value other than 0 or 1. Returns the argument. */
QV_API int QVSetMemoryFunctionFlag(int flag, int* status) QV_NOEXCEPT;

/* Resets the spline library's allocation diagnostics and sets its debug level to 20. */
QV_API void QVInitializeDbglev20(void) QV_NOEXCEPT;
/* Reports zero-size allocations, null frees and every live block (address and size) on
   standard output and on the debugger channel. */
QV_API void QVCheckDbglev20(void) QV_NOEXCEPT;

/* Translates a nonzero spline-library result code into a status code. A code outside the
   spline library's set (-16..63) gives 1. */
QV_API void QVmapBStoQVerror(int splineCode, int* status) QV_NOEXCEPT;

/* The debugger output channel: each report string is handed to the sink as one call, with
   `context`. Default (sink null): the string is written to standard error. `sink` and `context`
   may be null. */
typedef void (*QVDebugOutputSink)(const char* text, void* context);
QV_API void QVSetDebugOutputSink(QVDebugOutputSink sink, void* context) QV_NOEXCEPT;

QV_END_C_DECLS

#endif

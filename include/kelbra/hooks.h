/* The trace and error hooks: every exported function of the geometry library calls
   KbTraceExit when it returns, and KbReportError when it fails. By default both do nothing
   but count; a host installs a hook to watch every exit and every failure.

   Threads: the hooks are process-wide settings. Install them before other threads start
   calling the library; a hook is then called on the thread of the call that exits or fails, so
   a hook used while several threads run must itself be safe to call from them at once. The
   last failure is kept per thread.

   Null pointers (kelbra/base.h): a null trace name is handed on as it is, a null hook removes
   the hook, and KbLastError's `traceName` may be null. */
#ifndef KELBRA_HOOKS_H
#define KELBRA_HOOKS_H

#include <kelbra/base.h>

KB_BEGIN_C_DECLS

typedef void (*KbTraceHook)(const char* traceName, const int* status, void* context);
typedef void (*KbErrorHook)(int status, const char* traceName, void* context);

/* Changes nothing; hands the name and the status to the trace hook, if any. */
KB_API void KbTraceExit(const char* traceName, int* status) KB_NOEXCEPT;
/* Records a failure (the last status and name are kept) and calls the error hook, if any.
   Returns the status. */
KB_API int KbReportError(int status, const char* traceName) KB_NOEXCEPT;

KB_API void KbSetTraceHook(KbTraceHook hook, void* context) KB_NOEXCEPT;
KB_API void KbSetErrorHook(KbErrorHook hook, void* context) KB_NOEXCEPT;
/* The last failure recorded by KbReportError on the calling thread (status 0 and null name when
   none). */
KB_API int KbLastError(const char** traceName) KB_NOEXCEPT;

KB_END_C_DECLS

#endif

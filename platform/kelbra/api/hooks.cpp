// The trace and error hooks, and the last failure of each thread.
#include <kelbra/hooks.h>

namespace {
// Process-wide settings, installed before other threads call the library.
KbTraceHook g_trace = nullptr;
void* g_trace_context = nullptr;
KbErrorHook g_error = nullptr;
void* g_error_context = nullptr;
// Written by every failing call: one per thread, so that threads do not overwrite each other's.
thread_local int t_last_status = 0;
thread_local const char* t_last_name = nullptr;
}  // namespace

extern "C" {

KB_API void KbTraceExit(const char* traceName, int* status) noexcept {
  if (g_trace) g_trace(traceName, status, g_trace_context);
}

KB_API int KbReportError(int status, const char* traceName) noexcept {
  t_last_status = status;
  t_last_name = traceName;
  if (g_error) g_error(status, traceName, g_error_context);
  return status;
}

KB_API void KbSetTraceHook(KbTraceHook hook, void* context) noexcept {
  g_trace = hook;
  g_trace_context = context;
}

KB_API void KbSetErrorHook(KbErrorHook hook, void* context) noexcept {
  g_error = hook;
  g_error_context = context;
}

KB_API int KbLastError(const char** traceName) noexcept {
  if (traceName) *traceName = t_last_name;
  return t_last_status;
}

}  // extern "C"

// The trace and error hooks.
#include <kelbra/hooks.h>

namespace {
KbTraceHook g_trace = nullptr;
void* g_trace_context = nullptr;
KbErrorHook g_error = nullptr;
void* g_error_context = nullptr;
int g_last_status = 0;
const char* g_last_name = nullptr;
}  // namespace

extern "C" {

KB_API void KbTraceExit(const char* traceName, int* status) noexcept {
  if (g_trace) g_trace(traceName, status, g_trace_context);
}

KB_API int KbReportError(int status, const char* traceName) noexcept {
  g_last_status = status;
  g_last_name = traceName;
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
  if (traceName) *traceName = g_last_name;
  return g_last_status;
}

}  // extern "C"

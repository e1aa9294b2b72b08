// Validation switches, the per-tag re-entry guard, the message channel and the validation log.
#include <orvex.h>

#include <array>
#include <cstdio>

namespace {

// Switches, sink and log are process-wide settings, made before other threads call the library.
int g_validation = 1;
int g_post_validate = 0;
// The re-entry guard belongs to the call chain that runs a validation, so each thread has its
// own: a validation on one thread never skips the checks of one running on another.
thread_local std::array<int, 256> t_busy{};
OvMessageSink g_sink = nullptr;
void* g_sink_context = nullptr;
FILE* g_log = nullptr;
int g_log_level = 0;

}  // namespace

extern "C" {

OV_API int OvValidationOn(void) noexcept { return g_validation; }
OV_API int OvPostValidateOn(void) noexcept { return g_post_validate; }
OV_API void OvSetValidation(int on) noexcept { g_validation = on ? 1 : 0; }
OV_API void OvSetPostValidate(int on) noexcept { g_post_validate = on ? 1 : 0; }

OV_API int OvTypeCheckBusy(unsigned char tag) noexcept { return t_busy[tag] > 0; }
OV_API void OvTypeCheckEnter(unsigned char tag) noexcept { ++t_busy[tag]; }
OV_API void OvTypeCheckLeave(unsigned char tag) noexcept {
  if (t_busy[tag] > 0) --t_busy[tag];
}

OV_API void OvReportMessage(FILE* stream, const char* text, int count) noexcept {
  if (!text) return;
  for (int i = 0; i < count; ++i) {
    if (stream) {
      std::fprintf(stream, "%s\n", text);
    } else if (g_sink) {
      g_sink(text, g_sink_context);
    } else {
      std::fprintf(stderr, "%s\n", text);
    }
  }
}

OV_API void OvSetMessageSink(OvMessageSink sink, void* context) noexcept {
  g_sink = sink;
  g_sink_context = context;
}

OV_API int OvGetValidationLog(FILE** stream, int /*request*/) noexcept {
  if (stream) *stream = g_log;
  return g_log_level;
}

OV_API void OvSetValidationLog(FILE* stream, int level) noexcept {
  g_log = stream;
  g_log_level = level;
}

}  // extern "C"

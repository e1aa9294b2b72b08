/*
 * Passes each debug string to one process-wide sink, or to standard error while none is set.
 */
#include "platform/os/debug_channel.h"

#include <qvgeom2d/memory.h>

#include <cstdio>

#include "frame/frame.h"

namespace {
QVDebugOutputSink g_sink = nullptr;
void* g_context = nullptr;
}  // namespace

void qv::os::debug_output(const char* text) noexcept {
  if (g_sink) {
    g_sink(text, g_context);
  } else {
    // fputs adds no newline; the text must bring its own.
    std::fputs(text, stderr);
  }
}

QV_EXPORT void QVSetDebugOutputSink(QVDebugOutputSink sink, void* context) noexcept {
  g_sink = sink;
  g_context = context;
}

// Stand-in for the debugger output channel: one string per call, to a host-settable sink
// (standard error by default).
#pragma once

namespace qv::os {
void debug_output(const char* text) noexcept;
}

// The allocation diagnostics: reset, and the report on standard output and the debugger
// channel. Addresses are printed in full (at least eight digits, zero-padded, on standard
// output; unpadded on the debugger channel), so two blocks never print alike.
#include <kelbra/memory.h>
#include <qvgeom2d/memory.h>

#include <cinttypes>
#include <cstdio>

#include "frame/frame.h"
#include "platform/os/debug_channel.h"

namespace {

void both(const char* text) {
  std::fputs(text, stdout);
  qv::os::debug_output(text);
}

int block_size(const void* block) {
  // The allocator's header keeps the size 16 bytes before the first byte.
  return *reinterpret_cast<const int32_t*>(static_cast<const unsigned char*>(block) - 16);
}

}  // namespace

QV_EXPORT void QVInitializeDbglev20(void) noexcept {
  KbAllocDiagnostics& d = kbAllocDiagnostics;
  d.allocations = 0;
  d.releases = 0;
  d.zeroSizeAlloc = 0;
  d.nullFree = 0;
  d.live.leading = 0;
  d.live.count = 0;
  d.live.blocks = nullptr;
  kbDebugLevel = 20;
  (void)KbDiagSetTableSize(1000000);
  (void)KbDiagSetTableGrowth(100000);
}

QV_EXPORT void QVCheckDbglev20(void) noexcept {
  const KbAllocDiagnostics& d = kbAllocDiagnostics;
  char line[256];
  char scratch[64];
  if (d.zeroSizeAlloc)
    both("Warning: there has been an attempt to allocate 0 bytes of memory.\n\n");
  if (d.nullFree) both("Warning: there has been an attempt to free a NULL pointer.\n\n");
  if (d.live.count <= 0 || !d.live.blocks) {
    qv::os::debug_output("There are no unfreed pointers\n");
    std::fputs("There are no unfreed pointers\n", stdout);
    std::fflush(stdout);
    return;
  }
  std::snprintf(scratch, sizeof scratch, "%d", d.live.count);
  std::snprintf(line, sizeof line, "Warning:  there are %s unfreed pointers.\n\n", scratch);
  qv::os::debug_output(line);
  std::printf("Warning: there are %d unfreed pointers.\n\n", d.live.count);
  qv::os::debug_output("Unfreed pointers are:\n");
  std::fputs("Unfreed pointers are:\n", stdout);
  for (int i = 0; i < d.live.count; ++i) {
    const void* block = d.live.blocks[i];
    const auto address = reinterpret_cast<uintptr_t>(block);
    const int size = block_size(block);
    std::printf(" 0x%08" PRIxPTR " (%d bytes)\n", address, size);
    std::snprintf(line, sizeof line, " 0x%" PRIxPTR " (%d bytes)\n", address, size);
    qv::os::debug_output(line);
  }
  qv::os::debug_output("\n");
  std::fflush(stdout);
}

// The four memory entry points and the memory function flag.
#include <kelbra/memory.h>
#include <qvgeom2d/memory.h>

#include "frame/frame.h"

namespace {
// Size checks in front of the spline library's allocator, plus a flag that only its own getter and
// setter touch.
int g_memory_flag = 0;
}

QV_EXPORT void* QVAlloc(int size) noexcept { return size < 0 ? nullptr : KbAlloc(size); }

QV_EXPORT void* QVCalloc(int count, int elementSize) noexcept {
  if (count < 0 || elementSize < 0) return nullptr;
  // Dividing avoids overflow in the test itself: 40000-byte elements allow a count of 53687, so
  // 70000 gives null.
  if (elementSize != 0 && count > INT32_MAX / elementSize) return nullptr;
  return KbCalloc(count, elementSize);
}

QV_EXPORT void* QVRealloc(void* block, int size) noexcept {
  // On a negative size the old block is untouched and still the caller's.
  return size < 0 ? nullptr : KbRealloc(block, size);
}

QV_EXPORT int QVFree(void* block) noexcept { return KbFree(block); }

QV_EXPORT int QVGetMemoryFunctionFlag(int* status) noexcept {
  qv::Frame frame(status);
  return g_memory_flag;
}

QV_EXPORT int QVSetMemoryFunctionFlag(int flag, int* status) noexcept {
  qv::Frame frame(status);
  if (frame.require(flag == 0 || flag == 1)) g_memory_flag = flag;
  // A refused flag is returned too, while the stored one keeps its value.
  return flag;
}

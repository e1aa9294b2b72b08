// The heap of the two work arrays that keep a fixed local area (the line-string conversion into
// the exchange record and the B-spline lamina): beyond the local area, the spline library's
// tracked work arrays at debug level 20 (so that the allocation diagnostics list the block),
// QVAlloc at any other level. A Scratch policy: `Scratch<T, Local, qv::WorkHeap>`.
#pragma once

#include <kelbra/memory.h>
#include <qvgeom2d/memory.h>

namespace qv {

class WorkHeap {
 public:
  [[nodiscard]] void* alloc(int bytes) noexcept {
    tracked_ = kbDebugLevel == 20;
    return tracked_ ? KbWorkAlloc(bytes) : QVAlloc(bytes);
  }
  void free(void* block) noexcept {
    if (tracked_) {
      KbWorkFree(block);
    } else {
      QVFree(block);
    }
  }

 private:
  bool tracked_ = false;
};

}  // namespace qv

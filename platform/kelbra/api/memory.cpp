// The allocator and the allocation diagnostics.
//
// Block layout: a 16-byte header ahead of the caller's bytes, keeping malloc's 16-byte
// alignment. The header holds the size (32-bit, at offset -16 from the first byte, as the
// diagnostics report reads it), the block's slot in the live-block table, the generation of
// the table that slot belongs to and a magic word.
#include <kelbra/memory.h>

#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/kelbra/api/allocator.h"

KbAllocDiagnostics kbAllocDiagnostics = {};
int32_t kbDebugLevel = 0;

namespace {

constexpr uint32_t kMagic = 0x6b626c6bu;  // "kblk"

struct Header {
  int32_t size;
  int32_t slot;
  uint32_t generation;
  uint32_t magic;
};
static_assert(sizeof(Header) == 16);

// The storage behind kbAllocDiagnostics.live.blocks. The exported fields may be reset to 0 by
// the host at any time; the storage stays owned here.
void** g_table = nullptr;
int g_capacity = 0;
int g_growth = 100000;
uint32_t g_generation = 1;
int g_live = 0;

Header* header_of(void* block) { return static_cast<Header*>(block) - 1; }

bool table_active() { return g_table != nullptr && kbAllocDiagnostics.live.blocks == g_table; }

void track(void* block) {
  Header* h = header_of(block);
  h->slot = -1;
  h->generation = 0;
  if (!table_active()) return;
  KbLiveBlockTable& t = kbAllocDiagnostics.live;
  if (t.count < 0) t.count = 0;
  if (t.count >= g_capacity) {
    const long grown = static_cast<long>(g_capacity) + (g_growth > 0 ? g_growth : 1);
    if (grown > INT_MAX / static_cast<long>(sizeof(void*))) return;  // stays untracked
    void** bigger =
        static_cast<void**>(std::realloc(g_table, static_cast<size_t>(grown) * sizeof(void*)));
    if (!bigger) return;
    g_table = bigger;
    g_capacity = static_cast<int>(grown);
    t.blocks = g_table;
  }
  h->slot = t.count;
  h->generation = g_generation;
  t.blocks[t.count++] = block;
}

void untrack(void* block) {
  Header* h = header_of(block);
  if (!table_active() || h->generation != g_generation) return;
  KbLiveBlockTable& t = kbAllocDiagnostics.live;
  const int slot = h->slot;
  if (slot < 0 || slot >= t.count || t.blocks[slot] != block) return;
  // Swap the last entry into the hole so that removal stays O(1).
  void* last = t.blocks[t.count - 1];
  t.blocks[slot] = last;
  header_of(last)->slot = slot;
  --t.count;
}

void* make_block(void* raw, int bytes) {
  Header* h = static_cast<Header*>(raw);
  h->size = bytes;
  h->magic = kMagic;
  void* block = h + 1;
  track(block);
  ++kbAllocDiagnostics.allocations;
  ++g_live;
  return block;
}

bool refuse(int bytes) {
  if (bytes == 0) kbAllocDiagnostics.zeroSizeAlloc = 1;
  return bytes <= 0 || bytes > INT_MAX - static_cast<int>(sizeof(Header));
}

}  // namespace

namespace kelbra::api {
int live_blocks() noexcept { return g_live; }
}  // namespace kelbra::api

extern "C" {

KB_API void* KbAlloc(int bytes) noexcept {
  if (refuse(bytes) || kelbra::api::allocation_should_fail()) return nullptr;
  void* raw = std::malloc(sizeof(Header) + static_cast<size_t>(bytes));
  return raw ? make_block(raw, bytes) : nullptr;
}

KB_API void* KbCalloc(int count, int size) noexcept {
  if (count < 0 || size < 0) return nullptr;
  const long long bytes = static_cast<long long>(count) * size;
  if (bytes > INT_MAX) return nullptr;
  void* block = KbAlloc(static_cast<int>(bytes));
  if (block) std::memset(block, 0, static_cast<size_t>(bytes));
  return block;
}

KB_API void* KbRealloc(void* block, int bytes) noexcept {
  if (!block) return KbAlloc(bytes);
  if (refuse(bytes) || kelbra::api::allocation_should_fail()) return nullptr;
  Header* old = header_of(block);
  untrack(block);
  void* raw = std::realloc(old, sizeof(Header) + static_cast<size_t>(bytes));
  if (!raw) {
    track(block);  // the old block is still valid and still live
    return nullptr;
  }
  --kbAllocDiagnostics.allocations;  // make_block counts a fresh block; this one is the same
  --g_live;
  return make_block(raw, bytes);
}

KB_API int KbFree(void* block) noexcept {
  if (!block) {
    kbAllocDiagnostics.nullFree = 1;
    return 1;
  }
  Header* h = header_of(block);
  untrack(block);
  h->magic = 0;
  std::free(h);
  ++kbAllocDiagnostics.releases;
  --g_live;
  return 0;
}

KB_API void* KbWorkAlloc(int bytes) noexcept { return KbAlloc(bytes); }
KB_API void KbWorkFree(void* block) noexcept {
  if (block) KbFree(block);
}

KB_API int KbDiagSetTableSize(int capacity) noexcept {
  if (capacity < 1) return 1;
  void** table = static_cast<void**>(std::malloc(static_cast<size_t>(capacity) * sizeof(void*)));
  if (!table) return 1;
  std::free(g_table);
  g_table = table;
  g_capacity = capacity;
  ++g_generation;  // blocks of an earlier table are no longer listed
  kbAllocDiagnostics.live.blocks = g_table;
  kbAllocDiagnostics.live.count = 0;
  return 0;
}

KB_API int KbDiagSetTableGrowth(int step) noexcept {
  if (step < 1) return 1;
  g_growth = step;
  return 0;
}

}  // extern "C"

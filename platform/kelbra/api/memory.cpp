// The allocator and the allocation diagnostics.
//
// Block layout: a 16-byte header ahead of the caller's bytes, keeping malloc's 16-byte
// alignment. The header holds the size (32-bit, at offset -16 from the first byte, as the
// diagnostics report reads it), the block's slot in the live-block table, the generation of
// the table that slot belongs to and a magic word.
//
// Threads: blocks may be allocated and released on any thread at once. Without a live-block
// table the counters of the exported diagnostics are updated by atomic additions in place
// (their layout is the contract's); with one, the table and the counters are kept under a
// short lock. While the process has only ever had one thread, neither is needed and plain
// updates are made instead. Setting up the table, resetting the exported fields and choosing
// the heap are process-wide settings, made while no other thread is in the library.
#include <kelbra/memory.h>

#include <atomic>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <thread>
#if __has_include(<sys/single_threaded.h>)
#include <sys/single_threaded.h>
#define KB_HAVE_SINGLE_THREADED 1
#endif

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
static_assert(std::atomic_ref<int32_t>::is_always_lock_free);
static_assert(std::atomic_ref<uint16_t>::is_always_lock_free);
static_assert(std::atomic_ref<void**>::is_always_lock_free);

// The heap behind every block (KbSetMemoryFunctions): fixed once a host has chosen one or the
// first block has been handed out.
KbMallocFunction g_malloc = std::malloc;
KbReallocFunction g_realloc = std::realloc;
KbFreeFunction g_free = std::free;
std::atomic<bool> g_heap_fixed{false};

// True while the process has had no thread but the first: the C library clears the flag before
// a second thread starts, and never sets it again, so until then nothing can race (the C++
// library's reference counts rely on the same flag).
bool one_thread() {
#ifdef KB_HAVE_SINGLE_THREADED
  return __libc_single_threaded != 0;
#else
  return false;
#endif
}

// The table's lock. Holding it means a handful of stores (the rare growth of the table aside),
// so a waiter spins briefly and then yields; taking it is one atomic exchange, releasing it a
// plain store.
class TableLock {
 public:
  void lock() noexcept {
    while (held_.exchange(true, std::memory_order_acquire)) {
      for (int spins = 0; held_.load(std::memory_order_relaxed);) {
        if (++spins < 64) {
          pause();
        } else {
          std::this_thread::yield();
          spins = 0;
        }
      }
    }
  }
  void unlock() noexcept { held_.store(false, std::memory_order_release); }

 private:
  static void pause() noexcept {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
  }
  std::atomic<bool> held_{false};
};

// The storage behind kbAllocDiagnostics.live.blocks, from the C heap. The exported fields may
// be reset to 0 by the host between pieces of work; the storage stays owned here. Everything
// below, every table entry and header slot, and the counters while a table is set up, are read
// and written under g_table_lock.
TableLock g_table_lock;
void** g_table = nullptr;
int g_capacity = 0;
int g_growth = 100000;
uint32_t g_generation = 1;

// Holds the table's lock for a scope, unless the process has only one thread.
class Locked {
 public:
  Locked() noexcept : taken_(!one_thread()) {
    if (taken_) g_table_lock.lock();
  }
  ~Locked() {
    if (taken_) g_table_lock.unlock();
  }
  Locked(const Locked&) = delete;
  Locked& operator=(const Locked&) = delete;

 private:
  bool taken_;
};

Header* header_of(void* block) { return static_cast<Header*>(block) - 1; }

// A counter of the exported state: an atomic addition, or under the table's lock a plain one
// (still made of atomic accesses, so a host that breaks the set-up rule loses counts, nothing
// more).
void add_locked(int32_t& field) {
  std::atomic_ref<int32_t> counter(field);
  counter.store(counter.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
}
void add_atomically(int32_t& field) {
  if (one_thread()) return add_locked(field);
  std::atomic_ref<int32_t>(field).fetch_add(1, std::memory_order_relaxed);
}
void set_flag(uint16_t& flag) {
  std::atomic_ref<uint16_t>(flag).store(1, std::memory_order_relaxed);
}

// Whether to take the table's lock: a table may be active. Between set-ups the host's pointer
// changes under the lock alone, from one table to a larger one, so while threads run a null
// pointer here means no table, and a non-null one stays non-null.
bool table_may_be_active() {
  return std::atomic_ref<void**>(kbAllocDiagnostics.live.blocks).load(std::memory_order_relaxed) !=
         nullptr;
}
// Under the lock: the table takes part only while the host's pointer is the one set up here.
bool table_active_locked() {
  return g_table != nullptr && kbAllocDiagnostics.live.blocks == g_table;
}

// Under the lock: lists a block (which stays unlisted when the table cannot grow).
void track_locked(void* block) {
  if (!table_active_locked()) return;
  Header* h = header_of(block);
  KbLiveBlockTable& t = kbAllocDiagnostics.live;
  if (t.count < 0) t.count = 0;
  if (t.count >= g_capacity) {
    const long grown = static_cast<long>(g_capacity) + (g_growth > 0 ? g_growth : 1);
    if (grown > INT_MAX / static_cast<long>(sizeof(void*))) return;
    void** bigger =
        static_cast<void**>(std::realloc(g_table, static_cast<size_t>(grown) * sizeof(void*)));
    if (!bigger) return;
    g_table = bigger;
    g_capacity = static_cast<int>(grown);
    std::atomic_ref<void**>(t.blocks).store(g_table, std::memory_order_relaxed);
  }
  h->slot = t.count;
  h->generation = g_generation;
  t.blocks[t.count++] = block;
}

// Under the lock: takes a block off the table, if this table lists it.
void untrack_locked(void* block) {
  Header* h = header_of(block);
  if (!table_active_locked() || h->generation != g_generation) return;
  KbLiveBlockTable& t = kbAllocDiagnostics.live;
  const int slot = h->slot;
  if (slot < 0 || slot >= t.count || t.blocks[slot] != block) return;
  // Swap the last entry into the hole so that removal stays O(1).
  void* last = t.blocks[t.count - 1];
  t.blocks[slot] = last;
  header_of(last)->slot = slot;
  --t.count;
}

// Makes the block of fresh heap bytes `raw` and lists it; a new block (not a moved one) is
// counted as handed out.
void* make_block(void* raw, int bytes, bool fresh) {
  Header* h = static_cast<Header*>(raw);
  h->size = bytes;
  h->slot = -1;
  h->generation = 0;
  h->magic = kMagic;
  void* block = h + 1;
  if (!table_may_be_active()) {
    if (fresh) add_atomically(kbAllocDiagnostics.allocations);
    return block;
  }
  Locked lock;
  track_locked(block);
  if (fresh) add_locked(kbAllocDiagnostics.allocations);
  return block;
}

void untrack(void* block) {
  if (!table_may_be_active()) return;
  Locked lock;
  untrack_locked(block);
}

bool refuse(int bytes) {
  if (bytes == 0) set_flag(kbAllocDiagnostics.zeroSizeAlloc);
  return bytes <= 0 || bytes > INT_MAX - static_cast<int>(sizeof(Header));
}

void fix_heap() {
  if (!g_heap_fixed.load(std::memory_order_relaxed))
    g_heap_fixed.store(true, std::memory_order_relaxed);
}

}  // namespace

extern "C" {

KB_API int KbSetMemoryFunctions(KbMallocFunction allocate, KbReallocFunction reallocate,
                                KbFreeFunction release) noexcept {
  if (!allocate || !reallocate || !release || g_heap_fixed.load(std::memory_order_relaxed))
    return 1;
  g_malloc = allocate;
  g_realloc = reallocate;
  g_free = release;
  fix_heap();
  return 0;
}

KB_API void* KbAlloc(int bytes) noexcept {
  if (refuse(bytes)) return nullptr;
  fix_heap();
  void* raw = g_malloc(sizeof(Header) + static_cast<size_t>(bytes));
  if (!raw) return nullptr;
  return make_block(raw, bytes, true);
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
  if (refuse(bytes)) return nullptr;
  Header* old = header_of(block);
  untrack(block);
  void* raw = g_realloc(old, sizeof(Header) + static_cast<size_t>(bytes));
  if (!raw) {  // the old block is still valid and still live
    if (table_may_be_active()) {
      Locked lock;
      track_locked(block);
    }
    return nullptr;
  }
  return make_block(raw, bytes, false);  // the same block, counted when it was first handed out
}

KB_API int KbFree(void* block) noexcept {
  if (!block) {
    set_flag(kbAllocDiagnostics.nullFree);
    return 1;
  }
  Header* h = header_of(block);
  if (!table_may_be_active()) {
    add_atomically(kbAllocDiagnostics.releases);
  } else {
    Locked lock;
    untrack_locked(block);
    add_locked(kbAllocDiagnostics.releases);
  }
  h->magic = 0;
  g_free(h);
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
  Locked lock;
  std::free(g_table);
  g_table = table;
  g_capacity = capacity;
  ++g_generation;  // blocks of an earlier table are no longer listed
  kbAllocDiagnostics.live.count = 0;
  std::atomic_ref<void**>(kbAllocDiagnostics.live.blocks).store(g_table, std::memory_order_relaxed);
  return 0;
}

KB_API int KbDiagSetTableGrowth(int step) noexcept {
  if (step < 1) return 1;
  Locked lock;
  g_growth = step;
  return 0;
}

}  // extern "C"

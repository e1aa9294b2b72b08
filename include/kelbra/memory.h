/* Memory of the spline library and its allocation diagnostics.

   Every block carries a 16-byte header; the block's size in bytes is the 32-bit integer stored
   16 bytes before its first byte. Blocks are 16-byte aligned. Once the live-block table has been
   set up (KbDiagSetTableSize), every live block is listed in it.

   Threads: blocks may be allocated and released from several threads at once; the counters,
   flags and table below stay exact (the counters and flags are updated atomically, the table
   under a lock). The diagnostics set-up (KbDiagSetTableSize, KbDiagSetTableGrowth, writing or
   resetting the exported fields, kbDebugLevel) and KbSetMemoryFunctions are process-wide
   settings: make them before other threads start calling the library, and read the table while
   no other thread allocates.

   Null pointers (kelbra/base.h): as each function below says; nothing is read through one. */
#ifndef KELBRA_MEMORY_H
#define KELBRA_MEMORY_H

#include <kelbra/base.h>

KB_BEGIN_C_DECLS

/* The heap behind every block: by default the C library's malloc, realloc and free. A host may
   supply its own three once (for example a pooled heap, or one that counts), before the first
   block is allocated. Each must behave as its C library namesake for the sizes given and may
   be called from any thread. Returns 0; 1 (nothing changed) for a null function, once a heap
   has been chosen, or once a block has been handed out. The live-block table's own storage
   always comes from the C library. */
typedef void* (*KbMallocFunction)(size_t bytes);
typedef void* (*KbReallocFunction)(void* block, size_t bytes);
typedef void (*KbFreeFunction)(void* block);
KB_API int KbSetMemoryFunctions(KbMallocFunction allocate, KbReallocFunction reallocate,
                                KbFreeFunction release) KB_NOEXCEPT;

/* Null on failure. A request of 0 bytes sets the zero-size flag and returns null; a negative
   size, or a count * size that overflows, returns null. */
KB_API void* KbAlloc(int bytes) KB_NOEXCEPT;
KB_API void* KbCalloc(int count, int size) KB_NOEXCEPT;
KB_API void* KbRealloc(void* block, int bytes) KB_NOEXCEPT; /* null block: as KbAlloc */
/* Releases a block of the three above (or an array a spline operation returned). Returns 0;
   a null block sets the null-free flag and returns 1. */
KB_API int KbFree(void* block) KB_NOEXCEPT;

/* Tracked work arrays: blocks of the same allocator, for large temporaries that the
   diagnostics must see. KbWorkFree of a null block does nothing (no null-free flag). */
KB_API void* KbWorkAlloc(int bytes) KB_NOEXCEPT;
KB_API void KbWorkFree(void* block) KB_NOEXCEPT;

/* The live-block table: `leading` is a spare word, `count` live blocks in `blocks`. */
typedef struct KbLiveBlockTable {
  int32_t leading;
  int32_t count;
  void** blocks;
} KbLiveBlockTable;

/* The allocation diagnostics state, exported as data. */
typedef struct KbAllocDiagnostics {
  int32_t allocations;    /* blocks handed out since the last reset */
  int32_t releases;       /* blocks released since the last reset */
  uint16_t zeroSizeAlloc; /* set when 0 bytes were requested */
  uint16_t nullFree;      /* set when a null pointer was freed */
  KbLiveBlockTable live;
} KbAllocDiagnostics;

KB_API extern KbAllocDiagnostics kbAllocDiagnostics;
KB_API extern int32_t kbDebugLevel;

/* Setup of the live-block table: its capacity, and the step by which it grows when full.
   Both return 0 on success. Setting the capacity (re)creates an empty table. */
KB_API int KbDiagSetTableSize(int capacity) KB_NOEXCEPT;
KB_API int KbDiagSetTableGrowth(int step) KB_NOEXCEPT;

KB_END_C_DECLS

#endif

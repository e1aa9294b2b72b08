// The ready streams: over a FILE * and over memory.
#include <qvgeom2d/memory.h>
#include <qvgeom2d/stream.h>

#include <climits>
#include <cstdio>
#include <cstring>

#include "frame/frame.h"

namespace {

// Reaching the end of the file is not an error here: the call returns 0 with *done below count,
// and only ferror makes it 1. In::bytes then turns the short count into a failure.
int file_read(void* context, void* buffer, uint32_t count, uint32_t* done) {
  auto* file = static_cast<std::FILE*>(context);
  const std::size_t got = std::fread(buffer, 1, count, file);
  *done = static_cast<uint32_t>(got);
  return got < count && std::ferror(file) ? 1 : 0;
}

int file_write(void* context, const void* buffer, uint32_t count, uint32_t* done) {
  const std::size_t put = std::fwrite(buffer, 1, count, static_cast<std::FILE*>(context));
  *done = static_cast<uint32_t>(put);
  return put == count ? 0 : 1;
}

int memory_read(void* context, void* buffer, uint32_t count, uint32_t* done) {
  auto* m = static_cast<QVMemoryStream*>(context);
  // With size 10 and position 8, a request for 4 copies 2 bytes, sets *done to 2 and still returns
  // 0.
  const std::size_t left = m->position < m->size ? m->size - m->position : 0;
  const std::size_t take = count < left ? count : left;
  if (take > 0) std::memcpy(buffer, m->data + m->position, take);
  m->position += take;
  *done = static_cast<uint32_t>(take);
  return 0;
}

// Appends to the stream's own block, doubling it as needed; never past INT_MAX bytes.
int memory_write(void* context, const void* buffer, uint32_t count, uint32_t* done) {
  auto* m = static_cast<QVMemoryStream*>(context);
  *done = 0;
  // Tested by subtraction before the sum is formed, so the new size stays within what QVRealloc's
  // int argument can carry.
  if (static_cast<std::size_t>(INT_MAX) - m->size < count) return 1;
  const std::size_t need = m->size + count;
  if (need > m->capacity) {
    // From 256 bytes, a need of 700 gives 512 and then 1024. Above half of INT_MAX the next step
    // is INT_MAX itself, because doubling would pass it.
    std::size_t capacity = m->capacity < 256 ? 256 : m->capacity;
    while (capacity < need) capacity = capacity > INT_MAX / 2 ? INT_MAX : 2 * capacity;
    auto* grown = static_cast<unsigned char*>(QVRealloc(m->buffer, static_cast<int>(capacity)));
    if (!grown) return 1;
    m->buffer = grown;
    // memory_read goes through data, so it must follow the block when that moves.
    m->data = grown;
    m->capacity = capacity;
  }
  if (count > 0) std::memcpy(m->buffer + m->size, buffer, count);
  m->size = need;
  *done = count;
  return 0;
}

}  // namespace

QV_EXPORT void QVStreamOnFile(FILE* file, IStream* stream, int* status) noexcept {
  qv::Frame frame("QVStOnFile", status);
  if (!frame.nonnull(file, stream)) return;
  *stream = IStream{file_read, file_write, file};
}

// The stream keeps a pointer to the memory record, which must outlive it. The record is reset
// without freeing, so a block it still holds has to be released first.
QV_EXPORT void QVStreamOnMemory(QVMemoryStream* memory, IStream* stream, int* status) noexcept {
  qv::Frame frame("QVStOnMem", status);
  if (!frame.nonnull(memory, stream)) return;
  *memory = QVMemoryStream{};
  *stream = IStream{memory_read, memory_write, memory};
}

// The bytes are borrowed, not copied, and must stay valid while the stream is read. buffer is
// null, so QVMemoryStreamFree leaves them alone, and the null write function makes the stream
// read-only.
QV_EXPORT void QVStreamOnBytes(const void* data, size_t size, QVMemoryStream* memory,
                               IStream* stream, int* status) noexcept {
  qv::Frame frame("QVStOnBytes", status);
  if (!frame.nonnull(memory, stream) || !frame.require(data || size == 0)) return;
  *memory = QVMemoryStream{static_cast<const unsigned char*>(data), size, 0, nullptr, 0};
  *stream = IStream{memory_read, nullptr, memory};
}

QV_EXPORT void QVMemoryStreamFree(QVMemoryStream* memory, int* status) noexcept {
  qv::Frame frame("QVMStFree", status);
  if (!frame.nonnull(memory)) return;
  if (memory->buffer) QVFree(memory->buffer);
  *memory = QVMemoryStream{};
}

// Item moves, the growing array read and the nesting count.
#include "io/stream/wire.h"

namespace qv::io {

namespace {
// Kept per thread, so curves open on one thread do not use up another's depth.
thread_local int t_open_curves = 0;
}  // namespace

Nesting::Nesting(Frame& frame, int code) noexcept {
  if (t_open_curves >= kMaxNesting) {
    frame.fail(code);
    return;
  }
  ++t_open_curves;
  entered_ = true;
}

Nesting::~Nesting() {
  // A constructor that hit the limit counted nothing, so nothing is taken back.
  if (entered_) --t_open_curves;
}

bool Out::bytes(const void* data, std::size_t count) noexcept {
  if (!frame_.ok()) return false;
  uint32_t done = 0;
  const int rc = stream_->Write(stream_->context, data, static_cast<uint32_t>(count), &done);
  if (rc != 0 || done != count) frame_.fail(QV_E_NO_SOLUTION);
  return frame_.ok();
}

bool In::bytes(void* data, std::size_t count) noexcept {
  if (!frame_.ok()) return false;
  uint32_t done = 0;
  const int rc = stream_->Read(stream_->context, data, static_cast<uint32_t>(count), &done);
  // A short transfer is a failure even when the callback returns 0, which is how the end of the
  // data shows up.
  if (rc != 0 || done != count) frame_.fail(QV_E_NO_SOLUTION);
  return frame_.ok();
}

bool In::fill(void* data, std::size_t count, std::size_t size, bool each) noexcept {
  auto* at = static_cast<unsigned char*>(data);
  if (!each) return bytes(at, count * size);
  for (std::size_t i = 0; i < count; ++i)
    if (!bytes(at + i * size, size)) return false;
  return true;
}

// The count comes from the stream, so memory is taken in steps as data arrives. held and filled
// count elements: after a first block of 100, the next fill starts at element 100.
bool In::grow(void** slot, uint32_t count, std::size_t size, bool each) noexcept {
  // The block is the reader's until every byte has arrived.
  uint32_t held = first_block(count, size), filled = 0;
  Owned<unsigned char> block(static_cast<unsigned char*>(QVAlloc(static_cast<int>(held * size))));
  if (!frame_.allocated(block.get())) return false;
  for (;;) {
    if (!fill(block.get() + filled * size, held - filled, size, each)) return false;
    filled = held;
    if (filled == count) break;
    held = next_block(held, count);
    const long long total = checked_bytes(held, size);
    void* grown = total < 0 ? nullptr : QVRealloc(block.get(), static_cast<int>(total));
    if (!frame_.allocated(grown)) return false;
    // QVRealloc has already taken over the old block, so it is let go without freeing; had growth
    // failed, block would still own it.
    block.release();
    block = Owned<unsigned char>(static_cast<unsigned char*>(grown));
  }
  *slot = block.release();
  return true;
}

}  // namespace qv::io

// Internal interface between the allocator and the test control.
#pragma once

namespace kelbra::api {

// True when the next allocation request must fail (failure injection); counts the request.
bool allocation_should_fail() noexcept;
// Blocks alive now.
int live_blocks() noexcept;

}  // namespace kelbra::api

#pragma once

#include <cstddef>
#include <future>

namespace host {

// Hands a block of the calling thread's heap to a helper thread, which touches every page of it
// and gives it back. A page's first touch costs a fault (tens of microseconds under some
// hypervisors); called at the start of the UI thread, the first frame's buffers and objects then
// land on pages already mapped, and those faults are taken while the UI thread does other work.
// The future is ready once the block is back. Does nothing where the C library's allocator is
// not glibc's.
std::future<void> warmUpHeap(std::size_t bytes);

} // namespace host

#pragma once

namespace backup {

// Hands the heap's free pages back to the system. After a large restore the freed entries
// are scattered between live blocks, and the allocator keeps them otherwise.
void releaseFreedHeap();

// Releases the freed heap when it goes out of scope (the last local of a coroutine to go).
class FreedHeapRelease {
public:
    FreedHeapRelease() = default;
    FreedHeapRelease(const FreedHeapRelease&) = delete;
    FreedHeapRelease& operator=(const FreedHeapRelease&) = delete;
    ~FreedHeapRelease() { releaseFreedHeap(); }
};

} // namespace backup

#include "heap_warmup.h"

#include <algorithm>
#include <cstdlib>
#include <system_error>
#include <thread>
#include <vector>

#include <unistd.h>

namespace host {

namespace {
// Held here so that it stays reachable, not lost.
void* keptSlice = nullptr;
} // namespace

std::future<void> warmUpHeap(std::size_t bytes) {
    std::promise<void> done;
    std::future<void> result = done.get_future();
#if defined(__GLIBC__)
    // Below glibc's mmap threshold, so the slices come from the heap the calling thread allocates
    // from, not from mappings of their own that would be unmapped when freed.
    constexpr std::size_t slice = 120 * 1024;
    auto* slices = new std::vector<void*>;
    slices->reserve(bytes / slice + 1);
    for (std::size_t given = 0; given < bytes; given += slice) {
        void* block = std::malloc(slice);
        if (!block)
            break;
        slices->push_back(block);
    }
    if (slices->empty()) {
        delete slices;
        done.set_value();
        return result;
    }
    // The highest slice stays allocated for the process's life: the heap's unused top lies above
    // it, and freed slices next to that top would join it and be handed back to the system.
    std::sort(slices->begin(), slices->end());
    keptSlice = slices->back();
    slices->pop_back();
    const std::size_t page = std::size_t(::sysconf(_SC_PAGESIZE));
    auto touchAndFree = [slices, page] {
        for (void* block : *slices) {
            // Volatile, so that the writes before the free are not dropped as dead stores.
            auto* bytes = static_cast<volatile char*>(block);
            for (std::size_t offset = 0; offset < slice; offset += page)
                bytes[offset] = 0;
            std::free(block);
        }
        delete slices;
    };
    try {
        std::thread([touchAndFree, done = std::move(done)]() mutable {
            touchAndFree();
            done.set_value();
        }).detach();
    } catch (const std::system_error&) {
        // No thread to spare: the pages are touched where they are first used.
        for (void* block : *slices)
            std::free(block);
        delete slices;
        std::promise<void> none;
        result = none.get_future();
        none.set_value();
    }
#else
    (void)bytes;
    done.set_value();
#endif
    return result;
}

} // namespace host

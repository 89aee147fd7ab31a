#include "heap_warmup.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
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
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> result = done->get_future();
#if defined(__GLIBC__)
    // Below glibc's mmap threshold, so the slices come from the heap the calling thread allocates
    // from, not from mappings of their own that would be unmapped when freed.
    constexpr std::size_t slice = 120 * 1024;
    std::vector<void*> slices;
    for (std::size_t given = 0; given < bytes; given += slice) {
        void* block = std::malloc(slice);
        if (!block)
            break;
        slices.push_back(block);
    }
    // The highest slice stays allocated for the process's life: the heap's unused top lies above
    // it, and freed slices next to that top would join it and be handed back to the system.
    if (!slices.empty()) {
        std::sort(slices.begin(), slices.end());
        keptSlice = slices.back();
        slices.pop_back();
    }
    const std::size_t page = std::size_t(::sysconf(_SC_PAGESIZE));
    const auto touchAndFree = [slices, page, done] {
        for (void* block : slices) {
            // Volatile, so that the writes before the free are not dropped as dead stores.
            auto* bytes = static_cast<volatile char*>(block);
            for (std::size_t offset = 0; offset < slice; offset += page)
                bytes[offset] = 0;
            std::free(block);
        }
        done->set_value();
    };
    try {
        std::thread(touchAndFree).detach();
    } catch (const std::system_error&) {
        // No thread to spare: the slices go back untouched, and pages are touched where used.
        for (void* block : slices)
            std::free(block);
        done->set_value();
    }
#else
    (void)bytes;
    done->set_value();
#endif
    return result;
}

} // namespace host

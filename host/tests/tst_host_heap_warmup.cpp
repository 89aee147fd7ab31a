// The heap warm-up: once it is done, what the calling thread allocates next lies on pages that
// are already mapped, where fresh heap memory is not.
#include "heap_warmup.h"

#include <QTest>

#include <cstdlib>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

namespace {

constexpr std::size_t blockSize = 100 * 1024;

// The share of the pages inside `count` new heap blocks that are mapped before anything writes
// to them. The blocks are freed again.
double mappedShareOfNewBlocks(int count)
{
    const auto page = std::uintptr_t(::sysconf(_SC_PAGESIZE));
    std::vector<void*> blocks;
    std::size_t pages = 0;
    std::size_t mapped = 0;
    for (int i = 0; i < count; ++i) {
        void* block = std::malloc(blockSize);
        blocks.push_back(block);
        // Whole pages only: the allocator writes its own header in front of the block.
        const auto begin = (reinterpret_cast<std::uintptr_t>(block) + page) & ~(page - 1);
        const auto end = (reinterpret_cast<std::uintptr_t>(block) + blockSize) & ~(page - 1);
        std::vector<unsigned char> state((end - begin) / page);
        if (::mincore(reinterpret_cast<void*>(begin), end - begin, state.data()) != 0)
            qFatal("mincore: %s", strerror(errno));
        pages += state.size();
        for (unsigned char s : state)
            mapped += s & 1;
    }
    for (void* block : blocks)
        std::free(block);
    return double(mapped) / double(pages);
}

} // namespace

class TestHostHeapWarmup : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void laterBlocksLieOnMappedPages();
};

void TestHostHeapWarmup::laterBlocksLieOnMappedPages()
{
#if !defined(__GLIBC__)
    QSKIP("the warm-up only knows glibc's allocator");
#endif
    // Without it, new blocks are mostly fresh pages: the check can tell the two apart.
    QVERIFY2(mappedShareOfNewBlocks(24) < 0.5, "fresh heap blocks already mapped");

    auto done = host::warmUpHeap(std::size_t(4) << 20);
    QVERIFY(done.wait_for(std::chrono::seconds(10)) == std::future_status::ready);
    QCOMPARE(mappedShareOfNewBlocks(24), 1.0);
    // The block stays with the heap: a second round still finds it.
    QCOMPARE(mappedShareOfNewBlocks(24), 1.0);
}

QTEST_GUILESS_MAIN(TestHostHeapWarmup)
#include "tst_host_heap_warmup.moc"

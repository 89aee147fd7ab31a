#include "search_text_build.h"

#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>

namespace diary {
namespace {

// Small enough that the workers share the work evenly, large enough that a part fills a few
// of the packing's blocks.
constexpr qsizetype partSize = 2048;
constexpr int mostHelpers = 3;

// Held by every thread that builds: a helper the pool starts late finds no part left and
// touches nothing else.
struct Build {
    explicit Build(QList<Note> notes)
        : notes(std::move(notes))
        , texts(std::size_t(this->notes.size()))
        , parts((this->notes.size() + partSize - 1) / partSize) {}

    // Builds parts until none is left.
    void work() {
        for (qsizetype part = next++; part < parts; part = next++) {
            std::exception_ptr failure;
            try {
                const SearchText::Packing packing;
                const qsizetype end = std::min(notes.size(), (part + 1) * partSize);
                for (qsizetype i = part * partSize; i < end; ++i)
                    texts[std::size_t(i)] = notes.at(i).makeSearchText();
            } catch (...) {
                failure = std::current_exception();
            }
            const std::lock_guard lock(mutex);
            if (failure && !error)
                error = failure;
            if (++done == parts)
                allDone.notify_all();
        }
    }

    const QList<Note> notes;
    std::vector<SearchText> texts;
    const qsizetype parts;
    std::atomic<qsizetype> next = 0;
    std::mutex mutex;
    std::condition_variable allDone;
    qsizetype done = 0;
    std::exception_ptr error;
};

} // namespace

std::vector<SearchText> buildSearchTexts(const QList<Note>& notes) {
    const auto build = std::make_shared<Build>(notes);
    const int helpers = int(std::min<qsizetype>({build->parts - 1, qsizetype(QThread::idealThreadCount() - 1),
                                                 qsizetype(mostHelpers)}));
    for (int i = 0; i < helpers; ++i)
        if (!QThreadPool::globalInstance()->tryStart([build] { build->work(); }))
            break; // no worker free: this thread builds the rest
    build->work();
    std::unique_lock lock(build->mutex);
    build->allDone.wait(lock, [&] { return build->done == build->parts; });
    if (build->error)
        std::rethrow_exception(build->error);
    return std::move(build->texts);
}

} // namespace diary

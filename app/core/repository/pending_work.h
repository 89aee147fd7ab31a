#pragma once
#include <QObject>
#include <QPointer>
#include <QThreadPool>
#include <async/run_in_pool.h>
#include <async/spawn.h>

#include <atomic>
#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace diary {

// Work the start leaves for later, run once: on a worker when started, else on the thread that
// first waits for it. Whoever waits while a worker runs it waits only for what is left.
template <typename T>
class PendingWork : public std::enable_shared_from_this<PendingWork<T>> {
public:
    explicit PendingWork(std::function<T()> work)
        : m_work(std::move(work)) {}
    virtual ~PendingWork() = default;

    // Starts the work on a worker (once).
    void start() {
        if (m_claimed)
            return;
        platform::spawn(platform::runInPool<platform::Done>(*QThreadPool::globalInstance(),
                                                            [self = this->shared_from_this()] {
                                                                self->run();
                                                                return platform::Done{};
                                                            }));
    }

    // Until the work has ended; it runs on this thread when no worker has begun it.
    void wait() {
        run();
        std::unique_lock lock(m_mutex);
        m_ended.wait(lock, [this] { return m_done; });
    }

    bool isDone() const {
        const std::lock_guard lock(m_mutex);
        return m_done;
    }

    // After `wait`: the outcome; throws what the work threw.
    T take() {
        wait();
        const std::lock_guard lock(m_mutex);
        if (m_error)
            std::rethrow_exception(m_error);
        return std::move(m_result);
    }

    // `done` runs on `context`'s thread once the work has ended.
    void onReady(QObject* context, std::function<void()> done) {
        {
            const std::lock_guard lock(m_mutex);
            if (!m_done) {
                m_waiting.emplace_back(context, std::move(done));
                return;
            }
        }
        QMetaObject::invokeMethod(context, std::move(done), Qt::QueuedConnection);
    }

private:
    void run() {
        if (m_claimed.exchange(true))
            return;
        T result{};
        std::exception_ptr error;
        try {
            result = m_work();
        } catch (...) {
            error = std::current_exception();
        }
        std::vector<std::pair<QPointer<QObject>, std::function<void()>>> waiting;
        {
            const std::lock_guard lock(m_mutex);
            m_result = std::move(result);
            m_error = error;
            m_done = true;
            waiting = std::move(m_waiting);
        }
        m_ended.notify_all();
        for (auto& [context, done] : waiting)
            if (context)
                QMetaObject::invokeMethod(context, std::move(done), Qt::QueuedConnection);
    }

    std::function<T()> m_work;
    std::atomic<bool> m_claimed = false;
    mutable std::mutex m_mutex;
    std::condition_variable m_ended;
    bool m_done = false;
    T m_result{};
    std::exception_ptr m_error;
    std::vector<std::pair<QPointer<QObject>, std::function<void()>>> m_waiting;
};

} // namespace diary

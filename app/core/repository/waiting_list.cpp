/*
 * Parks coroutines on completers kept in arrival order, then wakes them one by one, testing the
 * condition before each, or all together from a queued call.
 */
#include "waiting_list.h"

#include <QMetaObject>
#include <QObject>
#include <utility>

namespace diary {

QCoro::Task<void> WaitingList::wait() {
    platform::Completer<platform::Done> done;
    m_waiters.push_back(done);
    co_await done;
}

void WaitingList::release(std::exception_ptr error, const std::function<bool()>& holds) {
    while (!m_waiters.empty() && (!holds || holds())) {
        auto waiter = m_waiters.front();
        // Taken off before it is resumed, so whatever the waiter does to the list finds it already
        // gone.
        m_waiters.erase(m_waiters.begin());
        if (error)
            waiter.fail(error);
        else
            waiter.complete({});
    }
}

void WaitingList::releaseLater(QObject* context) {
    if (m_waiters.empty())
        return;
    // The list is emptied now, not when the call runs: a wait begun in between stays for the next
    // release.
    QMetaObject::invokeMethod(
        context,
        [waiters = std::exchange(m_waiters, {})]() mutable {
            for (platform::Completer<platform::Done>& waiter : waiters)
                waiter.complete({});
        },
        Qt::QueuedConnection);
}

} // namespace diary

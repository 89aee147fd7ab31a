/*
 * Delivers a stop request either to the next check or to calls that are already waiting. With no
 * waiters the request stays pending until handleInterruptionIfNeeded takes it up; with waiters it
 * is taken up at once and then each onStop runs. Both ways run the same callbacks before the
 * request is cleared.
 */
#include "interruption_controller.h"

#include <listeners/listener_list.h>

namespace backup {

void InterruptionController::handleInterruptionIfNeeded() {
    if (!m_requested || !m_enabled)
        return;
    const std::size_t length = m_callbacks.size();
    for (std::size_t i = 0; i < length; ++i) {
        if (m_callbacks.size() != length) {
            throw platform::ConcurrentModificationError();
        }
        // A copy keeps the running function alive even if it adds a callback and the vector
        // reallocates.
        Callback callback = m_callbacks[i];
        callback();
    }
    if (m_callbacks.size() != length)
        throw platform::ConcurrentModificationError();
    m_requested = false;
    throw InterruptedException();
}

void InterruptionController::requestInterruption() {
    m_requested = true;
    if (!m_enabled || m_waiters.empty())
        return;
    try {
        handleInterruptionIfNeeded(); // the callbacks, once; the request is taken up here
    } catch (const InterruptedException&) {
    }
    // The list is emptied first, so an onStop that adds or removes a waiter does not disturb this
    // loop.
    auto waiters = std::exchange(m_waiters, {});
    for (auto& waiter : waiters)
        waiter.second();
}

int InterruptionController::addWaiter(Callback onStop) {
    const int id = m_nextWaiter++;
    m_waiters.emplace_back(id, std::move(onStop));
    return id;
}

void InterruptionController::removeWaiter(int id) {
    std::erase_if(m_waiters, [id](const auto& waiter) { return waiter.first == id; });
}

void InterruptionController::addCallback(Callback callback) {
    m_callbacks.push_back(std::move(callback));
}

} // namespace backup

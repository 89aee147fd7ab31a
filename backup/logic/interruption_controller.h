#pragma once
#include <async/errors.h>

#include <functional>
#include <utility>
#include <vector>

namespace backup {

class InterruptedException : public platform::Exception {
public:
    InterruptedException()
        : Exception("InterruptedException") {}
};

// Turns a stop request into a failure of the next cloud call.
class InterruptionController {
public:
    using Callback = std::function<void()>;

    // Runs the callbacks in order, clears the request and throws InterruptedException
    // when a request is pending and interruption is enabled; otherwise returns.
    void handleInterruptionIfNeeded();
    // While cloud calls wait for their answer, they end at once with InterruptedException (a
    // hung call would otherwise hold the request for the next operation).
    void requestInterruption();
    // Drops a request that no running operation took up.
    void clearRequest() { m_requested = false; }
    // For the rest of the process stop requests no longer interrupt.
    void disable() { m_enabled = false; }

    void addCallback(Callback callback);
    // A cloud call that waits for its answer; `onStop` ends it.
    int addWaiter(Callback onStop);
    void removeWaiter(int id);

    bool isInterruptionRequested() const { return m_requested; }
    bool isEnabled() const { return m_enabled; }
    int callbackCount() const { return int(m_callbacks.size()); }

private:
    std::vector<Callback> m_callbacks;
    std::vector<std::pair<int, Callback>> m_waiters;
    int m_nextWaiter = 1;
    bool m_requested = false;
    bool m_enabled = true;
};

} // namespace backup

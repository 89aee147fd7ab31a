#pragma once
#include <async/errors.h>

#include <functional>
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
    void requestInterruption() { m_requested = true; }
    // Drops a request that no running operation took up.
    void clearRequest() { m_requested = false; }
    // For the rest of the process stop requests no longer interrupt.
    void disable() { m_enabled = false; }

    void addCallback(Callback callback);

    bool isInterruptionRequested() const { return m_requested; }
    bool isEnabled() const { return m_enabled; }
    int callbackCount() const { return int(m_callbacks.size()); }

private:
    std::vector<Callback> m_callbacks;
    bool m_requested = false;
    bool m_enabled = true;
};

} // namespace backup

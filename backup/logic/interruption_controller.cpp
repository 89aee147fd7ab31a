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
        Callback callback = m_callbacks[i];
        callback();
    }
    if (m_callbacks.size() != length)
        throw platform::ConcurrentModificationError();
    m_requested = false;
    throw InterruptedException();
}

void InterruptionController::addCallback(Callback callback) {
    m_callbacks.push_back(std::move(callback));
}

} // namespace backup

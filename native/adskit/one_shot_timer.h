#pragma once
#include "adskit_export.h"

#include <QObject>
#include <functional>
#include <memory>

namespace adskit {

// A one-shot timer of the main loop (platform::TimerSource, so tests drive it by hand) that can
// be invalidated before it fires. Scheduling again replaces the pending shot.
class ADSKIT_EXPORT OneShotTimer {
public:
    OneShotTimer() = default;
    ~OneShotTimer();
    OneShotTimer(const OneShotTimer&) = delete;
    OneShotTimer& operator=(const OneShotTimer&) = delete;

    void schedule(double seconds, std::function<void()> fire);
    void invalidate();
    bool isValid() const { return m_token != nullptr; }

private:
    std::unique_ptr<QObject> m_token; // the timer's context: deleting it cancels the shot
};

} // namespace adskit

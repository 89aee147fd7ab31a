#include "one_shot_timer.h"

#include "time/clock.h"

#include <chrono>
#include <cmath>

namespace adskit {

OneShotTimer::~OneShotTimer() {
    invalidate();
}

void OneShotTimer::schedule(double seconds, std::function<void()> fire) {
    invalidate();
    m_token = std::make_unique<QObject>();
    QObject* token = m_token.get();
    const auto delay = std::chrono::milliseconds(std::llround(std::max(0.0, seconds) * 1000.0));
    platform::TimerSource::current().singleShot(delay, token, [this, token, fire = std::move(fire)] {
        // Runs only while the token lives, and so while this timer does.
        if (m_token.get() != token)
            return;
        m_token.reset();
        fire();
    });
}

void OneShotTimer::invalidate() {
    m_token.reset();
}

} // namespace adskit

/*
 * Forwards taps and timer ticks to the same step signal, so a listener handles both alike.
 */
#include "arrow_button_state.h"

namespace diary {

ArrowButtonState::ArrowButtonState(QObject* parent)
    : QObject(parent) {
    m_timer.setInterval(repeatIntervalMs);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &ArrowButtonState::step);
}

void ArrowButtonState::tap() {
    Q_EMIT step();
}

void ArrowButtonState::longPressStarted() {
    if (m_timer.isActive())
        return;
    // Started before the signal because repeating() reads the timer; the first repeated step comes
    // one interval later.
    m_timer.start();
    Q_EMIT repeatingChanged();
}

void ArrowButtonState::longPressEnded() {
    if (!m_timer.isActive())
        return;
    m_timer.stop();
    Q_EMIT repeatingChanged();
}

} // namespace diary

#include "moc_arrow_button_state.cpp"

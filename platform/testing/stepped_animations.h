#pragma once

#include <QAnimationDriver>
#include <QCoreApplication>
#include <QEvent>

#include <algorithm>
#include <chrono>

namespace platform::testing {

// While one lives, the animations of this thread (Qt Quick's and QPropertyAnimation's) run on a
// clock the test steps instead of the wall clock: what an animation shows after step(250ms) is
// what its curve says at 250 ms, however late the machine runs. Live it only around the
// animation looked at: other moves stand still until stepped.
class SteppedAnimations : public QAnimationDriver {
public:
    SteppedAnimations() { install(); }
    ~SteppedAnimations() override { uninstall(); }
    SteppedAnimations(const SteppedAnimations&) = delete;
    SteppedAnimations& operator=(const SteppedAnimations&) = delete;

    qint64 elapsed() const override { return m_elapsed; }

    // Moves the running animations on by `by`, in frames of `frame` at the most. With none
    // running it does nothing: the next one starts at its own beginning.
    void step(std::chrono::milliseconds by, std::chrono::milliseconds frame = std::chrono::milliseconds(16))
    {
        // Qt registers an animation that was just started through queued calls: deliver them, so
        // that it moves from this step on.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        for (qint64 left = by.count(); left > 0 && isRunning();) {
            const qint64 now = std::min<qint64>(left, frame.count());
            m_elapsed += now;
            left -= now;
            advance();
        }
    }

protected:
    // The animation system adds this driver's time to the moment it started it.
    void start() override
    {
        m_elapsed = 0;
        QAnimationDriver::start();
    }

private:
    qint64 m_elapsed = 0;
};

} // namespace platform::testing

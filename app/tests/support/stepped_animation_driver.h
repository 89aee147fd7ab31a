#pragma once

#include <QAnimationDriver>

// Drives the animations of the thread it is made on by hand while it lives: their time moves only
// when the test steps it, so a look half-way through an animation is taken at the same point of
// it however busy the machine is.
class SteppedAnimationDriver : public QAnimationDriver {
public:
    SteppedAnimationDriver() { install(); }
    ~SteppedAnimationDriver() override { uninstall(); }

    qint64 elapsed() const override { return m_elapsed; }
    void step(int ms)
    {
        m_elapsed += ms;
        advance();
    }
    // Steps a frame (16 ms) at a time until `done`, for at most `ms`; true when `done` came.
    template<typename Done>
    bool stepUntil(Done done, int ms)
    {
        for (int spent = 0; !done(); spent += 16) {
            if (spent >= ms)
                return false;
            step(16);
        }
        return true;
    }

private:
    qint64 m_elapsed = 0;
};

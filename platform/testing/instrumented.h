#pragma once

#include <QElapsedTimer>
#include <QtGlobal>

#include <algorithm>
#include <limits>
#include <sys/resource.h>

namespace platform::testing {

// How many times a time budget in a test stretches in this build: AddressSanitizer (built
// together with UndefinedBehaviorSanitizer by the sanitize preset) runs the code two to three
// times slower, which is no fault of the code measured.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr int budgetScale = 3;
#else
inline constexpr int budgetScale = 1;
#endif

// The CPU time this process and the children it has waited for have used, in ms: the work done,
// which a busy machine does not stretch as it stretches the wall clock (a thread waiting for a
// core uses none).
inline qint64 cpuTimeMs() {
    const auto ms = [](const rusage& use) {
        return qint64(use.ru_utime.tv_sec + use.ru_stime.tv_sec) * 1000 +
               qint64(use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1000;
    };
    rusage self{};
    rusage children{};
    getrusage(RUSAGE_SELF, &self);
    getrusage(RUSAGE_CHILDREN, &children);
    return ms(self) + ms(children);
}

// A measurement and its floor (the same work done the plain way), each the fastest of its runs.
struct FastestPair {
    qint64 measuredNs = std::numeric_limits<qint64>::max();
    qint64 floorNs = std::numeric_limits<qint64>::max();
    double ratio() const { return double(measuredNs) / double(std::max<qint64>(floorNs, 1)); }
};

// Runs `measured` and `floor` in turns, `runs` times each, and keeps the fastest of each: a busy
// moment of the machine falls on both alike, and the fastest run is the one it left alone. The
// ratio tells work that grows faster than it should from a slow machine.
template <typename Measured, typename Floor>
FastestPair fastestInTurns(int runs, Measured&& measured, Floor&& floor) {
    FastestPair out;
    QElapsedTimer timer;
    for (int run = 0; run < runs; ++run) {
        timer.start();
        measured();
        out.measuredNs = std::min(out.measuredNs, timer.nsecsElapsed());
        timer.start();
        floor();
        out.floorNs = std::min(out.floorNs, timer.nsecsElapsed());
    }
    return out;
}

} // namespace platform::testing

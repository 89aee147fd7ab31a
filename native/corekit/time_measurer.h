#pragma once
#include "corekit_export.h"

#include <QString>
#include <mutex>

namespace corekit {

// One stopwatch on the absolute clock (corekit::Clock). Safe to use from any thread.
class COREKIT_EXPORT TimeMeasurerItem {
public:
    // Starts unless already measuring.
    void start();
    // Ends when measuring.
    void end();
    // Seconds of the last completed measurement; 0 while measuring or before one completed.
    double resultSeconds() const;

    double startTime() const;
    double endTime() const;
    bool isMeasuring() const;

private:
    mutable std::mutex m_mutex;
    double m_startTime = 0;
    double m_endTime = 0;
    bool m_isMeasuring = false;
};

// Named stopwatches for the whole process. Safe to use from any thread.
class COREKIT_EXPORT TimeMeasurer {
public:
    // A fresh stopwatch under `name`, started now (a running one of that name is replaced).
    static void start(const QString& name);
    // Ends the stopwatch of that name when it is running; otherwise nothing.
    static void end(const QString& name);
    // 0 for an unknown name.
    static double resultSeconds(const QString& name);
    static double resultMilliseconds(const QString& name);
    static double resultNanoseconds(const QString& name);
};

} // namespace corekit

#pragma once
#include <QCoroTask>

namespace diary {

class InternetConnectionChecker;

// Whether the device can reach the internet: a fresh check, or the last known answer
// of a watch that runs from `initialize` to the end of the process.
class InternetConnectionService {
public:
    // A fresh check; leaves the last known answer alone.
    static QCoro::Task<bool> isConnected();
    // Checks once, keeps the answer, then follows every status the checker reports.
    static QCoro::Task<void> initialize();
    // The negation of the last known answer; true until `initialize` has checked once.
    static bool isDisconnectedSync();

    // The checker, created on first use with its default settings. Tests may install
    // another (loopback addresses, short interval) before first use.
    static InternetConnectionChecker& checker();
    static void setCheckerForTests(InternetConnectionChecker* checker);
    static void resetForTests();

private:
    InternetConnectionService() = default;
    static InternetConnectionService& _instance();
    bool m_connected = false;
    bool m_subscribed = false;
};

} // namespace diary

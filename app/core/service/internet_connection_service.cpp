/*
 * Keeps the last known connection status for callers that cannot wait, and passes fresh checks on
 * to a shared checker. Initialization awaits one check, stores the answer and then lets the
 * checker's signal update it.
 */
#include "internet_connection_service.h"

#include "internet_connection_checker.h"

#include <QPointer>

namespace diary {
namespace {
// The slot does not own the checker. It turns null when the checker is destroyed, and the next use
// creates a new one.
QPointer<InternetConnectionChecker>& checkerSlot() {
    static QPointer<InternetConnectionChecker> slot;
    return slot;
}
} // namespace

InternetConnectionService& InternetConnectionService::_instance() {
    static InternetConnectionService service;
    return service;
}

InternetConnectionChecker& InternetConnectionService::checker() {
    if (!checkerSlot())
        checkerSlot() = new InternetConnectionChecker(); // lives to the end of the process
    return *checkerSlot();
}

void InternetConnectionService::setCheckerForTests(InternetConnectionChecker* checker) {
    checkerSlot() = checker;
}

void InternetConnectionService::resetForTests() {
    _instance().m_connected = false;
    _instance().m_subscribed = false;
    checkerSlot() = nullptr;
}

QCoro::Task<bool> InternetConnectionService::isConnected() {
    return checker().hasConnection();
}

QCoro::Task<void> InternetConnectionService::initialize() {
    InternetConnectionChecker& watched = checker();
    const bool connected = co_await watched.hasConnection();
    _instance().m_connected = connected;
    // A repeated call refreshes the answer but adds no second connection.
    if (_instance().m_subscribed)
        co_return;
    _instance().m_subscribed = true;
    // Connected before the watch starts, so that its first report is not missed.
    QObject::connect(&watched, &InternetConnectionChecker::statusChanged, &watched,
                     [](bool status) { _instance().m_connected = status; });
    watched.startWatching();
}

bool InternetConnectionService::isDisconnectedSync() {
    return !_instance().m_connected;
}

} // namespace diary

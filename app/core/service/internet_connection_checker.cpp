#include "internet_connection_checker.h"

#include <QNetworkProxy>
#include <QPointer>
#include <QTcpSocket>
#include <async/completer.h>
#include <async/spawn.h>

#include <memory>

namespace diary {
namespace {

// One connection attempt; true when it opens in time.
QCoro::Task<bool> canConnect(InternetConnectionChecker::Address address, std::chrono::milliseconds timeout) {
    // Deleted later: the attempt may end inside the socket's own signal, which must not delete it.
    auto socket = std::shared_ptr<QTcpSocket>(new QTcpSocket, [](QTcpSocket* s) { s->deleteLater(); });
    // A direct probe: the question is whether this address answers, not whether a proxy does.
    // It also keeps the system's proxy settings out of the check, which the caller (the
    // splash's start) would otherwise wait on while the proxy library answers on its thread.
    socket->setProxy(QNetworkProxy::NoProxy);
    auto timer = std::shared_ptr<QTimer>(new QTimer, [](QTimer* t) { t->deleteLater(); });
    platform::Completer<bool> done;
    QObject::connect(socket.get(), &QTcpSocket::connected, socket.get(),
                     [done]() mutable { done.complete(true); });
    QObject::connect(socket.get(), &QTcpSocket::errorOccurred, socket.get(),
                     [done]() mutable { done.complete(false); });
    timer->setSingleShot(true);
    QObject::connect(timer.get(), &QTimer::timeout, timer.get(), [done]() mutable { done.complete(false); });
    timer->start(timeout);
    socket->connectToHost(address.host, address.port);
    const bool connected = co_await done;
    timer->stop();
    socket->abort();
    co_return connected;
}

} // namespace

QList<InternetConnectionChecker::Address> InternetConnectionChecker::addressesFrom(const QString& text,
                                                                                 QStringList* rejected) {
    QList<Address> addresses;
    for (const QString& entry : text.split(u',', Qt::SkipEmptyParts)) {
        const int colon = entry.lastIndexOf(u':');
        bool ok = false;
        const uint port = colon > 0 ? entry.mid(colon + 1).toUInt(&ok) : 0;
        const QString host = colon > 0 ? entry.left(colon).trimmed() : QString();
        if (ok && port > 0 && port <= 65535 && !host.isEmpty())
            addresses.append({host, quint16(port)});
        else if (rejected)
            *rejected << entry.trimmed();
    }
    return addresses;
}

InternetConnectionChecker::Settings InternetConnectionChecker::defaultSettings() {
    Settings settings;
    // Addresses that do not parse are dropped; with none left the defaults stand (the host
    // names the bad ones when it starts).
    settings.addresses = addressesFrom(qEnvironmentVariable("DIARY_INTERNET_CHECK_ADDRESSES"));
    if (settings.addresses.isEmpty())
        settings.addresses = {{QStringLiteral("1.1.1.1"), 53},
                              {QStringLiteral("8.8.8.8"), 53},
                              {QStringLiteral("208.67.222.222"), 53}};
    return settings;
}

InternetConnectionChecker::InternetConnectionChecker(Settings settings, QObject* parent)
    : QObject(parent)
    , m_settings(std::move(settings)) {
    connect(&m_timer, &QTimer::timeout, this, [this] { platform::spawn(checkAndReport()); });
}

QCoro::Task<bool> InternetConnectionChecker::hasConnection() {
    // Asked one after another: the first that answers ends the check.
    const auto addresses = m_settings.addresses;
    const auto timeout = m_settings.timeout;
    for (const Address& address : addresses) {
        if (co_await canConnect(address, timeout))
            co_return true;
    }
    co_return false;
}

void InternetConnectionChecker::startWatching() {
    if (m_timer.isActive())
        return;
    m_timer.start(m_settings.checkInterval);
    platform::spawn(checkAndReport());
}

QCoro::Task<void> InternetConnectionChecker::checkAndReport() {
    if (m_checking) // a slow check is still running; the next tick will do
        co_return;
    m_checking = true;
    QPointer<InternetConnectionChecker> self = this;
    const bool connected = co_await hasConnection();
    if (!self)
        co_return;
    m_checking = false;
    if (m_lastStatus != connected) {
        m_lastStatus = connected;
        Q_EMIT statusChanged(connected);
    }
}

} // namespace diary

#include "moc_internet_connection_checker.cpp"

#pragma once
#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>
#include <chrono>
#include <optional>

namespace diary {

// Reachability: the internet counts as reachable when a TCP connection to any of the
// configured addresses opens within the time-out. One check on demand, or a watch that
// checks at an interval and reports each change of status while someone listens.
class InternetConnectionChecker : public QObject {
    Q_OBJECT
public:
    struct Address {
        QString host;
        quint16 port = 0;
    };
    struct Settings {
        QList<Address> addresses;
        std::chrono::milliseconds timeout{10000};
        std::chrono::milliseconds checkInterval{10000};
    };

    // Public DNS resolvers on port 53, unless DIARY_INTERNET_CHECK_ADDRESSES
    // ("host:port,host:port") names others.
    static Settings defaultSettings();
    // The "host:port" entries of a comma-separated list; the entries that are not go to `rejected`.
    static QList<Address> addressesFrom(const QString& text, QStringList* rejected = nullptr);

    explicit InternetConnectionChecker(Settings settings = defaultSettings(), QObject* parent = nullptr);

    const Settings& settings() const { return m_settings; }

    // One fresh check.
    QCoro::Task<bool> hasConnection();

    // Starts checking at the interval; `statusChanged` reports the first result and every change.
    void startWatching();
    bool isWatching() const { return m_timer.isActive(); }

Q_SIGNALS:
    void statusChanged(bool connected);

private:
    QCoro::Task<void> checkAndReport();

    Settings m_settings;
    QTimer m_timer;
    std::optional<bool> m_lastStatus;
    bool m_checking = false;
};

} // namespace diary

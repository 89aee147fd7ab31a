// Desktop notifications over a private session bus that the test starts, with a stand-in
// notification service on it. Nothing here touches the user's own session bus.
#include "host_channels.h"
#include "host_notifications.h"
#include "host_window.h"
#include "notification_banner.h"

#include "host_channels/native_interaction.h"
#include "host_channels/notifications_plugin.h"

#include <QDBusConnection>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QVariantMap>
#include <channels/messenger.h>
#include <paths/app_paths.h>
#include <testing/fake_host.h>

using platform::testing::runTask;
using platform::testing::waitUntil;

namespace {

// The notification service of a desktop, reduced to what the host uses.
class FakeNotificationService : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    // One line per Notify call; its size doubles as the id of the latest notification.
    QStringList summaries;
    // Only the latest call's list, with action keys and their labels in turn.
    QStringList actions;

public Q_SLOTS:
    // The parameter types form the D-Bus signature that a caller's message must match, so unused
    // arguments stay in place without a name. The id to replace is among them: each call counts as
    // a new notification, and the first one gets id 1.
    uint Notify(const QString&, uint, const QString&, const QString& summary, const QString&,
                const QStringList& actionList, const QVariantMap&, int) {
        summaries << summary;
        actions = actionList;
        return uint(summaries.size());
    }

Q_SIGNALS:
    void ActionInvoked(uint id, const QString& action);
};

// A plain struct registered by address and member function, so it must be removed as a listener
// before it goes out of scope.
struct ClickRecorder {
    QStringList payloads;
    void onClick(QString payload) { payloads << payload; }
};

} // namespace

class TestHostDesktopNotifications : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void clickOnADesktopNotificationReachesTheApp();

private:
    QProcess m_bus;
    QTemporaryDir m_data;
};

// A skip or a failure here keeps the test function from running.
void TestHostDesktopNotifications::initTestCase() {
    if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty())
        QSKIP("dbus-daemon is not installed");
    // With --nofork the daemon stays the direct child of this process, so killing m_bus ends it.
    // The address goes to descriptor 1, the output that m_bus reads.
    m_bus.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                QStringLiteral("--print-address=1")});
    QVERIFY(m_bus.waitForStarted());
    // A started process has not necessarily printed its address yet.
    QVERIFY(waitUntil([&] { return m_bus.canReadLine(); }, 5000));
    const QByteArray address = m_bus.readLine().trimmed();
    // Before the first use of the session bus in this process.
    qputenv("DBUS_SESSION_BUS_ADDRESS", address);
    // Keeps what the app and the host store in a folder that goes away with the test object.
    platform::AppPaths::setRoot(m_data.path());
}

void TestHostDesktopNotifications::cleanupTestCase() {
    m_bus.kill();
    m_bus.waitForFinished();
}

// The reminder goes from the app's plugin through the host to the service on the bus; the click
// comes back the other way as a signal and must end at the listener with the payload unchanged.
void TestHostDesktopNotifications::clickOnADesktopNotificationReachesTheApp() {
    // The service lives on a connection of its own, as another program's would.
    QDBusConnection server = QDBusConnection::connectToBus(qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS"),
                                                           QStringLiteral("notification-service"));
    QVERIFY(server.isConnected());
    FakeNotificationService service;
    // The object is registered before the name, so whoever finds the service by its name finds the
    // object there too.
    QVERIFY(server.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &service,
                                  QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals));
    QVERIFY(server.registerService(QStringLiteral("org.freedesktop.Notifications")));

    platform::MessengerPair messengers;
    platform::Messenger::setAppDefault(messengers.app.get());
    host::HostChannels channels(messengers.host.get(), host::HostOptions());
    host::HostWindow window;
    channels.attachWindow(&window);
    ClickRecorder clicks;
    diary::NativeInteraction::instance().addOnNotificationClickListener(&clicks, &ClickRecorder::onClick);

    diary::NativeNotification n;
    n.id = 20;
    n.title = QStringLiteral("Hi! New themes in the app 🎨");
    n.payload = QStringLiteral(R"({"nextScreen":"/themes"})");
    // Due at once, so the test has no time to wait out. The time fields below come from this same
    // value and cannot differ from it by a second.
    n.date = QDateTime::currentDateTime();
    n.time = {n.date.time().hour(), n.date.time().minute(), n.date.time().second()};
    runTask(diary::NotificationsPlugin::instance().scheduleReminder(n));

    QVERIFY(waitUntil([&] { return !service.summaries.isEmpty(); }));
    QCOMPARE(service.summaries, QStringList{*n.title});
    // "default" is the key that the desktop notification standard uses for a click on the
    // notification itself.
    QVERIFY(service.actions.contains(QStringLiteral("default")));
    QVERIFY(!window.notificationBanner()->isVisible()); // the desktop shows it, not the window

    // Another notification's click is not ours to report.
    Q_EMIT service.ActionInvoked(99, QStringLiteral("default"));
    // Notify returned 1 for its first call, while the app's own id is 20, so the host has to map
    // one to the other. Signals arrive in the order sent: had 99 been reported, its payload would
    // stand in the list before this one.
    Q_EMIT service.ActionInvoked(1, QStringLiteral("default"));
    QVERIFY(waitUntil([&] { return !clicks.payloads.isEmpty(); }));
    QCOMPARE(clicks.payloads, QStringList{n.payload});

    // The listener registry and the default messenger outlive this function, while clicks and
    // messengers do not, so both are cleared before returning.
    diary::NativeInteraction::instance().removeOnNotificationClickListener(&clicks, &ClickRecorder::onClick);
    platform::Messenger::setAppDefault(nullptr);
}

QTEST_MAIN(TestHostDesktopNotifications)
#include "tst_host_desktop_notifications.moc"

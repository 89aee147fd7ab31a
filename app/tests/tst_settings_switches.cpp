// Every settings switch through its own screen, its write failing (a full disk: no file the app
// writes can grow) or going through. Either way the switch and the rows that follow it show what
// was stored, the store reads it and its next commit writes it, and a failure is told once.
// Pictures go to $DIARY_TEST_OUTPUT as switch_<row>_<failed|stored>.png.
#include "app_models.h"
#include "screen_test.h"
#include "screen_items.h"
#include "config/flavor_config.h"
#include "daily_reminders/daily_reminder_model.h"
#include "navigation/navigator.h"
#include "models/settings_model.h"
#include "secure_access/biometric_authentication.h"
#include "secure_access/secure_access_model.h"
#include "service/preferences_service.h"
#include "common/toast_host.h"
#include "themes/theme_manager.h"

#include <QCborArray>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QTest>
#include <backup/ui/model/auto_backup_model.h>
#include <backup/ui/model/backup_reminder_model.h>
#include <locator/service_locator.h>
#include <storage/key_value_store.h>
#include <testing/file_size_limit.h>

using namespace diary;
using platform::testing::FakeHost;
using platform::testing::runTask;
using platform::testing::waitUntil;

namespace {

const QString native = QString::fromLatin1(NativeInteraction::channelName);
const QString localAuth = QString::fromLatin1(BiometricAuthentication::channelName);

// What the settings file on disk holds under `key`; invalid when it holds nothing there.
QVariant inFile(const QString& key)
{
    QFile file(platform::KeyValueStore::shared()->path());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object().value(key).toVariant();
}

// What the store reads under `key`, as the file would hold it.
QVariant inStore(const QString& key)
{
    const auto store = platform::KeyValueStore::shared();
    if (const auto on = store->getBool(key))
        return *on;
    if (const auto text = store->getString(key))
        return *text;
    return {};
}

} // namespace

class TestSettingsSwitches : public ScreenTest {
    Q_OBJECT
private Q_SLOTS:
    void showsWhatWasStored_data();
    void showsWhatWasStored();

private:
    void started() override;
    void cleanupCase() override;
    QQuickWindow* window() const { return m_root.view.get(); }
    QQuickItem* item(const QString& name) const { return findItem(currentPage(root()), name); }
    QQuickItem* switchOf(const QString& row) const { return findItem(item(row), QStringLiteral("switch")); }
    // The switch of the row stored off, by its model.
    void storeOff(const QString& row);
    // Scrolls the list holding `target` so that it is inside the window, then taps it.
    void tap(QQuickItem* target);

    QStringList m_failToasts;
    QString m_row;
};

void TestSettingsSwitches::started()
{
    // A device whose biometrics are set up, for the PIN screen's biometric switch.
    auto& host = m_root.host;
    host.script(native, "canAuthenticateWithBiometric", FakeHost::Answer::with(true));
    host.serve(localAuth);
    for (const char* method : {"canCheckBiometrics", "isDeviceSupported"})
        host.script(localAuth, method, FakeHost::Answer::with(true));
    host.script(localAuth, "getAvailableBiometrics",
                FakeHost::Answer::with(QCborArray::fromStringList({QStringLiteral("fingerprint")})));
    connect(&ToastHost::instance(), &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) {
                for (int row = first; row <= last; ++row) {
                    const QModelIndex at = ToastHost::instance().index(row, 0);
                    if (at.data(ToastHost::FailureRole).toBool())
                        m_failToasts << at.data(ToastHost::TextRole).toString();
                }
            });
}

void TestSettingsSwitches::cleanupCase()
{
    if (!m_row.isEmpty())
        storeOff(m_row);
    runTask(appModels().get<SecureAccessModel>()->setPin(QString()));
    FlavorConfig::fromHostAnswer(QStringLiteral("production"));
    ToastHost::instance().dismissAll(); // the next case's pictures show its own messages alone
}

void TestSettingsSwitches::storeOff(const QString& row)
{
    auto& models = appModels();
    auto& settings = *models.get<SettingsModel>();
    if (row == QLatin1String("row:autoBackup"))
        runTask(models.get<backup::AutoBackupModel>()->setAutoBackupEnabled(false));
    else if (row == QLatin1String("row:reminderSwitch"))
        runTask(models.get<backup::BackupReminderModel>()->setBackupReminderEnabled(false));
    else if (row == QLatin1String("row:dailyReminder"))
        models.get<DailyReminderModel>()->setReminderSettings(models, false);
    else if (row == QLatin1String("row:moodTracker"))
        runTask(settings.setMoodSelectionEnabled(false));
    else if (row == QLatin1String("row:streakDialog"))
        runTask(settings.setStreakSelectionEnabled(false));
    else if (row == QLatin1String("row:darkMode"))
        runTask(settings.setTheme(themeNamed(QStringLiteral("pink"))));
    else if (row == QLatin1String("row:biometric"))
        runTask(models.get<SecureAccessModel>()->setBiometricLoginEnabled(false));
    else if (row == QLatin1String("row:eventsToasts"))
        runTask(settings.setToastForAnalyticEventsEnabled(false));
    else if (row == QLatin1String("row:stacktrace"))
        runTask(settings.setShowStacktraceInFailToast(false));
    else
        QFAIL(qPrintable(QStringLiteral("no way to store %1 off").arg(row)));
    runTask(platform::KeyValueStore::shared()->flush());
}

void TestSettingsSwitches::tap(QQuickItem* target)
{
    QVERIFY(target);
    for (QQuickItem* list = target->parentItem(); list; list = list->parentItem()) {
        if (!list->inherits("QQuickFlickable"))
            continue;
        auto* content = list->property("contentItem").value<QQuickItem*>();
        const QPointF inList = target->mapToItem(content, QPointF(0, 0));
        const qreal maxY = std::max<qreal>(0, list->property("contentHeight").toReal() - list->height());
        list->setProperty("contentY", std::clamp<qreal>(inList.y() - list->height() / 2, 0, maxY));
        QVERIFY(waitForStillPicture(window()));
        break;
    }
    tapItem(window(), target);
}

void TestSettingsSwitches::showsWhatWasStored_data()
{
    QTest::addColumn<QString>("route");
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("off"); // what the file holds for each position of the switch
    QTest::addColumn<QVariant>("on");
    // A row that follows the switch: shown while the switch is on, or, with a leading "!", off.
    QTest::addColumn<QString>("follower");
    struct Switch {
        const char* name;
        const char* route;
        const char* row;
        const char* key;
        QVariant off;
        QVariant on;
        const char* follower;
    };
    const Switch switches[] = {
        {"auto backup", "/backup_screen", "row:autoBackup", "autoBackupEnabled", false, true, "!row:reminder"},
        {"backup reminder", "/backup_reminder", "row:reminderSwitch", "backupReminderEnabled", false, true,
         "row:time"},
        {"daily reminder", "/daily_logging_reminder", "row:dailyReminder", "dailyLoggingReminderEnabled", false,
         true, "reminderTimeQuestion"},
        {"mood tracker", "/logging", "row:moodTracker", "moodSelectionEnabled", false, true, ""},
        {"streak dialog", "/logging", "row:streakDialog", "streakSelectionEnabled", false, true, ""},
        {"dark mode", "/themes", "row:darkMode", "theme", QStringLiteral("pink"), QStringLiteral("pink_dark"),
         "tile:pink_dark"},
        {"biometric unlock", "/secure_access", "row:biometric", "biometricLoginEnabled", false, true, ""},
        {"debug: events toasts", "/debug", "row:eventsToasts", "toastsForAnalyticEventsEnabled", false, true,
         ""},
        {"debug: stack traces", "/debug", "row:stacktrace", "showStacktraceInFailToast", false, true, ""},
    };
    for (const Switch& s : switches) {
        for (const bool fails : {true, false}) {
            QTest::addRow("%s, %s", s.name, fails ? "write fails" : "write goes through")
                << QString::fromLatin1(s.route) << QString::fromLatin1(s.row) << QString::fromLatin1(s.key)
                << s.off << s.on << QString::fromLatin1(s.follower);
        }
    }
}

void TestSettingsSwitches::showsWhatWasStored()
{
    QFETCH(QString, route);
    QFETCH(QString, row);
    QFETCH(QString, key);
    QFETCH(QVariant, off);
    QFETCH(QVariant, on);
    QFETCH(QString, follower);
    const bool fails = QString::fromLatin1(QTest::currentDataTag()).endsWith(QLatin1String("write fails"));
    const bool followsOff = follower.startsWith(u'!');
    follower.remove(0, followsOff ? 1 : 0);
    // The follower shows as it does for the switch at `position`.
    const auto followerShowsFor = [&](bool position) {
        return follower.isEmpty() || (item(follower) != nullptr) == (position != followsOff);
    };

    m_row = row;
    if (row == QLatin1String("row:biometric"))
        runTask(appModels().get<SecureAccessModel>()->setPin(QStringLiteral("2580")));
    storeOff(row);
    QCOMPARE(inFile(key), off);
    if (route == QLatin1String("/debug"))
        FlavorConfig::fromHostAnswer(QStringLiteral("qa"));
    NavigationService::navigator().pushNamed(route);
    QVERIFY(waitUntil([&] { return NavigationService::navigator().topRouteName() == route && settled(); }));
    QVERIFY(waitUntil([&] { return switchOf(row) != nullptr; }));
    QCOMPARE(switchOf(row)->property("checked").toBool(), false);
    QVERIFY(followerShowsFor(false));
    QVERIFY(waitForStillPicture(window()));
    m_failToasts.clear();

    if (fails) {
        platform::testing::FileSizeLimit full(0);
        QVERIFY(full.isSet());
        tap(switchOf(row));
        QVERIFY2(waitUntil([&] { return !m_failToasts.isEmpty(); }), "the failed write was not told");
    } else {
        tap(switchOf(row));
    }
    // A while with nothing to wait for: a second message, or a late change of the switch, would
    // come in it.
    QVERIFY(m_root.passTime(std::chrono::milliseconds(500)));

    const bool stored = !fails;
    QTRY_COMPARE(switchOf(row)->property("checked").toBool(), stored);
    QVERIFY(waitUntil([&] { return followerShowsFor(stored); }));
    QCOMPARE(inStore(key), stored ? on : off);
    // The next commit writes what the store reads, the value that failed included.
    runTask(platform::KeyValueStore::shared()->setBool(QStringLiteral("switchesTestCommit"), true));
    QCOMPARE(inFile(key), stored ? on : off);
    runTask(platform::KeyValueStore::shared()->remove(QStringLiteral("switchesTestCommit")));
    QCOMPARE(m_failToasts.size(), fails ? 1 : 0);
    QVERIFY(waitForStillPicture(window()));
    saveScreenshot(window(), QStringLiteral("switch_%1_%2")
                                 .arg(row.mid(4), fails ? QStringLiteral("failed") : QStringLiteral("stored")));
}

QTEST_MAIN(TestSettingsSwitches)
#include "tst_settings_switches.moc"

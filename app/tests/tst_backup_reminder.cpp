// The backup reminder through the app root's models: it goes with the other reminders while
// automatic backup is off, and starts the day after a backup made today.
#include "app_models.h"
#include "backup/diary_backup_dependencies.h"
#include "daily_reminders/notifications_service.h"
#include "tst_streak_support.h"

#include <backup/dependencies/backup_dependencies.h>
#include <backup/logic/base/backup_fields.h>
#include <backup/ui/model/auto_backup_model.h>
#include <backup/ui/model/backup_reminder_model.h>

using namespace streak_test;

class TestBackupReminder : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { backup::BackupDependencies::resetForTests(); }
    void rescheduledWithTheOtherReminders_data();
    void rescheduledWithTheOtherReminders();
};

void TestBackupReminder::rescheduledWithTheOtherReminders_data()
{
    QTest::addColumn<bool>("autoBackup");
    QTest::addColumn<bool>("backedUpToday");
    QTest::addColumn<QString>("expected");
    // Thursday 5 March 2026, 10:00 in Berlin; the reminder's defaults: 9:00 every 7 days.
    QTest::newRow("automatic backup off") << false << false << "schedule 40 backup 2026-03-05 09:00 every 7";
    QTest::newRow("backed up today") << false << true << "schedule 40 backup 2026-03-06 09:00 every 7";
    QTest::newRow("automatic backup on") << true << false << "";
}

void TestBackupReminder::rescheduledWithTheOtherReminders()
{
    QFETCH(bool, autoBackup);
    QFETCH(bool, backedUpToday);
    QFETCH(QString, expected);

    Fixture f(local(2026, 3, 5, 10, 0));
    f.registerServices();
    AppRoot::buildNotesModel();
    backup::BackupDependencies::setDependencies(std::make_shared<DiaryBackupDependencies>(
        NotesModel::instance(), NotificationsPlugin::instance(), AnalyticsService::instance()));
    ModelScope& models = appModels();
    QVERIFY(models.has<backup::BackupReminderModel>());
    models.get<backup::BackupReminderModel>()->init();
    runTask(models.get<backup::AutoBackupModel>()->setAutoBackupEnabled(autoBackup));
    if (backedUpToday)
        runTask(backup::BackupDependencies::registry().get<backup::BackupLastSyncTimeField>()->update());
    f.host.clearCalls();

    NotificationsService::rescheduleAllReminders(models);
    const auto sent = [&](const QString& call) { return !f.notificationCalls().filter(call).isEmpty(); };
    if (expected.isEmpty()) {
        QVERIFY(platform::testing::waitUntil([&] { return sent(QStringLiteral("cancel 40")); }));
        platform::testing::drainEvents(); // nothing to wait for: no schedule may go out in it
    } else {
        QVERIFY(platform::testing::waitUntil([&] { return sent(QStringLiteral("schedule 40 ")); }));
    }
    const QStringList calls = f.notificationCalls();
    // Cancelled first in every case, so a reminder never stays on after automatic backup is on.
    QVERIFY2(calls.contains(QStringLiteral("cancel 40")), qPrintable(calls.join(u'\n')));
    const QStringList backupSchedules = calls.filter(QStringLiteral("schedule 40 "));
    if (expected.isEmpty()) {
        QVERIFY2(backupSchedules.isEmpty(), qPrintable(calls.join(u'\n')));
    } else {
        QCOMPARE(backupSchedules.size(), 1);
        QCOMPARE(backupSchedules.first().section(u' ', 0, 1) + u' ' + backupSchedules.first().section(u' ', 3),
                 expected.section(u' ', 0, 1) + u' ' + expected.section(u' ', 3));
    }
}

QTEST_MAIN(TestBackupReminder)
#include "tst_backup_reminder.moc"

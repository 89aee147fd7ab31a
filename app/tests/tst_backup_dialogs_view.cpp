// The backup dialogs on the app's navigator, offscreen: the progress dialog through each state,
// the error outcomes, the offline toast, Retry and Report of the backup error dialog; every
// dialog saved light and dark as backup_dialog_*.png to $DIARY_TEST_OUTPUT.
#include "app_models.h"
#include "screen_test.h"
#include "backup/diary_backup_dependencies.h"
#include "localizations/app_localizations.h"
#include "localizations/localization_scope.h"
#include "navigation/navigator.h"
#include "repository/notes_model.h"
#include "screen_items.h"
#include "models/settings_model.h"
#include "themes/diary_theme.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <async/error_sink.h>
#include <async/spawn.h>
#include <backup/logic/backup_model.h>
#include <backup/ui/dialogs/backup_dialogs.h>
#include <backup/ui/dialogs/load_state_dialog_state.h>
#include <testing/fake_host.h>

using namespace diary;
using platform::testing::FakeHost;
using platform::testing::runTask;
using platform::testing::waitUntil;
using S = backup::BackupProcessState;

namespace {
const QString mailChannel = QStringLiteral("com.oakhollow.diary/mail");

} // namespace

class TestBackupDialogsView : public ScreenTest {
    Q_OBJECT
private Q_SLOTS:
    void progressDialogToSuccess();
    void progressDialogErrors_data();
    void progressDialogErrors();
    void errorDialogReportAndRetry();
    void gallery_data();
    void gallery();
    void analyticsEvents_data();
    void analyticsEvents();
    void adapterTexts();
    void reminderTime_data();
    void reminderTime();

private:
    void started() override;
    void stopping() override;
    void cleanupCase() override;
    QQuickWindow* window() const { return m_root.view.get(); }
    void useTheme(const QString& name);
    QQuickItem* waitForDialog(const QString& name);
    QStringList trackedEvents() const;
    // Opens the progress dialog over a new state that hands errors to the error handling.
    backup::LoadStateDialogState* openProgressDialog();

    // Made anew in started() and dropped in stopping(). The error action of openProgressDialog
    // dereferences it, so no state may fail outside that span.
    std::unique_ptr<backup::BackupModel> m_model;
    QList<platform::ErrorReport> m_reports;
    // The two counters are not set back between tests. progressDialogToSuccess expects exactly 1
    // in each and runs first; a test placed before it that cancels or succeeds would upset those
    // numbers.
    int m_cancelled = 0;
    int m_succeeded = 0;
};

// The dependencies are replaced before the model is built, so the engine works with this app's
// adapters from the start. The sink then collects reported errors in m_reports, where a test can
// count them.
void TestBackupDialogsView::started() {
    backup::BackupDependencies::resetForTests();
    backup::BackupDependencies::setDependencies(std::make_shared<DiaryBackupDependencies>(
        NotesModel::instance(), NotificationsPlugin::instance(), AnalyticsService::instance()));
    m_model = std::make_unique<backup::BackupModel>();
    m_root.host.serve(mailChannel);
    platform::setErrorSink([this](const platform::ErrorReport& report) { m_reports << report; });
}

// The sink captures this object, so it is taken out first; after that the model can go.
void TestBackupDialogsView::stopping()
{
    platform::resetErrorSink();
    m_model.reset();
}

// The gallery leaves its dialogs open, and a test that fails halfway may do so too. Popping until
// none is left keeps them off the next case's screen.
void TestBackupDialogsView::cleanupCase() {
    while (topDialog(root()))
        NavigationService::navigator().pop();
}

// Waits until the theme is set, so a dialog opened on the next line already has its colours.
void TestBackupDialogsView::useTheme(const QString& name) {
    runTask(appModels().get<SettingsModel>()->setTheme(themeNamed(name)));
}

QQuickItem* TestBackupDialogsView::waitForDialog(const QString& name)
{
    // The leading :: is needed: inside the class, the member of the same name hides the free
    // function that does the waiting.
    return ::waitForDialog(root(), name, 5000);
}

QStringList TestBackupDialogsView::trackedEvents() const
{
    return m_root.trackedEventNames();
}

// Shows the dialog over a state the test drives by hand, in place of a running backup. The caller
// moves it on with setProcessState; the callbacks then count, or start the error handling.
backup::LoadStateDialogState* TestBackupDialogsView::openProgressDialog() {
    backup::LoadStateDialogState::Options options;
    options.text = backup::BackupDependencies::get().strings().creatingBackup();
    options.analyticsSource = QStringLiteral("settings");
    options.cancelAction = [this] { ++m_cancelled; };
    options.successAction = [this] { ++m_succeeded; };
    // The callback is a plain function while the handling is a coroutine, so it is spawned and
    // runs on after the callback has returned.
    options.errorAction = [this](S state) { platform::spawn(backup::handleBackupErrorState(*m_model, state)); };
    // The test object is the parent, so the state does not depend on the dialog to be deleted in
    // the end.
    auto* state = new backup::LoadStateDialogState(options, S::inProgress, this);
    // Spawned rather than waited for, so the test can go on while the dialog is open. The state
    // travels as a QObject pointer, the form in which QML can take it as a property.
    platform::spawn(backup::showBackupDialog(backup::BackupDialogUrls::loadStateDialog(),
                                             {{QStringLiteral("dialogState"), QVariant::fromValue<QObject*>(state)}}));
    return state;
}

void TestBackupDialogsView::progressDialogToSuccess() {
    useTheme("pink");
    backup::LoadStateDialogState* state = openProgressDialog();
    QQuickItem* dialog = waitForDialog("loadState");
    QVERIFY(dialog);
    QCOMPARE(textOf(findItem(dialog, "dialogText")), backup::BackupDependencies::get().strings().creatingBackup());
    QVERIFY(findItem(dialog, "loadingPicture"));
    QVERIFY(!findItem(dialog, "successPicture"));
    QQuickItem* cancel = findItem(dialog, "btn:cancel");
    QVERIFY(cancel);
    QCOMPARE(textOf(cancel), QStringLiteral("Cancel"));
    // Cancel runs its action but leaves this dialog open, which is why the same item can be taken
    // on to success below.
    tapItem(window(), cancel);
    QTRY_COMPARE(m_cancelled, 1);

    state->setProcessState(S::success);
    QTRY_VERIFY(findItem(dialog, "btn:ok"));
    // The success action has run before OK is tapped: it follows the change of state, not the
    // button.
    QTRY_COMPARE(m_succeeded, 1);
    QTRY_COMPARE(textOf(findItem(dialog, "dialogText")), QStringLiteral("Completed successfully"));
    QTRY_VERIFY(findItem(dialog, "successPicture"));
    QTRY_VERIFY(!findItem(dialog, "loadingPicture"));
    QCOMPARE(textOf(findItem(dialog, "btn:ok")), QStringLiteral("OK"));
    m_root.skipTapGuard(); // the kit's button takes no second tap within 750 ms
    tapItem(window(), findItem(dialog, "btn:ok"));
    // OK must not count as a cancel, so the number is still the 1 from the tap above.
    QCOMPARE(m_cancelled, 1);
    QTRY_VERIFY(!topDialog(root()));
    QTRY_VERIFY(trackedEvents().contains(QStringLiteral("BackupSuccessDialogOk")));
}

// Empty cells have two meanings. An empty dialog means that none may be left open, while an empty
// title or toast is simply not checked.
void TestBackupDialogsView::progressDialogErrors_data() {
    QTest::addColumn<S>("state");
    QTest::addColumn<QString>("dialog"); // the dialog that follows, "" for none
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("toast");
    QTest::newRow("offline") << S::errorNoInternet << "" << "" << "Internet connection problems";
    QTest::newRow("not found") << S::errorFileNotFound << "backupFail" << "Backups not available" << "";
    QTest::newRow("no space") << S::errorNoSpace << "backupFail" << "" << "";
    QTest::newRow("cloud") << S::errorICloudConnectionOrPermission << "backupErrorWithCloudIcon"
                           << "iCloud is not available" << "";
    QTest::newRow("unknown") << S::errorUnknown << "" << "" << "";
}

void TestBackupDialogsView::progressDialogErrors() {
    QFETCH(S, state);
    QFETCH(QString, dialog);
    QFETCH(QString, title);
    QFETCH(QString, toast);
    useTheme("pink");
    backup::LoadStateDialogState* progress = openProgressDialog();
    QVERIFY(waitForDialog("loadState"));
    // The event list also holds what came earlier. Only the names after this index belong to the
    // failure this row sets off.
    const qsizetype before = trackedEvents().size();
    progress->setProcessState(state);
    if (dialog.isEmpty()) {
        QTRY_VERIFY(!topDialog(root()));
    } else {
        QQuickItem* shown = waitForDialog(dialog);
        QVERIFY(shown);
        if (!title.isEmpty())
            QCOMPARE(textOf(findItem(shown, "dialogTitle")), title);
        // A single row means the error dialog did not open on top of the progress dialog but after
        // it had closed.
        QCOMPARE(NavigationService::navigator().dialogs()->rowCount(), 1); // the progress dialog went first
        tapItem(window(), findItem(shown, "btn:ok"));
        QTRY_VERIFY(!topDialog(root()));
    }
    if (!toast.isEmpty()) {
        // The toast is looked for under the root item and may take a while to appear, so the
        // lambda keeps the item it finds for the text check.
        QQuickItem* card = nullptr;
        QVERIFY(waitUntil([&] { return (card = findItem(root(), "toast:fail")) != nullptr; }));
        QCOMPARE(textOf(findItem(card, "toastText")), toast);
        saveScreenshot(window(), "backup_dialog_offline_toast_pink");
    }
    // Handling an error must not leave the model in the failed state; it ends at success in every
    // row, also when neither a dialog nor a toast is expected.
    QTRY_COMPARE(m_model->processState(), S::success);
    QTRY_VERIFY(trackedEvents().mid(before).contains(QStringLiteral("BackupProcessingErrorAppeared")));
}

void TestBackupDialogsView::errorDialogReportAndRetry() {
    useTheme("pink");
    int runs = 0;
    // Fails on the first run and succeeds on later ones. The counter is held by reference and
    // Retry runs the action again, so both must outlive the dialogs. The co_return makes the
    // lambda a coroutine, so the exception is kept in the task and comes out where that is
    // awaited.
    backup::WrappedAction action = [&runs]() -> QCoro::Task<void> {
        if (++runs == 1)
            throw platform::Exception("the cloud went away");
        co_return;
    };
    platform::spawn(backup::backupErrorWrapper(action));
    QQuickItem* dialog = waitForDialog("backupError");
    QVERIFY(dialog);
    QCOMPARE(textOf(findItem(dialog, "dialogTitle")), QStringLiteral("Backup error"));

    // No mail program: the failure is reported and the dialog stays. The host has told why in
    // its own words, so the generic failure toast stays away; a failure nobody told shows it.
    platform::setErrorSink([this](const platform::ErrorReport& report) {
        m_reports << report;
        // Passing the report on to analytics is what can raise the generic failure toast; with the
        // collecting sink alone, neither round could show one.
        platform::spawn(AnalyticsService::instance().logException(report.error, report.stackTrace, report.unhandled));
    });
    // The generic one; an earlier case's toast may still be going.
    const auto failToast = [&]() -> QQuickItem* {
        // The offline toast has the same item name, "toast:fail", so the text decides: "Internet
        // connection problems" is passed over.
        for (QQuickItem* toast : findItems(root(), "toast:fail"))
            if (textOf(findItem(toast, "toastText")).startsWith(AppLocalizations::exceptionMessage()))
                return toast;
        return nullptr;
    };
    // The order matters. The round with shown = false raises a toast that may still be on screen
    // afterwards, and would spoil the check that there is none if it came first.
    for (const bool shown : {true, false}) {
        m_reports.clear();
        // Cleared in each round so that the waits for exactly one report and one logException call
        // count this tap alone.
        m_root.host.clearCalls();
        QCborMap details;
        details.insert(QStringLiteral("shown"), shown);
        // The script stays in the host after this round ends, so the lambda holds its own copy of
        // the details.
        m_root.host.script(mailChannel, "compose", FakeHost::Answer::by([details](const platform::MethodCall&) {
            return platform::Reply::error(QStringLiteral("MAIL_FAILED"), QStringLiteral("no mail program"), details);
        }));
        tapItem(window(), findItem(dialog, "btn:report"));
        QTRY_COMPARE(m_reports.size(), 1);
        QCOMPARE(QString::fromStdString(m_reports[0].message), QStringLiteral("Sending email was failed"));
        // Waits until the failure has reached the host before looking for a toast; checking
        // earlier would pass simply because nothing had happened yet.
        QTRY_COMPARE(m_root.host.calls(AppRootFixture::loggingChannel, QStringLiteral("logException")).size(), 1);
        if (shown) {
            m_root.skipTapGuard(); // the kit's button takes no second tap within 750 ms
            QVERIFY2(!failToast(), qPrintable(textOf(findItem(failToast(), "toastText"))));
        } else {
            QVERIFY(waitUntil([&] { return failToast() != nullptr; }));
            // Needed for the tap on Report that follows the loop, which would otherwise fall
            // within the button's guard time.
            m_root.skipTapGuard();
        }
        // The same item must still be on top: a failed mail neither closes the dialog nor puts
        // another one over it.
        QCOMPARE(topDialog(root()), dialog);
    }
    // Back to collecting only, so later reports raise no toast and send no logException call.
    platform::setErrorSink([this](const platform::ErrorReport& report) { m_reports << report; });

    m_root.host.script(mailChannel, "compose", FakeHost::Answer::with(QStringLiteral("/outbox/1.eml")));
    tapItem(window(), findItem(dialog, "btn:report"));
    QTRY_VERIFY(!topDialog(root()));
    const auto mails = m_root.host.calls(mailChannel, QStringLiteral("compose"));
    // The calls were last cleared at the start of the second round, so this counts that round's
    // failed attempt and the one that succeeded: 1 + 1 = 2.
    QCOMPARE(mails.size(), 2);
    const QCborMap mail = mails.last().arguments.toMap();
    QVERIFY(mail.value(QStringLiteral("subject")).toString().endsWith(QLatin1String(" (Backup issue)")));
    QVERIFY(mail.value(QStringLiteral("subject")).toString().startsWith(QLatin1String("Penwick-")));
    // Ties the mail to the failure: the text thrown by the action stands after a closing bracket
    // and a blank line.
    QVERIFY(mail.value(QStringLiteral("body")).toString().contains(QLatin1String("]\n\nthe cloud went away\n")));
    QVERIFY(trackedEvents().contains(QStringLiteral("BackupProcessingErrorReport")));

    // Retry runs the whole action again; this time it succeeds and no dialog follows.
    runs = 0;
    // With the counter back at 0, the first run throws again and brings up a new dialog for Retry.
    platform::spawn(backup::backupErrorWrapper(action));
    dialog = waitForDialog("backupError");
    QVERIFY(dialog);
    tapItem(window(), findItem(dialog, "btn:retry"));
    // Two runs: the one that failed and the one started by Retry.
    QTRY_COMPARE(runs, 2);
    QTRY_VERIFY(!topDialog(root()));
    QVERIFY(trackedEvents().contains(QStringLiteral("BackupProcessingErrorRetry")));
}

void TestBackupDialogsView::gallery_data() {
    QTest::addColumn<QString>("themeName");
    QTest::addColumn<QString>("name");
    // Two themes with nine dialogs each give 18 rows. A row such as "progress_pink" has the same
    // ending as its picture, backup_dialog_progress_pink.
    for (const QString themeName : {"pink", "pink_dark"})
        for (const char* name : {"progress", "success", "auto_offline", "icloud", "fail", "data", "text",
                                 "text_with_cancel", "error"})
            QTest::addRow("%s_%s", name, qPrintable(themeName)) << themeName << QString::fromLatin1(name);
}

void TestBackupDialogsView::gallery() {
    QFETCH(QString, themeName);
    QFETCH(QString, name);
    useTheme(themeName);
    auto& strings = backup::BackupDependencies::get().strings();
    if (name == "progress" || name == "success") {
        // The success picture is reached as in use: the dialog opens in progress and is then moved
        // on, since openProgressDialog starts there.
        backup::LoadStateDialogState* state = openProgressDialog();
        if (name == "success")
            state->setProcessState(S::success);
    } else if (name == "auto_offline") {
        platform::spawn(backup::showAutoBackupErrorDialog(S::errorNoInternet));
    } else if (name == "icloud") {
        platform::spawn(backup::showICloudConnectionOrPermissionDialog());
    } else if (name == "fail") {
        platform::spawn(backup::showBackupRestoreErrorDialog());
    } else if (name == "data") {
        platform::spawn(backup::showBackupDialog(backup::BackupDialogUrls::backupDataDialog(),
                                                 {{"title", strings.backupDataDialogTitle()},
                                                  {"description", strings.backupDataDialogDescription()},
                                                  {"actionText", strings.backUpShort()}}));
    } else if (name == "text") {
        platform::spawn(backup::showBackupDialog(backup::BackupDialogUrls::textDialog(),
                                                 {{"title", strings.restoreData()},
                                                  {"text", strings.restoreDataDialogDescription()},
                                                  {"positiveText", strings.restore()}}));
    } else if (name == "text_with_cancel") {
        platform::spawn(backup::showBackupDialog(backup::BackupDialogUrls::textDialogWithCancel(),
                                                 {{"title", strings.replaceEntries()},
                                                  {"text", strings.replaceDataDialogDescription()},
                                                  {"positiveText", strings.replace()}}));
    } else {
        // The co_return is never reached, but without it the lambda would not be a coroutine, and
        // the exception would leave the call itself instead of being kept in the task.
        backup::WrappedAction failing = []() -> QCoro::Task<void> {
            throw platform::Exception("failed");
            co_return;
        };
        platform::spawn(backup::backupErrorWrapper(failing));
    }
    // Every branch above only starts its dialog, so the picture has to wait until the card is
    // there.
    QVERIFY(waitUntil([&] { return findItem(topDialog(root()), "dialogCard"); }));
    const QImage shot = saveScreenshot(window(), QStringLiteral("backup_dialog_%1_%2").arg(name, themeName));
    QQuickItem* card = findItem(topDialog(root()), "dialogCard");
    // Samples the card at mid-width, 4 units above its bottom edge; a card of 300 by 200 gives the
    // point (150, 196) within it. The scene point is used directly as a pixel position, so the
    // picture must have one pixel per scene unit. A lightness below 128 counts as dark.
    const QPointF inside = card->mapToScene(QPointF(card->width() / 2, card->height() - 4));
    // The card is on the theme's floor-2 colour: light or dark as the theme is.
    QCOMPARE(shot.pixelColor(inside.toPoint()).lightness() < 128, themeNamed(themeName).isDark());
}

// The engine's events as the host receives them.
void TestBackupDialogsView::analyticsEvents_data() {
    using Call = std::function<void(backup::BackupAnalytics&)>;
    // Each row holds the engine call itself as a function, so one test body can cover methods with
    // different arguments.
    QTest::addColumn<Call>("call");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("params"); // the parameters as JSON
    QTest::newRow("time to backup") << Call([](auto& a) { a.timeToBackupShow(); }) << "BackupTimeToBackupShow" << "{}";
    QTest::newRow("create shown") << Call([](auto& a) { a.createDialogShow("onboarding"); }) << "BackupCreateDialogShow"
                                  << R"({"from":"onboarding"})";
    QTest::newRow("error") << Call([](auto& a) { a.processingErrorAppeared("errorNoSpace"); })
                           << "BackupProcessingErrorAppeared" << R"({"error":"errorNoSpace"})";
    // The method takes no argument here, yet the event carries "from": "settings"; the value is
    // filled in on the way to the host.
    QTest::newRow("restore shown") << Call([](auto& a) { a.restoreDialogShow(); }) << "BackupRestoreDialogShow"
                                   << R"({"from":"settings"})";
    QTest::newRow("restore cancel") << Call([](auto& a) { a.backupRestoreDataCancel(); }) << "BackupRestoreDataCancel"
                                    << R"({"from":"replace"})";
    QTest::newRow("auto backup") << Call([](auto& a) { a.autoBackupClick(false); }) << "SettingsAutoBackupClick"
                                 << R"({"enabled":false})";
    QTest::newRow("reminder close") << Call([](auto& a) { a.reminderClose(true, 14); })
                                    << "SettingsMyDataBackupReminderClose" << R"({"enabled":true,"period":14})";
    QTest::newRow("now") << Call([](auto& a) { a.backupNowClick(); }) << "SettingsMyDataBackupNowClick" << "{}";
}

void TestBackupDialogsView::analyticsEvents() {
    using Call = std::function<void(backup::BackupAnalytics&)>;
    QFETCH(Call, call);
    QFETCH(QString, name);
    QFETCH(QString, params);
    // The app may have sent events of its own by now, so the check is for one more than before,
    // not for a fixed number.
    const qsizetype before = m_root.host.calls(AppRootFixture::loggingChannel, "trackEvent").size();
    call(backup::BackupDependencies::get().analytics());
    QTRY_COMPARE(m_root.host.calls(AppRootFixture::loggingChannel, "trackEvent").size(), before + 1);
    const QCborMap sent = m_root.host.calls(AppRootFixture::loggingChannel, "trackEvent").last().arguments.toMap();
    QCOMPARE(sent.value(QStringLiteral("name")).toString(), name);
    // QJsonObject sorts its keys, so the expected text must list them alphabetically, as in
    // "enabled" before "period", whatever order the host received them in.
    QCOMPARE(QString::fromUtf8(QJsonDocument(sent.value(QStringLiteral("params")).toMap().toJsonObject())
                                   .toJson(QJsonDocument::Compact)),
             params);
}

void TestBackupDialogsView::adapterTexts() {
    const auto& strings = backup::BackupDependencies::get().strings();
    QCOMPARE(strings.gotIt(), QStringLiteral("Got it!"));
    QCOMPARE(strings.text(QStringLiteral("backupICloudIsChooseICloudDrive")), QStringLiteral("Choose iCloud > iCloud Drive"));
    // An unknown key gives an empty text, neither an error nor the key itself.
    QCOMPARE(strings.text(QStringLiteral("noSuchKey")), QString());
    QCOMPARE(strings.ok(), QStringLiteral("OK"));
    // Only the language, without the country: "en", not "en_US".
    QCOMPARE(strings.languageCode(), QStringLiteral("en"));
    const auto colors = backup::BackupDependencies::get().theme().colors();
    QVERIFY(colors.primary.isValid() && colors.scrim.isValid() && colors.backgroundFloor2.isValid());
    QCOMPARE(backup::BackupDependencies::get().theme().getH5SemiBold().fontFamily, QStringLiteral("Nunito"));
    QCOMPARE(backup::BackupDependencies::get().theme().getH5SemiBold().fontSize, 20.0);
}

// The same time, 21:00, is written by the habits of the locale: "9:00 PM" for en_US and "21:00"
// for de_DE.
void TestBackupDialogsView::reminderTime_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");
    QTest::newRow("12-hour") << "en_US" << "9:00 PM";
    QTest::newRow("24-hour") << "de_DE" << "21:00";
}

void TestBackupDialogsView::reminderTime() {
    QFETCH(QString, locale);
    QFETCH(QString, text);
    LocalizationScope::load(LocaleId::parse(locale));
    // Locale data may put a narrow no-break space (U+202F) before PM. It is turned into a plain
    // space so the row can be written with one; the 24-hour text has none and stays as it is.
    QCOMPARE(DateFormatter::toHoursAndMinutes(QTime(21, 0)).replace(QChar(0x202F), u' '), text);
    // The loaded locale holds beyond this test, so US English is put back for the cases after it,
    // whose expected texts are English.
    LocalizationScope::load(LocaleId(QStringLiteral("en"), QStringLiteral("US")));
}

QTEST_MAIN(TestBackupDialogsView)
#include "tst_backup_dialogs_view.moc"

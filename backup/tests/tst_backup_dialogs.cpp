/*
 * Drives the backup dialogs' state objects directly, with no window on screen, and checks the
 * texts, buttons, events and actions that a process state or a failure leads to. Each case starts
 * with new doubles, an emptied key-value store and a new model. The host end of a messenger pair
 * plays the mail program, so reports are collected in a list or made to fail. Actions that follow
 * a state change are queued, so the cases let the event loop run before they look at the results.
 */
#include "backup_test_doubles.h"

#include <QCborMap>
#include <QTest>
#include <QPointer>
#include <backup/logic/backup_model.h>
#include <backup/logic/base/backup_fields.h>
#include <backup/ui/dialogs/backup_dialogs.h>
#include <backup/ui/dialogs/backup_error_dialog_state.h>
#include <backup/ui/dialogs/load_state_dialog_state.h>
#include <channels/messenger.h>
#include <channels/method_channel.h>
#include <locator/service_locator.h>
#include <storage/key_value_store.h>

#include <cloud/tests/cloud_test_support.h>

using namespace backup;
using namespace backup::testing;
using S = BackupProcessState;
using cloudtest::runSync;

// The engine's dialog logic against recording doubles of the app's navigator, toast and analytics.
class TestBackupDialogs : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The dependencies are in place before the model is created, and the app's default messenger
    // is set before a dialog can send mail through it.
    void init() {
        BackupDependencies::resetForTests();
        runSync(platform::KeyValueStore::shared()->clear());
        m_deps = std::make_shared<FakeDependencies>();
        BackupDependencies::setDependencies(m_deps);
        m_model = std::make_unique<BackupModel>();
        m_messengers = std::make_unique<platform::MessengerPair>();
        // Only a raw pointer is handed over, so the pair has to outlive its use; cleanup() takes
        // the pointer back before it destroys the pair.
        platform::Messenger::setAppDefault(m_messengers->app.get());
        m_mail = std::make_unique<platform::MethodChannel>(QStringLiteral("com.oakhollow.diary/mail"),
                                                           m_messengers->host.get());
        m_mails.clear();
        // The test object is shared by all cases, so a failure asked for by one of them has to be
        // switched off for the next.
        m_mailFails = false;
        // Plays the host: it records the arguments and answers with a path, or throws. m_mailFails
        // is read when a mail is sent, so a case can still set it after init().
        m_mail->setSyncMethodCallHandler([this](const platform::MethodCall& call) -> QCborValue {
            if (m_mailFails)
                throw platform::PlatformException(QStringLiteral("MAIL_FAILED"), QStringLiteral("no mail program"));
            m_mails << call.arguments.toMap();
            return QStringLiteral("/outbox/x.eml");
        });
    }
    // Takes things down from the user to the used: first the default pointer, then the mail
    // channel, which was built on the host messenger, and only then the pair itself.
    void cleanup() {
        platform::Messenger::setAppDefault(nullptr);
        m_mail.reset();
        m_messengers.reset();
        m_model.reset();
    }

    void progressDialogFollowsTheState_data();
    void progressDialogFollowsTheState();
    void progressDialogButton();
    void cloudErrorDialogContent_data();
    void cloudErrorDialogContent();
    void errorStateHandling_data();
    void errorStateHandling();
    void wrapperRetriesAndReports();
    void reportFailureKeepsTheDialog();

private:
    std::shared_ptr<FakeDependencies> m_deps;
    std::unique_ptr<BackupModel> m_model;
    std::unique_ptr<platform::MessengerPair> m_messengers;
    std::unique_ptr<platform::MethodChannel> m_mail;
    QList<QCborMap> m_mails;
    bool m_mailFails = false;
};

// The texts and the action are independent of each other: without a success layout the dialog
// keeps "Creating" and "cancel", yet the success action still runs. Interruption changes nothing
// and runs nothing.
void TestBackupDialogs::progressDialogFollowsTheState_data() {
    QTest::addColumn<S>("state");
    QTest::addColumn<bool>("successLayout");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("ran"); // the action run after the frame
    QTest::newRow("in progress") << S::inProgress << true << "Creating" << "cancel" << "";
    QTest::newRow("success") << S::success << true << "completedSuccessfully" << "ok" << "success";
    QTest::newRow("success, no success layout") << S::success << false << "Creating" << "cancel" << "success";
    QTest::newRow("interrupted") << S::interrupted << true << "Creating" << "cancel" << "";
    // Makes one row for each of the five error states, named after its analytics name. The dialog
    // itself looks the same for all of them; only the state passed to the error action differs.
    for (S error : {S::errorNoInternet, S::errorNoSpace, S::errorUnknown, S::errorFileNotFound,
                    S::errorICloudConnectionOrPermission})
        QTest::newRow(qPrintable(analyticsName(error)))
            << error << true << "Creating" << "cancel" << QStringLiteral("error:") + analyticsName(error);
}

// Starts the dialog with no state given, then sets one and looks twice: right away for the texts,
// and after the event loop has run for the action.
void TestBackupDialogs::progressDialogFollowsTheState() {
    QFETCH(S, state);
    QFETCH(bool, successLayout);
    QFETCH(QString, text);
    QFETCH(QString, button);
    QFETCH(QString, ran);
    QStringList actions;
    LoadStateDialogState::Options options;
    options.text = QStringLiteral("Creating");
    options.successLayout = successLayout;
    options.errorAction = [&](S s) { actions << QStringLiteral("error:") + analyticsName(s); };
    options.successAction = [&] { actions << QStringLiteral("success"); };
    LoadStateDialogState dialog(options);
    // Gives an action queued by the constructor its chance to run; there must be none.
    QCoreApplication::processEvents();
    QVERIFY(actions.isEmpty());
    dialog.setProcessState(state);
    QCOMPARE(dialog.text(), text);
    QCOMPARE(dialog.buttonText(), button);
    QCOMPARE(dialog.showsSuccess(), button == QLatin1String("ok"));
    // Nothing runs inside the build itself, only after the frame.
    QVERIFY(actions.isEmpty());
    // Runs the queued action. The joined list is compared as a whole, so an action that ran twice
    // would give "success,success" and fail.
    QCoreApplication::processEvents();
    QCOMPARE(actions.join(u','), ran);
}

// The same button means cancel while the backup runs and OK once it has succeeded. Only the OK tap
// sends an event, and only if a source was given.
void TestBackupDialogs::progressDialogButton() {
    int cancelled = 0;
    int oked = 0;
    LoadStateDialogState::Options options;
    options.cancelAction = [&] { ++cancelled; };
    options.analyticsSource = QStringLiteral("settings");
    LoadStateDialogState dialog(options);
    dialog.tapButton();
    QCOMPARE(cancelled, 1);
    QVERIFY(m_deps->analyticsDouble.events.isEmpty());
    dialog.setProcessState(S::success);
    dialog.tapButton(); // no OK action: closes the dialog
    QCOMPARE(m_deps->widgetsDouble.closed, 1);
    QCOMPARE(m_deps->analyticsDouble.events, QStringList{"successDialogOk:settings"});

    options.okAction = [&] { ++oked; };
    options.analyticsSource.clear();
    // Starts in the success state, so the first tap is already an OK tap.
    LoadStateDialogState withOk(options, S::success);
    withOk.tapButton();
    QCOMPARE(oked, 1);
    // Still 1 from the first dialog: a given OK action replaces the closing, so that action has to
    // close the dialog itself if it should go.
    QCOMPARE(m_deps->widgetsDouble.closed, 1);
    QCOMPARE(m_deps->analyticsDouble.events.size(), 1); // no source: no event
    QCOMPARE(cancelled, 1);
}

// Only the cloud error comes with help rows and the "gotIt" button. It is listed for automatic and
// manual backups because its title and description depend on which of them failed.
void TestBackupDialogs::cloudErrorDialogContent_data() {
    QTest::addColumn<S>("state");
    QTest::addColumn<bool>("autoBackup");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("description");
    QTest::addColumn<int>("helpRows");
    QTest::addColumn<QString>("button");
    QTest::newRow("offline") << S::errorNoInternet << true << "autoBackupErrorDialogTitle"
                             << "autoBackupErrorDialogDescriptionNoInternet" << 0 << "ok";
    QTest::newRow("no space") << S::errorNoSpace << true << "autoBackupErrorDialogTitle" << "diskFullIn" << 0 << "ok";
    QTest::newRow("cloud, auto") << S::errorICloudConnectionOrPermission << true << "autoBackupErrorDialogTitle"
                                 << "autoBackupErrorDialogDescriptionICloudError" << 4 << "gotIt";
    QTest::newRow("cloud, manual") << S::errorICloudConnectionOrPermission << false
                                   << "backupICloudIsNotAvailableTitle" << "backupICloudIsNotAvailableDescription" << 4
                                   << "gotIt";
    QTest::newRow("unknown") << S::errorUnknown << true << "autoBackupErrorDialogTitle" << "exceptionMessage" << 0
                             << "ok";
}

void TestBackupDialogs::cloudErrorDialogContent() {
    QFETCH(S, state);
    QFETCH(bool, autoBackup);
    QFETCH(QString, title);
    QFETCH(QString, description);
    QFETCH(int, helpRows);
    QFETCH(QString, button);
    const CloudErrorContent content = cloudErrorContent(state, autoBackup);
    QCOMPARE(content.title, title);
    QCOMPARE(content.description, description);
    QCOMPARE(content.helpRows.size(), helpRows);
    // Guarded because first() must not be called on an empty list.
    if (helpRows)
        QCOMPARE(content.helpRows.first(), QStringLiteral("backupICloudGoToIPhoneSettings"));
    QCOMPARE(content.button, button);
}

// Three kinds of answer: being offline gives a toast only; no space, a missing file and a cloud
// error give a dialog and leave the page; an unknown error and an interruption show nothing here.
void TestBackupDialogs::errorStateHandling_data() {
    QTest::addColumn<S>("state");
    QTest::addColumn<QString>("dialog");     // file name of the dialog shown, "" for none
    QTest::addColumn<QString>("dialogTitle");
    QTest::addColumn<QStringList>("toasts");
    QTest::addColumn<bool>("popped");
    QTest::newRow("offline") << S::errorNoInternet << "" << "" << QStringList{"internetConnectionProblemsMessage"}
                             << false;
    QTest::newRow("no space") << S::errorNoSpace << "BackupFailDialog.qml" << "backupError"
                              << QStringList{} << true;
    QTest::newRow("not found") << S::errorFileNotFound << "BackupFailDialog.qml" << "backupsNotAvailable"
                               << QStringList{} << true;
    QTest::newRow("cloud") << S::errorICloudConnectionOrPermission << "BackupErrorDialogWithCloudIcon.qml"
                           << "backupICloudIsNotAvailableTitle" << QStringList{} << true;
    QTest::newRow("unknown") << S::errorUnknown << "" << "" << QStringList{} << false;
    QTest::newRow("interrupted") << S::interrupted << "" << "" << QStringList{} << false;
}

// Some effects are the same for every row: one event with the state's name, one closed dialog and
// a state set back to success. The dialog, the toast and the pop depend on the row.
void TestBackupDialogs::errorStateHandling() {
    QFETCH(S, state);
    QFETCH(QString, dialog);
    QFETCH(QString, dialogTitle);
    QFETCH(QStringList, toasts);
    QFETCH(bool, popped);
    // Written through the registry's field and read through the model, which shows that both work
    // on the same value.
    BackupDependencies::registry().get<BackupProcessStateField>()->setValue(state);
    QCOMPARE(m_model->processState(), state);
    int pops = 0;
    runSync(handleBackupErrorState(*m_model, state, [&] { ++pops; }));
    QCOMPARE(m_deps->analyticsDouble.events, QStringList{QStringLiteral("processingErrorAppeared:") + analyticsName(state)});
    QCOMPARE(m_deps->widgetsDouble.closed, 1); // the progress dialog
    const auto& shown = m_deps->widgetsDouble.shown;
    QCOMPARE(shown.size(), dialog.isEmpty() ? 0u : 1u);
    if (!dialog.isEmpty()) {
        QCOMPARE(shown[0].first.fileName(), dialog);
        QCOMPARE(shown[0].second.value(QStringLiteral("title")).toString(), dialogTitle);
    }
    QCOMPARE(m_deps->toastDouble.toasts, toasts);
    QCOMPARE(pops, popped ? 1 : 0);
    // The state is reset once handled, so the error doesn't stay behind in the model.
    QCOMPARE(m_model->processState(), S::success);
}

// Follows one failure all the way: the action throws, the error dialog opens, a report is sent,
// and a retry runs the action again, this time with success.
void TestBackupDialogs::wrapperRetriesAndReports() {
    // The dialog stores the running version as "versionApp" when it opens; the subject reads it.
    QCoreApplication::setApplicationVersion(QStringLiteral("3.1"));
    int runs = 0;
    WrappedAction action = [&runs]() -> QCoro::Task<void> {
        // Throws on the first run only, so the retry has a run that succeeds.
        if (++runs == 1)
            throw platform::Exception("cloud exploded");
        // Makes the lambda a coroutine, so the exception travels in the returned task and comes
        // out where the wrapper awaits it, not at the call itself.
        co_return;
    };
    // Keeps the dialog open after it is shown, so that its state object can be used until
    // release() is called further down.
    m_deps->widgetsDouble.holdOpen = true;
    m_deps->widgetsDouble.releaser.setSingleShot(true);
    // Ends normally although the action threw: the wrapper turns the failure into a dialog and
    // doesn't pass it on.
    runSync(backupErrorWrapper(action));
    QCOMPARE(runs, 1);
    auto& shown = m_deps->widgetsDouble.shown;
    QTRY_COMPARE(shown.size(), 1u); // once the progress dialog's own error handling has run
    QCOMPARE(shown[0].first.fileName(), QStringLiteral("BackupErrorDialog.qml"));
    // A QPointer becomes null when its object is destroyed, which is how the end of this case can
    // tell that the state is gone.
    QPointer<BackupErrorDialogState> state =
        qobject_cast<BackupErrorDialogState*>(shown[0].second.value(QStringLiteral("dialogState")).value<QObject*>());
    QVERIFY(state);
    QVERIFY(state->errorText().startsWith(QLatin1String("cloud exploded\n")));
    QVERIFY(state->errorText().size() > QStringLiteral("cloud exploded\n").size()); // the stack follows

    runSync(state->sendReport());
    QCOMPARE(m_mails.size(), 1);
    QCOMPARE(platform::KeyValueStore::shared()->getString(QStringLiteral("versionApp")), QStringLiteral("3.1"));
    QCOMPARE(m_mails[0].value(QStringLiteral("subject")).toString(), QStringLiteral("Penwick-3.1 (Backup issue)"));
    const QString body = m_mails[0].value(QStringLiteral("body")).toString();
    QVERIFY(body.startsWith(QStringLiteral("PLEASE DON\u2019T REMOVE - [")));
    QVERIFY(body.contains(QStringLiteral("]\n\ncloud exploded\n")));
    QVERIFY(!m_mails[0].contains(QStringLiteral("to"))); // the host addresses its support address
    QCOMPARE(m_deps->widgetsDouble.closed, 1);

    state->retry();
    QCOMPARE(m_deps->widgetsDouble.closed, 2);
    // Checked with no event loop turn in between, so retry() starts the action within the call.
    QCOMPARE(runs, 2);
    QTest::qWait(20); // a while with nothing to wait for: no new dialog may show in it
    QCOMPARE(shown.size(), 1u); // the second run succeeded: no new dialog
    // The whole list is compared: on this path just the report and the retry are recorded, without
    // a "processingErrorAppeared" event.
    QCOMPARE(m_deps->analyticsDouble.events,
             (QStringList{"backupProcessingErrorReport", "backupProcessingErrorRetry"}));
    // Once closed, the dialog's state goes.
    m_deps->widgetsDouble.release();
    QTRY_VERIFY(!state);
}

// A report that can't be sent must leave the dialog open, so that the user can still try again.
void TestBackupDialogs::reportFailureKeepsTheDialog() {
    m_mailFails = true;
    BackupErrorDialogState state(QStringLiteral("boom"), [] {});
    QString failure;
    try {
        runSync(state.sendReport());
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    // The caller gets this general text; the mail program's own "no mail program" isn't passed on.
    QCOMPARE(failure, QStringLiteral("Sending email was failed"));
    QCOMPARE(m_deps->widgetsDouble.closed, 0);
}

QTEST_GUILESS_MAIN(TestBackupDialogs)
#include "tst_backup_dialogs.moc"

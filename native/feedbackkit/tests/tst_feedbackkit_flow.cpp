/*
 * Drives the real feedback screens with mouse and key events, from the topic list to the finished
 * mail, and checks what comes out at the far end. Recorders stand in for the process-wide mail
 * composer, link opener, alert and logger; init replaces the first three before each test. A test
 * calls start() to show a manager, moves on with choose() and type(), then reads the recorders and
 * the host's calls. It holds the returned manager meanwhile, because the screens are reached
 * through it.
 */
#include "../../eventtrail/tests/recording_logger.h"
#include "app/url_opener.h"
#include "event_trail.h"
#include "feedback_fixture.h"
#include "feedback_screen_steps.h"
#include "user_feedback_manager.h"

#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTest>

using namespace feedbackkit;
using feedbackkit::testing::choose;
using feedbackkit::testing::expectedDiagnosticLine;
using feedbackkit::testing::installApp;

namespace {

// Serves as both the manager's delegate and the additional mail delegate. Its recipient and body
// text turn up in the drafts, after the configured ones. The subject addition keeps its default of
// none, so the subject in the message is just the configured one.
class Host : public QObject, public UserFeedbackManagerDelegate, public AdditionalMailFeedbackDelegate {
public:
    // Outcomes in the order they arrive. Tests compare the whole list, so an outcome reported
    // twice fails as well as a missing one.
    QStringList calls;
    void userFeedbackManagerDidCancel(UserFeedbackManager&) override { calls << "cancel"; }
    void userFeedbackManagerDidComplete(UserFeedbackManager&) override { calls << "complete"; }
    std::optional<QStringList> additionalMailToRecipients() const override { return QStringList{"diary@oakhollow.example"}; }
    std::optional<QString> additionalMailBodyContent() const override { return QString("[host 7]"); }
};

// Dismisses itself inside present(), so no alert is left open when the click that caused it
// returns.
class RecordingAlert : public MailUnavailableAlertPresenter {
public:
    QStringList shown;
    void present(QObject*, const QString& title, const QString&, const QString&, std::function<void()> dismissed) override {
        shown << title;
        // An empty std::function throws when called, hence the test first.
        if (dismissed)
            dismissed();
    }
};

// A scheme whose hint and text share one colour.
class SameColours : public UserFeedbackAppearanceLight {
public:
    // With equal colours, a field that told hint from message by colour would take the user's own
    // text for the hint. composeHint relies on this.
    QColor placeholderColor() const override { return textColor(); }
};

// The temporary folder is used only when the variable is unset. mkpath also succeeds when the
// folder is already there, so repeated runs write to the same place.
QString outputFolder() {
    const QString root = qEnvironmentVariable("DIARY_TEST_OUTPUT", QDir::tempPath()) + "/feedbackkit";
    QDir().mkpath(root);
    return root;
}

// Types as a user would. The click goes to the viewport because that is where a scroll area
// receives mouse events. Events are processed before the keys are sent, so that what the field
// does on gaining focus, such as clearing the hint, is done by then.
void type(FeedbackComposeViewController* compose, const QString& text) {
    QTest::mouseClick(compose->feedbackTextView()->viewport(), Qt::LeftButton);
    compose->feedbackTextView()->setFocus();
    QCoreApplication::processEvents();
    QTest::keyClicks(compose->feedbackTextView(), text);
}

} // namespace

// Qt Test runs initTestCase once, then init before each test function and before each data row.
// The logger therefore lasts for the whole run, while the composer, the opener, the alert and the
// presenter window are new for each test.
class TestFeedbackKitFlow : public QObject {
    Q_OBJECT

    std::unique_ptr<QWidget> m_presenter;
    // Shared by the tests, so its counts keep growing. Compare with a reading taken earlier in the
    // same test, not with a fixed number.
    std::shared_ptr<RecordingLogger> m_logger;
    std::shared_ptr<RecordingMailComposer> m_composer;
    std::shared_ptr<corekit::RecordingUrlOpener> m_opener;
    std::shared_ptr<RecordingAlert> m_alert;
    // Reused by each test and outlives the managers, which are locals of the test functions. init
    // empties its calls.
    Host m_host;

    // Shows a manager wired to the host and returns it to the caller, who owns it. The reasons
    // decide what the first topic does: with an empty list it opens the compose screen at once,
    // with a filled one it opens the second list first.
    std::unique_ptr<UserFeedbackManager> start(std::vector<UserFeedbackReasonPtr> reasons = {},
                                               AppearancePtr appearance = std::make_shared<UserFeedbackAppearanceLight>()) {
        auto manager = std::make_unique<UserFeedbackManager>(std::move(reasons), std::move(appearance));
        manager->setDelegate(&m_host);
        manager->setExternalMailFeedbackDelegate(&m_host);
        manager->showFeedback(m_presenter.get());
        // Lets the window finish showing before a test aims clicks at row positions.
        QCoreApplication::processEvents();
        return manager;
    }
    // Gives null when the screen on top is of another kind, which is why several tests verify the
    // result before using it.
    FeedbackComposeViewController* composeScreen(UserFeedbackManager& manager) {
        return qobject_cast<FeedbackComposeViewController*>(manager.feedbackNavigationController()->topViewController());
    }

private Q_SLOTS:
    void initTestCase() {
        m_logger = std::make_shared<RecordingLogger>();
        eventtrail::EventTrail::setEventTrail(m_logger);
    }
    // Rebuilds what a test may change, such as the composer's answer, its canSend flag or the
    // installed store id, so that no test depends on the one before it.
    void init() {
        installApp();
        m_presenter = std::make_unique<QWidget>();
        m_presenter->resize(390, 844);
        m_presenter->show();
        m_composer = std::make_shared<RecordingMailComposer>();
        MailComposer::install(m_composer);
        m_opener = std::make_shared<corekit::RecordingUrlOpener>(QSet<QString>{"https"});
        corekit::UrlOpener::install(m_opener);
        m_alert = std::make_shared<RecordingAlert>();
        MailUnavailableAlertPresenter::install(m_alert);
        m_host.calls.clear();
    }

    // From the topic to a message in the outbox, with the diagnostic line and the topic's code.
    void fullFlowToTheOutbox() {
        QTemporaryDir dir;
        // Takes the place of the recorder from init, so this test reads a message file from a real
        // outbox instead of a draft in memory.
        auto desktop = std::make_shared<DesktopMailComposer>(dir.filePath("outbox"), false);
        MailComposer::install(desktop);
        // Read before start(), because earlier tests have logged the same event. The check after
        // it then proves that showing the screens logs it exactly once.
        const int logged = m_logger->calls().count("event FeedbackScreenOpen");
        auto manager = start();
        QCOMPARE(m_logger->calls().count("event FeedbackScreenOpen"), logged + 1);
        auto* navigation = manager->feedbackNavigationController();
        QVERIFY(navigation->isPresented());
        QCOMPARE(navigation->windowModality(), Qt::WindowModal);
        auto* top = manager->topLevelFeedbackController();
        QCOMPARE(top->titleLabel()->text(), QString("How can we help you?"));
        QCOMPARE(top->reasons().size(), std::size_t(4));
        QVERIFY(!top->nextButton()->isEnabled());
        QCOMPARE(top->nextButton()->text(), QString("NEXT"));

        // Row 0 leads straight to the compose screen here because start() was given no reasons.
        choose(top, 0);
        auto* compose = composeScreen(*manager);
        QVERIFY(compose);
        QCOMPARE(compose->titleLabel()->text(), QString("How can we help you?"));
        QCOMPARE(compose->sendButton()->text(), QString("SEND"));
        QVERIFY(!compose->sendButton()->isEnabled());
        const QString text = "The calendar skips a day.";
        type(compose, text);
        QVERIFY(compose->sendButton()->isEnabled());
        QTest::mouseClick(compose->sendButton(), Qt::LeftButton);
        QCoreApplication::processEvents();

        QCOMPARE(manager->enteredText(), text);
        const QStringList files = QDir(dir.filePath("outbox")).entryList(QDir::Files);
        QCOMPARE(files.size(), 1);
        QFile file(desktop->lastMessagePath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray eml = file.readAll();
        // The line breaks on both sides make this match a whole header line. It also fixes the
        // order: the configured recipient first, then the one the host adds.
        QVERIFY(eml.contains("\r\nTo: support@oakhollow.example, diary@oakhollow.example\r\n"));
        QVERIFY(eml.contains("\r\nSubject: Penwick-3.2.1\r\n"));
        // The blank line after this header is where the encoded text begins. There are no
        // attachments in this mail, so the rest of the file is the body.
        const QByteArray marker = "Content-Transfer-Encoding: base64\r\n\r\n";
        QByteArray base64 = eml.mid(eml.indexOf(marker) + marker.size());
        base64.replace("\r\n", "");
        const QString body = QString::fromUtf8(QByteArray::fromBase64(base64));
        // The send time can't be known in advance, so it is read back from the body. The captured
        // text is used twice: for the age check and to build the expected line.
        const auto date = QRegularExpression("\\]\\[(\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d)\\]").match(body);
        QVERIFY(date.hasMatch());
        const QDateTime when = QLocale().toDateTime(date.captured(1), "dd.MM.yyyy HH:mm:ss");
        // The age may differ by less than two minutes in either direction, which leaves room for a
        // slow machine.
        QVERIFY(qAbs(when.secsTo(QDateTime::currentDateTime())) < 120);
        // Spells out the order of the body: diagnostic line, "[F]", the code of the chosen topic,
        // the host's addition, an empty line, then the typed text. IEAI is the code of the first
        // topic.
        QCOMPARE(body, expectedDiagnosticLine("3.2.1", "17", date.captured(1), "FV") + "[F][IEAI][host 7]\n\n" + text);
        // Repeats the start with literal text, so that a mistake shared with the fixture's helper
        // would still show.
        QVERIFY(body.startsWith("\nPLEASE DON'T REMOVE - [3.2.1, 17]["));
        // The stack is gone and the host told.
        QVERIFY(!navigation->isPresented());
        QCOMPARE(m_host.calls, QStringList{"complete"});
    }

    // Takes the longer way, through the list of issues. The given reasons are TDLM, TFIN, ICTU and
    // TAIM in that order, so row 1 of the second list is TFIN.
    void issueChosenOnTheSecondList() {
        auto manager = start(UserFeedbackReason::allGlobalExceptOtherAndAdsReasons());
        choose(manager->topLevelFeedbackController(), 0);
        auto* issues = manager->issuesFeedbackController();
        QVERIFY(issues);
        QCOMPARE(manager->feedbackNavigationController()->topViewController(), issues);
        QCOMPARE(issues->titleLabel()->text(), QString("What is the issue?"));
        QVERIFY(manager->feedbackNavigationController()->backButton()->isVisible());
        saveScreens(*manager->feedbackNavigationController(), "issues");
        choose(issues, 1);
        auto* compose = composeScreen(*manager);
        // For an issue the compose screen carries the issue's own text as its title, not the
        // general question.
        QCOMPARE(compose->titleLabel()->text(), QString("A feature I need is missing"));
        type(compose, "Export to PDF");
        QTest::mouseClick(compose->sendButton(), Qt::LeftButton);
        // No events are processed between the click and this check, so the draft must be handed
        // over within the click itself.
        QCOMPARE(m_composer->drafts.size(), 1);
        // Only the issue's code stands in the body; the code of the topic chosen before it does
        // not appear.
        QVERIFY(m_composer->drafts[0].body.endsWith("][FV][F][TFIN][host 7]\n\nExport to PDF"));
        QCOMPARE(manager->selectedReasonLogName(), QString("TFIN"));
    }

    // After Next the message field has the keys: what is typed goes in, in place of the hint,
    // which stays until then.
    void composeTakesTheKeysAtOnce() {
        auto manager = start(UserFeedbackReason::allGlobalExceptOtherAndAdsReasons());
        auto* navigation = manager->feedbackNavigationController();
        // Qt reports no focus widget while none of the application's windows is active, so the
        // focus checks below need this wait.
        QVERIFY(QTest::qWaitForWindowActive(navigation));
        choose(manager->topLevelFeedbackController(), 0);
        choose(manager->issuesFeedbackController(), 1);
        auto* compose = composeScreen(*manager);
        QVERIFY(compose);
        // Polls, because focus may arrive with an event after the screen has been pushed.
        QTRY_COMPARE(QApplication::focusWidget(), compose->feedbackTextView());
        QVERIFY(compose->isHintShowing());
        // The keys go to whatever has focus. type() would not do here: it clicks and focuses the
        // field first and so would hide a screen that fails to take focus by itself.
        QTest::keyClicks(QApplication::focusWidget(), "Sync");
        QCOMPARE(compose->feedbackTextView()->toPlainText(), QString("Sync"));
        QVERIFY(compose->sendButton()->isEnabled());
        // Return must add a line break to the message; it must not press Send.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTest::keyClicks(QApplication::focusWidget(), "lost");
        QCOMPARE(compose->feedbackTextView()->toPlainText(), QString("Sync\nlost"));
    }

    // Rows 1 and 3 are the topics that open the compose screen directly even when issue reasons
    // exist. Row 0 would open the second list and row 2 the review page.
    void ideaAndOtherTopics_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("code");
        QTest::newRow("idea") << 1 << "Tell us your amazing idea" << "IHAI";
        QTest::newRow("other") << 3 << "How can we help you?" << "O";
    }
    void ideaAndOtherTopics() {
        QFETCH(int, row);
        QFETCH(QString, title);
        QFETCH(QString, code);
        auto manager = start(UserFeedbackReason::allGlobalExceptOtherAndAdsReasons());
        choose(manager->topLevelFeedbackController(), row);
        auto* compose = composeScreen(*manager);
        QVERIFY(compose);
        QCOMPARE(compose->titleLabel()->text(), title);
        QCOMPARE(manager->selectedReasonLogName(), code);
    }

    void writeReviewLink() {
        auto manager = start();
        choose(manager->topLevelFeedbackController(), 2);
        QCOMPARE(m_opener->opened(), QList<QUrl>{QUrl("https://apps.apple.com/app/id1234567?action=write-review")});
        QVERIFY(!manager->feedbackNavigationController()->isPresented());
        // Leaving for the review page counts neither as cancelled nor as completed, although the
        // screens close.
        QVERIFY(m_host.calls.isEmpty());

        // Without a store id no review address can be built. The app is replaced before the tap
        // that needs the id.
        installApp(true, true, "");
        // The new manager is built and shown first; only then does the assignment destroy the old
        // one.
        manager = start();
        choose(manager->topLevelFeedbackController(), 2);
        // Still the one link from the first half: the second tap opened nothing, and the screens
        // stay where they were.
        QCOMPARE(m_opener->opened().size(), 1);
        QVERIFY(manager->feedbackNavigationController()->isPresented());
        QCOMPARE(manager->feedbackNavigationController()->topViewController(), manager->topLevelFeedbackController());
    }

    void issueWithAnAction() {
        QObject* received = nullptr;
        // A failing QCOMPARE in here returns from the lambda only, so the checks after the taps
        // still run. The captured variable is declared before the manager and so outlives the
        // stored action.
        auto manager = start({UserFeedbackReason::muchAdsReason([&](UserFeedbackReason& r, QObject* vc) {
            QCOMPARE(r.logReason(), QString("LOAD"));
            received = vc;
        })});
        choose(manager->topLevelFeedbackController(), 0);
        choose(manager->issuesFeedbackController(), 0);
        // The action receives the navigation controller, not the list that was tapped, and running
        // it leaves the second list on top.
        QCOMPARE(received, manager->feedbackNavigationController());
        QCOMPARE(manager->feedbackNavigationController()->topViewController(), manager->issuesFeedbackController());
    }

    void cancelTellsTheHost() {
        auto manager = start();
        QTest::mouseClick(manager->feedbackNavigationController()->cancelButton(), Qt::LeftButton);
        QVERIFY(!manager->feedbackNavigationController()->isPresented());
        QCOMPARE(m_host.calls, QStringList{"cancel"});
    }

    void mailCancelledTellsTheHost() {
        // Set before the flow starts, so the composer reports it as soon as the mail is handed
        // over. The host then hears the same call as for the Cancel button.
        m_composer->answer = MailComposeResult::cancelled;
        auto manager = start();
        choose(manager->topLevelFeedbackController(), 3);
        type(composeScreen(*manager), "x");
        QTest::mouseClick(composeScreen(*manager)->sendButton(), Qt::LeftButton);
        QCOMPARE(m_host.calls, QStringList{"cancel"});
    }

    void cannotSendMail() {
        m_composer->canSend = false;
        auto manager = start();
        choose(manager->topLevelFeedbackController(), 3);
        auto* compose = composeScreen(*manager);
        type(compose, "hello");
        QTest::mouseClick(compose->sendButton(), Qt::LeftButton);
        QCOMPARE(m_alert->shown, QStringList{"Can't send mail"});
        // The alert is not an outcome. The host hears nothing and the compose screen stays on top
        // with the user's text.
        QVERIFY(m_host.calls.isEmpty());
        QVERIFY(manager->feedbackNavigationController()->isPresented());
        QCOMPARE(manager->feedbackNavigationController()->topViewController(), compose);
    }

    // The hint is never sent, and a scheme whose hint and text colours match keeps the user's text.
    void composeHint() {
        auto manager = start({}, std::make_shared<SameColours>());
        choose(manager->topLevelFeedbackController(), 3);
        auto* compose = composeScreen(*manager);
        QVERIFY(compose->isHintShowing());
        QCOMPARE(compose->feedbackTextView()->toPlainText(), QString("Write your message here"));
        // While the hint shows, Send is disabled and the click has no effect, so no draft may
        // appear.
        QTest::mouseClick(compose->sendButton(), Qt::LeftButton);
        QVERIFY(m_composer->drafts.isEmpty());
        type(compose, "keep me");
        // Takes the focus away and gives it back. Hint and text are swapped on such changes, so
        // this is where the message would be lost if it were mistaken for the hint.
        compose->setFocus();
        compose->feedbackTextView()->setFocus();
        QCoreApplication::processEvents();
        QCOMPARE(compose->feedbackTextView()->toPlainText(), QString("keep me"));
        // Deleting everything disables Send; leaving the field brings the hint back.
        compose->feedbackTextView()->selectAll();
        QTest::keyClick(compose->feedbackTextView(), Qt::Key_Delete);
        QVERIFY(!compose->sendButton()->isEnabled());
        compose->setFocus();
        QCoreApplication::processEvents();
        QVERIFY(compose->isHintShowing());
        QVERIFY(!compose->sendButton()->isEnabled());
        // Spaces are text.
        type(compose, "   ");
        // Three blanks are enough to enable Send: the text is not trimmed before the check.
        QVERIFY(compose->sendButton()->isEnabled());
    }

    // Uses the list screen alone, without a manager around it.
    void emptyReasonListAndNoDelegate() {
        FeedbackReasonsViewController screen;
        screen.configure(std::make_shared<UserFeedbackAppearanceLight>(), "Empty", {});
        screen.show();
        QCOMPARE(screen.reasonTableView()->count(), 0);
        // There is no row 0 in an empty list. The call must be ignored and Next must stay
        // disabled.
        screen.selectRow(0);
        QVERIFY(!screen.nextButton()->isEnabled());
        FeedbackReasonsViewController lonely;
        lonely.configure(std::make_shared<UserFeedbackAppearanceLight>(), "No delegate", UserFeedbackReason::allTopLevelReasons());
        lonely.selectRow(1);
        QVERIFY(lonely.nextButton()->isEnabled());
        // Next is enabled here but has nobody to tell, so the tap must simply return.
        lonely.nextButtonTapped();
    }

    void appearanceOnTheScreens() {
        auto dark = std::make_shared<UserFeedbackAppearanceDark>();
        auto manager = start({}, dark);
        auto* top = manager->topLevelFeedbackController();
        // No row is selected yet, so these are the colours of the disabled button. Selecting row 2
        // switches border and title to the enabled ones.
        QCOMPARE(top->nextButton()->backgroundColor(), QColor("#292929"));
        QCOMPARE(top->nextButton()->borderColor(), QColor("#2F2F2F"));
        QCOMPARE(top->nextButton()->titleColor(), QColor("#424242"));
        top->selectRow(2);
        QCOMPARE(top->nextButton()->borderColor(), QColor("#3D3D3D"));
        QCOMPARE(top->nextButton()->titleColor(), QColor("#E2E2E2"));
        QCOMPARE(top->cell(2)->checkmarkTint(), dark->accentColor());
        QCOMPARE(top->cell(1)->checkmarkTint(), QColor("#A3A3A3"));
        QVERIFY(!top->cell(2)->checkmarkImageView()->pixmap().isNull());

        // The hint is drawn in the scheme's hint colour on the field's colour.
        choose(top, 1);
        auto* compose = composeScreen(*manager);
        const QImage field = compose->feedbackTextView()->grab().toImage();
        // In the dark scheme the hint is lighter than the field, so the lightest pixel of the
        // picture is one that a letter covers fully. Edge pixels are blended with the background
        // and come out darker. The search starts from black, so the first lighter pixel replaces
        // it.
        QColor lightest("#000000");
        for (int y = 0; y < field.height(); ++y)
            for (int x = 0; x < field.width(); ++x)
                if (field.pixelColor(x, y).lightness() > lightest.lightness())
                    lightest = field.pixelColor(x, y);
        QCOMPARE(lightest.name(), QString("#a3a3a3"));
        // A point in the middle, 30 pixels above the lower edge, lies below the single hint line
        // and shows the plain field colour.
        QCOMPARE(field.pixelColor(field.width() / 2, field.height() - 30).name(), QString("#292929"));
    }

    // Writes three pictures for each scheme, six in total, with the scheme's name in the file
    // name. They are not compared with anything; the test fails if a picture can't be saved or a
    // step on the way fails.
    void screenshots() {
        for (const auto& [name, appearance] : std::vector<std::pair<QString, AppearancePtr>>{
                 {"light", std::make_shared<UserFeedbackAppearanceLight>()}, {"dark", std::make_shared<UserFeedbackAppearanceDark>()}}) {
            auto manager = start({}, appearance);
            auto* navigation = manager->feedbackNavigationController();
            manager->topLevelFeedbackController()->selectRow(1);
            QCoreApplication::processEvents();
            QVERIFY(navigation->grab().save(outputFolder() + "/reasons_" + name + ".png"));
            choose(manager->topLevelFeedbackController(), 1);
            QCoreApplication::processEvents();
            QVERIFY(navigation->grab().save(outputFolder() + "/compose_hint_" + name + ".png"));
            type(composeScreen(*manager), "A mood chart per week would be lovely.");
            QCoreApplication::processEvents();
            QVERIFY(navigation->grab().save(outputFolder() + "/compose_" + name + ".png"));
        }
    }

private:
    // A failed QVERIFY here returns from this helper only: the test is marked as failed, but its
    // next steps still run.
    void saveScreens(QWidget& widget, const QString& name) {
        QCoreApplication::processEvents();
        QVERIFY(widget.grab().save(outputFolder() + "/" + name + ".png"));
    }
};

// Creates a full QApplication, which the widgets need. The include after it brings in the
// meta-object code, because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestFeedbackKitFlow)
#include "tst_feedbackkit_flow.moc"

/*
 * Checks the parts beneath the screens without opening a window: the reason catalogue, the mail
 * configuration, the joined draft and its outcome, the written message, the topic steps and the
 * colours. Mails run through MailFeedback::show, which hands a draft to the installed composer or
 * shows the alert. The recorders hold the callback until the test fires it, so the state in
 * between can be examined. App, default configuration, composer and alert are process-wide, so
 * init resets them before each test.
 */
#include "appearance/user_feedback_appearance.h"
#include "feedback_fixture.h"
#include "feedback_flow.h"
#include "mail/mail_feedback.h"
#include "user_feedback_reason.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QVariantMap>

using namespace feedbackkit;
using feedbackkit::testing::expectedDiagnosticLine;
using feedbackkit::testing::installApp;

namespace {

// Reduces a list of reasons to their codes, so one comparison covers both content and order.
QStringList codes(const std::vector<UserFeedbackReasonPtr>& reasons) {
    QStringList list;
    for (const auto& reason : reasons)
        list << reason->logReason();
    return list;
}

// Plays both delegate roles. Recipients and attachments are none until a test sets them, which
// stands for a host that adds nothing.
class Listener : public QObject, public MailFeedbackDelegate, public AdditionalMailFeedbackDelegate {
public:
    QStringList calls;
    // The answer given by both outcome calls. True means the listener closes the screens itself,
    // so MailFeedback must not close the composer.
    bool handles = false;
    std::optional<QStringList> recipients;
    std::optional<QList<MailAttachment>> attachments;
    bool mailFeedbackDidCancel(MailFeedback&) override { calls << "cancel"; return handles; }
    bool mailFeedbackDidComplete(MailFeedback&) override { calls << "complete"; return handles; }
    std::optional<QStringList> additionalMailToRecipients() const override { return recipients; }
    // Appended as it is, with no separator added: "Subject" becomes "Subject [host]" only because
    // of the leading blank here.
    std::optional<QString> additionalMailSubjectContent() const override { return QString(" [host]"); }
    std::optional<QList<MailAttachment>> mailAttachments() const override { return attachments; }
};

// Keeps the alert open: the callback is stored, not run, so a test can look at what is alive
// before it dismisses the alert.
class RecordingAlert : public MailUnavailableAlertPresenter {
public:
    QStringList shown;
    std::function<void()> dismiss;
    void present(QObject*, const QString& title, const QString& message, const QString& button,
                 std::function<void()> dismissed) override {
        // Joined into one string, so a single comparison covers title, message and button.
        shown << title + "|" + message + "|" + button;
        dismiss = std::move(dismissed);
    }
};

// Undoes "\r\n" folding of base64 lines and decodes the text part of a message we wrote.
QString decodedBody(const QByteArray& eml) {
    // The first match is taken, so the text part has to come before the attachments in the
    // message.
    const QByteArray marker = "Content-Transfer-Encoding: base64\r\n\r\n";
    const qsizetype start = eml.indexOf(marker) + marker.size();
    // Gives -1 when no blank line follows the text; the length passed to mid() is then -1 too,
    // which takes everything to the end.
    const qsizetype end = eml.indexOf("\r\n\r\n", start);
    QByteArray base64 = eml.mid(start, end < 0 ? -1 : end - start);
    base64.replace("\r\n", "");
    // A boundary line may follow the text directly. Cutting at the first '-' drops it, and loses
    // no data because standard base64 has no such character.
    return QString::fromUtf8(QByteArray::fromBase64(base64.split('-').first()));
}

} // namespace

// Lets the enum travel in a QVariant, which the data columns of outcomes need. It has to stand at
// global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(MailComposeResult)

class TestFeedbackKitMail : public QObject {
    Q_OBJECT

    std::shared_ptr<RecordingMailComposer> m_composer;
    std::shared_ptr<RecordingAlert> m_alert;

private Q_SLOTS:
    // Runs before each test function and each data row. Clearing the default configuration matters
    // because one assigned by a test would otherwise be used for later mails.
    void init() {
        installApp();
        MailConfiguration::setDefaultConfiguration(std::nullopt);
        m_composer = std::make_shared<RecordingMailComposer>();
        MailComposer::install(m_composer);
        m_alert = std::make_shared<RecordingAlert>();
        MailUnavailableAlertPresenter::install(m_alert);
    }

    void reasonCatalogue() {
        // The order matters, since the screens pick a topic by its row. The extra parentheses keep
        // the commas within the braces from splitting the macro's arguments.
        QCOMPARE(codes(UserFeedbackReason::allTopLevelReasons()), (QStringList{"IEAI", "IHAI", "ILYA", "O"}));
        QCOMPARE(codes(UserFeedbackReason::allGlobalReasons(nullptr)), (QStringList{"TDLM", "TFIN", "ICTU", "LOAD", "TAIM", "O"}));
        QCOMPARE(codes(UserFeedbackReason::allGlobalExceptOtherReasons(nullptr)), (QStringList{"TDLM", "TFIN", "ICTU", "LOAD", "TAIM"}));
        QCOMPARE(codes(UserFeedbackReason::allGlobalExceptAdsReasons()), (QStringList{"TDLM", "TFIN", "ICTU", "TAIM", "O"}));
        QCOMPARE(codes(UserFeedbackReason::allGlobalExceptOtherAndAdsReasons()), (QStringList{"TDLM", "TFIN", "ICTU", "TAIM"}));
        const auto other = UserFeedbackReason::otherReason();
        QCOMPARE(other->localizedReason(), QString("Other"));
        QCOMPARE(other->composeTitle(), QString("How can we help you?"));
        // An issue uses its own text as the compose title, while the "Other" reason above asks the
        // general question.
        QCOMPARE(UserFeedbackReason::badDesignReason()->composeTitle(), QString("I don't like the design"));

        int ran = 0;
        auto withAds = UserFeedbackReason::allGlobalReasons([&](UserFeedbackReason& r, QObject* vc) {
            QCOMPARE(r.logReason(), QString("LOAD"));
            QCOMPARE(vc, this);
            ++ran;
        });
        // Index 3 is LOAD, the one reason the action is attached to. Index 0 is TDLM, which has
        // none, so the second call does nothing and the count stays at 1.
        withAds[3]->invokeAction(this);
        withAds[0]->invokeAction(this);
        QCOMPARE(ran, 1);
        // Every access builds new instances.
        auto first = UserFeedbackReason::muchAdsReason([&](UserFeedbackReason&, QObject*) { ran += 10; });
        // The instance made just before has an action and this one has none, which shows that the
        // two are not shared.
        QVERIFY(!UserFeedbackReason::muchAdsReason()->action());
        // Equal by the shown text only.
        QVERIFY(*first == *UserFeedbackReason::muchAdsReason());
        // Code and compose title differ from those of the ads reason, yet the two are equal
        // because they show the same text.
        QVERIFY(UserFeedbackReason("rating_issue_4", "X", "feedback_other") == *first);
        QVERIFY(!(*first == *UserFeedbackReason::otherReason()));
        QVERIFY(UserFeedbackReason() == UserFeedbackReason());
    }

    void standardConfiguration_data() {
        QTest::addColumn<bool>("descriptor");
        QTest::addColumn<bool>("isFree");
        QTest::addColumn<QVariantMap>("info");
        QTest::addColumn<QStringList>("recipients");
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("versionAndBuild");
        QTest::addColumn<QString>("edition");
        const QVariantMap full{{"CFBundleIdentifier", "com.oakhollow.diary"}, {"CFBundleDisplayName", "Penwick"},
                               {"CFBundleName", "diary"}, {"CFBundleShortVersionString", "3.2.1"}, {"CFBundleVersion", "17"}};
        QTest::newRow("free") << true << true << full << QStringList{"support@oakhollow.example"} << "Penwick-3.2.1" << "3.2.1, 17" << "FV";
        QTest::newRow("paid") << true << false << full << QStringList{"support@oakhollow.example"} << "Penwick-3.2.1" << "3.2.1, 17" << "PV";
        // Recipients and edition come from the catalogue row, so both are empty without it. The
        // subject still stands, because name and version come from the info values.
        QTest::newRow("no descriptor") << false << true << full << QStringList{} << "Penwick-3.2.1" << "3.2.1, 17" << "";
        QVariantMap noDisplay = full;
        // An empty display name counts as missing and the bundle name takes its place. The
        // separators stay even when a value is gone: without a version the subject is "diary-" and
        // the diagnostic line has ", 17".
        noDisplay["CFBundleDisplayName"] = "";
        noDisplay.remove("CFBundleShortVersionString");
        QTest::newRow("bundle name, no version") << true << true << noDisplay << QStringList{"support@oakhollow.example"} << "diary-" << ", 17" << "FV";
        QVariantMap noBuild = full;
        noBuild.remove("CFBundleVersion");
        noBuild["CFBundleDisplayName"] = 7; // not a text: missing
        QTest::newRow("no build") << true << true << noBuild << QStringList{"support@oakhollow.example"} << "diary-3.2.1" << "3.2.1, " << "FV";
    }
    void standardConfiguration() {
        QFETCH(bool, descriptor);
        QFETCH(bool, isFree);
        QFETCH(QVariantMap, info);
        QFETCH(QStringList, recipients);
        QFETCH(QString, subject);
        QFETCH(QString, versionAndBuild);
        QFETCH(QString, edition);
        // Replaces the app that init installed with the one from the data row.
        installApp(descriptor, isFree, "1234567", info);
        // A fixed moment makes the whole line comparable. Its single digits also test the padding:
        // hour 5 must read 05.
        const QDateTime at(QDate(2026, 3, 4), QTime(5, 6, 7));
        const auto mail = MailConfiguration::standard(at);
        QCOMPARE(mail.toRecipients, recipients);
        QCOMPARE(mail.subject, subject);
        // split keeps empty parts, so there are two in each row: ", 17" gives an empty version and
        // "17", and "3.2.1, " gives "3.2.1" and an empty build.
        const QStringList parts = versionAndBuild.split(", ");
        QCOMPARE(mail.body, expectedDiagnosticLine(parts[0], parts[1], "04.03.2026 05:06:07", edition));
        QVERIFY(mail.attachments.isEmpty());
    }

    // Each mail carries the moment it is composed; a configuration the host assigned is kept.
    void defaultConfigurationPerMail() {
        const auto early = MailConfiguration::standard(QDateTime(QDate(2026, 1, 1), QTime(8, 0)));
        const auto late = MailConfiguration::standard(QDateTime(QDate(2026, 1, 1), QTime(9, 30)));
        QVERIFY(early.body.contains("[01.01.2026 08:00:00]"));
        QVERIFY(late.body.contains("[01.01.2026 09:30:00]"));
        // Goes down to the minute only, because the seconds may move on between this reading and
        // the one made for the mail.
        const QString now = QLocale().toString(QDateTime::currentDateTime(), "dd.MM.yyyy HH:mm");
        QVERIFY(MailConfiguration::defaultConfiguration().body.contains("][" + now));
        MailConfiguration::setDefaultConfiguration(MailConfiguration({"x@y.z"}, "S", "B"));
        QCOMPARE(MailConfiguration::defaultConfiguration().body, QString("B"));
        // Passing none goes back to a configuration built anew for each mail.
        MailConfiguration::setDefaultConfiguration(std::nullopt);
    }

    void draftJoinsConfigurationAndAdditions() {
        Listener listener;
        // Repeats the configured address on purpose: the draft keeps both copies, as duplicates
        // are not removed.
        listener.recipients = QStringList{"support@oakhollow.example", "extra@example.org"};
        listener.attachments = QList<MailAttachment>{MailAttachment::textAttachment("log", "log.txt")};
        auto mail = MailFeedback::create(&listener, &listener);
        const MailConfiguration configuration({"support@oakhollow.example"}, "Subject", "Body",
                                              {MailAttachment::binaryAttachment("\x01\x02", "a.bin")});
        const auto controller = mail->createMailController(configuration);
        QCOMPARE(controller.kind, MailController::Kind::composer);
        QCOMPARE(controller.draft.toRecipients,
                 (QStringList{"support@oakhollow.example", "support@oakhollow.example", "extra@example.org"}));
        QCOMPARE(controller.draft.subject, QString("Subject [host]"));
        QCOMPARE(controller.draft.body, QString("Body"));
        // The configuration's attachment comes first and the delegate's second, so index 1 is the
        // log. Its type is the general binary one although it was made as a text attachment.
        QCOMPARE(controller.draft.attachments.size(), 2);
        QCOMPARE(controller.draft.attachments[1].mimeType(), QString("application/octet-stream"));
        QCOMPARE(controller.draft.attachments[1].data(), QByteArray("log"));
        // Created, not shown: nothing composed, nothing kept alive.
        QVERIFY(m_composer->drafts.isEmpty());
        // The object refers to itself only while a composer or an alert is open; building a draft
        // does not start that.
        QVERIFY(!mail->mailFeedback());
    }

    // "closed" is how often MailFeedback itself must close the composer: once when the delegate
    // returns false, not at all when it returns true. Of the four results only cancelled leads to
    // the cancel call; saved, sent and failed are all reported as complete.
    void outcomes_data() {
        QTest::addColumn<MailComposeResult>("result");
        QTest::addColumn<bool>("handles");
        QTest::addColumn<QString>("call");
        QTest::addColumn<int>("closed");
        QTest::newRow("cancelled, handled") << MailComposeResult::cancelled << true << "cancel" << 0;
        QTest::newRow("sent, handled") << MailComposeResult::sent << true << "complete" << 0;
        QTest::newRow("saved, not handled") << MailComposeResult::saved << false << "complete" << 1;
        QTest::newRow("failed counts as completion") << MailComposeResult::failed << false << "complete" << 1;
        QTest::newRow("cancelled, not handled") << MailComposeResult::cancelled << false << "cancel" << 1;
    }
    void outcomes() {
        QFETCH(MailComposeResult, result);
        QFETCH(bool, handles);
        QFETCH(QString, call);
        QFETCH(int, closed);
        Listener listener;
        listener.handles = handles;
        // Without a preset answer the composer stays open after show(), until finish() is called
        // below.
        m_composer->answer.reset();
        std::weak_ptr<MailFeedback> weak;
        {
            // The test's own pointer ends with this block. If the object is still there
            // afterwards, it is because it holds on to itself.
            auto mail = MailFeedback::create(&listener, nullptr);
            weak = mail;
            mail->show(this);
        }
        // The open composer keeps the object alive.
        QVERIFY(!weak.expired());
        QCOMPARE(m_composer->drafts.size(), 1);
        m_composer->finish(result);
        QCOMPARE(listener.calls, QStringList{call});
        QCOMPARE(m_composer->closed, closed);
        // After the outcome the self-reference must be gone, or the object would stay in memory
        // for good.
        QVERIFY(weak.expired());
    }

    void cannotSendShowsTheAlert() {
        Listener listener;
        m_composer->canSend = false;
        auto mail = MailFeedback::create(&listener, &listener);
        // Even a draft that is only being built is refused here: the caller gets the alert kind
        // and has to look at it before using the draft.
        QCOMPARE(mail->createMailController().kind, MailController::Kind::unavailableAlert);
        std::weak_ptr<MailFeedback> weak = mail;
        mail->show(this);
        // Gives up the test's reference while the alert is open. The object must last until the
        // alert is dismissed and no longer.
        mail.reset();
        QCOMPARE(m_alert->shown, QStringList{"Can't send mail|Set up a mail program on this computer to send mail.|OK"});
        QVERIFY(m_composer->drafts.isEmpty());
        QVERIFY(!weak.expired());
        m_alert->dismiss();
        QVERIFY(weak.expired());
        // Dismissing the alert is neither a cancelled nor a completed mail, so the delegate hears
        // nothing.
        QVERIFY(listener.calls.isEmpty());
    }

    void closeWithoutComposer() {
        auto mail = MailFeedback::create(nullptr, nullptr);
        bool ran = false;
        mail->closeMailController([&] { ran = true; });
        // No composer has been built yet, so the completion is dropped, not run. Callers can't
        // count on it being called.
        QVERIFY(!ran);
        // Building a controller is enough for the next close to run its completion; it need not
        // have been shown.
        mail->createMailController();
        mail->closeMailController([&] { ran = true; });
        QVERIFY(ran);
    }

    // A standard message, written whole into the outbox; header values cannot add headers.
    void desktopComposerWritesTheMessage() {
        QTemporaryDir dir;
        const QString outbox = dir.filePath("outbox");
        DesktopMailComposer composer(outbox, false);
        QVERIFY(composer.canSendMail());
        // Recipient and subject both contain a line break followed by something that looks like a
        // header of its own, and the file name contains quotes.
        MailDraft draft{{"support@oakhollow.example", "bcc\r\nBcc: evil@example.org"},
                        "Penwick-3.2.1\r\nX-Injected: yes",
                        "Grüße\nline two",
                        {MailAttachment::textAttachment("hello", "notes \"1\".txt")}};
        std::optional<MailComposeResult> result;
        composer.compose(draft, [&](MailComposeResult r) { result = r; });
        // The result is there as soon as compose() returns. Writing into the outbox counts as
        // saved, not as sent.
        QCOMPARE(result, MailComposeResult::saved);
        const QStringList files = QDir(outbox).entryList(QDir::Files);
        QCOMPARE(files.size(), 1);
        QVERIFY(files[0].endsWith("-feedback.eml"));
        QFile file(composer.lastMessagePath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Masks out everything but the read bits for group and others, neither of which may be set
        // on the message file.
        QCOMPARE(file.permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), QFileDevice::Permissions());
        const QByteArray eml = file.readAll();
        QVERIFY(eml.startsWith("X-Unsent: 1\r\n"));
        // The carriage return and the line feed each become a blank, which is why there are two
        // between the version and the rest.
        QVERIFY(eml.contains("\r\nSubject: Penwick-3.2.1  X-Injected: yes\r\n"));
        QVERIFY(!eml.contains("\r\nX-Injected"));
        QVERIFY(!eml.contains("\r\nBcc:"));
        QVERIFY(eml.contains("\r\nMIME-Version: 1.0\r\n"));
        QVERIFY(eml.contains("Content-Type: multipart/mixed; boundary="));
        // The quotes within the name are removed, because they would end the quoted value early:
        // notes "1".txt becomes notes 1.txt.
        QVERIFY(eml.contains("Content-Disposition: attachment; filename=\"notes 1.txt\""));
        QCOMPARE(decodedBody(eml), QString("Grüße\nline two"));
        QVERIFY(QRegularExpression("\r\nDate: \\w{3}, \\d{2} \\w{3} \\d{4} \\d{2}:\\d{2}:\\d{2} [+-]\\d{4}\r\n").match(QString::fromLatin1(eml)).hasMatch());

        // A folder that cannot be made: not sendable, and a failure, not a success.
        QFile blocker(dir.filePath("blocked"));
        // A plain file stands where the parent folder would have to be, so creating the outbox
        // must fail whatever rights the user has.
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        DesktopMailComposer blocked(dir.filePath("blocked/outbox"), false);
        QVERIFY(!blocked.canSendMail());
        blocked.compose(draft, [&](MailComposeResult r) { result = r; });
        // The variable still held saved from the first message, so this also proves that the
        // callback ran again.
        QCOMPARE(result, MailComposeResult::failed);
    }

    void nonAsciiSubjectIsAnEncodedWord() {
        // The draft has no recipients, so the message must leave out the To header altogether
        // instead of writing an empty one.
        const QByteArray eml = emlMessage(MailDraft{{}, "Früh", "x", {}});
        QVERIFY(eml.contains("Subject: =?UTF-8?B?" + QString("Früh").toUtf8().toBase64() + "?="));
        QVERIFY(!eml.contains("To:"));
    }

    void topLevelSteps() {
        using Kind = TopLevelStep::Kind;
        // The second argument tells whether there are issue reasons. It decides what topic 0 does:
        // compose without them, the list of issues with them.
        QCOMPARE(topLevelStep(0, false).kind, Kind::compose);
        QCOMPARE(topLevelStep(0, false).composeTitleKey, QString("feedback_how_can_we_help_you"));
        QCOMPARE(topLevelStep(0, true).kind, Kind::issues);
        QCOMPARE(topLevelStep(1, true).composeTitleKey, QString("feedback_tell_us_your_amazing_idea"));
        QCOMPARE(topLevelStep(2, true).kind, Kind::writeReview);
        QCOMPARE(topLevelStep(3, true).composeTitleKey, QString("feedback_how_can_we_help_you"));
        QCOMPARE(topLevelStep(4, true).kind, Kind::nothing);
        // Rows outside 0 to 3 lead to no step, including the -1 that Qt uses for "no row".
        QCOMPARE(topLevelStep(-1, true).kind, Kind::nothing);
    }

    void writeReviewAddress() {
        QCOMPARE(writeReviewUrl(), QUrl("https://apps.apple.com/app/id1234567?action=write-review"));
        // An empty store id and a missing catalogue row both give no address, rather than one
        // without a number in it.
        installApp(true, true, "");
        QCOMPARE(writeReviewUrl(), std::nullopt);
        installApp(false);
        QCOMPARE(writeReviewUrl(), std::nullopt);
    }

    void appearances() {
        UserFeedbackAppearanceLight light;
        UserFeedbackAppearanceDark dark;
        QCOMPARE(light.backgroundColor(), QColor(Qt::white));
        // The fourth value is the alpha: 0xF0 is 240 of 255, so the bar lets a little of what lies
        // behind it through.
        QCOMPARE(light.navigationBarColor(), QColor::fromRgb(0xF9, 0xF9, 0xF9, 0xF0));
        QCOMPARE(light.textColor(), QColor("#222222"));
        QCOMPARE(light.navigationBarButtonsColor(), light.textColor());
        QCOMPARE(light.buttonDisabledStrokeColor(), QColor("#ECECEC"));
        QCOMPARE(light.unselectedCheckmarkColor(), QColor("#666666"));
        QCOMPARE(light.buttonDisabledBackgroundColor(), QColor("#F8F8F8"));
        QCOMPARE(light.keyboardAppearance(), KeyboardAppearance::light);
        QCOMPARE(light.statusBarStyle(), StatusBarStyle::darkContent);
        QCOMPARE(dark.backgroundColor(), QColor("#1F1F1F"));
        QCOMPARE(dark.navigationBarColor(), QColor::fromRgb(0x1D, 0x1D, 0x1D, 0xF0));
        QCOMPARE(dark.textColor(), QColor("#E2E2E2"));
        QCOMPARE(dark.navigationBarButtonsColor(), QColor("#E2E2E2"));
        QCOMPARE(dark.buttonDisabledStrokeColor(), QColor("#2F2F2F"));
        QCOMPARE(dark.buttonDisabledBackgroundColor(), QColor("#292929"));
        QCOMPARE(dark.unselectedCheckmarkColor(), QColor("#A3A3A3"));
        QCOMPARE(dark.keyboardAppearance(), KeyboardAppearance::dark);
        QCOMPARE(dark.statusBarStyle(), StatusBarStyle::lightContent);
        QVERIFY(light.shouldShowStatusBar() && dark.shouldShowStatusBar());
        // The size has to be set in pixels: pixelSize() returns -1 for a font whose size was given
        // in points.
        QCOMPARE(dark.titleFont().pixelSize(), 20);
        QVERIFY(dark.titleFont().bold());
        QCOMPARE(light.textFieldFont().pixelSize(), 18);
    }
};

// Starts a plain core application without a window system, so tests added here must not create
// widgets.
QTEST_GUILESS_MAIN(TestFeedbackKitMail)
#include "tst_feedbackkit_mail.moc"

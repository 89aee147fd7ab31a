#include "../../eventtrail/tests/recording_logger.h"
#include "../../feedbackkit/tests/feedback_fixture.h"
#include "../../feedbackkit/tests/feedback_screen_steps.h"
#include "alert_rating_controller.h"
#include "app/url_opener.h"
#include "event_trail.h"
#include "rating_fixture.h"
#include "user_feedback_manager.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QVariantMap>

using namespace ratingkit;
using Choice = VelmoraRatingScreenUserChoice;
using feedbackkit::testing::choose;
using ratingkit::testing::FreshDefaults;

namespace {

// Plays both host roles: it notes the order of the dismissal calls and supplies a body text that
// can be recognised in the finished mail.
class Host : public QObject, public VelmoraAlertRatingControllerDelegate, public feedbackkit::AdditionalMailFeedbackDelegate {
public:
    QStringList calls;
    void alertRatingControllerWillDismiss(VelmoraAlertRatingController&) override { calls << "will"; }
    void alertRatingControllerDidDismiss(VelmoraAlertRatingController&) override { calls << "did"; }
    std::optional<QString> additionalMailBodyContent() const override { return QString("[host 7]"); }
};

// Implements nothing.
class SilentHost : public QObject, public VelmoraAlertRatingControllerDelegate {};

// A dark appearance with no picture of its own, which makes the alert fall back to the light
// one's.
class NoPicture : public VelmoraAlertRatingControllerDarkAppearance {
public:
    std::optional<QImage> headerImage() const override { return std::nullopt; }
};

// The folder is created here because saving an image does not create missing folders.
QString outputFolder() {
    const QString root = qEnvironmentVariable("DIARY_TEST_OUTPUT", QDir::tempPath()) + "/ratingkit";
    QDir().mkpath(root);
    return root;
}

// Only the rating events, in order.
QStringList ratingEvents(const RecordingLogger& logger, qsizetype from) {
    // A logged call reads like "event RatingShow"; dropping its first 6 characters leaves
    // "RatingShow". `from` is the number of calls logged before the step under test, so earlier
    // tests do not show up.
    QStringList events;
    const QStringList calls = logger.calls();
    for (qsizetype i = from; i < calls.size(); ++i)
        if (calls[i].startsWith("event Rating"))
            events << calls[i].mid(6);
    return events;
}

} // namespace

class TestRatingKitAlert : public QObject {
    Q_OBJECT
    FreshDefaults m_defaults;
    // Controllers are local to a test, so they are gone before cleanup() destroys the window they
    // present over.
    std::unique_ptr<QWidget> m_window;
    std::shared_ptr<RecordingLogger> m_logger;
    std::shared_ptr<corekit::RecordingUrlOpener> m_opener;
    std::shared_ptr<feedbackkit::RecordingMailComposer> m_composer;
    Host m_host;

    // create() gives null when no window is active, so the delegate is set only on a real
    // controller and the caller gets the null.
    std::unique_ptr<VelmoraAlertRatingController> makeController() {
        auto controller = VelmoraAlertRatingController::create();
        if (controller)
            controller->setDelegate(&m_host);
        return controller;
    }
    // Needs the active window from init(), as a null controller is not handled here. The event
    // pass lets the alert appear before the test looks at it or clicks.
    std::unique_ptr<VelmoraAlertRatingController> showController() {
        auto controller = makeController();
        controller->show();
        QCoreApplication::processEvents();
        return controller;
    }
    // `button` is the position in actions(): 0 likes the app, 1 has a problem, 2 asks later. An
    // index outside that list is a programming error.
    void click(VelmoraAlertRatingController& controller, int button) {
        QTest::mouseClick(controller.ratingAlert()->actions().at(button), Qt::LeftButton);
        QCoreApplication::processEvents();
    }

private Q_SLOTS:
    // One logger serves the whole run and is never emptied between tests.
    void initTestCase() {
        m_logger = std::make_shared<RecordingLogger>();
        eventtrail::EventTrail::setEventTrail(m_logger);
    }
    void init() {
        m_defaults.reset();
        feedbackkit::testing::installApp();
        m_window = std::make_unique<QWidget>();
        m_window->resize(390, 844);
        m_window->show();
        QApplication::setActiveWindow(m_window.get());
        // The controller takes the active window as its presenter, and activation may arrive late
        // from the window system, so nothing goes on until it has happened.
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        // With https given, the store address opens and is recorded; the opener without schemes in
        // storeThatCannotOpen() refuses it.
        m_opener = std::make_shared<corekit::RecordingUrlOpener>(QSet<QString>{"https"});
        corekit::UrlOpener::install(m_opener);
        m_composer = std::make_shared<feedbackkit::RecordingMailComposer>();
        feedbackkit::MailComposer::install(m_composer);
        m_host.calls.clear();
        // The tint is shared by all alerts and outlives them, so a test that ended in the dark
        // appearance would otherwise leave its grey to the next one.
        RatingAlertController::setAppearanceTintColor(QColor(0x00, 0x7A, 0xFF));
    }
    void cleanup() {
        m_window.reset();
        QCoreApplication::processEvents();
    }

    // Without an active window there is nothing to present over: create() returns null, and the
    // attempt leaves no answer in the store.
    void createNeedsAnActiveWindow() {
        m_window->hide();
        QApplication::setActiveWindow(nullptr);
        QCoreApplication::processEvents();
        QVERIFY(!VelmoraAlertRatingController::create());
        QCOMPARE(FreshDefaults::app().containsKey("ratingScreenUserChoiceKey"), false);
    }

    // Pins the state before any appearance is set. The button order matters beyond looks, because
    // the other tests click by index.
    void threeButtonsInOrder() {
        auto controller = makeController();
        QVERIFY(controller);
        QCOMPARE(controller->presenterViewController(), m_window.get());
        QVERIFY(controller->supportsAds());
        QCOMPARE(controller->isDarkMode(), std::optional<bool>(false));
        RatingAlertController* alert = controller->ratingAlert();
        QCOMPARE(alert->title(), std::optional<QString>("Do you enjoy the app?"));
        QCOMPARE(alert->message(), std::optional<QString>("Your opinion helps us make it better for you."));
        QStringList titles;
        for (auto* button : alert->actions())
            titles << button->text();
        QCOMPARE(titles, (QStringList{"Yes, I like it!", "I have a problem", "Ask me later"}));
        // The stored appearance is not applied until the host sets one.
        QVERIFY(!alert->headerImageView());
    }

    // show() presents and records; each button stores its choice, records its events in order
    // and dismisses (will, then did).
    void buttonsAndTheirEvents_data() {
        // `button` is the index to click and `choice` the raw value expected in the store.
        // `delegate` lists the expected dismissal calls; an empty list also means that the alert
        // must stay open.
        QTest::addColumn<int>("button");
        QTest::addColumn<bool>("withDescriptor");
        QTest::addColumn<int>("choice");
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<QStringList>("delegate");
        QTest::addColumn<QStringList>("opened");
        const QStringList both{"will", "did"};
        QTest::newRow("like it") << 0 << true << 1 << QStringList{"RatingShow", "RatingLikeClick", "RatingStoreOpen"}
                                 << both << QStringList{"https://apps.apple.com/app/1234567?action=write-review"};
        // The answer is stored and the click logged, but there is no store page to go to: no open
        // event, no dismissal.
        QTest::newRow("like it, no store id") << 0 << false << 1 << QStringList{"RatingShow", "RatingLikeClick"}
                                              << QStringList{} << QStringList{};
        // The last event comes from the reasons screen, which opens as part of the same click.
        QTest::newRow("have a problem") << 1 << true << 2
                                        << QStringList{"RatingShow", "RatingProblemClick", "Rating2SelectIssueShow"}
                                        << both << QStringList{};
        QTest::newRow("ask later") << 2 << true << 5 << QStringList{"RatingShow", "RatingAskMeLaterClick"} << both
                                   << QStringList{};
    }
    void buttonsAndTheirEvents() {
        QFETCH(int, button);
        QFETCH(bool, withDescriptor);
        QFETCH(int, choice);
        QFETCH(QStringList, events);
        QFETCH(QStringList, delegate);
        QFETCH(QStringList, opened);
        // Replaces the app that init() installed, now with or without the descriptor that holds
        // the store id.
        feedbackkit::testing::installApp(withDescriptor);
        FreshDefaults::launchUntil(12);
        // The schedule is written directly and lies behind launch 12, so an answer that moves it
        // by mistake is told apart from one that leaves it at 4.
        FreshDefaults::app().setIntegerValue(4, "nextLaunchWhenRatingShouldShowKey");
        const auto from = m_logger->calls().size();
        auto controller = showController();
        QVERIFY(controller->ratingAlert()->isVisible());
        QCOMPARE(controller->ratingAlert()->windowModality(), Qt::WindowModal);
        QCOMPARE(controller->ratingAlert()->parentWidget(), m_window.get());
        // Presenting alone logs the show and stores no answer; the choice key appears only after a
        // click.
        QCOMPARE(ratingEvents(*m_logger, from), QStringList{"RatingShow"});
        QCOMPARE(FreshDefaults::app().containsKey("ratingScreenUserChoiceKey"), false);

        click(*controller, button);
        QCOMPARE(ratingEvents(*m_logger, from), events);
        QCOMPARE(int(controller->ratingSettings()->ratingScreenUserChoice()), choice);
        QCOMPARE(m_host.calls, delegate);
        // The alert is still visible exactly in the row where no delegate call is expected.
        QCOMPARE(controller->ratingAlert()->isVisible(), delegate.isEmpty());
        QStringList urls;
        for (const QUrl& url : m_opener->opened())
            urls << url.toString();
        QCOMPARE(urls, opened);
        // Only ask later moves the schedule: launch 12 + 10.
        QCOMPARE(controller->ratingSettings()->nextLaunchWhenRatingShouldShow(), button == 2 ? 22 : 4);
    }

    // An address that exists but cannot be opened still dismisses the alert and stores nothing in
    // the log about opening. That differs from a missing store id, where the alert stays up.
    void storeThatCannotOpen() {
        corekit::UrlOpener::install(std::make_shared<corekit::RecordingUrlOpener>());
        const auto from = m_logger->calls().size();
        auto controller = showController();
        click(*controller, 0);
        QCOMPARE(ratingEvents(*m_logger, from), (QStringList{"RatingShow", "RatingLikeClick"}));
        QCOMPARE(m_host.calls, (QStringList{"will", "did"}));
    }

    void delegateThatImplementsNothing() {
        // Declared before the controller, so it is destroyed after it and the controller never
        // holds a dead delegate.
        SilentHost silent;
        auto controller = showController();
        // Takes the place of m_host, which showController() had set. The empty call list below
        // proves that the replaced delegate hears nothing, while the alert still closes.
        controller->setDelegate(&silent);
        click(*controller, 2);
        QVERIFY(!controller->ratingAlert()->isVisible());
        QVERIFY(m_host.calls.isEmpty());
    }

    // Have a problem → reasons → text → a real .eml, marked "[RF][TFIN]".
    void haveAProblemToTheOutbox() {
        QTemporaryDir dir;
        // Swaps the recording composer for one that writes the message to disk, so that the
        // finished mail can be read back.
        auto desktop = std::make_shared<feedbackkit::DesktopMailComposer>(dir.filePath("outbox"), false);
        feedbackkit::MailComposer::install(desktop);
        const auto from = m_logger->calls().size();
        auto controller = showController();
        // Has to come before the click that builds the reasons. Without ads the list has five
        // entries; tooManyAdsRunsTheHostsAction() keeps the default and sees a sixth, "LOAD", at
        // index 3.
        controller->setSupportsAds(false);
        click(*controller, 1);
        auto* manager = controller->feedbackManager();
        QVERIFY(manager);
        auto* navigation = manager->feedbackNavigationController();
        QVERIFY(navigation && navigation->isPresented());
        // The alert has gone by now, and the feedback screens sit over the same window that the
        // alert was presented on.
        QCOMPARE(navigation->parentWidget(), m_window.get());
        auto* reasons = manager->reasonsViewController();
        QCOMPARE(reasons->titleLabel()->text(), QString("What went wrong?"));
        QStringList codes;
        for (const auto& reason : reasons->reasons())
            codes << reason->logReason();
        QCOMPARE(codes, (QStringList{"TDLM", "TFIN", "ICTU", "TAIM", "O"}));
        // The host's mail delegate set after the screens opened still reaches the mail.
        controller->setMailFeedbackDelegate(&m_host);
        QCOMPARE(manager->isDarkMode(), std::optional<bool>(false));
        QCOMPARE(manager->supportedInterfaceOrientations(), std::optional<int>(2));

        // Index 1 is "TFIN" in the list checked above, and that code must come back in the mail
        // and in the event.
        choose(reasons, 1);
        // The cast is null if the reason led to some other screen than the text entry.
        auto* compose = qobject_cast<feedbackkit::FeedbackComposeViewController*>(navigation->topViewController());
        QVERIFY(compose);
        QCOMPARE(compose->titleLabel()->text(), QString("A feature I need is missing"));
        // The click goes to the viewport because a scrolling text widget receives its mouse events
        // there, not on its frame.
        QTest::mouseClick(compose->feedbackTextView()->viewport(), Qt::LeftButton);
        compose->feedbackTextView()->setFocus();
        QTest::keyClicks(compose->feedbackTextView(), "Export to PDF");
        QTest::mouseClick(compose->sendButton(), Qt::LeftButton);
        QCoreApplication::processEvents();

        // The composer reports where it wrote the last message; opening fails if sending did not
        // reach the disk.
        QFile file(desktop->lastMessagePath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray eml = file.readAll();
        QVERIFY(eml.contains("\r\nTo: support@oakhollow.example\r\n"));
        // The blank line after this header ends the headers, so everything behind it is the
        // encoded body. Its line breaks are taken out before decoding.
        const QByteArray marker = "Content-Transfer-Encoding: base64\r\n\r\n";
        QByteArray base64 = eml.mid(eml.indexOf(marker) + marker.size());
        base64.replace("\r\n", "");
        const QString body = QString::fromUtf8(QByteArray::fromBase64(base64));
        QVERIFY2(body.startsWith("\nPLEASE DON'T REMOVE - [3.2.1, 17]["), qPrintable(body));
        // The end of the body is the rating addition: "[RF]" and "[TFIN]", then the host's "[host
        // 7]", a blank line and the typed words. "[host 7]" appears although its delegate was set
        // after the reasons screen had opened.
        QVERIFY2(body.endsWith("][FV][RF][TFIN][host 7]\n\nExport to PDF"), qPrintable(body));
        QCOMPARE(ratingEvents(*m_logger, from),
                 (QStringList{"RatingShow", "RatingProblemClick", "Rating2SelectIssueShow", "Rating2WriteFeedbackShow",
                              "Rating2SendFeedbackClick"}));
        // The reason's code travels as the event's "Issue" parameter, not in its name.
        QCOMPARE(m_logger->events().back()->params(), (QVariantMap{{"Issue", "TFIN"}}));
        // The whole flow closed at once; the alert's own dismissal was the only delegate news.
        QVERIFY(!navigation->isPresented());
        QCOMPARE(m_host.calls, (QStringList{"will", "did"}));
    }

    void tooManyAdsRunsTheHostsAction() {
        // The action captures this by reference, so it is declared before the controller that
        // keeps the action.
        QObject* actionScreen = nullptr;
        auto controller = showController();
        controller->setUserFeedbackAdsReasonAction([&](feedbackkit::UserFeedbackReason&, QObject* screen) { actionScreen = screen; });
        click(*controller, 1);
        auto* manager = controller->feedbackManager();
        auto* reasons = manager->reasonsViewController();
        // Ads are supported by default, which adds the ads reason to the five others.
        QCOMPARE(reasons->reasons().size(), std::size_t(6));
        QCOMPARE(reasons->reasons()[3]->logReason(), QString("LOAD"));
        // Taken after the click, so the events of the alert and of the reasons screen are left out
        // of the comparison.
        const auto from = m_logger->calls().size();
        choose(reasons, 3);
        // The action runs in place of the text entry: it is handed the navigation controller, the
        // depth stays 1 and no rating event is logged.
        QCOMPARE(actionScreen, manager->feedbackNavigationController());
        QCOMPARE(manager->feedbackNavigationController()->depth(), 1);
        QVERIFY(ratingEvents(*m_logger, from).isEmpty());
        // A second answer replaces the manager.
        controller->haveProblemTapped();
        // `manager` and `reasons` belong to the replaced flow from here on, so only the controller
        // is asked.
        QVERIFY(controller->feedbackManager() != nullptr);
    }

    // The picture above the title: 66 high at a 17-point headline is three line feeds, centred
    // at 47.5 from the top.
    void headerPicture() {
        auto controller = makeController();
        RatingAlertController* alert = controller->ratingAlert();
        // Setting an appearance is what puts the picture in and pads the title; before this call
        // there is no picture label.
        controller->setDialogAppearance(std::make_shared<VelmoraAlertRatingControllerLightAppearance>());
        QLabel* picture = alert->headerImageView();
        QVERIFY(picture);
        QCOMPARE(picture->size(), QSize(66, 66));
        QCOMPARE(alert->title(), std::optional<QString>("\n\n\nDo you enjoy the app?"));
        // The title without its padding is kept apart, so a later picture is padded from the clean
        // text and line feeds do not pile up.
        QCOMPARE(alert->originalTitle(), QString("Do you enjoy the app?"));
        QCOMPARE(RatingAlertController::appearanceTintColor(), QColor(0x00, 0x7A, 0xFF));
        QVERIFY(!alert->isDarkInterfaceStyle());
        controller->show();
        QCoreApplication::processEvents();
        QCOMPARE(alert->width(), RatingAlertController::kWidth);
        // A 66 wide picture centred at 135 starts at x 102. The tolerance also lets 101 pass.
        QVERIFY(qAbs(QRectF(picture->geometry()).center().x() + 0.5 - 135.0) <= 0.5);
        // The exact top would be 47.5 - 33 = 14.5, which no whole pixel can hold, so 14 and 15
        // both pass.
        QVERIFY(qAbs(picture->geometry().top() + 33.0 - 47.5) <= 0.5);

        // A new title from outside is padded at the next adjustment; an unchanged size leaves the
        // title alone but re-centres.
        alert->setTitle(QString("Rate us"));
        QCOMPARE(alert->originalTitle(), QString("Rate us"));
        // Pushed into the corner, so that the re-centring by the next layout pass can be seen.
        picture->move(0, 0);
        alert->viewDidLayoutSubviews();
        // The picture has the same size as at the last adjustment, so the new title stays without
        // line feeds.
        QCOMPARE(alert->title(), std::optional<QString>("Rate us"));
        QVERIFY(picture->x() > 0);
        // 68 / 17 is exactly 4, so the changed height gives four line feeds, and the adjustment
        // reaches the title set from outside.
        alert->applyHeaderImage(QImage(40, 68, QImage::Format_ARGB32));
        QCOMPARE(alert->title(), std::optional<QString>("\n\n\n\nRate us"));
        // A missing title counts as empty text. The next picture still gets its room, as a title
        // of line feeds alone.
        alert->setTitle(std::nullopt);
        QCOMPARE(alert->originalTitle(), QString());
        alert->applyHeaderImage(QImage(66, 66, QImage::Format_ARGB32));
        QCOMPARE(alert->title(), std::optional<QString>("\n\n\n"));
        // After several pictures there is still a single label, not a stack of them.
        QCOMPARE(alert->findChildren<QLabel*>("headerImage").size(), 1);
    }

    void darkThenLight() {
        auto controller = makeController();
        RatingAlertController* alert = controller->ratingAlert();
        // A dark appearance switches the alert, the controller's mode and the shared tint
        // together, even when it brings no picture.
        controller->setDialogAppearance(std::make_shared<NoPicture>());
        QVERIFY(alert->isDarkInterfaceStyle());
        QCOMPARE(controller->isDarkMode(), std::optional<bool>(true));
        QCOMPARE(RatingAlertController::appearanceTintColor(), QColor::fromRgbF(2.0 / 3, 2.0 / 3, 2.0 / 3));
        QVERIFY(alert->headerImageView()); // the light appearance's picture
        // Called without showing the alert. The feedback manager made here takes over the dark
        // mode in force at that moment.
        controller->haveProblemTapped();
        QCOMPARE(controller->feedbackManager()->isDarkMode(), std::optional<bool>(true));
        controller->setDialogAppearance(std::make_shared<VelmoraAlertRatingControllerLightAppearance>());
        QVERIFY(!alert->isDarkInterfaceStyle());
        QCOMPARE(RatingAlertController::appearanceTintColor(), QColor(0x00, 0x7A, 0xFF));
        // The tint holds for alerts made later too.
        controller->setDialogAppearance(std::make_shared<VelmoraAlertRatingControllerDarkAppearance>());
        // A new controller gets no appearance here, yet its alert's style sheet carries the grey,
        // because it reads the shared tint.
        auto later = makeController();
        QVERIFY(later->ratingAlert()->styleSheet().contains(QColor::fromRgbF(2.0 / 3, 2.0 / 3, 2.0 / 3).name()));
    }

    void screenshots_data() {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    // Saves the alert and the reasons screen in both appearances and checks the alert's frame,
    // card colour and picture position on the way.
    void screenshots() {
        QFETCH(bool, dark);
        auto controller = makeController();
        // The two branches make pointers of different types; the cast gives them one common type.
        controller->setDialogAppearance(dark ? DialogAppearancePtr(std::make_shared<VelmoraAlertRatingControllerDarkAppearance>())
                                             : std::make_shared<VelmoraAlertRatingControllerLightAppearance>());
        // A host's style sheet must not reach into the alert.
        m_window->setStyleSheet(dark ? "QWidget { background: #000000; }" : "QWidget { background: #FFFFFF; }");
        controller->show();
        QCoreApplication::processEvents();
        RatingAlertController* alert = controller->ratingAlert();
        // The alert over a dimmed window, as the user sees it.
        QImage shot(m_window->size(), QImage::Format_ARGB32);
        shot.fill(Qt::transparent);
        // The alert is a window of its own and is missing from the grab of the window below. The
        // scene is put together by hand: window, black veil, then the alert in the middle.
        QPainter painter(&shot);
        painter.drawPixmap(0, 0, m_window->grab());
        painter.fillRect(shot.rect(), QColor(0, 0, 0, 100));
        const QPoint at((m_window->width() - alert->width()) / 2, (m_window->height() - alert->height()) / 2);
        painter.drawPixmap(at, alert->grab());
        // Painting has to end before the image is saved and its pixels are read.
        painter.end();
        const QString name = dark ? "alert_dark" : "alert_light";
        QVERIFY(shot.save(outputFolder() + "/" + name + ".png"));
        // A dialog's frame, with nothing to minimise or maximise it by, and the app's dialog card.
        const Qt::WindowFlags flags = alert->windowFlags();
        QCOMPARE(flags & Qt::WindowType_Mask, Qt::Dialog);
        QVERIFY(flags & Qt::CustomizeWindowHint);
        QVERIFY(!(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        // A point 4 pixels in from the left edge, at half height, shows the bare card. In the
        // light run the veil turns the white window to 255 - 100 = 155, so a pure white pixel can
        // only come from the alert.
        QCOMPARE(shot.pixelColor(at + QPoint(4, alert->height() / 2)), dark ? QColor(0x25, 0x25, 0x25) : QColor(Qt::white));
        // The title's text starts below the picture.
        const QFontMetrics metrics(alert->titleLabel()->font());
        // The label starts with three empty lines for the 66 high picture, so the visible words
        // begin three line spacings below its top.
        QVERIFY(alert->headerImageView()->geometry().bottom() <= alert->titleLabel()->geometry().top() + 3 * metrics.lineSpacing());

        // Set before the click, so that the reasons screen opens in these colours.
        controller->setFeedbackAppearance(dark ? feedbackkit::AppearancePtr(std::make_shared<feedbackkit::UserFeedbackAppearanceDark>())
                                               : std::make_shared<feedbackkit::UserFeedbackAppearanceLight>());
        click(*controller, 1);
        auto* navigation = controller->feedbackManager()->feedbackNavigationController();
        QCoreApplication::processEvents();
        QVERIFY(navigation->grab().save(outputFolder() + "/" + (dark ? "reasons_dark" : "reasons_light") + ".png"));
    }
};

// Widgets need a full QApplication, which this macro creates before it runs the tests.
QTEST_MAIN(TestRatingKitAlert)
#include "tst_ratingkit_alert.moc"

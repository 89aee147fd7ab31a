// The links the running app opens through the host, which hands them to the desktop's URL
// opener (recorded here): the cross-promotion banner's and the rating prompt's.
#include "host_channels.h"
#include "host_window.h"
#include "main.h"
#include "host_channels/feedback_utils.h"
#include "rating_alert_controller.h"
#include "alert_rating_controller.h"

#include "base_usage_event_trail.h"
#include "event_trail.h"
#include "navigation/navigator.h"
#include "repository/notes_model.h"

#include <QDateTime>
#include <QQuickItem>
#include <QQuickWidget>
#include <QTest>
#include <QVariantList>
#include <QVariantMap>
#include <app/url_opener.h>
#include <app/velmora_application.h>
#include <foundation/main_bundle.h>
#include <channels/messenger.h>
#include <logic/cross_promotion.h>
#include <preferences_service.h>
#include <testing/fake_host.h>

using platform::testing::runTask;
using platform::testing::waitUntil;

namespace {

// Keeps the description of each logged event as one line of text for the tests to search. User
// activity and exceptions are dropped.
class EventLines : public eventtrail::BaseUsageEventTrail {
public:
    QStringList lines;
    void logUserActivity(const QString&) override {}

protected:
    void logEventInternal(const eventtrail::UsageLoggerEventPtr& event) override { lines << event->description(); }
    void logExceptionInternal(const eventtrail::UsageException&) override {}
};

// Searches depth first and returns the first match. An invisible item ends the search of its whole
// subtree, so a page that is hidden cannot supply a match; a null item gives null.
QQuickItem* visibleItem(QQuickItem* item, const QString& name) {
    if (!item || !item->isVisible())
        return nullptr;
    if (item->objectName() == name)
        return item;
    const QList<QQuickItem*> children = item->childItems();
    for (QQuickItem* child : children)
        if (QQuickItem* found = visibleItem(child, name))
            return found;
    return nullptr;
}

// Both keys hold the same second, so entries made for 9:00, 12:00 and 18:00 of one date differ in
// time but share their day.
diary::Note entry(const QDateTime& at) {
    const qint64 key = at.toSecsSinceEpoch();
    return diary::Note(diary::NoteFields{.id = -1,
                                         .dateTimeKey = key,
                                         .creationDateTimeKey = key,
                                         .mood = 3,
                                         .title = QStringLiteral("A day"),
                                         .content = QStringLiteral(R"([{"insert":"A day\n"}])")});
}

} // namespace

// Both tests use the one app that initTestCase() starts, and Qt Test runs the slots in the order
// they are declared. Each test installs its own recording opener, so neither sees the other's
// links.
class TestHostAppLinks : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void bannerTapReachesTheUrlOpener();
    void ratingPromptOpensTheStoreReview();

private:
    // Members are destroyed in reverse order: the window goes first, then the channels, and the
    // messengers they were built on last.
    platform::MessengerPair m_messengers;
    std::unique_ptr<host::HostChannels> m_channels;
    std::unique_ptr<host::HostWindow> m_window;
    std::shared_ptr<EventLines> m_events = std::make_shared<EventLines>();
};

// The app in the host window, as the program starts it.
void TestHostAppLinks::initTestCase()
{
    host::HostOptions options;
    options.flavor = QStringLiteral("dev");
    m_channels = std::make_unique<host::HostChannels>(m_messengers.host.get(), options);
    // Set before the app starts, so events logged during the start land in the same list.
    eventtrail::EventTrail::setEventTrail(m_events);
    m_window = std::make_unique<host::HostWindow>();
    m_channels->attachWindow(m_window.get(), true);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    m_window->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), m_window.get());
    QString failure;
    diary::startApp(m_messengers.app.get(), m_window->appView(), [&](const QString& why) { failure = why; });
    // A reported failure ends the wait as well, so a failed start shows its reason at once instead
    // of running out the 20 seconds.
    QVERIFY(waitUntil([&] { return m_window->appView()->rootObject() || !failure.isEmpty(); }, 20000));
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    // The tests may only begin once the first screen is up; the banner test then replaces this
    // route with its own.
    QVERIFY(waitUntil([&] { return diary::NavigationService::navigator().topRouteName() == QLatin1String("/welcome"); }, 10000));
}

void TestHostAppLinks::cleanupTestCase()
{
    // Takes out the recorder that the last test left installed.
    corekit::UrlOpener::install(nullptr);
    m_channels->notifyStoppedAndWait(500);
}

void TestHostAppLinks::bannerTapReachesTheUrlOpener()
{
    auto opener = std::make_shared<corekit::RecordingUrlOpener>();
    corekit::UrlOpener::install(opener);
    auto& navigator = diary::NavigationService::navigator();
    host::HostWindow& window = *m_window;
    const auto& events = m_events;

    // The test's data folder outlives a run: start from an empty diary and a banner never shown.
    runTask(diary::NotesModel::instance().clearDatabase());
    auto& kit = plinth::PreferencesService::instance();
    // Both stored values are put back, because a run that closed the banner would otherwise keep
    // it away in the next one.
    runTask(kit.setBool(plinth::CrossPromotionSettingsImpl::closedKey(plinth::CrossPromotionApp::sunquill, "main"), false));
    runTask(kit.setInt(plinth::CrossPromotionSettingsImpl::shownLaunchNumberKey(plinth::CrossPromotionApp::sunquill, "main"), -1));
    // A diary whose first day holds 3 entries has the banner's slot after that day.
    for (int hour : {9, 12, 18})
        runTask(diary::NotesModel::instance().addNote(entry(QDateTime(QDate(2024, 6, 2), QTime(hour, 0)))));
    // The predicate refuses every route, so all earlier ones are removed and the main page is the
    // only one left.
    navigator.pushNamedAndRemoveUntil("/main", [](const diary::Route&) { return false; });
    QQuickItem* root = window.appView()->rootObject();
    QQuickItem* card = nullptr;
    // The lambda also stores the item it finds; the scrolling and tapping below work on that same
    // card.
    QVERIFY(waitUntil([&] { return (card = visibleItem(root, QStringLiteral("crossPromotionCard"))) != nullptr; }));
    QVERIFY(waitUntil([&] {
        auto* stack = root->findChild<QObject*>(QStringLiteral("pageStack"));
        return stack && !stack->property("busy").toBool();
    })); // the page has slid in
    // The card is the feed's last row and grows in; on a short window its lower half lies
    // under the tab bar, which would take the tap. Once it has grown, End scrolls it clear.
    auto* content = root->findChild<QQuickItem*>(QStringLiteral("diaryContent"));
    // The list is not the named item itself but the value of its "item" property.
    auto* list = content ? content->property("item").value<QQuickItem*>() : nullptr;
    QVERIFY(list);
    // End again whenever the list has moved the card back (a tap can make it settle anew).
    const auto cardClear = [&] {
        // Measured in the list's own coordinates. With a list 600 high and a bottom margin of 80,
        // the card's lower edge may lie at 521 at most; the extra pixel allows for rounding.
        const QRectF inList = card->mapRectToItem(list, QRectF(0, 0, card->width(), card->height()));
        return inList.bottom() <= list->height() - list->property("bottomMargin").toReal() + 1;
    };
    // Waits until the card is clear and at rest: five polls in a row must find it where the poll
    // before did. Any movement, or a card that is covered again, sets the count back to 0.
    const auto scrollClear = [&] {
        int still = 0;
        QRectF last;
        return waitUntil([&] {
            const QRectF now = card->mapRectToItem(list, QRectF(0, 0, card->width(), card->height()));
            const bool moving = list->property("moving").toBool();
            // The key is sent only while the list rests, so a scroll under way is left to finish
            // first.
            if (!moving && !cardClear())
                QTest::keyClick(window.appView(), Qt::Key_End);
            // On the first poll `last` is still an empty rectangle, so a card with any size counts
            // 0 there and needs at least six polls.
            still = (now == last && !moving && cardClear()) ? still + 1 : 0;
            last = now;
            return still >= 5;
        });
    };
    QVERIFY(scrollClear());
    // The picture goes to the folder named by DIARY_TEST_OUTPUT; a picture that cannot be saved
    // fails the test.
    QVERIFY(window.grab().save(qEnvironmentVariable("DIARY_TEST_OUTPUT") + QStringLiteral("/host_cross_promotion.png")));

    // Scrolls again before each tap, since the one before may have moved the list. The target is
    // looked up inside the card, and its centre is turned into scene coordinates, which are those
    // of the view that gets the click.
    const auto tap = [&](const QString& name) {
        QVERIFY2(scrollClear(), qPrintable(name));
        QQuickItem* target = visibleItem(card, name);
        QVERIFY2(target, qPrintable(name));
        const QPoint at = target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint();
        QTest::mouseClick(window.appView(), Qt::LeftButton, {}, at);
    };
    const QUrl store = plinth::AppStoreUrl::buildWebUrlForApp(plinth::CrossPromotionApp::sunquill);
    tap(QStringLiteral("crossPromotionIcon"));
    QVERIFY(waitUntil([&] { return !opener->opened().isEmpty(); }));
    // Compares the whole list, so a tap that opened the link twice would fail too.
    QCOMPARE(opener->opened(), QList<QUrl>{store});
    QVERIFY(waitUntil([&] { return events->lines.contains(QStringLiteral("UsageLoggerEvent: name = CrossPromotionBannerClick, from = main")); }));

    // Once the app answers its scheme, the tap opens it instead.
    corekit::UrlOpener::install(opener = std::make_shared<corekit::RecordingUrlOpener>(QSet<QString>{"sunquill"}));
    // `opener` now points to the new recorder, whose list starts empty; the wait below cannot be
    // satisfied by the store link of the first tap.
    tap(QStringLiteral("crossPromotionIcon"));
    QVERIFY(waitUntil([&] { return !opener->opened().isEmpty(); }));
    QCOMPARE(opener->opened(), QList<QUrl>{QUrl(QStringLiteral("sunquill://"))});

    tap(QStringLiteral("btn:crossPromotionClose"));
    // Looks from the root again instead of using `card`, which may no longer exist once the banner
    // is closed.
    QVERIFY(waitUntil([&] { return !visibleItem(root, QStringLiteral("crossPromotionCard")); }));
    QVERIFY(waitUntil([&] { return events->lines.contains(QStringLiteral("UsageLoggerEvent: name = CrossPromotionBannerClose, from = main")); }));
}

// The app's rating request shows the host's rating prompt; "like it" opens the store's review page.
void TestHostAppLinks::ratingPromptOpensTheStoreReview()
{
    // The app id given here is the number expected in the review link at the end, and the bundle
    // id is the one set as the running bundle's below.
    const QVariantMap descriptor{{"appNameKey", "penwick_app_name"}, {"bundleId", "com.oakhollow.diary"},
                                 {"iTunesAppId", "1591846302"},      {"customURLScheme", "wrenjot://"},
                                 {"supportEmail", "support@oakhollow.example"}, {"team", "oakhollow"},
                                 {"abbreviation", "PW"}, {"isFree", true}, {"isKidsApp", false}};
    corekit::MainBundle::setInfoDictionary({{"CFBundleIdentifier", "com.oakhollow.diary"}, {"CFBundleName", "diary"}});
    corekit::VelmoraApplication::setShared(corekit::VelmoraApplication::fromDictionary(
        {{"storeHost", "apps.apple.com"}, {"apps", QVariantList{descriptor}}}));
    auto opener = std::make_shared<corekit::RecordingUrlOpener>(QSet<QString>{"https"});
    corekit::UrlOpener::install(opener);

    // The request itself has to finish with true; the prompt may appear later, so it is waited for
    // separately.
    QVERIFY(runTask(diary::FeedbackUtils::showRating(true)));
    ratingkit::RatingAlertController* alert = m_channels->kits().rating()->ratingAlert();
    QVERIFY(waitUntil([&] { return alert->isVisible(); }));
    // Picks the answer by position: a change in the order of the prompt's actions changes what
    // this clicks.
    QTest::mouseClick(alert->actions().at(0), Qt::LeftButton);
    QVERIFY(waitUntil([&] { return !opener->opened().isEmpty(); }));
    QCOMPARE(opener->opened(), QList<QUrl>{QUrl("https://apps.apple.com/app/1591846302?action=write-review")});
    // Matches part of a line, so the event's other details do not matter here, unlike in the
    // banner test's exact comparisons.
    QVERIFY(!m_events->lines.filter(QStringLiteral("RatingStoreOpen")).isEmpty());
    corekit::MainBundle::reset();
}

// Creates the QApplication that the host window and the prompt, being widgets, need before any
// slot runs.
QTEST_MAIN(TestHostAppLinks)
#include "tst_host_app_links.moc"

// The cross-promotion banner of the running app in the host window: a tap reaches the desktop's
// URL opener (recorded here), and its events the host's usage logger.
#include "host_channels.h"
#include "host_window.h"
#include "main.h"

#include "base_usage_event_trail.h"
#include "event_trail.h"
#include "navigation/navigator.h"
#include "repository/notes_model.h"

#include <QDateTime>
#include <QQuickItem>
#include <QQuickWidget>
#include <QtTest>
#include <app/url_opener.h>
#include <channels/messenger.h>
#include <logic/cross_promotion.h>
#include <preferences_service.h>
#include <testing/fake_host.h>

using platform::testing::runTask;
using platform::testing::waitUntil;

namespace {

// Keeps the description of each event and drops user activity and exceptions, so a line found here
// can only come from an event. Lines gather over the whole run, and the test looks for one with
// contains instead of comparing the full list.
class EventLines : public eventtrail::BaseUsageEventTrail {
public:
    QStringList lines;
    void logUserActivity(const QString&) override {}

protected:
    void logEventInternal(const eventtrail::UsageLoggerEventPtr& event) override { lines << event->description(); }
    void logExceptionInternal(const eventtrail::UsageException&) override {}
};

// Walks the visual children depth first and returns the first match. A hidden item ends the search
// of its whole branch, so an item that exists but cannot be seen gives null, as does a null start.
// The same call can therefore wait for the card to appear and to go away.
QQuickItem* visibleItem(QQuickItem* item, const QString& name) {
    if (!item || !item->isVisible())
        return nullptr;
    if (item->objectName() == name)
        return item;
    for (QQuickItem* child : item->childItems())
        if (QQuickItem* found = visibleItem(child, name))
            return found;
    return nullptr;
}

// Both keys are the epoch seconds of the same moment. The hours 9, 12 and 18 of one date give
// three notes with different keys on a single day.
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

class TestHostCrossPromotion : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void bannerTapReachesTheUrlOpener();
};

// The steps build on each other: the taps need the card on screen, and the close button comes last
// because it removes the card.
void TestHostCrossPromotion::bannerTapReachesTheUrlOpener()
{
    // Installed before the channels and the app exist, so no tap can reach the real opener. It is
    // given no schemes, which is why the first tap ends at the store page.
    auto opener = std::make_shared<corekit::RecordingUrlOpener>();
    corekit::UrlOpener::install(opener);
    platform::MessengerPair messengers;
    host::HostChannels channels(messengers.host.get(), host::HostOptions{});
    auto events = std::make_shared<EventLines>();
    eventtrail::EventTrail::setEventTrail(events);
    host::HostWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QString failure;
    // A failed start reports its reason through the callback. The wait below ends on either
    // outcome, so a failure shows its text at once instead of running into the time limit.
    diary::startApp(messengers.app.get(), window.appView(), [&](const QString& why) { failure = why; });
    QVERIFY(waitUntil([&] { return window.appView()->rootObject() || !failure.isEmpty(); }, 20000));
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    auto& navigator = diary::NavigationService::navigator();
    QVERIFY(waitUntil([&] { return navigator.topRouteName() == QLatin1String("/welcome"); }, 10000));

    // The test's data folder outlives a run: start from an empty diary and a banner never shown.
    runTask(diary::NotesModel::instance().clearDatabase());
    auto& kit = plinth::PreferencesService::instance();
    runTask(kit.setBool(plinth::CrossPromotionSettingsImpl::closedKey(plinth::CrossPromotionApp::sunquill, "main"), false));
    runTask(kit.setInt(plinth::CrossPromotionSettingsImpl::shownLaunchNumberKey(plinth::CrossPromotionApp::sunquill, "main"), -1));
    // A diary whose first day holds 3 entries has the banner's slot after that day.
    for (int hour : {9, 12, 18})
        runTask(diary::NotesModel::instance().addNote(entry(QDateTime(QDate(2024, 6, 2), QTime(hour, 0)))));
    // The predicate accepts no route, so the welcome page does not stay below the main one.
    navigator.pushNamedAndRemoveUntil("/main", [](const diary::Route&) { return false; });
    QQuickItem* root = window.appView()->rootObject();
    QQuickItem* card = nullptr;
    // The condition also assigns card, which holds the found item once the wait succeeds.
    QVERIFY(waitUntil([&] { return (card = visibleItem(root, QStringLiteral("crossPromotionCard"))) != nullptr; }));
    QTest::qWait(500); // the page has slid in
    QVERIFY(window.grab().save(qEnvironmentVariable("DIARY_TEST_OUTPUT") + QStringLiteral("/host_cross_promotion.png")));

    // Looks the item up again for each tap and clicks its centre. The scene of a QQuickWidget
    // starts at the widget's own corner, so scene coordinates serve as the click position.
    const auto tap = [&](const QString& name) {
        QQuickItem* target = visibleItem(card, name);
        QVERIFY2(target, qPrintable(name));
        const QPoint at = target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint();
        QTest::mouseClick(window.appView(), Qt::LeftButton, {}, at);
    };
    const QUrl store = plinth::AppStoreUrl::buildWebUrlForApp(plinth::CrossPromotionApp::sunquill);
    tap(QStringLiteral("crossPromotionIcon"));
    QVERIFY(waitUntil([&] { return !opener->opened().isEmpty(); }));
    // Comparing the whole list also proves that one tap opens one link, not two.
    QCOMPARE(opener->opened(), QList<QUrl>{store});
    QVERIFY(waitUntil([&] { return events->lines.contains(QStringLiteral("UsageLoggerEvent: name = CrossPromotionBannerClick, from = main")); }));

    // Once the app answers its scheme, the tap opens it instead.
    corekit::UrlOpener::install(opener = std::make_shared<corekit::RecordingUrlOpener>(QSet<QString>{"sunquill"}));
    // The new opener starts with an empty list, so the wait below cannot be met by the store link
    // of the first tap.
    tap(QStringLiteral("crossPromotionIcon"));
    QVERIFY(waitUntil([&] { return !opener->opened().isEmpty(); }));
    QCOMPARE(opener->opened(), QList<QUrl>{QUrl(QStringLiteral("sunquill://"))});

    tap(QStringLiteral("btn:crossPromotionClose"));
    // Searches from the root, so the check does not depend on the card pointer outliving the
    // banner.
    QVERIFY(waitUntil([&] { return !visibleItem(root, QStringLiteral("crossPromotionCard")); }));
    QVERIFY(waitUntil([&] { return events->lines.contains(QStringLiteral("UsageLoggerEvent: name = CrossPromotionBannerClose, from = main")); }));
    corekit::UrlOpener::install(nullptr);
    channels.notifyStoppedAndWait(500);
}

QTEST_MAIN(TestHostCrossPromotion)
#include "tst_host_cross_promotion.moc"

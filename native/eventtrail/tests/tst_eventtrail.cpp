/*
 * Tests the loggers, the registry, the filters and the campaign link handler against a clock that
 * the tests advance by hand. Base-class behaviour is watched through HookLogger's hooks, while
 * RecordingLogger plays the host's logger at the receiving end. The current logger is
 * process-wide, so later tests install their own; only the first one relies on an untouched
 * registry.
 */
#include "base_usage_event_trail.h"
#include "collector_usage_event_trail.h"
#include "event_trail.h"
#include "foundation/clock.h"
#include "foundation/main_bundle.h"
#include "launch/launch_url_handler.h"
#include "promotion_iap_link_handler.h"
#include "recording_logger.h"
#include "time/clock.h"

#include <QTest>
#include <QVariantList>
#include <QVariantMap>
#include <stdexcept>

using namespace eventtrail;

namespace {

// A base logger whose hooks say when they run.
class HookLogger : public BaseUsageEventTrail {
public:
    using BaseUsageEventTrail::BaseUsageEventTrail;
    QStringList hooks;

protected:
    void logEventInternal(const UsageLoggerEventPtr& e) override { hooks << "event " + e->name(); }
    void startTimeredEventInternal(const UsageLoggerEventPtr& e) override { hooks << "start " + e->name(); }
    // The base class puts Duration on the event before calling this hook, so the entry shows the
    // measured time, as in "end Sync 1.5".
    void endTimeredEventInternal(const UsageLoggerEventPtr& e) override {
        hooks << "end " + e->name() + " " + UsageLoggerEvent::describe(e->params().value("Duration"));
    }
    void logErrorInternal(const std::exception_ptr&) override { hooks << "error"; }
    void logExceptionInternal(const UsageException&) override { hooks << "exception"; }
};

} // namespace

// Qt Test runs these slots in declaration order. setEventTrail() ignores null, so an installed
// logger can be replaced but not taken out; keep collectorReplaysInOrder ahead of each test that
// installs one.
class TestEventTrail : public QObject {
    Q_OBJECT

    std::shared_ptr<corekit::TestClock> m_clock;

private Q_SLOTS:
    // Runs before each test function and each data row, so time advanced in one test does not show
    // in another. The date expected in the first test is built on this starting value.
    void init() {
        m_clock = std::make_shared<corekit::TestClock>(800000000.0);
        corekit::Clock::install(m_clock);
    }
    void cleanupTestCase() { corekit::Clock::install(nullptr); }

    // First, while nothing has been installed: the collector keeps everything for the host's logger.
    void collectorReplaysInOrder() {
        auto first = UsageLoggerEvent::event("First");
        EventTrail::getEventTrail()->logEvent(first);
        m_clock->advance(5);
        EventTrail::getEventTrail()->startTimeredEvent(UsageLoggerEvent::event("Load"));
        m_clock->advance(2);
        // A second object named "Load": the stopwatch is found by name, and the 2 seconds advanced
        // since the start become this event's Duration.
        EventTrail::getEventTrail()->endTimeredEvent(UsageLoggerEvent::event("Load"));
        EventTrail::getEventTrail()->logError(std::make_exception_ptr(std::runtime_error("disk full")));
        EventTrail::getEventTrail()->logException({"NSRangeException", "index 3 beyond bounds"});
        EventTrail::getEventTrail()->setCustomDimension("v", "k"); // not collected
        EventTrail::getEventTrail()->logUserActivity("reading");   // not collected
        EventTrail::getEventTrail()->logEvent(UsageLoggerEvent::event("Last"));

        auto host = std::make_shared<RecordingLogger>();
        // Time passes before the replay, so a date or duration worked out during it would be off
        // by at least 100 seconds and fail the checks below.
        m_clock->advance(100);
        const auto fetchedBefore = EventTrail::getEventTrail(); // a caller still holding the collector
        EventTrail::setEventTrail(host);
        // No "start Load", because the collector does not override the start hook, and "event
        // Load" rather than "end Load", because the replay calls logEvent() for it.
        QCOMPARE(host->calls(),
                 (QStringList{"event First", "event Load", "error std::runtime_error(\"disk full\")",
                              "exception NSRangeException: index 3 beyond bounds", "event Last"}));
        // Replayed events keep their creation time and the duration they ended with.
        QCOMPARE(host->events()[0], first);
        // The clock counts from a later epoch than Unix time; adding 978307200 gives 1778307200
        // Unix seconds.
        QCOMPARE(first->date(), QDateTime::fromSecsSinceEpoch(800000000 + 978307200, Qt::UTC));
        QCOMPARE(host->events()[1]->params().value("Duration"), QVariant(2.0));
        QCOMPARE(EventTrail::getEventTrail(), std::static_pointer_cast<UsageEventTrail>(host));
        // What still reaches the replaced collector goes on to the host's logger, not into a lost buffer.
        fetchedBefore->logEvent(UsageLoggerEvent::event("Late"));
        QCOMPARE(host->calls().last(), QStringLiteral("event Late"));
        QVERIFY(std::static_pointer_cast<CollectorUsageEventTrail>(fetchedBefore)->items().empty());

        // A second installation replays nothing again.
        auto next = std::make_shared<RecordingLogger>();
        // The logger being replaced is a RecordingLogger, so the cast to a collector in
        // setEventTrail() gives null and there is no hand-over.
        EventTrail::setEventTrail(next);
        QVERIFY(next->calls().isEmpty());
        EventTrail::getEventTrail()->logEvent(UsageLoggerEvent::event("After"));
        QCOMPARE(next->calls(), QStringList{"event After"});
        // Five replayed entries plus "event Late"; "After" went only to the second logger.
        QCOMPARE(host->calls().size(), 6);
    }

    void events() {
        UsageLoggerEvent bare("Opened");
        QVERIFY(bare.params().isEmpty());
        QCOMPARE(bare.paramsString(), QString());
        QCOMPARE(bare.description(), QStringLiteral("UsageLoggerEvent: name = Opened"));
        UsageLoggerEvent action("Tap", QVariantMap{{"Action", "open"}});
        QCOMPARE(action.paramsString(), QStringLiteral("Action = open"));
        QCOMPARE(action.description(), QStringLiteral("UsageLoggerEvent: name = Tap, Action = open"));
        // The value comes first, then the key. Adding under an existing key overwrites it, so
        // "open" becomes 3 and Action is not listed twice.
        action.addParam(3, "Action");
        action.addParam(QVariantList{1, "a"}, "List");
        QCOMPARE(action.paramsString(), QStringLiteral("Action = 3, List = [1, a]"));
        action.removeParam("Missing");
        action.removeParam("List");
        QCOMPARE(action.params().size(), 1);
    }

    void paramKeys_data() {
        QTest::addColumn<QString>("raw");
        // The enum value as a number, or -1 when the text is no known key. The rows differing only
        // in letter case show that the match is exact.
        QTest::addColumn<int>("key");
        QTest::newRow("App id") << "App id" << int(UsageLoggerEvent::ParamKey::appId);
        QTest::newRow("app id") << "app id" << -1;
        QTest::newRow("Time") << "Time" << int(UsageLoggerEvent::ParamKey::time);
        QTest::newRow("time") << "time" << -1;
        QTest::newRow("Duration") << "Duration" << int(UsageLoggerEvent::ParamKey::duration);
        QTest::newRow("empty") << "" << -1;
    }
    void paramKeys() {
        QFETCH(QString, raw);
        QFETCH(int, key);
        const auto found = UsageLoggerEvent::paramKey(raw);
        QCOMPARE(found ? int(*found) : -1, key);
        if (found)
            QCOMPARE(UsageLoggerEvent::rawValue(*found), raw);
    }

    void filters_data() {
        QTest::addColumn<QString>("name");
        // Expected answer of the filter that refuses ads. The rows describe a prefix test that
        // ignores letter case: "Address" is refused for its first two letters, "BannerAd" passes
        // because "Ad" stands at the end.
        QTest::addColumn<bool>("passes");
        QTest::newRow("AdShown") << "AdShown" << false;
        QTest::newRow("ADS_LOADED") << "ADS_LOADED" << false;
        QTest::newRow("Address (refused, as specified)") << "Address" << false;
        QTest::newRow("ad") << "ad" << false;
        QTest::newRow("BannerAd") << "BannerAd" << true;
        QTest::newRow("A") << "A" << true;
        QTest::newRow("empty") << "" << true;
    }
    void filters() {
        QFETCH(QString, name);
        QFETCH(bool, passes);
        const UsageLoggerEvent event(name);
        QCOMPARE(UsageLoggerEventFilterAllExceptAds().shouldLogEvent(event), passes);
        QVERIFY(UsageLoggerEventFilterAll().shouldLogEvent(event));
        QVERIFY(!UsageLoggerEventFilterNone().shouldLogEvent(event));
    }

    void refusedEventsStillLetErrorsThrough() {
        // This filter refuses every event, so plain, start and end calls reach no hook; errors and
        // exceptions skip the filter.
        HookLogger logger(std::make_shared<UsageLoggerEventFilterNone>());
        logger.logEvent(UsageLoggerEvent::event("A"));
        logger.startTimeredEvent(UsageLoggerEvent::event("B"));
        logger.endTimeredEvent(UsageLoggerEvent::event("B"));
        logger.logError(std::make_exception_ptr(std::logic_error("x")));
        logger.logException({"E", "r"});
        QCOMPARE(logger.hooks, (QStringList{"error", "exception"}));
    }

    void timedEvents() {
        HookLogger logger;
        logger.startTimeredEvent(UsageLoggerEvent::event("Sync"));
        m_clock->advance(1.5);
        auto end = UsageLoggerEvent::event("Sync"); // another object of the same name
        logger.endTimeredEvent(end);
        QCOMPARE(end->params().value("Duration"), QVariant(1.5));
        // The second end comes 4.5 seconds after the start yet still reports 1.5, as the first end
        // stopped the stopwatch. A name that was never started gives 0, not an error.
        m_clock->advance(3);
        logger.endTimeredEvent(UsageLoggerEvent::event("Sync")); // stopped: the first result again
        logger.endTimeredEvent(UsageLoggerEvent::event("NeverStarted"));
        QCOMPARE(logger.hooks,
                 (QStringList{"start Sync", "end Sync 1.5", "end Sync 1.5", "end NeverStarted 0"}));
    }

    void aggregate() {
        auto first = std::make_shared<HookLogger>();
        auto second = std::make_shared<HookLogger>();
        auto recorder = std::make_shared<RecordingLogger>();
        AggregateUsageEventTrail all({first, second, recorder});
        // Both hook loggers start and stop "Job" through their base class, so the name is started
        // twice and ended twice; neither may disturb the 2 seconds of the other.
        all.startTimeredEvent(UsageLoggerEvent::event("Job"));
        m_clock->advance(2);
        auto end = UsageLoggerEvent::event("Job");
        all.endTimeredEvent(end);
        all.setCustomDimension("blue", "theme");
        all.logUserActivity("writing");
        QCOMPARE(first->hooks, (QStringList{"start Job", "end Job 2"}));
        QCOMPARE(second->hooks, (QStringList{"start Job", "end Job 2"}));
        QCOMPARE(recorder->calls(),
                 (QStringList{"start Job", "end Job", "dimension theme=blue", "activity writing"}));
        QCOMPARE(end->params().value("Duration"), QVariant(2.0));
        AggregateUsageEventTrail none({});
        none.logEvent(UsageLoggerEvent::event("Nothing"));
    }

    void collectorReset() {
        CollectorUsageEventTrail collector;
        collector.logEvent(UsageLoggerEvent::event("A"));
        QCOMPARE(collector.items().size(), size_t(1));
        collector.resetAll();
        RecordingLogger target;
        collector.logAll(target);
        QVERIFY(target.calls().isEmpty());
        // A collector with the ads filter keeps no ad events.
        CollectorUsageEventTrail noAds(std::make_shared<UsageLoggerEventFilterAllExceptAds>());
        // The filter is asked in logEvent(), before the hook, so keep() is not reached.
        noAds.logEvent(UsageLoggerEvent::event("AdShown"));
        QVERIFY(noAds.items().empty());
    }

    void campaignQuery_data() {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QVariantMap>("params");
        QTest::addColumn<int>("dropped");
        QTest::newRow("no query") << "wrenjot://log.campaign.iap-event" << QVariantMap{} << 0;
        // Here hasQuery() is true but the text is empty. Splitting it would give one empty item,
        // whose name is refused, and the count would be 1 instead of 0.
        QTest::newRow("empty query") << "wrenjot://log.campaign.iap-event?" << QVariantMap{} << 0;
        QTest::newRow("last value wins")
            << "wrenjot://log.campaign.iap-event?a=1&a=2" << QVariantMap{{"a", "2"}} << 0;
        // An "=" with nothing behind it keeps the name with an empty value; only a missing "="
        // removes it.
        QTest::newRow("empty value") << "wrenjot://log.campaign.iap-event?a=" << QVariantMap{{"a", ""}} << 0;
        QTest::newRow("no = removes") << "wrenjot://log.campaign.iap-event?a=1&a" << QVariantMap{} << 0;
        QTest::newRow("removal of an absent name")
            << "wrenjot://log.campaign.iap-event?b&a=1" << QVariantMap{{"a", "1"}} << 0;
        QTest::newRow("decoded") << "wrenjot://log.campaign.iap-event?utm.source=a%20b&x-y_z=%C3%A9"
                                 << QVariantMap{{"utm.source", "a b"}, {"x-y_z", "é"}} << 0;
        // Three refusals: a name with a space once decoded, an empty name, and one with "!".
        QTest::newRow("bad names") << "wrenjot://log.campaign.iap-event?a%20b=1&=2&c!=3&ok=4"
                                   << QVariantMap{{"ok", "4"}} << 3;
        // The limits are inclusive: 40 and 200 characters pass, 41 and 201 are refused.
        QTest::newRow("name of 40") << "wrenjot://log.campaign.iap-event?" + QString(40, 'n') + "=1"
                                    << QVariantMap{{QString(40, 'n'), "1"}} << 0;
        QTest::newRow("name of 41") << "wrenjot://log.campaign.iap-event?" + QString(41, 'n') + "=1"
                                    << QVariantMap{} << 1;
        QTest::newRow("value of 200") << "wrenjot://log.campaign.iap-event?v=" + QString(200, 'v')
                                      << QVariantMap{{"v", QString(200, 'v')}} << 0;
        QTest::newRow("value of 201")
            << "wrenjot://log.campaign.iap-event?v=" + QString(201, 'v') << QVariantMap{} << 1;
        QString many = "wrenjot://log.campaign.iap-event?";
        QVariantMap twenty;
        for (int i = 0; i < 22; ++i) {
            // Builds p00=00 to p21=21, two digits each. The "&" left at the end joins the p00 item
            // added after the loop.
            many += QStringLiteral("p%1=%1&").arg(i, 2, 10, QLatin1Char('0'));
            if (i < 20)
                twenty.insert(QStringLiteral("p%1").arg(i, 2, 10, QLatin1Char('0')),
                              QString("%1").arg(i, 2, 10, QLatin1Char('0')));
        }
        many += "p00=again";
        twenty.insert("p00", "again");                              // a name already kept may still change
        QTest::newRow("more than 20 names") << many << twenty << 2; // the two names past the twentieth
    }
    void campaignQuery() {
        QFETCH(QString, link);
        QFETCH(QVariantMap, params);
        QFETCH(int, dropped);
        // A new recorder for each row, so exactly one event is expected although the current
        // logger outlives the row.
        auto host = std::make_shared<RecordingLogger>();
        EventTrail::setEventTrail(host);
        PromotionIAPLinkHandler handler;
        QVERIFY(handler.handle(QUrl(link)));
        QCOMPARE(host->events().size(), size_t(1));
        QCOMPARE(host->events()[0]->name(), QStringLiteral("AppStoreEventLinkOpen"));
        QCOMPARE(host->events()[0]->params(), params);
        // Starts at -1, which is no possible count, so a call that left it unwritten would fail
        // even the rows expecting 0.
        int count = -1;
        PromotionIAPLinkHandler::parameters(QUrl(link), &count);
        QCOMPARE(count, dropped);
    }

    void campaignHandlerPassesOtherLinks() {
        auto host = std::make_shared<RecordingLogger>();
        EventTrail::setEventTrail(host);
        auto campaign = std::make_shared<PromotionIAPLinkHandler>();
        // With no next handler set, a link passed on comes back as false. One extra letter, or a
        // missing "log.", is enough to differ, as the host is compared whole.
        QVERIFY(!campaign->handle(QUrl("wrenjot://log.campaign.iap-events?a=1")));
        QVERIFY(!campaign->handle(QUrl("wrenjot://campaign.iap-event?a=1")));
        // The host is compared as written, letter case included.
        QVERIFY(!campaign->handle(QStringLiteral("wrenjot://Log.Campaign.IAP-Event?a=1")));
        // Given as text: QUrl lower-cases a host, and the link would then match.
        QVERIFY(!campaign->handle(QStringLiteral("wrenjot://LOG.campaign.iap-event")));
        QVERIFY(!campaign->handle(QUrl("wrenjot:?a=1")));
        QVERIFY(host->calls().isEmpty());

        // The chain a host builds: campaign links first, the icon handler last.
        auto timers = std::make_shared<platform::ManualTimerSource>();
        // pending() on this source counts scheduled timers without waiting for them, which shows
        // below whether the icon handler took a link.
        platform::TimerSource::install(timers);
        corekit::MainBundle::setInfoDictionary(
            {{"CFBundleURLTypes",
              QVariantList{QVariantMap{{"CFBundleURLSchemes", QVariantList{"wrenjot"}}}}}});
        campaign->setNext(std::make_shared<corekit::ExtraIconsUrlHandler>(QStringList{"Dawn"}));
        QVERIFY(corekit::LaunchUrlProcessor::processUrl(QUrl("wrenjot://log.campaign.iap-event?src=mail"),
                                                        *campaign));
        QCOMPARE(host->calls(), QStringList{"event AppStoreEventLinkOpen"});
        QCOMPARE(timers->pending(), 0);
        // Another host: the campaign handler passes it on, the icon handler schedules one timer,
        // and the recorder still has its single entry.
        QVERIFY(corekit::LaunchUrlProcessor::processUrl(QUrl("wrenjot://vlseticonextra0"), *campaign));
        QCOMPARE(timers->pending(), 1);
        QCOMPARE(host->calls().size(), 1);
        platform::TimerSource::install(nullptr);
        corekit::MainBundle::reset();
    }
};

// Runs under QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestEventTrail)
#include "tst_eventtrail.moc"

/*
 * Follows a link from LaunchUrlProcessor, which compares its scheme with the info dictionary, into
 * a chain of handlers where the first taker ends the walk. Before each test init sets an info
 * dictionary with two URL types, a manual timer source and no alternate icon, all of them
 * process-wide. The icon tests move the timer by hand to watch the delayed switch without waiting
 * for it.
 */
#include "device/run_config.h"
#include "foundation/main_bundle.h"
#include "launch/launch_url_handler.h"
#include "time/clock.h"

#include <QTest>
#include <QVariantList>
#include <QVariantMap>

using namespace corekit;

namespace {

// A handler that records what reaches it and takes the links it is told to.
class Recorder : public LaunchURLHandler {
public:
    explicit Recorder(bool takes)
        : m_takes(takes) {}
    bool handle(const LaunchLink& link) override {
        // Logged before the decision, so a handler that passes a link on has still seen it.
        seen << link.url();
        // When it does not take the link, the answer is that of the rest of the chain, which is
        // false if nobody follows.
        return m_takes ? true : passOn(link);
    }
    QList<QUrl> seen;

private:
    bool m_takes;
};

// Accepts a value of any type, so that tests can also build malformed dictionaries.
QVariantMap infoWithSchemes(const QVariant& types) {
    return {{"CFBundleURLTypes", types}};
}

} // namespace

class TestLaunch : public QObject {
    Q_OBJECT

    std::shared_ptr<platform::ManualTimerSource> m_timers;

private Q_SLOTS:
    void init() {
        // Only WrenJot, the first scheme of the first type, is accepted by the processor; other
        // and second are refused. Its capitals differ from the links in the tests, so the match
        // has to ignore letter case.
        MainBundle::setInfoDictionary(infoWithSchemes(
            QVariantList{QVariantMap{{"CFBundleURLSchemes", QVariantList{"WrenJot", "other"}}},
                         QVariantMap{{"CFBundleURLSchemes", QVariantList{"second"}}}}));
        m_timers = std::make_shared<platform::ManualTimerSource>();
        platform::TimerSource::install(m_timers);
        UIApplication::setAlternateIconName(std::nullopt);
    }
    void cleanupTestCase() {
        platform::TimerSource::install(nullptr);
        MainBundle::reset();
    }

    void chainPassesAlong() {
        auto a = std::make_shared<Recorder>(false);
        auto b = std::make_shared<Recorder>(false);
        auto c = std::make_shared<Recorder>(true);
        // setNext answers the handler it was given, not the one it was called on, so a chain can
        // be built from front to back.
        auto returned = a->setNext(b);
        QCOMPARE(returned, std::static_pointer_cast<LaunchURLHandler>(b));
        returned->setNext(c);
        QCOMPARE(a->nextHandler(), b);
        QCOMPARE(b->nextHandler(), c);
        QVERIFY(LaunchUrlProcessor::processUrl(QUrl("wrenjot://anything"), *a));
        QCOMPARE(c->seen.size(), 1);
        // Equal logs show that the link went through both a and b before c took it.
        QCOMPARE(a->seen, b->seen);

        // Without a taker the chain answers false.
        auto lonely = std::make_shared<Recorder>(false);
        QVERIFY(!LaunchUrlProcessor::processUrl(QUrl("wrenjot://x"), *lonely));
        QVERIFY(!LaunchURLHandler().handle(QUrl("wrenjot://x")));
    }

    void processorChecksTheScheme_data() {
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("reaches");
        QTest::newRow("own scheme") << "wrenjot://add_note" << true;
        QTest::newRow("letter case") << "WRENJOT://add_note" << true;
        QTest::newRow("second scheme of the first type") << "other://x" << false;
        QTest::newRow("scheme of the second type") << "second://x" << false;
        QTest::newRow("another app") << "https://example.com" << false;
        QTest::newRow("no scheme") << "just text" << false;
        // The bracket of the IPv6 host is never closed, so QUrl cannot parse the link.
        QTest::newRow("unparsable") << "wrenjot://[::1" << false;
    }
    void processorChecksTheScheme() {
        QFETCH(QString, link);
        QFETCH(bool, reaches);
        Recorder handler(true);
        QCOMPARE(LaunchUrlProcessor::processUrl(QUrl(link), handler), reaches);
        // This handler takes whatever reaches it, so a false answer must come from the scheme
        // check, before the handler is called.
        QCOMPARE(handler.seen.size(), reaches ? 1 : 0);
    }

    void noUrlTypesAcceptNothing_data() {
        QTest::addColumn<QVariantMap>("info");
        QTest::newRow("none") << QVariantMap{};
        // From here on each row breaks one level: a string in place of the list of types, an empty
        // list, a string in place of the list of schemes, and a number in place of a scheme. None
        // of them may yield a scheme.
        QTest::newRow("types of another kind") << infoWithSchemes("wrenjot");
        QTest::newRow("empty types") << infoWithSchemes(QVariantList{});
        QTest::newRow("schemes of another kind")
            << infoWithSchemes(QVariantList{QVariantMap{{"CFBundleURLSchemes", "wrenjot"}}});
        QTest::newRow("scheme of another kind")
            << infoWithSchemes(QVariantList{QVariantMap{{"CFBundleURLSchemes", QVariantList{5}}}});
    }
    void noUrlTypesAcceptNothing() {
        QFETCH(QVariantMap, info);
        MainBundle::setInfoDictionary(info);
        Recorder handler(true);
        QVERIFY(!LaunchUrlProcessor::processUrl(QUrl("wrenjot://x"), handler));
        QVERIFY(handler.seen.isEmpty());
    }

    void iconSwitching_data() {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QVariant>("icon");
        // The number at the end of the host is a zero-based index into the handler's list: with
        // Dawn and Night, 1 gives Night and 2 is past the end. An invalid QVariant stands for the
        // primary icon.
        QTest::newRow("second extra icon") << "wrenjot://vlseticonextra1" << QVariant("Night");
        QTest::newRow("first extra icon") << "wrenjot://vlseticonextra0" << QVariant("Dawn");
        QTest::newRow("past the list: primary") << "wrenjot://vlseticonextra2" << QVariant();
        QTest::newRow("default: primary") << "wrenjot://vlseticondefault" << QVariant();
        QTest::newRow("any other host: primary") << "wrenjot://add_note" << QVariant();
        QTest::newRow("host in capitals: primary") << "wrenjot://VLSETICONEXTRA1" << QVariant();
    }
    void iconSwitching() {
        QFETCH(QString, link);
        QFETCH(QVariant, icon);
        // A name that no row expects, so a switch to the primary icon is as visible as one to an
        // extra icon.
        UIApplication::setAlternateIconName(QStringLiteral("before"));
        ExtraIconsUrlHandler handler({"Dawn", "Night"});
        QVERIFY(LaunchUrlProcessor::processUrl(link, handler));
        // The link is taken at once, but the icon changes only after 4000 ms: nothing at 3999, the
        // switch with one more.
        m_timers->advance(std::chrono::milliseconds(3999));
        QCOMPARE(UIApplication::alternateIconName(), QStringLiteral("before"));
        m_timers->advance(std::chrono::milliseconds(1));
        const auto expected = icon.isValid() ? std::optional<QString>(icon.toString()) : std::nullopt;
        QCOMPARE(UIApplication::alternateIconName(), expected);
    }

    // Hosts are matched as the link writes them, though QUrl lower-cases them.
    void hostAsWritten_data() {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("host");
        QTest::newRow("letter case kept") << "wrenjot://Log.Campaign.IAP-Event?a=1" << "Log.Campaign.IAP-Event";
        QTest::newRow("user info and port") << "wrenjot://me@Host:8080/p#f" << "Host";
        // The escape %41 is a capital A and must stay one after decoding, hence hAst.
        QTest::newRow("encoded") << "wrenjot://h%41st/x" << "hAst";
        QTest::newRow("no host") << "wrenjot:x" << "";
        QTest::newRow("address") << "wrenjot://[::1]/" << "::1";
    }
    void hostAsWritten() {
        QFETCH(QString, link);
        QFETCH(QString, host);
        QCOMPARE(LaunchLink(link).host(), host);
        const auto parsed = LaunchURLHandler::parse(link);
        // A link that does not parse counts as an empty host, so the row without a host passes
        // either way.
        QCOMPARE(parsed ? parsed->host : QString(), host);
    }

    void iconHandlerPassesLinksWithoutHost() {
        auto icons = std::make_shared<ExtraIconsUrlHandler>(QStringList{"Dawn"});
        QVERIFY(!icons->handle(QUrl("wrenjot:")));
        auto after = std::make_shared<Recorder>(true);
        icons->setNext(after);
        QVERIFY(icons->handle(QUrl("wrenjot:")));
        QCOMPARE(after->seen.size(), 1);
        // Neither attempt may leave a timer behind, or a link meant for the next handler would
        // still change the icon.
        QCOMPARE(m_timers->pending(), 0);
    }
};

QTEST_GUILESS_MAIN(TestLaunch)
#include "tst_corekit_launch.moc"

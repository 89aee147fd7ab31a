// The ads bridge, its banner height and the banner strip against the fake host.
#include "ads/ads_plugin.h"
#include "config/flavor_config.h"
#include "service/analytics_service.h"

#include <QCborMap>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTest>
#include <testing/fake_host.h>

using namespace diary;
using platform::testing::FakeHost;
using platform::testing::runTask;
using Answer = FakeHost::Answer;
// Lets Answer be a column type in the test data. The macro has to stand at global scope, outside
// the namespaces.
Q_DECLARE_METATYPE(platform::testing::FakeHost::Answer)

namespace {

const QString kChannel = QString::fromLatin1(AdsPlugin::channelName);
const QString kLogging = QString::fromLatin1(AnalyticsService::channelName);
// An explicit null, as opposed to platform::absent(), which stands for no value at all;
// bannerHeightRules() tests both.
const QCborValue none{nullptr};

// One call of the bridge: the method name and arguments the host must see, and a function that
// makes the call. It's a function and not a finished task, so that each row can script the host's
// answer before the call starts.
struct Op {
    QString method;
    QCborValue arguments = platform::absent();
    std::function<QCoro::Task<void>()> run;
};

// Built once, at first use. The lambdas keep a pointer to the instance() function and not the
// plugin itself, so building the table doesn't touch the plugin. Both interstitial entries share a
// method name and differ in their arguments, which is why the map's key is a separate label.
const QMap<QString, Op>& ops() {
    static const QMap<QString, Op> table = [] {
        auto ads = &AdsPlugin::instance;
        QCborMap saveNote, closeThemes;
        saveNote.insert(QStringLiteral("context"), QStringLiteral("SaveNote"));
        closeThemes.insert(QStringLiteral("context"), QStringLiteral("CloseThemes"));
        return QMap<QString, Op>{
            {"startAds", {"startAds", platform::absent(), [ads] { return ads().startAds(); }}},
            {"stopAds", {"stopAds", platform::absent(), [ads] { return ads().stopAds(); }}},
            {"requestConsent",
             {"requestConsent", platform::absent(), [ads] { return ads().requestConsent(); }}},
            {"showPrivacyDialog",
             {"showPrivacyDialog", platform::absent(), [ads] { return ads().showPrivacyDialog(); }}},
            {"forbidAppShutdown",
             {"forbidAppShutdown", platform::absent(), [ads] { return ads().forbidAppShutdown(); }}},
            {"allowAppShutdown",
             {"allowAppShutdown", platform::absent(), [ads] { return ads().allowAppShutdown(); }}},
            {"showInterstitial saveNote",
             {"showInterstitial", saveNote,
              [ads] { return ads().showInterstitial(InterstitialPlacement::saveNote); }}},
            {"showInterstitial closeThemes",
             {"showInterstitial", closeThemes,
              [ads] { return ads().showInterstitial(InterstitialPlacement::closeThemes); }}},
        };
    }();
    return table;
}

struct HeightRecorder {
    QList<double> heights;
    void onHeight(double h) { heights << h; }
};

} // namespace

// The plugin and the analytics service are single instances shared by the tests, so listeners and
// the banner height would carry over from one row to the next; cleanup() undoes them.
class TestAds : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void sendsEachMethod_data();
    void sendsEachMethod();
    void privacyItemAnswer_data();
    void privacyItemAnswer();

    void bannerHeightRules_data();
    void bannerHeightRules();
    void heightListenersAreUniqueAndGuardedAgainstChange();
    void stripFollowsTheBannerHeight();

private:
    FakeHost m_host;
    HeightRecorder m_first;
    HeightRecorder m_second;
    QStringList m_toasts;
};

void TestAds::initTestCase() {
    platform::Messenger::setAppDefault(m_host.appMessenger());
    FlavorConfig::fromHostAnswer("dev");
    // Collects the failure messages instead of showing them, so a test can count them.
    AnalyticsService::instance().failToastPresenter = [this](const QString& text) { m_toasts << text; };
    // Reported errors are logged on this channel, so it needs an answer as well.
    m_host.script(kLogging, "logException", Answer::with(none));
}

void TestAds::init() {
    m_host.clearCalls();
    m_toasts.clear();
    m_first.heights.clear();
    m_second.heights.clear();
}

// The listeners point at members of this object while the plugin lives on, so they're taken off
// after each row. Many rows add none, so removing an unknown listener has to be harmless. The
// height goes back to 0 last, when no recorder is left to note it.
void TestAds::cleanup() {
    auto& ads = AdsPlugin::instance();
    ads.removeOnAdsHeightChangedListeners(&m_first, &HeightRecorder::onHeight);
    ads.removeOnAdsHeightChangedListeners(&m_second, &HeightRecorder::onHeight);
    ads.removeOnAdsHeightChangedListeners(platform::ListenerId::token(this, "changer"));
    m_host.callAppSync(kChannel, "onAdsHeightChanged", 0.0);
}

// Crosses the 8 operations with 3 outcomes, which makes 24 rows.
void TestAds::sendsEachMethod_data() {
    QTest::addColumn<QString>("op");
    QTest::addColumn<QString>("outcome");
    for (auto it = ops().constBegin(); it != ops().constEnd(); ++it)
        for (const char* outcome : {"value", "platform error", "missing handler"})
            QTest::newRow(qPrintable(it.key() + ", " + outcome)) << it.key() << QString::fromLatin1(outcome);
}

// The outcomes differ in who learns of a failure. A platform error doesn't reach the caller but
// gives a log entry and one toast; a missing handler throws to the caller and gives neither.
void TestAds::sendsEachMethod() {
    QFETCH(QString, op);
    QFETCH(QString, outcome);
    const Op& o = ops()[op];
    m_host.script(kChannel, o.method,
                  outcome == "value"            ? Answer::with(none)
                  : outcome == "platform error" ? Answer::error("ads", "no fill")
                                                : Answer::notImplemented());

    if (outcome == "missing handler") {
        QVERIFY_THROWS_EXCEPTION(platform::MissingPluginException, runTask(o.run()));
    } else {
        runTask(o.run()); // a platform error completes normally
    }

    // Exactly one call is expected even when it fails, so there is no retry. The arguments are
    // compared as text, which shows both sides readably on a mismatch.
    const auto calls = m_host.calls(kChannel, o.method);
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls.first().arguments.toDiagnosticNotation(), o.arguments.toDiagnosticNotation());
    const bool reported = outcome == "platform error";
    // For a reported error this waits up to 2 seconds for the log entry. For the other rows the
    // condition holds only while the log is empty, and it's normally met at once.
    QVERIFY(platform::testing::waitUntil([&] { return m_host.calls(kLogging).isEmpty() != reported; }, 2000));
    QCOMPARE(m_toasts.size(), reported ? 1 : 0);
}

// Only a real boolean counts as an answer. A platform error hides the item, but a null or an
// integer is a type error: 1 must not pass for true.
void TestAds::privacyItemAnswer_data() {
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<QString>("expected"); // "true", "false" or the failure that reaches the caller
    QTest::newRow("shown") << Answer::with(true) << "true";
    QTest::newRow("hidden") << Answer::with(false) << "false";
    QTest::newRow("platform error hides it") << Answer::error("x") << "false";
    QTest::newRow("empty reply") << Answer::with(none) << "type";
    QTest::newRow("integer reply") << Answer::with(1) << "type";
    QTest::newRow("missing handler") << Answer::notImplemented() << "missing";
}

void TestAds::privacyItemAnswer() {
    QFETCH(Answer, answer);
    QFETCH(QString, expected);
    m_host.script(kChannel, "shouldShowPrivacyMenuItem", answer);
    // Wrapped in a lambda so that the call starts inside whichever check below expects its result
    // or its exception.
    auto run = [] { return runTask(AdsPlugin::instance().shouldShowPrivacyMenuItem()); };
    if (expected == "type")
        QVERIFY_THROWS_EXCEPTION(platform::TypeMismatchError, run());
    else if (expected == "missing")
        QVERIFY_THROWS_EXCEPTION(platform::MissingPluginException, run());
    else
        QCOMPARE(run(), expected == "true");
}

// Refused rows expect 12.5, the height that the test sets beforehand. That value differs from the
// accepted ones, so a refused event that still changed the height would show.
void TestAds::bannerHeightRules_data() {
    QTest::addColumn<QCborValue>("argument");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<double>("height"); // the height afterwards
    QTest::newRow("50.0") << QCborValue(50.0) << true << 50.0;
    QTest::newRow("none is 0") << none << true << 0.0;
    QTest::newRow("absent is 0") << platform::absent() << true << 0.0;
    QTest::newRow("integer 50 is refused") << QCborValue(50) << false << 12.5;
    QTest::newRow("text is refused") << QCborValue("50") << false << 12.5;
}

void TestAds::bannerHeightRules() {
    QFETCH(QCborValue, argument);
    QFETCH(bool, accepted);
    QFETCH(double, height);
    auto& ads = AdsPlugin::instance();
    // Sent before the recorder is added, so that its list holds only what the tested event brings.
    m_host.callAppSync(kChannel, "onAdsHeightChanged", 12.5);
    ads.addOnAdsHeightChangedListeners(&m_first, &HeightRecorder::onHeight);

    // Here the fake host is the caller and the app answers, so a refused argument shows in the
    // kind of reply.
    const platform::Reply reply = m_host.callAppSync(kChannel, "onAdsHeightChanged", argument);

    QCOMPARE(reply.kind == platform::Reply::Kind::Success, accepted);
    if (accepted)
        QVERIFY(reply.value.isNull());
    QCOMPARE(ads.bannerHeight(), height);
    // A refused event must not reach the listeners either.
    QCOMPARE(m_first.heights, accepted ? QList<double>{height} : QList<double>{});
}

void TestAds::heightListenersAreUniqueAndGuardedAgainstChange() {
    auto& ads = AdsPlugin::instance();
    ads.addOnAdsHeightChangedListeners(&m_first, &HeightRecorder::onHeight);
    // Added twice on purpose: the same object and method count as one listener, so 30.0 arrives
    // once.
    ads.addOnAdsHeightChangedListeners(&m_first, &HeightRecorder::onHeight);
    m_host.callAppSync(kChannel, "onAdsHeightChanged", 30.0);
    QCOMPARE(m_first.heights, QList<double>{30.0});

    // A listener that adds another fails the event; the walk stops after it.
    ads.addOnAdsHeightChangedListeners(platform::ListenerId::token(this, "changer"), [this](double) {
        // The token names this lambda, which couldn't be compared otherwise, so that it can be
        // removed later.
        AdsPlugin::instance().addOnAdsHeightChangedListeners(&m_second, &HeightRecorder::onHeight);
    });
    const platform::Reply reply = m_host.callAppSync(kChannel, "onAdsHeightChanged", 40.0);
    QCOMPARE(int(reply.kind), int(platform::Reply::Kind::Error));
    // The recorder was added before the changer and had its 40.0 before the event failed. The
    // second recorder was added during that walk and got nothing from it.
    QCOMPARE(m_first.heights, (QList<double>{30.0, 40.0}));
    QVERIFY(m_second.heights.isEmpty());

    ads.removeOnAdsHeightChangedListeners(&m_first, &HeightRecorder::onHeight);
    // The changer has to go before the next event, or it would try to add again. The second
    // recorder, although its adding failed the event, stays registered and gets the 45.0 below.
    ads.removeOnAdsHeightChangedListeners(platform::ListenerId::token(this, "changer"));
    m_host.callAppSync(kChannel, "onAdsHeightChanged", 45.0);
    QCOMPARE(m_first.heights, (QList<double>{30.0, 40.0}));
    QCOMPARE(m_second.heights, QList<double>{45.0});
}

void TestAds::stripFollowsTheBannerHeight() {
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine);
    component.setData(R"(
        import QtQuick
        import Diary
        Item {
            width: 390; height: 844
            property alias strip: strip
            AdsBanners { id: strip; width: parent.width; topInset: 20; backgroundFloor2: "#252525" }
        })",
                      QUrl());
    std::unique_ptr<QObject> root(component.create());
    QVERIFY2(root, qPrintable(component.errorString()));
    // The strip is reached through the alias on the root; its inner items are found by object
    // name.
    auto* strip = root->property("strip").value<QQuickItem*>();
    QVERIFY(strip);
    auto* box = strip->findChild<QQuickItem*>("adsBannersBox");
    auto* banner = strip->findChild<QQuickItem*>("nativeAdsBanner");
    QVERIFY(box && banner);

    // No banner: the strip takes no space.
    QCOMPARE(strip->height(), 0.0);
    QVERIFY(!strip->isVisible());

    // The height is the inset of 20 plus the banner's 50, and the banner starts below the inset at
    // y 20.
    m_host.callAppSync(kChannel, "onAdsHeightChanged", 50.0);
    QVERIFY(strip->isVisible());
    QCOMPARE(strip->height(), 70.0); // reaches up behind the status bar
    QCOMPARE(banner->y(), 20.0);
    QCOMPARE(banner->height(), 50.0);
    QCOMPARE(banner->property("viewType").toString(), QStringLiteral("ads_container"));
    QCOMPARE(box->property("color").value<QColor>(), QColor("#252525"));

    // A status bar color takes the place of the floor color. Setting an invalid QVariant clears it
    // again, and the box must go back to #252525.
    strip->setProperty("statusBarColor", QColor("#ff0000"));
    QCOMPARE(box->property("color").value<QColor>(), QColor("#ff0000"));
    strip->setProperty("statusBarColor", QVariant());
    QCOMPARE(box->property("color").value<QColor>(), QColor("#252525"));

    // A null height means 0 and must fold the strip away completely, without leaving the inset of
    // 20 behind.
    m_host.callAppSync(kChannel, "onAdsHeightChanged", none);
    QCOMPARE(strip->height(), 0.0);
    QVERIFY(!strip->isVisible());
}

QTEST_MAIN(TestAds)
#include "tst_channels_ads.moc"

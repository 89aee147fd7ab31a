// The native interaction bridge and the rating request against the fake host.
#include "config/flavor_config.h"
#include "host_channels/feedback_utils.h"
#include "host_channels/native_interaction.h"
#include "service/analytics_service.h"

#include <QCborArray>
#include <QCborMap>
#include <QTest>
#include <testing/fake_host.h>

using namespace diary;
using platform::testing::FakeHost;
using platform::testing::runTask;
using Answer = FakeHost::Answer;

namespace {

// Exercises NativeInteraction in both directions against a FakeHost. Outgoing operations are
// described once in the ops() table, and data-driven tests walk it with a good reply, a platform
// error, a missing handler and a null reply. Incoming events are sent with callAppSync() and end
// up in Recorder logs, which show which listeners ran. The rating test goes through FeedbackUtils
// and checks the whole sequence of bridge calls. The bridge is a singleton that outlives each
// test, so init() empties the recordings and cleanup() takes the listeners off again.
const QString kChannel = QString::fromLatin1(NativeInteraction::channelName);
// Reported bridge errors arrive on this channel as logException calls, so an empty call list here
// means that nothing was reported.
const QString kLogging = QString::fromLatin1(AnalyticsService::channelName);
const QCborValue none{nullptr};

// QCborMap keeps its keys in insertion order, so the order written in a table row is the order
// that the notation comparisons see.
QCborMap mapOf(std::initializer_list<std::pair<QString, QCborValue>> entries) {
    QCborMap map;
    for (const auto& [k, v] : entries)
        map.insert(k, v);
    return map;
}

// One outgoing operation: what it sends, a good reply, and what a platform error yields.
struct Op {
    // The name sent to the host, which can differ from the table key: the row
    // setOnboardingIsCompleted sends onboardingIsCompleted, and showRatingDialog sends showRating.
    QString method;
    QCborValue arguments = platform::absent();
    QCborValue reply = none;    // a well-typed answer; none for operations without a result
    // In each row with a result the good reply differs from this value, so a method that returned
    // its default regardless would fail the reply test.
    QCborValue fallback = none; // the result after a platform error
    // Needed as a flag of its own because a null reply is the normal answer for an operation
    // without a result, but a type error for one with a result.
    bool hasResult = false;
    // Starts the operation anew on each call, so one table entry can serve several tests.
    std::function<QCoro::Task<QCborValue>()> run;
};

// Adapts a bridge method without parameters to the common signature and wraps its result as a CBOR
// value. The lambda is a coroutine, and captures stay in the closure rather than in the coroutine
// frame, so the std::function has to outlive the task it returned.
template <typename T>
std::function<QCoro::Task<QCborValue>()> returning(QCoro::Task<T> (NativeInteraction::*f)()) {
    return [f]() -> QCoro::Task<QCborValue> {
        co_return QCborValue(co_await (NativeInteraction::instance().*f)());
    };
}

// The counterpart for operations without a result: it waits for the task and then yields null, so
// both kinds can run through the same code. An exception from the awaited task passes on to
// whoever awaits this one.
template <typename F> std::function<QCoro::Task<QCborValue>()> nothing(F f) {
    return [f]() -> QCoro::Task<QCborValue> {
        co_await f();
        co_return none;
    };
}

// Built on first use and constant afterwards. The key serves as the test row's name and as the way
// back to the entry; QMap sorts by it, so rows run in key order, not in the order written here.
const QMap<QString, Op>& ops() {
    static const QMap<QString, Op> table = [] {
        // A pointer to the accessor, not to the object: the singleton is looked up when an
        // operation runs, not when the table is built.
        auto ni = &NativeInteraction::instance;
        QMap<QString, Op> t;
        // A second entry under the same name would replace the first, which is why the two rows
        // for showFeaturesPromotionDialog need different keys even though they send the same
        // method.
        auto add = [&t](const QString& name, Op op) { t.insert(name, std::move(op)); };
        add("getAppFlavor", {"getAppFlavor", platform::absent(), "dev", "", true,
                             returning(&NativeInteraction::getAppFlavor)});
        add("getAppVersion", {"getAppVersion", platform::absent(), "1.2.3", "", true,
                              returning(&NativeInteraction::getAppVersion)});
        // The reply does not fit into 32 bits, so a result narrowed to int on its way would fail
        // the comparison.
        add("getFirstLaunchTime", {"getFirstLaunchTime", platform::absent(), qint64(1700000000000), 0, true,
                                   returning(&NativeInteraction::getFirstLaunchTime)});
        // The values follow the field order of Op: no arguments, a reply of true, false after a
        // platform error, and a result that is to be compared.
        add("isNewUser",
            {"isNewUser", platform::absent(), true, false, true, returning(&NativeInteraction::isNewUser)});
        add("resetAppLaunchCount", {"resetAppLaunchCount", platform::absent(), none, none, false,
                                    nothing([ni] { return ni().resetAppLaunchCount(); })});
        add("setOnboardingIsCompleted",
            {"onboardingIsCompleted", mapOf({{"onboardingIsCompleted", true}}), none, none, false,
             nothing([ni] { return ni().setOnboardingIsCompleted(); })});
        add("getDatabasePath", {"getDatabasePath", platform::absent(), "/data/db/database.db", "", true,
                                returning(&NativeInteraction::getDatabasePath)});
        add("setTheme", {"setTheme", mapOf({{"name", "pink"}, {"isDark", true}}), none, none, false,
                         nothing([ni] { return ni().setTheme("pink", true); })});
        add("setWindowSecureAttribute",
            {"setWindowSecureAttribute", mapOf({{"windowSecure", true}}), none, none, false,
             nothing([ni] { return ni().setWindowSecureAttribute(true); })});
        add("canAuthenticateWithBiometric",
            {"canAuthenticateWithBiometric", platform::absent(), true, false, true,
             returning(&NativeInteraction::canAuthenticateWithBiometric)});
        add("hideSplashScreen", {"hideSplashScreen", platform::absent(), none, none, false,
                                 nothing([ni] { return ni().hideSplashScreen(); })});
        add("openExitScreen", {"openExitScreen", platform::absent(), none, none, false,
                               nothing([ni] { return ni().openExitScreen(); })});
        add("isGallerySelectionLimitAvailable",
            {"isGallerySelectionLimitAvailable", platform::absent(), true, false, true,
             returning(&NativeInteraction::isGallerySelectionLimitAvailable)});
        // This method takes parameters, so returning() cannot wrap it. The call passes only three
        // values; ratingThreshold with its 5 has to be added by the bridge.
        add("showRatingDialog", {"showRating",
                                 mapOf({{"notificationEnabled", "N:x"},
                                        {"volumeLevel", "V:3"},
                                        {"ratingThreshold", 5},
                                        {"forceShow", true}}),
                                 true, false, true, [ni]() -> QCoro::Task<QCborValue> {
                                     co_return QCborValue(co_await ni().showRatingDialog("N:x", "V:3", true));
                                 }});
        add("getGrantedPermissions", {"getGrantedPermissions", platform::absent(), "notifications", "", true,
                                      returning(&NativeInteraction::getGrantedPermissions)});
        // The fallback of -1 is what turns up as V:-1 in the rating request when the volume cannot
        // be read.
        add("getVolumeLevel", {"getVolumeLevel", platform::absent(), 7, -1, true,
                               returning(&NativeInteraction::getVolumeLevel)});
        // Called with one argument, so the row also pins down that forceShow is sent as false by
        // default instead of being left out.
        add("showFeaturesPromotionDialog",
            {"showFeaturesPromotionDialog", mapOf({{"isNewFontsAvailable", true}, {"forceShow", false}}),
             none, none, false, nothing([ni] { return ni().showFeaturesPromotionDialog(true); })});
        add("showFeaturesPromotionDialog forced",
            {"showFeaturesPromotionDialog", mapOf({{"isNewFontsAvailable", false}, {"forceShow", true}}),
             none, none, false, nothing([ni] { return ni().showFeaturesPromotionDialog(false, true); })});
        // Without parameters the key emailParams is still sent, with null as its value.
        add("showFeedback", {"showFeedback", mapOf({{"emailParams", none}}), none, none, false,
                             nothing([ni] { return ni().showFeedback(); })});
        add("shareAppLink", {"shareAppLink", mapOf({{"appLink", NativeInteraction::defaultAppLink}}), none,
                             none, false, nothing([ni] { return ni().shareAppLink(); })});
        add("showDebugMenu", {"showDebugMenu", platform::absent(), none, none, false,
                              nothing([ni] { return ni().showDebugMenu(); })});
        add("showFAQCongratulations", {"showFAQCongratulations", platform::absent(), none, none, false,
                                       nothing([ni] { return ni().showFAQCongratulations(); })});
        return t;
    }();
    return table;
}

// Listener receiver: every call is written down.
struct Recorder {
    // All four events write to the same list, so comparing it shows both that the expected one
    // arrived and that no other did.
    QStringList log;
    void started() { log << "started"; }
    void stopped() { log << "stopped"; }
    void clicked(QString payload) { log << "clicked " + payload; }
    void mood(std::optional<int> m) {
        log << (m ? "mood " + QString::number(*m) : QStringLiteral("mood none"));
    }
};

} // namespace

// QTest feeds each test slot from the slot of the same name ending in _data, and runs init() and
// cleanup() around every row, not just once around each test function.
class TestNativeInteraction : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void sendsEachMethodAndReturnsTheReply_data();
    void sendsEachMethodAndReturnsTheReply();
    void platformErrorYieldsTheDefaultAndIsReported_data();
    void platformErrorYieldsTheDefaultAndIsReported();
    void missingHandlerReachesTheCaller_data();
    void missingHandlerReachesTheCaller();
    void emptyReplyToAResultIsATypeError_data();
    void emptyReplyToAResultIsATypeError();

    void incomingEventsReachTheirListeners_data();
    void incomingEventsReachTheirListeners();
    void listenerIsAddedOnceAndRemovedOnce();
    void changingAListDuringItsWalkFailsTheEvent_data();
    void changingAListDuringItsWalkFailsTheEvent();
    void illTypedArgumentsFailTheCall();

    void ratingRequestCarriesTheDiagnosticTexts_data();
    void ratingRequestCarriesTheDiagnosticTexts();

private:
    FakeHost m_host;
    Recorder m_recorder;
    // Has the same methods as m_recorder, so it can show that listeners are told apart by their
    // receiver.
    Recorder m_second;
    QStringList m_toasts;
};

void TestNativeInteraction::initTestCase() {
    platform::Messenger::setAppDefault(m_host.appMessenger());
    FlavorConfig::fromHostAnswer("dev");
    // Toasts are collected instead of shown, which lets the platform error test count them.
    AnalyticsService::instance().failToastPresenter = [this](const QString& text) { m_toasts << text; };
    m_host.script(kLogging, "logException", Answer::with(none));
}

void TestNativeInteraction::init() {
    // The tests count calls and read the first one, so a call left over from an earlier row would
    // be taken for their own.
    m_host.clearCalls();
    m_toasts.clear();
    m_recorder.log.clear();
    m_second.log.clear();
}

// Removes everything that a test may have registered, whether it did or not, which relies on
// removing an unknown listener having no effect. It belongs here and not at the end of each test
// because a failing check leaves the test early, while cleanup() still runs.
void TestNativeInteraction::cleanup() {
    auto& ni = NativeInteraction::instance();
    for (Recorder* r : {&m_recorder, &m_second}) {
        ni.removeOnApplicationStartedListener(r, &Recorder::started);
        ni.removeOnApplicationStoppedListener(r, &Recorder::stopped);
        ni.removeOnNotificationClickListener(r, &Recorder::clicked);
        ni.removeOnMoodAppWidgetClickListener(r, &Recorder::mood);
    }
    // The changer is a lambda and has no receiver and method to go by; the token built from the
    // same object and name finds it again.
    ni.removeOnApplicationStartedListener(platform::ListenerId::token(this, "adder"));
}

// The column carries only the table key, and each test uses it to look up the entry.
static void addOpRows() {
    QTest::addColumn<QString>("op");
    for (auto it = ops().constBegin(); it != ops().constEnd(); ++it)
        QTest::newRow(qPrintable(it.key())) << it.key();
}

void TestNativeInteraction::sendsEachMethodAndReturnsTheReply_data() {
    addOpRows();
}

void TestNativeInteraction::sendsEachMethodAndReturnsTheReply() {
    QFETCH(QString, op);
    // Indexing a const QMap returns a copy, and the reference keeps that copy alive to the end of
    // the test. This also keeps the closure alive that the running task reads its captures from.
    const Op& o = ops()[op];
    m_host.script(kChannel, o.method, Answer::with(o.reply));

    const QCborValue result = runTask(o.run());

    const auto calls = m_host.calls(kChannel, o.method);
    QCOMPARE(calls.size(), 1);
    // Diagnostic notation keeps the key order, which the host relies on.
    QCOMPARE(calls.first().arguments.toDiagnosticNotation(), o.arguments.toDiagnosticNotation());
    // Without a result the value is just the null that nothing() supplies, so comparing it would
    // prove nothing about the bridge.
    if (o.hasResult)
        QCOMPARE(result, o.reply);
    QVERIFY(m_host.calls(kLogging).isEmpty());
}

void TestNativeInteraction::platformErrorYieldsTheDefaultAndIsReported_data() {
    addOpRows();
}

void TestNativeInteraction::platformErrorYieldsTheDefaultAndIsReported() {
    QFETCH(QString, op);
    const Op& o = ops()[op];
    m_host.script(kChannel, o.method, Answer::error("boom", "host failed"));

    const QCborValue result = runTask(o.run());

    if (o.hasResult) {
        QCOMPARE(result, o.fallback);
        QCOMPARE(result.type(), o.fallback.type());
    }
    // Reported on the side: not unhandled, no error id, with the failure toast.
    QVERIFY(platform::testing::waitUntil([&] { return !m_host.calls(kLogging, "logException").isEmpty(); }));
    const QCborMap report = m_host.calls(kLogging, "logException").first().arguments.toMap();
    // The message has to contain the host's error code; its text, "host failed", is not asked for.
    QVERIFY(report.value(QStringLiteral("message")).toString().contains("boom"));
    QCOMPARE(report.value(QStringLiteral("unhandled")), QCborValue(false));
    QVERIFY(!report.contains(QStringLiteral("errorId")));
    QCOMPARE(m_toasts.size(), 1);
}

void TestNativeInteraction::missingHandlerReachesTheCaller_data() {
    addOpRows();
}

// A missing handler is not softened like a platform error: the exception leaves the task for every
// operation in the table, even those that have a fallback, and nothing is logged.
void TestNativeInteraction::missingHandlerReachesTheCaller() {
    QFETCH(QString, op);
    const Op& o = ops()[op];
    m_host.script(kChannel, o.method, Answer::notImplemented());
    QVERIFY_THROWS_EXCEPTION(platform::MissingPluginException, runTask(o.run()));
    QVERIFY(m_host.calls(kLogging).isEmpty());
}

// Operations without a result are left out, since null is the proper answer to them.
void TestNativeInteraction::emptyReplyToAResultIsATypeError_data() {
    QTest::addColumn<QString>("op");
    for (auto it = ops().constBegin(); it != ops().constEnd(); ++it)
        if (it->hasResult)
            QTest::newRow(qPrintable(it.key())) << it.key();
}

// Null does not stand for the default either: getVolumeLevel, for instance, has to throw here,
// while after a platform error it gives -1.
void TestNativeInteraction::emptyReplyToAResultIsATypeError() {
    QFETCH(QString, op);
    const Op& o = ops()[op];
    m_host.script(kChannel, o.method, Answer::with(none));
    QVERIFY_THROWS_EXCEPTION(platform::TypeMismatchError, runTask(o.run()));
    // A type failure is the caller's, not a report.
    QVERIFY(m_host.calls(kLogging).isEmpty());
}

void TestNativeInteraction::incomingEventsReachTheirListeners_data() {
    QTest::addColumn<QString>("method");
    QTest::addColumn<QCborValue>("argument");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("started") << "onApplicationStarted" << platform::absent() << QStringList{"started"};
    QTest::newRow("stopped") << "onApplicationStopped" << platform::absent() << QStringList{"stopped"};
    // The payload is a string that happens to hold JSON; the listener must get it unparsed,
    // character for character.
    QTest::newRow("notification") << "onNotificationClicked" << QCborValue(R"({"nextScreen":"/note"})")
                                  << QStringList{R"(clicked {"nextScreen":"/note"})"};
    QTest::newRow("mood 3") << "onMoodAppWidgetClicked" << QCborValue(3) << QStringList{"mood 3"};
    QTest::newRow("mood none") << "onMoodAppWidgetClicked" << none << QStringList{"mood none"};
    QTest::newRow("mood absent") << "onMoodAppWidgetClicked" << platform::absent()
                                 << QStringList{"mood none"};
    // An unknown event name is no error: the host still gets a success with a null value, and no
    // listener hears of it.
    QTest::newRow("other name") << "onSomethingElse" << QCborValue(1) << QStringList{};
}

void TestNativeInteraction::incomingEventsReachTheirListeners() {
    QFETCH(QString, method);
    QFETCH(QCborValue, argument);
    QFETCH(QStringList, expected);
    auto& ni = NativeInteraction::instance();
    // All four listeners are registered for every row, so a single log entry also shows that the
    // other three stayed silent.
    ni.addOnApplicationStartedListener(&m_recorder, &Recorder::started);
    ni.addOnApplicationStoppedListener(&m_recorder, &Recorder::stopped);
    ni.addOnNotificationClickListener(&m_recorder, &Recorder::clicked);
    ni.addOnMoodAppWidgetClickListener(&m_recorder, &Recorder::mood);

    const platform::Reply reply = m_host.callAppSync(kChannel, method, argument);

    QCOMPARE(int(reply.kind), int(platform::Reply::Kind::Success));
    QVERIFY(reply.value.isNull());
    QCOMPARE(m_recorder.log, expected);
}

// A listener is identified by receiver and method together, so m_second counts as another one
// although its method is the same. Had the repeated add been accepted, the first event would leave
// "mood 2" twice in m_recorder. After the removal, mood 5 reaches m_second alone.
void TestNativeInteraction::listenerIsAddedOnceAndRemovedOnce() {
    auto& ni = NativeInteraction::instance();
    ni.addOnMoodAppWidgetClickListener(&m_recorder, &Recorder::mood);
    ni.addOnMoodAppWidgetClickListener(&m_second, &Recorder::mood);
    ni.addOnMoodAppWidgetClickListener(&m_recorder, &Recorder::mood); // same receiver and method: no change

    m_host.callAppSync(kChannel, "onMoodAppWidgetClicked", 2);
    QCOMPARE(m_recorder.log, QStringList{"mood 2"});
    QCOMPARE(m_second.log, QStringList{"mood 2"});

    ni.removeOnMoodAppWidgetClickListener(&m_recorder, &Recorder::mood);
    ni.removeOnMoodAppWidgetClickListener(&m_recorder, &Recorder::mood); // nothing left to remove
    m_host.callAppSync(kChannel, "onMoodAppWidgetClicked", 5);
    QCOMPARE(m_recorder.log, QStringList{"mood 2"});
    QCOMPARE(m_second.log, (QStringList{"mood 2", "mood 5"}));
}

void TestNativeInteraction::changingAListDuringItsWalkFailsTheEvent_data() {
    QTest::addColumn<bool>("removeInstead");
    QTest::newRow("a listener adds one") << false;
    QTest::newRow("a listener removes one") << true;
}

// Registration order matters: the changer goes in first, so m_second is still waiting its turn
// when the list is altered. The failure is expected as an error reply to the host, not as an
// exception in the test.
void TestNativeInteraction::changingAListDuringItsWalkFailsTheEvent() {
    QFETCH(bool, removeInstead);
    auto& ni = NativeInteraction::instance();
    ni.addOnApplicationStartedListener(platform::ListenerId::token(this, "adder"), [this, removeInstead] {
        m_recorder.log << "changer";
        auto& bridge = NativeInteraction::instance();
        if (removeInstead)
            bridge.removeOnApplicationStartedListener(&m_second, &Recorder::started);
        else
            bridge.addOnApplicationStartedListener(&m_recorder, &Recorder::started);
    });
    ni.addOnApplicationStartedListener(&m_second, &Recorder::started);

    const platform::Reply reply = m_host.callAppSync(kChannel, "onApplicationStarted");

    QCOMPARE(int(reply.kind), int(platform::Reply::Kind::Error));
    QVERIFY(reply.message.contains("Concurrent modification"));
    // What ran before the change keeps its effect; the walk stopped there.
    QCOMPARE(m_recorder.log, QStringList{"changer"});
    // In the adding row m_second is still registered, so its empty log shows that the walk was cut
    // short. In the removing row it was already off the list.
    QVERIFY(m_second.log.isEmpty());
}

void TestNativeInteraction::illTypedArgumentsFailTheCall() {
    auto& ni = NativeInteraction::instance();
    // No listener, no check: the payload is only looked at when someone gets it.
    QCOMPARE(int(m_host.callAppSync(kChannel, "onNotificationClicked", 42).kind),
             int(platform::Reply::Kind::Success));

    ni.addOnNotificationClickListener(&m_recorder, &Recorder::clicked);
    QCOMPARE(int(m_host.callAppSync(kChannel, "onNotificationClicked", 42).kind),
             int(platform::Reply::Kind::Error));

    // The mood is checked before any listener runs, listeners or not.
    QCOMPARE(int(m_host.callAppSync(kChannel, "onMoodAppWidgetClicked", "3").kind),
             int(platform::Reply::Kind::Error));
    ni.addOnMoodAppWidgetClickListener(&m_recorder, &Recorder::mood);
    // A fractional mood is refused, not cut down to 2.
    QCOMPARE(int(m_host.callAppSync(kChannel, "onMoodAppWidgetClicked", 2.5).kind),
             int(platform::Reply::Kind::Error));
    // The listeners were registered when 42 and 2.5 were refused, so the empty log shows that
    // neither was called with a bad or converted value.
    QVERIFY(m_recorder.log.isEmpty());
}

// Each row gives the host's two answers and the texts that must result from them. Permissions
// become "N:" plus the list, or NNA when the list is empty; the volume becomes "V:" plus the
// number.
void TestNativeInteraction::ratingRequestCarriesTheDiagnosticTexts_data() {
    QTest::addColumn<bool>("permissionsFail");
    QTest::addColumn<QString>("permissions");
    QTest::addColumn<bool>("volumeFails");
    QTest::addColumn<bool>("forceShow");
    QTest::addColumn<QString>("notificationText");
    QTest::addColumn<QString>("volumeText");
    QTest::newRow("granted, volume 7, automatic")
        << false << "notifications" << false << false << "N:notifications"
        << "V:7";
    QTest::newRow("none granted, settings item") << false << "" << false << true << "NNA"
                                                 << "V:7";
    // Platform errors do not stop the request. The failed permission query falls back to an empty
    // string, which gives NNA, and the failed volume query to -1, which gives V:-1.
    QTest::newRow("both fail") << true << "" << true << false << "NNA"
                               << "V:-1";
}

void TestNativeInteraction::ratingRequestCarriesTheDiagnosticTexts() {
    QFETCH(bool, permissionsFail);
    QFETCH(QString, permissions);
    QFETCH(bool, volumeFails);
    QFETCH(bool, forceShow);
    QFETCH(QString, notificationText);
    QFETCH(QString, volumeText);
    m_host.script(kChannel, "getGrantedPermissions",
                  permissionsFail ? Answer::error("x") : Answer::with(permissions));
    m_host.script(kChannel, "getVolumeLevel", volumeFails ? Answer::error("x") : Answer::with(7));
    m_host.script(kChannel, "showRating", Answer::with(true));

    // The true comes from the scripted answer to showRating and has to travel back through the
    // bridge and FeedbackUtils.
    QCOMPARE(runTask(FeedbackUtils::showRating(forceShow)), true);

    QStringList order;
    for (const auto& c : m_host.calls(kChannel))
        order << c.method;
    // Comparing the full list rules out extra calls as well as a wrong order. showRating has to
    // come last, because its arguments are made from the two answers before it.
    QCOMPARE(order, (QStringList{"getGrantedPermissions", "getVolumeLevel", "showRating"}));
    const QCborMap expected = mapOf({{"notificationEnabled", notificationText},
                                     {"volumeLevel", volumeText},
                                     {"ratingThreshold", 5},
                                     {"forceShow", forceShow}});
    // Compared as notation text so that the order of the keys counts too.
    QCOMPARE(m_host.calls(kChannel, "showRating").first().arguments.toDiagnosticNotation(),
             QCborValue(expected).toDiagnosticNotation());
}

QTEST_MAIN(TestNativeInteraction)
#include "tst_channels_native_interaction.moc"

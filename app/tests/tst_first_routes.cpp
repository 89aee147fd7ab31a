// Every screen the app can open first, each reached through the splash screen's own start (a
// launching reminder's route, the PIN screen's hand-over, a first launch): the PIN lock when the
// app comes back to the front, and the reminders and widget links that arrive while that screen
// is the only one.
#include "app_models.h"
#include "screen_test.h"
#include "screen_items.h"
#include "host_channels/notifications_plugin.h"
#include "navigation/navigator.h"
#include "navigation/note_results_handler.h"
#include "navigation/route_arguments.h"
#include "pin/pin_screen_controller.h"
#include "root/app_root.h"
#include "secure_access/secure_access_model.h"
#include "service/preferences_service.h"
#include "widgets/pin/pin_controller.h"

#include <QCborMap>
#include <QQuickItem>
#include <QTest>

using namespace diary;
using platform::testing::FakeHost;
using platform::testing::runTask;
using platform::testing::waitUntil;

namespace {

Navigator& navigator()
{
    return NavigationService::navigator();
}

const QString native = QString::fromLatin1(NativeInteraction::channelName);
const QString pinDigits = QStringLiteral("1111");

// Counts what the host events hand on after an entry they opened closed with its results.
class CountingResults : public NoteResultsHandler {
public:
    QCoro::Task<void> handleDateTimeResult(MainScreenResults) override
    {
        ++handled;
        co_return;
    }
    int handled = 0;
};

} // namespace

class TestFirstRoutes : public ScreenTest {
    Q_OBJECT
private Q_SLOTS:
    void lockWhenTheAppComesBack_data();
    void lockWhenTheAppComesBack();
    void tapsAndLinks_data();
    void tapsAndLinks();

private:
    void started() override;
    // Starts the app again through the splash screen: a first launch, or one launched by a
    // reminder for `payloadRoute` (none: a plain start), with the PIN set or not; unlocks the
    // start's PIN screen unless `unlock` is false. Checks that `first` is then the only route.
    void startAgain(const QString& payloadRoute, bool firstLaunch, bool pin, const QString& first,
                    bool unlock = true);
    void typePin(const QString& digits);

    std::shared_ptr<CountingResults> m_results = std::make_shared<CountingResults>();
};

void TestFirstRoutes::started()
{
    platform::ServiceLocator::instance().registerSingleton<NoteResultsHandler>(m_results, "NoteResultsHandler");
}

void TestFirstRoutes::typePin(const QString& digits)
{
    QQuickItem* page = findItem(root(), "route:/pin");
    QVERIFY(page);
    auto* controller = page->property("controller").value<PinScreenController*>();
    QVERIFY(controller);
    for (const QChar d : digits)
        controller->pinController()->addSymbol(QString(d));
}

void TestFirstRoutes::startAgain(const QString& payloadRoute, bool firstLaunch, bool pin, const QString& first,
                                 bool unlock)
{
    auto& locator = platform::ServiceLocator::instance();
    runTask(appModels().get<SecureAccessModel>()->setPin(pin ? pinDigits : QString()));
    runTask(locator.get<PreferencesService>()->setBool("isFirstLaunch", firstLaunch));
    QCborValue details(nullptr);
    if (!payloadRoute.isEmpty()) {
        QCborMap launch;
        launch.insert(QStringLiteral("notificationLaunchedApp"), true);
        launch.insert(QStringLiteral("payload"), QStringLiteral(R"({"nextScreen":"%1"})").arg(payloadRoute));
        details = launch;
    }
    m_root.host.script(QString::fromLatin1(NotificationsPlugin::channelName), "getNotificationAppLaunchDetails",
                       FakeHost::Answer::with(details));

    AppRoot::showHome();
    // The last start's pages go now, with their handlers of the host's events, as they would
    // with the process that showed them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(waitUntil([&] { return navigator().topRouteName() != "/" && settled(); }));
    if (pin) {
        QCOMPARE(navigator().topRouteName(), QStringLiteral("/pin"));
        if (!unlock)
            return;
        typePin(pinDigits);
    }
    QVERIFY(waitUntil([&] { return navigator().topRouteName() == first && settled(); }));
    QCOMPARE(navigator().depth(), 1);
    m_root.host.clearCalls();
}

void TestFirstRoutes::lockWhenTheAppComesBack_data()
{
    QTest::addColumn<QString>("payloadRoute");
    QTest::addColumn<bool>("firstLaunch");
    QTest::addColumn<QString>("first");
    QTest::addColumn<bool>("pin");
    // Plain starts first: the launch model keeps the last launching reminder's route, and one
    // process never starts twice outside a test.
    const struct {
        const char* name;
        const char* payloadRoute;
        bool firstLaunch;
        const char* first;
    } routes[] = {
        {"main", "", false, "/main"},
        {"entry", "/note", false, "/note"},
        {"themes", "/themes", false, "/themes"},
        {"backup", "/backup_screen", false, "/backup_screen"},
        {"welcome", "", true, "/welcome"},
    };
    for (const auto& r : routes)
        for (const bool pin : {true, false})
            QTest::addRow("%s, %s", r.name, pin ? "PIN" : "no PIN")
                << QString::fromLatin1(r.payloadRoute) << r.firstLaunch << QString::fromLatin1(r.first) << pin;
}

void TestFirstRoutes::lockWhenTheAppComesBack()
{
    QFETCH(QString, payloadRoute);
    QFETCH(bool, firstLaunch);
    QFETCH(QString, first);
    QFETCH(bool, pin);
    startAgain(payloadRoute, firstLaunch, pin, first);
    if (QTest::currentTestFailed())
        return;

    m_root.host.callAppSync(native, "onApplicationStarted");
    if (!pin) {
        QVERIFY(m_root.passTime(std::chrono::milliseconds(100))); // a while with nothing to wait for: nothing may open in it
        QCOMPARE(navigator().topRouteName(), first);
        QCOMPARE(navigator().depth(), 1);
        return;
    }
    QVERIFY(waitUntil([&] { return navigator().topRouteName() == "/pin" && settled(); }));
    QCOMPARE(navigator().depth(), 2);
    QVERIFY(!navigator().routes().back().settings.arguments.isValid());
    // Coming back again while locked: still one lock.
    m_root.host.callAppSync(native, "onApplicationStarted");
    QVERIFY(m_root.passTime(std::chrono::milliseconds(100))); // a while with nothing to wait for: nothing may open in it
    QCOMPARE(navigator().depth(), 2);
    typePin(pinDigits);
    QVERIFY(waitUntil([&] { return navigator().topRouteName() == first && settled(); }));
    QCOMPARE(navigator().depth(), 1);
}

void TestFirstRoutes::tapsAndLinks_data()
{
    QTest::addColumn<QString>("first");
    // A reminder's route, or "mood 3" for the widget's link.
    QTest::addColumn<QString>("event");
    // What opens over the first route; empty: nothing.
    QTest::addColumn<QString>("opened");
    QTest::newRow("entry, themes reminder") << "/note" << "/themes" << "/themes";
    QTest::newRow("entry, link") << "/note" << "mood 3" << "";
    QTest::newRow("entry, entry reminder") << "/note" << "/note" << "";
    QTest::newRow("themes, entry reminder") << "/themes" << "/note" << "/note";
    QTest::newRow("themes, link") << "/themes" << "mood 3" << "/note";
    QTest::newRow("themes, themes reminder") << "/themes" << "/themes" << "";
    QTest::newRow("backup, themes reminder") << "/backup_screen" << "/themes" << "/themes";
    QTest::newRow("backup, entry reminder") << "/backup_screen" << "/note" << "/note";
    QTest::newRow("backup, link") << "/backup_screen" << "mood 3" << "/note";
}

void TestFirstRoutes::tapsAndLinks()
{
    QFETCH(QString, first);
    QFETCH(QString, event);
    QFETCH(QString, opened);
    startAgain(first, false, false, first);
    if (QTest::currentTestFailed())
        return;

    const bool link = event.startsWith(QLatin1String("mood "));
    if (link)
        m_root.host.callAppSync(native, "onMoodAppWidgetClicked", event.mid(5).toInt());
    else
        m_root.host.callAppSync(native, "onNotificationClicked", QStringLiteral(R"({"nextScreen":"%1"})").arg(event));
    if (opened.isEmpty()) {
        QVERIFY(m_root.passTime(std::chrono::milliseconds(100))); // a while with nothing to wait for: nothing may open in it
        QCOMPARE(navigator().topRouteName(), first);
        QCOMPARE(navigator().depth(), 1);
        return;
    }
    QVERIFY(waitUntil([&] { return navigator().topRouteName() == opened && settled(); }));
    QCOMPARE(navigator().depth(), 2);
    if (opened != "/note")
        return;
    const auto arguments = navigator().routes().back().settings.arguments.value<NoteScreenArguments>();
    QCOMPARE(arguments.mood, link ? std::optional<int>(3) : std::nullopt);
    // The entry closes with its results: they are followed up as the main screen's are.
    const int handled = m_results->handled;
    MainScreenResults results;
    results.dateTime = QDateTime::currentDateTime();
    navigator().pop(QVariant::fromValue(results));
    QVERIFY(waitUntil([&] { return m_results->handled == handled + 1; }));
    QCOMPARE(navigator().topRouteName(), first);
}

QTEST_MAIN(TestFirstRoutes)
#include "tst_first_routes.moc"

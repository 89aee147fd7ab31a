// The diary lock in the host as it ships, on a machine whose fprintd knows no finger of this
// user (here: no system bus at all): the PIN settings show no biometric switch, a diary whose
// biometric unlock was switched on asks for its PIN, and the change-PIN screen's biometric key
// does not stand for the old PIN. Saves host_secure_access.png to $DIARY_TEST_OUTPUT.
#include "host_channels.h"
#include "host_window.h"

#include "app_start.h"
#include "localizations/app_localizations.h"
#include "localizations/gen/app_localizations.h"
#include "models/model_scope.h"
#include "navigation/navigator.h"
#include "secure_access/biometric_authentication.h"
#include "secure_access/in_memory_secure_store.h"
#include "secure_access/pin_entry_controller.h"
#include "secure_access/secure_access_model.h"
#include "service/preferences_service.h"
#include "start/pin/pin_screen_controller.h"
#include "widgets/pin/pin_controller.h"

#include <QDir>
#include <QQuickItem>
#include <QQuickWidget>
#include <QTest>
#include <channels/messenger.h>
#include <locator/service_locator.h>
#include <paths/app_paths.h>
#include <testing/fake_host.h>

using platform::testing::runTask;
using platform::testing::waitUntil;

namespace {

const QString kPin = QStringLiteral("2580");

diary::SecureAccessModel& secure() {
    return *platform::ServiceLocator::instance().get<diary::ModelScope>()->get<diary::SecureAccessModel>();
}

diary::PreferencesService& preferences() {
    return *platform::ServiceLocator::instance().get<diary::PreferencesService>();
}

} // namespace

class TestHostPinLock : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void aDiaryWithBiometricUnlockOnAsksForItsPin();
    void thePinSettingsOfferNoBiometricSwitch();
    void theChangePinKeyDoesNotStandForThePin();

private:
    QQuickItem* root() const { return m_window->appView()->rootObject(); }
    // The page of the top route.
    QQuickItem* page() const;
    // Whether an item of that name shows on the top page.
    bool shows(const QString& name) const;
    bool atRoute(const QString& route) const;
    void open(const QString& route);

    platform::MessengerPair m_messengers;
    std::unique_ptr<host::HostChannels> m_channels;
    std::unique_ptr<host::HostWindow> m_window;
    diary::AppStart* m_start = nullptr;
};

void TestHostPinLock::initTestCase() {
    // A machine without fprintd: the system bus cannot be reached. Before its first use.
    qputenv("DBUS_SYSTEM_BUS_ADDRESS",
             "unix:path=" + QFile::encodeName(QDir(platform::AppPaths::root()).filePath(QStringLiteral("no-bus"))));
    // A host.ini of an earlier version that asked for a pass changes nothing.
    QDir().mkpath(platform::AppPaths::root());
    QFile ini(QDir(platform::AppPaths::root()).filePath(QStringLiteral("host.ini")));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("[secureAccess]\nbiometrics=true\nbiometricAnswer=pass\n");
    ini.close();
    platform::ServiceLocator::instance().registerSingleton<diary::SecureStore>(
        std::make_shared<diary::InMemorySecureStore>(), "SecureStore");

    host::HostOptions options;
    options.flavor = QStringLiteral("dev");
    m_channels = std::make_unique<host::HostChannels>(m_messengers.host.get(), options);
    m_window = std::make_unique<host::HostWindow>();
    m_channels->attachWindow(m_window.get(), true);
    m_window->show();

    // A returning user whose diary has a PIN and biometric unlock switched on.
    m_start = new diary::AppStart(this);
    connect(m_start, &diary::AppStart::servicesReady, m_start, [] {
        diary::SecureAccessModel stored(platform::ServiceLocator::instance().get<diary::SecureStore>());
        runTask(stored.setPin(kPin));
        runTask(preferences().setBool("isFirstLaunch", false));
        runTask(preferences().setBool("isTemplateWhatsNewDialogRequired", false));
        runTask(preferences().setBool("biometricLoginEnabled", true));
    });
    QString failure;
    connect(m_start, &diary::AppStart::failed, this, [&failure](const QString& why) { failure = why; });
    const bool started = runTask(m_start->run(m_messengers.app.get(), m_window->appView()), 30000);
    QVERIFY2(started, qPrintable(failure));
}

void TestHostPinLock::cleanupTestCase() {
    diary::AppStart::finishLoadingPages(2000);
    m_window.reset();
    m_channels.reset();
}

QQuickItem* TestHostPinLock::page() const {
    auto* stack = root() ? root()->findChild<QObject*>(QStringLiteral("pageStack")) : nullptr;
    return stack ? stack->property("currentItem").value<QQuickItem*>() : nullptr;
}

bool TestHostPinLock::shows(const QString& name) const {
    auto* top = page();
    auto* item = top ? top->findChild<QQuickItem*>(name) : nullptr;
    return item && item->isVisible() && item->height() > 0;
}

bool TestHostPinLock::atRoute(const QString& route) const {
    auto* stack = root() ? root()->findChild<QObject*>(QStringLiteral("pageStack")) : nullptr;
    return diary::NavigationService::navigator().topRouteName() == route && page() && stack &&
           !stack->property("busy").toBool();
}

void TestHostPinLock::open(const QString& route) {
    diary::NavigationService::navigator().pushNamed(route);
    QVERIFY(waitUntil([&] { return atRoute(route); }));
}

// The lock screen asks the host, hears that no check can be made, drops the biometric key and
// the stored switch, and opens only for the PIN.
void TestHostPinLock::aDiaryWithBiometricUnlockOnAsksForItsPin() {
    QVERIFY(waitUntil([&] { return atRoute(QStringLiteral("/pin")); }, 20000));
    auto* lock = page()->property("controller").value<diary::PinScreenController*>();
    QVERIFY(lock);
    QVERIFY(waitUntil([&] { return !lock->useBiometricLogin(); }));
    QVERIFY(waitUntil([&] { return !secure().biometricLoginEnabled(); }));
    QVERIFY(!shows(QStringLiteral("pinBiometricKey")));
    QCOMPARE(diary::NavigationService::navigator().topRouteName(), QStringLiteral("/pin"));

    for (const QChar digit : kPin)
        lock->pinController()->addSymbol(QString(digit));
    QVERIFY(waitUntil([&] { return atRoute(QStringLiteral("/main")); }, 10000));
}

// As on a phone without biometrics: no switch, and a stored switch that says on is put off.
void TestHostPinLock::thePinSettingsOfferNoBiometricSwitch() {
    runTask(secure().setBiometricLoginEnabled(true));
    open(QStringLiteral("/secure_access"));
    QVERIFY(waitUntil([&] { return !secure().biometricLoginEnabled(); }));
    QObject* controller = page()->property("controller").value<QObject*>();
    QVERIFY(controller);
    QVERIFY(platform::testing::drainEvents());
    QCOMPARE(controller->property("deviceSupportsBiometrics").toBool(), false);
    QVERIFY(!shows(QStringLiteral("row:biometric")));
    QVERIFY(shows(QStringLiteral("row:pin")));
    QVERIFY(shows(QStringLiteral("row:changePin")));

    // The screen as the window shows it, once its last frame is out.
    QImage shot;
    QVERIFY(waitUntil([&] {
        const QImage previous = shot;
        shot = m_window->grab().toImage();
        return !previous.isNull() && shot == previous;
    }));
    const QString out = qEnvironmentVariable("DIARY_TEST_OUTPUT");
    QDir().mkpath(out);
    QVERIFY(shot.save(out + QStringLiteral("/host_secure_access.png")));
    diary::NavigationService::navigator().pop();
    QVERIFY(waitUntil([&] { return atRoute(QStringLiteral("/main")); }));
}

// A switch stored as on (from before this host) still shows the key on the change-PIN screen;
// its tap asks the host, which has no check to offer: the old PIN is still to be typed.
void TestHostPinLock::theChangePinKeyDoesNotStandForThePin() {
    runTask(secure().setBiometricLoginEnabled(true));
    open(QStringLiteral("/change_pin"));
    auto* change = qobject_cast<diary::PinEntryController*>(page()->property("controller").value<QObject*>());
    QVERIFY(change);
    const QString enterPin = diary::AppLocalizations::externalStrings()->enterPin();
    QCOMPARE(change->title(), enterPin);
    change->biometricTapped();
    // The host answers in order: once a later check has its answer, the tap has had its own.
    QCOMPARE(runTask(diary::startBiometricAuthenticate()), false);
    QVERIFY(platform::testing::drainEvents());
    QCOMPARE(change->title(), enterPin);
    QVERIFY(change->biometricKeyShown());
    diary::NavigationService::navigator().pop();
    QVERIFY(waitUntil([&] { return atRoute(QStringLiteral("/main")); }));
    runTask(secure().setBiometricLoginEnabled(false));
}

QTEST_MAIN(TestHostPinLock)
#include "tst_host_pin_lock.moc"

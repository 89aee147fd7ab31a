// The secure access screen and the PIN screens of the settings inside the running app root,
// over an in-memory secure store: set-up, change and removal on the keypad, a failed write,
// the biometric switch with the device's answers, and recovery against a loopback HTTPS
// server with a test CA, with no PIN or address in any log line, report or toast.
// Saves pin_settings_*.png to $DIARY_TEST_OUTPUT for a person to look at.
#include "app_models.h"
#include "screen_test.h"
#include "recovery_test_server.h"
#include "screen_items.h"
#include "navigation/navigator.h"
#include "secure_access/biometric_authentication.h"
#include "secure_access/folder_pin_entry.h"
#include "secure_access/in_memory_secure_store.h"
#include "secure_access/pin_service.h"
#include "secure_access/secure_access_model.h"
#include "service/preferences_service.h"
#include "common/diary_toast.h"
#include "common/toast_host.h"
#include "models/settings_model.h"
#include "secure_access/pin_entry_controller.h"
#include "themes/theme_manager.h"

#include <QCborArray>
#include <QQuickItem>
#include <QQuickView>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <locator/service_locator.h>

using namespace diary;
using platform::testing::FakeHost;
using platform::testing::runTask;
using platform::testing::waitUntil;

namespace {

const QString native = QString::fromLatin1(NativeInteraction::channelName);
const QString localAuth = QString::fromLatin1(BiometricAuthentication::channelName);
// everyPinActionInEveryKeyringState fetches a local of the same name, which hides this one; it
// writes ::email where it means this address.
const QString email = QStringLiteral("me+diary@example.com");

// Everything Qt prints while a test runs.
QStringList& capturedMessages()
{
    // Lives inside the function, so it is built at the first use, whatever the order in which
    // other statics are set up.
    static QStringList messages;
    return messages;
}
QtMessageHandler previousHandler = nullptr;
void captureMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    // Kept before it is passed on, so the text is in the list even if the previous handler does
    // not return, as with a fatal message.
    capturedMessages() << message;
    if (previousHandler)
        previousHandler(type, context, message);
}

} // namespace

// One app serves all the cases, so whatever a case changes has to be brought back by initCase() or
// by the case's own guard. The scripted host answers read the device members below at the time of
// each call; a case changes the device by setting a member, without scripting the host again.
class TestPinSettingsScreens : public ScreenTest {
    Q_OBJECT
private Q_SLOTS:

    void setUpChangeRemove();
    void keypadByKeys_data();
    void keypadByKeys();
    void failedWriteKeepsThePreviousPin();
    void keyringTroubleIsNamedAndNothingIsHalfSet_data();
    void keyringTroubleIsNamedAndNothingIsHalfSet();
    void everyPinActionInEveryKeyringState_data();
    void everyPinActionInEveryKeyringState();
    void lockScreenSaysWhyItAsks();
    void biometricWithoutDeviceSupport();
    void biometricFirstTimeAsksForFace_data();
    void biometricFirstTimeAsksForFace();
    void biometricAfterTheSystemSettings_data();
    void biometricAfterTheSystemSettings();
    void biometricWithoutPinGoesThroughSetUp();
    void biometricsUnlockTheCurrentPin_data();
    void biometricsUnlockTheCurrentPin();
    void recoveryEmailChange();
    void recovery_data();
    void recovery();
    void wrongPinToastLeavesTheDotsClear_data();
    void wrongPinToastLeavesTheDotsClear();
    void otherToastsStayCentred();

    void screenshots_data();
    void screenshots();

private:
    void prepareStart() override;
    void started() override;
    void stopping() override;
    void initCase() override;
    void cleanupCase() override;
    // Searches the current page only. Toasts lie outside it and are looked up from root() instead.
    // Null when the page has no such item.
    QQuickItem* item(const QString& name) const { return findItem(currentPage(root()), name); }
    QQuickWindow* window() const { return m_root.view.get(); }
    bool waitForTop(const QString& route);
    void openRoute(const QString& route);
    void popAll();
    // Null when the page on top has no PIN controller. Callers that use the result directly wait
    // for a PIN route first.
    PinEntryController* pinScreen() const;
    QString title() const;
    // Taps the keys of the keypad.
    void type(const QString& digits);
    void tapName(const QString& name);
    void tapSwitch(const QString& rowName);
    // A button of the e-mail form, once the form has slid in.
    void tapFormButton(const QString& name);
    QStringList events() const { return m_root.trackedEvents(); }
    // The running app's own model, so what a case sets here is what the screens show and check
    // against.
    SecureAccessModel& secure() const { return *appModels().get<SecureAccessModel>(); }
    void setPin(const QString& pin, const QString& recoveryEmail = {});
    void verifyNothingSecretWasWritten(const QString& pin);

    // What the keyring holds for this data folder ("" for nothing).
    QString keyringPin() const { return m_store->values().isEmpty() ? QString() : m_store->values().first(); }

    // The cases hold the same object as the app's locator. They can therefore read what was
    // stored, make writes fail, or change an entry without the model knowing.
    std::shared_ptr<InMemorySecureStore> m_store = std::make_shared<InMemorySecureStore>();
    QStringList m_toasts; // "fail: text" or "success: text"
    // The device as the host describes it.
    bool m_canCheck = true;
    bool m_deviceSupported = true;
    // Answered on the native channel, while the two flags above are answered on the biometric one.
    // False makes the biometric switch lead to the system settings.
    bool m_canAuthenticate = true;
    QStringList m_enrolled{QStringLiteral("fingerprint")};
    // "fail" is a successful reply that says false, while "cancel" is an error reply; the app has
    // to cope with both.
    QString m_authAnswer = QStringLiteral("pass"); // "pass", "fail", "cancel"
    std::unique_ptr<QTemporaryDir> m_dir;
    RecoveryTestCertificates m_certificates;
};

void TestPinSettingsScreens::prepareStart()
{
    // Registered before the app runs, so the app's PIN goes to this store and not to the keyring
    // of the person running the tests.
    platform::ServiceLocator::instance().registerSingleton<SecureStore>(m_store, "SecureStore");
}

void TestPinSettingsScreens::started()
{
    auto& host = m_root.host;
    host.script(native, "setWindowSecureAttribute", FakeHost::Answer::with(QCborValue(nullptr)));
    host.script(native, "getAppVersion", FakeHost::Answer::with(QStringLiteral("1.0")));
    // Answer::by runs the lambda at each call and so sees the member's present value; Answer::with
    // would freeze the value it has now.
    host.script(native, "canAuthenticateWithBiometric",
                FakeHost::Answer::by([this](const platform::MethodCall&) { return platform::Reply::success(m_canAuthenticate); }));
    host.serve(localAuth);
    host.script(localAuth, "canCheckBiometrics",
                FakeHost::Answer::by([this](const platform::MethodCall&) { return platform::Reply::success(m_canCheck); }));
    host.script(localAuth, "isDeviceSupported",
                FakeHost::Answer::by([this](const platform::MethodCall&) { return platform::Reply::success(m_deviceSupported); }));
    host.script(localAuth, "getAvailableBiometrics", FakeHost::Answer::by([this](const platform::MethodCall&) {
                    return platform::Reply::success(QCborArray::fromStringList(m_enrolled));
                }));
    host.script(localAuth, "openSecuritySettings", FakeHost::Answer::with(QCborValue(nullptr)));
    host.script(localAuth, "authenticate", FakeHost::Answer::by([this](const platform::MethodCall&) {
                    if (m_authAnswer == QLatin1String("cancel"))
                        return platform::Reply::error(QStringLiteral("UserCancel"), QStringLiteral("Authentication canceled"));
                    return platform::Reply::success(m_authAnswer == QLatin1String("pass"));
                }));
    // The start has to be over before toasts are recorded below, so nothing said during it ends up
    // in m_toasts.
    QVERIFY(waitUntil([&] { return NavigationService::navigator().topRouteName() == "/main" && settled(); }));
    // Copies each toast's text as its row is added. The list therefore still holds a toast after
    // it has left the screen, and a case that needs it gone has to ask ToastHost or look for its
    // item.
    connect(&ToastHost::instance(), &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex&, int first, int last) {
        for (int row = first; row <= last; ++row) {
            const QModelIndex i = ToastHost::instance().index(row, 0);
            m_toasts << (i.data(ToastHost::FailureRole).toBool() ? QStringLiteral("fail: ") : QStringLiteral("success: ")) +
                            i.data(ToastHost::TextRole).toString();
        }
    });

    const QString base = qEnvironmentVariable("DIARY_DATA_DIR", QDir::currentPath());
    QDir().mkpath(base);
    m_dir = std::make_unique<QTemporaryDir>(base + QStringLiteral("/recovery-XXXXXX"));
    QVERIFY(m_dir->isValid());
    // Without openssl or TLS the certificates stay null. recovery() then skips itself and
    // screenshots() leaves out one picture; the other cases do not need them.
    if (!QStandardPaths::findExecutable(QStringLiteral("openssl")).isEmpty() && QSslSocket::supportsSsl())
        QVERIFY(m_certificates.make(m_dir->path()));
    previousHandler = qInstallMessageHandler(captureMessage);
}

void TestPinSettingsScreens::stopping()
{
    qInstallMessageHandler(previousHandler);
    PinService::instance().setBaseAddressProvider(nullptr);
}

void TestPinSettingsScreens::initCase()
{
    // Pages of the case before are closed first, while the PIN and the store they work with are
    // still as that case left them.
    popAll();
    m_canCheck = m_deviceSupported = m_canAuthenticate = true;
    m_enrolled = QStringList{QStringLiteral("fingerprint")};
    m_authAnswer = QStringLiteral("pass");
    // Writes have to work again before the PIN is cleared below. failLocked and failUnavailable
    // are not reset here; the case that sets them has a guard for that.
    m_store->failWrites = false;
    m_store->state = InMemorySecureStore::State::open;
    m_store->next.clear();
    // An empty PIN means none: the model then drops its entry from the store.
    runTask(secure().setPin(QString()));
    runTask(secure().setPinRecoveryEmail(QString()));
    runTask(secure().setBiometricLoginEnabled(false));
    auto prefs = platform::ServiceLocator::instance().get<PreferencesService>();
    // Has to follow the call above, which stores a "false". Removing that entry brings back the
    // state in which the user has never chosen, the one the first-time cases start from.
    runTask(prefs->remove("biometricLoginEnabled"));
    // The lists are emptied last, so that calls, toasts and messages caused by the reset itself do
    // not count for the case.
    m_root.host.clearCalls();
    m_toasts.clear();
    capturedMessages().clear();
}

void TestPinSettingsScreens::cleanupCase()
{
    popAll();
}

void TestPinSettingsScreens::popAll()
{
    auto& navigator = NavigationService::navigator();
    // Stops at the main page, or earlier when there is nothing left to pop, so a stack without
    // "/main" does not loop for ever.
    while (navigator.topRouteName() != QLatin1String("/main") && navigator.canPop()) {
        // Each pop waits for the transition before it to end. The check at the end also waits for
        // an open dialog to go.
        QVERIFY(waitUntil([&] { return settled(); }));
        navigator.pop();
    }
    QVERIFY(waitUntil([&] { return settled() && !topDialog(root()); }));
}

bool TestPinSettingsScreens::waitForTop(const QString& route)
{
    // The navigator changes its top route at once, but the page still has to be built and slid in.
    // All three conditions are needed before a tap can hit it. The result is false on timeout, so
    // callers wrap it in QVERIFY.
    return waitUntil([&] {
        return NavigationService::navigator().topRouteName() == route && settled() && findItem(root(), "route:" + route);
    });
}

void TestPinSettingsScreens::openRoute(const QString& route)
{
    // Pushes on top of what is there. Which page appears when the route closes thus depends on
    // what the case opened before it.
    NavigationService::navigator().pushNamed(route);
    QVERIFY2(waitForTop(route), qPrintable(route));
}

PinEntryController* TestPinSettingsScreens::pinScreen() const
{
    QQuickItem* page = currentPage(root());
    // A page without a "controller" property gives an invalid variant, then a null object, and the
    // cast keeps it null.
    return page ? qobject_cast<PinEntryController*>(page->property("controller").value<QObject*>()) : nullptr;
}

QString TestPinSettingsScreens::title() const
{
    QQuickItem* t = item("pinTitle");
    // The empty text for a missing title lets waitUntil keep polling while one page replaces
    // another.
    return t ? t->property("text").toString() : QString();
}

void TestPinSettingsScreens::type(const QString& digits)
{
    // One tap for each digit: "12" taps pinKey1 and then pinKey2. It does not wait for what the
    // last digit sets off, so callers wait for the title, the page or the PIN's length. A missing
    // key ends the typing.
    for (const QChar d : digits) {
        QQuickItem* key = item(QStringLiteral("pinKey") + d);
        QVERIFY2(key, qPrintable(QString(d)));
        tapItem(window(), key);
    }
}

void TestPinSettingsScreens::tapName(const QString& name)
{
    QQuickItem* target = item(name);
    QVERIFY2(target, qPrintable(name));
    // Some names belong to a wrapper around the row. The tap then goes to the row inside it, and
    // otherwise to the item itself.
    QQuickItem* row = findItem(target, "settingsRow");
    tapItem(window(), row ? row : target);
}

void TestPinSettingsScreens::tapSwitch(const QString& rowName)
{
    QQuickItem* row = item(rowName);
    QVERIFY2(row, qPrintable(rowName));
    tapItem(window(), findItem(row, "switch"));
}

void TestPinSettingsScreens::tapFormButton(const QString& name)
{
    QQuickItem* form = item("pinRecoveryEmailForm");
    QVERIFY(form);
    // The form slides in from the side, and a tap during the slide would land beside the button.
    // Half a pixel from the left edge counts as arrived.
    QVERIFY(waitUntil([&] { return std::abs(form->mapToScene({0, 0}).x()) < 0.5; }));
    tapItem(window(), findItem(form, name));
}

void TestPinSettingsScreens::setPin(const QString& pin, const QString& recoveryEmail)
{
    // Goes straight to the model, past the screens. The address is written each time, so a call
    // without one clears an address left from before.
    runTask(secure().setPin(pin));
    runTask(secure().setPinRecoveryEmail(recoveryEmail));
}

void TestPinSettingsScreens::verifyNothingSecretWasWritten(const QString& pin)
{
    // Covers what has been gathered since the lists were last cleared. A case that clears toasts
    // or host calls midway narrows the search to what came later.
    QStringList texts = capturedMessages();
    texts << m_toasts;
    for (const auto& call : m_root.host.calls())
        texts << call.arguments.toDiagnosticNotation();
    const QRegularExpression pinAlone(QStringLiteral("(?<![0-9A-Za-z])%1(?![0-9A-Za-z])").arg(pin));
    for (const auto& text : std::as_const(texts)) {
        QVERIFY2(!pinAlone.match(text).hasMatch(), qPrintable("PIN in: " + text.left(300)));
        for (const char* secret : {"me+diary", "me%2Bdiary", "example.com", "recover.php", "password="})
            QVERIFY2(!text.contains(QLatin1String(secret), Qt::CaseInsensitive),
                     qPrintable(QStringLiteral("%1 in: %2").arg(secret, text.left(300))));
    }
}

// --- set-up, change, removal -------------------------------------------------------------

void TestPinSettingsScreens::setUpChangeRemove()
{
    openRoute("/secure_access");
    QVERIFY(!item("row:changePin") && !item("row:recoveryEmail"));
    // Turning the switch on does not set anything by itself; it opens the set-up, and the PIN
    // counts only once that is finished.
    tapSwitch("row:pin");
    QVERIFY(waitForTop("/configure_pin"));

    // Set-up: a confirmation that differs is refused and only it is typed again.
    QCOMPARE(title(), QStringLiteral("Set up PIN"));
    type("1234");
    QVERIFY(waitUntil([&] { return title() == QLatin1String("Confirm PIN"); }));
    // The first entry is taken over and the dots are emptied for the second. The controller's PIN
    // holds only what is being typed now.
    QCOMPARE(pinScreen()->pin()->length(), 0);
    type("1235");
    QVERIFY(waitUntil([&] { return pinScreen()->pin()->length() == 0; }));
    QCOMPARE(m_toasts, QStringList{"fail: Wrong password. Try again"});
    QCOMPARE(title(), QStringLiteral("Confirm PIN"));
    type("1234");
    // Page 0 is the keypad and page 1 the e-mail form. Two matching entries lead to the form, but
    // the PIN is stored only when the form is saved or skipped, so the model still has none.
    QVERIFY(waitUntil([&] { return pinScreen()->page() == 1; }));
    QVERIFY(!secure().hasPinDefined());

    // The e-mail page: its field has the keyboard, blanks vanish, Save (and Return) wait for a
    // valid address.
    QQuickItem* field = item("field:email");
    QVERIFY(field);
    QVERIFY(waitUntil([&] { return findItem(field, "fieldInput")->hasActiveFocus(); }));
    // The blank is dropped as the text is set. What is left has no dot after the at sign and is
    // not accepted as an address, so both the button and Return must do nothing.
    field->setProperty("text", QStringLiteral("me+diary @example"));
    QCOMPARE(field->property("text").toString(), QStringLiteral("me+diary@example"));
    QCOMPARE(findItem(item("pinRecoveryEmailForm"), "btn:emailSave")->property("isEnabled").toBool(), false);
    QTest::keyClick(window(), Qt::Key_Return);
    QVERIFY(m_root.passTime(std::chrono::milliseconds(300))); // a while with nothing to wait for: nothing may be stored in it
    QVERIFY(!secure().hasPinDefined());
    field->setProperty("text", email);
    QCOMPARE(findItem(item("pinRecoveryEmailForm"), "btn:emailSave")->property("isEnabled").toBool(), true);
    // Drops the toast about the wrong confirmation, so the comparison below can ask for exactly
    // one toast.
    m_toasts.clear();
    QTest::keyClick(window(), Qt::Key_Return);
    QVERIFY(waitForTop("/secure_access"));
    // Compares the whole content of the store, so a second entry left beside the PIN would fail
    // here too.
    QCOMPARE(m_store->values().values(), QStringList{"1234"});
    QCOMPARE(secure().pinRecoveryEmail(), email);
    QCOMPARE(m_toasts, QStringList{"success: Successfully saved"});
    QVERIFY(events().contains("SettingsSecureAccessPinChange isEnabled=true"));
    // The call to the host may come after the page has closed, hence the wait before its argument
    // is read.
    QVERIFY(waitUntil([&] { return !m_root.host.calls(native, "setWindowSecureAttribute").isEmpty(); }));
    QCOMPARE(m_root.host.calls(native, "setWindowSecureAttribute").last().arguments.toMap().value(QStringLiteral("windowSecure")).toBool(),
             true);
    QVERIFY(waitUntil([&] { return item("row:changePin") && item("row:recoveryEmail"); }));

    // Locked: the lock screen takes the new PIN and no other.
    NavigationService::navigator().pushNamed(QStringLiteral("/pin"));
    QVERIFY(waitUntil([&] { return NavigationService::navigator().topRouteName() == "/pin" && settled() && item("route:/pin"); }));
    // One digit off. The lock screen has to stay on top even after some time has passed.
    type("1235");
    QVERIFY(m_root.passTime(std::chrono::milliseconds(400))); // a while with nothing to wait for: the lock screen may not open in it
    QCOMPARE(NavigationService::navigator().topRouteName(), QStringLiteral("/pin"));
    type("1234");
    QVERIFY(waitForTop("/secure_access"));

    // Change: the old PIN first (the forgot link only then), the new one twice.
    tapName("row:changePin");
    QVERIFY(waitForTop("/change_pin"));
    QCOMPARE(title(), QStringLiteral("Enter PIN"));
    QCOMPARE(item("pinForgotLink")->property("enabled").toBool(), true);
    type("4321");
    QVERIFY(waitUntil([&] { return pinScreen()->pin()->length() == 0; }));
    QCOMPARE(title(), QStringLiteral("Enter PIN"));
    type("1234");
    QVERIFY(waitUntil([&] { return title() == QLatin1String("Set up PIN"); }));
    QCOMPARE(item("pinForgotLink")->property("enabled").toBool(), false);
    type("5678");
    QVERIFY(waitUntil([&] { return title() == QLatin1String("Confirm PIN"); }));
    type("5679");
    QVERIFY(waitUntil([&] { return pinScreen()->pin()->length() == 0; }));
    // One right and one wrong entry have been typed, and the store must still hold the old PIN. It
    // is replaced only when the confirmation matches.
    QCOMPARE(m_store->values().values(), QStringList{"1234"});
    type("5678");
    QVERIFY(waitForTop("/secure_access"));
    QCOMPARE(m_store->values().values(), QStringList{"5678"});
    QCOMPARE(secure().pinRecoveryEmail(), email);

    // Removal: the keyring entry goes, with the address and biometric unlock; the window
    // protection drops at the next return to the app.
    runTask(secure().setBiometricLoginEnabled(true));
    // The set-up has already made a window call. The counts below are about the removal alone, so
    // the record starts again here.
    m_root.host.clearCalls();
    tapSwitch("row:pin");
    QVERIFY(waitForTop("/remove_pin"));
    type("1111");
    QVERIFY(waitUntil([&] { return pinScreen()->pin()->length() == 0; }));
    QVERIFY(secure().hasPinDefined());
    type("5678");
    QVERIFY(waitForTop("/secure_access"));
    QVERIFY(m_store->values().isEmpty());
    QVERIFY(!secure().hasPinDefined());
    QCOMPARE(secure().pinRecoveryEmail(), QString());
    QVERIFY(!secure().biometricLoginEnabled());
    QVERIFY(events().contains("SettingsSecureAccessPinChange isEnabled=false"));
    QVERIFY(waitUntil([&] { return !item("row:changePin"); }));
    QVERIFY(m_root.passTime(std::chrono::milliseconds(50))); // a while with nothing to wait for: no call may come in it
    // Removing the PIN must not lift the window protection at once. The onApplicationStarted call
    // that follows plays the return to the app, and only then may the host be asked, a single
    // time.
    QCOMPARE(m_root.host.calls(native, "setWindowSecureAttribute").size(), 0);
    m_root.host.callAppSync(native, "onApplicationStarted");
    QVERIFY(waitUntil([&] { return m_root.host.calls(native, "setWindowSecureAttribute").size() == 1; }));
    QCOMPARE(m_root.host.calls(native, "setWindowSecureAttribute").first().arguments.toMap().value(QStringLiteral("windowSecure")).toBool(),
             false);
    // Only once.
    m_root.host.callAppSync(native, "onApplicationStarted");
    QVERIFY(m_root.passTime(std::chrono::milliseconds(100))); // a while with nothing to wait for: no second call may come in it
    QCOMPARE(m_root.host.calls(native, "setWindowSecureAttribute").size(), 1);
    verifyNothingSecretWasWritten("5678");
}

// The keypad of the set-up and of the lock screen by the keyboard alone: the digit keys type
// and Backspace deletes; or Tab reaches the keypad, the arrow keys move over it, Return and
// Space press a key.
void TestPinSettingsScreens::keypadByKeys_data()
{
    QTest::addColumn<QString>("route");
    QTest::addColumn<bool>("digitKeys");
    QTest::newRow("set-up, digit keys") << "/configure_pin" << true;
    QTest::newRow("set-up, arrows") << "/configure_pin" << false;
    QTest::newRow("lock screen, digit keys") << "/pin" << true;
    QTest::newRow("lock screen, arrows") << "/pin" << false;
}

void TestPinSettingsScreens::keypadByKeys()
{
    QFETCH(QString, route);
    QFETCH(bool, digitKeys);
    const bool lock = route == QLatin1String("/pin");
    // The same four digits that both ways of typing enter below, so on the lock screen they open
    // the app.
    if (lock)
        setPin("1357");
    // Lies beneath the tested route, so it is the page that shows when the lock screen opens.
    openRoute("/secure_access");
    NavigationService::navigator().pushNamed(route);
    QVERIFY(waitUntil([&] { return NavigationService::navigator().topRouteName() == route && settled() && item("pinKeyboard"); }));
    // The dots filled.
    const auto typed = [&] {
        // Counts the filled ones among four dots. The items are not checked for null, so the
        // keypad page has to be on top.
        int filled = 0;
        for (int i = 0; i < 4; ++i)
            filled += item(QStringLiteral("pinDot%1").arg(i))->property("filled").toBool() ? 1 : 0;
        return filled;
    };
    if (digitKeys) {
        QVERIFY(waitUntil([&] { return focusIsOn(window(), "pinKeyboard"); }));
        // A digit that does not belong to the PIN is typed and deleted first. If Backspace did
        // nothing, 9 would stay as the first digit and the PIN would be wrong.
        QTest::keyClick(window(), Qt::Key_9);
        QTRY_COMPARE(typed(), 1);
        QTest::keyClick(window(), Qt::Key_Backspace);
        QTRY_COMPARE(typed(), 0);
        for (const Qt::Key key : {Qt::Key_1, Qt::Key_3, Qt::Key_5, Qt::Key_7})
            QTest::keyClick(window(), key);
    } else {
        // Tab has to stop at the key 1, and the Return below types it. The moves that follow start
        // from there.
        QVERIFY(tabTo(window(), "pinKey1"));
        QVERIFY(focusMarkShown(window()));
        QTest::keyClick(window(), Qt::Key_Return);
        QTRY_COMPARE(typed(), 1);
        // From 1, two steps right reach 3; down to 6 and left give 5; down to 8 and left give 7.
        // Return and Space take turns, so both are shown to press a key.
        for (const Qt::Key key : {Qt::Key_Right, Qt::Key_Right, Qt::Key_Space, // 3
                                  Qt::Key_Down, Qt::Key_Left, Qt::Key_Return, // 5
                                  Qt::Key_Down, Qt::Key_Left, Qt::Key_Space}) // 7
            QTest::keyClick(window(), key);
        QVERIFY(focusIsOn(window(), "pinKey7"));
        saveScreenshot(window(), QStringLiteral("pin_settings_keypad_focus_") + (lock ? "lock" : "setup"));
    }
    // For the lock screen 1357 is the whole PIN and opens it. For the set-up it is only the first
    // entry, so the page asks for it again with empty dots.
    if (lock)
        QVERIFY(waitForTop("/secure_access"));
    else
        QVERIFY(waitUntil([&] { return title() == QLatin1String("Confirm PIN") && typed() == 0; }));
}

void TestPinSettingsScreens::failedWriteKeepsThePreviousPin()
{
    setPin("1234", email);
    openRoute("/change_pin");
    type("1234");
    QVERIFY(waitUntil([&] { return title() == QLatin1String("Set up PIN"); }));
    type("9876");
    QVERIFY(waitUntil([&] { return title() == QLatin1String("Confirm PIN"); }));
    // Set just before the last entry, so the check of the old PIN and the first new entry run with
    // a working store and only the final write fails.
    m_store->failWrites = true;
    type("9876");
    QVERIFY(waitUntil([&] { return !m_toasts.isEmpty(); }));
    QVERIFY(m_root.passTime(std::chrono::milliseconds(100))); // a while with nothing to wait for: no second toast may come in it
    QCOMPARE(m_toasts.size(), 1);
    QVERIFY(m_toasts.first().startsWith("fail: "));
    QCOMPARE(NavigationService::navigator().topRouteName(), QStringLiteral("/change_pin"));
    // The model and the store have to agree on the old PIN. If the model had taken 9876 already,
    // the diary would ask for a PIN that is gone after a restart.
    QCOMPARE(secure().pin(), QStringLiteral("1234"));
    QCOMPARE(m_store->values().values(), QStringList{"1234"});

    // Set-up keeps the address it had when the PIN cannot be stored.
    popAll();
    runTask(secure().setPinRecoveryEmail(QStringLiteral("old@example.org")));
    // Writes work again just long enough to remove the PIN, which set-up needs as its start. The
    // address set above stays in place.
    m_store->failWrites = false;
    runTask(secure().setPin(QString()));
    m_store->failWrites = true;
    m_toasts.clear();
    openRoute("/configure_pin");
    type("2222");
    QVERIFY(waitUntil([&] { return title() == QLatin1String("Confirm PIN"); }));
    type("2222");
    QVERIFY(waitUntil([&] { return pinScreen()->page() == 1; }));
    // Skipping asks for a PIN without an address. As the PIN cannot be stored, the old address has
    // to be there afterwards, and no success toast or event may come.
    tapFormButton("btn:skip");
    QVERIFY(waitUntil([&] { return !m_toasts.isEmpty(); }));
    QVERIFY(m_root.passTime(std::chrono::milliseconds(100))); // a while with nothing to wait for: no success toast may come in it
    QVERIFY(m_toasts.first().startsWith("fail: "));
    QVERIFY(!m_toasts.contains("success: Successfully saved"));
    QVERIFY(!secure().hasPinDefined());
    QVERIFY(waitUntil([&] { return secure().pinRecoveryEmail() == QLatin1String("old@example.org"); }));
    QVERIFY(!events().contains("SettingsSecureAccessPinChange isEnabled=true"));
    m_store->failWrites = false;
}

// A locked keyring (its unlock prompt cancelled), or one that does not answer (none runs, or a
// new session failed too), is named in the one message, which says the PIN was not set; the
// screen, the stored mark and the keyring agree that there is none, and a second try once the
// keyring is back sets it.
void TestPinSettingsScreens::keyringTroubleIsNamedAndNothingIsHalfSet_data()
{
    QTest::addColumn<bool>("locked");
    QTest::addColumn<QString>("message");
    QTest::newRow("locked") << true
                            << "fail: The keyring is locked, so the PIN was not set. Unlock the keyring and try again.";
    QTest::newRow("unavailable") << false
                                 << "fail: The keyring is not available, so the PIN was not changed. Make sure the "
                                    "keyring is running and try again.";
}

void TestPinSettingsScreens::keyringTroubleIsNamedAndNothingIsHalfSet()
{
    QFETCH(bool, locked);
    QFETCH(QString, message);
    auto prefs = platform::ServiceLocator::instance().get<PreferencesService>();
    // failWrites makes the write fail, and the two flags below give the reason the message has to
    // name: exactly one of them is set in each row.
    m_store->failWrites = true;
    m_store->failLocked = locked;
    m_store->failUnavailable = !locked;
    // Runs on an early return from a failed check as well. initCase() resets only failWrites, so
    // without this guard the other two flags would leak into later cases.
    const auto unlock =
        qScopeGuard([this] { m_store->failWrites = m_store->failLocked = m_store->failUnavailable = false; });
    openRoute("/secure_access");
    tapSwitch("row:pin");
    QVERIFY(waitForTop("/configure_pin"));
    type("2580");
    QVERIFY(waitUntil([&] { return title() == QLatin1String("Confirm PIN"); }));
    type("2580");
    QVERIFY(waitUntil([&] { return pinScreen()->page() == 1; }));
    tapFormButton("btn:skip");
    QVERIFY(waitUntil([&] { return !m_toasts.isEmpty(); }));
    QVERIFY(m_root.passTime(std::chrono::milliseconds(100))); // a while with nothing to wait for: no second message may come in it
    QCOMPARE(m_toasts, QStringList{message});
    QCOMPARE(NavigationService::navigator().topRouteName(), QStringLiteral("/configure_pin"));
    // Three places have to agree that there is no PIN: the model, the stored mark and the keyring.
    // A mark without an entry would make the next start look for a PIN that does not exist.
    QVERIFY(!secure().hasPinDefined());
    QVERIFY(!prefs->getBool(QStringLiteral("isPinSet")));
    QVERIFY(m_store->values().isEmpty());
    QVERIFY(!events().contains("SettingsSecureAccessPinChange isEnabled=true"));
    // The window protection belongs to a PIN that is set, so the failed try must not have asked
    // the host for it.
    QVERIFY(m_root.host.calls(native, "setWindowSecureAttribute").isEmpty());

    m_store->failWrites = m_store->failLocked = m_store->failUnavailable = false; // the keyring is back
    m_toasts.clear();
    QVERIFY(waitUntil([&] { return ToastHost::instance().rowCount() == 0; }, 5000)); // the message has gone
    // The same page is used again without typing: the PIN entered twice before the failure is
    // still held, so a tap is enough for the second try.
    tapFormButton("btn:skip");
    QVERIFY(waitUntil([&] { return m_toasts.contains("success: Successfully saved"); }));
    QVERIFY(waitForTop("/secure_access"));
    QCOMPARE(secure().pin(), QStringLiteral("2580"));
    QVERIFY(prefs->getBool(QStringLiteral("isPinSet")));
    QCOMPARE(m_store->values().values(), QStringList{"2580"});
    QTRY_VERIFY(item("row:changePin")); // the screen shows the PIN as set
}

// --- biometrics --------------------------------------------------------------------------

// Every PIN action of the user in every state of the keyring: the keyring, the PIN that locks,
// its mark and the recovery e-mail agree afterwards, and one message says what happened. "found"
// and "not found" are an open keyring with and without the folder's item; "replaced" a new
// daemon over the same keyring.
void TestPinSettingsScreens::everyPinActionInEveryKeyringState_data()
{
    // Five actions in each of six keyring states give thirty rows. The expected values are worked
    // out from the state rather than written row by row.
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("pin");     // the PIN that locks afterwards
    QTest::addColumn<QString>("keyring"); // what the keyring holds afterwards
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("message"); // the one message, "" for none

    using State = InMemorySecureStore::State;
    const QString saved = QStringLiteral("success: Successfully saved");
    const QString notSetLocked = QStringLiteral(
        "fail: The keyring is locked, so the PIN was not set. Unlock the keyring and try again.");
    const QString notSetGone =
        QStringLiteral("fail: The keyring is not available, so the PIN was not changed. Make "
                       "sure the keyring is running and try again.");
    const QString unchangedLocked = QStringLiteral(
        "fail: The keyring is locked, so nothing was changed. Unlock the keyring and try again.");
    const QString unchangedGone =
        QStringLiteral("fail: The keyring is not available, so nothing was changed. Make "
                       "sure the keyring is running and try again.");
    const QString noService = QStringLiteral(
        "fail: No PIN recovery service is set up on this computer, so the PIN cannot be sent.");
    const QString startRefused =
        QStringLiteral("start: A PIN protects this diary, but the keyring did not give it back");
    const QString pinLost = QStringLiteral("start: This diary's PIN was not found in the keyring");

    // "found" is kept apart from the state because an open keyring occurs twice, once with the
    // folder's item and once without it.
    struct Kind {
        const char* name;
        int state;
        bool found; // the folder's item is in the keyring before the action
    };
    const Kind kinds[] = {
        {"found", int(State::open), true},    {"not found", int(State::open), false},
        {"locked", int(State::locked), true}, {"prompt cancelled", int(State::promptCancelled), true},
        {"gone", int(State::gone), true},     {"replaced", int(State::replaced), true}};
    for (const Kind& kind : kinds) {
        // A replaced daemon counts as open, since the actions are expected to work through it. A
        // cancelled prompt counts as locked. The one state in neither group is "gone".
        const bool open = kind.state == int(State::open) || kind.state == int(State::replaced);
        const bool locked = kind.state == int(State::locked) || kind.state == int(State::promptCancelled);
        // What the keyring holds if the action changes nothing. For "change, locked" the row
        // expects PIN 1111 and keyring 1111; for "change, not found" the keyring starts empty and
        // both end as 2580.
        const QString before = kind.found ? QStringLiteral("1111") : QString();
        // Names a row after action and state, such as "set, not found". It returns a pointer
        // because an auto return type would drop the reference, and QTestData cannot be copied.
        const auto row = [&](const char* action) {
            return &QTest::newRow(
                qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(action), QLatin1String(kind.name))));
        };
        // Set: from no PIN (a "found" item is one an old diary left behind).
        *row("set") << "set" << kind.state << (open ? "2580" : "") << (open ? "2580" : before)
                    << (open ? email : QString())
                    << (open     ? saved
                        : locked ? notSetLocked
                                 : notSetGone);
        // Change, remove, recover and the start: from the PIN 1111 with its recovery e-mail.
        *row("change") << "change" << kind.state << (open ? "2580" : "1111") << (open ? "2580" : before)
                       << email
                       << (open     ? saved
                           : locked ? notSetLocked
                                    : notSetGone);
        *row("remove") << "remove" << kind.state << (open ? "" : "1111") << (open ? "" : before)
                       << (open ? QString() : email)
                       << (open     ? QString()
                           : locked ? unchangedLocked
                                    : unchangedGone);
        *row("recover") << "recover" << kind.state << "1111" << before << email << noService;
        // The start: an open keyring without the item opens the diary and says the PIN is gone.
        *row("start") << "start" << kind.state << (open && kind.found ? "1111" : "") << before << email
                      << (open && kind.found ? QString() : open ? pinLost : startRefused);
    }
}

void TestPinSettingsScreens::everyPinActionInEveryKeyringState()
{
    QFETCH(QString, action);
    QFETCH(int, state);
    QFETCH(QString, pin);
    QFETCH(QString, keyring);
    QFETCH(QString, email);
    QFETCH(QString, message);
    // Read from the end of the row's name, so renaming the "not found" kind would change what this
    // test prepares.
    const bool found = !QByteArray(QTest::currentDataTag()).endsWith("not found");
    auto prefs = platform::ServiceLocator::instance().get<PreferencesService>();
    // An empty address means that no recovery service is set up. The recover rows then get that
    // message in each keyring state, without any network traffic.
    PinService::instance().setBaseAddressProvider([]() -> QCoro::Task<QString> { co_return QString(); });
    const auto reset = qScopeGuard([] { PinService::instance().setBaseAddressProvider(nullptr); });

    // For "set" the item is put into the store directly under the folder's key, so the model still
    // knows of no PIN. For the other actions the model sets 1111, and "not found" then takes the
    // item out of the store behind the model's back.
    if (action == QLatin1String("set")) {
        if (found)
            m_store->put(runTask(FolderPinEntry::forAppData().keyForWrite(*m_store)), QStringLiteral("1111"));
    } else {
        setPin("1111", ::email);
        if (!found)
            runTask(m_store->remove(m_store->values().firstKey()));
    }
    // The keyring changes state only after the preparation above, which needs it open to write.
    m_store->state = InMemorySecureStore::State(state);
    m_toasts.clear();

    QStringList messages;
    if (action == QLatin1String("set")) {
        openRoute("/configure_pin");
        type("2580");
        QVERIFY(waitUntil([&] { return title() == QLatin1String("Confirm PIN"); }));
        type("2580");
        QVERIFY(waitUntil([&] { return pinScreen()->page() == 1; }));
        item("field:email")->setProperty("text", ::email);
        tapFormButton("btn:emailSave");
    } else if (action == QLatin1String("change")) {
        openRoute("/change_pin");
        type("1111");
        QVERIFY(waitUntil([&] { return title() == QLatin1String("Set up PIN"); }));
        type("2580");
        QVERIFY(waitUntil([&] { return title() == QLatin1String("Confirm PIN"); }));
        type("2580");
    } else if (action == QLatin1String("remove")) {
        openRoute("/remove_pin");
        type("1111");
        // Depending on the state the screen closes or a toast refuses, so either one ends the
        // wait.
        QVERIFY(waitUntil([&] {
            return NavigationService::navigator().topRouteName() != "/remove_pin" || !m_toasts.isEmpty();
        }));
    } else if (action == QLatin1String("recover")) {
        openRoute("/recover_pin");
        item("field:email")->setProperty("text", ::email);
        tapFormButton("btn:emailSave");
    } else {
        // The start's check, as the splash runs it with a new model over the same folder.
        SecureAccessModel start(m_store, prefs, [](bool) -> QCoro::Task<void> { co_return; });
        // A start can speak in two ways: it throws when the keyring does not give the PIN back,
        // and it leaves a notice when the PIN is lost. Both go into one list, so the
        // single-message check covers them together.
        try {
            runTask(start.init());
        } catch (const LockedKeyringError& error) {
            messages << QStringLiteral("start: ") + QString::fromStdString(error.what());
        }
        // Checked here because the new model exists only in this block. The app's own model did
        // not take part in the start.
        QCOMPARE(start.pin(), pin);
        if (const auto notice = start.takeStartNotice())
            messages << QStringLiteral("start: ") + notice->text;
    }
    // Messages of the start are already in the list; the other actions report through a toast that
    // may still be on its way.
    if (!message.isEmpty() && action != QLatin1String("start"))
        QVERIFY(waitUntil([&] { return !m_toasts.isEmpty(); }));
    QVERIFY(m_root.passTime(
        std::chrono::milliseconds(300))); // a while with nothing to wait for: no second message may come
    messages += m_toasts;
    // The count is checked before the text, so a second message fails the row even when the first
    // one is right.
    QVERIFY2(messages.size() == (message.isEmpty() ? 0 : 1), qPrintable(messages.join(" | ")));
    // Compares the beginning only, since the expected start messages are just the opening words.
    if (!message.isEmpty())
        QVERIFY2(messages.first().startsWith(message), qPrintable(messages.first()));

    m_store->state = InMemorySecureStore::State::open;
    if (action != QLatin1String("start"))
        QCOMPARE(secure().pin(), pin);
    QCOMPARE(keyringPin(), keyring);
    // A refused start has no PIN in the model, yet the mark has to stay, because a PIN still
    // protects the diary. When the item is truly gone from an open keyring, the mark goes too.
    QCOMPARE(prefs->getBool(QStringLiteral("isPinSet")), !pin.isEmpty() || message.startsWith(QLatin1String("start: A PIN protects")));
    QCOMPARE(secure().pinRecoveryEmail(), email);
    // The switch of the screen beneath shows what locks.
    if (action != QLatin1String("start") && action != QLatin1String("recover")) {
        // The page is closed and opened again, so the switch shows what the model holds now.
        popAll();
        openRoute("/secure_access");
        QCOMPARE(findItem(item("row:pin"), "switch")->property("checked").toBool(), !pin.isEmpty());
    }
}

// A PIN that the keyring holds while the settings say none is set (they were wiped) still locks,
// and the lock screen says why it asks for one.
void TestPinSettingsScreens::lockScreenSaysWhyItAsks()
{
    setPin("2580");
    // Takes away only the mark, while the entry stays in the keyring. Running init() again then
    // finds a PIN that the settings do not know of, as after wiped settings.
    runTask(platform::ServiceLocator::instance().get<PreferencesService>()->remove("isPinSet"));
    runTask(secure().init());
    QVERIFY(secure().pinFoundWithoutMark());
    // A toast left from before could lie over the note in the picture saved below.
    ToastHost::instance().dismissAll(); // what earlier cases said
    openRoute("/pin");
    QQuickItem* note = item("pinFoundWithoutMarkNote");
    QVERIFY(note && note->isVisible());
    QCOMPARE(note->property("text").toString(),
             QStringLiteral("This diary's PIN is still in the keyring, though the settings say none is set. Enter it "
                            "to open the diary."));
    saveScreenshot(window(), QStringLiteral("pin_settings_lock_screen_keyring_only"));
    type("2580");
    QVERIFY(waitUntil([&] { return NavigationService::navigator().topRouteName() != "/pin"; }));
}

void TestPinSettingsScreens::biometricWithoutDeviceSupport()
{
    m_canCheck = m_deviceSupported = m_canAuthenticate = false;
    // Biometric unlock is on although the device no longer offers it. Opening the page runs the
    // check that has to turn it off and hide its row.
    runTask(secure().setBiometricLoginEnabled(true));
    openRoute("/secure_access");
    QVERIFY(waitUntil([&] { return !secure().biometricLoginEnabled(); }));
    QTRY_VERIFY(!item("row:biometric"));
    // Turned off by the check, not by the user: no event.
    QVERIFY(!events().join(' ').contains("SettingsBiometricLoginConfigure"));
}

void TestPinSettingsScreens::biometricFirstTimeAsksForFace_data()
{
    QTest::addColumn<QStringList>("enrolled");
    QTest::addColumn<bool>("storedBefore");
    QTest::addColumn<QString>("answer");
    // Whether the switch makes the device ask the user, and below that, whether biometric unlock
    // is on afterwards.
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("fingerprint") << QStringList{"fingerprint"} << false << "pass" << false << true;
    QTest::newRow("face, first time, allowed") << QStringList{"face"} << false << "pass" << true << true;
    QTest::newRow("face, first time, cancelled") << QStringList{"face"} << false << "cancel" << true << false;
    // The device would refuse here, yet the switch turns on: a stored choice means that it is not
    // the first time, so nobody is asked.
    QTest::newRow("face, stored before") << QStringList{"face"} << true << "fail" << false << true;
}

void TestPinSettingsScreens::biometricFirstTimeAsksForFace()
{
    QFETCH(QStringList, enrolled);
    QFETCH(bool, storedBefore);
    QFETCH(QString, answer);
    QFETCH(bool, asked);
    QFETCH(bool, enabled);
    m_enrolled = enrolled;
    m_authAnswer = answer;
    setPin("1234");
    // Even a stored "false" counts as an earlier choice; initCase() has removed the entry for the
    // other rows.
    if (storedBefore)
        runTask(secure().setBiometricLoginEnabled(false));
    openRoute("/secure_access");
    QVERIFY(waitUntil([&] { return item("row:biometric") != nullptr; }));
    // Leaves only calls made after the tap, so the count of "authenticate" below belongs to the
    // switch.
    m_root.host.clearCalls();
    tapSwitch("row:biometric");
    const QString event = QStringLiteral("SettingsBiometricLoginConfigure enabled=") + (enabled ? "true" : "false");
    QVERIFY(waitUntil([&] { return events().contains(event); }));
    // A choice is stored in each row, the cancelled one included, so the next tap is no longer a
    // first time.
    QVERIFY(waitUntil([&] { return secure().hasBiometricLoginEnabledPreference(); }));
    QCOMPARE(secure().biometricLoginEnabled(), enabled);
    QCOMPARE(m_root.host.calls(localAuth, "authenticate").size(), asked ? 1 : 0);
    QCOMPARE(findItem(item("row:biometric"), "switch")->property("checked").toBool(), enabled);
}

void TestPinSettingsScreens::biometricAfterTheSystemSettings_data()
{
    QTest::addColumn<bool>("setUpThere");
    QTest::newRow("set up in the settings") << true;
    QTest::newRow("still not set up") << false;
}

void TestPinSettingsScreens::biometricAfterTheSystemSettings()
{
    QFETCH(bool, setUpThere);
    // The device cannot authenticate yet, so the tap opens the system's security settings and the
    // switch stays off for now.
    m_canAuthenticate = false;
    setPin("1234");
    openRoute("/secure_access");
    QVERIFY(waitUntil([&] { return item("row:biometric") != nullptr; }));
    tapSwitch("row:biometric");
    QVERIFY(waitUntil([&] { return !m_root.host.calls(localAuth, "openSecuritySettings").isEmpty(); }));
    QVERIFY(!secure().biometricLoginEnabled());
    m_canAuthenticate = setUpThere;
    // Plays the return from the system settings. The app asks the device again and finishes the
    // pending switch only if the answer has changed.
    m_root.host.callAppSync(native, "onApplicationStarted");
    if (setUpThere)
        QVERIFY(waitUntil([&] { return secure().biometricLoginEnabled(); }));
    else
        QVERIFY(m_root.passTime(std::chrono::milliseconds(150))); // a while with nothing to wait for: it may not turn on in it
    QCOMPARE(secure().biometricLoginEnabled(), setUpThere);
    // A later return changes nothing more: nothing is pending now.
    m_canAuthenticate = true;
    // Back to off with a device that could now authenticate. If the wish from the first tap were
    // still pending, the return below would turn it on.
    runTask(secure().setBiometricLoginEnabled(false));
    m_root.host.callAppSync(native, "onApplicationStarted");
    QVERIFY(m_root.passTime(std::chrono::milliseconds(150))); // a while with nothing to wait for: it may not turn on in it
    QVERIFY(!secure().biometricLoginEnabled());
}

void TestPinSettingsScreens::biometricWithoutPinGoesThroughSetUp()
{
    openRoute("/secure_access");
    QVERIFY(waitUntil([&] { return item("row:biometric") != nullptr; }));
    tapSwitch("row:biometric");
    QVERIFY(waitForTop("/configure_pin"));
    // Leaving the set-up without a PIN gives up the biometric switch as well: it stays off, and no
    // choice is stored, so the next try is still a first one.
    tapItem(window(), item("btn:close"));
    QVERIFY(waitForTop("/secure_access"));
    QVERIFY(m_root.passTime(std::chrono::milliseconds(100))); // a while with nothing to wait for: it may not turn on in it
    QVERIFY(!secure().biometricLoginEnabled());
    QVERIFY(!secure().hasBiometricLoginEnabledPreference());

    tapSwitch("row:biometric");
    QVERIFY(waitForTop("/configure_pin"));
    type("2468");
    QVERIFY(waitUntil([&] { return title() == QLatin1String("Confirm PIN"); }));
    type("2468");
    QVERIFY(waitUntil([&] { return pinScreen()->page() == 1; }));
    tapFormButton("btn:skip");
    QVERIFY(waitForTop("/secure_access"));
    // Turning the switch on continues by itself once the PIN is set; the row is not tapped again.
    QVERIFY(waitUntil([&] { return secure().biometricLoginEnabled(); }));
    QVERIFY(events().contains("SettingsSecureAccessEmailSkipClick"));
    // Skipped: no address, so no forgot links.
    QVERIFY(!secure().pinRecoveryEmailEnabled());
}

// --- recovery e-mail and recovery --------------------------------------------------------

// The three screens that ask for the current PIN first take biometrics in its place.
void TestPinSettingsScreens::biometricsUnlockTheCurrentPin_data()
{
    QTest::addColumn<QString>("route");
    QTest::addColumn<QString>("answer");
    QTest::newRow("change") << "/change_pin" << "pass";
    QTest::newRow("change, failed") << "/change_pin" << "fail";
    QTest::newRow("remove") << "/remove_pin" << "pass";
    QTest::newRow("remove, cancelled") << "/remove_pin" << "cancel";
    QTest::newRow("recovery e-mail") << "/change_pin_recovery_email" << "pass";
}

void TestPinSettingsScreens::biometricsUnlockTheCurrentPin()
{
    QFETCH(QString, route);
    QFETCH(QString, answer);
    setPin("1234", email);
    // The key for biometrics on the PIN screens needs this switched on.
    runTask(secure().setBiometricLoginEnabled(true));
    m_authAnswer = answer;
    openRoute(route);
    // Kept for the checks below, which look at the state of this very screen. When the removal
    // succeeds the screen closes, and that branch does not use the pointer.
    PinEntryController* screen = pinScreen();
    QVERIFY(screen);
    QQuickItem* key = item("pinBiometricKey");
    QVERIFY(key && key->isVisible());
    tapItem(window(), key);
    QVERIFY(waitUntil([&] { return !m_root.host.calls(localAuth, "authenticate").isEmpty(); }));
    if (answer != QLatin1String("pass")) {
        // Neither a refusal nor a cancel may count as the PIN: page, title and stored PIN stay as
        // they were.
        QVERIFY(m_root.passTime(std::chrono::milliseconds(300))); // a while with nothing to wait for: the screen may not open in it
        QCOMPARE(NavigationService::navigator().topRouteName(), route);
        QCOMPARE(screen->page(), 0);
        QCOMPARE(title(), QStringLiteral("Enter PIN"));
        QCOMPARE(secure().pin(), QStringLiteral("1234"));
    } else if (route == QLatin1String("/change_pin")) {
        QVERIFY(waitUntil([&] { return title() == QLatin1String("Set up PIN"); }));
        // Once the current PIN is confirmed, the new one has to be typed, so the key is no longer
        // offered.
        QVERIFY(!screen->biometricKeyShown());
    } else if (route == QLatin1String("/remove_pin")) {
        QVERIFY(waitUntil([&] { return !secure().hasPinDefined(); }));
        // The removal was opened straight over the main page and so returns there, not to the
        // secure access page.
        QVERIFY(waitForTop("/main"));
    } else {
        QVERIFY(waitUntil([&] { return screen->page() == 1; }));
        QCOMPARE(secure().pin(), QStringLiteral("1234"));
    }
}

void TestPinSettingsScreens::recoveryEmailChange()
{
    setPin("1234", email);
    m_authAnswer = QStringLiteral("pass");
    runTask(secure().setBiometricLoginEnabled(true));
    openRoute("/secure_access");
    tapName("row:recoveryEmail");
    QVERIFY(waitForTop("/change_pin_recovery_email"));
    // The click on the row has to be the first event recorded. value() gives an empty text if
    // there is none, so the comparison fails in an orderly way.
    QCOMPARE(events().value(0), QStringLiteral("SettingsSecureAccessEmailSetClick"));
    // The biometric key confirms as well as the PIN.
    tapItem(window(), item("pinBiometricKey"));
    QVERIFY(waitUntil([&] { return pinScreen()->page() == 1; }));
    // Even after unlocking the stored address is not shown: the field starts empty.
    QCOMPARE(item("field:email")->property("text").toString(), QString());
    QCOMPARE(findItem(item("pinRecoveryEmailForm"), "btn:emailSave")->property("isEnabled").toBool(), false);
    // A different address from the one stored, so the check below can tell a saved change from one
    // that did nothing.
    item("field:email")->setProperty("text", QStringLiteral("new@example.org"));
    m_toasts.clear();
    tapFormButton("btn:emailSave");
    QVERIFY(waitForTop("/secure_access"));
    QCOMPARE(secure().pinRecoveryEmail(), QStringLiteral("new@example.org"));
    QCOMPARE(secure().pin(), QStringLiteral("1234"));
    QCOMPARE(m_toasts, QStringList{"success: Successfully saved"});
}

void TestPinSettingsScreens::recovery_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("status");
    // The beginning of the toast: "success: " accepts any success text, while the row for another
    // address names its message in full.
    QTest::addColumn<QString>("toast");
    QTest::addColumn<QString>("event"); // empty: none
    // The address matches whatever its letter case, and the request still carries the stored
    // spelling, as the expected bytes in recovery() show.
    QTest::newRow("other letter case, sent") << "ME+Diary@Example.com" << 200 << "success: "
                                             << "RecoverPasswordCode isSuccess=true";
    QTest::newRow("server failure") << email << 500 << "fail: " << "RecoverPasswordCode isSuccess=false";
    // The comparison fails on this computer already, so no request leaves and no event is sent.
    QTest::newRow("another address") << "you@example.com" << 200
                                     << "fail: The provided email address does not match with the recovery email address."
                                     << "";
}

void TestPinSettingsScreens::recovery()
{
    QFETCH(QString, typed);
    QFETCH(int, status);
    QFETCH(QString, toast);
    QFETCH(QString, event);
    if (m_certificates.serverCertificate.isNull())
        QSKIP("the openssl command and a TLS backend are needed for the test server");
    // Lives only as long as this case, so the provider that hands out its address is cleared at
    // the end.
    RecoveryTestServer server(m_certificates.serverCertificate, m_certificates.serverKey);
    server.status = status;
    const QString base = server.baseAddress();
    PinService::instance().setBaseAddressProvider([base]() -> QCoro::Task<QString> { co_return base; });
    setPin("7395", email);

    openRoute("/recover_pin");
    // Reached from the lock screen too: the stored address is never shown here.
    QCOMPARE(item("field:email")->property("text").toString(), QString());
    item("field:email")->setProperty("text", typed);
    m_toasts.clear();
    m_root.host.clearCalls();
    tapFormButton("btn:emailSave");
    // The request crosses a real TLS connection on real time, hence the longer limit.
    QVERIFY(waitUntil([&] { return !m_toasts.isEmpty(); }, 15000));
    QVERIFY2(m_toasts.first().startsWith(toast), qPrintable(m_toasts.first()));
    if (event.isEmpty()) {
        QTest::qWait(100); // real time: a request would reach the server over the network in it
        QCOMPARE(server.requests.size(), 0);
    } else {
        QCOMPARE(server.requests.size(), 1);
        QCOMPARE(server.requests.first(),
                 QByteArray("GET /glenmoor/recover.php?email=me%2Bdiary%40example.com&password=7395&app_type=diary"
                            "&app_platform=ios&data_version=5&app_version=1.0 HTTP/1.1"));
        QVERIFY(waitUntil([&] { return events().contains(event); }));
    }
    // The screen stays, filled, for another try.
    QCOMPARE(NavigationService::navigator().topRouteName(), QStringLiteral("/recover_pin"));
    // The overlay that covers the form while the request runs has to be gone before the user can
    // try again.
    QVERIFY(waitUntil([&] { return !item("progressOverlay"); }));
    // The field keeps what was typed, in its own letter case and not in that of the stored
    // address. Blanks are taken out because the field drops them as well.
    QCOMPARE(item("field:email")->property("text").toString(), typed.remove(' '));
    verifyNothingSecretWasWritten("7395");
    PinService::instance().setBaseAddressProvider(nullptr);
}

// --- toasts over the PIN screens -----------------------------------------------------------

void TestPinSettingsScreens::wrongPinToastLeavesTheDotsClear_data()
{
    QTest::addColumn<QString>("route");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("extras"); // the forgot link and the biometric key shown
    QTest::addColumn<QString>("themeName");
    // Each size and theme lays the page out anew. The 360 by 640 rows leave the least room between
    // title, dots and keypad, and the rows with extras add the keys beside them.
    QTest::newRow("lock screen") << "/pin" << QSize(390, 844) << false << "pink";
    QTest::newRow("lock screen, dark") << "/pin" << QSize(390, 844) << false << "pink_dark";
    QTest::newRow("lock screen, smallest") << "/pin" << QSize(360, 640) << false << "pink";
    QTest::newRow("lock screen with biometrics") << "/pin" << QSize(390, 844) << true << "pink";
    QTest::newRow("lock screen with biometrics, smallest") << "/pin" << QSize(360, 640) << true << "pink";
    QTest::newRow("change") << "/change_pin" << QSize(390, 844) << true << "pink";
    QTest::newRow("change, smallest") << "/change_pin" << QSize(360, 640) << true << "pink";
    QTest::newRow("removal, smallest") << "/remove_pin" << QSize(360, 640) << false << "pink";
    QTest::newRow("set-up confirmation, smallest") << "/configure_pin" << QSize(360, 640) << false << "pink";
}

void TestPinSettingsScreens::wrongPinToastLeavesTheDotsClear()
{
    QFETCH(QString, route);
    QFETCH(QSize, size);
    QFETCH(bool, extras);
    QFETCH(QString, themeName);
    auto& settings = *appModels().get<SettingsModel>();
    runTask(settings.setTheme(themeNamed(themeName)));
    const QSize before = window()->size();
    window()->resize(size);
    // Puts size and theme back even after a failed check, since the next case uses the same
    // window.
    const auto restore = qScopeGuard([&] {
        window()->resize(before);
        runTask(settings.setTheme(themeNamed("pink")));
    });
    const bool setUp = route == QLatin1String("/configure_pin");
    // The set-up opens only sensibly without a PIN, the other routes need one. The address brings
    // the forgot link and the biometric setting below brings its key, so extras controls both.
    setPin(setUp ? QString() : QStringLiteral("1234"), extras ? email : QString());
    runTask(secure().setBiometricLoginEnabled(extras));
    m_authAnswer = QStringLiteral("cancel"); // the lock screen asks at once; the PIN is typed instead
    openRoute(route);
    if (extras)
        QVERIFY(waitUntil([&] { return item("pinBiometricKey") && item("pinBiometricKey")->isVisible(); }));
    // The set-up knows no wrong PIN until a first entry is made. After it, 1111 is a confirmation
    // that differs from 1234, just as it is a wrong PIN on the other routes.
    if (setUp) {
        type("1234");
        QVERIFY(waitUntil([&] { return title() == QLatin1String("Confirm PIN"); }));
    }
    m_toasts.clear();
    type("1111");
    QVERIFY(waitUntil([&] { return findItem(root(), "toast:fail") != nullptr; }));
    QCOMPARE(m_toasts, QStringList{"fail: Wrong password. Try again"});
    QQuickItem* card = findItem(root(), "toast:fail");
    QVERIFY(waitForStillPicture(window())); // faded in
    const QSize shown = window()->size();
    saveScreenshot(window(), QStringLiteral("pin_wrong_toast_%1_%2x%3_%4%5")
                                 .arg(route.mid(1), QString::number(shown.width()), QString::number(shown.height()),
                                      themeName, extras ? QStringLiteral("_keys") : QString()));
    // Checked after the picture is saved, so the picture exists even if the window took another
    // size. With a different size the checks below would judge another layout.
    QCOMPARE(shown, size);

    // The items have different parents, so each rectangle is mapped to the scene before any two
    // are compared.
    const QRectF toast = card->mapRectToScene(QRectF(0, 0, card->width(), card->height()));
    QRectF dots;
    for (int i = 0; i < 4; ++i) {
        QQuickItem* dot = item(QStringLiteral("pinDot%1").arg(i));
        QVERIFY(dot);
        // Grows to one rectangle around all four dots, so the gaps between them have to stay clear
        // too. The first union with the empty rectangle gives the first dot's own.
        dots |= dot->mapRectToScene(QRectF(0, 0, dot->width(), dot->height()));
    }
    QQuickItem* keypad = item("pinKeyboard");
    const QRectF keys = keypad->mapRectToScene(QRectF(0, 0, keypad->width(), keypad->height()));
    const auto text = [](const QRectF& r) {
        return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    };
    // Rectangles that only touch at an edge do not intersect, so a toast may sit directly beside
    // the dots.
    QVERIFY2(!toast.intersects(dots), qPrintable(text(toast) + " over the dots at " + text(dots)));
    QVERIFY2(!toast.intersects(keys), qPrintable(text(toast) + " over the keypad at " + text(keys)));
    // Being clear of everything is not enough: a toast pushed partly out of the window would pass
    // the checks above.
    QVERIFY2(QRectF(QPointF(0, 0), QSizeF(size)).contains(toast), qPrintable(text(toast)));
    // Nor over the keys beside them.
    for (const char* name : {"pinBiometricKey", "pinForgotLink"}) {
        // These two are absent, hidden or faded out on some routes and then take up no room that
        // matters.
        QQuickItem* other = item(QString::fromLatin1(name));
        if (other && other->isVisible() && other->opacity() > 0)
            QVERIFY2(!toast.intersects(other->mapRectToScene(QRectF(0, 0, other->width(), other->height()))), name);
    }
    // The title that says what to type stays readable too.
    QQuickItem* heading = item("pinTitle");
    QVERIFY(!toast.intersects(heading->mapRectToScene(QRectF(0, 0, heading->width(), heading->height()))));
    // Gone before the next case; how long a toast stays is not what this case is about.
    ToastHost::instance().dismissAll();
    QVERIFY(waitUntil([&] { return findItem(root(), "toast:fail") == nullptr; }, 5000));
}

// Every other toast stays centred over the app, the PIN screens' own included.
void TestPinSettingsScreens::otherToastsStayCentred()
{
    setPin(QStringLiteral("1234"));
    openRoute("/change_pin");
    // Shown directly and not through a wrong entry, because only the wrong-PIN toast moves out of
    // the way on these screens.
    DiaryToast::showFailToast(QStringLiteral("Something else"));
    QVERIFY(waitUntil([&] { return findItem(root(), "toast:fail") != nullptr; }));
    QQuickItem* card = findItem(root(), "toast:fail");
    // The position is read once the picture no longer changes; during the fade it might still
    // move.
    QVERIFY(waitForStillPicture(window()));
    const QPointF centre = card->mapToScene(QPointF(card->width() / 2, card->height() / 2));
    // Less than one pixel off is accepted for rounding. In a window of 390 by 844 the middle is at
    // 195 and 422.
    QVERIFY(qAbs(centre.x() - window()->width() / 2.0) < 1);
    QVERIFY(qAbs(centre.y() - window()->height() / 2.0) < 1);
    ToastHost::instance().dismissAll();
    QVERIFY(waitUntil([&] { return findItem(root(), "toast:fail") == nullptr; }, 5000));
}

// --- pictures ----------------------------------------------------------------------------

void TestPinSettingsScreens::screenshots_data()
{
    QTest::addColumn<QString>("themeName");
    QTest::newRow("light") << "pink";
    QTest::newRow("dark") << "pink_dark";
}

void TestPinSettingsScreens::screenshots()
{
    QFETCH(QString, themeName);
    auto& settings = *appModels().get<SettingsModel>();
    runTask(settings.setTheme(themeNamed(themeName)));
    // The theme reaches the manager after the setting is stored, and a picture taken before that
    // would show the old colours under the new name.
    QVERIFY(waitUntil([&] { return ThemeManager::instance().theme().toString() == themeName; }));
    setPin("1234", email);
    runTask(secure().setBiometricLoginEnabled(true));
    const auto shoot = [&](const QString& name) {
        // The theme ends the name, as in "pin_settings_change_pin_pink_dark", so the two rows do
        // not overwrite each other's pictures.
        saveScreenshot(window(), "pin_settings_" + name + "_" + themeName);
    };

    openRoute("/secure_access");
    QVERIFY(waitUntil([&] { return item("row:biometric") != nullptr; }));
    shoot("secure_access");
    openRoute("/change_pin");
    // Two of four digits show both filled and empty dots and do not yet set off a check.
    type("12");
    shoot("change_pin");
    NavigationService::navigator().pop();
    QVERIFY(waitForTop("/secure_access"));
    openRoute("/change_pin_recovery_email");
    // The whole PIN is needed here, as the e-mail page to be pictured comes only after it.
    type("1234");
    QVERIFY(waitUntil([&] { return pinScreen()->page() == 1; }));
    shoot("change_recovery_email");
    NavigationService::navigator().pop();
    QVERIFY(waitForTop("/secure_access"));
    openRoute("/recover_pin");
    item("field:email")->setProperty("text", email);
    shoot("recover_pin");
    // Only the progress picture needs the server; the rest are taken without the openssl command
    // too.
    if (!m_certificates.serverCertificate.isNull()) {
        // The overlay while the server has not answered yet.
        auto server = std::make_unique<RecoveryTestServer>(m_certificates.serverCertificate, m_certificates.serverKey);
        server->mode = RecoveryTestServer::Mode::Hang;
        const QString base = server->baseAddress();
        PinService::instance().setBaseAddressProvider([base]() -> QCoro::Task<QString> { co_return base; });
        tapFormButton("btn:emailSave");
        // Waits for both the overlay and the request, so the picture is taken while the app is
        // truly waiting for an answer.
        QVERIFY(waitUntil([&] { return item("progressOverlay") != nullptr && server->requests.size() == 1; }));
        shoot("recover_pin_progress");
        // Destroying the server drops the connection. That ends the hanging request, and the
        // overlay goes without waiting for the time limit.
        server.reset();
        QVERIFY(waitUntil([&] { return item("progressOverlay") == nullptr; }, 15000));
        PinService::instance().setBaseAddressProvider(nullptr);
    }
    popAll();

    // The pictures from here on show the app without a PIN; all pages were closed above before it
    // is taken away.
    setPin(QString());
    openRoute("/configure_pin");
    shoot("configure_pin");
    type("1234");
    QVERIFY(waitUntil([&] { return title() == QLatin1String("Confirm PIN"); }));
    type("1234");
    QVERIFY(waitUntil([&] { return pinScreen()->page() == 1; }));
    shoot("configure_pin_email");
    // Closes the set-up on its e-mail page. Nothing has been stored by then, so the next picture
    // still shows the settings without a PIN.
    popAll();
    openRoute("/secure_access");
    QVERIFY(waitUntil([&] { return item("row:biometric") != nullptr; }));
    shoot("secure_access_no_pin");
    popAll();
    // The theme is not part of what initCase() resets, so the case puts the usual one back itself.
    runTask(settings.setTheme(themeNamed("pink")));
}

// Needs the full GUI application because the cases show a window, send it taps and keys, and take
// pictures of it.
QTEST_MAIN(TestPinSettingsScreens)
#include "tst_pin_settings_screens.moc"

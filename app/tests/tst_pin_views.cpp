/*
 * Exercises the PIN entry form in a window of its own, and its controller alone, by typing through
 * taps and keys and reading back the value, the dots, the signals and the rendered pixels. Before
 * a view test a small QML page is built, and afterwards it is torn down and the light theme put
 * back, so neither typed digits nor a theme carry over. The engine and the registered types are
 * set up once and shared. Items are reached by object name through the visual tree, so renaming
 * one in the QML breaks the tests that use it.
 */
#include "app_start.h"
#include "screen_items.h"
#include "themes/diary_theme.h"
#include "themes/theme_notifier.h"
#include "widgets/pin/pin_controller.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <theme_provider.h>

using namespace diary;

namespace {

// The form as a screen would place it: below a header, on the page background.
const char* formQml = R"(
import QtQuick
import Diary.Core
import Diary.ScreenKit
import Plinth.Ui
Rectangle {
    width: 390
    height: 620
    color: ThemeProvider.theme.colors.backgroundFloor2
    property alias form: form
    PinController { id: controller; objectName: "controller" }
    PinForm {
        id: form
        objectName: "form"
        anchors.fill: parent
        title: Texts.enterPin
        controller: controller
    }
}
)";

// The theme goes to two places: the app's notifier and the ThemeProvider, which the QML page reads
// its background from. Setting just one would leave the two out of step.
void applyTheme(const DiaryTheme& theme) {
    ThemeNotifier::instance().setValue(theme);
    plinth::ThemeProvider::instance().setTheme(plinth::PlinthTheme(theme.isDark(), theme.colors().primary));
}

// Takes the first listed theme of the wanted brightness and falls back to the head of the list, so
// the list must not be empty.
const DiaryTheme& themeOf(bool dark) {
    for (const auto& theme : DiaryTheme::themesList())
        if (theme.isDark() == dark)
            return theme;
    return DiaryTheme::themesList().front();
}

} // namespace

class TestPinViews : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void controller_data();
    void controller();
    void keypadTypesIntoController();
    void keysTypeIntoController_data();
    void keysTypeIntoController();
    void keypadLayout();
    void forgotLinkOnlyWithRecoveryEmail();
    void biometricKey();
    void screenshots_data();
    void screenshots();

private:
    QQuickItem* find(const char* name) const;
    void tap(const char* name);

    // One engine for the whole run: the texts singleton belongs to the first engine that reads it.
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickWindow> m_view;
    // Owned by the test, not by the window; the controller and the form below are borrowed from
    // its object tree and dangle once cleanup() has deleted it.
    QQuickItem* m_root = nullptr;
    PinController* m_controller = nullptr;
    QQuickItem* m_form = nullptr;
};

void TestPinViews::initTestCase() {
    // The types have to be registered before the engine loads QML that imports them.
    AppStart::registerQmlTypes();
    applyTheme(themeOf(false));
    m_engine = std::make_unique<QQmlEngine>();
    m_engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
}

void TestPinViews::init() {
    // With this early return m_root stays null and cleanup() has nothing to delete; the controller
    // rows must not touch the view, the form or m_controller.
    if (QByteArray(QTest::currentTestFunction()) == "controller")
        return; // no view needed
    QQmlComponent component(m_engine.get());
    // The QML comes from the string above; the URL names no real file and only serves as the base
    // for relative paths and in error messages.
    component.setData(formQml, QUrl(QStringLiteral("qrc:/tst_pin_views/Form.qml")));
    // create() hands the object to the caller. The cast gives null both when the QML fails to load
    // and when its root is no item, and the next check prints the QML errors.
    m_root = qobject_cast<QQuickItem*>(component.create());
    QVERIFY2(m_root, qPrintable(component.errorString()));
    m_view = std::make_unique<QQuickWindow>();
    // This sets the visual parent only, not the QObject parent, which is why cleanup() deletes the
    // root itself.
    m_root->setParentItem(m_view->contentItem());
    m_view->resize(390, 620);
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
    m_form = find("form");
    // Looked up among the QObject children, because find() walks visual items only and a
    // PinController is not one of them.
    m_controller = m_root->findChild<PinController*>(QStringLiteral("controller"));
    QVERIFY(m_form && m_controller);
}

void TestPinViews::cleanup() {
    // The root goes before the window that shows it, and the pointer is nulled so that a later row
    // without a view deletes nothing.
    delete m_root;
    m_root = nullptr;
    m_view.reset();
    applyTheme(themeOf(false));
}

// By object name, among the QML children and the visual tree (delegates of repeaters).
QQuickItem* TestPinViews::find(const char* name) const {
    const QString wanted = QString::fromLatin1(name);
    // A std::function, so that the lambda can call itself. The search goes depth first with the
    // parent before its children, and the first match wins; a duplicate name deeper or later in
    // the tree would stay unseen.
    std::function<QQuickItem*(QQuickItem*)> search = [&](QQuickItem* item) -> QQuickItem* {
        if (item->objectName() == wanted)
            return item;
        const QList<QQuickItem*> children = item->childItems();
        for (QQuickItem* child : children)
            if (QQuickItem* found = search(child))
                return found;
        return nullptr;
    };
    return search(m_root);
}

// A failed check in here leaves only tap(), not the test that called it: the test is marked as
// failed, yet its next lines still run.
void TestPinViews::tap(const char* name) {
    QQuickItem* item = find(name);
    QVERIFY2(item, name);
    // The click goes to a point in the window, not to the item, so it reaches whatever accepts the
    // mouse there, just as a real tap would.
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(m_view.get(), Qt::LeftButton, {}, centre.toPoint());
}

// Digits add, "d" deletes, "c" clears.
void TestPinViews::controller_data() {
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("value");
    // Counts emissions of changed(): one for each key that alters the value, none for a key
    // without effect. "12d" gives 2 + 1 = 3.
    QTest::addColumn<int>("notifications");
    QTest::addColumn<bool>("valid");
    QTest::newRow("three digits") << "123"
                                  << "123" << 3 << false;
    QTest::newRow("four digits") << "1234"
                                 << "1234" << 4 << true;
    QTest::newRow("fifth digit ignored") << "12345"
                                         << "1234" << 4 << true;
    QTest::newRow("delete on empty") << "d"
                                     << "" << 0 << false;
    QTest::newRow("clear on empty") << "c"
                                    << "" << 0 << false;
    QTest::newRow("delete last") << "12d"
                                 << "1" << 3 << false;
    QTest::newRow("clear typed") << "123c"
                                 << "" << 4 << false;
    // Deleting from a full value makes room again: four digits, one delete and one more digit make
    // 6 notifications and leave "1235".
    QTest::newRow("delete after full") << "1234d5"
                                       << "1235" << 6 << true;
}

void TestPinViews::controller() {
    QFETCH(QString, keys);
    QFETCH(QString, value);
    QFETCH(int, notifications);
    QFETCH(bool, valid);
    PinController controller;
    // The spy has to be connected before the first key, or early notifications would be missed.
    QSignalSpy changed(&controller, &PinController::changed);
    for (const QChar key : keys) {
        if (key == u'd')
            controller.deleteSymbol();
        else if (key == u'c')
            QCOMPARE(controller.clear(), QString());
        else
            controller.addSymbol(key);
    }
    QCOMPARE(controller.value(), value);
    QCOMPARE(changed.count(), notifications);
    QCOMPARE(controller.isPinValid(), valid);
    QCOMPARE(controller.isPinInvalid(), !valid);
}

void TestPinViews::keypadTypesIntoController() {
    for (const char* key : {"pinKey1", "pinKey2", "pinKeyDelete", "pinKey9", "pinKey0"})
        tap(key);
    QCOMPARE(m_controller->value(), QStringLiteral("190"));
    // Dots count from zero, so three typed digits fill dots 0 to 2 and leave dot 3 empty.
    QCOMPARE(find("pinDot2")->property("filled").toBool(), true);
    QCOMPARE(find("pinDot3")->property("filled").toBool(), false);
    tap("pinKey5");
    tap("pinKey7"); // a fifth digit
    QCOMPARE(m_controller->value(), QStringLiteral("1905"));
    tap("pinKeyClear");
    QCOMPARE(m_controller->value(), QString());
    QCOMPARE(find("pinDot0")->property("filled").toBool(), false);
}

// The desktop's keys: digits of the main row and of the number pad type, Backspace deletes,
// anything else (letters, shortcuts) types nothing.
void TestPinViews::keysTypeIntoController_data() {
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("value");
    QTest::newRow("digits") << true << QStringList{"1", "2", "3"} << "123";
    QTest::newRow("a fifth digit") << true << QStringList{"1", "2", "3", "4", "5"} << "1234";
    QTest::newRow("backspace") << true << QStringList{"1", "2", "Backspace", "9"} << "19";
    QTest::newRow("backspace on nothing") << true << QStringList{"Backspace", "7"} << "7";
    // "Num+4" parses to the 4 key with the keypad modifier, so this row shows that this modifier,
    // unlike Ctrl or Alt, does not block a digit.
    QTest::newRow("number pad") << true << QStringList{"Num+4", "Num+0"} << "40";
    QTest::newRow("letters and shortcuts") << true << QStringList{"A", "Ctrl+5", "Alt+6", "8"} << "8";
    QTest::newRow("form not shown") << false << QStringList{"1", "2"} << "";
}

void TestPinViews::keysTypeIntoController() {
    QFETCH(bool, shown);
    QFETCH(QStringList, keys);
    QFETCH(QString, value);
    // Key events need an active window with a focused item. The test never focuses the keypad
    // itself, so the check below also shows that the form takes the focus on its own.
    m_view->requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(m_view.get()));
    QQuickItem* keyboard = find("pinKeyboard");
    QTRY_VERIFY(keyboard->hasActiveFocus());
    if (!shown) {
        // Hidden only after the keypad has had the focus, so the row shows that a form which was
        // ready for typing stops taking keys once it is out of sight.
        m_form->setVisible(false);
        QVERIFY(waitForStillPicture(m_view.get()));
    }
    for (const QString& key : keys) {
        // Each entry is a single chord, so element 0 holds all of it; "Ctrl+5" splits into the 5
        // key and the Ctrl modifier.
        const QKeyCombination combination = QKeySequence::fromString(key)[0];
        QTest::keyClick(m_view.get(), combination.key(), combination.keyboardModifiers());
    }
    QCOMPARE(m_controller->value(), value);
    if (QByteArray(QTest::currentDataTag()) == "backspace") {
        QVERIFY(waitForStillPicture(m_view.get())); // the dots' fill animation
        const QString dir = qEnvironmentVariable("DIARY_TEST_OUTPUT", QDir::currentPath());
        QDir().mkpath(dir);
        QVERIFY(m_view->grabWindow().save(dir + QStringLiteral("/pin_form_typed_by_keys.png")));
    }
}

void TestPinViews::keypadLayout() {
    const auto at = [&](const char* name) {
        QQuickItem* item = find(name);
        return item ? item->mapToScene(QPointF(0, 0)) : QPointF(-1, -1);
    };
    // 1 2 3 / 4 5 6 / 7 8 9 / clear 0 delete
    QCOMPARE(at("pinKey1").y(), at("pinKey3").y());
    QVERIFY(at("pinKey1").x() < at("pinKey2").x() && at("pinKey2").x() < at("pinKey3").x());
    QVERIFY(at("pinKey1").y() < at("pinKey4").y() && at("pinKey4").y() < at("pinKey7").y());
    QVERIFY(at("pinKey7").y() < at("pinKey0").y());
    QCOMPARE(at("pinKeyClear").x(), at("pinKey7").x());
    QCOMPARE(at("pinKey0").x(), at("pinKey8").x());
    QCOMPARE(at("pinKeyDelete").x(), at("pinKey9").x());
    QCOMPARE(at("pinKeyClear").y(), at("pinKeyDelete").y());
    // The grid is 1.25 times as wide as high and 80 % of the form's width at most.
    QQuickItem* keyboard = find("pinKeyboard");
    // The form fills the 390 wide page, so the keypad should be about 312 wide.
    QVERIFY(qAbs(keyboard->width() - 0.8 * m_form->width()) < 1);
    const QQuickItem* key = find("pinKey1");
    // Three columns by four rows: a key of 104 by 62.4 gives 312 / 249.6 = 1.25.
    QVERIFY(qAbs(3 * key->width() / (4 * key->height()) - 1.25) < 0.01);
}

void TestPinViews::forgotLinkOnlyWithRecoveryEmail() {
    QSignalSpy forgot(m_form, SIGNAL(forgotPinTapped()));
    QQuickItem* link = find("pinForgotLink");
    const QPointF keyboardAt = find("pinKeyboard")->mapToScene(QPointF(0, 0));

    // The link is hidden by opacity and not by visibility, so it still takes up room; a tap on its
    // place must nevertheless emit nothing.
    QCOMPARE(link->opacity(), 0.0);
    tap("pinForgotLink");
    QCOMPARE(forgot.count(), 0);

    m_form->setProperty("recoveryEmailEnabled", true);
    QCOMPARE(link->opacity(), 1.0);
    tap("pinForgotLink");
    QCOMPARE(forgot.count(), 1);
    // The link holds its place either way.
    QCOMPARE(find("pinKeyboard")->mapToScene(QPointF(0, 0)), keyboardAt);
}

void TestPinViews::biometricKey() {
    QSignalSpy biometric(m_form, SIGNAL(biometricTapped()));
    QVERIFY(!find("pinBiometricKey")->isVisible());
    // Taken before the key appears, as the reference for the shrinking checked further down.
    const qreal keyboardHeight = find("pinKeyboard")->height();

    m_form->setProperty("biometricEnabled", true);
    QQuickItem* key = find("pinBiometricKey");
    QVERIFY(key->isVisible());
    // It sits between the dots and the keypad, which gives up height for it.
    QVERIFY(key->mapToScene(QPointF(0, 0)).y() > find("pinDot0")->mapToScene(QPointF(0, 0)).y());
    QVERIFY(key->mapToScene(QPointF(0, key->height())).y() <=
            find("pinKeyboard")->mapToScene(QPointF(0, 0)).y());
    QVERIFY(find("pinKeyboard")->height() < keyboardHeight);
    tap("pinBiometricKey");
    QCOMPARE(biometric.count(), 1);
}

void TestPinViews::screenshots_data() {
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

void TestPinViews::screenshots() {
    QFETCH(bool, dark);
    const DiaryTheme& theme = themeOf(dark);
    // init() built the form in the light theme, so the dark row also shows that a theme change
    // reaches a form already on screen.
    applyTheme(theme);
    m_form->setProperty("recoveryEmailEnabled", true);
    m_form->setProperty("biometricEnabled", true);
    // Two digits leave dot 1 filled and dot 2 empty, the pair whose pixels are compared below.
    m_controller->addSymbol(QStringLiteral("1"));
    m_controller->addSymbol(QStringLiteral("2"));
    QVERIFY(waitForStillPicture(m_view.get())); // the dots' fill animation

    const QImage image = m_view->grabWindow();
    const QString dir = qEnvironmentVariable("DIARY_TEST_OUTPUT", QDir::currentPath());
    QDir().mkpath(dir);
    QVERIFY(image.save(
        dir +
        QStringLiteral("/pin_form_%1.png").arg(dark ? QStringLiteral("dark") : QStringLiteral("light"))));

    const auto pixelAt = [&](const char* name) {
        QQuickItem* item = find(name);
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        // Items are measured in logical units but the image in device pixels: at a ratio of 2, the
        // point (100, 50) is read at (200, 100).
        return image.pixelColor((centre * image.devicePixelRatio()).toPoint());
    };
    // Each channel may differ by up to 7, which leaves room for small rendering differences.
    const auto near = [](const QColor& a, const QColor& b) {
        return qAbs(a.red() - b.red()) < 8 && qAbs(a.green() - b.green()) < 8 &&
               qAbs(a.blue() - b.blue()) < 8;
    };
    const QColor background = theme.plinthColors().backgroundFloor2;
    QVERIFY2(near(pixelAt("pinDot1"), theme.colors().primary), qPrintable(pixelAt("pinDot1").name()));
    QVERIFY2(near(pixelAt("pinDot2"), background), qPrintable(pixelAt("pinDot2").name()));
    QVERIFY(near(image.pixelColor(2, 2), background));
}

QTEST_MAIN(TestPinViews)
#include "tst_pin_views.moc"

#include "host_channels.h"
#include "host_window.h"
#include "notification_banner.h"
#include "views/window_fit.h"
#include "main.h"
#include "navigation/navigator.h"

#include <QDir>
#include <QFile>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QQuickItem>
#include <QQuickWidget>
#include <QScreen>
#include <QTest>
#include <channels/messenger.h>
#include <testing/fake_host.h>

class TestHostWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void startsTheAppInItsWindow();
    void notificationBannerSpansTheWindow();
    void ctrlQClosesTheWindow_data();
    void ctrlQClosesTheWindow();
    void fitsTheScreen_data();
    void fitsTheScreen();
    void staysInsideItsScreen();
};

void TestHostWindow::fitsTheScreen_data()
{
    QTest::addColumn<QSize>("screen"); // in device pixels
    QTest::addColumn<double>("scale");
    QTest::addColumn<int>("panel");    // a desktop panel's height, in device-independent pixels
    QTest::addColumn<QSize>("size");   // the window's first size
    QTest::addColumn<QSize>("minimum");
    const QMargins frame(1, 30, 1, 1);
    QTest::newRow("1280x1024 at 1") << QSize(1280, 1024) << 1.0 << 0 << QSize(390, 844) << QSize(360, 640);
    QTest::newRow("1280x1024 at 1.5") << QSize(1280, 1024) << 1.5 << 0 << QSize(390, 651) << QSize(360, 640);
    QTest::newRow("1280x1024 at 2") << QSize(1280, 1024) << 2.0 << 0 << QSize(390, 481) << QSize(360, 481);
    QTest::newRow("1280x1024 at 2, panel") << QSize(1280, 1024) << 2.0 << 32 << QSize(390, 449) << QSize(360, 449);
    QTest::newRow("1366x768 at 1") << QSize(1366, 768) << 1.0 << 0 << QSize(390, 737) << QSize(360, 640);
    QTest::newRow("1366x768 at 1.5") << QSize(1366, 768) << 1.5 << 0 << QSize(390, 481) << QSize(360, 481);
    QTest::newRow("1366x768 at 2") << QSize(1366, 768) << 2.0 << 0 << QSize(390, 353) << QSize(360, 353);
}

// The framed window opens inside the screen's available area, at the phone size where there is
// room, and can never be made larger than that area.
void TestHostWindow::fitsTheScreen()
{
    QFETCH(QSize, screen);
    QFETCH(double, scale);
    QFETCH(int, panel);
    QFETCH(QSize, size);
    QFETCH(QSize, minimum);
    const QMargins frame(1, 30, 1, 1);
    const QSize logical(int(screen.width() / scale), int(screen.height() / scale));
    const QRect available(QPoint(0, panel), logical - QSize(0, panel));
    const corekit::WindowFit fit = corekit::fitWindow(available, frame, QSize(390, 844), QSize(360, 640));
    QCOMPARE(fit.geometry.size(), size);
    QCOMPARE(fit.minimum, minimum);
    QVERIFY(available.contains(fit.geometry.marginsAdded(frame)));
    QCOMPARE(fit.maximum.grownBy(frame).height(), available.height());
    QVERIFY(fit.maximum.grownBy(frame).width() <= available.width());
}

// On a screen lower than the phone (the test platform's is 800x600), the real window takes the
// screen's height, and its limits follow a screen that shrinks.
void TestHostWindow::staysInsideItsScreen()
{
    host::HostWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QRect available = window.screen()->availableGeometry();
    QVERIFY2(available.height() < 844, "the test needs a screen lower than the phone");
    QVERIFY(available.contains(window.frameGeometry()));
    QVERIFY(window.minimumSize().height() <= available.height());
    QVERIFY(window.maximumSize().height() <= available.height());
    QCOMPARE(window.width(), 390);
    window.resize(2000, 2000);
    QVERIFY(window.height() <= available.height());
    QVERIFY(window.width() <= available.width());
}

void TestHostWindow::ctrlQClosesTheWindow_data()
{
    QTest::addColumn<QString>("focused"); // what in the app's view has the keyboard focus
    QTest::newRow("a page") << "Item { focus: true }";
    QTest::newRow("a text field") << "TextInput { focus: true; width: 100; height: 20; text: \"note\" }";
}

void TestHostWindow::ctrlQClosesTheWindow()
{
    QFETCH(QString, focused);
    QTemporaryDir dir;
    QFile page(dir.filePath(QStringLiteral("Page.qml")));
    QVERIFY(page.open(QIODevice::WriteOnly));
    page.write(("import QtQuick\nItem {\n    width: 390; height: 600\n    " + focused + "\n}\n").toUtf8());
    page.close();
    host::HostWindow window;
    window.appView()->setSource(QUrl::fromLocalFile(page.fileName()));
    QVERIFY(window.appView()->rootObject());
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    window.appView()->setFocus();
    QTRY_VERIFY(window.appView()->quickWindow()->activeFocusItem());
    QQuickItem* target = window.appView()->quickWindow()->activeFocusItem();
    const QString before = target->property("text").toString();

    QTest::keyClick(window.appView(), Qt::Key_Q, Qt::ControlModifier);
    QVERIFY(!window.isVisible());
    // A text field did not take the key as typing.
    QCOMPARE(target->property("text").toString(), before);
}

// The banner is placed when it is shown and follows the window while shown, also after sizes
// the window took while it was hidden.
void TestHostWindow::notificationBannerSpansTheWindow()
{
    host::HostWindow window;
    window.resize(500, 900);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto* banner = window.notificationBanner();
    QVERIFY(banner->isHidden());
    window.resize(420, 900);
    banner->present(QStringLiteral("Title"), QStringLiteral("Body"), {});
    QCOMPARE(banner->geometry().x(), 8);
    QCOMPARE(banner->width(), 420 - 16);
    window.resize(460, 900);
    QCOMPARE(banner->width(), 460 - 16);
}

void TestHostWindow::startsTheAppInItsWindow()
{
    platform::MessengerPair messengers;
    host::HostOptions options;
    options.flavor = QStringLiteral("dev");
    host::HostChannels channels(messengers.host.get(), options);
    host::HostWindow window;
    window.show();

    QString failure;
    diary::startApp(messengers.app.get(), window.appView(), [&](const QString& f) { failure = f; });
    QVERIFY(platform::testing::waitUntil([&] { return window.appView()->rootObject() || !failure.isEmpty(); }));
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QCOMPARE(window.appView()->rootObject()->objectName(), QStringLiteral("diaryApp"));
    // The phone's size as far as the test screen (800x600) has room for the framed window.
    const QRect available = window.screen()->availableGeometry();
    const QSize expected = window.size();
    QCOMPARE(expected.width(), 390);
    QVERIFY(expected.height() <= 844);
    QVERIFY(available.contains(window.frameGeometry()));

    // The window-only requests are recorded, not lost.
    QTRY_COMPARE(channels.windowRequests().value(QStringLiteral("setImageCacheLimit")).toLongLong(), 157286400LL);
    QCOMPARE(channels.windowRequests().value(QStringLiteral("setPreferredOrientations")).toStringList(),
             QStringList{QStringLiteral("portraitUp")});
    QTRY_COMPARE(channels.windowRequests().value(QStringLiteral("setEnabledSystemUIMode")).toString(),
                 QStringLiteral("edgeToEdge"));

    // Grab once the first route (a fresh installation's "/welcome") has settled: no page
    // half-way through its slide.
    QVERIFY(platform::testing::waitUntil([&] {
        auto* stack = window.appView()->rootObject()->findChild<QObject*>(QStringLiteral("pageStack"));
        return diary::NavigationService::navigator().topRouteName() == QLatin1String("/welcome") && stack &&
               !stack->property("busy").toBool();
    }));
    QCOMPARE(window.minimumSize().width(), 360);
    QVERIFY(window.minimumSize().height() <= available.height());
    // The page is drawn, not left blank, and its last frame is out: two grabs a tick apart match.
    QImage shot;
    QElapsedTimer tick;
    QVERIFY(platform::testing::waitUntil([&] {
        if (tick.isValid() && tick.elapsed() < 20)
            return false;
        const QImage previous = shot;
        shot = window.grab().toImage();
        tick.start();
        bool drawn = false;
        for (int y = 0; y < shot.height() && !drawn; y += 8)
            for (int x = 0; x < shot.width() && !drawn; x += 8)
                drawn = shot.pixel(x, y) != shot.pixel(0, 0);
        return drawn && shot == previous;
    }));
    const QString out = qEnvironmentVariable("DIARY_TEST_OUTPUT");
    QDir().mkpath(out);
    QVERIFY(shot.save(out + QStringLiteral("/host_window.png")));
    QCOMPARE(shot.size(), expected);
}

QTEST_MAIN(TestHostWindow)
#include "tst_host_window.moc"

#include "host_channels.h"
#include "host_window.h"
#include "notification_banner.h"
#include "main.h"
#include "navigation/navigator.h"

#include <QDir>
#include <QFile>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QQuickItem>
#include <QQuickWidget>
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
};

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
    QCOMPARE(window.size(), QSize(390, 844));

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
    QCOMPARE(window.minimumSize(), QSize(360, 640));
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
    QCOMPARE(shot.size(), QSize(390, 844));
}

QTEST_MAIN(TestHostWindow)
#include "tst_host_window.moc"

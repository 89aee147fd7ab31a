// Closing the window asks the app first: however the window is closed, it stays while the app
// says no (an entry could not be saved and the user keeps writing), closes once it says yes,
// and closes at once when the app cannot answer.
#include "host_channels.h"
#include "host_window.h"
#include "quit_guard.h"

#include <QCoroTimer>
#include <QTest>
#include <QWindow>
#include <channels/messenger.h>
#include <channels/method_channel.h>
#include <testing/fake_host.h>

using platform::testing::waitUntil;

class TestHostQuitGuard : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void closeWaitsForTheApp_data();
    void closeWaitsForTheApp();
};

void TestHostQuitGuard::closeWaitsForTheApp_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("appAnswers");
    QTest::newRow("Ctrl+Q") << "keys" << true;
    QTest::newRow("close button") << "widget" << true;
    QTest::newRow("window manager") << "window" << true;
    QTest::newRow("no app to answer") << "widget" << false;
}

void TestHostQuitGuard::closeWaitsForTheApp()
{
    QFETCH(QString, how);
    QFETCH(bool, appAnswers);
    platform::MessengerPair messengers;
    host::HostOptions options;
    options.flavor = QStringLiteral("dev");
    host::HostChannels channels(messengers.host.get(), options);
    // The app's side: it answers with the user's choice when the test says so.
    int asked = 0;
    std::optional<bool> choice;
    platform::MethodChannel app(QStringLiteral("com.oakhollow.diary/native_interaction"), messengers.app.get());
    if (appAnswers)
        app.setMethodCallHandler([&](platform::MethodCall call) -> QCoro::Task<QCborValue> {
            if (call.method != QLatin1String("onQuitRequested"))
                co_return QCborValue(nullptr);
            ++asked;
            while (!choice)
                co_await QCoro::sleepFor(std::chrono::milliseconds(5));
            co_return QCborValue(*std::exchange(choice, std::nullopt));
        });

    host::HostWindow window;
    new host::QuitGuard(&window, [&channels] { return channels.askAppToQuit(); });
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    const auto close = [&] {
        if (how == QLatin1String("keys"))
            QTest::keyClick(&window, Qt::Key_Q, Qt::ControlModifier);
        else if (how == QLatin1String("widget"))
            window.close();
        else
            window.windowHandle()->close();
    };

    close();
    if (!appAnswers) {
        QVERIFY(waitUntil([&] { return !window.isVisible(); }));
        return;
    }
    QVERIFY(waitUntil([&] { return asked == 1; }));
    close(); // while the app asks: nothing more
    QTest::qWait(50); // a while with nothing to wait for: no second question may go out in it
    QCOMPARE(asked, 1);
    QVERIFY(window.isVisible());
    choice = false; // keep writing
    QTest::qWait(100); // a while with nothing to wait for: the window may not close in it
    QVERIFY(window.isVisible());

    close();
    QVERIFY(waitUntil([&] { return asked == 2; }));
    choice = true;
    QVERIFY(waitUntil([&] { return !window.isVisible(); }));
}

QTEST_MAIN(TestHostQuitGuard)
#include "tst_host_quit_guard.moc"

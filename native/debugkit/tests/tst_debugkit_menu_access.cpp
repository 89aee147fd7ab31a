// The production guard of the debug menu: the access-code alert and the ask-for-code flag.
#include "device/run_config.h"
#include "menu/debug_menu_access.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace debugkit;

// The access code, the ask flag and the run config are static, so they carry over from test to
// test unless they are set again.
class TestDebugMenuAccess : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs before each test function and each data row. It restores the code and the flag, which
    // noCodeNeverOpens() and askingSwitchedOff() change.
    void init() {
        DebugMenuAccess::setAccessCode(QStringLiteral("Q7x2"));
        DebugMenuAccess::setAskForCode(true);
    }
    void cleanup() { corekit::UIApplication::setRunConfig(corekit::RunConfig::production); }

    void withoutProductionNoAlert_data() {
        QTest::addColumn<corekit::RunConfig>("config");
        QTest::newRow("develop") << corekit::RunConfig::develop;
        QTest::newRow("qa") << corekit::RunConfig::qa;
    }
    // The flag from init() is still on, but outside production it has no effect: the callback has
    // already run once when requestAccess() returns.
    void withoutProductionNoAlert() {
        QFETCH(corekit::RunConfig, config);
        corekit::UIApplication::setRunConfig(config);
        QWidget host;
        int opened = 0;
        DebugMenuAccess::requestAccess(&host, [&] { ++opened; });
        QCOMPARE(opened, 1);
        QVERIFY(!DebugMenuAccess::currentAlert());
    }

    // The entry must match exactly. A different case, a trailing space or no text is refused, and
    // Cancel wins even over the right code.
    void alertEntries_data() {
        QTest::addColumn<QString>("entered");
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<bool>("opens");
        QTest::newRow("right code") << "Q7x2" << false << true;
        QTest::newRow("other case") << "q7X2" << false << false;
        QTest::newRow("longer") << "Q7x2 " << false << false;
        QTest::newRow("empty") << "" << false << false;
        QTest::newRow("right code, Cancel") << "Q7x2" << true << false;
    }
    // Follows one alert from request to closing and counts how often the menu was opened.
    void alertEntries() {
        QFETCH(QString, entered);
        QFETCH(bool, cancel);
        QFETCH(bool, opens);
        corekit::UIApplication::setRunConfig(corekit::RunConfig::production);
        QWidget host;
        host.show();
        int opened = 0;
        DebugMenuAccess::requestAccess(&host, [&] { ++opened; });
        // The alert does not exist yet when requestAccess() returns, so the next line runs the
        // event loop until it does.
        QVERIFY(!DebugMenuAccess::currentAlert()); // presented on the next turn
        QTRY_VERIFY(DebugMenuAccess::currentAlert());
        QDialog* alert = DebugMenuAccess::currentAlert();
        QCOMPARE(alert->windowTitle(), QStringLiteral("Debug mode"));
        auto* field = alert->findChild<QLineEdit*>("passwordField");
        QCOMPARE(field->echoMode(), QLineEdit::Password);
        QCOMPARE(field->placeholderText(), QStringLiteral("Password"));
        QTest::keyClicks(field, entered);
        alert->findChild<QPushButton*>(cancel ? "debugAccessCancel" : "debugAccessOk")->click();
        // The alert closes after a wrong code too; it does not stay open for a second try.
        QTRY_VERIFY(!DebugMenuAccess::currentAlert());
        QTest::qWait(10); // a while with nothing to wait for: the menu may not open in it
        QCOMPARE(opened, opens ? 1 : 0);
        QVERIFY(DebugMenuAccess::askForCode()); // a right code does not clear the flag
    }

    // A missing code and an empty one both mean that no entry matches. Otherwise, pressing OK on
    // an empty field would open the menu.
    void noCodeNeverOpens() {
        DebugMenuAccess::setAccessCode(std::nullopt);
        QVERIFY(!DebugMenuAccess::matchesAccessCode(""));
        DebugMenuAccess::setAccessCode(QString());
        QVERIFY(!DebugMenuAccess::matchesAccessCode(""));
    }

    // With the flag off, even production opens the menu at once, inside the call and without an
    // alert.
    void askingSwitchedOff() {
        corekit::UIApplication::setRunConfig(corekit::RunConfig::production);
        DebugMenuAccess::setAskForCode(false);
        QWidget host;
        int opened = 0;
        DebugMenuAccess::requestAccess(&host, [&] { ++opened; });
        QCOMPARE(opened, 1);
    }
};

QTEST_MAIN(TestDebugMenuAccess)
#include "tst_debugkit_menu_access.moc"

// Esc, the desktop's back, inside the running app root: it closes the topmost thing only (a
// menu, a sheet, a dialog), otherwise it leaves the top page as its back icon does, on every
// screen; on the main screen it asks the host to leave the app. Once a menu, sheet or dialog
// closes, the keyboard is back on the control that opened it.
#include "app_models.h"
#include "screen_test.h"
#include "screen_items.h"
#include "navigation/navigator.h"
#include "navigation/route_arguments.h"
#include "repository/notes_model.h"
#include "tst_notes_support.h"

#include <QQuickItem>
#include <QQuickView>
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
} // namespace

class TestBackKey : public ScreenTest {
    Q_OBJECT
private Q_SLOTS:
    void leavesEveryScreen_data();
    void leavesEveryScreen();
    void mainScreenAsksToLeaveTheApp();
    void menuClosesAloneFirst();
    void sheetClosesAloneFirst();
    void dialogClosesAloneFirst();
    void focusGoesBackToTheOpener_data();
    void focusGoesBackToTheOpener();
    void questionsDefaultToTheSafeAnswer_data();
    void questionsDefaultToTheSafeAnswer();

private:
    void esc() { QTest::keyClick(view(), Qt::Key_Escape); }
    bool showing(const QString& route)
    {
        return waitUntil([&] { return navigator().topRouteName() == route && settled(); });
    }
    void open(const QString& route, const QVariant& arguments = {})
    {
        navigator().open(route, arguments);
        QVERIFY(showing(route));
    }
    // Popups live in the window's overlay, outside the root item.
    bool focusIn(QQuickItem* scope) const
    {
        QQuickItem* focus = view()->activeFocusItem();
        return focus && (focus == scope || scope->isAncestorOf(focus));
    }
    void openStoredEntry();
};

namespace {
// The control inside `item` that Tab stops on.
QQuickItem* tabStop(QQuickItem* item)
{
    if (item->activeFocusOnTab() && item->isVisible())
        return item;
    for (QQuickItem* child : item->childItems())
        if (QQuickItem* found = tabStop(child))
            return found;
    return nullptr;
}
} // namespace

void TestBackKey::openStoredEntry()
{
    const QDateTime at(QDate(2024, 3, 4), QTime(9, 30));
    nlohmann::ordered_json delta = nlohmann::ordered_json::array();
    delta.push_back({{"insert", "A walk\n"}});
    NoteDeltaOptions options;
    options.creationDateTime = at;
    Note stored = Note::fromDelta(at, delta, 3, QStringLiteral("Menu"), options);
    stored = stored.copyWith({.id = runTask(NotesModel::instance().addNote(stored))});
    open(QStringLiteral("/note"), QVariant::fromValue(NoteScreenArguments::forEntry(stored)));
}

void TestBackKey::leavesEveryScreen_data()
{
    QTest::addColumn<QString>("route");
    for (const char* route : {"/daily_logging_reminder", "/delete_data", "/backup_screen", "/logging",
                              "/backup_reminder", "/themes", "/secure_access", "/template_screen", "/note"})
        QTest::newRow(route) << QString::fromLatin1(route);
}

void TestBackKey::leavesEveryScreen()
{
    QFETCH(QString, route);
    open(route);
    saveScreenshot(view(), QStringLiteral("back_key_") + route.mid(1));
    esc();
    QVERIFY2(showing(QStringLiteral("/main")), qPrintable(navigator().topRouteName()));
    QVERIFY(m_root.host.calls(native, QStringLiteral("openExitScreen")).isEmpty());
}

// Today's behaviour: the host asks whether to leave, the screen stays.
void TestBackKey::mainScreenAsksToLeaveTheApp()
{
    esc();
    QVERIFY(waitUntil([&] { return !m_root.host.calls(native, QStringLiteral("openExitScreen")).isEmpty(); }));
    QCOMPARE(navigator().topRouteName(), QStringLiteral("/main"));
}

void TestBackKey::menuClosesAloneFirst()
{
    openStoredEntry();
    tapItem(view(), item(QStringLiteral("btn:more")));
    QQuickItem* menu = nullptr;
    QVERIFY(waitUntil([&] { return (menu = item(QStringLiteral("btn:more")))
                                   && menu->property("menuOpen").toBool(); }));
    esc();
    QVERIFY(waitUntil([&] { return !menu->property("menuOpen").toBool(); }));
    platform::testing::drainEvents(); // a page the key also closed would be gone by now
    QCOMPARE(navigator().topRouteName(), QStringLiteral("/note"));
    esc();
    QVERIFY(showing(QStringLiteral("/main")));
}

void TestBackKey::sheetClosesAloneFirst()
{
    open(QStringLiteral("/note"));
    QObject* sheet = currentPage(root())->findChild<QObject*>(QStringLiteral("imagePickerSheet"));
    QVERIFY(sheet);
    QMetaObject::invokeMethod(sheet, "open");
    QVERIFY(waitUntil([&] { return sheet->property("opened").toBool(); }));
    esc();
    QVERIFY(waitUntil([&] { return !sheet->property("visible").toBool(); }));
    platform::testing::drainEvents(); // a page the key also closed would be gone by now
    QCOMPARE(navigator().topRouteName(), QStringLiteral("/note"));
}

void TestBackKey::dialogClosesAloneFirst()
{
    open(QStringLiteral("/daily_logging_reminder"));
    auto* handle = navigator().openDialog(
        QUrl(QStringLiteral("qrc:/qt/qml/Diary/ScreenKit/widgets/dialogs/TextDialog.qml")),
        {{QStringLiteral("title"), QStringLiteral("A question")}});
    QVERIFY(handle);
    QVERIFY(waitUntil([&] { return topDialog(root()) != nullptr; }));
    esc();
    QVERIFY(waitUntil([&] { return handle->property("completed").toBool(); }));
    QCOMPARE(navigator().topRouteName(), QStringLiteral("/daily_logging_reminder"));
}

// Opened by Return on a control, closed by Esc or by Return on the layer's focused button.
void TestBackKey::focusGoesBackToTheOpener_data()
{
    QTest::addColumn<bool>("storedEntry");
    QTest::addColumn<QString>("opener");
    QTest::addColumn<QList<int>>("closeKeys");
    const int esc = Qt::Key_Escape;
    QTest::newRow("menu, Esc") << true << "btn:more" << QList<int>{esc};
    // Delete asks first; its dialog's Esc lands on the button that opened the menu.
    QTest::newRow("menu, a row's dialog") << true << "btn:more" << QList<int>{Qt::Key_Down, Qt::Key_Return, esc};
    QTest::newRow("sheet, Esc") << false << "btn:toolbar:editTextStyle" << QList<int>{esc};
    QTest::newRow("dialog, Esc") << false << "moodIcon" << QList<int>{esc};
    // The mood question starts on itself: an arrow goes to a mood, Return chooses it.
    QTest::newRow("dialog, its button") << false << "moodIcon" << QList<int>{Qt::Key_Right, Qt::Key_Return};
}

void TestBackKey::focusGoesBackToTheOpener()
{
    QFETCH(bool, storedEntry);
    QFETCH(QString, opener);
    QFETCH(QList<int>, closeKeys);
    if (storedEntry)
        openStoredEntry();
    else
        open(QStringLiteral("/note"));
    QQuickItem* control = item(opener);
    QVERIFY(control);
    QQuickItem* stop = tabStop(control);
    QVERIFY(stop);
    stop->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(view(), Qt::Key_Return);
    // The layer takes the keyboard.
    QVERIFY(waitUntil([&] { return !focusIn(control) && view()->activeFocusItem(); }));
    for (int key : closeKeys) {
        // Each key once what the last one opened or moved has come to rest.
        QVERIFY(waitForStillPicture(view(), 3000));
        QTest::keyClick(view(), Qt::Key(key));
    }
    QVERIFY2(waitUntil([&] { return focusIn(item(opener)); }),
             qPrintable(view()->activeFocusItem() ? view()->activeFocusItem()->metaObject()->className()
                                                  : "no focus"));
    QVERIFY(!topDialog(root()));
}

// A question that can throw work away or quit starts the keyboard at its safe answer: Esc
// then Return keeps the edit, and the leave question stays unless Leave itself is chosen.
void TestBackKey::questionsDefaultToTheSafeAnswer_data()
{
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("safe");  // the control the keyboard starts at
    QTest::addColumn<int>("answerKey"); // how the user answers
    QTest::newRow("save changes, Return") << "saveChanges" << "btn:action" << int(Qt::Key_Return);
    QTest::newRow("leave, Return") << "leaveApp" << "btn:cancel" << int(Qt::Key_Return);
    QTest::newRow("leave, Esc") << "leaveApp" << "btn:cancel" << int(Qt::Key_Escape);
}

void TestBackKey::questionsDefaultToTheSafeAnswer()
{
    QFETCH(QString, question);
    QFETCH(QString, safe);
    QFETCH(int, answerKey);
    int left = 0;
    qint64 id = -1;
    if (question == QLatin1String("saveChanges")) {
        openStoredEntry();
        id = NotesModel::instance().notesExpanded().first().id();
        tapItem(view(), item(QStringLiteral("btn:edit")));
        QVERIFY(waitUntil([&] { return item(QStringLiteral("field:body"))->hasActiveFocus(); }));
        for (const char c : std::string(" home"))
            QTest::keyClick(view(), c);
        esc();
    } else {
        diary::askToLeave([&left] { ++left; });
    }
    QQuickItem* dialog = waitForDialog(root(), question);
    QVERIFY(dialog);
    QVERIFY(waitUntil([&] { return focusIn(findItem(dialog, safe)); }));
    if (question == QLatin1String("leaveApp")) {
        QCOMPARE(textOf(findItem(dialog, QStringLiteral("dialogTitle"))), QStringLiteral("Leave Penwick?"));
        if (answerKey == Qt::Key_Return)
            saveScreenshot(view(), QStringLiteral("back_key_leave_question"));
    }
    QTest::keyClick(view(), Qt::Key(answerKey));
    QVERIFY(waitUntil([&] { return !topDialog(root()) && settled(); }));
    if (question == QLatin1String("saveChanges")) {
        // Kept: stored with the words typed, and the page left as Save leaves it.
        QCOMPARE(NotesModel::instance().storage().find(id)->text(), QStringLiteral("A walk home"));
        QCOMPARE(navigator().topRouteName(), QStringLiteral("/main"));
    } else {
        QCOMPARE(left, 0);
        QCOMPARE(navigator().topRouteName(), QStringLiteral("/main"));
        // Leave itself is the one way out.
        diary::askToLeave([&left] { ++left; });
        QVERIFY((dialog = waitForDialog(root(), question)));
        tapItem(view(), findItem(dialog, QStringLiteral("btn:action")));
        QVERIFY(waitUntil([&] { return left == 1; }));
    }
}

QTEST_MAIN(TestBackKey)
#include "tst_back_key.moc"

// The developer screens: none of their routes in production; in the qa flavour the debug
// screen's rows (generated entries, photos from a loopback picture server, the index and
// pending-notification dialogs, reminders, folders, host calls, the streak screen, the biometric
// check, the template dialogs and overlays), the backup debug screen's dialogs, toasts and
// restore, and the logs screen. Pictures go to $DIARY_TEST_OUTPUT as debug_*.png.
#include "app_models.h"
#include "screen_test.h"
#include "backup_test_dependencies.h"
#include "config/flavor_config.h"
#include "navigation/navigator.h"
#include "root/app_routes.h"
#include "host_channels/native_image_plugin.h"
#include "repository/notes_model.h"
#include "screen_items.h"
#include "secure_access/biometric_authentication.h"
#include "secure_access/pin_service.h"
#include "service/templates/templates_model.h"
#include "streak/streak_service.h"
#include "models/settings_model.h"
#include "debug/debug_data_utils.h"
#include "debug/debug_screen_controller.h"
#include "themes/theme_manager.h"
#include "util/image_helper.h"
#include "util/logger.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QQuickItem>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <backup/dependencies/backup_operation_logger.h>
#include <backup/logic/backup_model.h>

using namespace diary;
using platform::testing::runTask;
using platform::testing::waitUntil;

namespace {

// Plain HTTP on 127.0.0.1: every GET gets a small JPEG; the paths asked for are kept.
class PictureServer : public QObject {
public:
    // Encodes the JPEG once, so that each later answer only sends the bytes kept in m_jpeg.
    PictureServer()
    {
        QImage image(20, 30, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        // The buffer writes straight into m_jpeg, so the encoded picture is there as soon as
        // save() returns.
        QBuffer buffer(&m_jpeg);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPG");
        // One newConnection signal can stand for several waiting connections, so the queue is
        // drained until nextPendingConnection() gives null. Each socket then answers from its own
        // readyRead.
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection())
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { answer(socket); });
        });
        // No port is given, so the system picks a free one and parallel test runs cannot collide.
        // The number is known only after this call, which is why baseAddress() reads it from the
        // server.
        m_server.listen(QHostAddress::LocalHost);
    }
    QString baseAddress() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }
    // In order of arrival, and kept until a test clears it.
    QStringList paths;
    // Read at the moment of each answer, so it has to be set before the row that starts the
    // downloads is tapped.
    bool failing = false;

private:
    // Takes the path from the request line: "GET /seed/0/200/300 HTTP/1.1" split at spaces has
    // "/seed/0/200/300" at index 1. A line without a space gives an empty path rather than a
    // failure, since value() tolerates a missing index.
    void answer(QTcpSocket* socket)
    {
        const QByteArray request = socket->readAll();
        paths << QString::fromLatin1(request.split(' ').value(1));
        // The length header below is computed from this same body, so it fits both answers: 2 for
        // the failing one, the JPEG's size otherwise.
        const QByteArray body = failing ? QByteArray("no") : m_jpeg;
        socket->write((failing ? "HTTP/1.1 500 Error\r\n" : "HTTP/1.1 200 OK\r\nContent-Type: image/jpeg\r\n") +
                      QByteArray("Content-Length: ") + QByteArray::number(body.size()) +
                      "\r\nConnection: close\r\n\r\n" + body);
        // Qt sends what is still waiting to be written before it closes the socket, so the body is
        // not cut off.
        socket->disconnectFromHost();
    }
    QTcpServer m_server;
    QByteArray m_jpeg;
};


} // namespace

// Drives the debug pages through the real navigator and taps, against a scripted host and the
// local picture server. A slot ending in _data supplies the rows for the slot of the same name,
// which runs once per row. The cases compare absolute entry counts and push routes that production
// refuses, so they depend on initCase() having emptied the database and chosen the qa flavour.
class TestDebugScreens : public ScreenTest {
    Q_OBJECT
private Q_SLOTS:
    void notRegisteredInProduction();
    void generatedEntries();
    void entriesWithPhotos_data();
    void entriesWithPhotos();
    void dialogsAndHostCalls();
    void streakCount();
    void streakScreen();
    void biometricDialog_data();
    void biometricDialog();
    void templateDialogs_data();
    void templateDialogs();
    void backupDebugRowsOnlyShow();
    void restoreReplace_data();
    void restoreReplace();
    void logsScreen();
    void pictures();

private:
    void prepareStart() override;
    void started() override;
    void stopping() override;
    void initCase() override;
    void cleanupCase() override;
    // A borrowed pointer: m_root keeps the view.
    QQuickWindow* window() const { return m_root.view.get(); }
    bool openRoute(const QString& name);
    void tapRow(const QString& name);
    QQuickItem* waitForDialog(const QString& name);
    void closeDialogs();

    // Shares ownership of the set most recently made by the factory installed in prepareStart().
    std::shared_ptr<diary::testing::BackupTestDependencies> m_backup;
    // One server serves the whole test object, so its paths and its failing flag carry over from
    // one case to the next; entriesWithPhotos() sets both afresh.
    PictureServer m_pictures;
};

// Clears the container folder and installs the factory for the backup dependencies. The set is
// built when the factory is called, not here. restoreReplace() counts on the folder being empty:
// that is what makes its confirmed restore fail. Removing a folder that does not exist does no
// harm.
void TestDebugScreens::prepareStart()
{
    // An empty folder as the cloud container.
    QDir(platform::AppPaths::root() + QStringLiteral("/container")).removeRecursively();
    m_root.backupDependencies = [this] {
        m_backup = std::make_shared<diary::testing::BackupTestDependencies>();
        return m_backup;
    };
}

void TestDebugScreens::started()
{
    const QString native = QString::fromLatin1(NativeInteraction::channelName);
    // These three calls get a null result, so the rows that make them can finish;
    // dialogsAndHostCalls() then counts the calls.
    for (const char* method : {"showDebugMenu", "showFeaturesPromotionDialog", "showFAQCongratulations"})
        m_root.host.script(native, method, platform::testing::FakeHost::Answer::with(QCborValue(nullptr)));
    // The host measures every picture as 200 x 300 and "compresses" by copying.
    const QString image = QString::fromLatin1(NativeImagePlugin::channelName);
    m_root.host.serve(image);
    QCborMap measured;
    // Fixed numbers, independent of the file: the JPEG served in these tests is really 20 x 30.
    measured.insert(QStringLiteral("width"), 200);
    measured.insert(QStringLiteral("height"), 300);
    measured.insert(QStringLiteral("orientation"), 1);
    m_root.host.script(image, "getImageProperties", platform::testing::FakeHost::Answer::with(measured));
    // The returned path has to name an existing file, hence the copy: "1.jpg" comes back as
    // "1.jpg.host.jpg" beside the original. QFile::copy does not overwrite, so a copy that is
    // already there stays.
    m_root.host.script(image, "compressImage", platform::testing::FakeHost::Answer::by([](const platform::MethodCall& call) {
        const QString in = call.argument(QStringLiteral("file")).toString();
        const QString out = in + QStringLiteral(".host.jpg");
        QFile::copy(in, out);
        return platform::Reply::success(out);
    }));
    // The address is worked out at each call from the server's port. The lambda has to be a
    // coroutine because the provider's type returns a task, though nothing is awaited here.
    DebugDataUtils::setPicturesBaseAddressProvider([this]() -> QCoro::Task<QString> { co_return m_pictures.baseAddress(); });
}

// Undoes the flavour chosen in initCase(). It is process-wide state, so it would otherwise outlast
// this app.
void TestDebugScreens::stopping()
{
    FlavorConfig::fromHostAnswer(QStringLiteral("production"));
}

// The flavour has to be qa before a case opens a debug route, because pushNamed() throws for those
// routes in production. The database is emptied because the cases expect exact totals such as 100,
// 5 or 1.
void TestDebugScreens::initCase()
{
    FlavorConfig::fromHostAnswer(QStringLiteral("qa"));
    runTask(NotesModel::instance().clearDatabase());
}

// A failed check returns from its test at once and can leave a dialog open, so whatever remains is
// closed here.
void TestDebugScreens::cleanupCase()
{
    closeDialogs();
}

// Pushes the route and waits in two steps: first until it is on top and has a page, then until the
// page stack is no longer busy, so that a tap does not land in the middle of a transition. Gives
// false if either wait runs out, so callers wrap it in QVERIFY.
bool TestDebugScreens::openRoute(const QString& name)
{
    NavigationService::navigator().pushNamed(name);
    return waitUntil([&] { return NavigationService::navigator().topRouteName() == name && currentPage(root()); }) &&
           waitUntil([&] { return !root()->findChild<QQuickItem*>("pageStack")->property("busy").toBool(); });
}

// Finds the row on the current page, scrolls its list so that the row is in view, and taps it. The
// checks inside return only from this helper: a missing row is recorded as a failure, but the
// calling test goes on to its next line.
void TestDebugScreens::tapRow(const QString& name)
{
    QQuickItem* row = findItem(currentPage(root()), name);
    QVERIFY2(row, qPrintable(name));
    // Rows below the fold are scrolled to first.
    QQuickItem* list = row->parentItem() ? row->parentItem()->parentItem() : nullptr;
    // Climbs to the nearest scrolling ancestor; inherits() also accepts types derived from
    // Flickable, such as ListView. If there is none, list ends up null and the row is tapped where
    // it stands.
    while (list && !list->inherits("QQuickFlickable"))
        list = list->parentItem();
    if (list) {
        // Measured against the content item, the position does not depend on how far the list is
        // scrolled already.
        const QPointF inContent = row->mapToItem(list->property("contentItem").value<QQuickItem*>(), QPointF(0, 0));
        // The furthest the list can scroll. Content shorter than the view would give a negative
        // number; raising it to 0 also keeps the upper bound from falling below the lower one,
        // which std::clamp requires.
        const qreal maxY = std::max<qreal>(0, list->property("contentHeight").toReal() - list->height());
        // Leaves 100 above the row where possible. With content 1200 high in a view of 600, maxY
        // is 600: a row at 900 asks for 800 and gets 600, one at 40 asks for -60 and gets 0.
        list->setProperty("contentY", std::clamp<qreal>(inContent.y() - 100, 0, maxY));
        QVERIFY(waitForStillPicture(window())); // scrolled and laid out
    }
    tapItem(window(), row);
}

QQuickItem* TestDebugScreens::waitForDialog(const QString& name)
{
    // The leading :: reaches the free function; without it the member of the same name would hide
    // it.
    return ::waitForDialog(root(), name, 5000);
}

// Pops one dialog at a time and waits until a different one, or none, is on top, so that the next
// pop does not hit a dialog that is still leaving. The limit of five keeps the loop finite if
// dialogs keep appearing. With no dialog open it does nothing.
void TestDebugScreens::closeDialogs()
{
    for (int i = 0; i < 5 && topDialog(root()); ++i) {
        QQuickItem* top = topDialog(root());
        NavigationService::navigator().pop();
        QVERIFY(waitUntil([&] { return topDialog(root()) != top; }));
    }
}

// Switches the flavour for each route, which shows that the lookup follows the flavour of the
// moment and is not settled once at start.
void TestDebugScreens::notRegisteredInProduction()
{
    for (const char* route : {"/debug", "/backup_debug", "/logging_debug"}) {
        FlavorConfig::fromHostAnswer(QStringLiteral("production"));
        QVERIFY(!appRoutes().findRegistered(QString::fromLatin1(route)));
        QVERIFY_THROWS_EXCEPTION(UnknownRouteError, NavigationService::navigator().pushNamed(QString::fromLatin1(route)));
        // The refused push must leave the stack as it was, with only the start page on it.
        QCOMPARE(NavigationService::navigator().depth(), 1);
        FlavorConfig::fromHostAnswer(QStringLiteral("qa"));
        QVERIFY(openRoute(QString::fromLatin1(route)));
        // Back to a single page, because the depth check for the next route expects 1.
        NavigationService::navigator().pop();
        QVERIFY(waitForStackIdle(root()));
    }
    // The rest stay open in production.
    FlavorConfig::fromHostAnswer(QStringLiteral("production"));
    QVERIFY(appRoutes().findRegistered(QStringLiteral("/delete_data")));
}

void TestDebugScreens::generatedEntries()
{
    QVERIFY(openRoute(QStringLiteral("/debug")));
    auto& notes = NotesModel::instance();
    tapRow(QStringLiteral("row:addNotes"));
    QTRY_COMPARE(notes.notesExpanded().size(), 100);
    // Taken after the entries exist, so none of them can rightly be later than this. The checks
    // below allow moods 0 to 5, titles of up to 9 characters and dates within the last 31 days.
    const QDateTime now = QDateTime::currentDateTime();
    for (const Note& n : notes.notesExpanded()) {
        QVERIFY(n.mood() >= 0 && n.mood() <= 5);
        QVERIFY(n.title().size() <= 9);
        QVERIFY(n.dateTime() > now.addDays(-31) && n.dateTime() <= now);
    }
    tapRow(QStringLiteral("row:clearDatabase"));
    QTRY_COMPARE(notes.notesExpanded().size(), 0);

    // One entry on a chosen day; cancelling the date dialog adds nothing.
    for (const char* button : {"btn:cancel", "btn:save"}) {
        // The cancelled round comes first and the saved one second, both on an empty diary, so the
        // single entry counted afterwards can only be right if cancelling added nothing.
        tapRow(QStringLiteral("row:addNote"));
        QQuickItem* dialog = waitForDialog(QStringLiteral("dateSelector"));
        QVERIFY(dialog);
        tapItem(window(), findItem(dialog, QString::fromLatin1(button)));
        // The dialog has to be gone before the next round taps the row behind it.
        QTRY_VERIFY(!topDialog(root()));
    }
    QTRY_COMPARE(notes.notesExpanded().size(), 1);
    QCOMPARE(notes.notesExpanded().first().title(), QStringLiteral("Debug generated note"));
    QCOMPARE(notes.notesExpanded().first().mood(), 0);
}

void TestDebugScreens::entriesWithPhotos_data()
{
    QTest::addColumn<bool>("failing");
    QTest::newRow("served") << false;
    QTest::newRow("server fails") << true;
}

void TestDebugScreens::entriesWithPhotos()
{
    QFETCH(bool, failing);
    // The server outlives a data row, so the flag and the paths left by the previous one are
    // replaced before anything is requested.
    m_pictures.failing = failing;
    m_pictures.paths.clear();
    const QString photos = ImageHelper::getOrCreateImagesDirectoryPath();
    // Photos from an earlier row would satisfy the file checks below, so the folder goes first;
    // files found later come from this run.
    QDir(photos).removeRecursively();
    QVERIFY(openRoute(QStringLiteral("/debug")));
    tapRow(QStringLiteral("row:addNotesWithPhotos"));
    auto& notes = NotesModel::instance();
    if (failing) {
        // Waits for a first request, so that the quiet period below starts only once the work is
        // really under way.
        QTRY_VERIFY(!m_pictures.paths.isEmpty());
        // A while with nothing to wait for: no entry may come in it (real time: the other
        // pictures' answers come over the network).
        QTest::qWait(500);
        QCOMPARE(notes.notesExpanded().size(), 0);
        return;
    }
    // Each of the five entries names three pictures, fifteen in all, hence the longer limit.
    QTRY_COMPARE_WITH_TIMEOUT(notes.notesExpanded().size(), 5, 15000);
    QCOMPARE(m_pictures.paths.first(), QStringLiteral("/seed/0/200/300"));
    // A single copy, so that begin() and end() below belong to the same list. Entries are looked
    // up by title because their order is not part of what is tested.
    const QList<Note> all = notes.notesExpanded();
    for (int i = 0; i < 5; ++i) {
        const auto it = std::find_if(all.begin(), all.end(),
                                     [i](const Note& n) { return n.title() == QStringLiteral("Note #%1").arg(i); });
        QVERIFY(it != all.end());
        const Note& n = *it;
        // For i = 2 the entry holds "2.jpg,102.jpg,202.jpg", has mood 2 and is dated two days ago.
        // The offsets of 100 and 200 keep the names of all fifteen pictures distinct.
        QCOMPARE(n.images(), QStringLiteral("%1.jpg,%2.jpg,%3.jpg").arg(i).arg(i + 100).arg(i + 200));
        QCOMPARE(n.mood(), i);
        QCOMPARE(n.dateTime().date(), QDate::currentDate().addDays(-i));
        QVERIFY(QFile::exists(photos + QStringLiteral("/%1.jpg").arg(i + 100)));
    }
    tapRow(QStringLiteral("row:clearThumbnails"));
    tapRow(QStringLiteral("row:clearImages"));
    QTRY_VERIFY(!QFile::exists(photos + QStringLiteral("/0.jpg")));
    QCOMPARE(notes.notesExpanded().size(), 5); // the entries keep their photo names
}

// Works through the rows that open a dialog, call the host or change a setting, all in one visit
// to the page. Each dialog is closed before the next row is tapped, because it covers the rows.
void TestDebugScreens::dialogsAndHostCalls()
{
    // A fixed date, so that the text of the dialog can be compared literally.
    runTask(NotesModel::instance().addNote(DebugDataUtils::createDebugNote(QDateTime(QDate(2026, 3, 4), QTime(9, 0)))));
    QVERIFY(openRoute(QStringLiteral("/debug")));
    tapRow(QStringLiteral("row:notesContent"));
    QQuickItem* dialog = waitForDialog(QStringLiteral("debugText"));
    QVERIFY(dialog);
    QVERIFY(textOf(findItem(dialog, QStringLiteral("dialogText"))).startsWith("Tracked dates list: \n[2026-03-04]"));
    QVERIFY(textOf(findItem(dialog, QStringLiteral("dialogText"))).contains("Debug generated note"));
    saveScreenshot(window(), QStringLiteral("debug_notes_content"));
    closeDialogs();

    const QString notifications = QString::fromLatin1(NotificationsPlugin::channelName);
    tapRow(QStringLiteral("row:scheduleReminders"));
    QTRY_COMPARE(m_root.host.calls(notifications, QStringLiteral("schedule")).size(), 4);
    QSet<int> ids;
    // The id sits in the first map of the call's "list" argument. Collecting the ids in a set
    // makes their order irrelevant, while a repeated id would leave fewer than four and fail the
    // comparison.
    for (const auto& call : m_root.host.calls(notifications, QStringLiteral("schedule")))
        ids << int(call.arguments.toMap().value("list").toArray().first().toMap().value("id").toInteger());
    QCOMPARE(ids, (QSet<int>{10, 20, 30, 40}));

    tapRow(QStringLiteral("row:pending"));
    QQuickItem* pending = waitForDialog(QStringLiteral("debugText"));
    QVERIFY(pending);
    QCOMPARE(textOf(findItem(pending, QStringLiteral("dialogText"))), QString()); // the host has none pending
    closeDialogs();

    const QString native = QString::fromLatin1(NativeInteraction::channelName);
    tapRow(QStringLiteral("row:hostDebug"));
    QTRY_COMPARE(m_root.host.calls(native, QStringLiteral("showDebugMenu")).size(), 1);
    tapRow(QStringLiteral("row:whatsNew"));
    QTRY_COMPARE(m_root.host.calls(native, QStringLiteral("showFeaturesPromotionDialog")).size(), 1);
    QVERIFY(m_root.host.calls(native, QStringLiteral("showFeaturesPromotionDialog")).first().arguments.toMap()
                .value(QStringLiteral("forceShow")).toBool());
    tapRow(QStringLiteral("row:streakCongratulation"));
    QVERIFY(waitUntil([&] { return findItem(root(), QStringLiteral("congratulationStreakDialog")) != nullptr; }));
    NavigationService::navigator().pop();
    QTRY_VERIFY(!findItem(root(), QStringLiteral("congratulationStreakDialog")));
    tapRow(QStringLiteral("row:faq"));
    QTRY_COMPARE(m_root.host.calls(native, QStringLiteral("showFAQCongratulations")).size(), 1);

    // The two events-toast switches are one setting.
    auto* settings = appModels().get<SettingsModel>();
    // Later checks compare with the opposite of this value, so the test holds whichever way the
    // setting starts. Only the first switch is tapped; the second has to follow by itself.
    const bool before = settings->toastForAnalyticEventsEnabled();
    tapRow(QStringLiteral("row:eventsToasts"));
    QTRY_COMPARE(settings->toastForAnalyticEventsEnabled(), !before);
    QTRY_COMPARE(findItem(findItem(currentPage(root()), "row:eventsToasts2"), "switch")->property("checked").toBool(),
                 !before);
    // Left off whatever the value was before, so this is not a return to the starting state.
    runTask(settings->setToastForAnalyticEventsEnabled(false));

    tapRow(QStringLiteral("row:successToast"));
    QQuickItem* toast = nullptr;
    // The assignment inside the condition keeps the item that ended the wait, so it need not be
    // looked up again.
    QVERIFY(waitUntil([&] { return (toast = findItem(root(), QStringLiteral("toast:success"))) != nullptr; }));
    QCOMPARE(textOf(findItem(toast, QStringLiteral("toastText"))), QStringLiteral("You've been logged out"));
    tapRow(QStringLiteral("row:testException"));
    // The exception has to arrive at the host's logging channel. One call or more is enough, since
    // only its presence is tested.
    QTRY_VERIFY(!m_root.host.calls(AppRootFixture::loggingChannel, QStringLiteral("logException")).isEmpty());
}

void TestDebugScreens::streakCount()
{
    auto streak = platform::ServiceLocator::instance().get<StreakService>();
    QVERIFY(openRoute(QStringLiteral("/debug")));
    // This tap unfolds the row. The picker's arrows are waited for below because they can be found
    // only after that.
    tapRow(QStringLiteral("row:streakCount"));
    QQuickItem* row = findItem(currentPage(root()), QStringLiteral("row:streakCount"));
    saveScreenshot(window(), QStringLiteral("debug_streak_count"));
    QQuickItem* right = nullptr;
    QVERIFY(waitUntil([&] { return (right = findItem(row, QStringLiteral("picker:value:right"))) != nullptr; }));
    // The picker stops at 7.
    for (int i = 0; i < 9; ++i)
        tapItem(window(), right);
    // Nine taps from a start of 0 or above go beyond 7, so this label shows that the surplus taps
    // were ignored.
    QCOMPARE(textOf(findItem(row, QStringLiteral("picker:value:label"))), QStringLiteral("7"));
    // Applying stores the picked 7 and breaking takes the stored count to 0, which is also how the
    // case leaves it.
    tapItem(window(), findItem(row, QStringLiteral("btn:applyStreak")));
    QTRY_COMPARE(streak->getStreakActionsCount(), 7);
    tapItem(window(), findItem(row, QStringLiteral("btn:breakStreak")));
    QTRY_COMPARE(streak->getStreakActionsCount(), 0);
}

void TestDebugScreens::streakScreen()
{
    auto streak = platform::ServiceLocator::instance().get<StreakService>();
    // The stored count is 2 while the picker will be set to 6, so the page's number shows which of
    // the two it was given.
    runTask(streak->setDebugActionsCount(2));
    QVERIFY(openRoute(QStringLiteral("/debug")));
    tapRow(QStringLiteral("row:streakScreen"));
    QQuickItem* row = findItem(currentPage(root()), QStringLiteral("row:streakScreen"));
    QQuickItem* left = nullptr;
    QVERIFY(waitUntil([&] { return (left = findItem(row, QStringLiteral("picker:value:left"))) != nullptr; }));
    QQuickItem* label = findItem(row, QStringLiteral("picker:value:label"));
    // From 1 to 6.
    QCOMPARE(textOf(label), QStringLiteral("1"));
    tapItem(window(), left);
    QCOMPARE(textOf(label), QStringLiteral("1"));
    // Eight taps from 1 would reach 9; the label has to stay at the upper limit of 6.
    for (int i = 0; i < 8; ++i)
        tapItem(window(), findItem(row, QStringLiteral("picker:value:right")));
    QCOMPARE(textOf(label), QStringLiteral("6"));
    saveScreenshot(window(), QStringLiteral("debug_streak_screen_row"));
    tapItem(window(), findItem(row, QStringLiteral("btn:showStreakScreen")));
    QVERIFY(waitUntil([&] { return NavigationService::navigator().topRouteName() == "/streak" && currentPage(root()); }));
    QQuickItem* page = currentPage(root());
    QCOMPARE(page->property("streakActionsCount").toInt(), 6);
    QCOMPARE(page->property("fromNote").toBool(), false);
    saveScreenshot(window(), QStringLiteral("debug_streak_screen"));
    // Only shown: the stored count stays.
    QCOMPARE(streak->getStreakActionsCount(), 2);
    // The service keeps its count beyond this page, so it is set back to 0.
    runTask(streak->setDebugActionsCount(0));
}

void TestDebugScreens::biometricDialog_data()
{
    QTest::addColumn<bool>("supported");
    QTest::addColumn<bool>("canCheck");
    QTest::addColumn<QVariant>("passed"); // the host's answer to the check; invalid: not asked
    QTest::addColumn<QString>("shown");
    QTest::newRow("passed") << true << true << QVariant(true) << "didAuthenticate: true";
    QTest::newRow("failed") << true << true << QVariant(false) << "didAuthenticate: false";
    // This row and the next each switch off one of the two conditions, showing that both are
    // needed before the check is asked for. The dialog then lists the host's three answers instead
    // of a result.
    QTest::newRow("not supported") << false << true << QVariant()
                                   << "canCheckBiometrics: true\nisDeviceSupported: false\navailableBiometrics: [face]";
    QTest::newRow("nothing to check") << true << false << QVariant()
                                      << "canCheckBiometrics: false\nisDeviceSupported: true\navailableBiometrics: [face]";
}

void TestDebugScreens::biometricDialog()
{
    QFETCH(bool, supported);
    QFETCH(bool, canCheck);
    QFETCH(QVariant, passed);
    QFETCH(QString, shown);
    using platform::testing::FakeHost;
    const QString channel = QString::fromLatin1(BiometricAuthentication::channelName);
    m_root.host.serve(channel);
    m_root.host.script(channel, "isDeviceSupported", FakeHost::Answer::with(supported));
    m_root.host.script(channel, "canCheckBiometrics", FakeHost::Answer::with(canCheck));
    m_root.host.script(channel, "getAvailableBiometrics", FakeHost::Answer::with(QCborArray{QStringLiteral("face")}));
    // An invalid variant turns into false here. In those rows the answer must go unused, which the
    // count of calls below confirms.
    m_root.host.script(channel, "authenticate", FakeHost::Answer::with(passed.toBool()));
    QVERIFY(openRoute(QStringLiteral("/debug")));
    tapRow(QStringLiteral("row:biometric"));
    QQuickItem* dialog = waitForDialog(QStringLiteral("debugMessage"));
    QVERIFY(dialog);
    QCOMPARE(textOf(findItem(dialog, QStringLiteral("dialogText"))), shown);
    const auto asked = m_root.host.calls(channel, QStringLiteral("authenticate"));
    QCOMPARE(asked.size(), passed.isValid() ? 1 : 0);
    if (passed.isValid())
        QCOMPARE(asked.first().arguments.toMap().value(QStringLiteral("localizedReason")).toString(), QStringLiteral("Reason"));
    if (!passed.isValid())
        saveScreenshot(window(), QStringLiteral("debug_biometric"));
}

void TestDebugScreens::templateDialogs_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("shown"); // the dialog's or overlay's object name
    QTest::addColumn<QString>("property"); // what it shows: "mode" or "templateName"
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("tap"); // the control that closes it
    QTest::newRow("what's new, try it") << "row:templatesWhatsNew" << "dialog:templateWhatsNew" << "" << "" << "btn:tryIt";
    QTest::newRow("what's new, cancel") << "row:templatesWhatsNew" << "dialog:templateWhatsNew" << "" << "" << "btn:cancel";
    QTest::newRow("tutorial first, open") << "row:tutorial:first" << "templateTutorialOverlay" << "mode" << "first"
                                          << "tutorialCardTouch";
    QTest::newRow("tutorial second, close") << "row:tutorial:second" << "templateTutorialOverlay" << "mode" << "second"
                                            << "btn:close";
    QTest::newRow("suggestion 1, answer") << "row:suggestion:1" << "templateSuggestionOverlay" << "templateName"
                                          << "myDay" << "btn:answer";
    QTest::newRow("suggestion 2, card") << "row:suggestion:2" << "templateSuggestionOverlay" << "templateName"
                                        << "gratitudeJournal" << "suggestionCardTouch";
    QTest::newRow("suggestion 3, close") << "row:suggestion:3" << "templateSuggestionOverlay" << "templateName"
                                         << "feelingsJournal" << "btn:close";
}

// Opens the dialog or overlay for one data row, checks what it shows, closes it with the given
// control and verifies that nothing else changed. An empty property skips the content checks, as
// for the what's-new dialog. An item with no "armed" property counts as ready at once, because Qt
// returns an invalid variant for an unknown name.
void TestDebugScreens::templateDialogs()
{
    QFETCH(QString, row);
    QFETCH(QString, shown);
    QFETCH(QString, property);
    QFETCH(QString, value);
    QFETCH(QString, tap);
    auto* templates = appModels().get<TemplatesModel>();
    // Remembered now for the comparison at the end: the debug rows must show their own mode and
    // template without touching those of the model.
    const auto modeBefore = templates->templateTutorialMode();
    const auto suggestionBefore = templates->suggestionTemplate();
    QVERIFY(openRoute(QStringLiteral("/debug")));
    tapRow(row);
    QQuickItem* item = nullptr;
    QVERIFY(waitUntil([&] { return topDialog(root()) && (item = findItem(root(), shown)) != nullptr; }, 5000));
    if (!property.isEmpty()) {
        QCOMPARE(item->property(property.toLatin1()).toString(), value);
        // The card points at the stand-in icon: its centre 40 from the left.
        QQuickItem* pointer = findItem(item, QStringLiteral("templateTriangle"));
        // The middle of the triangle in window coordinates: one 16 wide whose left edge is at 32
        // gives 32 + 8 = 40.
        QCOMPARE(pointer->mapToScene(QPointF(pointer->width() / 2, 0)).x(), 40.0);
    }
    // A template tip takes taps once it has settled.
    QVERIFY(waitUntil([&] { return !item->property("armed").isValid() || item->property("armed").toBool(); }));
    // These two controls occur in one row each for the dialog, the tutorial and the suggestions,
    // so each kind is pictured once. "row:tutorial:second" becomes "debug_tutorial_second": the
    // first four characters go and colons turn into underscores.
    if (tap == QLatin1String("btn:close") || tap == QLatin1String("btn:tryIt"))
        saveScreenshot(window(), QStringLiteral("debug_%1").arg(row.mid(4).replace(u':', u'_')));
    tapItem(window(), findItem(item, tap));
    QTRY_VERIFY(!topDialog(root()));
    // Either answer only closes it: no entry opened, nothing stored (a while with nothing to
    // wait for).
    QVERIFY(m_root.passTime(std::chrono::milliseconds(300)));
    QCOMPARE(NavigationService::navigator().topRouteName(), QStringLiteral("/debug"));
    QCOMPARE(templates->templateTutorialMode(), modeBefore);
    QCOMPARE(templates->suggestionTemplate(), suggestionBefore);
}

void TestDebugScreens::backupDebugRowsOnlyShow()
{
    // The one entry that must still be there at the end, as a sign that the rows only displayed
    // something.
    runTask(NotesModel::instance().addNote(DebugDataUtils::createDebugNote(QDateTime::currentDateTime())));
    QVERIFY(openRoute(QStringLiteral("/backup_debug")));
    const QStringList dialogRows{"row:progress:0", "row:progress:1", "row:progress:2", "row:progress:3",
                                 "row:success", "row:timeToBackup", "row:noSpace", "row:connection",
                                 "row:autoNoInternet", "row:autoNoSpace", "row:autoConnection", "row:autoUnknown",
                                 "row:notAvailable", "row:backupError", "row:restoreFailed"};
    for (const QString& row : dialogRows) {
        tapRow(row);
        // Fifteen rows share this loop, so the row's name goes into the failure message.
        QVERIFY2(waitUntil([&] { return topDialog(root()) != nullptr; }, 5000), qPrintable(row));
        if (row == QLatin1String("row:progress:0")) {
            QCOMPARE(textOf(findItem(topDialog(root()), QStringLiteral("dialogText"))), QStringLiteral("Deleting backup"));
            saveScreenshot(window(), QStringLiteral("debug_backup_progress"));
        }
        closeDialogs();
        QTRY_VERIFY(!topDialog(root()));
    }
    // Each string is the toast's kind, a colon and its text; its index is the number in the row's
    // name. "fail:Internet connection problems" therefore belongs to "row:toast:3" and is looked
    // up as "toast:fail".
    const QStringList toasts{"success:Logged out", "success:Welcome back", "success:Backups have been deleted",
                             "fail:Internet connection problems"};
    for (int i = 0; i < toasts.size(); ++i) {
        tapRow(QStringLiteral("row:toast:%1").arg(i));
        const QString kind = toasts[i].section(':', 0, 0);
        QQuickItem* toast = nullptr;
        // Waits for the text and not just for a toast of that kind, since the previous success
        // toast may still be on screen.
        QVERIFY(waitUntil([&] {
            toast = findItem(root(), "toast:" + kind);
            return toast && textOf(findItem(toast, QStringLiteral("toastText"))) == toasts[i].section(':', 1);
        }, 5000));
    }
    QCOMPARE(NotesModel::instance().notesExpanded().size(), 1);
    QCOMPARE(NavigationService::navigator().topRouteName(), QStringLiteral("/backup_debug"));
}

void TestDebugScreens::restoreReplace_data()
{
    QTest::addColumn<int>("confirmations"); // how many of the two questions are confirmed
    QTest::newRow("restore cancelled") << 0;
    QTest::newRow("replace cancelled") << 1;
    QTest::newRow("both confirmed") << 2;
}

void TestDebugScreens::restoreReplace()
{
    QFETCH(int, confirmations);
    runTask(NotesModel::instance().addNote(DebugDataUtils::createDebugNote(QDateTime::currentDateTime())));
    QVERIFY(openRoute(QStringLiteral("/backup_debug")));
    tapRow(QStringLiteral("row:restoreReplace"));
    // Runs up to and including the first refusal. With 0 confirmations the first question is
    // cancelled and no second is expected; with 1 the first is confirmed and the second cancelled;
    // with 2 both are confirmed and i < 2 ends the loop.
    for (int i = 0; i < 2 && i <= confirmations; ++i) {
        QQuickItem* dialog = waitForDialog(QStringLiteral("backupTextWithCancel"));
        QVERIFY(dialog);
        if (i == 1)
            saveScreenshot(window(), QStringLiteral("debug_restore_replace"));
        tapItem(window(), findItem(dialog, i < confirmations ? QStringLiteral("btn:positive") : QStringLiteral("btn:cancel")));
        // Both questions have the same object name, so the first has to leave the top before the
        // second is looked for, or the same dialog would be found twice.
        QVERIFY(waitUntil([&] { return topDialog(root()) != dialog; }));
    }
    if (confirmations == 2) {
        // The backup asked for is not in the (empty) container: the restore fails, says there
        // is no backup, and the diary stays as it was.
        QQuickItem* dialog = waitForDialog(QStringLiteral("backupFail"));
        QVERIFY(dialog);
        QCOMPARE(textOf(findItem(dialog, QStringLiteral("dialogTitle"))), QStringLiteral("Backups not available"));
        saveScreenshot(window(), QStringLiteral("debug_restore_failed"));
        closeDialogs();
        QTRY_COMPARE(appModels().get<backup::BackupModel>()->processState(), backup::BackupProcessState::success);
    }
    QTRY_VERIFY(!topDialog(root()));
    QCOMPARE(NotesModel::instance().notesExpanded().size(), 1);
    QCOMPARE(NavigationService::navigator().topRouteName(), QStringLiteral("/backup_debug"));
}

void TestDebugScreens::logsScreen()
{
    // This start's log file and two older ones. The app's start set up its logger as a production
    // build's: this one is a QA build's.
    resetLoggerForTests();
    LoggerFileManager::instance().resetForTests();
    // A fixed start time, later than the dates in the two file names below. It must finish before
    // directory() and file() are read, because their results are dereferenced straight away.
    runTask(LoggerFileManager::instance().init(QDateTime(QDate(2026, 12, 14), QTime(10, 0))));
    const QString folder = *LoggerFileManager::instance().directory();
    for (const char* old : {"Dec_12_2026-09_00_00.log", "Dec_13_2026-09_00_00.log"}) {
        // Written before the page is opened, so that they are already in the folder when it lists
        // the files.
        QFile f(folder + u'/' + QString::fromLatin1(old));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("old\n");
    }
    QVERIFY(openRoute(QStringLiteral("/logging_debug")));
    QQuickItem* page = currentPage(root());
    const QString current = QFileInfo(*LoggerFileManager::instance().file()).fileName();
    QVERIFY(findItem(page, "file:" + current));
    saveScreenshot(window(), QStringLiteral("debug_logs"));

    // Each file's menu: this start's file cannot be deleted, an older one can.
    const auto openMenu = [&](const QString& file) {
        QQuickItem* more = findItem(findItem(page, "file:" + file), QStringLiteral("btn:more"));
        QVERIFY2(more, qPrintable(file));
        tapItem(window(), more);
        QVERIFY(waitUntil([&] { return more->property("menuOpen").toBool(); }));
    };
    // Only shown items are found.
    const auto option = [&](const char* name) {
        // Searched from the window's content item and not from the page, because an open menu is
        // not a child of the page.
        return findItem(window()->contentItem(), QString::fromLatin1(name));
    };
    openMenu(current);
    // A failed check inside the lambda leaves only the lambda, so the test has to stop itself here
    // before it uses a menu that did not open.
    if (QTest::currentTestFailed())
        return;
    QVERIFY(option("option:share") && option("option:clipboard"));
    QVERIFY(!option("option:delete"));
    // Both menus use the same option names, so the first must be gone before the second is opened;
    // otherwise its options could be taken for the other's.
    QTest::keyClick(window(), Qt::Key_Escape);
    QVERIFY(waitUntil([&] { return !option("option:share"); }));
    openMenu(QStringLiteral("Dec_13_2026-09_00_00.log"));
    if (QTest::currentTestFailed())
        return;
    QVERIFY(option("option:delete"));
    tapItem(window(), option("option:delete"));
    QTRY_VERIFY(!findItem(page, QStringLiteral("file:Dec_13_2026-09_00_00.log")));
    QVERIFY(!QFile::exists(folder + QStringLiteral("/Dec_13_2026-09_00_00.log")));

    // "Hide method properties" is the backup log's process-wide switch.
    QVERIFY(!backup::BackupOperationLogger::hideMethodProperties());
    // Tapped twice, so that the switch ends as it began; being process-wide, it would otherwise
    // carry over to whatever runs next.
    tapRow(QStringLiteral("row:hideProperties"));
    QTRY_VERIFY(backup::BackupOperationLogger::hideMethodProperties());
    tapRow(QStringLiteral("row:hideProperties"));
    QTRY_VERIFY(!backup::BackupOperationLogger::hideMethodProperties());

    tapRow(QStringLiteral("row:clear"));
    QQuickItem* dialog = waitForDialog(QStringLiteral("textWithCancelAction"));
    QVERIFY(dialog);
    tapItem(window(), findItem(dialog, QStringLiteral("btn:action")));
    // The file of 13 December went through its own menu above, so clearing has the one of 12
    // December left to remove, and the current file has to survive.
    QTRY_COMPARE(QDir(folder).entryList(QDir::Files), QStringList{current});
    QTRY_VERIFY(!findItem(page, QStringLiteral("file:Dec_12_2026-09_00_00.log")));
    // With only the current file left there is nothing to clear, so the row switches itself off.
    QCOMPARE(findItem(page, QStringLiteral("row:clear"))->property("itemEnabled").toBool(), false);
}

// Saves every debug page and the data deletion page in a light and a dark theme: four pages and
// two extra views of the debug screen for each theme, twelve pictures in all.
void TestDebugScreens::pictures()
{
    for (const char* theme : {"pink", "pink_dark"}) {
        runTask(appModels().get<SettingsModel>()->setTheme(themeNamed(QString::fromLatin1(theme))));
        // Saving the setting and applying the theme are separate steps, so a picture taken without
        // this wait could still show the old colours.
        QVERIFY(waitUntil([&] { return ThemeManager::instance().theme().toString() == QLatin1String(theme); }));
        for (const char* route : {"/debug", "/backup_debug", "/logging_debug", "/delete_data"}) {
            QVERIFY(openRoute(QString::fromLatin1(route)));
            // mid(1) drops the slash: "/backup_debug" in pink is saved as
            // "debug_backup_debug_pink".
            saveScreenshot(window(), QStringLiteral("debug_%1_%2").arg(QString::fromLatin1(route).mid(1), QString::fromLatin1(theme)));
            // Wrapped in QLatin1String so that the characters are compared; two plain char
            // pointers would compare by address.
            if (QLatin1String(route) == QLatin1String("/debug")) { // unfolded, and its lower half
                tapRow(QStringLiteral("row:streakScreen"));
                saveScreenshot(window(), QStringLiteral("debug_debug_unfolded_%1").arg(QString::fromLatin1(theme)));
                // Tapped for its side effect: tapRow() scrolls the list down to this row. Once the
                // overlay is closed the list stays there, ready for the picture of the lower half.
                tapRow(QStringLiteral("row:suggestion:3"));
                closeDialogs();
                saveScreenshot(window(), QStringLiteral("debug_debug_lower_%1").arg(QString::fromLatin1(theme)));
            }
            // Each page is removed before the next is pushed, so the stack does not grow over the
            // eight rounds.
            NavigationService::navigator().pop();
            QVERIFY(waitForStackIdle(root()));
        }
    }
}

// Supplies main(). The .moc file has to be included after the class because a class with Q_OBJECT
// defined in a .cpp file gets its meta-object code that way.
QTEST_MAIN(TestDebugScreens)
#include "tst_debug_screens.moc"

// What the host does when it cannot start on the data it was given: whether it can show a
// dialog, and how a damaged diary file is put aside.
#include "damaged_store.h"
#include "host_config.h"
#include "start_problem.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QTimer>
#include <QTest>
#include <QProcessEnvironment>

// Checks the host's start-up helpers with four table-driven tests: a _data slot fills the rows,
// and the slot of the same name fetches one row at a time and compares the helper's answer with
// it. The inputs are passed in instead of read from the machine: an environment built from the
// row, a fixed moment, a temporary folder. The slots share no members, so no row relies on an
// earlier one. The file tests write through writeBytes, and the move test reads back through
// bytesOf.
class TestHostStartProblems : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void dialogOnlyWithADisplay_data();
    void dialogOnlyWithADisplay();
    void damagedStoreDialogNamesTheFile_data();
    void damagedStoreDialogNamesTheFile();
    void damagedStoreIsMovedAsideWhole_data();
    void damagedStoreIsMovedAsideWhole();
    void unusableContainerFolderIsWarnedOf_data();
    void unusableContainerFolderIsWarnedOf();
};

void TestHostStartProblems::dialogOnlyWithADisplay_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("environment"); // NAME=value
    QTest::addColumn<bool>("available");
    const QStringList x11{QStringLiteral("DISPLAY=:0")};
    const QStringList wayland{QStringLiteral("WAYLAND_DISPLAY=wayland-0")};
    QTest::newRow("desktop menu, X11") << QStringList() << x11 << true;
    QTest::newRow("desktop menu, Wayland") << QStringList() << wayland << true;
    QTest::newRow("no session") << QStringList() << QStringList() << false;
    // A display in the environment is not enough: drawn offscreen, a dialog would be seen by
    // nobody, so the answer is false although DISPLAY is set.
    QTest::newRow("offscreen asked for") << QStringList{"-platform", "offscreen"} << x11 << false;
    QTest::newRow("offscreen, one word") << QStringList{"-platform=offscreen"} << x11 << false;
    QTest::newRow("offscreen from the environment") << QStringList() << (x11 + QStringList{"QT_QPA_PLATFORM=offscreen"})
                                                    << false;
    QTest::newRow("argument over the environment")
        << QStringList{"-platform", "xcb"} << (x11 + QStringList{"QT_QPA_PLATFORM=offscreen"}) << true;
    // The xcb platform needs DISPLAY, and this row sets only WAYLAND_DISPLAY.
    QTest::newRow("X11 asked for in a Wayland session") << QStringList{"-platform", "xcb"} << wayland << false;
    // Qt takes plugin options after a colon in the platform name, so wayland:x must still count as
    // wayland.
    QTest::newRow("Wayland with options") << QStringList() << (wayland + QStringList{"QT_QPA_PLATFORM=wayland:x"})
                                          << true;
}

void TestHostStartProblems::dialogOnlyWithADisplay() {
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, environment);
    QFETCH(bool, available);
    QProcessEnvironment env;
    // Split at the first equals sign only: DISPLAY=:0 gives DISPLAY and :0, and a value may hold
    // further equals signs.
    for (const QString& pair : environment)
        env.insert(pair.section(u'=', 0, 0), pair.section(u'=', 1));
    // The first element takes the place of the program name, so the row's own arguments start at
    // index 1.
    QCOMPARE(host::displayAvailable(QStringList{QStringLiteral("diary")} + arguments, env), available);
}

void TestHostStartProblems::damagedStoreDialogNamesTheFile_data() {
    QTest::addColumn<QString>("button"); // the one clicked; empty: Escape
    QTest::addColumn<bool>("putAside");
    QTest::newRow("put aside") << "Put Aside and Start Empty" << true;
    QTest::newRow("quit") << "Quit" << false;
    QTest::newRow("escape quits") << "" << false;
}

void TestHostStartProblems::damagedStoreDialogNamesTheFile() {
    QFETCH(QString, button);
    QFETCH(bool, putAside);
    const QString path = QStringLiteral("/home/ann/.local/share/penwick-diary/databases/database.db");
    QString text;
    QString informative;
    QStringList buttons;
    // The call below blocks until the dialog is answered, so the answer is queued beforehand and
    // runs from the dialog's own event loop. Capturing locals by reference works because this
    // function is still waiting in that call.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        // The texts are copied while the box is open and compared only after the call has
        // returned.
        text = box->text();
        informative = box->informativeText();
        for (QAbstractButton* b : box->buttons())
            buttons << b->text();
        if (const QString out = qEnvironmentVariable("DIARY_TEST_OUTPUT"); !out.isEmpty() && putAside)
            box->grab().save(out + QStringLiteral("/host_damaged_store.png"));
        // Stays null in the escape row, whose empty name matches no label; the Escape key is
        // pressed instead.
        QAbstractButton* chosen = nullptr;
        for (QAbstractButton* b : box->buttons())
            if (b->text() == button)
                chosen = b;
        if (chosen)
            chosen->click();
        else
            QTest::keyClick(box, Qt::Key_Escape);
    });
    const bool answer = host::askToMoveDamagedStoreAside(nullptr, path, QStringLiteral("database disk image is malformed"));
    QCOMPARE(answer, putAside);
    QVERIFY2(text.contains(QStringLiteral("“database.db”")), qPrintable(text));
    QVERIFY2(informative.contains(QStringLiteral("/home/ann/.local/share/penwick-diary/databases")), qPrintable(informative));
    QVERIFY2(informative.contains(QStringLiteral("has not been changed")), qPrintable(informative));
    QVERIFY2(buttons.contains(QStringLiteral("Quit")) && buttons.contains(QStringLiteral("Put Aside and Start Empty")),
             qPrintable(buttons.join(u',')));
}

namespace {
// A file that cannot be opened gives a marker, so that it does not pass for an empty one in a
// comparison.
QByteArray bytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Replaces what the file held. The QFile closes on leaving the function, so the bytes are written
// out before the caller moves or reads the file.
void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}
} // namespace

void TestHostStartProblems::damagedStoreIsMovedAsideWhole_data() {
    QTest::addColumn<QStringList>("companions");
    QTest::addColumn<bool>("earlierCopy"); // one was already put aside at the same time
    QTest::newRow("the file alone") << QStringList() << false;
    // SQLite finds its journal and log files by the database's name plus a suffix, so they have to
    // move together with it.
    QTest::newRow("with its journal") << QStringList{"-journal"} << false;
    QTest::newRow("with its log files") << QStringList{"-wal", "-shm"} << false;
    QTest::newRow("beside an earlier copy") << QStringList{"-journal"} << true;
}

void TestHostStartProblems::damagedStoreIsMovedAsideWhole() {
    QFETCH(QStringList, companions);
    QFETCH(bool, earlierCopy);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("database.db"));
    writeBytes(path, "garbled");
    // Each companion holds its own suffix as content, so one that ended up under another's name
    // would show.
    for (const QString& suffix : companions)
        writeBytes(path + suffix, suffix.toUtf8());
    // The fixed UTC moment makes the new name predictable: 05:06:07.089 on 4 March 2026 becomes
    // 20260304T050607089, milliseconds included.
    const QDateTime now(QDate(2026, 3, 4), QTime(5, 6, 7, 89), Qt::UTC);
    const QString usual = path + QStringLiteral(".corrupt-20260304T050607089");
    if (earlierCopy)
        writeBytes(usual, "earlier");

    const QString movedTo = host::moveDamagedStoreAside(path, now);
    // An earlier copy must not be overwritten: the new one gets -2, and a companion's suffix
    // follows that, as in database.db.corrupt-20260304T050607089-2-journal.
    QCOMPARE(movedTo, earlierCopy ? usual + QStringLiteral("-2") : usual);
    QCOMPARE(bytesOf(movedTo), QByteArray("garbled"));
    if (earlierCopy)
        QCOMPARE(bytesOf(usual), QByteArray("earlier"));
    QVERIFY(!QFileInfo::exists(path));
    for (const QString& suffix : companions) {
        QVERIFY2(!QFileInfo::exists(path + suffix), qPrintable(suffix));
        QCOMPARE(bytesOf(movedTo + suffix), suffix.toUtf8());
    }
}

void TestHostStartProblems::unusableContainerFolderIsWarnedOf_data() {
    QTest::addColumn<QString>("value"); // in host.ini; "<dir>" is the data folder
    QTest::addColumn<QString>("problem"); // in the one warning line; empty: none
    QTest::newRow("not named") << "" << "";
    QTest::newRow("there") << "<dir>/sync" << "";
    QTest::newRow("there, named from the data folder") << "sync" << "";
    QTest::newRow("missing") << "<dir>/unmounted/Diary" << "does not exist";
    QTest::newRow("missing, named from the data folder") << "typo" << "does not exist";
    // The ini file that the test itself writes serves as a path that exists but is no folder.
    QTest::newRow("a file") << "<dir>/host.ini" << "is not a folder";
}

void TestHostStartProblems::unusableContainerFolderIsWarnedOf() {
    QFETCH(QString, value);
    QFETCH(QString, problem);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("sync")));
    // Rows with the placeholder become absolute paths; sync and typo stay relative and are
    // resolved against the data folder in the comparisons below.
    value.replace(QStringLiteral("<dir>"), dir.path());
    const QString ini = dir.filePath(QStringLiteral("host.ini"));
    writeBytes(ini, "[backup]\ncontainerFolder=" + value.toUtf8() + "\n");

    const host::HostConfig config = host::HostConfig::fromFile(ini);
    // Named, usable or not, the folder is what the backup engine is given.
    QCOMPARE(config.backupContainerFolder, value.isEmpty() ? QString() : QDir(dir.path()).absoluteFilePath(value));
    const QStringList warnings = config.warnings;
    if (problem.isEmpty()) {
        QCOMPARE(warnings, QStringList());
        return;
    }
    QCOMPARE(warnings.size(), 1);
    const QString folder = QDir(dir.path()).absoluteFilePath(value);
    // The warning quotes the setting as written, then names the resolved folder: for typo it
    // starts with host.ini backup/containerFolder=typo and goes on to contain the full path ending
    // in /typo, followed by "does not exist".
    QVERIFY2(warnings[0].startsWith(QStringLiteral("host.ini backup/containerFolder=") + value), qPrintable(warnings[0]));
    QVERIFY2(warnings[0].contains(folder + u' ' + problem), qPrintable(warnings[0]));
}

QTEST_MAIN(TestHostStartProblems)
#include "tst_host_start_problems.moc"

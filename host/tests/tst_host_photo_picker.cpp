// The host's photo picker channel: the scripted files, the limit of a pick, files that are not
// there, the permission answer and the keyboard's hide request; the file chooser's first folder.
#include "host_photo_picker.h"

#include <QApplication>
#include <QCborArray>
#include <QCborMap>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <channels/method_channel.h>
#include <storage/key_value_store.h>
#include <testing/fake_host.h>

using platform::testing::runTask;

// The chooser test works on a real file dialog in a temporary home, while the other tests replace
// the dialog with a scripted list of files and call the picker over its channel as the app does.
class TestHostPhotoPicker : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void picks_data();
    void picks();
    void permissionAndKeyboard();
    void chooserStartsInAFolder_data();
    void chooserStartsInAFolder();
};

namespace {
// Returns null while no dialog is shown, so callers poll it. Hidden dialogs are passed over
// because one from an earlier pick may still exist after it has closed.
QFileDialog* openFileDialog()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QFileDialog*>(w); dialog && dialog->isVisible())
            return dialog;
    return nullptr;
}
} // namespace

void TestHostPhotoPicker::chooserStartsInAFolder_data()
{
    QTest::addColumn<bool>("hasPictures");    // ~/Pictures is there
    QTest::addColumn<QString>("lastFolder");  // kept from an earlier pick ("" none, relative to home)
    QTest::addColumn<QString>("expected");    // relative to home
    QTest::newRow("no pictures folder: home") << false << "" << "";
    QTest::newRow("pictures folder") << true << "" << "Pictures";
    // A remembered folder wins over Pictures. If it no longer exists, as in the next row, the
    // choice falls back as if nothing had been remembered.
    QTest::newRow("last pick's folder") << true << "trips/2024" << "trips/2024";
    QTest::newRow("last pick's folder is gone") << false << "gone" << "";
}

// The chooser opens in a folder that is there with an empty name field, and the next pick starts
// where this one ended.
void TestHostPhotoPicker::chooserStartsInAFolder()
{
    QFETCH(bool, hasPictures);
    QFETCH(QString, lastFolder);
    QFETCH(QString, expected);
    QTemporaryDir home;
    const QDir homeDir(home.path());
    // Both variables are needed: Qt takes the home folder from HOME, but looks up a relocated
    // pictures folder in the user's configuration. Without the second one, the settings of the
    // machine running the test could change the result.
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral(".config"))));
    if (hasPictures)
        QVERIFY(homeDir.mkpath(QStringLiteral("Pictures")));
    QVERIFY(homeDir.mkpath(QStringLiteral("trips/2024")));
    auto settings = std::make_shared<platform::KeyValueStore>(home.filePath(QStringLiteral("user_defaults.json")));
    if (!lastFolder.isEmpty())
        runTask(settings->setString(QString::fromLatin1(host::HostPhotoPicker::lastFolderKey),
                                    homeDir.absoluteFilePath(lastFolder)));
    const auto chooser = host::HostPhotoPicker::dialogChooser(settings);

    // The call returns a task, and the dialog appears as the event loop runs, so it is polled for
    // and the result is collected only after the dialog has been answered.
    auto pick = chooser(false);
    QFileDialog* dialog = nullptr;
    QTRY_VERIFY((dialog = openFileDialog()));
    QCOMPARE(QDir(dialog->directory()).absolutePath(), QDir(homeDir.absoluteFilePath(expected)).absolutePath());
    // The object name that Qt gives the name field in its own file dialog.
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QVERIFY(name);
    QCOMPARE(name->text(), QString());

    // A pick in another folder is where the next one starts.
    QFile photo(homeDir.absoluteFilePath(QStringLiteral("trips/beach.jpg")));
    QVERIFY(photo.open(QIODevice::WriteOnly));
    photo.write("x");
    photo.close();
    dialog->selectFile(photo.fileName());
    // Called by name because QFileDialog declares accept() as protected.
    QMetaObject::invokeMethod(dialog, "accept");
    QCOMPARE(runTask(std::move(pick)), QStringList{photo.fileName()});
    // Polled because the folder may be saved only after the pick itself has been answered. What is
    // kept is the folder, not the file.
    QTRY_COMPARE(settings->getString(QString::fromLatin1(host::HostPhotoPicker::lastFolderKey)).value_or(QString()),
                 homeDir.absoluteFilePath(QStringLiteral("trips")));
    auto next = chooser(true);
    QTRY_VERIFY((dialog = openFileDialog()));
    QCOMPARE(QDir(dialog->directory()).absolutePath(), homeDir.absoluteFilePath(QStringLiteral("trips")));
    // Closing the dialog without a choice gives an empty list, not an error.
    dialog->reject();
    QCOMPARE(runTask(std::move(next)), QStringList());
}

// Three files exist, so the limit of 13 yields 3 and the limit of 2 yields 2.
void TestHostPhotoPicker::picks_data()
{
    QTest::addColumn<bool>("multiple");
    QTest::addColumn<int>("maxCount");
    QTest::addColumn<int>("expected");
    QTest::newRow("several, room for all") << true << 13 << 3;
    QTest::newRow("several, room for two") << true << 2 << 2;
    QTest::newRow("one") << false << 1 << 1;
}

void TestHostPhotoPicker::picks()
{
    QFETCH(bool, multiple);
    QFETCH(int, maxCount);
    QFETCH(int, expected);
    QTemporaryDir dir;
    QStringList files;
    // Each file is closed at the end of its turn, so all three are on disk before the picker looks
    // for them.
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("x");
        files << f.fileName();
    }
    // A file that is not there is never answered.
    files << dir.filePath(QStringLiteral("gone.jpg"));

    platform::testing::FakeHost fake;
    // The scripted chooser offers all four paths whatever the limit, so it is the picker that has
    // to drop the missing file and cut the list to maxCount.
    host::HostPhotoPicker picker(QStringLiteral("granted"), host::HostPhotoPicker::scriptedChooser(files));
    auto served = picker.serve(fake.hostMessenger());
    platform::MethodChannel app(QStringLiteral("com.oakhollow.diary/photo_picker"), fake.appMessenger());
    QCborMap args;
    args.insert(QStringLiteral("source"), QStringLiteral("gallery"));
    args.insert(QStringLiteral("maxCount"), maxCount);
    args.insert(QStringLiteral("multiple"), multiple);
    const QCborArray picked = runTask(app.invokeMethod(QStringLiteral("pickImages"), args)).toArray();
    QCOMPARE(picked.size(), expected);
    // The order of the choice is kept, and a limit takes the first files: with room for two the
    // answer is a.jpg and b.jpg.
    for (int i = 0; i < expected; ++i)
        QCOMPARE(picked.at(i).toString(), files.at(i));
}

void TestHostPhotoPicker::permissionAndKeyboard()
{
    platform::testing::FakeHost fake;
    // The permission answer is fixed at construction and passed on to the app unchanged. No pick
    // is made here, so the script is empty.
    host::HostPhotoPicker picker(QStringLiteral("permanentlyDenied"), host::HostPhotoPicker::scriptedChooser({}));
    auto served = picker.serve(fake.hostMessenger());
    platform::MethodChannel app(QStringLiteral("com.oakhollow.diary/photo_picker"), fake.appMessenger());
    QCOMPARE(runTask(app.invokeMethod(QStringLiteral("requestPermission"))).toString(),
             QStringLiteral("permanentlyDenied"));
    // The answer is awaited, so the host has counted the request by the time the counter is read.
    runTask(app.invokeMethod(QStringLiteral("hideKeyboard")));
    QCOMPARE(picker.keyboardHideRequests(), 1);
}

QTEST_MAIN(TestHostPhotoPicker)
#include "tst_host_photo_picker.moc"

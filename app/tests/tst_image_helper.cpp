/*
 * Checks how ImageHelper stores photos and thumbnails, with a fake host standing in for the native
 * image code. Before a test, init() points the app at a fresh temporary folder, scripts the host's
 * replies and runs ImageHelper::initialize(), since ImageHelper is called through static functions
 * and would carry state over from the test before. A save asks the host for the picture's size,
 * has it compress the picture, takes the resulting file into the images folder and then asks for a
 * second compression for the thumbnail. Tests steer this by replacing a scripted reply, then look
 * at the recorded calls and the files on disk.
 */
#include "util/image_helper.h"

#include "host_channels/native_image_plugin.h"

#include "test_files.h"

#include <QCborMap>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTest>
#include <channels/messenger.h>
#include <locator/service_locator.h>
#include <paths/app_paths.h>
#include <storage/key_value_store.h>
#include <testing/fake_host.h>
#include <testing/file_size_limit.h>

using diary::ImageHelper;
using platform::testing::FakeHost;
using platform::testing::runTask;
using test_files::readFile;
using test_files::writeFile;

namespace {
const QString imageChannel = QStringLiteral("com.oakhollow.diary/native_image");
const QString loggingChannel = QStringLiteral("com.oakhollow.diary/logging");

// A negative width or height leaves its key out of the map, so size(-1, 300) is an answer without
// a width, while size(0, 300) has one that is zero.
QCborMap size(qint64 width, qint64 height) {
    QCborMap map;
    if (width >= 0)
        map.insert(QStringLiteral("width"), width);
    if (height >= 0)
        map.insert(QStringLiteral("height"), height);
    // The same in every answer, so that the cases differ by width and height alone.
    map.insert(QStringLiteral("orientation"), 1);
    return map;
}

// `stem` + "_" + the bytes' digest + `rest`: the name a photo of these bytes is stored under.
QString tagged(const QString& stem, const QByteArray& bytes, const QString& rest) {
    // Sixteen hex digits are the first 8 bytes of the digest. `rest` holds the extension and, for
    // a name already taken, the counter before it: "_1.jpg" gives stem_digest_1.jpg.
    return stem + u'_' +
           QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().left(16)) +
           rest;
}
} // namespace

// The file rules of photos and thumbnails, with a scripted host: it reports a size and
// "compresses" by writing a small file whose text names the call.
class TestImageHelper : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs init() and cleanup() around each test function, and around each data row of
    // one.
    void init();
    void cleanup();
    void scaleAndQuality_data();
    void scaleAndQuality();
    void unmeasurableImageIsNotStored_data();
    void unmeasurableImageIsNotStored();
    void hostErrorIsReportedAndYieldsNone();
    void storedNamesAreUniqueInTheDiary();
    void aNameNeverStandsForOtherBytes();
    void fullDiskStoresNoCutPhoto_data();
    void fullDiskStoresNoCutPhoto();
    void invalidThumbnailsAreFoundAtStart();
    void deletedThumbnailIsInvalidUntilMadeAgain();
    void thumbnailNotWrittenByTheHostStaysInvalid();
    void clearing();
    void namesNeverLeaveTheFolders_data();
    void namesNeverLeaveTheFolders();
    void basenameString();

private:
    // The recorded calls come in the order they were made: for a save that succeeds, first the
    // photo's, then the thumbnail's.
    QList<FakeHost::Call> compressCalls() const {
        return m_host->calls(imageChannel, QStringLiteral("compressImage"));
    }
    // Takes the place of the size reply set in init(), for later saves in the same test.
    void answerSize(QCborValue answer);
    QString picked(const QString& name);

    // Held by pointer so that init() can make a new folder each time; destroying the QTemporaryDir
    // removes the folder with all that the test wrote.
    std::unique_ptr<QTemporaryDir> m_root;
    std::unique_ptr<FakeHost> m_host;
    // Numbers the host's output files, so that a second compression in a test does not write over
    // the first one's file. It runs on across tests, which does no harm as each has its own
    // folder.
    int m_outputs = 0;
};

// The root comes first because the paths used later derive from it, and initialize() comes last
// because it needs the folders, the host and the plugin in place.
void TestImageHelper::init() {
    m_root = std::make_unique<QTemporaryDir>();
    // The data folder is a subfolder of the temporary one, which keeps the host's output and the
    // picker's files outside the app's own data.
    platform::AppPaths::setRoot(m_root->filePath(QStringLiteral("data")));
    m_host = std::make_unique<FakeHost>();
    m_host->serve(imageChannel);
    m_host->serve(loggingChannel);
    m_host->script(loggingChannel, QStringLiteral("logException"),
                   FakeHost::Answer::with(QCborValue(nullptr)));
    // The text written is the input path and the target width, so a test can tell from a file's
    // bytes which call made it: a photo picked at P and scaled to 1080 holds "P 1080".
    m_host->script(
        imageChannel, QStringLiteral("compressImage"),
        FakeHost::Answer::by([this](const platform::MethodCall& call) {
            const QString out = m_root->filePath(QStringLiteral("host/out%1.jpg").arg(++m_outputs));
            writeFile(out, call.argument(QStringLiteral("file")).toString().toUtf8() + " " +
                               QByteArray::number(call.argument(QStringLiteral("targetWidth")).toInteger()));
            return platform::Reply::success(out);
        }));
    // With this default a stored photo is 1080 wide, which storedNamesAreUniqueInTheDiary() relies
    // on to work out a name in advance.
    answerSize(size(4032, 3024));
    platform::Messenger::setAppDefault(m_host->appMessenger());
    // What start-up's composition root registers.
    platform::ServiceLocator::instance().registerSingleton(std::make_shared<diary::NativeImagePlugin>(), "NativeImagePlugin");
    // Clears the name check a test may have installed; without this, the one from
    // storedNamesAreUniqueInTheDiary() would stay in force for the tests after it.
    ImageHelper::setNameInUse({});
    ImageHelper::initialize();
}

// Goes from the user to the used: the default messenger belongs to the host, and the host's
// compress script writes under m_root, so each is let go before what it depends on.
void TestImageHelper::cleanup() {
    platform::Messenger::setAppDefault(nullptr);
    m_host.reset();
    m_root.reset();
}

void TestImageHelper::answerSize(QCborValue answer) {
    m_host->script(imageChannel, QStringLiteral("getImageProperties"),
                   FakeHost::Answer::with(std::move(answer)));
}

// The name may hold a subfolder, as in "camera1/IMG_0001.jpg". The fake host writes the path it
// was given and not the file's content, so two picks lead to different stored bytes when their
// paths differ.
QString TestImageHelper::picked(const QString& name) {
    const QString path = m_root->filePath(QStringLiteral("picker/") + name);
    writeFile(path, "picked " + name.toUtf8());
    return path;
}

// Columns: the size the host reports, the size asked for the photo, and the height asked for a
// thumbnail 100 wide.
void TestImageHelper::scaleAndQuality_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QSize>("photo");
    QTest::addColumn<int>("thumbnailHeight");
    // The longer side is brought to 1080: 3024 * 1080 / 4032 = 810. The thumbnail's height is 100
    // * 3024 / 4032 = 75.
    QTest::newRow("4032x3024") << QSize(4032, 3024) << QSize(1080, 810) << 75;
    // The photo's side is cut, the thumbnail's is rounded: 1080 * 1080 / 1920 = 607.5 becomes 607,
    // while 100 * 1920 / 1080 = 177.8 becomes 178.
    QTest::newRow("1080x1920") << QSize(1080, 1920) << QSize(607, 1080) << 178;
    QTest::newRow("800x600 kept") << QSize(800, 600) << QSize(800, 600) << 75;
    QTest::newRow("exactly 1080 kept") << QSize(1080, 700) << QSize(1080, 700) << 65;
    // One pixel over the limit is enough to scale: 700 * 1080 / 1081 = 699.4 gives 699. The row
    // above, at the limit itself, keeps its size.
    QTest::newRow("1081 scaled") << QSize(1081, 700) << QSize(1080, 699) << 65;
    // A small photo is not enlarged, but its thumbnail is still asked for at width 100: 100 * 1 /
    // 8 = 12.5, rounded to 13.
    QTest::newRow("half rounds up") << QSize(8, 1) << QSize(8, 1) << 13;
}

void TestImageHelper::scaleAndQuality() {
    QFETCH(QSize, size);
    QFETCH(QSize, photo);
    QFETCH(int, thumbnailHeight);
    // The leading :: is needed because the fetched variable `size` hides the helper function of
    // the same name.
    answerSize(::size(size.width(), size.height()));

    const auto stored =
        runTask(ImageHelper::saveImageToInternalStorage(picked(QStringLiteral("IMG_7.HEIC"))));
    QVERIFY(stored);
    // The digest in the name is that of the stored, compressed bytes and not of the picked file.
    // The extension is kept as it was picked.
    QCOMPARE(*stored, ImageHelper::getImagePath(tagged("IMG_7", readFile(*stored), ".HEIC")));

    const auto calls = compressCalls();
    QCOMPARE(calls.size(), 2);
    const auto& photoCall = calls[0];
    // Pins the whole set of keys, so an argument added to or dropped from the call fails here even
    // if the values below still match.
    QCOMPARE(photoCall.arguments.toMap().keys().size(), 5);
    QCOMPARE(photoCall.arguments.toMap().value(QStringLiteral("quality")).toInteger(), 85);
    QCOMPARE(photoCall.arguments.toMap().value(QStringLiteral("percentage")).toInteger(), 70);
    QCOMPARE(photoCall.arguments.toMap().value(QStringLiteral("targetWidth")).toInteger(), photo.width());
    QCOMPARE(photoCall.arguments.toMap().value(QStringLiteral("targetHeight")).toInteger(), photo.height());
    // The thumbnail is made from the stored photo (the host measures it with the same answer here).
    const auto& thumbnailCall = calls[1];
    // The input is the diary's own copy, so a thumbnail can be made again later without the picked
    // file.
    QCOMPARE(thumbnailCall.arguments.toMap().value(QStringLiteral("file")).toString(), *stored);
    QCOMPARE(thumbnailCall.arguments.toMap().value(QStringLiteral("quality")).toInteger(), 95);
    QCOMPARE(thumbnailCall.arguments.toMap().value(QStringLiteral("targetWidth")).toInteger(), 100);
    QCOMPARE(thumbnailCall.arguments.toMap().value(QStringLiteral("targetHeight")).toInteger(),
             thumbnailHeight);

    // The trailing width shows that the stored file came from the first call, and the next check
    // that the thumbnail came from the second.
    QVERIFY(readFile(*stored).endsWith(" " + QByteArray::number(photo.width())));
    QCOMPARE(readFile(ImageHelper::getThumbnailSync(*stored)), stored->toUtf8() + " 100");
    QVERIFY(ImageHelper::hasValidThumbnail(QStringLiteral("IMG_7.HEIC")));
    // The host's files are taken, not left behind.
    QCOMPARE(QDir(m_root->filePath(QStringLiteral("host"))).entryList(QDir::Files), QStringList());
}

// Answers that give no usable size: a zero side, a missing key, and a null reply in place of a
// map.
void TestImageHelper::unmeasurableImageIsNotStored_data() {
    QTest::addColumn<QCborValue>("answer");
    QTest::newRow("width 0") << QCborValue(size(0, 300));
    QTest::newRow("height 0") << QCborValue(size(300, 0));
    QTest::newRow("no width") << QCborValue(size(-1, 300));
    QTest::newRow("no answer") << QCborValue(nullptr);
}

void TestImageHelper::unmeasurableImageIsNotStored() {
    QFETCH(QCborValue, answer);
    answerSize(answer);
    QCOMPARE(runTask(ImageHelper::saveImageToInternalStorage(picked(QStringLiteral("a.jpg")))),
             std::optional<QString>());
    // The size is judged before the host is asked to compress, so there is no output file to clean
    // up.
    QCOMPARE(compressCalls().size(), 0);
    QCOMPARE(QDir(ImageHelper::getOrCreateImagesDirectoryPath()).entryList(QDir::Files), QStringList());
    // The thumbnails folder is found through the path of a thumbnail, which need not exist for
    // that.
    QCOMPARE(QDir(QFileInfo(ImageHelper::getThumbnailSync(QStringLiteral("a.jpg"))).absolutePath())
                 .entryList(QDir::Files),
             QStringList());
}

void TestImageHelper::hostErrorIsReportedAndYieldsNone() {
    m_host->script(imageChannel, QStringLiteral("compressImage"), FakeHost::Answer::error("E", "no memory"));
    QCOMPARE(runTask(ImageHelper::saveImageToInternalStorage(picked(QStringLiteral("a.jpg")))),
             std::optional<QString>());
    // The report is waited for, since it may reach the host after the save has already returned.
    QVERIFY(platform::testing::waitUntil(
        [&] { return m_host->calls(loggingChannel, QStringLiteral("logException")).size() == 1; }));
    QVERIFY(m_host->calls(loggingChannel)[0]
                .arguments.toMap()
                .value(QStringLiteral("message"))
                .toString()
                .contains(QStringLiteral("no memory")));
    QVERIFY(!m_host->calls(loggingChannel)[0].arguments.toMap().contains(QStringLiteral("errorId")));

    // A missing handler is a fault of the build, not of the photo: it reaches the caller.
    m_host->script(imageChannel, QStringLiteral("compressImage"), FakeHost::Answer::notImplemented());
    // This exception must come out of the save itself, unlike the host error above, which was
    // turned into an empty result.
    QVERIFY_THROWS_EXCEPTION(
        platform::MissingPluginException,
        runTask(ImageHelper::saveImageToInternalStorage(picked(QStringLiteral("b.jpg")))));
}

void TestImageHelper::storedNamesAreUniqueInTheDiary() {
    const QString first = *runTask(ImageHelper::saveImageToInternalStorage(picked(QStringLiteral("a.jpg"))));
    const QByteArray firstBytes = readFile(first);

    // A photo with a name already stored, even one whose thumbnail was deleted, gets a new name
    // and leaves the first as it was.
    ImageHelper::deleteThumbnailForImage(first);
    // The same path and width make the host write the same bytes, so the digest cannot tell the
    // two apart and a counter has to.
    const QString second = *runTask(ImageHelper::saveImageToInternalStorage(picked(QStringLiteral("a.jpg"))));
    QCOMPARE(readFile(second), firstBytes); // the same bytes, so the same digest
    QCOMPARE(QFileInfo(first).fileName(), tagged("a", firstBytes, ".jpg"));
    QCOMPARE(QFileInfo(second).fileName(), tagged("a", firstBytes, "_1.jpg"));
    QCOMPARE(readFile(first), firstBytes);
    // The second save made a thumbnail for its own name, which must not make the first photo's
    // deleted one count as present.
    QVERIFY(!ImageHelper::hasValidThumbnail(first));

    // A name an entry holds whose file is not here (yet) is taken too.
    const QString thirdPicked = picked(QStringLiteral("b.jpg"));
    const QString held = tagged("b", thirdPicked.toUtf8() + " 1080", ".jpg");
    // No file of this name exists, so only this check can tell the save that it is taken.
    ImageHelper::setNameInUse([held](const QString& name) { return name == held; });
    const QString third = *runTask(ImageHelper::saveImageToInternalStorage(thirdPicked));
    QCOMPARE(QFileInfo(third).fileName(), tagged("b", readFile(third), "_1.jpg"));

    // Commas would split the stored "images" value; a hidden file is never listed in the backup.
    const QString fourth =
        *runTask(ImageHelper::saveImageToInternalStorage(picked(QStringLiteral("x,y.jpg"))));
    // The comma becomes an underscore, so a list of names joined by commas can be split again.
    QCOMPARE(QFileInfo(fourth).fileName(), tagged("x_y", readFile(fourth), ".jpg"));
    const QString fifth =
        *runTask(ImageHelper::saveImageToInternalStorage(picked(QStringLiteral(".hidden.jpg"))));
    // The leading dot becomes an underscore, which keeps the stored file from being hidden.
    QCOMPARE(QFileInfo(fifth).fileName(), tagged("_hidden", readFile(fifth), ".jpg"));
    QCOMPARE(ImageHelper::getImagesBasenameString({first, second, third, fourth}),
             QStringList({QFileInfo(first).fileName(), QFileInfo(second).fileName(), QFileInfo(third).fileName(),
                          QFileInfo(fourth).fileName()})
                 .join(u','));
}

// Both sizes are above the 4096-byte limit the test sets; the smaller is 1904 bytes over it.
void TestImageHelper::fullDiskStoresNoCutPhoto_data() {
    QTest::addColumn<int>("photoSize");
    QTest::newRow("cut in the buffered tail") << 6000;
    QTest::newRow("cut in one large write") << 40000;
}

// The diary's copy of a picked photo is there whole or not at all, and the failure says why.
void TestImageHelper::fullDiskStoresNoCutPhoto() {
    QFETCH(int, photoSize);
    const QString compressed = m_root->filePath(QStringLiteral("host/compressed.jpg"));
    // Written, like the picked file, before the limit applies, so that only the app's own copy can
    // hit it.
    writeFile(compressed, QByteArray(photoSize, 'p'));
    m_host->script(imageChannel, QStringLiteral("compressImage"), FakeHost::Answer::with(compressed));
    const QString photo = picked(QStringLiteral("a.jpg"));
    QString failure;
    {
        // The limit holds for this block alone; the save further down needs it lifted.
        platform::testing::FileSizeLimit full(4096);
        QVERIFY(full.isSet());
        try {
            runTask(ImageHelper::saveImageToInternalStorage(photo));
        } catch (const platform::StoreWriteError& e) {
            failure = QString::fromUtf8(e.what());
        }
    }
    // The text is the system's own for a write beyond the file size limit. If the save did not
    // throw, `failure` is still empty and this fails too.
    QVERIFY2(failure.contains(QStringLiteral("File too large")), qPrintable(failure));
    // Hidden files are listed as well, so a partly written file under a dotted name would be
    // noticed.
    QCOMPARE(QDir(ImageHelper::getOrCreateImagesDirectoryPath()).entryList(QDir::Files | QDir::Hidden),
             QStringList());

    // With room again, the same pick stores the photo whole.
    const auto stored = runTask(ImageHelper::saveImageToInternalStorage(photo));
    QVERIFY(stored);
    // The script hands out the same compressed file both times, so this also shows that the failed
    // save left it in place.
    QCOMPARE(readFile(*stored), QByteArray(photoSize, 'p'));
}

void TestImageHelper::aNameNeverStandsForOtherBytes() {
    // A picture backed up, the data deleted from the phone, then another camera's picture with
    // the same name: the backup's photo of that name must stay the first picture.
    const auto save = [this](const QString& path) {
        return QFileInfo(*runTask(ImageHelper::saveImageToInternalStorage(picked(path)))).fileName();
    };
    const QString first = save(QStringLiteral("camera1/IMG_0001.jpg"));
    // With the folder emptied, no file is left to show that the name was used. Only the digest
    // keeps the next picture from getting it.
    ImageHelper::deleteImageData();
    const QString other = save(QStringLiteral("camera2/IMG_0001.jpg"));
    QVERIFY(other != first);
    QVERIFY(other.startsWith(QStringLiteral("IMG_0001_")));
    QVERIFY(other.endsWith(QStringLiteral(".jpg")));

    // The same picture again may take its old name: the bytes behind it are the same.
    ImageHelper::deleteImageData();
    QCOMPARE(save(QStringLiteral("camera1/IMG_0001.jpg")), first);
}

void TestImageHelper::invalidThumbnailsAreFoundAtStart() {
    const QString images = ImageHelper::getOrCreateImagesDirectoryPath();
    const QString thumbnails = QFileInfo(ImageHelper::getThumbnailSync(QStringLiteral("x"))).absolutePath();
    writeFile(images + QStringLiteral("/with.jpg"), "p");
    writeFile(thumbnails + QStringLiteral("/with.jpg"), "t");
    writeFile(images + QStringLiteral("/without.jpg"), "p");
    writeFile(images + QStringLiteral("/sub/nested.jpg"), "p"); // subfolders are not photos
    writeFile(thumbnails + QStringLiteral("/orphan.jpg"), "t");

    // init() has already run this over empty folders; the second run is the start that finds the
    // files written above.
    ImageHelper::initialize();
    // The photo without a thumbnail is reported by its full path. The thumbnail without a photo
    // and the nested file are not.
    QCOMPARE(ImageHelper::invalidImagePaths(), QSet<QString>{images + QStringLiteral("/without.jpg")});
    QVERIFY(ImageHelper::hasValidThumbnail(QStringLiteral("with.jpg")));
    QVERIFY(!ImageHelper::hasValidThumbnail(QStringLiteral("without.jpg")));
    QVERIFY(!ImageHelper::hasValidThumbnail(images + QStringLiteral("/without.jpg")));
    // Nothing is repaired at start.
    QCOMPARE(compressCalls().size(), 0);
    QVERIFY(!QFileInfo::exists(thumbnails + QStringLiteral("/without.jpg")));
}

void TestImageHelper::deletedThumbnailIsInvalidUntilMadeAgain() {
    const QString photo = *runTask(ImageHelper::saveImageToInternalStorage(picked(QStringLiteral("a.jpg"))));
    const QString thumbnail = ImageHelper::getThumbnailSync(photo);
    QVERIFY(QFileInfo::exists(thumbnail));

    ImageHelper::deleteThumbnailForImage(photo);
    QVERIFY(!QFileInfo::exists(thumbnail));
    QVERIFY(QFileInfo::exists(photo));
    const QString name = QFileInfo(photo).fileName();
    QVERIFY(!ImageHelper::hasValidThumbnail(name));
    // The size is that of the photo's file, found by bare name, and does not need a thumbnail.
    QCOMPARE(ImageHelper::getImageSize(name), QFileInfo(photo).size());

    QCOMPARE(runTask(ImageHelper::createThumbnail(photo)), std::optional<QString>(thumbnail));
    QVERIFY(ImageHelper::hasValidThumbnail(name));
    // An existing thumbnail is handed back without asking the host.
    const auto calls = compressCalls().size();
    QCOMPARE(runTask(ImageHelper::createThumbnail(photo)), std::optional<QString>(thumbnail));
    QCOMPARE(compressCalls().size(), calls);
}

void TestImageHelper::thumbnailNotWrittenByTheHostStaysInvalid() {
    const QString photo = ImageHelper::getImagePath(QStringLiteral("p.jpg"));
    writeFile(photo, "p");
    m_host->script(imageChannel, QStringLiteral("compressImage"),
                   FakeHost::Answer::with(m_root->filePath(QStringLiteral("nowhere.jpg"))));
    // The host reports success but names a file that does not exist, so the result must depend on
    // the file and not on the reply.
    QCOMPARE(runTask(ImageHelper::createThumbnail(photo)), std::optional<QString>());
    QVERIFY(!ImageHelper::hasValidThumbnail(QStringLiteral("p.jpg")));
    QVERIFY(!QFileInfo::exists(ImageHelper::getThumbnailSync(photo)));
}

void TestImageHelper::clearing() {
    const QString a = *runTask(ImageHelper::saveImageToInternalStorage(picked(QStringLiteral("a.jpg"))));
    const QString b = *runTask(ImageHelper::saveImageToInternalStorage(picked(QStringLiteral("b.jpg"))));
    // Both folders are noted while the photo is there, to be looked at after they are cleared.
    const QString images = QFileInfo(a).absolutePath();
    const QString thumbnails = QFileInfo(ImageHelper::getThumbnailSync(a)).absolutePath();

    // Without thumbnails the photos are shown in full.
    ImageHelper::clearThumbnailFolder();
    QCOMPARE(QDir(thumbnails).entryList(QDir::Files), QStringList());
    QVERIFY(!ImageHelper::hasValidThumbnail(a));
    QVERIFY(!ImageHelper::hasValidThumbnail(b));

    ImageHelper::clearImagesFolder();
    // This removes the folder itself, so the next save has to create it again; deleteImageData()
    // further down leaves both folders in place, empty.
    QVERIFY(!QFileInfo::exists(images));
    // Saving still works afterwards.
    QVERIFY(runTask(ImageHelper::saveImageToInternalStorage(picked(QStringLiteral("c.jpg")))));

    ImageHelper::deleteImageData();
    QVERIFY(QFileInfo(images).isDir());
    QVERIFY(QFileInfo(thumbnails).isDir());
    QCOMPARE(QDir(images).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    QCOMPARE(QDir(thumbnails).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList());
    // The photos marked by clearThumbnailFolder() are gone, so their marks must be gone as well.
    QCOMPARE(ImageHelper::invalidImagePaths(), QSet<QString>());
}

// Only the part after the last slash counts. When that part is empty, is "..", or holds a
// backslash, there is no path at all.
void TestImageHelper::namesNeverLeaveTheFolders_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected"); // under the images folder; empty: no path at all
    QTest::newRow("bare") << "a.jpg"
                          << "a.jpg";
    QTest::newRow("full path") << "/old/app/Documents/a.jpg"
                               << "a.jpg";
    QTest::newRow("climbing") << "../../../etc/passwd"
                              << "passwd";
    QTest::newRow("dot dot") << ".."
                             << "";
    QTest::newRow("ends in dot dot") << "a/.."
                                     << "";
    QTest::newRow("folder") << "a/"
                            << "";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("backslashes") << "..\\..\\x.jpg"
                                 << "";
}

void TestImageHelper::namesNeverLeaveTheFolders() {
    QFETCH(QString, name);
    QFETCH(QString, expected);
    const QString images = ImageHelper::getOrCreateImagesDirectoryPath();
    const QString thumbnails = QFileInfo(ImageHelper::getThumbnailSync(QStringLiteral("x"))).absolutePath();
    // Qt treats a null and an empty string as equal here, so either stands for "no path".
    QCOMPARE(ImageHelper::getImagePath(name), expected.isEmpty() ? QString() : images + u'/' + expected);
    QCOMPARE(ImageHelper::getThumbnailSync(name),
             expected.isEmpty() ? QString() : thumbnails + u'/' + expected);

    // Deleting a thumbnail by such a name touches nothing outside.
    const QString outside = m_root->filePath(QStringLiteral("data/media/keep.jpg"));
    writeFile(outside, "k");
    // Ends in keep.jpg after a step upwards, so a path joined without reducing it to its last part
    // could reach the file outside.
    ImageHelper::deleteThumbnailForImage(name + QStringLiteral("/../keep.jpg"));
    ImageHelper::deleteThumbnailForImage(QStringLiteral("../keep.jpg"));
    QVERIFY(QFileInfo::exists(outside));
}

void TestImageHelper::basenameString() {
    QCOMPARE(
        ImageHelper::getImagesBasenameString({QStringLiteral("/a/b/one.jpg"), QStringLiteral("/c/two.png")}),
        QStringLiteral("one.jpg,two.png"));
    // An entry without photos gives an empty string, with no stray comma.
    QCOMPARE(ImageHelper::getImagesBasenameString({}), QString());
}

QTEST_MAIN(TestImageHelper)
#include "tst_image_helper.moc"

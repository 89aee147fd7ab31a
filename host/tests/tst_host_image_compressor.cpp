/*
 * Sends generated JPEG files through the app's image helper, over a messenger pair, to the host's
 * compressor and checks what ends up in the app's storage. Each test gets a fresh root folder,
 * messenger pair and compressor from init, and cleanup takes them down again. A test makes a
 * picture, has the helper store it, then reads the stored photo and its thumbnail back from disk.
 * Exceptions that the app logs are gathered at the host's end of the logging channel, so a test
 * can tell a quiet success from a reported failure. The last test skips the helper and calls the
 * host's channel directly.
 */
#include "host_image_compressor.h"
#include "util/image_helper.h"
#include "host_channels/native_image_plugin.h"

#include <QDir>
#include <QImageReader>
#include <QLinearGradient>
#include <QPainter>
#include <QRegularExpression>
#include <QTest>
#include <channels/messenger.h>
#include <locator/service_locator.h>
#include <paths/app_paths.h>
#include <testing/fake_host.h>

using diary::ImageHelper;
using platform::testing::runTask;

// Photos go through the real compressor: the app's image helper on one end of the messenger,
// the host's compressor on the other.
class TestHostImageCompressor : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void largePhotoIsStoredScaledWithItsThumbnail();
    void storedSizes_data();
    void storedSizes();
    void samePickedNameKeepsTheFirstPhoto();
    void unreadableFileIsReportedAndNotStored();
    void invalidArgumentsAreRefused();

private:
    // Returns an empty path if the picture cannot be written. The folder is named after the size,
    // so a.jpg at 600x400 and a.jpg at 400x600 are two files with the same name.
    QString makeJpeg(const QString& name, QSize size);
    // The files still lying in the compressor's output folder; a folder that does not exist gives
    // an empty list too.
    QStringList hostOutput() const;

    std::unique_ptr<QTemporaryDir> m_root;
    std::unique_ptr<platform::MessengerPair> m_messengers;
    std::unique_ptr<host::HostImageCompressor> m_compressor;
    std::unique_ptr<platform::MethodChannel> m_logging;
    // The messages of the logException calls since the last init.
    QList<QString> m_reports;
};

// Runs before each test function and before each data row. The root is set first, so that the
// parts made afterwards work inside the temporary folder.
void TestHostImageCompressor::init() {
    m_root = std::make_unique<QTemporaryDir>();
    platform::AppPaths::setRoot(m_root->path());
    m_messengers = std::make_unique<platform::MessengerPair>();
    // Must come before NativeImagePlugin is made below, which is handed no messenger of its own.
    platform::Messenger::setAppDefault(m_messengers->app.get());
    m_compressor = std::make_unique<host::HostImageCompressor>(m_messengers->host.get());
    m_reports.clear();
    m_logging = std::make_unique<platform::MethodChannel>(QStringLiteral("com.oakhollow.diary/logging"),
                                                          m_messengers->host.get());
    // The handler holds this and writes to m_reports, which init has just emptied. Calls other
    // than logException are answered with null as well, but leave no trace.
    m_logging->setSyncMethodCallHandler([this](const platform::MethodCall& call) -> QCborValue {
        if (call.method == QLatin1String("logException"))
            m_reports << call.argument(QStringLiteral("message")).toString();
        return QCborValue(nullptr);
    });
    // What the app's composition root registers.
    platform::ServiceLocator::instance().registerSingleton(std::make_shared<diary::NativeImagePlugin>(),
                                                           "NativeImagePlugin");
    ImageHelper::initialize();
}

// Also runs after a failed test. The default pointer is cleared first, then the channel and the
// compressor go before the messenger pair whose host end they were given; the folder goes last.
void TestHostImageCompressor::cleanup() {
    platform::Messenger::setAppDefault(nullptr);
    m_logging.reset();
    m_compressor.reset();
    m_messengers.reset();
    m_root.reset();
}

// A picture with detail everywhere, so that scaling and compression have work to do.
QString TestHostImageCompressor::makeJpeg(const QString& name, QSize size) {
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, size.width(), size.height());
    gradient.setColorAt(0, QColor(0x20, 0x60, 0xC0));
    gradient.setColorAt(1, QColor(0xF0, 0xB0, 0x40));
    painter.fillRect(image.rect(), gradient);
    painter.setBrush(Qt::white);
    // The remainders keep each centre inside the picture at small sizes: at 50x50 the second
    // circle is centred on (47, 11) with radius 3. At 4032 wide the radius is 136.
    for (int i = 0; i < 40; ++i)
        painter.drawEllipse(QPoint((i * 97) % size.width(), (i * 61) % size.height()), size.width() / 30 + 2,
                            size.width() / 30 + 2);
    // Painting has to be finished before the image is saved.
    painter.end();
    const QString dir = m_root->filePath(QStringLiteral("picked/") + QString::number(size.width()) + u'x' +
                                         QString::number(size.height()));
    QDir().mkpath(dir);
    const QString path = dir + u'/' + name;
    if (!image.save(path, "JPEG", 95))
        return {};
    return path;
}

QStringList TestHostImageCompressor::hostOutput() const {
    return QDir(m_compressor->outputDirectory()).entryList(QDir::Files);
}

void TestHostImageCompressor::largePhotoIsStoredScaledWithItsThumbnail() {
    const QString picked = makeJpeg(QStringLiteral("IMG_0001.JPG"), QSize(4032, 3024));
    QVERIFY(!picked.isEmpty());

    const auto stored = runTask(ImageHelper::saveImageToInternalStorage(picked), 30000);
    QVERIFY(stored);
    // The picked name, marked with its bytes so that no later picture takes it.
    const QString name = QFileInfo(*stored).fileName();
    QVERIFY2(QRegularExpression(QStringLiteral("^IMG_0001_[0-9a-f]{16}\\.JPG$")).match(name).hasMatch(), qPrintable(name));
    QCOMPARE(*stored, ImageHelper::getImagePath(name));

    QImageReader photo(*stored);
    // The longer side comes down to 1080: 4032 to 1080 is a factor of 0.268, and 3024 becomes 810.
    // The thumbnail is 100 wide with the height in proportion, 75.
    QCOMPARE(photo.size(), QSize(1080, 810));
    QCOMPARE(photo.format(), QByteArray("jpeg"));
    QImageReader thumbnail(ImageHelper::getThumbnailSync(*stored));
    QCOMPARE(thumbnail.size(), QSize(100, 75));
    QVERIFY(ImageHelper::hasValidThumbnail(name));
    // Recompressed at 85: far smaller than the picked file; the picked file is left alone.
    QVERIFY(QFileInfo(*stored).size() < QFileInfo(picked).size() / 4);
    QVERIFY(QFileInfo::exists(picked));
    // The host's copies are gone once the app has taken them.
    QCOMPARE(hostOutput(), QStringList());
    // A stored photo must not leave a logged exception behind.
    QCOMPARE(m_reports, QList<QString>());
}

void TestHostImageCompressor::storedSizes_data() {
    QTest::addColumn<QSize>("picked");
    QTest::addColumn<QSize>("photo");
    QTest::addColumn<QSize>("thumbnail");
    // The photo is bound by its longer side, the thumbnail by its width. 1920 becomes 1080 and
    // 1080 becomes 607.5, stored as 607; the thumbnail is 100 wide and about 177.8 high, stored as
    // 178.
    QTest::newRow("portrait") << QSize(1080, 1920) << QSize(607, 1080) << QSize(100, 178);
    // A photo within the limit is not enlarged.
    QTest::newRow("small keeps its size") << QSize(800, 600) << QSize(800, 600) << QSize(100, 75);
    // One pixel too many is enough to scale: 500 * 1080 / 1081 is 499.5, stored as 499.
    QTest::newRow("one over") << QSize(1081, 500) << QSize(1080, 499) << QSize(100, 46);
}

void TestHostImageCompressor::storedSizes() {
    QFETCH(QSize, picked);
    QFETCH(QSize, photo);
    QFETCH(QSize, thumbnail);
    const auto stored =
        runTask(ImageHelper::saveImageToInternalStorage(makeJpeg(QStringLiteral("p.jpg"), picked)));
    QVERIFY(stored);
    QCOMPARE(QImageReader(*stored).size(), photo);
    QCOMPARE(QImageReader(ImageHelper::getThumbnailSync(*stored)).size(), thumbnail);
}

// Both pictures are picked as a.jpg but differ in content, so the mark taken from their bytes has
// to give them different stored names.
void TestHostImageCompressor::samePickedNameKeepsTheFirstPhoto() {
    const auto first =
        runTask(ImageHelper::saveImageToInternalStorage(makeJpeg(QStringLiteral("a.jpg"), {600, 400})));
    QVERIFY(first);
    QFile file(*first);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray firstBytes = file.readAll();
    // Closed so that the second open starts reading from the beginning of the file again.
    file.close();

    // Another photo that the picker happens to give the same name.
    const auto second =
        runTask(ImageHelper::saveImageToInternalStorage(makeJpeg(QStringLiteral("a.jpg"), {400, 600})));
    QVERIFY(second);
    QVERIFY(QFileInfo(*second).fileName() != QFileInfo(*first).fileName());
    QVERIFY(QFileInfo(*second).fileName().startsWith(QStringLiteral("a_")));
    QCOMPARE(QImageReader(*second).size(), QSize(400, 600));
    // The first photo must be byte for byte the same after the second was stored, and each keeps a
    // thumbnail of its own shape: 100x67 for 600x400, 100x150 for 400x600.
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), firstBytes);
    QCOMPARE(QImageReader(ImageHelper::getThumbnailSync(*first)).size(), QSize(100, 67));
    QCOMPARE(QImageReader(ImageHelper::getThumbnailSync(*second)).size(), QSize(100, 150));
}

// The name says JPEG but the content is plain text, so the failure can only show once the file is
// read. The helper then gives an empty optional instead of throwing.
void TestHostImageCompressor::unreadableFileIsReportedAndNotStored() {
    const QString picked = m_root->filePath(QStringLiteral("notes.jpg"));
    QFile text(picked);
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("not a picture");
    text.close();

    QCOMPARE(runTask(ImageHelper::saveImageToInternalStorage(picked)), std::optional<QString>());
    QCOMPARE(QDir(ImageHelper::getOrCreateImagesDirectoryPath()).entryList(QDir::Files), QStringList());
    // The report travels over the messenger and may arrive after the helper has finished, hence
    // the retrying compare.
    QTRY_COMPARE(m_reports.size(), 1);
}

// Speaks to the channel from the app's end without the helper, because the arguments have to be
// chosen by hand. File, quality and height are usable; only the width of 0 is wrong.
void TestHostImageCompressor::invalidArgumentsAreRefused() {
    platform::MethodChannel channel(QStringLiteral("com.oakhollow.diary/native_image"),
                                    m_messengers->app.get());
    QCborMap arguments;
    arguments.insert(QStringLiteral("file"), makeJpeg(QStringLiteral("x.jpg"), {50, 50}));
    arguments.insert(QStringLiteral("quality"), 85);
    arguments.insert(QStringLiteral("targetWidth"), 0);
    arguments.insert(QStringLiteral("targetHeight"), 10);
    // The host's refusal comes out of runTask as an exception. The line after the call is reached
    // only if the host accepted the width.
    try {
        runTask(channel.invokeMethod(QStringLiteral("compressImage"), arguments));
        QFAIL("a zero width was accepted");
    } catch (const platform::PlatformException& e) {
        QCOMPARE(e.code, QStringLiteral("invalid_arguments"));
    }
    // A refused call must not leave a file behind either.
    QCOMPARE(hostOutput(), QStringList());
}

QTEST_MAIN(TestHostImageCompressor)
#include "tst_host_image_compressor.moc"

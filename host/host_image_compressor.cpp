#include "host_image_compressor.h"

#include <QBuffer>
#include <QCborMap>
#include <QDir>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QThreadPool>
#include <QUuid>
#include <algorithm>
#include <async/run_in_pool.h>
#include <paths/app_paths.h>
#include <storage/atomic_file.h>

namespace host {

namespace {

// What a worker hands back to the UI thread: a value or an error reply.
struct Outcome {
    QCborValue value;
    QString errorCode;
    QString errorMessage;

    static Outcome error(QString code, QString message) {
        return {QCborValue(nullptr), std::move(code), std::move(message)};
    }
};

bool isQuarterTurned(const QImageReader& reader) {
    return reader.transformation() & QImageIOHandler::TransformationRotate90;
}

// Width and height as shown, after the orientation the file records.
Outcome measure(const QString& file) {
    QImageReader reader(file);
    reader.setAutoTransform(true);
    QSize size = reader.size();
    if (!size.isValid())
        return Outcome::error(QStringLiteral("decode_failed"), reader.errorString());
    if (isQuarterTurned(reader))
        size.transpose();
    QCborMap map;
    map.insert(QStringLiteral("width"), size.width());
    map.insert(QStringLiteral("height"), size.height());
    return {map, {}, {}};
}

Outcome compress(const QString& file, int quality, QSize target, const QString& outputDirectory) {
    QImageReader reader(file);
    reader.setAutoTransform(true);
    if (!reader.size().isValid())
        return Outcome::error(QStringLiteral("decode_failed"), reader.errorString());
    // The scaled size applies before the orientation is undone.
    reader.setScaledSize(isQuarterTurned(reader) ? target.transposed() : target);
    QImage image = reader.read();
    if (image.isNull())
        return Outcome::error(QStringLiteral("decode_failed"), reader.errorString());
    if (image.size() != target)
        image = image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (image.hasAlphaChannel()) {
        // JPEG has no transparency: what was see-through shows white.
        QImage flat(image.size(), QImage::Format_RGB32);
        flat.fill(Qt::white);
        QPainter(&flat).drawImage(0, 0, image);
        image = flat;
    }

    if (!QDir().mkpath(outputDirectory))
        return Outcome::error(QStringLiteral("write_failed"),
                              QStringLiteral("cannot create ") + outputDirectory);
    const QString path =
        QDir(outputDirectory)
            .filePath(QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".jpg"));
    // Encoded in memory first: the file is then written whole or not at all.
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QBuffer::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    if (!writer.write(image))
        return Outcome::error(QStringLiteral("write_failed"), writer.errorString());
    int error = 0;
    if (const QString why = platform::writeFileAtomically(path, encoded, 0600, &error); !why.isEmpty()) {
        // A full disk is named as such, so that the app can tell the user why.
        if (platform::isNoSpaceError(error))
            return Outcome::error(QStringLiteral("no_space"),
                                  QStringLiteral("no space left on the disk: ") + why);
        return Outcome::error(QStringLiteral("write_failed"), why);
    }
    return {path, {}, {}};
}

// Runs `work` on the thread pool and resumes on the UI thread with its outcome.
QCoro::Task<QCborValue> offThread(std::function<Outcome()> work) {
    const Outcome outcome = co_await platform::runInPool<Outcome>(*QThreadPool::globalInstance(), std::move(work));
    if (!outcome.errorCode.isEmpty())
        throw platform::PlatformException(outcome.errorCode, outcome.errorMessage);
    co_return outcome.value;
}

QString requireText(const platform::MethodCall& call, const char* key) {
    const QCborValue v = call.argument(QString::fromLatin1(key));
    if (!v.isString() || v.toString().isEmpty())
        throw platform::PlatformException(QStringLiteral("invalid_arguments"),
                                          QStringLiteral("\"%1\" must be a path").arg(QLatin1String(key)));
    return v.toString();
}

int requireInt(const platform::MethodCall& call, const char* key, int min, int max) {
    const QCborValue v = call.argument(QString::fromLatin1(key));
    if (!v.isInteger() || v.toInteger() < min || v.toInteger() > max)
        throw platform::PlatformException(QStringLiteral("invalid_arguments"),
                                          QStringLiteral("\"%1\" must be a whole number from %2 to %3")
                                              .arg(QLatin1String(key))
                                              .arg(min)
                                              .arg(max));
    return int(v.toInteger());
}

// The work is built before it is awaited: GCC 12 can destroy a temporary of a co_await
// expression twice.
QCoro::Task<QCborValue> handle(platform::MethodCall call, QString outputDirectory) {
    std::function<Outcome()> work;
    if (call.method == QLatin1String("getImageProperties")) {
        const QString file = requireText(call, "file");
        work = [file] { return measure(file); };
    } else if (call.method == QLatin1String("compressImage")) {
        const QString file = requireText(call, "file");
        const int quality = requireInt(call, "quality", 0, 100);
        // Far above any photo the app keeps, and far from overflowing an image.
        const QSize target(requireInt(call, "targetWidth", 1, 8192),
                           requireInt(call, "targetHeight", 1, 8192));
        // "percentage" is the phone compressor's own resize; the targets already say the size.
        work = [file, quality, target, outputDirectory] {
            return compress(file, quality, target, outputDirectory);
        };
    } else {
        throw platform::MissingPluginException(call.method);
    }
    QCoro::Task<QCborValue> running = offThread(std::move(work));
    QCborValue result = co_await std::move(running);
    co_return result;
}

} // namespace

HostImageCompressor::HostImageCompressor(platform::Messenger* hostEnd, QString outputDirectory,
                                         QObject* parent)
    : QObject(parent)
    , m_channel(QStringLiteral("com.oakhollow.diary/native_image"), hostEnd)
    , m_outputDirectory(outputDirectory.isEmpty()
                            ? QDir(platform::AppPaths::temporary()).filePath(QStringLiteral("native_image"))
                            : std::move(outputDirectory)) {
    m_channel.setMethodCallHandler(
        [dir = m_outputDirectory](platform::MethodCall call) { return handle(std::move(call), dir); });
}

} // namespace host

#include "moc_host_image_compressor.cpp"

#include "image_helper.h"

#include "host_channels/native_image_plugin.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <async/errors.h>
#include <paths/app_paths.h>
#include <storage/atomic_file.h>
#include <storage/key_value_store.h>

namespace diary {

namespace {

constexpr int maxSide = 1080;
constexpr int photoQuality = 85;
constexpr int thumbnailQuality = 95;
constexpr int thumbnailWidth = 100;
// Room for the content tag and a "_123" suffix within the file system's 255 bytes.
constexpr int maxNameBytes = 200;
// Hex digits of the content digest in a stored name.
constexpr int contentTagLength = 16;

struct State {
    QString imagesDirectoryPath;
    QString thumbnailsDirectoryPath;
    QSet<QString> invalidImagePaths;
    std::function<bool(const QString&)> nameInUse;
};

State& state() {
    static State s;
    return s;
}

QString baseNameOf(const QString& path) {
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash < 0 ? path : path.mid(slash + 1);
}

QString ensureFolder(const QString& path) {
    if (!QDir().mkpath(path))
        throw platform::Exception("cannot create the folder " + path.toStdString());
    return path;
}

QString mediaFolder(const QString& name) {
    return QDir(platform::AppPaths::documents()).filePath(QStringLiteral("media/") + name);
}

void removeFolder(const QString& path) {
    ensureFolder(path);
    if (!QDir(path).removeRecursively())
        throw platform::Exception("cannot delete the folder " + path.toStdString());
}

// Writes a copy of `source` at `destination` whole or not at all, so nobody ever reads a
// half-written photo. False when `source` cannot be read.
bool copyAtomically(const QString& source, const QString& destination) {
    if (!QFileInfo(source).isFile())
        return false;
    ensureFolder(QFileInfo(destination).absolutePath());
    int error = 0;
    bool unreadable = false;
    const QString why = platform::copyFileAtomically(source, destination, 0600, &error, &unreadable);
    if (why.isEmpty())
        return true;
    if (unreadable)
        return false;
    // Says whether the disk was full, so that the user is told why the photo is not there.
    throw platform::StoreWriteError(QStringLiteral("cannot write %1: %2").arg(destination, why),
                                    platform::isNoSpaceError(error));
}

// A name that is a plain file name and fits the "images" column, whose names are joined by ",".
QString storableName(const QString& picked) {
    QString name = baseNameOf(picked);
    for (QChar& c : name)
        if (c == u'\\' || c == u',' || c.category() == QChar::Other_Control)
            c = u'_';
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        name = QStringLiteral("photo");
    // A hidden file is never listed by the backup container, so it would never come back.
    if (name.startsWith(u'.'))
        name[0] = u'_';
    while (name.toUtf8().size() > maxNameBytes) {
        const qsizetype dot = name.lastIndexOf(u'.');
        const qsizetype cut = dot > 0 && name.size() - dot < 16 ? dot - 1 : name.size() - 1;
        name.remove(cut, 1);
    }
    return name;
}

// The start of the bytes' SHA-256 in hex; empty when the file cannot be read.
QString contentTag(const QString& path) {
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
        return {};
    return QString::fromLatin1(hash.result().toHex().left(contentTagLength));
}

} // namespace

void ImageHelper::initialize() {
    auto& s = state();
    s.invalidImagePaths.clear();
    s.thumbnailsDirectoryPath = getOrCreateThumbnailsDirectoryPath();
    s.imagesDirectoryPath = getOrCreateImagesDirectoryPath();
    checkForInvalidImages();
}

QString ImageHelper::getOrCreateImagesDirectoryPath() {
    return ensureFolder(mediaFolder(QStringLiteral("images")));
}

QString ImageHelper::getOrCreateThumbnailsDirectoryPath() {
    return ensureFolder(mediaFolder(QStringLiteral("thumbnails")));
}

bool ImageHelper::isFileName(const QString& name) {
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(u'/') && !name.contains(u'\\') && !name.contains(QChar(0));
}

QString ImageHelper::getImagePath(const QString& name) {
    const QString base = baseNameOf(name);
    return isFileName(base) ? state().imagesDirectoryPath + u'/' + base : QString();
}

QString ImageHelper::getThumbnailSync(const QString& path) {
    const QString base = baseNameOf(path);
    return isFileName(base) ? state().thumbnailsDirectoryPath + u'/' + base : QString();
}

bool ImageHelper::hasValidThumbnail(const QString& name) {
    return !state().invalidImagePaths.contains(getImagePath(name));
}

QString ImageHelper::getImagesBasenameString(const QStringList& paths) {
    QStringList names;
    names.reserve(paths.size());
    for (const QString& path : paths)
        names << baseNameOf(path);
    return names.join(u',');
}

qint64 ImageHelper::getImageSize(const QString& name) {
    const QString path = getImagePath(name);
    return path.isEmpty() ? 0 : QFileInfo(path).size();
}

void ImageHelper::setNameInUse(std::function<bool(const QString&)> isInUse) {
    state().nameInUse = std::move(isInUse);
}

QSet<QString> ImageHelper::invalidImagePaths() {
    return state().invalidImagePaths;
}

QString ImageHelper::uniqueName(const QString& pickedName, const QString& tag) {
    const auto& s = state();
    const auto taken = [&s](const QString& name) {
        return QFileInfo::exists(s.imagesDirectoryPath + u'/' + name) ||
               QFileInfo::exists(s.thumbnailsDirectoryPath + u'/' + name) ||
               (s.nameInUse && s.nameInUse(name));
    };
    const QString picked = storableName(pickedName);
    const qsizetype dot = picked.lastIndexOf(u'.');
    QString stem = dot > 0 ? picked.left(dot) : picked;
    const QString suffix = dot > 0 ? picked.mid(dot) : QString();
    // The picked name is free here, but an older backup or another machine sharing the container
    // may hold other bytes under it; a name that carries its bytes' digest never does.
    if (!tag.isEmpty())
        stem += u'_' + tag;
    const QString name = stem + suffix;
    if (!taken(name))
        return name;
    for (int i = 1;; ++i) {
        const QString candidate = stem + u'_' + QString::number(i) + suffix;
        if (!taken(candidate))
            return candidate;
    }
}

QCoro::Task<std::optional<QString>> ImageHelper::saveImageToInternalStorage(QString file) {
    auto& plugin = NativeImagePlugin::instance();
    const auto properties = co_await plugin.getImageProperties(file);
    if (!properties)
        co_return std::nullopt;
    const qint64 width = properties->width.value_or(0);
    const qint64 height = properties->height.value_or(0);
    if (width <= 0 || height <= 0)
        co_return std::nullopt;

    // Scaled by 1080 / (longer side), cut toward zero; in integers, so 4032 x 3024 gives exactly 1080 x 810.
    const qint64 longer = std::max(width, height);
    const auto scaled = [longer](qint64 side) {
        return int(longer > maxSide ? side * maxSide / longer : side);
    };
    const int targetWidth = scaled(width);
    const int targetHeight = scaled(height);

    const auto compressed = co_await plugin.compressImage(file, photoQuality, targetHeight, targetWidth);
    if (!compressed)
        co_return std::nullopt;

    // Chosen only now, with no wait until the file is there, so no other save can take it.
    const QString destination = state().imagesDirectoryPath + u'/' + uniqueName(file, contentTag(*compressed));
    const bool copied = copyAtomically(*compressed, destination);
    if (!copied)
        co_return std::nullopt;
    if (QFileInfo(*compressed).absoluteFilePath() != destination)
        QFile::remove(*compressed);
    co_await createThumbnail(destination);
    co_return destination;
}

QCoro::Task<std::optional<QString>> ImageHelper::createThumbnail(QString path) {
    const QString thumbnail = getThumbnailSync(path);
    if (thumbnail.isEmpty())
        co_return std::nullopt;
    if (QFileInfo::exists(thumbnail))
        co_return thumbnail;

    state().invalidImagePaths.insert(path);
    auto& plugin = NativeImagePlugin::instance();
    const auto properties = co_await plugin.getImageProperties(path);
    if (!properties || !properties->height || properties->width.value_or(0) <= 0 || *properties->height <= 0)
        co_return std::nullopt;
    const qint64 width = *properties->width;
    const qint64 height = *properties->height;
    // height x 100 / width to the nearest whole number, halves away from zero.
    const int targetHeight = int((height * thumbnailWidth * 2 + width) / (2 * width));

    const auto compressed =
        co_await plugin.compressImage(path, thumbnailQuality, targetHeight, thumbnailWidth);
    if (!compressed || !QFileInfo(*compressed).isFile())
        co_return std::nullopt;
    if (!copyAtomically(*compressed, thumbnail))
        co_return std::nullopt;
    if (QFileInfo(*compressed).absoluteFilePath() != thumbnail)
        QFile::remove(*compressed);
    state().invalidImagePaths.remove(path);
    co_return thumbnail;
}

void ImageHelper::deleteThumbnailForImage(const QString& path) {
    state().invalidImagePaths.insert(path);
    const QString thumbnail = getThumbnailSync(path);
    if (!thumbnail.isEmpty() && QFileInfo::exists(thumbnail))
        QFile::remove(thumbnail);
}

void ImageHelper::checkForInvalidImages() {
    auto& s = state();
    const QDir images(s.imagesDirectoryPath);
    if (!images.isReadable())
        throw platform::Exception("cannot read the folder " + s.imagesDirectoryPath.toStdString());
    const auto files = images.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    for (const QFileInfo& photo : files)
        if (!QFileInfo::exists(s.thumbnailsDirectoryPath + u'/' + photo.fileName()))
            s.invalidImagePaths.insert(s.imagesDirectoryPath + u'/' + photo.fileName());
}

void ImageHelper::clearImagesFolder() {
    removeFolder(state().imagesDirectoryPath);
}

void ImageHelper::clearThumbnailFolder() {
    removeFolder(state().thumbnailsDirectoryPath);
    ensureFolder(state().thumbnailsDirectoryPath);
    if (QFileInfo::exists(state().imagesDirectoryPath))
        checkForInvalidImages();
}

void ImageHelper::deleteImageData() {
    clearImagesFolder();
    removeFolder(state().thumbnailsDirectoryPath);
    ensureFolder(state().thumbnailsDirectoryPath);
    ensureFolder(state().imagesDirectoryPath);
    state().invalidImagePaths.clear();
}

} // namespace diary

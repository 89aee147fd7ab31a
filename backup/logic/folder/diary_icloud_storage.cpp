/*
 * Maps the backup's notes and photos onto two fixed folders of the cloud container, with every
 * transfer going through the ICloudApiBase it is given. Photos are sent or fetched one by one into
 * a batch, which publishImages then commits, while the notes go up as one file encoded straight
 * into the container's sink. Listings come back in the order of getFileList, newest first.
 */
#include "diary_icloud_storage.h"

#include "icloud_api.h"

#include <backup/dependencies/backup_dependencies.h>
#include <backup/logic/base/backup_item_codec.h>

#include <QFile>
#include <QFileInfo>
#include <async/errors.h>

namespace backup {
namespace {
QString folder(const char* name) {
    return QString::fromLatin1(name);
}
} // namespace

DiaryICloudStorage::DiaryICloudStorage(std::shared_ptr<ICloudApiBase> api,
                                       std::shared_ptr<CachedBackupInfoListField> cachedList,
                                       std::shared_ptr<InterruptionController> interruption)
    : BaseCloudStorage(std::move(cachedList), std::move(interruption))
    , m_api(std::move(api)) {}

QCoro::Task<QList<CloudFileWrapper>> DiaryICloudStorage::getCloudImageFiles() {
    QList<CloudFileWrapper> photos;
    // The braces are evaluated left to right, so the name is read before `file` is moved away.
    for (auto& file : co_await m_api->getFileList(std::nullopt, folder(imagesFolder)))
        photos.push_back({ICloudFilename::name(file), std::move(file)});
    co_return photos;
}

platform::cloud::TransferBatchPtr DiaryICloudStorage::startImageBatch() {
    return m_api->startBatch();
}

QCoro::Task<void> DiaryICloudStorage::publishImages(platform::cloud::TransferBatchPtr batch) {
    return m_api->commitBatch(std::move(batch));
}

QCoro::Task<void> DiaryICloudStorage::createCloudImageFile(QString imageName, platform::cloud::TransferBatchPtr batch) {
    const QString local = BackupDependencies::get().mediaHelper().getFileFromImage(imageName);
    // A photo whose file is gone is left out quietly.
    if (!QFileInfo(local).isFile())
        co_return;
    // Only the base name is kept: "album/a.jpg" goes to "backup_diary/images/a.jpg".
    co_await m_api->createFile(local, folder(imagesFolder) + u'/' + QFileInfo(imageName).fileName(), std::move(batch));
}

QCoro::Task<qint64> DiaryICloudStorage::createCloudNotesFile(BackupItemList items,
                                                             std::function<QString(qint64 length)> nameFor) {
    // Straight into the container: no whole text in memory, no temporary file to copy again.
    return m_api->createFileFrom(
        folder(notesFolder),
        [items = std::move(items), nameFor = std::move(nameFor)](platform::cloud::FileSink& sink) {
            BackupItemCodec::encode(
                items, [&sink](std::string_view piece) { sink.write(piece.data(), qint64(piece.size())); });
            // The name is asked for only once all pieces are written, because it depends on the
            // final length.
            return nameFor(sink.written());
        });
}

QCoro::Task<QByteArray> DiaryICloudStorage::getCloudNoteFileBytes(QString name) {
    const QList<ICloudFile> found = co_await m_api->getFileList(name, folder(notesFolder));
    // Empty bytes stand for a missing file, so a caller can't tell it from an empty one. When
    // several files share the name, the newest is read.
    if (found.isEmpty())
        co_return QByteArray();
    co_return co_await m_api->getFileBytes(found.first());
}

QCoro::Task<QStringList> DiaryICloudStorage::getCloudNoteFileNames() {
    QStringList names;
    for (const auto& file : co_await m_api->getFileList(std::nullopt, folder(notesFolder)))
        names << ICloudFilename::name(file);
    co_return names;
}

// Deletes one file after another, notes before images; the first failure ends the loop and leaves
// the remaining files in place.
QCoro::Task<void> DiaryICloudStorage::deleteCloudBackupFiles() {
    // Only what the engine wrote: the container may be a folder the user keeps other files in.
    for (const char* engineFolder : {notesFolder, imagesFolder})
        for (const auto& file : co_await m_api->getFileList(std::nullopt, folder(engineFolder)))
            co_await m_api->deleteFile(file.relativePath);
}

QCoro::Task<void> DiaryICloudStorage::downloadImage(CloudFileWrapper photo, QString localFile,
                                                  platform::cloud::TransferBatchPtr batch) {
    co_await m_api->downloadFile(std::move(photo.file), std::move(localFile), std::move(batch));
}

QString DiaryICloudStorage::cloudFolder() const {
    return m_api->location();
}

} // namespace backup
